#pragma once

#include "core/captions/CaptionMetrics.h"
#include "core/captions/CaptionStyle.h"

#include <QList>

// Places the words of one caption line side by side.
namespace CaptionBlockLayout {

// The scale at which the grow animation holds the spoken word.
inline constexpr double grownScale = 1.14;

// The sum of the widths plus the gaps between them; 0 for no widths.
double lineWidth(const QList<double>& widths, double gap);

// Each word's horizontal centre for a line centred on centerX.
QList<double> centres(const QList<double>& widths, double gap, double centerX);

// The distance between neighbouring words: a space, widened for colour
// blocks and for a word that grows about its centre. space is one space
// character's width at the metrics' font size.
double gap(double space, const CaptionMetrics& metrics, CaptionStyle::Animation animation,
           const QList<double>& widths);

} // namespace CaptionBlockLayout
