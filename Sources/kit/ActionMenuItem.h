#pragma once

#include <QAction>

#include <functional>

// A menu item that runs its own stored action when chosen, so it works in any
// menu without a receiver elsewhere.
class ActionMenuItem : public QAction {
    Q_OBJECT
public:
    // The key is shown as the item's shortcut: a text such as "t" (may be
    // empty) with its modifiers.
    ActionMenuItem(const QString& title, const QString& key, Qt::KeyboardModifiers modifiers,
                   std::function<void()> handler, QObject* parent = nullptr);

    void fire();

private:
    std::function<void()> m_handler;
};
