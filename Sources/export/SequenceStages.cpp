/*
 * Builds a sequence's extra stages: when its captions censor swearing, a censor chain over the
 * spans its censor list finds in the caption pieces; otherwise the stages stay empty.
 */
#include "export/SequenceStages.h"

#include "captions/CensorFilter.h"
#include "captions/Censoring.h"

namespace SequenceStageBuilder {

SequenceStages build(const SequenceDrawing& drawing, const QList<CaptionSegment>& pieces,
                     const SequenceStageContext& context)
{
    Q_UNUSED(context);
    SequenceStages stages;
    if (drawing.captions && drawing.captions->censorsSwearing) {
        const QList<CensorSpan> spans = Censoring::spans(pieces, drawing.censorList);
        stages.censor = CensorFilter::chain(spans, QStringLiteral("cata"), QStringLiteral("outa"));
    }
    return stages;
}

} // namespace SequenceStageBuilder
