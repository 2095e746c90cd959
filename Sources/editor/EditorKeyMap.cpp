/*
 * Maps a key and its modifiers to an editor command through one switch over the key. The modifiers
 * are first cut down to Shift, Ctrl, Alt and Meta. Most keys then need an exact set of them, so an
 * extra modifier yields no command. The arrows instead read single modifiers to scale a seek step.
 */
#include "editor/EditorKeyMap.h"

namespace EditorKeyMap {

Match match(int key, Qt::KeyboardModifiers modifiers, bool clipMode)
{
    // Masking drops other flags, such as the keypad flag, so they never stop a match.
    const Qt::KeyboardModifiers counted =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool none = counted == Qt::NoModifier;
    const bool command = counted == Qt::ControlModifier;
    const bool shiftCommand = counted == (Qt::ShiftModifier | Qt::ControlModifier);
    switch (key) {
    case Qt::Key_Space:
        return none ? Match{Command::playPause} : Match{};
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return none ? Match{Command::removeSelected} : Match{};
    case Qt::Key_Escape:
        return clipMode ? Match{Command::showSequence} : Match{};
    case Qt::Key_Left:
    case Qt::Key_Right: {
        // Shift wins over Alt; Ctrl and Meta leave the step alone.
        const double step = modifiers & Qt::ShiftModifier ? 5 : modifiers & Qt::AltModifier ? 0.1 : 1;
        // Example: Shift+Left gives seekStep -5, Alt+Right 0.1, Ctrl+Right 1, Shift+Alt+Right 5.
        return {Command::seek, key == Qt::Key_Left ? -step : step};
    }
    case Qt::Key_BracketLeft:
        return command ? Match{Command::moveEarlier} : Match{};
    case Qt::Key_BracketRight:
        return command ? Match{Command::moveLater} : Match{};
    case Qt::Key_I:
        return none ? Match{Command::setIn} : command ? Match{Command::importFile} : Match{};
    case Qt::Key_O:
        return none ? Match{Command::setOut} : Match{};
    case Qt::Key_B:
        return command ? Match{Command::split} : Match{};
    case Qt::Key_S:
        return none ? Match{Command::split} : Match{};
    case Qt::Key_N:
        return command ? Match{Command::newProject} : Match{};
    case Qt::Key_Z:
        // Ctrl+Z and Ctrl+Shift+Z never collide, because command requires exactly Ctrl.
        return command ? Match{Command::undo} : shiftCommand ? Match{Command::redo} : Match{};
    default:
        return {};
    }
}

} // namespace EditorKeyMap
