/*
 * Cuts a byte stream into lines across reads. m_pending holds the unfinished line between feed
 * calls, and finish flushes it at the end of the stream.
 */
#include "core/common/LineSplitter.h"

QList<QByteArray> LineSplitter::feed(const QByteArray& bytes)
{
    QList<QByteArray> lines;
    for (const char ch : bytes) {
        if (ch == '\n') {
            // A '\n' straight after '\r' ends no new line, even when the pair is split between two
            // feeds, so "a\r\nb" gives "a" once.
            if (!m_lastWasCarriageReturn)
                lines.append(m_pending);
            m_pending.clear();
            m_lastWasCarriageReturn = false;
        } else if (ch == '\r') {
            // '\r' ends a line even when nothing is pending, so "\r\r" gives two empty lines.
            lines.append(m_pending);
            m_pending.clear();
            m_lastWasCarriageReturn = true;
        } else {
            m_pending.append(ch);
            m_lastWasCarriageReturn = false;
        }
    }
    return lines;
}

QList<QByteArray> LineSplitter::finish()
{
    QList<QByteArray> lines;
    if (!m_pending.isEmpty())
        lines.append(m_pending);
    m_pending.clear();
    m_lastWasCarriageReturn = false;
    return lines;
}
