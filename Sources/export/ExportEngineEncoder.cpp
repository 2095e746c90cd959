#include "export/ExportEngine.h"

#include "export/EncoderProbe.h"
#include "shell/kit/Async.h"

#include <QPromise>

QFuture<QStringList> ExportEngine::videoEncoderArgs(const std::optional<QSizeF>& size)
{
    if (m_hardwareKnown)
        return QtFuture::makeReadyFuture(VideoEncoder::arguments(m_hardware, size));

    // One probe for the engine's life; calls that come while it runs wait for
    // its answer (a future takes only one continuation, so they queue here).
    auto promise = std::make_shared<QPromise<QStringList>>();
    promise->start();
    m_probeWaiters.append({promise, size});
    if (m_probeWaiters.size() == 1) {
        const std::optional<QString> ffmpeg = m_findFfmpeg();
        Async::background([ffmpeg] { return EncoderProbe::findHardwareEncoder(ffmpeg); })
            .then(this, [this](const std::optional<HardwareEncoder>& found) {
                m_hardware = found;
                m_hardwareKnown = true;
                const QList<ProbeWaiter> waiters = std::exchange(m_probeWaiters, {});
                for (const ProbeWaiter& waiter : waiters) {
                    waiter.promise->addResult(VideoEncoder::arguments(m_hardware, waiter.size));
                    waiter.promise->finish();
                }
            });
    }
    return promise->future();
}
