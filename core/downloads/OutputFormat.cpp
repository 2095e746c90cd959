/*
 * Converts each OutputFormat to its raw text and back. rawValue writes every value other than mp3
 * as "MP4", and fromRawValue accepts only the two exact strings.
 */
#include "core/downloads/OutputFormat.h"

namespace OutputFormats {

QString rawValue(OutputFormat format)
{
    return format == OutputFormat::mp3 ? QStringLiteral("MP3") : QStringLiteral("MP4");
}

std::optional<OutputFormat> fromRawValue(const QString& raw)
{
    if (raw == QLatin1String("MP3"))
        return OutputFormat::mp3;
    if (raw == QLatin1String("MP4"))
        return OutputFormat::mp4;
    return std::nullopt;
}

QList<OutputFormat> allCases()
{
    return {OutputFormat::mp3, OutputFormat::mp4};
}

} // namespace OutputFormats
