#pragma once

#include <QKeySequence>
#include <QString>

// How the program names keys to the user, in help texts and on key caps alike:
// the names this desktop's menus show ("Ctrl+Return", "Ctrl+Shift+E"), so a
// shortcut reads the same in a menu, a help text and on a cap.
namespace KeyNames {

// A key or combination in words: "Ctrl+Return", "Ctrl+Shift+E", "Space".
QString text(const QKeySequence& keys);
// The same on a key cap, where Return and Enter are "↩" and the arrow keys
// their arrows: "Ctrl+↩", "←".
QString cap(const QKeySequence& keys);
// A modifier held on its own, as a cap names it: "Shift", "Alt", "Ctrl".
QString modifier(Qt::KeyboardModifier modifier);
// A help sentence ending with its key in parentheses: "Save the clip (Ctrl+S)".
QString help(const QString& sentence, const QKeySequence& keys);

} // namespace KeyNames
