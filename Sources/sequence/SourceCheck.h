#pragma once

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>

// Whether media files can be played at all, each found out once with the
// probe and remembered while the file keeps its size and modification time.
// A sequence asks before playing: a file the engine cannot open would end
// the whole sequence there. Safe to use from any thread.
class SourceCheck {
public:
    // Files not known yet are probed side by side, a few at a time. Blocks
    // while the probes run: for worker threads.
    QHash<QString, bool> readableNow(const QStringList& paths);

private:
    struct Known {
        qint64 size = -1;
        QDateTime modified;
        bool readable = false;
    };
    QMutex m_lock;
    QHash<QString, Known> m_known;
};
