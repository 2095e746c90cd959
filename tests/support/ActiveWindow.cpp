/*
 * Activates a window, then waits until the window system confirms it.
 */
#include "ActiveWindow.h"

#include <QTest>
#include <QWidget>

namespace TestSupport {

bool activateWindow(QWidget* window)
{
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

} // namespace TestSupport
