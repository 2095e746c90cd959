#pragma once

#include <QByteArray>
#include <QList>
#include <QSizeF>
#include <QStringList>

#include <optional>

// A hardware H.264 encoder of the ffmpeg build that this machine can use.
struct HardwareEncoder {
    QString name;        // the ffmpeg encoder, e.g. "h264_nvenc"
    QString pixelFormat; // the input pixel format it takes

    bool operator==(const HardwareEncoder& other) const = default;
};

// The video encoder arguments of every re-encoded MP4.
namespace VideoEncoder {

// The hardware encoders worth trying, in order of preference. Encoders that
// need a device set up outside the filter graph (VAAPI) are not among them.
QList<HardwareEncoder> hardwareCandidates();

// The candidates that ffmpeg's "-encoders" list names. Being listed says only
// that the build knows them; the hardware may still be absent.
QList<HardwareEncoder> listedHardwareEncoders(const QByteArray& encodersOutput);

// The arguments of a one-frame test encode with the encoder: an encoder counts
// as available only when this run succeeds.
QStringList testEncodeArguments(const HardwareEncoder& encoder);

// Bitrate in megabits per second of a hardware encode for a frame of so many
// pixels: 4 below 1280x720, 7 below 1920x1080, 12 below 3840x2160, else 30.
int hardwareBitrate(double pixels);

// The hardware encoder at a rate for the frame size (an absent size counts as
// 1280x720), or libx264 when there is no hardware encoder.
QStringList arguments(const std::optional<HardwareEncoder>& hardware, const std::optional<QSizeF>& size);

// Both sides rounded (halves away from zero), then brought down to an even
// number, at least 2. Sides that are not finite become 2.
QSizeF evenSize(const QSizeF& size);

} // namespace VideoEncoder
