#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;

// The symbol names the windows use ("play.fill", "checkmark.circle.fill", …)
// drawn from the freedesktop icon theme "breeze" by one name table, each with
// a picture of our own drawn when the theme lacks the icon. Names whose theme
// icon shows something else have no theme name: they are always our drawing.
namespace Symbols {

// Every symbol name of the table.
QStringList names();
// The icon theme name a symbol maps to; "" for a name outside the table or
// one that is always drawn.
QString themeName(const QString& symbol);
// The theme's file for a symbol, "" when it is not installed.
QString themeFile(const QString& symbol);

// Draws the symbol in the colour, fitted and centred inside the rectangle:
// from the theme when its file exists, else the drawn picture.
void paint(QPainter& painter, const QRectF& rect, const QString& symbol, const QColor& color);
// Always the drawn picture.
void paintDrawn(QPainter& painter, const QRectF& rect, const QString& symbol, const QColor& color);
// The symbol as an icon of the given size in points.
QIcon icon(const QString& symbol, const QColor& color, int size = 16);

// The application's own picture, built into the program: the tray item and
// every window show it, whatever icon theme there is.
QIcon applicationIcon();

} // namespace Symbols
