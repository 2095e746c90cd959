#pragma once

#include <QObject>

#include <functional>

// Every request to quit that reaches the application runs the one quit:
// Ctrl+Q in any of its windows, an alert, a dialog or a sheet included, where
// the menus' own shortcut cannot reach, and a quit asked of Qt by anyone else
// (which Qt would give up when a window refuses to close). Watches the
// application's events from creation until it goes.
class QuitRequests : public QObject {
    Q_OBJECT
public:
    explicit QuitRequests(std::function<void()> quit, QObject* parent = nullptr);
    ~QuitRequests() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_quit;
};
