#pragma once

#include "core/export/ExportFailure.h"
#include "kit/ChildProcess.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class ExportJob;

// Runs ffmpeg for one export job: the process is the job's (its cancel ends
// the process group), and ffmpeg's progress becomes the job's. Main thread
// only.
class FfmpegRunner : public QObject {
    Q_OBJECT
public:
    // Finds the ffmpeg to run.
    using FfmpegLocator = std::function<std::optional<QString>()>;

    explicit FfmpegRunner(FfmpegLocator findFfmpeg, QObject* parent = nullptr);
    // A running ffmpeg is stopped with its whole process group.
    ~FfmpegRunner() override;

    // Runs ffmpeg with the arguments (ending with the output path) for an
    // output of the given length in seconds. Fails with ExportError
    // (ffmpegNotFound, ffmpegFailed) or CancelledError. A job that has
    // finished already (cancelled, say) starts nothing. ffmpeg's own words
    // always go to the debug log; with a subject, the failure says in one
    // sentence what was being saved and why, else it is ffmpeg's words.
    QFuture<void> run(const QStringList& arguments, double totalDuration, const std::shared_ptr<ExportJob>& job,
                      const std::optional<ExportFailure::Subject>& subject = std::nullopt);

private:
    FfmpegLocator m_findFfmpeg;
};
