#pragma once

#include <QString>

#include <optional>

// How far a download has come, read from the downloader's output lines.
namespace DownloadProgress {

// ffmpeg cuts a section download; its status line "time=hh:mm:ss.ss" says how
// much of the section (totalSeconds long) is written. Clamped to 0…1.
std::optional<double> sectionFraction(const QString& line, double totalSeconds);

// Reads the progress of one run line by line. A whole download reports a
// percentage per stream ("[download] Destination:" starts the next stream), so
// the fraction spreads the expected streams over 0…1; a section download
// reads ffmpeg's time instead.
class Reader {
public:
    Reader(int expectedStreams, std::optional<double> sectionSeconds);

    // The fraction this line reports, if any.
    std::optional<double> read(const QString& line);

    int streams() const { return m_streams; }

private:
    int m_expectedStreams;
    std::optional<double> m_sectionSeconds;
    int m_streams = 0;
};

} // namespace DownloadProgress
