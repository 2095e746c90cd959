/*
 * Turns a key code and its modifiers into a QuickCutKeyMap::Action by first dropping every
 * modifier except Shift, Ctrl, Alt and Meta. Most letter and bracket keys act only with no
 * modifier held. Return and W need Ctrl alone, Escape closes whatever is held, and the arrows
 * always seek. Any key not listed gives the default action, whose command is none.
 */
#include "quickcut/QuickCutKeyMap.h"

namespace QuickCutKeyMap {

Action action(int key, Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers held =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool none = held == Qt::NoModifier;
    const bool commandAlone = held == Qt::ControlModifier;

    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return commandAlone ? Action{Command::save} : Action{};
    case Qt::Key_Space:
        return none ? Action{Command::togglePlay} : Action{};
    case Qt::Key_Escape:
        return {Command::close};
    case Qt::Key_Left:
    case Qt::Key_Right: {
        // Shift wins over Alt; Ctrl and Meta change nothing.
        const double step = held.testFlag(Qt::ShiftModifier) ? 5 : held.testFlag(Qt::AltModifier) ? 0.1 : 1;
        // Example: Shift+Left gives a step of -5, Alt+Right gives 0.1, and Shift+Alt+Right gives
        // 5.
        return {Command::seekBy, key == Qt::Key_Left ? -step : step};
    }
    case Qt::Key_I:
        return none ? Action{Command::setIn} : Action{};
    case Qt::Key_O:
        return none ? Action{Command::setOut} : Action{};
    case Qt::Key_BracketLeft:
        return none ? Action{Command::toIn} : Action{};
    case Qt::Key_BracketRight:
        return none ? Action{Command::toOut} : Action{};
    case Qt::Key_E:
        // Only Shift, Alt and Meta block this key, so E with no modifier and E with Ctrl alone
        // both send to the editor.
        return (held & (Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier)) ? Action{}
                                                                                  : Action{Command::sendToEditor};
    case Qt::Key_R:
        return none ? Action{Command::playSelection} : Action{};
    case Qt::Key_W:
        return commandAlone ? Action{Command::close} : Action{};
    default:
        return {};
    }
}

} // namespace QuickCutKeyMap
