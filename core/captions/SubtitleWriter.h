#pragma once

#include "core/captions/CaptionCue.h"
#include "core/captions/CaptionMetrics.h"
#include "core/captions/CaptionStyle.h"
#include "core/captions/HeadlineMetrics.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The caption script of an export: an ASS v4+ script addressing the output
// frame in its own pixels, with the styles Caption and Headline.
namespace SubtitleWriter {

// The headline as the writer draws it.
struct HeadlineBlock {
    HeadlineMetrics metrics;
    double duration = 0;        // seconds on screen from 0
    double lineHeightRatio = 0; // the headline font's line height over its size

    bool operator==(const HeadlineBlock&) const = default;
};

// A text's width in output pixels in the caption font at the metrics' size.
using Measure = std::function<double(const QString&)>;

// The whole caption script. Words are placed one by one (with motion and
// colour blocks) when a measurer is given and the style animates words or
// puts the spoken word on a block.
QString document(const QList<CaptionCue>& cues, const CaptionStyle& style, const CaptionMetrics& metrics,
                 double lineHeightRatio, const std::optional<HeadlineBlock>& headline, const Measure& measure);

// h:mm:ss.cc, in hundredths rounded half away from zero; negatives count as 0.
QString timestamp(double seconds);

// The highlight as an ASS colour ("&HBBGGRR&"); nothing for none.
std::optional<QString> highlightColour(CaptionStyle::Highlight highlight);

// A text made safe for an event's text field: "\" becomes "/", braces become
// parentheses, and every line break (CR, LF, U+2028, U+2029) a space, so no
// text can add override tags or lines of its own.
QString escaped(const QString& text);

// One event line of the script.
QString dialogue(int layer, double start, double end, const QString& styleName, const QString& text);

// The value with its fraction dropped.
QString integerText(double value);
// A whole value's digits, else one digit after the point.
QString numberText(double value);
// The nearest whole number, halves away from zero.
qint64 rounded(double value);
// Seconds as whole milliseconds, rounded half away from zero.
qint64 milliseconds(double seconds);

// A closed rounded rectangle in drawing commands, origin top left.
QString roundedRectangle(double width, double height, double radius);

} // namespace SubtitleWriter
