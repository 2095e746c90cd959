#pragma once

#include "core/captions/CaptionCue.h"
#include "core/captions/CaptionMetrics.h"
#include "core/captions/CaptionMotionCurve.h"
#include "core/captions/CaptionStyle.h"
#include "core/captions/SubtitleWriter.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace SubtitleWriter {

// Captions written word by word: each word its own event at its measured
// centre, with the motion tags of its curve, the spoken word's colour or
// colour block, and the boxed look's panel drawn as a shape.
struct Placement {
    // The outline and shadow of a word's letters.
    struct Edge {
        double outline = 0;
        double shadow = 0;
    };

    CaptionStyle style;
    CaptionMetrics metrics;
    std::optional<QString> highlight; // the highlight colour text; nothing for none
    double lineHeightRatio = 0;
    Measure measure;

    // The event lines of one cue, in script order.
    QStringList events(const CaptionCue& cue) const;

    // The override tags of one word or block, without braces.
    QString placing(double x, double y, const std::optional<CaptionMotionCurve>& curve,
                    const std::optional<Edge>& edge, const QString& colours) const;

    // A rectangle in drawing commands, origin top left.
    static QString rectangle(double width, double height);
};

} // namespace SubtitleWriter
