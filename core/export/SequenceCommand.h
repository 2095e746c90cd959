#pragma once

#include "core/downloads/OutputFormat.h"
#include "core/export/ExportRequest.h"
#include "core/export/FilterStage.h"
#include "core/reframe/CanvasShape.h"

#include <QList>
#include <QString>
#include <QStringList>

// The common picture every piece is brought to.
struct SequenceFrame {
    int width = 0;
    int height = 0;
    int frameRate = 30;

    bool operator==(const SequenceFrame&) const = default;
};

// The one ffmpeg command of a sequence export: each piece its own input,
// trimmed at the input, brought to one canvas size, frame rate and sound
// format (black for a sound-only clip, silence for a clip without sound),
// joined with concat, then the picture stages and the censoring over the
// joined result.
struct SequenceCommand {
    QList<SequenceExportPiece> pieces; // the kept pieces, in order
    OutputFormat format = OutputFormat::mp4;
    CanvasShape canvas = CanvasShape::original;
    SequenceFrame frame;
    // In order: captions with the headline, branding. The first reads "catv".
    QList<FilterStage> picture;
    // From "cata" to "outa"; none when nothing is muted.
    QStringList censor;
    QStringList videoEncoderArgs;
    QString outputPath;

    // The pieces longer than 0.01 s, in order.
    static QList<SequenceExportPiece> kept(const QList<SequenceExportPiece>& pieces);
    // The canvas and frame rate taken from the first video clip among the pieces.
    static SequenceFrame frameFor(const QList<SequenceExportPiece>& pieces, CanvasShape canvas);
    // The command's pieces, format, canvas and frame for a request; the
    // stages, the encoder and the output path are the caller's to add. No
    // pieces when none is long enough.
    static SequenceCommand forRequest(const SequenceExportRequest& request);

    // The sum of the pieces' lengths: the output's length.
    double totalDuration() const;
    // The number of ffmpeg inputs the pieces take (their files, black
    // pictures and silences); a stage's own files come after them.
    int pieceInputCount() const;
    // The graph statements in order: the pieces', concat, censoring, stages.
    QStringList statements() const;
    // The complete list (the runner adds its progress arguments).
    QStringList arguments() const;
};
