// Transcribes 60 s of read English through the whole pipeline (ffmpeg's
// extraction and PocketSphinx) and prints the real-time factor and the peak
// memory of the process.
#include "speech/Transcriber.h"

#include "AppError.h"
#include "shell/kit/ChildProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

namespace {

constexpr double speechSeconds = 60;

// PocketSphinx's LibriVox recordings, joined and repeated to the length, as an AAC clip.
QString makeSpeech(const QString& folder)
{
    const QDir librivox(QStringLiteral("/usr/share/pocketsphinx/test/data/librivox"));
    const QStringList files = librivox.entryList({QStringLiteral("*.wav")}, QDir::Files, QDir::Name);
    QStringList arguments{QStringLiteral("-y"), QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                          QStringLiteral("error")};
    QString inputs;
    for (qsizetype i = 0; i < files.size(); ++i) {
        arguments << QStringLiteral("-i") << librivox.filePath(files[i]);
        inputs += QStringLiteral("[%1:a]").arg(i);
    }
    const QString output = QDir(folder).filePath(QStringLiteral("speech.m4a"));
    arguments << QStringLiteral("-filter_complex")
              << inputs + QStringLiteral("concat=n=%1:v=0:a=1,aloop=loop=-1:size=2e9[a]").arg(files.size())
              << QStringLiteral("-map") << QStringLiteral("[a]") << QStringLiteral("-t")
              << QString::number(speechSeconds) << QStringLiteral("-c:a") << QStringLiteral("aac") << output;
    const ProcessResult result = ChildProcess::run(QStringLiteral("ffmpeg"), arguments);
    return result.succeeded() ? output : QString();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    const QString speech = makeSpeech(folder.path());
    if (speech.isEmpty()) {
        std::fprintf(stderr, "could not make the speech file\n");
        return 1;
    }

    Transcriber transcriber;
    QElapsedTimer timer;
    qint64 listeningFrom = -1;
    timer.start();
    QFuture<Transcript> future = transcriber.transcribe(
        speech, 0, speechSeconds, QStringLiteral("en-US"), [&](const QString& text, std::optional<double>) {
            if (listeningFrom < 0 && text == QStringLiteral("Listening…"))
                listeningFrom = timer.elapsed();
        });
    // Progress arrives through the event loop, so it runs while waiting.
    while (!future.isFinished())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    QCoreApplication::processEvents();
    const double seconds = timer.elapsed() / 1000.0;
    try {
        const Transcript transcript = future.result();
        std::printf("speech: %.0f s, words: %lld\n", speechSeconds, static_cast<long long>(transcript.words.size()));
        std::printf("wall time: %.2f s (sound extraction %.2f s, listening %.2f s)\n", seconds, listeningFrom / 1000.0,
                    seconds - listeningFrom / 1000.0);
        std::printf("real-time factor: %.3f\n", seconds / speechSeconds);
    } catch (const AppError& error) {
        std::fprintf(stderr, "failed: %s\n", error.what());
        return 1;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory: %.1f MiB\n", usage.ru_maxrss / 1024.0);
    return 0;
}
