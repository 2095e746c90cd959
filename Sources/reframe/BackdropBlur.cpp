#include "reframe/BackdropBlur.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace BackdropBlur {

namespace {

constexpr int passes = 3;

// The widths of three boxes whose succession comes closest to the Gaussian.
std::array<int, passes> boxWidths(double sigma)
{
    const double ideal = std::sqrt(12.0 * sigma * sigma / passes + 1.0);
    int lower = static_cast<int>(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double m = (12.0 * sigma * sigma - passes * lower * lower - 4.0 * passes * lower - 3.0 * passes)
                     / (-4.0 * lower - 4.0);
    const int lowerCount = static_cast<int>(std::lround(m));
    std::array<int, passes> widths{};
    for (int i = 0; i < passes; ++i)
        widths[static_cast<size_t>(i)] = i < lowerCount ? lower : upper;
    return widths;
}

// One box pass along each of `lines` lines of `length` pixels, four channels
// at a time, written transposed (line i of the input becomes column i of the
// output), so that two calls blur across and then down with contiguous reads.
void boxPassTransposed(const quint32* in, quint32* out, int length, int lines, int radius)
{
    const quint32 width = static_cast<quint32>(2 * radius + 1);
    // Division by the box width as a multiplication in 32-bit fixed point.
    const quint64 reciprocal = (quint64(1) << 32) / width;
    const auto mean = [reciprocal](quint32 sum) { return quint32((sum * reciprocal + (quint64(1) << 31)) >> 32); };
    // Each line with its edge pixels repeated `radius + 1` times on both
    // sides, so the running sum needs no bounds checks.
    std::vector<quint32> padded(static_cast<size_t>(length + 2 * radius + 2));
    for (int line = 0; line < lines; ++line) {
        const quint32* pixels = in + static_cast<qsizetype>(line) * length;
        std::fill(padded.begin(), padded.begin() + radius + 1, pixels[0]);
        std::copy(pixels, pixels + length, padded.begin() + radius + 1);
        std::fill(padded.begin() + radius + 1 + length, padded.end(), pixels[length - 1]);
        const quint32* p = padded.data() + radius + 1; // p[i] is pixel i, for i in -radius-1 … length+radius
        quint32 s0 = 0, s1 = 0, s2 = 0, s3 = 0;
        for (int i = -radius; i <= radius; ++i) {
            s0 += p[i] & 0xff;
            s1 += (p[i] >> 8) & 0xff;
            s2 += (p[i] >> 16) & 0xff;
            s3 += p[i] >> 24;
        }
        quint32* column = out + line;
        for (int i = 0; i < length; ++i) {
            column[static_cast<qsizetype>(i) * lines] = mean(s0) | (mean(s1) << 8) | (mean(s2) << 16) | (mean(s3) << 24);
            const quint32 enter = p[i + radius + 1];
            const quint32 leave = p[i - radius];
            s0 += (enter & 0xff) - (leave & 0xff);
            s1 += ((enter >> 8) & 0xff) - ((leave >> 8) & 0xff);
            s2 += ((enter >> 16) & 0xff) - ((leave >> 16) & 0xff);
            s3 += (enter >> 24) - (leave >> 24);
        }
    }
}

} // namespace

QImage blurred(const QImage& image, double sigma)
{
    if (!(sigma >= 0.5) || image.isNull())
        return image;
    QImage source = image;
    if (source.format() != QImage::Format_RGB32 && source.format() != QImage::Format_ARGB32
        && source.format() != QImage::Format_ARGB32_Premultiplied)
        source = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = source.width();
    const int height = source.height();
    QImage result(width, height, source.format());
    std::vector<quint32> buffer(static_cast<size_t>(width) * static_cast<size_t>(height));
    // Pixels are packed tightly in the buffer; the picture's lines may be padded.
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const quint32*>(source.constScanLine(y));
        std::copy(line, line + width, buffer.begin() + static_cast<qsizetype>(y) * width);
    }
    std::vector<quint32> scratch(buffer.size());
    for (const int boxWidth : boxWidths(sigma)) {
        const int radius = (boxWidth - 1) / 2;
        boxPassTransposed(buffer.data(), scratch.data(), width, height, radius);
        boxPassTransposed(scratch.data(), buffer.data(), height, width, radius);
    }
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<quint32*>(result.scanLine(y));
        std::copy(buffer.begin() + static_cast<qsizetype>(y) * width,
                  buffer.begin() + static_cast<qsizetype>(y + 1) * width, line);
    }
    return result;
}

} // namespace BackdropBlur
