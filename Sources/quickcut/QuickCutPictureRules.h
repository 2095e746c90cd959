#pragma once

#include "core/branding/Branding.h"
#include "library/MediaClip.h"

#include <QSizeF>
#include <QString>

#include <optional>

// The plain rules of the Quick Cut window: what is drawn on the picture at a
// playhead time, the cut type's hint and the window's size for a clip.
namespace QuickCutPictureRules {

// The deck's height under the picture.
constexpr double deckHeight = 258;

// The branding will be burned into a save of this clip: it is on, has
// something to draw, and the clip is an MP4 video.
bool brandingApplies(const Branding& branding, const std::optional<MediaClip>& clip);
// The branding preview covers the last finalSeconds of the selection (the
// whole selection when that is 0 or at least the selection's length).
bool brandingIsShowing(const Branding& branding, double inPoint, double outPoint, double time);
// Captions are previewed only near the selection.
bool captionsShowAt(double inPoint, double outPoint, double time);
// Anything will be burned into the saved picture (the playhead aside).
bool drawsOnPicture(bool brandingApplies, bool captionsOn, bool headlineShows);
// The hint beside the cut type.
QString cutHint(bool drawsOnPicture, bool precise);
// The cut type's help text.
QString cutTypeHelp(const QString& hint);
// The window's content size for a clip: 760 wide, the picture's height at
// that width kept within 240 … 440 plus the deck; 508 tall otherwise.
QSizeF windowSize(const MediaClip& clip);

} // namespace QuickCutPictureRules
