#include "core/picker/SectionJob.h"

#include "core/library/TimeFormat.h"

#include <algorithm>

QString SectionJob::clipTitle() const
{
    if (!section)
        return videoTitle;
    return videoTitle + QStringLiteral(" (") + TimeFormat::clock(section->start) + QChar(0x2013) +
           TimeFormat::clock(section->end) + QLatin1Char(')');
}

QString SectionJob::label() const
{
    if (!section)
        return QStringLiteral("Whole video");
    return TimeFormat::clock(section->start) + QStringLiteral(" \u2013 ") + TimeFormat::clock(section->end);
}

std::pair<std::optional<double>, std::optional<double>> SectionJob::pointsInClip(double clipDuration) const
{
    if (!section)
        return {std::nullopt, std::nullopt};
    // The download began at the padded lower bound; the length it was cut at
    // does not move the start.
    const SectionRequest::TrimPoints trim = section->trimPoints();
    return {std::min(trim.inPoint, clipDuration), std::min(trim.outPoint, clipDuration)};
}
