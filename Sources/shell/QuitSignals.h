#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP (a kill, Ctrl+C, the end of a session) call the
// quit they are given, the one the Quit command runs, so the shutdown runs:
// the project is saved and running work is cancelled with its child programs.
// The handler only writes to a pipe; the quit happens on the main thread.
class QuitSignals : public QObject {
    Q_OBJECT
public:
    explicit QuitSignals(std::function<void()> quit, QObject* parent = nullptr);
    ~QuitSignals() override;

private:
    void takeSignal();

    std::function<void()> m_quit;
    QSocketNotifier* m_notifier = nullptr;
};
