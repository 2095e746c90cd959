/*
 * Draws one look sample as a button: a rounded dark gradient swatch holding "Like this" with its
 * second word spoken, drawn through CaptionLineView as for a 1080 by 1920 clip, and the look's
 * name underneath. set stores the style and selection and repaints. The tile never toggles its own
 * checked state, so the gallery decides which tile is selected. The height is fixed by the swatch
 * and the name font, while the width expands.
 */
#include "captions/CaptionLookTile.h"

#include "captions/CaptionLineView.h"
#include "core/captions/CaptionMetrics.h"
#include "kit/Theme.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {
constexpr int nameGap = 4;
constexpr double cornerRadius = 6;
// The samples are drawn as for a vertical clip.
constexpr double sampleWidth = 1080;
constexpr double sampleHeight = 1920;
} // namespace

CaptionLookTile::CaptionLookTile(CaptionStyle::Look look, const CaptionStyle& style, bool isSelected, QWidget* parent)
    : QAbstractButton(parent), m_look(look)
{
    setCursor(Qt::PointingHandCursor);
    setToolTip(CaptionStyle::summary(look));
    setAccessibleName(CaptionStyle::name(look) + QStringLiteral(" captions. ") + CaptionStyle::summary(look));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    set(style, isSelected);
}

void CaptionLookTile::set(const CaptionStyle& style, bool isSelected)
{
    m_style = style;
    m_selected = isSelected;
    setCheckable(true);
    setChecked(isSelected); // the selected trait
    update();
}

CaptionStyle CaptionLookTile::sampleStyle(const CaptionStyle& style, CaptionStyle::Look look)
{
    CaptionStyle sample = style;
    sample.look = look;
    // Medium size and all words at once keep the samples comparable and show both words; a zero
    // word count leaves the count to the look.
    sample.size = CaptionStyle::Size::medium;
    sample.reveal = CaptionStyle::Reveal::together;
    sample.wordsAtATime = 0;
    return sample;
}

double CaptionLookTile::sampleScale(double fontSize)
{
    // Guards the division below; a non-positive size is drawn at one point per pixel.
    if (fontSize <= 0)
        return 1;
    // Example: a 60-pixel font gives 12 / 60 = 0.2, so it is drawn at 12 points. 100 pixels gives
    // 15 / 100 = 0.15, and 40 pixels gives 11 / 40 = 0.275.
    return std::clamp(0.2 * fontSize, 11.0, 15.0) / fontSize;
}

QFont CaptionLookTile::nameFont() const
{
    QFont font = this->font();
    // Two points below the widget font but never under 7, and demibold only on the selected tile.
    font.setPointSizeF(std::max(7.0, font.pointSizeF() - 2));
    font.setWeight(m_selected ? QFont::DemiBold : QFont::Normal);
    return font;
}

QSize CaptionLookTile::sizeHint() const
{
    return {minimumWidth, swatchHeight + nameGap + QFontMetrics(nameFont()).height()};
}

QSize CaptionLookTile::minimumSizeHint() const
{
    return sizeHint();
}

void CaptionLookTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by one pixel so the two-pixel selection border stays inside the widget.
    const QRectF swatch(1, 1, width() - 2, swatchHeight - 2);
    QPainterPath shape;
    shape.addRoundedRect(swatch, cornerRadius, cornerRadius);
    QLinearGradient ground(swatch.topLeft(), swatch.bottomLeft());
    ground.setColorAt(0, QColor::fromRgbF(0.34f, 0.34f, 0.34f));
    ground.setColorAt(1, QColor::fromRgbF(0.2f, 0.2f, 0.2f));
    painter.fillPath(shape, ground);

    const CaptionStyle sample = sampleStyle(m_style, m_look);
    const CaptionMetrics metrics(sample, sampleWidth, sampleHeight);
    // Looks whose metrics ask for capitals get their sample words uppercased too.
    const auto cased = [&](const QString& text) { return metrics.uppercase ? text.toUpper() : text; };
    // The cue and both words span 0 to 1, and word 1, "this", is passed as the spoken one; no
    // moment is given for the motion.
    const CaptionCue cue{0, 1, {{cased(QStringLiteral("Like")), 0, 1}, {cased(QStringLiteral("this")), 0, 1}}};
    painter.save();
    // Clipped to the rounded shape so a panel, outline or shadow cannot paint past the swatch.
    painter.setClipPath(shape);
    CaptionLineView(cue, 1, sample, metrics, sampleScale(metrics.fontSize), std::nullopt)
        .paint(painter, swatch.center());
    painter.restore();

    const QColor accent = Theme::accent();
    QColor line = palette().color(QPalette::WindowText);
    if (m_selected) {
        painter.setPen(QPen(accent, 2));
        painter.drawRoundedRect(swatch.adjusted(0, 0, 0, 0), cornerRadius, cornerRadius);
    } else {
        // Unselected tiles get a faint one-pixel border at 12% of the text colour, inset half a
        // pixel so the line falls on whole pixels.
        line.setAlphaF(0.12f);
        painter.setPen(QPen(line, 1));
        painter.drawRoundedRect(swatch.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    }
    painter.setFont(nameFont());
    painter.setPen(m_selected ? accent : palette().color(QPalette::WindowText));
    // The name sits in the space below the swatch and gap, centred on one line.
    painter.drawText(QRectF(0, swatchHeight + nameGap, width(), height() - swatchHeight - nameGap),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, CaptionStyle::name(m_look));
}
