/*
 * Checks OutputFiles::moveReplacing, which moves a finished file onto a destination. It returns an
 * empty string on success and a non-empty message on failure. The cases cover replacing within one
 * folder and across file systems, which must leave only the destination behind. They also cover
 * failing, which must leave both source and destination untouched.
 */
#include "core/export/OutputFiles.h"

#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

bool write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // True only when the file opened and every byte was written.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void expectReplaces(const QString& from, const QString& to)
{
    ASSERT_TRUE(write(from, "new"));
    ASSERT_TRUE(write(to, "old"));
    EXPECT_EQ(OutputFiles::moveReplacing(from, to), QString());
    EXPECT_EQ(read(to), QByteArray("new"));
    EXPECT_FALSE(QFile::exists(from));
}

TEST(MoveReplacing, ReplacesTheDestinationWhole)
{
    QTemporaryDir dir;
    expectReplaces(dir.filePath(QStringLiteral("work.mp4")), dir.filePath(QStringLiteral("Chosen.mp4")));
    // Hidden files are listed too, so a leftover temporary copy beside the destination would fail
    // this.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Chosen.mp4")});
}

TEST(MoveReplacing, CopiesAcrossFileSystemsWithoutLeavingAPartialFile)
{
    QTemporaryDir here;
    // On Linux /dev/shm is usually a separate memory file system. The test skips when it cannot be
    // used or sits on the same device.
    QTemporaryDir there(QStringLiteral("/dev/shm/snapkeel-move-XXXXXX"));
    if (!there.isValid() || QStorageInfo(there.path()).device() == QStorageInfo(here.path()).device())
        GTEST_SKIP() << "no second file system to move across";
    expectReplaces(here.filePath(QStringLiteral("work.mp4")), there.filePath(QStringLiteral("Chosen.mp4")));
    EXPECT_EQ(QDir(there.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Chosen.mp4")});
}

TEST(MoveReplacing, AFailureLeavesBothFilesAsTheyWere)
{
    QTemporaryDir dir;
    const QString from = dir.filePath(QStringLiteral("work.mp4"));
    ASSERT_TRUE(write(from, "new"));
    const QString folder = dir.filePath(QStringLiteral("Taken"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(write(folder + QStringLiteral("/inside.txt"), "keep"));
    // A non-empty folder at the destination cannot be replaced, and both the source and the
    // folder's contents must stay as they were.
    EXPECT_FALSE(OutputFiles::moveReplacing(from, folder).isEmpty());
    EXPECT_EQ(read(from), QByteArray("new"));
    EXPECT_EQ(read(folder + QStringLiteral("/inside.txt")), QByteArray("keep"));

    // A destination whose parent folder does not exist fails the same way and leaves the source in
    // place.
    EXPECT_FALSE(OutputFiles::moveReplacing(from, dir.filePath(QStringLiteral("missing/Chosen.mp4"))).isEmpty());
    EXPECT_EQ(read(from), QByteArray("new"));
}

} // namespace
