/*
 * Builds a menu action that runs its stored handler when triggered, with an optional one-key
 * shortcut.
 */
#include "kit/ActionMenuItem.h"

#include <QKeySequence>

ActionMenuItem::ActionMenuItem(const QString& title, const QString& key, Qt::KeyboardModifiers modifiers,
                               std::function<void()> handler, QObject* parent)
    : QAction(title, parent)
    , m_handler(std::move(handler))
{
    if (!key.isEmpty()) {
        const QKeySequence base(key.toUpper());
        // Only the sequence's first key is kept, with the given modifiers; a key text that parses
        // to no sequence sets no shortcut.
        if (!base.isEmpty())
            setShortcut(QKeySequence(QKeyCombination(modifiers, base[0].key())));
        // Shown beside the title; the window's own key handler acts on the key.
        setShortcutContext(Qt::WidgetShortcut);
    }
    connect(this, &QAction::triggered, this, &ActionMenuItem::fire);
}

void ActionMenuItem::fire()
{
    if (m_handler)
        m_handler();
}
