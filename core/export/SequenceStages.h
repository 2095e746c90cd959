#pragma once

#include "core/branding/BrandingRender.h"
#include "core/captions/CaptionStyle.h"
#include "core/captions/CensorList.h"
#include "core/captions/Headline.h"
#include "core/export/BrandingStage.h"
#include "core/export/CaptionStage.h"
#include "core/export/ExportRequest.h"
#include "core/export/FilterStage.h"

#include <QList>
#include <QString>

#include <optional>

// What a sequence export draws over the joined picture and mutes in the
// joined sound.
struct SequenceDrawing {
    std::optional<BrandingRender> branding;
    std::optional<CaptionStyle> captions; // none: no captions
    std::optional<Headline> headline;
    CensorList censorList; // the user's lists at the time of the export
    QString brandingFont;  // the font file of the channel name
    BrandingStage::NameWidth brandingNameWidth; // the name measured in that font
};

// Where the stages of a sequence export work: the joined picture's size and
// length, and the export's work folder for their files.
struct SequenceStageContext {
    QString workFolder;
    int width = 0;
    int height = 0;
    double duration = 0;
};

// The stages over the joined sequence.
struct SequenceStages {
    // In order: captions with the headline, branding. The first reads "catv".
    QList<FilterStage> picture;
    // From "cata" to "outa"; none when nothing is muted.
    QStringList censor;
};

namespace SequenceStageBuilder {

// The stages for the kept pieces, in order (their words are captioned and
// censored). Writes the caption script and the channel name into the work
// folder; a write error is thrown.
SequenceStages build(const SequenceDrawing& drawing, const QList<SequenceExportPiece>& pieces,
                     const SequenceStageContext& context, const CaptionTextMeasure& text);

} // namespace SequenceStageBuilder
