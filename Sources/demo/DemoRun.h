#pragma once

#include "demo/DemoEnvironment.h"
#include "shell/AppCoordinator.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class QWidget;

// One demo run: what every scenario is handed (the coordinator, the demo
// folder, the media files, the environment as read at the start), the
// picture and wait functions, and the ending that writes "done.txt".
//
// A run ends "ok" only when its scenario finished without an error and every
// picture it asked for was written; anything else ends it "failed: <why>".
class DemoRun : public QObject {
    Q_OBJECT
public:
    using Scenario = std::function<QFuture<void>(DemoRun&)>;

    DemoRun(AppCoordinator* coordinator, QString folder, DemoEnvironment environment, QObject* parent = nullptr);

    AppCoordinator* coordinator() const { return m_coordinator; }
    const QString& folder() const { return m_folder; }
    const QStringList& files() const { return m_files; }
    const DemoEnvironment& environment() const { return m_environment; }

    // Pictures the window into the demo folder under name. Never throws; a
    // picture that could not be made is logged and fails the run at its end.
    void shot(QWidget* window, const QString& name);
    // Finishes after the given time, the user interface running meanwhile.
    QFuture<void> pause(double seconds);

    // Runs the scenario and ends the run when its future finishes. No
    // scenario (not part of this build) ends it at once as failed.
    void start(const Scenario& scenario, const QString& name);
    // The failure ending: "[demo] FAILED: <why>" and "failed: <why>".
    void fail(const QString& description);
    // Writes "done.txt" for a scenario that finished without an error.
    void succeed();
    // What succeed() writes in place of "ok", for a scenario whose marker is
    // its report.
    void setDoneText(const QString& text) { m_doneText = text; }

    // A step that meets a failure and goes on reports it here: the line is
    // logged with the demo prefix and kept, and the guided tour ends failed
    // at its end when any was. Only this run's own steps count, never what
    // another program (or a title, or a cue) puts in the shared debug log.
    void stepFailed(const QString& line);
    const QStringList& stepFailures() const { return m_stepFailures; }

    bool ended() const { return m_ended; }
    // Called once "done.txt" has been written, with whether the run was ok.
    std::function<void(bool ok)> onEnded;

    // "done.txt" in the folder, written atomically; false when it failed.
    static bool writeDone(const QString& folder, const QString& text);

private:
    QPointer<AppCoordinator> m_coordinator;
    QString m_folder;
    DemoEnvironment m_environment;
    QStringList m_files;
    QStringList m_failedShots;
    QStringList m_stepFailures;
    QString m_doneText = QStringLiteral("ok");
    bool m_ended = false;
};
