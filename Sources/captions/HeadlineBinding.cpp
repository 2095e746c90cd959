/*
 * Holds one headline for the layer and the model. `set` stores a new value and emits `changed`
 * only when it differs, so writing back an unchanged headline triggers nothing.
 */
#include "captions/HeadlineBinding.h"

HeadlineBinding::HeadlineBinding(QObject* parent) : QObject(parent)
{
}

HeadlineBinding::HeadlineBinding(const Headline& headline, QObject* parent) : QObject(parent), m_headline(headline)
{
}

void HeadlineBinding::set(const Headline& headline)
{
    if (m_headline == headline)
        return;
    m_headline = headline;
    emit changed(m_headline);
}
