/*
 * Holds one framing; set() emits changed only for a differing value, so echoed writes end there.
 */
#include "reframe/ReframeBinding.h"

ReframeBinding::ReframeBinding(QObject* parent) : QObject(parent) {}

ReframeBinding::ReframeBinding(const Reframe& reframe, QObject* parent) : QObject(parent), m_reframe(reframe) {}

void ReframeBinding::set(const Reframe& reframe)
{
    if (reframe == m_reframe)
        return;
    m_reframe = reframe;
    emit changed(m_reframe);
}
