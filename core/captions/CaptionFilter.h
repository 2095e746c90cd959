#pragma once

#include <QString>

#include <optional>

// The picture stage of an export that burns the caption script in with
// ffmpeg's ass filter.
namespace CaptionFilter {

// One statement from [input] to [output]. Paths are escaped for the filter's
// option list and again for the filter graph, without quotes, so any path
// (apostrophes, colons, commas, brackets, spaces) reaches the filter whole.
QString chain(const QString& subtitleFile, const std::optional<QString>& fontsDirectory, const QString& input,
              const QString& output);

// A text as one option value inside a filter graph.
QString escapedOptionValue(const QString& text);

} // namespace CaptionFilter
