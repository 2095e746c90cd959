/*
 * Times speech transcription of each demo file. The run count comes from TRIMORA_EVAL_RUNS and the
 * names from TimingRuns. Each file is probed once, then each run transcribes the whole file in
 * en-US, writes the transcript as JSON under the run's name, and logs its word count and elapsed
 * seconds. A failing run is logged and the loop goes on. The step throws once at the end, naming
 * each failed file once.
 */
#include "demo/TimingScenario.h"

#include "core/captions/TranscriptStore.h"
#include "core/common/AtomicFile.h"
#include "demo/DemoError.h"
#include "demo/DemoRun.h"
#include "demo/TimingRuns.h"
#include "library/MediaProbe.h"
#include "core/log/DebugLog.h"
#include "speech/Transcriber.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

namespace DemoDriver {

DemoTask timing(DemoRun& run)
{
    const int runs = TimingRuns::count(run.environment().value(QStringLiteral("TRIMORA_EVAL_RUNS")));
    const QStringList files = run.files();
    const QStringList stems = TimingRuns::stems(files, runs);
    const QDir folder(run.folder());
    Transcriber transcriber;
    QStringList failed;

    for (qsizetype index = 0; index < files.size(); ++index) {
        const QString file = files.at(index);
        const QString fileName = QFileInfo(file).fileName();
        // Probed once; every run of the file reuses the duration.
        const MediaProbe::Info info = co_await MediaProbe::probe(file);
        for (int number = 1; number <= runs; ++number) {
            const QString name = TimingRuns::runName(stems.at(index), number);
            try {
                // Transcribing nothing would pass for a run that heard no words.
                if (!(info.duration > 0))
                    throw DemoError(QStringLiteral("“") + fileName + QStringLiteral("” cannot be read as media"));
                QElapsedTimer clock;
                clock.start();
                // Progress reports are ignored. The clock covers only the transcription, not the
                // encoding or the file write.
                const Transcript transcript = co_await transcriber.transcribe(
                    file, 0, info.duration, QStringLiteral("en-US"), [](const QString&, std::optional<double>) {});
                const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
                AtomicFile::write(folder.filePath(name + QStringLiteral(".json")), TranscriptStore::encode(transcript));
                debugLog(QStringLiteral("[demo] timing: ") + name + QLatin1Char(' ')
                         + QString::number(transcript.words.size()) + QStringLiteral(" words in ")
                         + QString::asprintf("%.2f", seconds) + QStringLiteral(" s"));
            } catch (const AppError& error) {
                // The "FAILED" marker is what StepFailureWatch picks up.
                debugLog(QStringLiteral("[demo] timing: ") + fileName + QStringLiteral(" FAILED ")
                         + error.errorDescription());
                if (!failed.contains(fileName))
                    failed.append(fileName);
            }
        }
    }
    // Each failed file is listed once, however many of its runs failed.
    if (!failed.isEmpty())
        throw DemoError(QStringLiteral("could not transcribe ") + failed.join(QStringLiteral(", ")));
}

} // namespace DemoDriver
