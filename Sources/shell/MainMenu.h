#pragma once

class AppCoordinator;
class QMenuBar;
class QWidget;

// The application's menus: "Snapkeel", "File", "Edit" and "Window", with the
// coordinator's actions and the standard ones. Every window gets its own menu
// bar built from the same table, so the shortcuts work in each of them.
namespace MainMenu {

// Fills the menu bar of one window (the window the standard items act on).
void install(AppCoordinator* coordinator, QMenuBar* bar, QWidget* window);

} // namespace MainMenu
