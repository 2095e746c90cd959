#pragma once

#include <QObject>
#include <QtGlobal>

#include <functional>

// Work the user is waiting for goes before side work. Urgent work is a listen,
// an export or the face search a framing waits for; side work is what the
// user did not ask to wait for (a clip's derived pictures). A thread says
// what its work is with a Scope; while any urgent work runs, the programs
// that side work runs through the one runner (ChildProcess::run) hold still
// (stopped, with every process they start) and go on once it ends; side work
// that can wait starts after it.
//
// Held programs are also lowered to the lowest scheduling priority, and stay
// so: raising them again needs a privilege a desktop program does not have,
// and side programs are short. Their time limits count only the time they
// ran. While anyone waits for background jobs to end (an object about to
// die), held programs go on, so that nobody waits on a program held still.
enum class ProcessPriority {
    normal, // neither: the default
    urgent, // the user waits for it: side programs yield while it runs
    side,   // yields while urgent work runs
};

namespace WorkPriority {

// The niceness every program starts at: a little below this program's own
// threads, so that on cores full of our programs (a listen beside a face
// search, say) the windows are still drawn and closed at once.
constexpr int programNiceness = 5;

// The niceness side programs are lowered to.
constexpr int sideNiceness = 19;

// Held for as long as urgent work runs (a listen, an export's ffmpeg); any
// thread. A program run by a thread of urgent priority holds one for its run.
class UrgentWork {
public:
    UrgentWork();
    ~UrgentWork();
    UrgentWork(const UrgentWork&) = delete;
    UrgentWork& operator=(const UrgentWork&) = delete;
};

// Whether any urgent work runs now.
bool urgentRunning();

// The priority of the work the calling thread does, which the programs it
// runs take. Normal unless a Scope says otherwise; work that spreads over
// threads of its own hands it on.
ProcessPriority current();

// Sets the calling thread's priority for as long as it lives, as side work
// on the thread pool does around its whole job.
class Scope {
public:
    explicit Scope(ProcessPriority priority);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    ProcessPriority m_previous;
};

// Calls `then` on the context's thread once no urgent work runs: at once (in
// this call) when none runs, else when the last urgent work ends; never when
// the context is gone by then. Call it on the context's thread.
void whenNoUrgentWork(QObject* context, std::function<void()> then);

// The runner's side of it: a side program's process group, enlisted once
// started (lowered and held at once while urgent work runs, and whenever
// urgent work begins) and dismissed when it ends.
void enlistSide(qint64 processGroup);
void dismissSide(qint64 processGroup);

// Blocks the calling thread while side programs are held still, so that a
// side program starts only once it may run; false when `cancelled` says so
// first (asked every few milliseconds).
bool waitUntilSideMayRun(const std::function<bool()>& cancelled);

// Milliseconds side programs have been held still so far, over the whole
// run of this program: a side program's time limit leaves out what this grew
// by while it ran.
qint64 heldMilliseconds();

// Held for as long as a thread waits for background jobs to end: held side
// programs go on meanwhile, since the jobs may be waiting on them.
class SideWorkAwaited {
public:
    SideWorkAwaited();
    ~SideWorkAwaited();
    SideWorkAwaited(const SideWorkAwaited&) = delete;
    SideWorkAwaited& operator=(const SideWorkAwaited&) = delete;
};

} // namespace WorkPriority
