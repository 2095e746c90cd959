// Listening to PocketSphinx's own recordings (the LibriVox readings and "go
// forward ten meters", twice over, about a minute) through the whole pipeline
// (ffmpeg's extraction, then the recogniser), the way it is done now beside
// the earlier way (one decoder, one stream, the wider search): real-time
// factor, CPU seconds and word error rate against the package's reference
// texts.
//
//     ./build/bench/bench_TranscriptionBench [runs=3]

#include "BenchSupport.h"
#include "SpeechFixtures.h"
#include "speech/PocketSphinxEngine.h"
#include "speech/Transcriber.h"
#include "speech/WavReader.h"

#include "core/AppError.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// One configuration to measure: the label printed in the results table and the engine tuning
// handed to every run of it.
struct Way {
    const char* name;
    PocketSphinxEngine::Tuning tuning;
};

// Lower-cases and splits on single spaces, dropping empty pieces, so "Go  Forward" gives two
// words; punctuation stays attached, so "meters." and "meters" count as different words.
QStringList wordsOf(const QString& text)
{
    return text.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Substitutions, deletions and insertions that turn the reference into what was heard.
int wordErrors(const QStringList& reference, const QStringList& heard)
{
    // Word edit distance kept in one row: row[j] holds the cost of turning the first i reference
    // words into the first j heard words. The starting row 0..n is the cost of inserting j words.
    std::vector<int> row(static_cast<size_t>(heard.size()) + 1);
    for (size_t j = 0; j < row.size(); ++j)
        row[j] = static_cast<int>(j);
    for (qsizetype i = 1; i <= reference.size(); ++i) {
        // diagonal holds the previous row's value at j-1 before it is overwritten; it is the cell
        // for a match or a substitution.
        int diagonal = row[0];
        row[0] = static_cast<int>(i);
        for (qsizetype j = 1; j <= heard.size(); ++j) {
            const int above = row[static_cast<size_t>(j)];
            // Cheapest of a deletion (above + 1), an insertion (left + 1) or a match or
            // substitution. For the reference "go forward" and the heard "go four forward" the
            // result is 1, one insertion.
            row[static_cast<size_t>(j)] = std::min({above + 1, row[static_cast<size_t>(j - 1)] + 1,
                                                    diagonal + (reference[i - 1] == heard[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    // With nothing heard the row is just {0}, and it counts up to the reference length as each
    // word is deleted; with an empty reference the result is the heard length.
    return row.back();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The first argument sets the number of runs; anything below 1, or text atoi reads as 0,
    // becomes 1.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    constexpr int rounds = 2;
    const QList<SpeechFixtures::Recording> recordings = SpeechFixtures::packageRecordings();
    const QString speech = SpeechFixtures::recordingsInARow(recordings, 0.7, rounds);
    WavReader reader;
    if (speech.isEmpty() || !reader.open(speech)) {
        std::fprintf(stderr, "could not make the speech file\n");
        return 1;
    }
    const double seconds = static_cast<double>(reader.sampleCount()) / reader.sampleRate();
    // The reference is built from the same recordings and the same number of rounds as the audio,
    // so the two line up.
    const QStringList reference = wordsOf(SpeechFixtures::wordsInARow(recordings, rounds));
    // The default engine's decoder count for this length of speech, printed for every way whose
    // tuning asks for 0 decoders.
    const int decoders = PocketSphinxEngine().decoderCount(seconds);
    std::printf("speech: %.1f s, %lld reference words, %d cores, load average %.1f at the start\n", seconds,
                static_cast<long long>(reference.size()), QThread::idealThreadCount(), loadAverage());

    // The last entry uses a default-constructed Tuning.
    const Way ways[] = {
        {"earlier: one stream, wide search", {false, 1, false}},
        {"narrow search, one stream", {true, 1, false}},
        {"wide search, all decoders", {false, 0, true}},
        {"narrow search, one decoder", {true, 1, true}},
        {"now: narrow search, all decoders", {}},
    };
    std::printf("%-34s %9s %10s %12s %8s  (medians of %d runs)\n", "", "decoders", "real-time", "CPU seconds",
                "WER %", runs);
    for (const Way& way : ways) {
        QList<double> factors;
        QList<double> cpu;
        QStringList heard;
        for (int run = 0; run < runs; ++run) {
            // Each run builds a new engine and transcriber.
            auto engine = std::make_shared<PocketSphinxEngine>(PocketSphinxEngine::defaultModelRoot, way.tuning);
            Transcriber transcriber(Transcriber::Options{{}, {engine}});
            const double cpuBefore = cpuSecondsWithChildren();
            QElapsedTimer timer;
            timer.start();
            QFuture<Transcript> future = transcriber.transcribe(speech, 0, seconds, QStringLiteral("en-US"), {});
            // Runs the event loop in waits of up to 20 ms until the future finishes, so work that
            // is delivered through events can go on.
            while (!future.isFinished())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
            // Real-time factor is wall seconds over speech seconds: 30 s to transcribe 60 s of
            // speech gives 0.5.
            factors.append(timer.nsecsElapsed() / 1e9 / seconds);
            // CPU time counts child processes too, so the extraction is included in the figure.
            cpu.append(cpuSecondsWithChildren() - cpuBefore);
            // A failed transcription comes out of future.result() as an AppError and ends the
            // bench with exit code 1.
            try {
                // heard is cleared on every run, so the word error rate comes from the last run
                // only.
                heard.clear();
                for (const TranscriptWord& word : future.result().words)
                    heard += wordsOf(word.text);
            } catch (const AppError& error) {
                std::fprintf(stderr, "%s failed: %s\n", way.name, error.what());
                return 1;
            }
        }
        // Word error rate in percent: 3 errors against 120 reference words gives 2.5.
        const double errorRate = 100.0 * wordErrors(reference, heard) / static_cast<double>(reference.size());
        std::printf("%-34s %9d %10.3f %12.2f %8.1f\n", way.name,
                    way.tuning.decoders > 0 ? way.tuning.decoders : decoders, median(factors), median(cpu), errorRate);
    }
    // ru_maxrss is the peak resident size of the whole process in kilobytes on Linux, so dividing
    // by 1024 gives MiB.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory: %.0f MiB; load average at the end %.1f\n", usage.ru_maxrss / 1024.0, loadAverage());
    return 0;
}
