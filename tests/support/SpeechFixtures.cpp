/*
 * Assembles speech fixtures from the PocketSphinx test recordings installed on the system: a
 * single clip, silence, looped reading, and rows of recordings paired with the text they hold.
 * Every file comes from TestSupport::makeMedia, so results are cached by their arguments and an
 * ffmpeg failure fails the test and yields an empty path. recordingsInARow and wordsInARow walk
 * the list in the same order, so a row's audio and its expected words line up.
 */
#include "SpeechFixtures.h"

#include "TestSupport.h"

#include <QDir>
#include <QStringList>

namespace SpeechFixtures {

namespace {

// Every recording path is built from this fixed install location.
const QString testData = QStringLiteral("/usr/share/pocketsphinx/test/data");

} // namespace

QString goForwardRecording()
{
    return testData + QStringLiteral("/goforward.raw");
}

QString goForwardClip(double leadSeconds, double seconds)
{
    // adelay takes milliseconds, so a lead of 3 s becomes 3000; apad then pads with silence and -t
    // cuts the whole clip at seconds.
    const int delayMs = static_cast<int>(leadSeconds * 1000);
    // The headerless recording needs its sample format, rate and channel count given before its
    // -i.
    return TestSupport::makeMedia(
        QStringLiteral("goforward.mp4"),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("color=c=navy:size=160x120:rate=15:duration=%1").arg(seconds), QStringLiteral("-f"),
         QStringLiteral("s16le"), QStringLiteral("-ar"), QStringLiteral("16000"), QStringLiteral("-ac"),
         QStringLiteral("1"), QStringLiteral("-i"), goForwardRecording(), QStringLiteral("-filter_complex"),
         QStringLiteral("[1:a]adelay=%1,apad[a]").arg(delayMs), QStringLiteral("-map"), QStringLiteral("0:v"),
         QStringLiteral("-map"), QStringLiteral("[a]"), QStringLiteral("-t"), QString::number(seconds),
         QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
         QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-c:a"), QStringLiteral("aac"),
         QStringLiteral("-ar"), QStringLiteral("44100")});
}

QString silentSound(double seconds)
{
    return TestSupport::makeMedia(QStringLiteral("silence.m4a"),
                                  {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                   QStringLiteral("anullsrc=r=44100:cl=mono"), QStringLiteral("-t"),
                                   QString::number(seconds), QStringLiteral("-c:a"), QStringLiteral("aac")});
}

QString readSpeech(double seconds)
{
    const QDir librivox(testData + QStringLiteral("/librivox"));
    // Files are taken sorted by name so the concatenation, and with it the cache key, is the same
    // on every run.
    const QStringList files = librivox.entryList({QStringLiteral("*.wav")}, QDir::Files, QDir::Name);
    QStringList arguments;
    QString inputs;
    for (qsizetype i = 0; i < files.size(); ++i) {
        arguments << QStringLiteral("-i") << librivox.filePath(files[i]);
        inputs += QStringLiteral("[%1:a]").arg(i);
    }
    // Each input is labelled in turn, as in [0:a][1:a][2:a]concat=n=3; aloop repeats the joined
    // audio without end and -t trims it to the requested length.
    arguments << QStringLiteral("-filter_complex")
              << inputs + QStringLiteral("concat=n=%1:v=0:a=1,aloop=loop=-1:size=2e9[a]").arg(files.size())
              << QStringLiteral("-map") << QStringLiteral("[a]") << QStringLiteral("-t") << QString::number(seconds)
              << QStringLiteral("-ac") << QStringLiteral("1") << QStringLiteral("-ar") << QStringLiteral("16000")
              << QStringLiteral("-c:a") << QStringLiteral("pcm_s16le");
    return TestSupport::makeMedia(QStringLiteral("read-speech.wav"), arguments);
}

QList<Recording> packageRecordings()
{
    // %1 completes each file name, so 870 gives …-0870.wav.
    const QString librivox = testData + QStringLiteral("/librivox/sense_and_sensibility_01_austen_64kb-0%1.wav");
    return {
        {librivox.arg(870), false,
         QStringLiteral("and mister john dashwood had then leisure to consider how much there might be prudently in "
                        "his power to do for them")},
        {librivox.arg(880), false, QStringLiteral("he was not an ill disposed young man")},
        {goForwardRecording(), true, QStringLiteral("go forward ten meters")},
        {librivox.arg(890), false,
         QStringLiteral("unless to be rather cold hearted and rather selfish is to be ill disposed")},
        {librivox.arg(920), false,
         QStringLiteral("had he married a more a amiable woman he might have been made still more respectable than "
                        "he was")},
        {librivox.arg(930), false, QStringLiteral("he might even have been made amiable himself")},
    };
}

QString recordingsInARow(const QList<Recording>& recordings, double pauseSeconds, int rounds)
{
    QStringList arguments;
    QString graph;
    QString joined;
    // index counts every input across all rounds, so two recordings over two rounds open four
    // inputs, r0 to r3, and concat joins n=4; each round opens the files again.
    int index = 0;
    for (int round = 0; round < rounds; ++round) {
        for (const Recording& recording : recordings) {
            // Raw recordings need their format flags placed before their own -i.
            if (recording.raw)
                arguments << QStringLiteral("-f") << QStringLiteral("s16le") << QStringLiteral("-ar")
                          << QStringLiteral("16000") << QStringLiteral("-ac") << QStringLiteral("1");
            arguments << QStringLiteral("-i") << recording.path;
            // aformat brings every input to 16 kHz mono so concat accepts them, and apad with
            // pad_dur appends pauseSeconds of silence after each one.
            graph += QStringLiteral("[%1:a]aformat=sample_rates=16000:channel_layouts=mono,apad=pad_dur=%2[r%1];")
                         .arg(index)
                         .arg(pauseSeconds);
            joined += QStringLiteral("[r%1]").arg(index);
            ++index;
        }
    }
    arguments << QStringLiteral("-filter_complex") << graph + joined + QStringLiteral("concat=n=%1:v=0:a=1[out]").arg(index)
              << QStringLiteral("-map") << QStringLiteral("[out]") << QStringLiteral("-c:a") << QStringLiteral("pcm_s16le");
    return TestSupport::makeMedia(QStringLiteral("recordings-in-a-row.wav"), arguments);
}

QString wordsInARow(const QList<Recording>& recordings, int rounds)
{
    QStringList words;
    // Mirrors the loops of recordingsInARow, so the text matches the audio word for word.
    for (int round = 0; round < rounds; ++round) {
        for (const Recording& recording : recordings)
            words << recording.words;
    }
    return words.join(QLatin1Char(' '));
}

} // namespace SpeechFixtures
