/*
 * Finds a menu-bar action by its visible text, searching one level deep: the direct items of each
 * top-level menu, first match wins, null when there is no window or bar.
 */
#include "MenuItem.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace TestSupport {

QAction* menuItem(QWidget* window, const QString& title)
{
    const QMenuBar* bar = window ? window->findChild<QMenuBar*>() : nullptr;
    if (!bar)
        return nullptr;
    for (const QAction* top : bar->actions())
        if (top->menu())
            for (QAction* item : top->menu()->actions())
                if (item->text() == title)
                    return item;
    return nullptr;
}

} // namespace TestSupport
