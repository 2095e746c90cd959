/*
 * Draws a label only when its whole text fits, and lets it shrink to nothing.
 */
#include "quickcut/HintLabel.h"

HintLabel::HintLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    // Ignored width lets layouts shrink it below its text.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

bool HintLabel::fits() const
{
    return fontMetrics().horizontalAdvance(text()) + 2 * margin() <= contentsRect().width();
}

void HintLabel::paintEvent(QPaintEvent* event)
{
    if (fits())
        QLabel::paintEvent(event);
}
