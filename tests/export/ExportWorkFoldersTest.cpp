// Work folders that exports of dead instances left in the temporary folder.
#include "export/ExportWorkFolders.h"

#include "core/export/OutputFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

namespace {

// Sets the time of the folder and of everything in it.
void age(const QString& folder, qint64 seconds)
{
    const time_t when = time(nullptr) - seconds;
    const utimbuf times{when, when};
    for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        utime(QFile::encodeName(entry.filePath()).constData(), &times);
    utime(QFile::encodeName(folder).constData(), &times);
}

// A lock as an instance killed mid-export leaves it: taken by a process that
// is gone without letting it go.
void lockedByADeadProcess(const QString& folder)
{
    const QString lockPath = ExportWorkFolders::lockPath(folder);
    const pid_t child = fork();
    if (child == 0) {
        QLockFile lock(lockPath);
        lock.tryLock(0);
        _exit(0); // no unlock, as after kill -9
    }
    int status = 0;
    waitpid(child, &status, 0);
}

// What an ended instance left goes at the next start, however recent; what a
// living one holds stays, however old.
TEST(ExportWorkFolders, LeftoversOfDeadInstancesGoAtOnceAndNothingElse)
{
    QTemporaryDir temporary;
    QLockFile* held = nullptr;
    const auto nothing = [](const QString&) {};
    const struct {
        const char* name;
        QString folderName;
        std::function<void(const QString&)> prepare;
        qint64 ageSeconds;
        bool removed;
    } cases[] = {
        {"killed mid-export a moment ago", OutputFiles::exportWorkFolderName(QUuid::createUuid()),
         lockedByADeadProcess, 0, true},
        {"killed mid-export long ago", OutputFiles::exportWorkFolderName(QUuid::createUuid()), lockedByADeadProcess,
         3600, true},
        {"killed sequence export", OutputFiles::sequenceWorkFolderName(QUuid::createUuid()), lockedByADeadProcess, 0,
         true},
        {"a running export of a live instance, long untouched", OutputFiles::exportWorkFolderName(QUuid::createUuid()),
         [&held](const QString& folder) {
             held = new QLockFile(ExportWorkFolders::lockPath(folder));
             held->tryLock(0);
         },
         3600, false},
        // No lock (an older version made it, or the lock could not be written): only its age tells.
        {"no lock, just made", OutputFiles::exportWorkFolderName(QUuid::createUuid()), nothing, 10, false},
        {"no lock, long untouched", OutputFiles::exportWorkFolderName(QUuid::createUuid()), nothing, 3600, true},
        {"not an export's name", QStringLiteral("Trimora-export-notes"), lockedByADeadProcess, 3600, false},
    };
    for (const auto& c : cases) {
        const QString folder = QDir(temporary.path()).filePath(c.folderName);
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile partial(QDir(folder).filePath(QStringLiteral("Clip 1080x1920.mp4")));
        ASSERT_TRUE(partial.open(QIODevice::WriteOnly));
        partial.write("half a movie");
        partial.close();
        c.prepare(folder);
        age(folder, c.ageSeconds);
    }

    // The lock of a dead export whose folder had gone already.
    const QString lockAlone = QDir(temporary.path()).filePath(OutputFiles::exportWorkFolderName(QUuid::createUuid()));
    lockedByADeadProcess(lockAlone);
    ASSERT_TRUE(QFile::exists(ExportWorkFolders::lockPath(lockAlone)));

    const QStringList removed = ExportWorkFolders::removeLeftovers(temporary.path());
    for (const auto& c : cases) {
        const QString folder = QDir(temporary.path()).filePath(c.folderName);
        EXPECT_EQ(!QFileInfo::exists(folder), c.removed) << c.name;
        EXPECT_EQ(removed.contains(folder), c.removed) << c.name;
        if (c.removed) {
            EXPECT_FALSE(QFileInfo::exists(ExportWorkFolders::lockPath(folder))) << c.name;
        }
    }
    EXPECT_TRUE(QFile::exists(ExportWorkFolders::lockPath(QDir(temporary.path()).filePath(cases[3].folderName))));
    EXPECT_FALSE(QFile::exists(ExportWorkFolders::lockPath(lockAlone)));
    delete held;
}

} // namespace
