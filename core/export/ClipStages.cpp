/*
 * Assembles a one-clip export's stages in order: reframing, then the caption script, then
 * branding, with swear-word muting on the sound. Captions and branding are both sized from the
 * plan's output size, so they are laid out for the reframed frame rather than for the source. The
 * caption and branding steps write files into the work folder and list them as scratch files. A
 * write error from either escapes build, which then returns nothing.
 */
#include "core/export/ClipStages.h"

#include "core/captions/CaptionBuilder.h"
#include "core/captions/CensorFilter.h"
#include "core/captions/CensorRule.h"
#include "core/captions/Censoring.h"
#include "core/export/BrandingStage.h"
#include "core/export/CaptionStage.h"
#include "core/reframe/LayoutPlan.h"
#include "core/reframe/ReframeFilter.h"

namespace ClipStages {

ExportStages build(const ClipDrawing& drawing, const ExportStageContext& context, const CaptionTextMeasure& text)
{
    ExportStages stages;
    // With no reframe a default Reframe is planned. When the plan is the identity, no stage is
    // added and reframedSize keeps its default.
    const LayoutPlan plan =
        LayoutPlan::make(drawing.reframe.value_or(Reframe()), context.sourceSize.width(), context.sourceSize.height());
    if (!plan.isIdentity) {
        stages.reframedSize = QSize(plan.outputWidth, plan.outputHeight);
        stages.picture << FilterStage{{}, [plan](const QString& input, const QString& output, int) {
                                          return ReframeFilter::chain(plan, input, output, QStringLiteral("rf"));
                                      }};
    }

    // Without captions, the default style still yields metrics, which the headline is laid out
    // with.
    const CaptionStyle style = drawing.captions ? drawing.captions->style : CaptionStyle();
    const CaptionMetrics metrics(style, plan.outputWidth, plan.outputHeight);
    QList<CaptionCue> cues;
    if (drawing.captions) {
        // The censor rule comes from the style and the user's censor list.
        cues = CaptionBuilder::cues(drawing.captions->words, context.inPoint, context.outPoint, 0, metrics,
                                    style.censorRule(drawing.censorList));
        // Muting happens only when the style censors and the source has audio; otherwise
        // stages.sound keeps its default.
        if (style.censorsSwearing && context.hasAudio) {
            const QList<CensorSpan> spans = Censoring::spans(drawing.captions->words, context.inPoint,
                                                             context.outPoint, 0, drawing.censorList);
            stages.sound = CensorFilter::chain(spans, QStringLiteral("0:a"), QStringLiteral("outa"));
        }
    }

    if (const auto script =
            CaptionStage::make(context.workFolder, cues, style, metrics, drawing.headline, context.duration, text)) {
        stages.scratchFiles << script->file;
        stages.picture << script->stage;
    }
    // Branding is added after the captions, so its stage comes last in the picture.
    if (drawing.branding) {
        BrandingStage::addTo(stages, *drawing.branding, QSize(plan.outputWidth, plan.outputHeight), context.duration,
                             context.workFolder, drawing.brandingFont, drawing.brandingNameWidth);
    }
    return stages;
}

} // namespace ClipStages
