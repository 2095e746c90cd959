#pragma once

// What a quit does to what is on the screen, whatever a window would answer
// to a close of its own: open menus close, then every alert, dialog and sheet
// ends as dismissed (a modal one's wait on the stack ends with it), then every
// other window closes as its close button would close it, so each keeps what
// it keeps at a close.
namespace WindowsAtQuit {

void closeAll();

} // namespace WindowsAtQuit
