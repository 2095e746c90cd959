#pragma once

#include <QString>

#include <optional>

// What a typed time stores: the text read as seconds, m:ss or h:mm:ss and
// brought inside the bounds; nothing when the text is no time. When the
// highest time lies below the lowest, the lowest is the only time stored.
namespace TimeEntry {

std::optional<double> committed(const QString& text, double minSeconds, double maxSeconds);

} // namespace TimeEntry
