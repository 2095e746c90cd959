/*
 * Places the words of one caption line side by side. gap widens the spacing for highlight blocks
 * and for grow, and centres lays the widths out from the centre. For widths 100 and 60, a gap of
 * 10 and centerX 200, the line is 170 wide, starts at 115, and the centres are 165 and 255.
 */
#include "core/captions/CaptionBlockLayout.h"

#include <algorithm>

namespace CaptionBlockLayout {

double lineWidth(const QList<double>& widths, double gap)
{
    if (widths.isEmpty())
        return 0;
    double sum = 0;
    for (const double width : widths)
        sum += width;
    return sum + gap * double(widths.size() - 1);
}

QList<double> centres(const QList<double>& widths, double gap, double centerX)
{
    QList<double> result;
    if (widths.isEmpty())
        return result;
    double left = centerX - lineWidth(widths, gap) / 2;
    for (const double width : widths) {
        result.append(left + width / 2);
        left += width + gap;
    }
    return result;
}

double gap(double space, const CaptionMetrics& metrics, CaptionStyle::Animation animation,
           const QList<double>& widths)
{
    double result = space;
    if (metrics.highlightsWithBlock)
        result += metrics.blockExtraGap;
    if (animation == CaptionStyle::Animation::grow && !widths.isEmpty()) {
        double widest = *std::max_element(widths.begin(), widths.end());
        // The padding counts because the coloured block grows together with its word.
        if (metrics.highlightsWithBlock)
            widest += 2 * metrics.blockPaddingX;
        // Growth from the centre spreads half to each side.
        result += widest * (grownScale - 1) * 0.5;
    }
    return result;
}

} // namespace CaptionBlockLayout
