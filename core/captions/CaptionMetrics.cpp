/*
 * Derives each pixel measure of a caption from a style and a frame size. The font size comes from
 * the frame's shorter side, the edge from the look's outline or panel, the character budget from
 * the usable width, and the block sizes are fractions of the font size. heightFraction turns these
 * into a share of the frame height. The hash covers all twenty fields.
 */
#include "core/captions/CaptionMetrics.h"

#include <QHashFunctions>

#include <algorithm>
#include <cmath>

namespace {

// Fewest characters a caption may be cut at.
constexpr int fewestCharacters = 6;

} // namespace

CaptionMetrics::CaptionMetrics(const CaptionStyle& style, double width, double height)
    : width(width), height(height)
{
    const double shorter = height < width ? height : width;
    const CaptionLookSpec spec = CaptionStyle::spec(style.look);
    // For a 1080x1920 frame with the bold look at medium size: 1.0 × 1080 × 0.074 = 79.92, which
    // rounds to 80.
    fontSize = std::round(CaptionStyle::factor(style.size) * (shorter * spec.size));
    if (spec.edge.kind == CaptionLookSpec::Edge::Kind::panel) {
        hasBox = true;
        outline = 0;
        boxPadding = std::round(fontSize * 0.32);
    } else {
        hasBox = false;
        // For that 80 px bold font the outline is ceil(80 × 0.085 = 6.8) = 7, so even a thin edge
        // is never rounded down to zero.
        outline = std::ceil(fontSize * spec.edge.thickness);
        boxPadding = 0;
    }
    highlightsWithBlock = spec.highlightsWithBlock && style.highlight != CaptionStyle::Highlight::none;

    // A frame too small for any letters gives no estimate: keep the floor.
    const double estimate = (width * 0.86 - (boxPadding + boxPadding)) / (fontSize * spec.letterWidth);
    const double whole = std::trunc(estimate);
    // The estimate is used only when it is finite and above six. min caps it before the int
    // conversion so a huge ratio cannot overflow.
    maxCharactersPerCue = std::isfinite(whole) && whole > fewestCharacters
                              ? int(std::min(whole, 1.0e9))
                              : fewestCharacters;

    centerY = std::round(height * style.centerY(width, height));
    centerX = width * 0.5;
    blockPaddingX = std::round(0.16 * fontSize);
    blockHeight = std::round(1.14 * fontSize);
    blockRadius = std::round(0.2 * fontSize);
    blockLift = std::round(0.035 * fontSize);
    blockExtraGap = std::round(0.12 * fontSize);
    // A positive wordsAtATime from the style wins. Zero or a negative count falls back to the
    // look's own word count.
    maxWordsPerCue = style.wordsAtATime > 0 ? style.wordsAtATime : spec.words;
    fontPostScriptName = spec.fontPostScriptName;
    fontFullName = spec.fontFullName;
    uppercase = spec.uppercase;
    dropsPunctuation = spec.dropsPunctuation;
}

double CaptionMetrics::heightFraction(double lineHeightRatio) const
{
    // With the 80 px font and its 7 px outline, a line-height ratio of 1.2 gives (14 + 96) / 1920
    // ≈ 0.057 of the frame height.
    const double edge = hasBox ? boxPadding : outline;
    return (2 * edge + lineHeightRatio * fontSize) / height;
}

size_t qHash(const CaptionMetrics& m, size_t seed)
{
    seed = qHashMulti(seed, m.width, m.height, m.fontSize, m.outline, m.boxPadding, m.centerX, m.centerY,
                      m.uppercase, m.hasBox, m.highlightsWithBlock);
    return qHashMulti(seed, m.blockPaddingX, m.blockHeight, m.blockRadius, m.blockLift, m.blockExtraGap,
                      m.fontPostScriptName, m.fontFullName, m.maxWordsPerCue, m.maxCharactersPerCue,
                      m.dropsPunctuation);
}
