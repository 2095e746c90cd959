#pragma once

#include <Qt>

// The clip editor's keyboard shortcuts, as a rule apart from the window: a
// key and its modifiers give a command. The Mac's Command is Ctrl here, its
// Control is Meta and its Option is Alt; only those and Shift count.
namespace EditorKeyMap {

enum class Command {
    none,
    playPause,
    removeSelected,
    showSequence, // leaves clip mode
    seek,         // by Match::seekStep seconds
    moveEarlier,
    moveLater,
    setIn,
    importFile,
    setOut,
    split,
    newProject,
    undo,
    redo,
};

struct Match {
    Command command = Command::none;
    double seekStep = 0;
    bool operator==(const Match&) const = default;
};

// The command for a key (a Qt::Key) in the given viewing mode; none passes the
// key on. Letters are matched by their key, so Caps Lock changes nothing.
Match match(int key, Qt::KeyboardModifiers modifiers, bool clipMode);

} // namespace EditorKeyMap
