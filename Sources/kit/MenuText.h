#pragma once

#include <QFont>
#include <QString>

// The text of a menu entry made from a title the user or a video site chose
// (a clip's, a window's, a chapter's). Qt reads "&" in a menu text as the
// mark of a mnemonic and a tab as the start of the shortcut column, and a
// long title would stretch the menu past the screen.
namespace MenuText {

// The widest a title gets in a menu before its middle gives way to "…".
constexpr int widestTitlePx = 360;

// The title as plain menu text: "&" doubled, tabs and line breaks as spaces.
QString escaped(const QString& title);

// The title on one line, shortened in the middle to fit widthPx in that
// font: for labels, which show "&" as written.
QString shortened(const QString& title, const QFont& font, int widthPx);

// The title shortened in the middle to fit widthPx in the menu's font, then
// escaped.
QString fromTitle(const QString& title, const QFont& font, int widthPx = widestTitlePx);

} // namespace MenuText
