#pragma once

class QWidget;

namespace TestSupport {

// Makes the window the active one, as a click on it would; false when the
// window system did not follow.
bool activateWindow(QWidget* window);

} // namespace TestSupport
