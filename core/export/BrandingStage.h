#pragma once

#include "core/branding/BrandingRender.h"
#include "core/export/FilterStage.h"

#include <QSize>
#include <QString>

#include <functional>
#include <optional>

// The branding's part of an export: its text file in the work folder and its
// picture stage, the last one of the picture.
namespace BrandingStage {

// Writes the channel name, trimmed, as UTF-8 to "branding.txt" in the folder
// and gives the file's path; nothing (and no file) when the branding has no
// text. Throws ExportFileError when the file cannot be written.
std::optional<QString> writeText(const Branding& branding, const QString& folder);

// A name's width in pixels at a font size in pixels, in the font it is drawn
// with; only the caller can read that font.
using NameWidth = std::function<double(const QString& name, double fontSize)>;

// Adds the stage (after any already in `stages`) for an output frame of that
// size and length: the logo file becomes the stage's input, the text file a
// scratch file. The name is drawn with `fontFile`, smaller than the layout's
// size when `nameWidth` says it would not fit between the margins.
void addTo(ExportStages& stages, const BrandingRender& render, const QSize& frame, double duration,
           const QString& workFolder, const QString& fontFile, const NameWidth& nameWidth = {});

} // namespace BrandingStage
