#include "SpeechFixtures.h"

#include "TestSupport.h"

#include <QDir>
#include <QStringList>

namespace SpeechFixtures {

namespace {

const QString testData = QStringLiteral("/usr/share/pocketsphinx/test/data");

} // namespace

QString goForwardRecording()
{
    return testData + QStringLiteral("/goforward.raw");
}

QString goForwardClip(double leadSeconds, double seconds)
{
    const int delayMs = static_cast<int>(leadSeconds * 1000);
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
    const QStringList files = librivox.entryList({QStringLiteral("*.wav")}, QDir::Files, QDir::Name);
    QStringList arguments;
    QString inputs;
    for (qsizetype i = 0; i < files.size(); ++i) {
        arguments << QStringLiteral("-i") << librivox.filePath(files[i]);
        inputs += QStringLiteral("[%1:a]").arg(i);
    }
    arguments << QStringLiteral("-filter_complex")
              << inputs + QStringLiteral("concat=n=%1:v=0:a=1,aloop=loop=-1:size=2e9[a]").arg(files.size())
              << QStringLiteral("-map") << QStringLiteral("[a]") << QStringLiteral("-t") << QString::number(seconds)
              << QStringLiteral("-ac") << QStringLiteral("1") << QStringLiteral("-ar") << QStringLiteral("16000")
              << QStringLiteral("-c:a") << QStringLiteral("pcm_s16le");
    return TestSupport::makeMedia(QStringLiteral("read-speech.wav"), arguments);
}

} // namespace SpeechFixtures
