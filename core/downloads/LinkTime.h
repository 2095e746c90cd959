#pragma once

#include <QString>

#include <optional>

// The start time written into a video link ("?t=1m30s", "&start=20", "#t=2m").
namespace LinkTime {

// The first readable "t" or "start" query value, else a "t=" fragment.
std::optional<double> startSeconds(const QString& link);

// "90", "90.5", "1h2m3s", "2M", "10s5m"; nothing for negative, malformed or
// non-finite times.
std::optional<double> parse(const QString& text);

} // namespace LinkTime
