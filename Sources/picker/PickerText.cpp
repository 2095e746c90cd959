/*
 * Provides the picker window's text styles. font copies a base font and sets the pixel size and
 * weight for each Size. colour takes the dark palette's window text and lowers its alpha for
 * secondary and tertiary tones. label combines the two, swapping in the system fixed-pitch font
 * when tabular is set. Primary labels keep their own palette colour.
 */
#include "picker/PickerText.h"

#include "kit/Theme.h"

#include <QFontDatabase>

namespace PickerText {

QFont font(Size size, const QFont& base)
{
    QFont font = base;
    switch (size) {
    case Size::caption2: font.setPixelSize(10); break;
    case Size::caption: font.setPixelSize(11); break;
    case Size::callout: font.setPixelSize(12); break;
    case Size::body: font.setPixelSize(13); break;
    // Headline is body's 13 pixels made bold.
    case Size::headline:
        font.setPixelSize(13);
        font.setBold(true);
        break;
    case Size::title3:
        font.setPixelSize(20);
        font.setWeight(QFont::DemiBold);
        break;
    }
    return font;
}

QColor colour(Tone tone)
{
    // The dark window's text at the strengths of secondary and tertiary text.
    QColor colour = Theme::darkPalette().color(QPalette::WindowText);
    // Secondary text is drawn at 60% opacity and tertiary at 35%; primary is left unchanged.
    if (tone == Tone::secondary)
        colour.setAlphaF(0.6F);
    else if (tone == Tone::tertiary)
        colour.setAlphaF(0.35F);
    return colour;
}

void tint(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

QFrame* divider()
{
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setStyleSheet(QStringLiteral("color: rgba(255,255,255,40);"));
    return line;
}

QLabel* label(const QString& text, Size size, Tone tone, bool tabular)
{
    auto* label = new QLabel(text);
    QFont base = label->font();
    if (tabular) {
        // A fixed-pitch face keeps running times from jittering.
        base = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    }
    // The size is applied to the fixed-pitch face too, so tabular text matches the others in size.
    label->setFont(font(size, base));
    if (tone != Tone::primary)
        tint(label, colour(tone));
    return label;
}

} // namespace PickerText
