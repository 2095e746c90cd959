#pragma once

#include "export/VideoEncoder.h"

#include <QString>

#include <optional>

// Finds out which hardware H.264 encoder works with this machine's ffmpeg.
namespace EncoderProbe {

// The first candidate that ffmpeg lists and that encodes one test frame;
// nothing when ffmpeg is missing or none works. Blocks while ffmpeg runs:
// call it off the main thread.
std::optional<HardwareEncoder> findHardwareEncoder(const std::optional<QString>& ffmpeg);

} // namespace EncoderProbe
