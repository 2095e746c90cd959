#pragma once

class QRect;
class QSize;
class QWidget;

// Brings a top-level window forward, the one way every window is shown.
namespace WindowPresenter {

enum class Visibility {
    // Shown, raised and activated.
    shown,
    // Shown invisibly: fully transparent, ignoring the mouse and taking no
    // focus, so a run can picture its windows without covering the screen.
    hidden,
};

void present(QWidget* window, Visibility visibility);

// Where a window opens, as its frame (title bar and borders included): as
// large as asked but no larger than the available area, and never smaller
// than its minimum; centred in the area when asked, else moved just enough to
// lie inside it.
QRect fitted(const QRect& frame, QSize minimumFrame, const QRect& available, bool centred);

// Sizes and places a window by fitted() on its screen's available area. Until
// the window manager has framed it the frame is taken to be that of another
// framed window, else a title bar's height, and the window manager is asked
// to put the frame's corner at the place, whenever its frame comes. A window
// that was never placed and is not centred keeps the window manager's choice
// of place.
void fitToScreen(QWidget* window, bool centred);

} // namespace WindowPresenter
