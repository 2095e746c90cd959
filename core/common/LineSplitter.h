#pragma once

#include <QByteArray>
#include <QList>

// Cuts a stream of output bytes into whole lines. A read can end in the middle
// of a line; that half is kept until the rest arrives, so no reader ever sees
// half a line. Both "\n" and "\r" end a line ("\r\n" counts once): ffmpeg
// redraws its status line with "\r".
class LineSplitter {
public:
    // The lines completed by these bytes, without their line ends.
    QList<QByteArray> feed(const QByteArray& bytes);
    // Whatever is left at the end of the stream, as a last line (or nothing).
    QList<QByteArray> finish();

private:
    QByteArray m_pending;
    bool m_lastWasCarriageReturn = false;
};
