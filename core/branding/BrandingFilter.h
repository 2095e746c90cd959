#pragma once

#include "core/branding/Branding.h"
#include "core/branding/BrandingLayout.h"

#include <QString>
#include <QStringList>

#include <optional>

// The branding stage of an export's filter graph: the logo scaled and laid
// over the picture, then the channel name drawn from a text file. It goes
// last in the picture's chain.
namespace BrandingFilter {

// `input` and `output` are bare pad labels; `logoInput` is the pad of the
// logo picture's stream (none: no logo); `textFile` holds the name as UTF-8
// (none: no name); `fontFile` is the font the name is drawn with (empty:
// ffmpeg's default font). Only the branding's position is read. The name is
// drawn exactly as written: no % expansion. The caller joins the statements
// with ";".
QStringList chain(const Branding& branding, const BrandingLayout& layout, const QString& input,
                  const QString& output, const std::optional<QString>& logoInput,
                  const std::optional<QString>& textFile, const QString& fontFile, double startTime);

// A whole value as a plain integer ("173"); any other with three decimals ("12.500").
QString number(double value);

} // namespace BrandingFilter
