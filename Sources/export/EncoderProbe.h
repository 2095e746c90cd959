#pragma once

#include "core/export/VideoEncoder.h"

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

// Finds out which hardware H.264 encoder works with this machine's ffmpeg,
// once for its life, and gives the video encoder arguments from the answer.
// Main thread only.
class EncoderProbe : public QObject {
    Q_OBJECT
public:
    using FfmpegLocator = std::function<std::optional<QString>()>;

    explicit EncoderProbe(FfmpegLocator findFfmpeg, QObject* parent = nullptr);
    // Stops a running probe, whose ffmpeg ends at once, and leaves it to end
    // by itself. A probe ended so remembers nothing, so the next launch asks
    // again.
    ~EncoderProbe() override;

    // The video encoder arguments of a re-encoded MP4 for the frame size. The
    // first call starts the probe; calls that come while it runs wait for it.
    QFuture<QStringList> videoEncoderArgs(const std::optional<QSizeF>& size);

    // The first candidate that ffmpeg lists and that encodes one test frame;
    // nothing when ffmpeg is missing or none works. Blocks while ffmpeg runs:
    // call it off the main thread. Once `cancelled` says so (asked every few
    // milliseconds), ffmpeg ends at once and nothing is found or remembered.
    static std::optional<HardwareEncoder> findHardwareEncoder(const std::optional<QString>& ffmpeg,
                                                              const std::function<bool()>& cancelled = {});

private:
    FfmpegLocator m_findFfmpeg;
    bool m_hardwareKnown = false;
    std::optional<HardwareEncoder> m_hardware;
    struct Waiter {
        std::shared_ptr<QPromise<QStringList>> promise;
        std::optional<QSizeF> size;
    };
    QList<Waiter> m_waiters;
    // The one probe, stopped (not waited for) as this dies.
    QFuture<std::optional<HardwareEncoder>> m_probe;
    std::shared_ptr<std::atomic_bool> m_stopping = std::make_shared<std::atomic_bool>(false);
};
