#pragma once

class QAction;
class QString;
class QWidget;

namespace TestSupport {

// The item of a window's menu bar with this title; null when it has none.
QAction* menuItem(QWidget* window, const QString& title);

} // namespace TestSupport
