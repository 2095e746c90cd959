#pragma once

#include "core/branding/BrandingRender.h"
#include "core/captions/CaptionRender.h"
#include "core/captions/CensorList.h"
#include "core/captions/Headline.h"
#include "core/export/BrandingStage.h"
#include "core/export/CaptionStage.h"
#include "core/export/FilterStage.h"
#include "core/reframe/Reframe.h"

#include <optional>

// What a one-clip export draws and mutes besides cutting: the framing, the
// captions of the selection with the headline, the branding, and the swear
// words muted when the caption style censors.
struct ClipDrawing {
    std::optional<BrandingRender> branding;
    std::optional<Reframe> reframe; // none: the default framing
    std::optional<CaptionRender> captions;
    std::optional<Headline> headline;
    CensorList censorList; // the user's lists at the time of the export
    QString brandingFont;  // the font file of the channel name
    BrandingStage::NameWidth brandingNameWidth; // the name measured in that font
};

namespace ClipStages {

// The stages of a one-clip export, in their fixed order: reframing (unless
// the picture passes unchanged), captions with the headline, branding; and
// the sound's censoring from "0:a" to "outa". Writes the caption script and
// the channel name into the work folder; a write error is thrown.
ExportStages build(const ClipDrawing& drawing, const ExportStageContext& context, const CaptionTextMeasure& text);

} // namespace ClipStages
