/*
 * Builds what is drawn over a joined sequence and muted in its sound, from the pieces' words and
 * the drawing options. The pieces become caption segments for both the cues and the censored
 * spans. The caption script stage is added when CaptionStage::make gives one, and branding reuses
 * the one-clip builder's stages.
 */
#include "core/export/SequenceStages.h"

#include "core/captions/CaptionBuilder.h"
#include "core/captions/CaptionSegment.h"
#include "core/captions/CensorFilter.h"
#include "core/captions/CensorRule.h"
#include "core/captions/Censoring.h"
#include "core/export/BrandingStage.h"
#include "core/export/CaptionStage.h"

namespace {

// The pieces as the captions and the censoring read them.
QList<CaptionSegment> spokenPieces(const QList<SequenceExportPiece>& pieces)
{
    QList<CaptionSegment> spoken;
    for (const SequenceExportPiece& piece : pieces)
        spoken << CaptionSegment{piece.words, piece.inPoint, piece.outPoint};
    return spoken;
}

} // namespace

namespace SequenceStageBuilder {

SequenceStages build(const SequenceDrawing& drawing, const QList<SequenceExportPiece>& pieces,
                     const SequenceStageContext& context, const CaptionTextMeasure& text)
{
    SequenceStages stages;
    // With captions off a default style still feeds the metrics, the cues stay empty, and make is
    // still called with the headline.
    const CaptionStyle style = drawing.captions.value_or(CaptionStyle());
    const CaptionMetrics metrics(style, context.width, context.height);
    QList<CaptionCue> cues;
    if (drawing.captions) {
        const QList<CaptionSegment> spoken = spokenPieces(pieces);
        cues = CaptionBuilder::cues(spoken, metrics, style.censorRule(drawing.censorList));
        // Muting happens only when captions are on and the style censors swearing; the chain runs
        // from cata to outa as SequenceCommand expects.
        if (style.censorsSwearing) {
            const QList<CensorSpan> spans = Censoring::spans(spoken, drawing.censorList);
            stages.censor = CensorFilter::chain(spans, QStringLiteral("cata"), QStringLiteral("outa"));
        }
    }
    // The script stays in the work folder, which goes as a whole at the end.
    if (const auto script =
            CaptionStage::make(context.workFolder, cues, style, metrics, drawing.headline, context.duration, text))
        stages.picture << script->stage;
    if (drawing.branding) {
        // The logo's input follows every piece's inputs.
        ExportStages branded;
        // addTo fills a whole ExportStages; only its picture stages are kept here.
        BrandingStage::addTo(branded, *drawing.branding, QSize(context.width, context.height), context.duration,
                             context.workFolder, drawing.brandingFont, drawing.brandingNameWidth);
        stages.picture += branded.picture;
    }
    return stages;
}

} // namespace SequenceStageBuilder
