#pragma once

#include <Qt>

// The Quick Cut window's keys as plain rules, so they are tested without a
// window. Only Shift, Ctrl (the Command key's place here), Alt (Option) and
// Meta (Control) count; Caps Lock and the keypad flag are ignored, and
// letters are matched by key, so a capital typed with Caps Lock is the same
// letter.
namespace QuickCutKeyMap {

enum class Command { none, save, togglePlay, close, seekBy, setIn, setOut, toIn, toOut, sendToEditor, playSelection };

struct Action {
    Command command = Command::none;
    // seekBy only: seconds to move the playhead, negative to go back.
    double step = 0;
    bool operator==(const Action&) const = default;
};

// The action for a key press; none lets the key reach the window.
Action action(int key, Qt::KeyboardModifiers modifiers);

} // namespace QuickCutKeyMap
