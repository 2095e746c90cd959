#include "export/ExportEngine.h"

#include "export/EncoderProbe.h"
#include "shell/Async.h"

QFuture<QStringList> ExportEngine::videoEncoderArgs(const std::optional<QSizeF>& size)
{
    if (m_hardwareKnown)
        return QtFuture::makeReadyFuture(VideoEncoder::arguments(m_hardware, size));
    // One probe for the engine's life, shared by calls that overlap it.
    if (!m_probe) {
        const std::optional<QString> ffmpeg = m_findFfmpeg();
        m_probe = Async::background([ffmpeg] { return EncoderProbe::findHardwareEncoder(ffmpeg); });
    }
    return m_probe->then(this, [this, size](const std::optional<HardwareEncoder>& found) {
        if (!m_hardwareKnown) {
            m_hardware = found;
            m_hardwareKnown = true;
        }
        return VideoEncoder::arguments(m_hardware, size);
    });
}
