/*
 * Computes font size and padding from the shorter side, wraps the trimmed text to a character
 * limit estimated from 80% of the width, keeps at most maxLines lines, and places the centre from
 * the headline's position.
 */
#include "core/captions/HeadlineMetrics.h"

#include "core/captions/TextWrap.h"

#include <QHashFunctions>

#include <algorithm>
#include <cmath>

namespace {

constexpr int fewestCharacters = 8;

} // namespace

HeadlineMetrics::HeadlineMetrics(const Headline& headline, double width, double height)
    : width(width), height(height)
{
    // For example, 1080×1920 gives fontSize 54, padding round(18.36) = 18, and an estimate of
    // trunc((864−36)/31.32) = 26 characters per line.
    fontSize = std::round(0.05 * std::min(width, height));
    padding = std::round(0.34 * fontSize);
    // A degenerate frame gives no estimate: keep the floor.
    const double estimate = std::trunc((0.8 * width - 2 * padding) / (0.58 * fontSize));
    const int limit = std::isfinite(estimate) && estimate > fewestCharacters ? int(std::min(estimate, 1.0e9))
                                                                             : fewestCharacters;
    lines = TextWrap::balanced(headline.trimmed(), limit);
    if (lines.size() > maxLines)
        lines = lines.mid(0, maxLines);
    centerX = 0.5 * width;
    // Defaults to 0.2 when the frame is taller than it is wide, else 0.14, then is kept inside
    // 0.06..0.94.
    double place = headline.position.value_or(width < height ? 0.2 : 0.14);
    if (place <= 0.06)
        place = 0.06;
    else if (place > 0.94)
        place = 0.94;
    centerY = std::round(height * place);
}

double HeadlineMetrics::panelHeightFraction(double lineHeightRatio) const
{
    return (lineHeightRatio * fontSize * double(lines.size()) + 2 * padding) / height;
}

size_t qHash(const HeadlineMetrics& m, size_t seed)
{
    return qHashMulti(seed, m.width, m.height, m.fontSize, m.padding, m.centerX, m.centerY, m.lines);
}
