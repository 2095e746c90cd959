/*
 * Keeps a plain-text editor exactly as tall as its wrapped text, between one line and
 * m_maximumLines. The document layout's size signal and font or style changes call fitHeight.
 * fitHeight clamps the real document height between the heights of throwaway documents holding one
 * and the maximum number of lines, then fixes the widget's height to that plus its margins. Past
 * the maximum the height stops growing and the text scrolls.
 */
#include "editor/GrowingTextField.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

GrowingTextField::GrowingTextField(int maximumLines, QWidget* parent)
    : QTextEdit(parent), m_maximumLines(std::max(1, maximumLines))
{
    setAcceptRichText(false);
    setTabChangesFocus(true);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Wrapping changes with the width, so the height follows the layout's
    // size rather than the text alone.
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &GrowingTextField::fitHeight);
    // Sizes the field once up front rather than waiting for the first layout change.
    fitHeight();
}

int GrowingTextField::lineCount() const
{
    int lines = 0;
    // A block with no layout yet counts as one line, as does an empty block whose layout reports
    // zero lines.
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        lines += block.layout() ? std::max(1, block.layout()->lineCount()) : 1;
    return std::max(1, lines);
}

qreal GrowingTextField::documentHeight(int lines) const
{
    // A separate document with the field's font and margin gives the bounds without touching the
    // field's own text; for lines = 3 it holds three "X" lines.
    QTextDocument probe;
    probe.setDefaultFont(document()->defaultFont());
    probe.setDocumentMargin(document()->documentMargin());
    probe.setPlainText(QStringList(lines, QStringLiteral("X")).join(QLatin1Char('\n')));
    return probe.size().height();
}

void GrowingTextField::fitHeight()
{
    const qreal shown = std::clamp(document()->size().height(), documentHeight(1), documentHeight(m_maximumLines));
    // The frame (contents margins) and any viewport margins around the text.
    const QMargins frame = contentsMargins();
    const QMargins inner = viewportMargins();
    const int height = int(std::ceil(shown)) + frame.top() + frame.bottom() + inner.top() + inner.bottom();
    if (height != this->height() || minimumHeight() != height)
        setFixedHeight(height);
}

void GrowingTextField::changeEvent(QEvent* event)
{
    QTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitHeight();
}
