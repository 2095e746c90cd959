#include "demo/RetryScenario.h"

#include "core/common/AtomicFile.h"
#include "demo/DemoError.h"
#include "demo/DemoRun.h"
#include "downloads/DownloadEngine.h"
#include "core/log/DebugLog.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <memory>

namespace DemoDriver {

namespace {

// The modes in the order they run, each a different way a download goes.
const QStringList modes = {QStringLiteral("flaky"), QStringLiteral("refused"), QStringLiteral("private"),
                           QStringLiteral("progress")};

// A host under ".invalid" never resolves, so no request can leave the machine
// even when the real downloader runs in place of the stand-in.
const QString placeholderLink = QStringLiteral("https://video.invalid/video");

// Sorting makes the log line independent of directory order, so {"b", "a"} becomes ["a", "b"]. An
// empty list gives "[]".
QString quotedList(QStringList names)
{
    if (names.isEmpty())
        return QStringLiteral("[]");
    names.sort();
    return QStringLiteral("[\"") + names.join(QStringLiteral("\", \"")) + QStringLiteral("\"]");
}

// For example, {0, 42, 100} becomes "[0, 42, 100]".
QString numberList(const QList<int>& numbers)
{
    QStringList texts;
    for (const int number : numbers)
        texts.append(QString::number(number));
    return QLatin1Char('[') + texts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// A missing, unreadable or blank count file reads as "0", which the caller treats as a mode that
// never started. Other text is returned as it stands, unparsed.
QString readTries(const QString& folder)
{
    QFile file(QDir(folder).filePath(QStringLiteral("count")));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("0");
    const QString text = QString::fromUtf8(file.readAll()).trimmed();
    return text.isEmpty() ? QStringLiteral("0") : text;
}

} // namespace

DemoTask retries(QString controlFolder)
{
    const QDir control(controlFolder);
    QStringList unstarted;
    for (const QString& mode : modes) {
        try {
            AtomicFile::write(control.filePath(QStringLiteral("mode")), mode.toUtf8());
        } catch (const AtomicFile::WriteError&) {
            // A control folder that cannot be written shows in the tries.
        }
        // The previous mode's count is removed so that it cannot make this mode look started.
        QFile::remove(control.filePath(QStringLiteral("count")));

        // Each mode gets its own engine, so no download state carries over between modes.
        auto engine = std::make_unique<DownloadEngine>();
        // Shared because the connected lambda and the loop body both read the same list.
        auto progress = std::make_shared<QList<int>>();
        QObject::connect(engine.get(), &DownloadEngine::stateChanged, engine.get(),
                         [progress](const DownloadState& state) {
                             if (state.kind != DownloadState::Case::downloading)
                                 return;
                             // Truncated, not rounded: 0.427 gives 42. A repeat of the last value
                             // is skipped, so 0.421 followed by 0.428 logs a single 42.
                             const int percent = static_cast<int>(std::trunc(state.progress * 100));
                             if (progress->isEmpty() || progress->last() != percent)
                                 progress->append(percent);
                         });
        QElapsedTimer clock;
        clock.start();

        QString outcome;
        try {
            // Every mode makes the same request, so only the mode file differs between rounds.
            const QString path =
                co_await engine->download(placeholderLink, OutputFormat::mp4, SectionRequest(60, 90), 600.0);
            const QFileInfo file(path);
            QDir folder = file.dir();
            const QStringList names =
                folder.exists() ? folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                                : QStringList();
            // The listing includes hidden and system entries, so any leftover file beside the
            // saved one shows in the log.
            outcome = QStringLiteral("saved “") + file.fileName() + QStringLiteral("”, folder holds ")
                      + quotedList(names);
        } catch (const AppError& error) {
            outcome = QStringLiteral("failed: ") + error.errorDescription();
        }

        const QString tries = readTries(controlFolder);
        const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        debugLog(QStringLiteral("[demo] retry: ") + mode + QStringLiteral(": ") + tries + QStringLiteral(" tries in ")
                 + QString::asprintf("%.2f", seconds) + QStringLiteral(" s, ") + outcome
                 + QStringLiteral(", progress shown ") + numberList(*progress));
        // This compares text, so only a count that reads back as exactly "0" marks the mode as
        // unstarted.
        if (tries == QLatin1String("0"))
            unstarted.append(mode + QStringLiteral(" (") + outcome + QLatin1Char(')'));
        // Cleanup comes after the log line, because the outcome above lists the folder that
        // cleanup may remove.
        engine->cleanupTempDir();
    }
    if (!unstarted.isEmpty())
        throw DemoError(QStringLiteral("the downloader was never started in ") + unstarted.join(QStringLiteral(", ")));
}

} // namespace DemoDriver
