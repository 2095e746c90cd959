/*
 * Turns SIGTERM, SIGINT and SIGHUP into a call on the main thread. The handler writes the signal
 * number as one byte into a socket pair. A notifier on the other end wakes the event loop, which
 * reads the byte, logs the signal and runs quit. If the pair cannot be made, no handler is
 * installed and the signals keep their default action.
 */
#include "shell/QuitSignals.h"

#include "core/log/DebugLog.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int quitSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The write end is used from the signal handler, the read end by the notifier.
int pipeEnds[2] = {-1, -1};

void onSignal(int number)
{
    const char byte = static_cast<char>(number);
    // errno is saved and restored because write may change it, and the interrupted code may be
    // reading it.
    const int saved = errno;
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[0], &byte, 1);
    errno = saved;
}

} // namespace

QuitSignals::QuitSignals(std::function<void()> quit, QObject* parent) : QObject(parent), m_quit(std::move(quit))
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pipeEnds) != 0) {
        debugLog(QStringLiteral("quit signals are not handled: no socket pair"));
        return;
    }
    ::fcntl(pipeEnds[0], F_SETFL, O_NONBLOCK);
    m_notifier = new QSocketNotifier(pipeEnds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::takeSignal);
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART resumes system calls the signal interrupts instead of failing them with EINTR.
    action.sa_flags = SA_RESTART;
    for (const int number : quitSignals)
        ::sigaction(number, &action, nullptr);
}

QuitSignals::~QuitSignals()
{
    // Default dispositions come back before the sockets close, so a late signal cannot make the
    // handler write to a closed descriptor.
    for (const int number : quitSignals)
        std::signal(number, SIG_DFL);
    delete m_notifier;
    for (int& end : pipeEnds) {
        if (end >= 0)
            ::close(end);
        end = -1;
    }
}

void QuitSignals::takeSignal()
{
    char byte = 0;
    if (::read(pipeEnds[1], &byte, 1) != 1)
        return;
    // The byte holds the signal number, and sigabbrev_np gives its short name, for example TERM.
    debugLog(QStringLiteral("quitting on signal SIG") + QString::fromLatin1(sigabbrev_np(byte)));
    m_quit();
}
