#pragma once

#include "demo/DemoTask.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSize>
#include <QString>

#include <functional>

class AppCoordinator;
class DemoRun;
class PlayerController;

// The tour's waits between its actions and its pictures. A step goes on as
// soon as what it needs has come (the library's derived pictures, each open
// window's player showing where it stands, the editor's sequence rebuilt, a
// reframed preview drawn, the last edit's undo step closed) rather than
// after a fixed pause that is too short on a busy machine and too long on a
// quiet one. Each wait has a limit and names its step when it runs out.
namespace WindowSettle {

// How often a wait looks, and how long it waits by default.
constexpr double lookSeconds = 0.05;
constexpr double limitSeconds = 60;

// Finishes once waitingFor() gives an empty text at two looks a short while
// apart, so what a settled state sets off (a frame handed over, a repaint)
// lands too. Past the limit it throws DemoError "<step>: still waiting for
// <what waitingFor() gave> after <limit> s".
DemoTask until(DemoRun& run, std::function<QString()> waitingFor, QString step, double limit = limitSeconds);

// What the open windows still wait for, looked at again and again: empty
// once nothing (see above). A player counts as settled once its item has
// opened, no seek is on its way and it shows a picture; a paused one also
// once no new picture came for a moment, so the picture of where it stands
// is in. Keeps what it saw of each player between looks.
class WindowsWaiting {
public:
    QString operator()(AppCoordinator* coordinator);
    // What the player still waits for; empty without a player or an item.
    QString player(const PlayerController* player);

    // How long a paused player's pictures must have stopped coming.
    static constexpr int quietMilliseconds = 150;

private:
    struct Seen {
        quint64 frames = 0;
        QSize size;
        QElapsedTimer since;
    };
    QHash<const void*, Seen> m_seen;
};

// Until WindowsWaiting gives nothing. When the windows are on screen for a
// person to follow (TRIMORA_DEMO_VISIBLE=1), it also lasts at least
// watchSeconds, the pace the tour has always kept there.
DemoTask windows(DemoRun& run, QString step, double watchSeconds);

} // namespace WindowSettle
