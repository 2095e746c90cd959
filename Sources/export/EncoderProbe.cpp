#include "export/EncoderProbe.h"

#include "log/DebugLog.h"
#include "shell/kit/Async.h"
#include "shell/kit/ChildProcess.h"

EncoderProbe::EncoderProbe(FfmpegLocator findFfmpeg, QObject* parent)
    : QObject(parent), m_findFfmpeg(std::move(findFfmpeg))
{
}

EncoderProbe::~EncoderProbe()
{
    Async::waitOut(m_probe);
}

QFuture<QStringList> EncoderProbe::videoEncoderArgs(const std::optional<QSizeF>& size)
{
    if (m_hardwareKnown)
        return QtFuture::makeReadyFuture(VideoEncoder::arguments(m_hardware, size));

    // One probe for the engine's life; calls that come while it runs wait for
    // its answer (a future takes only one continuation, so they queue here).
    auto promise = std::make_shared<QPromise<QStringList>>();
    promise->start();
    m_waiters.append({promise, size});
    if (m_waiters.size() == 1) {
        const std::optional<QString> ffmpeg = m_findFfmpeg();
        m_probe = Async::background([ffmpeg] { return findHardwareEncoder(ffmpeg); });
        m_probe.then(this, [this](const std::optional<HardwareEncoder>& found) {
                m_hardware = found;
                m_hardwareKnown = true;
                const QList<Waiter> waiters = std::exchange(m_waiters, {});
                for (const Waiter& waiter : waiters) {
                    waiter.promise->addResult(VideoEncoder::arguments(m_hardware, waiter.size));
                    waiter.promise->finish();
                }
            });
    }
    return promise->future();
}

std::optional<HardwareEncoder> EncoderProbe::findHardwareEncoder(const std::optional<QString>& ffmpeg)
{
    if (!ffmpeg)
        return std::nullopt;
    const ProcessResult list =
        ChildProcess::run(*ffmpeg, {QStringLiteral("-hide_banner"), QStringLiteral("-encoders")}, 15000);
    if (list.failedToStart || list.timedOut)
        return std::nullopt;
    // A build lists its hardware encoders whether or not the hardware is
    // there, so each has to prove itself on one frame.
    for (const HardwareEncoder& encoder : VideoEncoder::listedHardwareEncoders(list.standardOutput)) {
        const ProcessResult test = ChildProcess::run(*ffmpeg, VideoEncoder::testEncodeArguments(encoder), 20000);
        if (test.succeeded()) {
            debugLog(QStringLiteral("Hardware encoder in use: ") + encoder.name);
            return encoder;
        }
        debugLog(QStringLiteral("Hardware encoder ") + encoder.name + QStringLiteral(" is listed but does not work here"));
    }
    return std::nullopt;
}
