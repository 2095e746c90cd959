/*
 * Builds fixtures for the library tests. Video and audio fixtures are made through the TestSupport
 * ffmpeg helpers, while plain and subtitle files are written straight into a given folder.
 * Failures are recorded as non-fatal gtest failures and the intended path is still returned. A
 * test therefore goes on and later fails on the missing or broken file.
 */
#include "LibraryMedia.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace LibraryMedia {

namespace {

QString write(const QString& folder, const QString& name, const QByteArray& bytes)
{
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name;
    QFile file(path);
    // A failed open is only recorded; the write is still attempted and the path returned either
    // way.
    if (!file.open(QIODevice::WriteOnly))
        ADD_FAILURE() << "cannot write " << path.toStdString();
    file.write(bytes);
    return path;
}

} // namespace

QString rotatedVideo()
{
    // The upright clip is remuxed with -c copy, so only the stream's rotate tag of 90 differs, not
    // its pixels.
    const QString upright = TestSupport::silentVideo(1, 320, 240, 25);
    return TestSupport::makeMedia(QStringLiteral("rotated.mp4"),
                                  {QStringLiteral("-i"), upright, QStringLiteral("-c"), QStringLiteral("copy"),
                                   QStringLiteral("-metadata:s:v:0"), QStringLiteral("rotate=90")});
}

QString mp3WithCover()
{
    // A single 64×64 test-pattern frame becomes the cover image.
    const QString cover = TestSupport::makeMedia(
        QStringLiteral("cover.png"), {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                      QStringLiteral("testsrc2=size=64x64"), QStringLiteral("-frames:v"),
                                      QStringLiteral("1")});
    // Both inputs are mapped, and the PNG stream is marked attached_pic so it counts as cover art
    // next to a two-second 330 Hz tone rather than as a video track.
    return TestSupport::makeMedia(
        QStringLiteral("cover-song.mp3"),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("sine=frequency=330:sample_rate=44100:duration=2"), QStringLiteral("-i"), cover,
         QStringLiteral("-map"), QStringLiteral("0"), QStringLiteral("-map"), QStringLiteral("1"),
         QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-c:v"), QStringLiteral("png"),
         QStringLiteral("-disposition:v"), QStringLiteral("attached_pic")});
}

QString textFile(const QString& folder, const QString& name)
{
    return write(folder, name, "These are notes, not a video.\n");
}

QString emptyFile(const QString& folder, const QString& name)
{
    return write(folder, name, {});
}

QString subtitlesOnly(const QString& folder, const QString& name)
{
    // One two-second cue gives the file a length while it holds no picture or sound.
    const QString subtitles = write(folder, QStringLiteral("lines.srt"), "1\n00:00:00,000 --> 00:00:02,000\nhello\n");
    const QString path = folder + QLatin1Char('/') + name;
    QByteArray output;
    if (TestSupport::runProgram(QStringLiteral("ffmpeg"),
                                {QStringLiteral("-y"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                                 QStringLiteral("-i"), subtitles, QStringLiteral("-f"), QStringLiteral("matroska"),
                                 path},
                                &output)
        != 0)
        ADD_FAILURE() << "ffmpeg failed: " << output.toStdString();
    // The intermediate .srt is deleted so the folder keeps only the requested file.
    QFile::remove(subtitles);
    return path;
}

QString copyOf(const QString& fixture, const QString& folder, const QString& name)
{
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name;
    // Any earlier file is removed first, because QFile::copy does not overwrite an existing
    // destination.
    QFile::remove(path);
    if (!QFile::copy(fixture, path))
        ADD_FAILURE() << "cannot copy " << fixture.toStdString();
    return path;
}

} // namespace LibraryMedia
