#include "core/export/SequenceStages.h"

#include "core/captions/CaptionBuilder.h"
#include "core/captions/CensorFilter.h"
#include "core/captions/CensorRule.h"
#include "core/captions/Censoring.h"
#include "core/export/BrandingStage.h"
#include "core/export/CaptionStage.h"

namespace SequenceStageBuilder {

SequenceStages build(const SequenceDrawing& drawing, const QList<CaptionSegment>& pieces,
                     const SequenceStageContext& context, const CaptionTextMeasure& text)
{
    SequenceStages stages;
    const CaptionStyle style = drawing.captions.value_or(CaptionStyle());
    const CaptionMetrics metrics(style, context.width, context.height);
    QList<CaptionCue> cues;
    if (drawing.captions) {
        cues = CaptionBuilder::cues(pieces, metrics, style.censorRule(drawing.censorList));
        if (style.censorsSwearing) {
            const QList<CensorSpan> spans = Censoring::spans(pieces, drawing.censorList);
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
        BrandingStage::addTo(branded, *drawing.branding, QSize(context.width, context.height), context.duration,
                             context.workFolder, drawing.brandingFont, drawing.brandingNameWidth);
        stages.picture += branded.picture;
    }
    return stages;
}

} // namespace SequenceStageBuilder
