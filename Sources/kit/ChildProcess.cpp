/*
 * Runs external programs in process groups of their own, so that ending one ends every process it
 * spawned. A ChildProcess object drives an asynchronous run on its thread's event loop: start()
 * creates the QProcess and timers, the started, output, finished and error handlers fill one
 * ProcessResult, and complete() hands it once to the finished signal and the future. The static
 * run() blocks instead, waiting in slices so that a cancel check and a time limit can act between
 * waits. killProcessGroup() ends a group by its id outside any ChildProcess.
 */
#include "kit/ChildProcess.h"

#include "kit/WorkPriority.h"

#include <QElapsedTimer>
#include <QPromise>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <optional>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// Each child leads a process group of its own, so one signal reaches every
// process it starts. It is also killed when the thread that started it dies,
// so that a crash or a kill of this program leaves no program behind; a
// parent already gone before the request took effect is checked for. Every
// program runs a little below this program's own threads, and a side program
// started while urgent work runs is lowered further before it runs a thing.
void prepareProcess(QProcess& process, ProcessPriority priority = ProcessPriority::normal)
{
    const pid_t parent = ::getpid();
    const bool lowered = priority == ProcessPriority::side && WorkPriority::urgentRunning();
    // The modifier runs in the child after the fork and before the program starts; setpgid(0, 0)
    // makes the child's process id its group id, which is why kill(-pid) reaches the whole group.
    process.setChildProcessModifier([parent, lowered] {
        ::setpgid(0, 0);
        ::setpriority(PRIO_PROCESS, 0, lowered ? WorkPriority::sideNiceness : WorkPriority::programNiceness);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before the prctl call, the child was already reparented and no death
        // signal would ever come, so it exits at once.
        if (::getppid() != parent)
            ::_exit(127);
    });
}

} // namespace

void killProcessGroup(qint64 groupId, int graceMilliseconds)
{
    // kill(-0) would signal the caller's own group, so zero and negative ids are refused.
    if (groupId <= 0)
        return;
    const pid_t group = static_cast<pid_t>(groupId);
    // If the group is already gone, no SIGKILL is scheduled.
    if (::kill(-group, SIGTERM) != 0)
        return;
    // The SIGKILL fires only if the calling thread's event loop runs after the grace.
    QTimer::singleShot(graceMilliseconds, [group] { ::kill(-group, SIGKILL); });
}

ChildProcess::ChildProcess(QString program, QStringList arguments, QObject* parent)
    : QObject(parent), m_program(std::move(program)), m_arguments(std::move(arguments))
{
}

ChildProcess::~ChildProcess()
{
    // No grace here: the object is going away, so the group gets SIGKILL at once and the wait is
    // bounded to 3 seconds.
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_result.cancelled = true;
        if (m_pid > 0)
            ::kill(-static_cast<pid_t>(m_pid), SIGKILL);
        m_process->waitForFinished(3000);
    }
    // Anyone awaiting the future still gets a result, marked cancelled, when the object dies
    // first.
    if (m_promise && !m_done) {
        m_result.cancelled = true;
        m_done = true;
        m_promise->addResult(m_result);
        m_promise->finish();
    }
}

void ChildProcess::setWorkingDirectory(const QString& directory) { m_workingDirectory = directory; }

void ChildProcess::setEnvironment(const QProcessEnvironment& environment)
{
    m_environment = environment;
    m_hasEnvironment = true;
}

void ChildProcess::setTimeout(int milliseconds) { m_timeoutMs = milliseconds; }

void ChildProcess::setKeepOutput(bool keep) { m_keepOutput = keep; }

void ChildProcess::setStandardInput(const QByteArray& bytes)
{
    m_standardInput = bytes;
    m_hasStandardInput = true;
}

bool ChildProcess::isRunning() const { return m_process && m_process->state() != QProcess::NotRunning; }

qint64 ChildProcess::processId() const { return m_pid; }

QFuture<ProcessResult> ChildProcess::start()
{
    // One start per object; a second would replace the promise and process.
    Q_ASSERT(!m_process);
    m_promise = std::make_shared<QPromise<ProcessResult>>();
    m_promise->start();
    QFuture<ProcessResult> future = m_promise->future();

    m_process = new QProcess(this);
    prepareProcess(*m_process);
    if (!m_workingDirectory.isEmpty())
        m_process->setWorkingDirectory(m_workingDirectory);
    if (m_hasEnvironment)
        m_process->setProcessEnvironment(m_environment);
    // Without given input the program reads the null device and sees end of input instead of
    // sharing this program's stdin.
    if (!m_hasStandardInput)
        m_process->setStandardInputFile(QProcess::nullDevice());

    connect(m_process, &QProcess::readyReadStandardOutput, this, &ChildProcess::readStandardOutput);
    connect(m_process, &QProcess::readyReadStandardError, this, &ChildProcess::readStandardError);
    connect(m_process, &QProcess::finished, this, &ChildProcess::onFinished);
    connect(m_process, &QProcess::errorOccurred, this, &ChildProcess::onErrorOccurred);
    connect(m_process, &QProcess::started, this, [this] {
        m_pid = m_process->processId();
        // A cancel that came while the program was starting had no group to end yet.
        if (m_result.cancelled) {
            terminateGroup();
            return;
        }
        // Input is written only once the program runs, then the write channel is closed so the
        // program sees its end.
        if (m_hasStandardInput) {
            m_process->write(m_standardInput);
            m_process->closeWriteChannel();
        }
    });

    if (m_timeoutMs > 0) {
        m_timer = new QTimer(this);
        m_timer->setSingleShot(true);
        connect(m_timer, &QTimer::timeout, this, [this] {
            if (!isRunning())
                return;
            // Marked before the signals are sent, so onFinished knows to clear the rest of the
            // group.
            m_result.timedOut = true;
            terminateGroup();
        });
        m_timer->start(m_timeoutMs);
    }

    m_process->start(m_program, m_arguments);
    return future;
}

void ChildProcess::cancel()
{
    if (m_done)
        return;
    // Set even before the program has started; the started handler then ends the group.
    m_result.cancelled = true;
    if (isRunning())
        terminateGroup();
}

void ChildProcess::terminateGroup()
{
    // Cancelled before the started signal was handled: the id is known from the fork.
    if (m_pid <= 0 && m_process)
        m_pid = m_process->processId();
    if (m_pid <= 0)
        return;
    ::kill(-static_cast<pid_t>(m_pid), SIGTERM);
    if (!m_killTimer) {
        m_killTimer = new QTimer(this);
        m_killTimer->setSingleShot(true);
        connect(m_killTimer, &QTimer::timeout, this, [this] {
            if (m_pid > 0)
                ::kill(-static_cast<pid_t>(m_pid), SIGKILL);
        });
    }
    // Each call restarts the 1500 ms grace before SIGKILL rather than adding a second timer.
    m_killTimer->start(1500);
}

void ChildProcess::readStandardOutput()
{
    const QByteArray bytes = m_process->readAllStandardOutput();
    if (m_keepOutput)
        m_result.standardOutput += bytes;
    emit standardOutputBytes(bytes);
    for (const QByteArray& line : m_stdoutLines.feed(bytes))
        emit standardOutputLine(line);
}

void ChildProcess::readStandardError()
{
    const QByteArray bytes = m_process->readAllStandardError();
    if (m_keepOutput)
        m_result.standardError += bytes;
    for (const QByteArray& line : m_stderrLines.feed(bytes))
        emit standardErrorLine(line);
}

void ChildProcess::onFinished(int exitCode, QProcess::ExitStatus status)
{
    // Drains what arrived after the last ready-read, then emits what the splitters' finish() still
    // returns.
    readStandardOutput();
    readStandardError();
    for (const QByteArray& line : m_stdoutLines.finish())
        emit standardOutputLine(line);
    for (const QByteArray& line : m_stderrLines.finish())
        emit standardErrorLine(line);
    m_result.exitCode = exitCode;
    m_result.crashed = status == QProcess::CrashExit;
    // A cancelled or timed-out run leaves nothing of its group behind.
    if ((m_result.cancelled || m_result.timedOut) && m_pid > 0)
        ::kill(-static_cast<pid_t>(m_pid), SIGKILL);
    complete();
}

void ChildProcess::onErrorOccurred(QProcess::ProcessError error)
{
    // Only a failed start completes here; other errors are left to onFinished.
    if (error != QProcess::FailedToStart)
        return;
    m_result.failedToStart = true;
    m_result.errorString = m_process->errorString();
    complete();
}

void ChildProcess::complete()
{
    // Guards against a second completion, such as from the destructor after finishing.
    if (m_done)
        return;
    m_done = true;
    if (m_timer)
        m_timer->stop();
    if (m_killTimer)
        m_killTimer->stop();
    emit finished(m_result);
    m_promise->addResult(m_result);
    m_promise->finish();
}

ProcessResult ChildProcess::run(const QString& program, const QStringList& arguments, int timeoutMilliseconds,
                                const QProcessEnvironment& environment)
{
    // The empty check makes this the overload with no cancel.
    return run(program, arguments, timeoutMilliseconds, environment, {});
}

ProcessResult ChildProcess::run(const QString& program, const QStringList& arguments, int timeoutMilliseconds,
                                const QProcessEnvironment& environment, const CancelCheck& cancelled)
{
    // How often a cancel is looked for: short enough that nobody waits on it.
    constexpr int cancelSliceMs = 10;
    const ProcessPriority priority = WorkPriority::current();
    ProcessResult result;
    std::optional<WorkPriority::UrgentWork> urgent;
    // The guard lives in the optional until run() returns, so urgent work counts as running for
    // the whole run.
    if (priority == ProcessPriority::urgent)
        urgent.emplace();
    // A side program starts once it may run, rather than run a moment and be held.
    if (priority == ProcessPriority::side && !WorkPriority::waitUntilSideMayRun(cancelled)) {
        result.cancelled = true;
        return result;
    }
    QProcess process;
    prepareProcess(process, priority);
    process.setStandardInputFile(QProcess::nullDevice());
    // An empty environment means the child inherits this program's environment.
    if (!environment.isEmpty())
        process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForStarted(-1)) {
        result.failedToStart = true;
        result.errorString = process.errorString();
        return result;
    }
    const qint64 pid = process.processId();
    const bool side = priority == ProcessPriority::side;
    // A side program's time limit counts only the time it was let run.
    QElapsedTimer clock;
    clock.start();
    // Example: with a 5000 ms limit, 7000 ms on the clock and 3000 ms more held, ranFor() is 4000,
    // so the program is not late.
    const qint64 heldBefore = side ? WorkPriority::heldMilliseconds() : 0;
    const auto ranFor = [&] {
        return clock.elapsed() - (side ? WorkPriority::heldMilliseconds() - heldBefore : 0);
    };
    if (side)
        WorkPriority::enlistSide(pid);
    // With a cancel check the wait is 10 ms; with no limit it waits without end; otherwise it
    // waits the remaining run time, at least 1 ms.
    const auto slice = [&] {
        if (cancelled)
            return cancelSliceMs;
        if (timeoutMilliseconds <= 0)
            return -1;
        return static_cast<int>(std::max<qint64>(timeoutMilliseconds - ranFor(), 1));
    };
    // The state check stops the loop when waitForFinished returns false only because the program
    // has already ended.
    while (!process.waitForFinished(slice()) && process.state() != QProcess::NotRunning) {
        const bool calledOff = cancelled && cancelled();
        const bool late = timeoutMilliseconds > 0 && ranFor() >= timeoutMilliseconds;
        if (calledOff || late) {
            result.cancelled = calledOff;
            result.timedOut = !calledOff;
            ::kill(-static_cast<pid_t>(pid), SIGKILL);
            process.waitForFinished(3000);
            break;
        }
    }
    if (side)
        WorkPriority::dismissSide(pid);
    result.exitCode = process.exitCode();
    result.crashed = process.exitStatus() == QProcess::CrashExit;
    result.standardOutput = process.readAllStandardOutput();
    result.standardError = process.readAllStandardError();
    return result;
}
