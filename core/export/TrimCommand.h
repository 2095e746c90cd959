#pragma once

#include "core/downloads/OutputFormat.h"
#include "core/export/FilterStage.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

// The ffmpeg command of a one-clip export: a selection of one clip, cut by
// stream copy when nothing is drawn and the source's streams fit MP4, else
// re-encoded, or taken as MP3.
struct TrimCommand {
    QString clipPath;
    QString outputPath;
    OutputFormat format = OutputFormat::mp4;
    double inPoint = 0;
    double outPoint = 0;
    bool precise = false;     // re-encode even when nothing is drawn
    bool copyFitsMp4 = true;  // the source's streams can be copied into MP4 as they are
    FilterGraph graph;        // the linked stages; empty when nothing is drawn
    QStringList videoEncoderArgs;

    // Whether the selection is re-encoded: MP4 that is exact, draws something,
    // or whose source streams MP4 cannot hold.
    bool reencodes() const;
    // Whether stream copy is in question at all, so the source is worth probing.
    bool mayCopy() const;
    // max(out - in, 0.05) seconds.
    double outputDuration() const;
    // The complete list in order (the runner adds its progress arguments).
    QStringList arguments() const;
};

namespace TrimNames {

// Title + " [" + in + "-" + out + "]" + (" WxH" when reframed) + ".mp4" or
// ".mp3", the times as clock texts without tenths, every ":" made a ".".
QString fileName(const QString& safeTitle, double inPoint, double outPoint, const std::optional<QSize>& reframedSize,
                 OutputFormat format);

} // namespace TrimNames
