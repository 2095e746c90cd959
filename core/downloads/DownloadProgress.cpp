/*
 * Turns downloader output lines into 0…1 fractions. A Reader given a section length passes every
 * line to sectionFraction; otherwise it counts stream starts and spreads per-stream percentages
 * over the expected streams.
 */
#include "core/downloads/DownloadProgress.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace DownloadProgress {

std::optional<double> sectionFraction(const QString& line, double totalSeconds)
{
    // Rejects zero, negative and NaN lengths, since NaN also fails the comparison.
    if (!(totalSeconds > 0))
        return std::nullopt;
    static const QRegularExpression pattern(QStringLiteral("time=(\\d+):(\\d\\d):(\\d\\d(?:\\.\\d+)?)"));
    const QRegularExpressionMatch match = pattern.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    // Drops "time=" (5 characters) from the match and splits the rest into hours, minutes and
    // seconds.
    const QStringList pieces = match.captured(0).mid(5).split(QLatin1Char(':'));
    if (pieces.size() != 3)
        return std::nullopt;
    double numbers[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        numbers[i] = pieces[i].toDouble(&ok);
        if (!ok)
            return std::nullopt;
    }
    // For example, "time=00:01:30.50" gives 90.5 seconds, which is 0.5 of a 181-second section.
    const double seconds = numbers[0] * 3600 + numbers[1] * 60 + numbers[2];
    if (!std::isfinite(seconds))
        return std::nullopt;
    return std::clamp(seconds / totalSeconds, 0.0, 1.0);
}

Reader::Reader(int expectedStreams, std::optional<double> sectionSeconds)
    : m_expectedStreams(expectedStreams), m_sectionSeconds(sectionSeconds)
{
}

std::optional<double> Reader::read(const QString& line)
{
    // In section mode, Destination lines are not counted and only ffmpeg's time counts.
    if (m_sectionSeconds)
        return sectionFraction(line, *m_sectionSeconds);

    if (line.contains(QLatin1String("[download] Destination:"))) {
        // m_streams becomes the 1-based number of the stream now in progress.
        ++m_streams;
        return std::nullopt;
    }
    if (!line.contains(QLatin1String("[download]")))
        return std::nullopt;
    static const QRegularExpression percent(QStringLiteral("(\\d+\\.?\\d*)%"));
    const QRegularExpressionMatch match = percent.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const double p = match.captured(1).toDouble(&ok);
    if (!ok || !std::isfinite(p))
        return std::nullopt;
    // Earlier streams count as done: at 50% of stream 2 of 2, (0.5 + 1) / 2 = 0.75. A percentage
    // seen before any Destination line is treated as the first stream.
    const double fraction = (p / 100.0 + std::max(0, m_streams - 1)) / std::max(1, m_expectedStreams);
    // Capped at 1 because more streams may arrive than were expected.
    return std::min(fraction, 1.0);
}

} // namespace DownloadProgress
