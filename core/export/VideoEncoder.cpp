/*
 * Builds the ffmpeg video encoder arguments for every re-encoded MP4 and the means to find a
 * usable hardware H.264 encoder. listedHardwareEncoders() narrows hardwareCandidates() to those
 * named in ffmpeg's "-encoders" output. testEncodeArguments() builds a one-frame run that uses
 * arguments() itself, so the test encodes exactly as an export would. arguments() picks libx264 or
 * the given hardware encoder at a rate from hardwareBitrate().
 */
#include "core/export/VideoEncoder.h"

#include <cmath>

namespace VideoEncoder {

QList<HardwareEncoder> hardwareCandidates()
{
    return {{QStringLiteral("h264_nvenc"), QStringLiteral("yuv420p")},
            {QStringLiteral("h264_qsv"), QStringLiteral("nv12")}};
}

QList<HardwareEncoder> listedHardwareEncoders(const QByteArray& encodersOutput)
{
    // Each encoder line is "<flags> <name> <description>".
    QList<QByteArray> names;
    // Only the second word of each line is kept, and lines with fewer than two words are skipped,
    // which covers blank lines and the empty piece after the last newline.
    for (const QByteArray& line : encodersOutput.split('\n')) {
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.size() >= 2)
            names.append(words.at(1));
    }
    QList<HardwareEncoder> listed;
    // Walking the candidates rather than the names keeps the preference order of
    // hardwareCandidates(), whatever order ffmpeg lists them in.
    for (const HardwareEncoder& candidate : hardwareCandidates())
        if (names.contains(candidate.name.toUtf8()))
            listed.append(candidate);
    return listed;
}

QStringList testEncodeArguments(const HardwareEncoder& encoder)
{
    QStringList arguments{QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-loglevel"),
                          QStringLiteral("error"),        QStringLiteral("-f"),      QStringLiteral("lavfi"),
                          QStringLiteral("-i"),           QStringLiteral("color=c=black:s=256x256:r=30"),
                          QStringLiteral("-frames:v"),    QStringLiteral("1")};
    // A 256x256 frame is 65,536 pixels, so the test asks for the 4M rate.
    arguments += VideoEncoder::arguments(encoder, QSizeF(256, 256));
    arguments << QStringLiteral("-f") << QStringLiteral("null") << QStringLiteral("-");
    return arguments;
}

int hardwareBitrate(double pixels)
{
    // A frame exactly at a threshold gets the higher rate: 1920x1080 is 2,073,600 pixels and gets
    // 12.
    if (pixels < 921'600)
        return 4;
    if (pixels < 2'073'600)
        return 7;
    if (pixels < 8'294'400)
        return 12;
    return 30;
}

QStringList arguments(const std::optional<HardwareEncoder>& hardware, const std::optional<QSizeF>& size)
{
    if (!hardware)
        return {QStringLiteral("-c:v"),     QStringLiteral("libx264"), QStringLiteral("-preset"),
                QStringLiteral("veryfast"), QStringLiteral("-crf"),    QStringLiteral("18"),
                QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")};
    // Without a size the count is that of 1280x720 (921,600), exactly the first threshold, so the
    // rate is 7M, not 4M.
    const double pixels = size ? size->width() * size->height() : 921'600.0;
    return {QStringLiteral("-c:v"),     hardware->name,
            QStringLiteral("-b:v"),     QString::number(hardwareBitrate(pixels)) + QLatin1Char('M'),
            QStringLiteral("-pix_fmt"), hardware->pixelFormat};
}

QSizeF evenSize(const QSizeF& size)
{
    const auto even = [](double side) {
        const double rounded = std::round(side);
        if (!std::isfinite(rounded) || rounded < 2)
            return 2.0;
        // Example: 101.4 rounds to 101, fmod leaves 1, giving 100; 0.7 rounds to 1, below 2,
        // giving 2; negative and NaN sides also give 2.
        return rounded - std::fmod(rounded, 2.0);
    };
    return {even(size.width()), even(size.height())};
}

} // namespace VideoEncoder
