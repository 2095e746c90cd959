#pragma once

#include <QList>
#include <QString>

#include <optional>

// Whether a clip is audio only or video with sound; kept with every clip and
// passed to every export. The raw value is also what windows show.
enum class OutputFormat { mp3, mp4 };

namespace OutputFormats {
QString rawValue(OutputFormat format);
// Exactly "MP3" or "MP4", case-sensitive.
std::optional<OutputFormat> fromRawValue(const QString& raw);
QList<OutputFormat> allCases();
} // namespace OutputFormats
