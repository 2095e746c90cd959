#pragma once

#include <QString>

#include <optional>

// One writer of times and lengths (clock()), so every view shows them alike.
namespace TimeFormat {

// m:ss under an hour, h:mm:ss from one hour; with tenths m:ss.t / h:mm:ss.t.
// The time is brought to tenths first (a half away from zero). Negative times
// show as zero; a time that is not finite, or too large, shows as zero too.
QString clock(double seconds, bool tenths = false);

// Seconds, m:ss or h:mm:ss (parts unbounded, fractions allowed) to seconds;
// nothing when the text is not a time. Not-a-number, infinities and
// hexadecimal numbers are not times.
std::optional<double> parse(const QString& text);

} // namespace TimeFormat
