#pragma once

#include <QObject>
#include <QString>

// What the main menu and Settings use of an application-update framework's
// controller.
class AppUpdateController {
public:
    virtual ~AppUpdateController() = default;
    virtual void checkForUpdates() = 0;
    virtual bool automaticallyChecksForUpdates() const = 0;
    virtual void setAutomaticallyChecksForUpdates(bool on) = 0;
};

// The application's own updates, and its version text. On Linux the system's
// package manager updates the application, so there is no update controller:
// the main menu offers no "Check for Updates…" and Settings shows the
// explanation in place of the update toggle and button.
class AppUpdater : public QObject {
    Q_OBJECT
public:
    explicit AppUpdater(QObject* parent = nullptr);

    // The update controller; always absent here.
    AppUpdateController* controller() const { return nullptr; }
    // The application's version, "unknown" when it has none.
    QString version() const;
    static QString versionText(const QString& applicationVersion);

    // Shown by Settings when there is no update controller.
    static inline const QString noSelfUpdateText =
        QStringLiteral("Snapkeel does not update itself: new versions come through your package manager.");

signals:
    // Announced before the automatic-check flag of a controller changes.
    void changed();
};
