/*
 * Holds one caption style for several views. `set` stores a new value and emits `changed` only
 * when it differs, so a view writing back the style it just received causes no further signal.
 */
#include "captions/CaptionStyleBinding.h"

CaptionStyleBinding::CaptionStyleBinding(QObject* parent) : QObject(parent)
{
}

CaptionStyleBinding::CaptionStyleBinding(const CaptionStyle& style, QObject* parent) : QObject(parent), m_style(style)
{
}

void CaptionStyleBinding::set(const CaptionStyle& style)
{
    if (m_style == style)
        return;
    m_style = style;
    emit changed(m_style);
}
