#pragma once

#include "core/downloads/ReplayAnalysis.h"

#include <optional>

// The section picker's rules for choosing a section, apart from the model so
// they are tested as plain arithmetic. Times are seconds.
namespace SectionSelection {

struct Range {
    double lower = 0;
    double upper = 0;
    double length() const { return upper - lower; }
    bool operator==(const Range&) const = default;
};

// Shortest section the picker makes by itself, and the shortest it downloads.
inline constexpr double shortest = 1.0;
// The zoom shows the selection with its own length on each side, at least this.
inline constexpr double zoomMargin = 30.0;
// Frames in the filmstrip under the viewer.
inline constexpr int stripFrames = 14;
// Seconds an arrow key steps without a stream or storyboard, and the factor of
// a large (Shift) step.
inline constexpr double blindStep = 5.0;
inline constexpr double largeStepFactor = 5.0;

// The section a freshly read video opens with: from the link's start time
// (kept inside the video) for a minute, cut at the video's end. A video of
// unknown length (0) always opens at 0 to 60.
Range preset(double duration, std::optional<double> linkStart);

// A playhead target kept inside the video (only above 0 while the length is
// unknown).
double clampSeek(double seconds, double duration);

// A most replayed moment as a section of at least one second.
Range momentSection(const ReplayMoment& moment);

// Start or end moved to the playhead, keeping a one-second section.
double startAt(double playhead, double outPoint);
double endAt(double playhead, double inPoint);

// The stretch the strip shows when zoomed on the selection, cut at the
// video's end when that is known. Never upside down: a selection beyond the
// end gets a window that covers it.
Range zoomWindow(double inPoint, double outPoint, double duration);

// How the picker previews the video, which sets how far an arrow key steps.
enum class Preview { stream, storyboard, none };
double nudgeStep(Preview preview, double framesPerSecond, bool forward, bool large);

// Whether a selection is long enough to download.
bool canDownload(double inPoint, double outPoint);

} // namespace SectionSelection
