#pragma once

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QString>

// The text looks of the picker window (the sizes of the caption, callout,
// body and headline fonts, and the secondary and tertiary text colours),
// kept in one place so the link bar, viewer, deck and job rows agree.
namespace PickerText {

enum class Size { caption2, caption, callout, body, headline, title3 };
enum class Tone { primary, secondary, tertiary };

QFont font(Size size, const QFont& base);
QColor colour(Tone tone);
// A label with the look; digits of equal width when tabular.
QLabel* label(const QString& text, Size size, Tone tone = Tone::primary, bool tabular = false);
// Changes a label's text colour.
void tint(QLabel* label, const QColor& colour);
// A thin line across the window between its parts.
QFrame* divider();

} // namespace PickerText
