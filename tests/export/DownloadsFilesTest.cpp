/*
 * Tests ExportEngine's copying of a clip's media, and moving of a finished export, into the user's
 * Downloads folder. The cases cover naming (a title made safe, " (1)" when a name is taken),
 * removing the export's work folder after a move, and what a failed save leaves behind. The
 * helpers write and read files and build finished exports inside fresh work folders under
 * QDir::tempPath(). Full and read-only disks come from FullDisk::SmallDisk mounts, and those cases
 * skip when no disk can be mounted. DataFolder redirects XDG_DATA_HOME so a movie that cannot
 * reach Downloads is kept in a folder the test chooses.
 */
#include "export/ExportEngine.h"

#include "ExportTestSupport.h"
#include "FullDisk.h"
#include "core/downloads/DownloadError.h"
#include "core/export/ExportFileError.h"
#include "core/export/OutputFiles.h"
#include "export/DownloadsFolder.h"
#include "export/ExportWorkFolders.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <memory>
#include <optional>

#include <sys/stat.h>

namespace {

// Parent folders are created first so callers can write straight into fresh nested paths. A failed
// open is only recorded as a test failure, and the path is still returned.
QString writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// A file that cannot be opened reads as an empty array, so the 300 KiB size checks below also
// prove that the file exists.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A finished export in a fresh work folder in the temporary folder.
QString exportInWorkFolder(const QString& name)
{
    // A fresh UUID gives each call its own folder, named the way the engine names its work
    // folders, so moveToDownloads treats it as one and removes it after the move.
    const QString folder = QDir::tempPath() + QLatin1Char('/') + OutputFiles::exportWorkFolderName(QUuid::createUuid());
    // The content carries the name, so a test can tell which export ended up where.
    return writeFile(folder + QLatin1Char('/') + name, "export " + name.toUtf8());
}

TEST(Downloads, IsTheUsersDownloadsFolder)
{
    // Other tests place blockers at homePath() + "/Downloads" directly, which only works because
    // of the equality checked here.
    EXPECT_EQ(ExportEngine::downloadsDirectory(), QDir::homePath() + QStringLiteral("/Downloads"));
}

TEST(Downloads, CopyKeepsTheClipAndUsesItsSafeTitle)
{
    QTemporaryDir library;
    const QString media = writeFile(library.filePath(QStringLiteral("media.mov")), "movie bytes");
    // The title holds '/' and ':'. The expectation below shows each becomes '-', the space stays,
    // and the extension comes from the media file.
    const MediaClip clip = ExportTestSupport::clipFor(media, QStringLiteral("A/B: C"));
    const QString first = ExportEngine::copyToDownloads(clip);
    EXPECT_EQ(first, ExportEngine::downloadsDirectory() + QStringLiteral("/A-B- C.mov"));
    EXPECT_EQ(readFile(first), QByteArray("movie bytes"));
    // A copy leaves the clip's own file in place and unchanged.
    EXPECT_EQ(readFile(media), QByteArray("movie bytes"));
    // The first copy still holds the name, so the second copy gets " (1)" before the extension.
    EXPECT_EQ(ExportEngine::copyToDownloads(clip), ExportEngine::downloadsDirectory() + QStringLiteral("/A-B- C (1).mov"));
}

TEST(Downloads, CopyOfAMissingFileFails)
{
    const MediaClip clip = ExportTestSupport::clipFor(QStringLiteral("/nonexistent/media.mp4"), QStringLiteral("Gone"));
    EXPECT_THROW(ExportEngine::copyToDownloads(clip), ExportFileError);
    // The failure must not leave an empty or partial file under the clip's title.
    EXPECT_FALSE(QFile::exists(ExportEngine::downloadsDirectory() + QStringLiteral("/Gone.mp4")));
}

TEST(Downloads, MoveTakesAFreeNameAndRemovesTheWorkFolder)
{
    const QString name = QStringLiteral("Launch Day [1.02-1.32] 1080x1920.mp4");
    // The name is taken in Downloads beforehand, so the move has to pick the next free one.
    writeFile(ExportEngine::downloadsDirectory() + QLatin1Char('/') + name, "older");
    const QString exported = exportInWorkFolder(name);
    const QString folder = QFileInfo(exported).absolutePath();
    // An extra file shows that the whole work folder is removed, not just an empty one.
    writeFile(folder + QStringLiteral("/captions.ass"), "left over");

    const QString moved = ExportEngine::moveToDownloads(exported);
    EXPECT_EQ(moved, ExportEngine::downloadsDirectory() + QStringLiteral("/Launch Day [1.02-1.32] 1080x1920 (1).mp4"));
    EXPECT_EQ(readFile(moved), "export " + name.toUtf8());
    EXPECT_FALSE(QFileInfo::exists(folder));
    // The file that already held the name is left as it was.
    EXPECT_EQ(readFile(ExportEngine::downloadsDirectory() + QLatin1Char('/') + name), QByteArray("older"));
}

TEST(Downloads, MoveLeavesAnyOtherFolderAlone)
{
    // A file that merely sits in the user's own folder: only the file moves.
    const QString videos = QDir::homePath() + QStringLiteral("/Videos");
    // A plain folder of the user's, not a work folder, so only the moved file may leave it.
    const QString source = writeFile(videos + QStringLiteral("/talk.mp4"), "talk");
    writeFile(videos + QStringLiteral("/holiday.mp4"), "holiday");
    const QString moved = ExportEngine::moveToDownloads(source);
    EXPECT_EQ(moved, ExportEngine::downloadsDirectory() + QStringLiteral("/talk.mp4"));
    EXPECT_TRUE(QFile::exists(videos + QStringLiteral("/holiday.mp4")));

    // Nor is a work-folder look-alike outside the temporary folder removed.
    const QString lookAlike =
        QDir::homePath() + QLatin1Char('/') + OutputFiles::exportWorkFolderName(QUuid::createUuid());
    // Named like a work folder but placed under home rather than the temporary folder, so it must
    // survive the move.
    const QString inside = writeFile(lookAlike + QStringLiteral("/clip.mp4"), "clip");
    writeFile(lookAlike + QStringLiteral("/keep.txt"), "keep");
    ExportEngine::moveToDownloads(inside);
    EXPECT_TRUE(QFile::exists(lookAlike + QStringLiteral("/keep.txt")));
}

TEST(Downloads, AFailedMoveLeavesTheFile)
{
    const QString exported = exportInWorkFolder(QStringLiteral("clip.mp4"));
    // With the export gone, the move must fail, and the work folder it sits in must stay.
    QFile::remove(exported);
    EXPECT_THROW(ExportEngine::moveToDownloads(exported), ExportFileError);
    EXPECT_TRUE(QFileInfo::exists(QFileInfo(exported).absolutePath()));
    EXPECT_FALSE(QFile::exists(ExportEngine::downloadsDirectory() + QStringLiteral("/clip.mp4")));
}

// Saving into a Downloads folder on a disk that is full: the user reads why,
// the export stays where it was and no cut-off copy is left behind.
class FullDownloads : public ::testing::TestWithParam<bool> {};

// The parameter picks the path: true moves the export out of its work folder, false copies the
// clip whose media is that same file.
TEST_P(FullDownloads, SaysTheDiskIsFullAndLeavesNothingBehind)
{
    const bool moving = GetParam();
    // A small disk is mounted at the Downloads path, so the 300 KiB file written below runs out of
    // room there.
    const FullDisk::SmallDisk disk(64, ExportEngine::downloadsDirectory());
    if (!disk.isMounted())
        GTEST_SKIP() << "mounting a small disk needs root";
    const QString exported = exportInWorkFolder(QStringLiteral("big.mp4"));
    writeFile(exported, QByteArray(300 * 1024, 'v'));
    MediaClip clip = ExportTestSupport::clipFor(exported, QStringLiteral("Big"), OutputFormat::mp4, QSizeF(320, 240));

    QString message;
    // A copy never touches its source, so for it the file to check stays the export. A move
    // reports where it left the file through keptFile().
    QString kept = exported;
    try {
        if (moving)
            ExportEngine::moveToDownloads(exported);
        else
            ExportEngine::copyToDownloads(clip);
    } catch (const ExportFileError& error) {
        message = error.errorDescription();
        if (moving)
            kept = error.keptFile();
    }
    // A move is expected to explain in its own words, while a copy is expected to pass on the
    // system's error text.
    EXPECT_TRUE(message.contains(moving ? QStringLiteral("the disk that holds Downloads is full")
                                        : QStringLiteral("No space left on device")))
        << message.toStdString();
    // Hidden files are listed too, so a partly written file under a dot name would also fail the
    // check.
    EXPECT_EQ(QDir(ExportEngine::downloadsDirectory()).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(readFile(kept).size(), 300 * 1024);
}

// Points the user's data folder somewhere else while it lives.
class DataFolder {
public:
    // The old value is saved so the destructor can put it back. QStandardPaths reads
    // XDG_DATA_HOME, which is how DownloadsFolder::keptFolder() comes to lie under the given
    // folder.
    explicit DataFolder(const QString& folder) : m_previous(qgetenv("XDG_DATA_HOME"))
    {
        QDir().mkpath(folder);
        qputenv("XDG_DATA_HOME", QFile::encodeName(folder));
    }
    ~DataFolder() { qputenv("XDG_DATA_HOME", m_previous); }
    // Copying is deleted so the old value is restored only once.
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

private:
    QByteArray m_previous;
};

// A finished export that cannot reach Downloads is never lost unseen: it
// leaves its work folder (which a later start sweeps) for a folder of the
// user's data that a restart keeps, or, when that disk is full too, for the
// temporary folder by a rename that needs no room; the message names that
// place whole, however long the movie's name and the folder's path.
TEST(Downloads, AFailedMoveKeepsTheMovieWhereTheMessageSays)
{
    // The long movie name, together with the long and nested data path below, checks that the
    // message names the place without cutting it short.
    const QString name =
        QStringLiteral("Launch Day keynote, the whole story of the new product line told from the start [0.00-0.30].mp4");
    const QString dataFolder = QDir::homePath() +
                               QStringLiteral("/a folder with a rather long name for the user’s own data/and one "
                                              "more level below it, named at length as well/share");
    enum class Place { keptFolder, temporaryFolder };
    const struct {
        const char* name;
        // The handle keeps the obstacle in place while it lives. A null handle means the case
        // could not be set up.
        std::function<std::shared_ptr<void>()> block; // undone when the result goes; none to skip
        QString cause;
        Place place;
    } cases[] = {
        {"Downloads is not a folder",
         [] {
             const QString downloads = QDir::homePath() + QStringLiteral("/Downloads");
             QDir(downloads).removeRecursively();
             writeFile(downloads, "a file where the folder should be");
             // A dummy int gives shared_ptr<void> something to own, and its deleter puts Downloads
             // back as a folder when the handle goes.
             return std::shared_ptr<void>(new int(0), [downloads](void* held) {
                 delete static_cast<int*>(held);
                 QFile::remove(downloads);
                 QDir().mkpath(downloads);
             });
         },
         QStringLiteral("there is no Downloads folder"), Place::keptFolder},
        {"Downloads is full",
         [] {
             auto disk = std::make_shared<FullDisk::SmallDisk>(64, ExportEngine::downloadsDirectory());
             // When the disk is mounted, the disk itself is the handle, so dropping the handle
             // releases it.
             return disk->isMounted() ? std::shared_ptr<void>(disk) : nullptr;
         },
         QStringLiteral("the disk that holds Downloads is full"), Place::keptFolder},
        {"Downloads is read-only",
         [] {
             auto disk = std::make_shared<FullDisk::SmallDisk>(64, ExportEngine::downloadsDirectory(),
                                                               FullDisk::SmallDisk::Access::readOnly);
             return disk->isMounted() ? std::shared_ptr<void>(disk) : nullptr;
         },
         QStringLiteral("the Downloads folder cannot be written to"), Place::keptFolder},
        {"Downloads and the data folder are full, the temporary folder on another disk",
         [] {
             auto downloads = std::make_shared<FullDisk::SmallDisk>(64, ExportEngine::downloadsDirectory());
             auto data = std::make_shared<FullDisk::SmallDisk>(
                 64, QFileInfo(DownloadsFolder::keptFolder()).absolutePath());
             if (!downloads->isMounted() || !data->isMounted())
                 return std::shared_ptr<void>();
             // Filling the data disk leaves the kept folder no room, so only the temporary folder,
             // on another disk, remains.
             data->fill();
             // The deleter's captures hold both disks for as long as the handle lives.
             return std::shared_ptr<void>(new int(0), [downloads, data](void* held) { delete static_cast<int*>(held); });
         },
         QStringLiteral("the disk that holds Downloads is full"), Place::temporaryFolder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set up before the block, so keptFolder() already resolves under dataFolder when the
        // fourth case mounts its disk there. It is also destroyed after the block is undone.
        const DataFolder data(dataFolder);
        const std::shared_ptr<void> blocked = c.block();
        if (!blocked) {
            std::cout << c.name << ": skipped, mounting a small disk needs root\n";
            continue;
        }
        const QString exported = exportInWorkFolder(name);
        writeFile(exported, QByteArray(300 * 1024, 'v'));
        const QString folder = QFileInfo(exported).absolutePath();
        std::optional<KeptMovie> kept;
        QString message;
        try {
            ExportEngine::moveToDownloads(exported);
        } catch (const ExportFileError& error) {
            kept = error.kept();
            message = error.errorDescription();
        }
        ASSERT_TRUE(kept);
        // The kept folder is expected at "<data folder>/…/Kept Movies". The fallback is
        // QDir::tempPath() itself, not a work folder inside it.
        const QString place = c.place == Place::keptFolder ? dataFolder + QStringLiteral("/Trimora/Kept Movies")
                                                            : QDir::tempPath();
        EXPECT_EQ(kept->file, place + QLatin1Char('/') + name);
        EXPECT_EQ(readFile(kept->file).size(), 300 * 1024);
        EXPECT_FALSE(QFileInfo::exists(folder));
        EXPECT_EQ(message, QStringLiteral("“%1” is kept in %2, as %3.").arg(name, place, c.cause));
        EXPECT_EQ(kept->sentence(), message);
        // A later start, this instance gone, sweeps its work folders but
        // never the kept movie.
        ExportWorkFolders::removeLeftovers(QDir::tempPath(), QDateTime::currentDateTimeUtc().addSecs(3600));
        // The sweep is run with a time an hour ahead, and the kept movie must still exist, even
        // when it sits directly in the temporary folder.
        EXPECT_TRUE(QFile::exists(kept->file));
        // Removed so the next case finds the name free.
        QFile::remove(kept->file);
    }
}

// The temporary folder and the user's data on one disk that is full: the
// movie still reaches the kept folder, by a rename that needs no room.
TEST(Downloads, OnAFullDiskTheMovieIsRenamedIntoTheKeptFolder)
{
    // One disk holds both the temporary folder and the user's data. Downloads is on another small
    // disk that is read-only.
    FullDisk::SmallDisk disk(512);
    const FullDisk::SmallDisk downloads(64, ExportEngine::downloadsDirectory(), FullDisk::SmallDisk::Access::readOnly);
    if (!disk.isMounted() || !downloads.isMounted())
        GTEST_SKIP() << "mounting a small disk needs root";
    const QByteArray previousTemporary = qgetenv("TMPDIR");
    QDir().mkpath(disk.path() + QStringLiteral("/tmp"));
    // QDir::tempPath() follows TMPDIR, so the work folder is created on the small disk.
    qputenv("TMPDIR", QFile::encodeName(disk.path() + QStringLiteral("/tmp")));
    const QString exported = exportInWorkFolder(QStringLiteral("Talk.mp4"));
    writeFile(exported, QByteArray(200 * 1024, 'v'));
    std::optional<KeptMovie> kept;
    {
        const DataFolder data(disk.path() + QStringLiteral("/data"));
        // The kept folder is created before the disk is filled, since creating it needs room.
        QDir().mkpath(DownloadsFolder::keptFolder());
        disk.fill();
        try {
            ExportEngine::moveToDownloads(exported);
        } catch (const ExportFileError& error) {
            kept = error.kept();
        }
    }
    // TMPDIR is restored before any assert can end the test early.
    qputenv("TMPDIR", previousTemporary);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->file, disk.path() + QStringLiteral("/data/Trimora/Kept Movies/Talk.mp4"));
    EXPECT_EQ(readFile(kept->file).size(), 200 * 1024);
    // The cause is the first obstacle met, the read-only Downloads, not the full disk.
    EXPECT_EQ(kept->cause, QStringLiteral("the Downloads folder cannot be written to"));
}

INSTANTIATE_TEST_SUITE_P(MoveAndCopy, FullDownloads, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "move" : "copy"; });

TEST(Downloads, MoveAcrossFileSystems)
{
    // A temporary folder on a file system of its own (a tmpfs), Downloads on another.
    struct stat shm {};
    struct stat home {};
    // st_dev tells file systems apart. If /dev/shm shares the home's device or cannot be written,
    // there is nothing to cross.
    if (::stat("/dev/shm", &shm) != 0 || ::stat(QFile::encodeName(QDir::homePath()).constData(), &home) != 0
        || shm.st_dev == home.st_dev || !QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        GTEST_SKIP() << "no second file system to move across";
    // QTemporaryDir removes this folder when the test ends.
    QTemporaryDir temporary(QStringLiteral("/dev/shm/snapkeel-export-XXXXXX"));
    ASSERT_TRUE(temporary.isValid());
    const QByteArray previous = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    const QString exported = exportInWorkFolder(QStringLiteral("far.mp4"));
    // A rename cannot cross file systems, so this move has to copy the file and then delete the
    // source and its work folder.
    const QString moved = ExportEngine::moveToDownloads(exported);
    qputenv("TMPDIR", previous);

    EXPECT_EQ(readFile(moved), QByteArray("export far.mp4"));
    EXPECT_FALSE(QFile::exists(exported));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(exported).absolutePath()));
}

} // namespace
