/*
 * Pairs a symbol icon with a text label in a row. `set` redraws the icon at the text's line height
 * and colours the text through its palette, and font changes re-run `set` so the icon follows the
 * new height.
 */
#include "captions/NoteLabel.h"

#include "kit/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>

NoteLabel::NoteLabel(const QString& symbol, const QString& text, const QColor& colour, QWidget* parent)
    : QWidget(parent), m_icon(new QLabel(this)), m_text(new QLabel(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(m_icon, 0, Qt::AlignTop);
    row->addWidget(m_text, 1);
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::NoTextInteraction);
    m_text->setTextFormat(Qt::PlainText); // messages and heard words are never markup
    set(symbol, text, colour);
}

void NoteLabel::set(const QString& symbol, const QString& text, const QColor& colour)
{
    m_symbol = symbol;
    m_colour = colour;
    // The icon is a square exactly one text line tall, aligned to the top of the first line of
    // wrapped text.
    const int size = QFontMetrics(m_text->font()).height();
    m_icon->setPixmap(Symbols::icon(symbol, colour, size).pixmap(size, size));
    m_icon->setFixedSize(size, size);
    m_text->setText(text);
    QPalette palette = m_text->palette();
    palette.setColor(QPalette::WindowText, colour);
    m_text->setPalette(palette);
}

void NoteLabel::setWraps(bool wraps)
{
    m_text->setWordWrap(wraps);
}

void NoteLabel::setSizeDelta(double delta)
{
    // The size never drops below 7 points. `set` is re-applied with the stored symbol and colour
    // so the icon is redrawn at the new line height.
    QFont font = m_text->font();
    font.setPointSizeF(std::max(7.0, font.pointSizeF() + delta));
    m_text->setFont(font);
    set(m_symbol, m_text->text(), m_colour);
}

void NoteLabel::setBold(bool medium)
{
    QFont font = m_text->font();
    // Despite the name, `true` gives medium weight, not bold.
    font.setWeight(medium ? QFont::Medium : QFont::Normal);
    m_text->setFont(font);
}

QString NoteLabel::text() const
{
    return m_text->text();
}

QColor NoteLabel::secondary(const QWidget* widget)
{
    QColor colour = widget->palette().color(QPalette::WindowText);
    // The palette's text colour at 60% opacity.
    colour.setAlphaF(0.6f);
    return colour;
}
