/*
 * Holds one time and emits changed() only when set() receives a different value.
 */
#include "quickcut/SecondsBinding.h"

SecondsBinding::SecondsBinding(double seconds, QObject* parent) : QObject(parent), m_seconds(seconds) {}

void SecondsBinding::set(double seconds)
{
    if (seconds == m_seconds)
        return;
    m_seconds = seconds;
    emit changed(m_seconds);
}
