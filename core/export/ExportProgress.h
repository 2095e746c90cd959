#pragma once

#include <QByteArrayView>

#include <optional>

// Reads ffmpeg's machine-readable progress report ("-progress pipe:1").
namespace ExportProgress {

// The share of the output written, 0 to 1, from one whole line of the report;
// nothing for any other line. Only "out_time_us=" and "out_time_ms=" count
// (ffmpeg writes microseconds under both keys); a value that is no number, or
// a total duration that is not above 0, gives nothing.
std::optional<double> fraction(QByteArrayView line, double totalDuration);

} // namespace ExportProgress
