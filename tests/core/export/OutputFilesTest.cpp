/*
 * Checks how OutputFiles names export files and recognises its own work folders. uniqueDestination
 * only proposes a free path in a folder, counting up with a bracketed number before the extension,
 * and creates nothing. exportWorkFolderName builds the work folder's name from an id.
 * isExportWorkFolder accepts a path only when it is a real folder of exactly that form, directly
 * inside the given temporary folder.
 */
#include "core/export/OutputFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void touch(const QString& path)
{
    // An empty file is enough to take a name; failing to create it fails the test.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

TEST(UniqueDestination, CountsUpPastTakenNames)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    // A free name comes back unchanged; with Clip.mp4 and Clip (1).mp4 taken, the next free one is
    // Clip (2).mp4.
    EXPECT_EQ(OutputFiles::uniqueDestination(folder, QStringLiteral("Clip.mp4")), folder + QStringLiteral("/Clip.mp4"));
    touch(folder + QStringLiteral("/Clip.mp4"));
    touch(folder + QStringLiteral("/Clip (1).mp4"));
    EXPECT_EQ(OutputFiles::uniqueDestination(folder, QStringLiteral("Clip.mp4")),
              folder + QStringLiteral("/Clip (2).mp4"));
    // A folder takes a name as well as a file does.
    QDir(folder).mkdir(QStringLiteral("Talk [0.01-0.05].mp4"));
    // Square brackets and dots inside the stem are kept as they are; the count goes before .mp4.
    EXPECT_EQ(OutputFiles::uniqueDestination(folder, QStringLiteral("Talk [0.01-0.05].mp4")),
              folder + QStringLiteral("/Talk [0.01-0.05] (1).mp4"));
    // Only the last extension is split off.
    touch(folder + QStringLiteral("/a.b.mp3"));
    EXPECT_EQ(OutputFiles::uniqueDestination(folder, QStringLiteral("a.b.mp3")), folder + QStringLiteral("/a.b (1).mp3"));
    touch(folder + QStringLiteral("/Notes"));
    EXPECT_EQ(OutputFiles::uniqueDestination(folder, QStringLiteral("Notes")), folder + QStringLiteral("/Notes (1)."));
    // Nothing is created.
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/Clip (2).mp4")));
}

TEST(ExportWorkFolder, OnlyOursDirectlyInTheTemporaryFolder)
{
    QTemporaryDir temporary;
    const QString temp = temporary.path();
    const QUuid id = QUuid::createUuid();
    const QString name = OutputFiles::exportWorkFolderName(id);
    // The prefix is 15 characters long and is followed by the id in upper case without braces.
    EXPECT_TRUE(name.startsWith(QStringLiteral("Trimora-export-")));
    EXPECT_EQ(name.mid(15), id.toString(QUuid::WithoutBraces).toUpper());

    QDir(temp).mkdir(name);
    EXPECT_TRUE(OutputFiles::isExportWorkFolder(temp + QLatin1Char('/') + name, temp));

    // Not a work folder: another name, one deeper, elsewhere, missing, or a link.
    QDir(temp).mkdir(QStringLiteral("Videos"));
    // A folder with another name, or with the prefix but no id after it, is refused.
    EXPECT_FALSE(OutputFiles::isExportWorkFolder(temp + QStringLiteral("/Videos"), temp));
    QDir(temp).mkdir(QStringLiteral("Trimora-export-holiday"));
    EXPECT_FALSE(OutputFiles::isExportWorkFolder(temp + QStringLiteral("/Trimora-export-holiday"), temp));
    QDir(temp).mkpath(QStringLiteral("Videos/") + name);
    // The right name one level deeper, or inside another temporary folder, is refused as well.
    EXPECT_FALSE(OutputFiles::isExportWorkFolder(temp + QStringLiteral("/Videos/") + name, temp));
    QTemporaryDir other;
    QDir(other.path()).mkdir(name);
    EXPECT_FALSE(OutputFiles::isExportWorkFolder(other.path() + QLatin1Char('/') + name, temp));
    const QString missing = OutputFiles::exportWorkFolderName(QUuid::createUuid());
    EXPECT_FALSE(OutputFiles::isExportWorkFolder(temp + QLatin1Char('/') + missing, temp));
    const QString link = OutputFiles::exportWorkFolderName(QUuid::createUuid());
    // A symbolic link with a valid name that points at a real folder is still refused.
    ASSERT_TRUE(QFile::link(temp + QStringLiteral("/Videos"), temp + QLatin1Char('/') + link));
    EXPECT_FALSE(OutputFiles::isExportWorkFolder(temp + QLatin1Char('/') + link, temp));
}

} // namespace
