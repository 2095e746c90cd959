#pragma once

#include "core/branding/BrandingRender.h"
#include "core/captions/CaptionRender.h"
#include "core/captions/CaptionStyle.h"
#include "core/captions/Headline.h"
#include "core/captions/Transcript.h"
#include "core/downloads/OutputFormat.h"
#include "core/reframe/CanvasShape.h"
#include "core/reframe/Reframe.h"

#include <QList>
#include <QSizeF>
#include <QString>
#include <QUuid>

#include <algorithm>
#include <optional>

// The media file an export reads, with the facts the command is made from.
struct ExportSource {
    QString path;
    // The clip's title as the user knows it, and the same fit for a file name.
    QString title;
    QString safeTitle;
    OutputFormat format = OutputFormat::mp4;
    bool isVideo = true;
    std::optional<QSizeF> naturalSize;
    std::optional<double> frameRate;
    bool hasAudio = false;

    // Only a video MP4 of known frame size can be reframed, captioned,
    // branded or censored.
    bool isDrawable() const { return format == OutputFormat::mp4 && isVideo && naturalSize.has_value(); }
};

// A selection of one clip made into one file of the clip's own format, with
// what is drawn over it. Taken whole when the export starts, so nothing
// changed in a window afterwards mixes into it.
struct ClipExportRequest {
    ExportSource source;
    double inPoint = 0; // in the clip's own seconds
    double outPoint = 0;
    // Frame-exact cut (re-encoding) rather than a copy from key frames.
    bool precise = true;
    std::optional<BrandingRender> branding;
    std::optional<Reframe> reframe; // none: the picture's own shape
    std::optional<CaptionRender> captions;
    std::optional<Headline> headline;
};

// One piece of a sequence export, in timeline order: the one shape a piece
// has from the timeline to the ffmpeg command.
struct SequenceExportPiece {
    QUuid sourceID; // the library clip it is cut from
    ExportSource source;
    double inPoint = 0; // in the clip's own seconds
    double outPoint = 0;
    std::optional<Reframe> reframe; // the piece's own framing; none: the default
    QList<TranscriptWord> words;    // the clip's transcript words, or none

    // outPoint − inPoint, or 0 when the out point lies before the in point.
    double length() const { return std::max(outPoint - inPoint, 0.0); }
};

// A whole sequence rendered into one file at the destination.
struct SequenceExportRequest {
    QList<SequenceExportPiece> pieces;
    OutputFormat format = OutputFormat::mp4;
    QString destination;
    std::optional<BrandingRender> branding;
    CanvasShape canvas = CanvasShape::original;
    std::optional<CaptionStyle> captions; // MP4 only
    std::optional<Headline> headline;
};
