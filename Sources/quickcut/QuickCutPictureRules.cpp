/*
 * Pure rules behind the Quick Cut picture: whether branding or captions show at a playhead time,
 * whether anything gets burned in, the cut type's hint and help text, and the window's size for a
 * clip. The viewer calls the showing tests on every playhead report, and cutHint's text feeds
 * cutTypeHelp.
 */
#include "quickcut/QuickCutPictureRules.h"

#include <algorithm>

namespace QuickCutPictureRules {

bool brandingApplies(const Branding& branding, const std::optional<MediaClip>& clip)
{
    return branding.isEnabled && branding.hasContent() && clip && clip->kind == MediaKind::video
        && clip->format == OutputFormat::mp4;
}

bool brandingIsShowing(const Branding& branding, double inPoint, double outPoint, double time)
{
    // A reversed selection counts as length 0, so startTime never gets a negative length.
    const double length = std::max(outPoint - inPoint, 0.0);
    const double start = inPoint + branding.startTime(length);
    // The 0.05 s slack keeps the branding up when the playhead stops just past the out point.
    return start <= time && time <= outPoint + 0.05;
}

bool captionsShowAt(double inPoint, double outPoint, double time)
{
    // The same 0.05 s slack on both ends, so a playhead parked a hair outside the selection still
    // shows its captions.
    return inPoint - 0.05 <= time && time <= outPoint + 0.05;
}

bool drawsOnPicture(bool brandingApplies, bool captionsOn, bool headlineShows)
{
    return brandingApplies || captionsOn || headlineShows;
}

QString cutHint(bool drawsOnPicture, bool precise)
{
    // Burned-in text overrides a fast cut, so this hint names the override.
    if (drawsOnPicture && !precise)
        return QStringLiteral("Text drawn on the picture needs an exact cut, so that is used");
    if (precise)
        return QStringLiteral("Cuts on the exact frame");
    return QStringLiteral("Instant, but may start a moment early");
}

QString cutTypeHelp(const QString& hint)
{
    return QStringLiteral("Exact cuts on the chosen frame. Fast is instant but may start a moment early. ") + hint
        + QStringLiteral(".");
}

QSizeF windowSize(const MediaClip& clip)
{
    constexpr double width = 760;
    if (clip.kind == MediaKind::video && clip.naturalSize && clip.naturalSize->width() > 0) {
        // A 1920×1080 clip gives 1080 × 760 / 1920 = 427.5, inside the range, plus 258 for a
        // height of 685.5. A 1080×1920 clip gives 1351, which is clamped to 440 for a height of
        // 698.
        const double picture = clip.naturalSize->height() * width / clip.naturalSize->width();
        return {width, std::clamp(picture, 240.0, 440.0) + deckHeight};
    }
    // Audio clips, and videos whose frame size is unknown or has no width, get the fixed size.
    return {width, 508};
}

} // namespace QuickCutPictureRules
