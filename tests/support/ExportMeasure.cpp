/*
 * Runs ffmpeg as a child process to decode an exported file, then measures the decoded data in
 * memory. Sound is decoded to raw mono float samples and reduced to a root mean square level. A
 * single frame is decoded as PNG, after which frames can be compared with each other or have their
 * pixels counted. Each decode call stands alone and returns a sentinel when ffmpeg fails.
 */
#include "ExportMeasure.h"

#include "kit/ChildProcess.h"

#include <QRect>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace ExportMeasure {

double soundLevel(const QString& path, double from, double to)
{
    // The sound is cut to the stretch with -ss and -t, mixed to one channel at 48 kHz and written
    // to stdout as little-endian 32-bit floats, so the output bytes are the samples.
    const ProcessResult result = ChildProcess::run(
        QStringLiteral("ffmpeg"),
        {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-i"),
         path, QStringLiteral("-ss"), QString::number(from, 'f', 3), QStringLiteral("-t"),
         QString::number(to - from, 'f', 3), QStringLiteral("-vn"), QStringLiteral("-ac"), QStringLiteral("1"),
         QStringLiteral("-ar"), QStringLiteral("48000"), QStringLiteral("-f"), QStringLiteral("f32le"),
         QStringLiteral("-")},
        60000);
    if (!result.succeeded())
        return -1;
    // Integer division drops a trailing partial sample. No samples at all gives level 0, which
    // differs from the -1 of a failed decode.
    const qsizetype count = result.standardOutput.size() / qsizetype(sizeof(float));
    if (count == 0)
        return 0;
    double sum = 0;
    for (qsizetype i = 0; i < count; ++i) {
        float sample = 0;
        // memcpy reads each float without assuming the byte array is aligned for float access.
        std::memcpy(&sample, result.standardOutput.constData() + i * qsizetype(sizeof(float)), sizeof(float));
        sum += double(sample) * sample;
    }
    // Example: samples 0.5 and -0.5 give sqrt((0.25 + 0.25) / 2) = 0.5.
    return std::sqrt(sum / double(count));
}

QImage frameAt(const QString& path, double time)
{
    const ProcessResult result = ChildProcess::run(
        QStringLiteral("ffmpeg"),
        {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-i"),
         path, QStringLiteral("-ss"), QString::number(time, 'f', 3), QStringLiteral("-frames:v"), QStringLiteral("1"),
         QStringLiteral("-f"), QStringLiteral("image2pipe"), QStringLiteral("-c:v"), QStringLiteral("png"),
         QStringLiteral("-")},
        60000);
    if (!result.succeeded())
        return {};
    // Converting to RGB32 gives every frame the same format, so pixel comparisons match. A PNG
    // that fails to decode stays a null image.
    return QImage::fromData(result.standardOutput, "PNG").convertToFormat(QImage::Format_RGB32);
}

double meanBrightness(const QImage& image)
{
    if (image.isNull())
        return -1;
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += qGray(image.pixel(x, y));
    return sum / (double(image.width()) * image.height());
}

int changedPixels(const QImage& a, const QImage& b, const QRect& area, int threshold)
{
    int changed = 0;
    // Only pixels inside the area and both images are compared, so images of different sizes are
    // never read out of range.
    const QRect inside = area.intersected(a.rect()).intersected(b.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            // Example: with threshold 60, a red of 100 against 170 differs by 70 and counts, even
            // when green and blue match.
            if (std::abs(qRed(p) - qRed(q)) > threshold || std::abs(qGreen(p) - qGreen(q)) > threshold
                || std::abs(qBlue(p) - qBlue(q)) > threshold)
                ++changed;
        }
    }
    return changed;
}

int greenPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // The bool adds 1 for a pixel such as (30, 220, 10): green above 200, red and blue
            // below 60.
            count += qGreen(p) > 200 && qRed(p) < 60 && qBlue(p) < 60;
        }
    }
    return count;
}

} // namespace ExportMeasure
