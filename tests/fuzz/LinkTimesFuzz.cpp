// Times typed or pasted by the user or carried in a link ("?t=1h2m3s"), and
// the section request made from two of them: every time read is a finite,
// non-negative number, and a clock text read back gives the time it shows.
#include "FuzzSupport.h"

#include "core/common/WebLink.h"
#include "core/downloads/LinkTime.h"
#include "core/downloads/SectionRequest.h"
#include "core/library/TimeFormat.h"
#include "core/quickcut/TimeEntry.h"

#include <cmath>

namespace {

bool isTime(std::optional<double> seconds)
{
    return !seconds || (std::isfinite(*seconds) && *seconds >= 0);
}

// The clock text of a time read back: the time brought to tenths.
void checkClockReadsBack(double seconds)
{
    const double tenths = seconds * 10;
    if (!(tenths >= 0 && tenths < 9.0e15)) // beyond, doubles no longer hold every tenth
        return;
    const double shown = static_cast<double>(std::llround(tenths)) / 10;
    const auto back = TimeFormat::parse(TimeFormat::clock(seconds, true));
    FUZZ_CHECK(back.has_value());
    FUZZ_CHECK(std::fabs(*back - shown) <= 1e-9 * std::max(1.0, shown));
}

void checkSection(double start, double end, std::optional<double> duration)
{
    const auto request = SectionRequest::fromBounds(start, end);
    if (!request)
        return;
    FUZZ_CHECK(request->start >= 0 && request->end >= request->start);
    const SectionRequest::Range range = request->paddedRange(duration);
    FUZZ_CHECK(range.lower >= 0 && range.upper >= range.lower);
    FUZZ_CHECK(request->downloadSectionsArgument(duration).startsWith(QLatin1Char('*')));
    const SectionRequest::TrimPoints trim = request->trimPoints(duration);
    FUZZ_CHECK(trim.inPoint >= 0 && trim.outPoint >= trim.inPoint);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Up to three texts, one per line: a link or time, a second time, a length.
    const QList<QByteArray> parts = fuzzBytes(data, size).split('\n');
    QList<std::optional<double>> times;
    for (const QByteArray& part : parts.mid(0, 3)) {
        const QString text = QString::fromUtf8(part);
        looksLikeWebLink(text);
        const auto fromLink = LinkTime::startSeconds(text);
        const auto typed = LinkTime::parse(text);
        const auto clock = TimeFormat::parse(text);
        FUZZ_CHECK(isTime(fromLink) && isTime(typed));
        if (clock && std::isfinite(*clock))
            checkClockReadsBack(*clock);
        FUZZ_CHECK(!clock || std::isfinite(*clock));
        // A typed trim time is kept inside the clip.
        if (const auto entry = TimeEntry::committed(text, 2.5, 90))
            FUZZ_CHECK(*entry >= 2.5 && *entry <= 90);
        times.append(typed ? typed : clock);
    }
    while (times.size() < 3)
        times.append(std::nullopt);
    if (times[0] && times[1])
        checkSection(*times[0], *times[1], times[2]);
    return 0;
}
