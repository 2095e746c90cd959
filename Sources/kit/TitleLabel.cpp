#include "kit/TitleLabel.h"

#include "kit/MenuText.h"

#include <QEvent>

TitleLabel::TitleLabel(const QString& title, QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    // The row gives the width; the whole title never widens it.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setMinimumWidth(0);
    setTitle(title);
}

void TitleLabel::setTitle(const QString& title)
{
    m_title = title;
    fit();
}

void TitleLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    fit();
}

void TitleLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fit();
}

void TitleLabel::fit()
{
    const QMargins margins = contentsMargins();
    QString shown = MenuText::shortened(m_title, font(), width() - margins.left() - margins.right() - 2 * margin());
    // Even with no room the line keeps its height and says something is cut.
    if (shown.isEmpty() && !m_title.isEmpty())
        shown = QString(QChar(0x2026));
    if (shown != text())
        setText(shown);
}
