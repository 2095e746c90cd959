#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP (a kill, Ctrl+C, the end of a session) quit the
// application the way its Quit command does, so the shutdown runs: the
// project is saved and running work is cancelled with its child programs. The
// handler only writes to a pipe; the quit happens on the main thread.
class QuitSignals : public QObject {
    Q_OBJECT
public:
    explicit QuitSignals(QObject* parent = nullptr);
    ~QuitSignals() override;

private:
    void takeSignal();

    QSocketNotifier* m_notifier = nullptr;
};
