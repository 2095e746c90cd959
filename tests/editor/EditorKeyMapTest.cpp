// The clip editor's key map: which key and modifiers give which command.

#include "editor/EditorKeyMap.h"

#include <gtest/gtest.h>

namespace {

using EditorKeyMap::Command;
using EditorKeyMap::Match;

// Each row pairs a key, its modifiers and whether the editor shows one piece (clipMode) with the
// Match expected; an empty Match ({}) means the key map leaves the key to the rest of the window.
TEST(EditorKeyMapTest, KeysGiveTheirCommands)
{
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers cmd = Qt::ControlModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers alt = Qt::AltModifier;
    const Qt::KeyboardModifiers meta = Qt::MetaModifier;
    // For seek, the Match holds a signed step in seconds after the command; the other commands
    // carry no value.
    struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool clipMode;
        Match expected;
    };
    // The table pins down the seek steps: no modifier, Control or Meta step 1 s, Alt 0.1 s, Shift
    // 5 s, and Shift beats Alt when both are held. Escape only maps in clip mode, Shift with
    // Control+Z redoes while adding Meta or Alt makes it pass, and the keypad flag alone is not
    // counted as a modifier.
    const Case cases[] = {
        {"space plays", Qt::Key_Space, none, false, {Command::playPause}},
        {"shift+space passes", Qt::Key_Space, shift, false, {}},
        {"backspace removes", Qt::Key_Backspace, none, false, {Command::removeSelected}},
        {"forward delete removes", Qt::Key_Delete, none, false, {Command::removeSelected}},
        {"ctrl+delete passes", Qt::Key_Delete, cmd, false, {}},
        {"escape in clip mode", Qt::Key_Escape, none, true, {Command::showSequence}},
        {"escape with shift in clip mode", Qt::Key_Escape, shift, true, {Command::showSequence}},
        {"escape in sequence mode passes", Qt::Key_Escape, none, false, {}},
        {"left 1 s", Qt::Key_Left, none, false, {Command::seek, -1}},
        {"ctrl+left still 1 s", Qt::Key_Left, cmd, false, {Command::seek, -1}},
        {"meta+left still 1 s", Qt::Key_Left, meta, false, {Command::seek, -1}},
        {"alt+left 0.1 s", Qt::Key_Left, alt, false, {Command::seek, -0.1}},
        {"shift+right 5 s", Qt::Key_Right, shift, false, {Command::seek, 5}},
        {"alt+shift+right: shift wins", Qt::Key_Right, alt | shift, false, {Command::seek, 5}},
        {"ctrl+[ earlier", Qt::Key_BracketLeft, cmd, false, {Command::moveEarlier}},
        {"ctrl+] later", Qt::Key_BracketRight, cmd, false, {Command::moveLater}},
        {"[ alone passes", Qt::Key_BracketLeft, none, false, {}},
        {"i sets in", Qt::Key_I, none, true, {Command::setIn}},
        {"i in sequence mode still used", Qt::Key_I, none, false, {Command::setIn}},
        {"ctrl+i imports", Qt::Key_I, cmd, false, {Command::importFile}},
        {"o sets out", Qt::Key_O, none, true, {Command::setOut}},
        {"ctrl+b splits", Qt::Key_B, cmd, false, {Command::split}},
        {"s splits", Qt::Key_S, none, false, {Command::split}},
        {"shift+s passes", Qt::Key_S, shift, false, {}},
        {"ctrl+n new project", Qt::Key_N, cmd, false, {Command::newProject}},
        {"ctrl+z undoes", Qt::Key_Z, cmd, false, {Command::undo}},
        {"shift+ctrl+z redoes", Qt::Key_Z, shift | cmd, false, {Command::redo}},
        {"meta+ctrl+z passes", Qt::Key_Z, meta | cmd, false, {}},
        {"alt+ctrl+z passes", Qt::Key_Z, alt | cmd, false, {}},
        {"keypad flag is not a modifier", Qt::Key_Space, Qt::KeypadModifier, false, {Command::playPause}},
        {"other keys pass", Qt::Key_Q, none, false, {}},
    };
    // EXPECT_EQ keeps going after a failing row, and the streamed name tells which row it was.
    for (const Case& c : cases)
        EXPECT_EQ(EditorKeyMap::match(c.key, c.modifiers, c.clipMode), c.expected) << c.name;
}

} // namespace
