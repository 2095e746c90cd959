#pragma once

#include <QFont>
#include <QProcessEnvironment>
#include <QString>

// The one font of the channel name, on screen and in exports: Arial Bold's
// stand-in from the font table.
namespace BrandingFont {

inline const QString postScriptName = QStringLiteral("Arial-BoldMT");

// The font file that exports draw the name with, found once through the font
// table's fontconfig file; empty when fontconfig cannot be asked (ffmpeg then
// takes its default font).
QString file();

// The same lookup, not kept: fc-match run with that environment.
QString resolveFile(const QProcessEnvironment& environment);

// The font the overlay draws the name in, at a size in pixels.
QFont font(double pixelSize);

// A name's width in pixels in that font at a size in pixels.
double width(const QString& name, double pixelSize);

} // namespace BrandingFont
