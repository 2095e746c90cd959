#pragma once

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

} // namespace WindowPresenter
