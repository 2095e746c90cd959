/*
 * Produces the spoken caption clips: espeak-ng writes a WAV into the test cache, then makeMedia
 * lays it over the astronaut photograph as an H.264 and AAC MP4. words() gives the times the
 * export tests expect for the fixed sentence. path() and heardSwearing() return an empty string
 * when the speech could not be made.
 */
#include "SpokenClip.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <gtest/gtest.h>

namespace SpokenClip {

namespace {

const QString sentence = QStringLiteral("Hello there friends, this shit is a short test of the captions");

// espeak-ng reading the text into a WAV file in the media cache, once.
QString speech(const QString& fileName, const QString& text, const QStringList& voice = {})
{
    const QString folder = QStringLiteral(SNAPKEEL_TEST_CACHE_DIR);
    QDir().mkpath(folder);
    const QString target = folder + QLatin1Char('/') + fileName;
    // This cache is keyed by fileName alone, unlike makeMedia's, so a change of text or voice
    // needs a new file name.
    if (QFile::exists(target))
        return target;
    // Written under a unique name and renamed, so a parallel test never reads half a file; when
    // the rename fails the partial is dropped and the target path is returned anyway.
    const QString partial = target + QLatin1Char('.') + QUuid::createUuid().toString(QUuid::Id128);
    QByteArray output;
    if (TestSupport::runProgram(QStringLiteral("espeak-ng"), voice + QStringList{QStringLiteral("-w"), partial, text},
                                &output) != 0) {
        ADD_FAILURE() << "espeak-ng failed: " << output.toStdString();
        QFile::remove(partial);
        return {};
    }
    if (!QFile::rename(partial, target))
        QFile::remove(partial);
    return target;
}

// The voice over the astronaut photograph, padded with silence to the length.
QString overPicture(const QString& fileName, const QString& voice, double length)
{
    // The photograph loops at 30 fps, so -g 15 gives a keyframe every half second; apad pads the
    // voice without end and -t cuts both streams at length.
    return TestSupport::makeMedia(
        fileName,
        {QStringLiteral("-loop"), QStringLiteral("1"), QStringLiteral("-framerate"), QStringLiteral("30"),
         QStringLiteral("-i"), TestSupport::sourcePath(QStringLiteral("tests/fixtures/astronaut.jpg")),
         QStringLiteral("-i"), voice, QStringLiteral("-filter_complex"),
         QStringLiteral("[0:v]scale=%1:%2,setsar=1,format=yuv420p[v];[1:a]apad,aresample=48000[a]")
             .arg(width)
             .arg(height),
         QStringLiteral("-map"), QStringLiteral("[v]"), QStringLiteral("-map"), QStringLiteral("[a]"),
         QStringLiteral("-t"), QString::number(length), QStringLiteral("-c:v"), QStringLiteral("libx264"),
         QStringLiteral("-preset"), QStringLiteral("ultrafast"), QStringLiteral("-g"), QStringLiteral("15"),
         QStringLiteral("-c:a"), QStringLiteral("aac")});
}

} // namespace

QString path()
{
    const QString voice = speech(QStringLiteral("spoken-sentence.wav"), sentence);
    return voice.isEmpty() ? QString() : overPicture(QStringLiteral("spoken.mp4"), voice, seconds);
}

QString heardSwearing()
{
    // At this pace the American voice's swear word is what PocketSphinx hears.
    const QString voice = speech(QStringLiteral("spoken-swearing.wav"),
                                 QStringLiteral("Oh shit, this is bad. Oh shit, this is bad."),
                                 {QStringLiteral("-v"), QStringLiteral("en-us"), QStringLiteral("-s"), QStringLiteral("130")});
    return voice.isEmpty() ? QString() : overPicture(QStringLiteral("spoken-swearing.mp4"), voice, swearingSeconds);
}

QList<TranscriptWord> words()
{
    // Times are in seconds; the pause after the comma shows as the gap from 0.95 to 1.15, and
    // every word carries the same fourth value, 0.9.
    return {{QStringLiteral("Hello"), 0.05, 0.35, 0.9},    {QStringLiteral("there"), 0.35, 0.6, 0.9},
            {QStringLiteral("friends,"), 0.6, 0.95, 0.9},  {QStringLiteral("this"), 1.15, 1.35, 0.9},
            {QStringLiteral("shit"), 1.35, 1.65, 0.9},     {QStringLiteral("is"), 1.65, 1.8, 0.9},
            {QStringLiteral("a"), 1.8, 1.9, 0.9},          {QStringLiteral("short"), 1.9, 2.2, 0.9},
            {QStringLiteral("test"), 2.2, 2.5, 0.9},       {QStringLiteral("of"), 2.5, 2.6, 0.9},
            {QStringLiteral("the"), 2.6, 2.75, 0.9},       {QStringLiteral("captions"), 2.75, 3.3, 0.9}};
}

} // namespace SpokenClip
