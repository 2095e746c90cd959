/*
 * Checks QuickCutKeyMap::action case by case. Each row pairs a key and the modifiers held with the
 * Action expected, where an empty Action means the key is passed on. Both the command and the seek
 * step must match.
 */
#include "quickcut/QuickCutKeyMap.h"

#include <gtest/gtest.h>

namespace {

using QuickCutKeyMap::Action;
using QuickCutKeyMap::Command;

struct KeyCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    Action expected;
};

TEST(QuickCutKeyMap, MapsEachKeyWithTheModifiersItAllows)
{
    // Qt on macOS reports Command as ControlModifier and Control as MetaModifier, and these local
    // names follow that.
    const Qt::KeyboardModifiers command = Qt::ControlModifier;
    const Qt::KeyboardModifiers option = Qt::AltModifier;
    const Qt::KeyboardModifiers control = Qt::MetaModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    // The rows show these rules. The keypad flag changes nothing (Enter, Right). Escape ignores
    // every modifier. On the arrows Shift picks 5 s over Alt's tenth, while Ctrl or Meta keep the
    // 1 s step. Otherwise an extra modifier makes a key pass, and only the Ctrl mappings (Return,
    // E, W) want Ctrl.
    const KeyCase cases[] = {
        {"Ctrl+Return saves", Qt::Key_Return, command, {Command::save}},
        {"Ctrl+keypad Enter saves", Qt::Key_Enter, command | Qt::KeypadModifier, {Command::save}},
        {"Return alone passes", Qt::Key_Return, Qt::NoModifier, {}},
        {"Ctrl+Shift+Return passes", Qt::Key_Return, command | shift, {}},
        {"Space plays", Qt::Key_Space, Qt::NoModifier, {Command::togglePlay}},
        {"Shift+Space passes", Qt::Key_Space, shift, {}},
        {"Escape closes", Qt::Key_Escape, Qt::NoModifier, {Command::close}},
        {"Escape closes whatever is held", Qt::Key_Escape, command | shift | option, {Command::close}},
        {"Left steps back 1 s", Qt::Key_Left, Qt::NoModifier, {Command::seekBy, -1}},
        {"Shift+Left steps back 5 s", Qt::Key_Left, shift, {Command::seekBy, -5}},
        {"Alt+Shift+Left: Shift wins", Qt::Key_Left, shift | option, {Command::seekBy, -5}},
        {"Alt+Left steps a tenth", Qt::Key_Left, option, {Command::seekBy, -0.1}},
        {"Ctrl+Left stays 1 s", Qt::Key_Left, command, {Command::seekBy, -1}},
        {"Meta+Right stays 1 s", Qt::Key_Right, control, {Command::seekBy, 1}},
        {"Shift+Right steps 5 s", Qt::Key_Right, shift | Qt::KeypadModifier, {Command::seekBy, 5}},
        {"I sets the start", Qt::Key_I, Qt::NoModifier, {Command::setIn}},
        {"Shift+I passes", Qt::Key_I, shift, {}},
        {"O sets the end", Qt::Key_O, Qt::NoModifier, {Command::setOut}},
        {"Ctrl+O passes", Qt::Key_O, command, {}},
        {"[ goes to the start", Qt::Key_BracketLeft, Qt::NoModifier, {Command::toIn}},
        {"] goes to the end", Qt::Key_BracketRight, Qt::NoModifier, {Command::toOut}},
        {"E adds to the editor", Qt::Key_E, Qt::NoModifier, {Command::sendToEditor}},
        {"Ctrl+E adds to the editor", Qt::Key_E, command, {Command::sendToEditor}},
        {"Shift+E passes", Qt::Key_E, shift, {}},
        {"Meta+E passes", Qt::Key_E, control, {}},
        {"Ctrl+Shift+E passes", Qt::Key_E, command | shift, {}},
        {"R plays the selection", Qt::Key_R, Qt::NoModifier, {Command::playSelection}},
        {"Alt+R passes", Qt::Key_R, option, {}},
        {"Ctrl+W closes", Qt::Key_W, command, {Command::close}},
        {"W alone passes", Qt::Key_W, Qt::NoModifier, {}},
        {"an unmapped key passes", Qt::Key_Q, Qt::NoModifier, {}},
    };
    for (const KeyCase& c : cases) {
        const Action got = QuickCutKeyMap::action(c.key, c.modifiers);
        EXPECT_EQ(got.command, c.expected.command) << c.name;
        // EXPECT_DOUBLE_EQ allows only a few ulps, so the tenth step must come out as the double
        // -0.1 itself.
        EXPECT_DOUBLE_EQ(got.step, c.expected.step) << c.name;
    }
}

} // namespace
