/*
 * Writes the branding's trimmed channel name into the work folder and appends one picture stage
 * that draws the logo and the name over the frame. addTo calls writeText first, so the same text
 * file path is both recorded as a scratch file and captured by the stage's statements. The logo
 * file, when there is one, is added to the stage's inputs. The lambda captures the branding,
 * layout, start time and paths by value, so it can run after the render and the caller's arguments
 * are gone.
 */
#include "core/export/BrandingStage.h"

#include "core/branding/BrandingFilter.h"
#include "core/common/AtomicFile.h"
#include "core/export/ExportFileError.h"

#include <QDir>

namespace BrandingStage {

std::optional<QString> writeText(const Branding& branding, const QString& folder)
{
    if (!branding.hasText())
        return std::nullopt;
    const QString path = QDir(folder).filePath(QStringLiteral("branding.txt"));
    try {
        AtomicFile::write(path, branding.trimmedText().toUtf8());
    } catch (const AtomicFile::WriteError& error) {
        // The atomic write's failure is rethrown as the export's own file error, carrying the
        // write error's text after a fixed lead-in.
        throw ExportFileError(QStringLiteral("The channel name could not be written: ") + error.errorDescription());
    }
    return path;
}

void addTo(ExportStages& stages, const BrandingRender& render, const QSize& frame, double duration,
           const QString& workFolder, const QString& fontFile, const NameWidth& nameWidth)
{
    const std::optional<QString> textFile = writeText(render.branding, workFolder);
    if (textFile)
        stages.scratchFiles << *textFile;
    FilterStage stage;
    if (render.logoURL)
        stage.inputs << render.logoURL->toLocalFile();
    // A bool is kept here so that the lambda need not capture the whole render.
    const bool hasLogo = render.logoURL.has_value();
    BrandingLayout layout(frame.width(), frame.height());
    // A long name is drawn smaller so that it stays inside the frame.
    if (textFile && nameWidth)
        layout = layout.fittedToName(nameWidth(render.branding.trimmedText(), layout.fontSize));
    const Branding branding = render.branding;
    const double startTime = branding.startTime(duration);
    // firstInput is the index of this stage's first input; with a logo, firstInput 2 gives "2:v",
    // the logo's video stream, and without one the logo input stays empty.
    stage.statements = [=](const QString& input, const QString& output, int firstInput) {
        const std::optional<QString> logoInput =
            hasLogo ? std::optional<QString>(QStringLiteral("%1:v").arg(firstInput)) : std::nullopt;
        return BrandingFilter::chain(branding, layout, input, output, logoInput, textFile, fontFile, startTime);
    };
    stages.picture << stage;
}

} // namespace BrandingStage
