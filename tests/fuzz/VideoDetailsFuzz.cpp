// The downloader's details of a link: whatever JSON it prints, reading either
// refuses it or gives details whose storyboard (down to a tile's place on a
// sheet), preview address and replay heat the windows can use without further
// checks.
#include "FuzzSupport.h"

#include "core/downloads/ReplayAnalysis.h"
#include "core/downloads/VideoDetails.h"
#include "core/picker/StoryboardFrames.h"

#include <QUrl>

#include <cmath>

namespace {

void checkStoryboard(const Storyboard& storyboard)
{
    // Times all along the sheets and beyond both ends.
    double total = 0;
    for (const Storyboard::Sheet& sheet : storyboard.sheets)
        total += sheet.duration;
    for (const double t : {-1.0, 0.0, 0.5, total / 2, total, total + 1, 1e300, -1e300}) {
        const auto tile = storyboard.tile(t);
        if (!tile)
            continue;
        FUZZ_CHECK(tile->sheet >= 0 && tile->sheet < storyboard.sheets.size());
        FUZZ_CHECK(tile->column >= 0 && tile->column < storyboard.columns);
        FUZZ_CHECK(tile->row >= 0 && tile->row < storyboard.rows);
        // Sheets as served, often smaller than declared.
        for (const QSize sheet : {QSize(1, 1), QSize(160, 90), QSize(800, 450)}) {
            if (const auto rect = StoryboardFrames::tileRect(storyboard, *tile, sheet)) {
                FUZZ_CHECK(rect->width() > 0 && rect->height() > 0);
                FUZZ_CHECK(QRect(QPoint(0, 0), sheet).contains(*rect));
            }
        }
    }
}

void checkReplayHeat(const QList<ReplayPoint>& points, std::optional<double> duration)
{
    const double length = duration.value_or(0);
    for (const ReplayMoment& moment : ReplayAnalysis::moments(points, length, 5)) {
        FUZZ_CHECK(std::isfinite(moment.start) && std::isfinite(moment.end) && std::isfinite(moment.peak));
        // A section of the video, never outside it.
        FUZZ_CHECK(moment.start >= 0 && moment.start < moment.end && moment.end <= length);
    }
    for (const double value : ReplayAnalysis::samples(points, 0, length, 64))
        FUZZ_CHECK(!std::isnan(value));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    VideoDetails details;
    try {
        details = VideoDetails::parse(fuzzBytes(data, size));
    } catch (const VideoDetails::ParseError&) {
        return 0;
    }
    if (details.duration)
        FUZZ_CHECK(std::isfinite(*details.duration));
    if (details.storyboard)
        checkStoryboard(*details.storyboard);
    if (details.previewURL) {
        const QUrl preview(*details.previewURL);
        FUZZ_CHECK(preview.scheme() == QLatin1String("http") || preview.scheme() == QLatin1String("https"));
        FUZZ_CHECK(!preview.host().endsWith(VideoDetails::excludedHostSuffix));
    }
    checkReplayHeat(details.replayHeat, details.duration);
    return 0;
}
