#pragma once

#include "core/export/VideoEncoder.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The encoder probe's answers, remembered per ffmpeg build in one file of the
// cache folder, so that a later launch with the same ffmpeg tests no encoder.
// A build is told by its version and configuration as "ffmpeg -version"
// prints them: an upgrade or another configuration is probed afresh.
namespace EncoderProbeCache {

// The build's identity: the version line and the configuration line of
// "ffmpeg -version", hashed; empty when the output has no version line.
QString buildIdentity(const QByteArray& versionOutput);

// The answer remembered for the build, read from the file's bytes: nothing
// when none is (no file, a damaged one, another build, an encoder this
// program no longer tries); else the encoder, or none when no hardware
// encoder worked.
std::optional<std::optional<HardwareEncoder>> recall(const QByteArray& file, const QString& build);

// The file's bytes with the build's answer in them; the other builds'
// answers stay.
QByteArray remember(const QByteArray& file, const QString& build, const std::optional<HardwareEncoder>& encoder);

} // namespace EncoderProbeCache
