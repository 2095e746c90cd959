#pragma once

#include "core/captions/CaptionStyle.h"
#include "core/reframe/CropFocus.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

// What the TRIMORA_AD_* variables ask of the advertisement demo, read from
// their texts (none: the variable is missing). Malformed texts fall back as
// the variables document; texts that read but make no sense are refused with
// a DemoError that says why.
namespace AdvertSettings {

// Frame numbers at 30 frames a second.
struct FrameSchedule {
    int first = 48;      // the first frame pictured
    int slideStart = 58; // the out point starts sliding in from the clip's end
    int slideEnd = 96;   // the out point has reached the end time
    int split = 132;     // the face cam layout comes in
    int last = 287;      // the last frame pictured

    int count() const { return last - first + 1; }
    bool operator==(const FrameSchedule&) const = default;
};

constexpr double framesPerSecond = 30;
// Two pictures a frame: a minute of frames is already thousands of files.
constexpr int mostFrames = 1800;

// Five whole numbers separated by ","; empty parts are skipped, parts that
// are not whole numbers dropped, and anything but five numbers gives the
// default schedule. Throws DemoError for a schedule that is backwards, slides
// over no time, starts below frame 0 or pictures more than mostFrames.
FrameSchedule frames(const std::optional<QString>& text);

// The out point at a frame of the slide from `from` to `to`, eased in and
// out; none outside the slide.
std::optional<double> slidOutPoint(const FrameSchedule& schedule, int frame, double from, double to);

// The end of the selection and the exports must lie inside the clip.
// Throws DemoError otherwise.
void checkEnd(double end, double clipDuration);

// "x,y,zoom" for a crop; none unless exactly three numbers remain.
std::optional<CropFocus> crop(const std::optional<QString>& text);

struct FaceCam {
    QString side;           // as written; only "bottom" puts the face cam below
    double fraction = 0.38; // the face cam's share of the height, as written
    bool onTop() const { return side != QLatin1String("bottom"); }
};
// "side,fraction"; none unless it splits into two parts and the second is a number.
std::optional<FaceCam> faceCam(const std::optional<QString>& text);

// "from=to|from=to"; corrections that are not exactly two parts are skipped.
QList<std::pair<QString, QString>> fixes(const std::optional<QString>& text);

// Look names separated by ","; unknown names are dropped; none left gives
// bold, impact and block.
QList<CaptionStyle::Look> looks(const std::optional<QString>& text);

// The style each look is exported in, with the censoring that
// TRIMORA_AD_CENSOR asks for ("starred" or "removed", else none).
CaptionStyle lookStyle(CaptionStyle::Look look, const std::optional<QString>& censor);

// A decimal number as the whole text: no spaces, finite.
std::optional<double> number(const QString& text);

} // namespace AdvertSettings
