#pragma once

#include "core/captions/CaptionStyle.h"
#include "core/captions/Transcript.h"

#include <QList>

// What a one-clip export burns in as captions: the clip's transcript words and
// the caption style. Made only when captions are on and there are words.
struct CaptionRender {
    QList<TranscriptWord> words;
    CaptionStyle style;

    bool operator==(const CaptionRender&) const = default;
};
