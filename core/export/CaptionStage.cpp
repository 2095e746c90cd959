/*
 * Builds the caption stage. The cues and an optional headline become one subtitle document, which
 * is written into the work folder; the result is the file's path plus a stage that burns that file
 * into the picture. Font measurement arrives through CaptionTextMeasure, so this code reads no
 * font itself.
 */
#include "core/export/CaptionStage.h"

#include "core/captions/CaptionFilter.h"
#include "core/captions/HeadlineMetrics.h"
#include "core/captions/SubtitleWriter.h"
#include "core/common/AtomicFile.h"
#include "core/export/ExportFileError.h"

#include <QDir>

namespace CaptionStage {

std::optional<Script> make(const QString& workFolder, const QList<CaptionCue>& cues, const CaptionStyle& style,
                           const CaptionMetrics& metrics, const std::optional<Headline>& headline, double duration,
                           const CaptionTextMeasure& text)
{
    std::optional<SubtitleWriter::HeadlineBlock> block;
    // An empty headline counts as none. The headline's line height is measured in the headline's
    // own font, not the captions' font.
    if (headline && !headline->isEmpty()) {
        block = SubtitleWriter::HeadlineBlock{HeadlineMetrics(*headline, metrics.width, metrics.height), duration,
                                              text.lineHeightRatio(HeadlineMetrics::fontPostScriptName)};
    }
    // No cues and no headline: no file is written, and the caller adds no stage.
    if (cues.isEmpty() && !block)
        return std::nullopt;

    const QString document = SubtitleWriter::document(
        cues, style, metrics, text.lineHeightRatio(metrics.fontPostScriptName), block, text.width(metrics));
    const QString path = QDir(workFolder).filePath(scriptName);
    try {
        AtomicFile::write(path, document.toUtf8());
    } catch (const AtomicFile::WriteError& error) {
        throw ExportFileError(QStringLiteral("Could not write the caption script: ") + error.errorDescription());
    }

    Script script;
    script.file = path;
    // The first-input index is ignored: the script is the stage's only source, and it is captured
    // by path.
    script.stage.statements = [path](const QString& input, const QString& output, int) {
        return QStringList{CaptionFilter::chain(path, std::nullopt, input, output)};
    };
    return script;
}

} // namespace CaptionStage
