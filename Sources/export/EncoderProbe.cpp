#include "export/EncoderProbe.h"

#include "log/DebugLog.h"
#include "shell/kit/ChildProcess.h"

namespace EncoderProbe {

std::optional<HardwareEncoder> findHardwareEncoder(const std::optional<QString>& ffmpeg)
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

} // namespace EncoderProbe
