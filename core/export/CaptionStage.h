#pragma once

#include "core/captions/CaptionCue.h"
#include "core/captions/CaptionMetrics.h"
#include "core/captions/CaptionStyle.h"
#include "core/captions/Headline.h"
#include "core/export/FilterStage.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// How caption text measures in its fonts. Only the caller can read the font
// files, so it hands these in and the planning stays free of them.
struct CaptionTextMeasure {
    // A font's line height over its size, by PostScript name.
    std::function<double(const QString& postScriptName)> lineHeightRatio;
    // A text's width in output pixels in the metrics' font at its size.
    std::function<std::function<double(const QString&)>(const CaptionMetrics&)> width;
};

// The caption stage of an export: the captions and the headline written as
// one caption script "captions.ass" in the export's work folder, burned in by
// ffmpeg's subtitle renderer.
namespace CaptionStage {

inline const QString scriptName = QStringLiteral("captions.ass");

struct Script {
    QString file;     // the written caption script
    FilterStage stage; // burns it in, from the input pad to the output pad
};

// Writes the script when there is at least one cue or a headline that is not
// empty (shown for `duration` seconds from the start) and gives its stage;
// nothing otherwise. The metrics are those of the output frame. A write error
// is thrown as ExportFileError.
std::optional<Script> make(const QString& workFolder, const QList<CaptionCue>& cues, const CaptionStyle& style,
                           const CaptionMetrics& metrics, const std::optional<Headline>& headline, double duration,
                           const CaptionTextMeasure& text);

} // namespace CaptionStage
