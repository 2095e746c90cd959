/*
 * Checks two producers of pictures derived from media. DerivedImages saves a picture as PNG or
 * JPEG according to the file name. It also keeps a filmstrip cache of numbered JPEG frames in a
 * folder, which is read back whole or rebuilt by calling a maker. WaveformGenerator builds ffmpeg
 * arguments for a picture of the sound and runs them, throwing DownloadError values on failure and
 * leaving no temporary files. Asynchronous calls return QFuture objects, and TestSupport::waitFor
 * completes them before their results are read.
 */
#include "library/DerivedImages.h"
#include "library/WaveformGenerator.h"

#include "LibraryMedia.h"
#include "TestSupport.h"
#include "core/downloads/DownloadError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Builds a solid RGB picture, 32×18 by default; the strip maker varies the red channel so that
// each frame differs.
QImage picture(QColor colour, QSize size = QSize(32, 18))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Returns up to the first four bytes of the file, or an empty array if it cannot be opened, so a
// missing file matches neither signature.
QByteArray head(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(4) : QByteArray();
}

// The JPEG constant is three bytes while head() reads four, which is why JPEG files are checked
// with startsWith and PNG files with equality.
const QByteArray pngMagic("\x89PNG", 4);
const QByteArray jpegMagic("\xFF\xD8\xFF", 3);

TEST(DerivedImages, SavesPngOnlyForALowerCaseExtension)
{
    QTemporaryDir dir;
    // Only the exact lower-case ".png" suffix gives PNG; "b.PNG" comes out as JPEG, just like
    // "c.jpg".
    DerivedImages::save(picture(Qt::red), dir.filePath(QStringLiteral("a.png")));
    DerivedImages::save(picture(Qt::red), dir.filePath(QStringLiteral("b.PNG")));
    DerivedImages::save(picture(Qt::red), dir.filePath(QStringLiteral("c.jpg")));
    EXPECT_EQ(head(dir.filePath(QStringLiteral("a.png"))), pngMagic);
    EXPECT_TRUE(head(dir.filePath(QStringLiteral("b.PNG"))).startsWith(jpegMagic));
    EXPECT_TRUE(head(dir.filePath(QStringLiteral("c.jpg"))).startsWith(jpegMagic));

    // A missing folder writes nothing and reports nothing.
    DerivedImages::save(picture(Qt::red), dir.filePath(QStringLiteral("gone/a.png")));
    // save() does not create the folder, and load() of the path it would have written gives an
    // empty result.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("gone"))));
    EXPECT_FALSE(DerivedImages::load(dir.filePath(QStringLiteral("gone/a.png"))));
}

TEST(DerivedImages, CachedStripIsReadWholeOrMadeAgain)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    int made = 0;
    // make(count) returns a maker that bumps the shared counter each time it runs, so made counts
    // real builds; for example, one build followed by one cached read leaves it at 1.
    auto make = [&made](int count) {
        return [&made, count] {
            ++made;
            QList<QImage> frames;
            for (int i = 0; i < count; ++i)
                frames.append(picture(QColor(i * 10, 0, 0)));
            return frames;
        };
    };

    // A count of zero returns an empty list without calling the maker.
    EXPECT_TRUE(DerivedImages::cachedStripNow(folder, 0, make(16)).isEmpty());
    EXPECT_EQ(made, 0);

    // Made and stored as filmstrip-00.jpg … filmstrip-15.jpg, then read back.
    EXPECT_EQ(DerivedImages::cachedStripNow(folder, 16, make(16)).size(), 16);
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/filmstrip-00.jpg")));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/filmstrip-15.jpg")));
    // The asynchronous form reads the 16 stored files and leaves the counter at 1, which shows it
    // used the cache.
    QFuture<QList<QImage>> cached = DerivedImages::cachedStrip(folder, 16, make(16));
    ASSERT_TRUE(TestSupport::waitFor(cached));
    EXPECT_EQ(cached.result().size(), 16);
    EXPECT_EQ(made, 1);

    // One file gone, or one that is not a picture: the whole strip is made again.
    QFile::remove(DerivedImages::stripFramePath(folder, 7));
    EXPECT_EQ(DerivedImages::cachedStripNow(folder, 16, make(16)).size(), 16);
    EXPECT_EQ(made, 2);
    // Frame 3 is overwritten with text, so the file exists but does not decode; that alone forces
    // another build.
    QFile broken(DerivedImages::stripFramePath(folder, 3));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    EXPECT_EQ(DerivedImages::cachedStripNow(folder, 16, make(16)).size(), 16);
    EXPECT_EQ(made, 3);

    // A maker that returns 14 frames rewrites 00 to 13 and leaves 14 and 15.
    const QDateTime before = QFileInfo(DerivedImages::stripFramePath(folder, 15)).lastModified();
    QFile::remove(DerivedImages::stripFramePath(folder, 0));
    EXPECT_EQ(DerivedImages::cachedStripNow(folder, 16, make(14)).size(), 14);
    EXPECT_TRUE(QFileInfo::exists(DerivedImages::stripFramePath(folder, 0)));
    EXPECT_EQ(QFileInfo(DerivedImages::stripFramePath(folder, 15)).lastModified(), before);
}

TEST(WaveformGenerator, DrawsTheSoundAndLeavesNoTemporaryFile)
{
    const QStringList arguments = WaveformGenerator::arguments(QStringLiteral("/in.mp4"), QStringLiteral("/out.png"), 1200, 80);
    ASSERT_EQ(arguments.size(), 8);
    // The filter at index 3 carries the requested width and height as 1200x80, together with a
    // fixed colour.
    EXPECT_EQ(arguments[3], QStringLiteral("showwavespic=s=1200x80:colors=#4A9EFF"));

    QFuture<QImage> future = WaveformGenerator::generate(TestSupport::audioOnly(2), 300, 40);
    ASSERT_TRUE(TestSupport::waitFor(future));
    EXPECT_EQ(future.result().size(), QSize(300, 40));
    EXPECT_TRUE(QDir::temp().entryList({QStringLiteral("waveform-*")}).isEmpty());
}

TEST(WaveformGenerator, ReportsItsFailuresAsDownloadErrors)
{
    QTemporaryDir dir;
    // A text file with a video extension makes the run fail, and the failure surfaces as a
    // processError thrown from future.result().
    const QString notes = LibraryMedia::textFile(dir.path(), QStringLiteral("notes.mp4"));
    QFuture<QImage> future = WaveformGenerator::generate(notes, 300, 40);
    ASSERT_TRUE(TestSupport::waitFor(future));
    std::optional<DownloadError> error;
    try {
        future.result();
    } catch (const DownloadError& thrown) {
        error = thrown;
    }
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, DownloadError::processError(QStringLiteral("Failed to generate waveform")));
    EXPECT_TRUE(QDir::temp().entryList({QStringLiteral("waveform-*")}).isEmpty());

    // No ffmpeg anywhere: nothing is started.
    BinaryManager::Places nowhere;
    // A fresh environment whose PATH holds only the empty temporary folder, plus /bin/false as the
    // lookup program, leaves ffmpeg unfindable, so generateNow throws binaryNotFound.
    nowhere.environment = QProcessEnvironment();
    nowhere.environment.insert(QStringLiteral("PATH"), dir.path());
    nowhere.whichProgram = QStringLiteral("/bin/false");
    try {
        WaveformGenerator::generateNow(TestSupport::audioOnly(2), 300, 40, nowhere);
        ADD_FAILURE() << "no error";
    } catch (const DownloadError& thrown) {
        EXPECT_EQ(thrown, DownloadError::binaryNotFound(QStringLiteral("ffmpeg")));
        EXPECT_EQ(thrown.errorDescription(), QStringLiteral("ffmpeg not found"));
    }
}

} // namespace
