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

TEST(ExportWorkFolders, LeftoversOfDeadInstancesGoAndNothingElse)
{
    QTemporaryDir temporary;
    QLockFile* held = nullptr;
    const struct {
        const char* name;
        QString folderName;
        std::function<void(const QString&)> prepare;
        qint64 ageSeconds;
        bool removed;
    } cases[] = {
        {"killed mid-export", OutputFiles::exportWorkFolderName(QUuid::createUuid()), lockedByADeadProcess, 3600, true},
        {"killed sequence export", OutputFiles::sequenceWorkFolderName(QUuid::createUuid()), lockedByADeadProcess,
         3600, true},
        {"no lock at all", OutputFiles::exportWorkFolderName(QUuid::createUuid()), [](const QString&) {}, 3600, true},
        {"a running export of a live instance", OutputFiles::exportWorkFolderName(QUuid::createUuid()),
         [&held](const QString& folder) {
             held = new QLockFile(ExportWorkFolders::lockPath(folder));
             held->tryLock(0);
         },
         3600, false},
        {"touched a moment ago", OutputFiles::exportWorkFolderName(QUuid::createUuid()), lockedByADeadProcess, 10,
         false},
        {"not an export's name", QStringLiteral("Trimora-export-notes"), [](const QString&) {}, 3600, false},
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

    const QStringList removed = ExportWorkFolders::removeLeftovers(
        temporary.path(),
        QDateTime::currentDateTimeUtc().addSecs(-ExportWorkFolders::leftoverAgeSeconds));
    for (const auto& c : cases) {
        const QString folder = QDir(temporary.path()).filePath(c.folderName);
        EXPECT_EQ(!QFileInfo::exists(folder), c.removed) << c.name;
        EXPECT_EQ(removed.contains(folder), c.removed) << c.name;
    }
    delete held;
}

} // namespace
