#pragma once

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>

// What playing a media file needs to know beyond the library's record:
// whether it can be played at all and how its picture is turned. Each file
// is probed once and remembered while it keeps its size and modification
// time. A sequence asks before playing: a file the engine cannot open would
// end the whole sequence there. Safe to use from any thread.
class SourceCheck {
public:
    struct Facts {
        bool readable = false;
        // The clockwise quarter turn that shows the picture upright.
        int rotation = 0;
    };

    // Files not known yet are probed side by side, a few at a time. Blocks
    // while the probes run: for worker threads.
    QHash<QString, Facts> factsNow(const QStringList& paths);

private:
    struct Known {
        qint64 size = -1;
        QDateTime modified;
        Facts facts;
    };
    QMutex m_lock;
    QHash<QString, Known> m_known;
};
