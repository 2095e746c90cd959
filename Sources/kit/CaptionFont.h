#pragma once

#include "core/captions/CaptionMetrics.h"
#include "core/export/CaptionStage.h"

#include <QFont>
#include <QString>

#include <functional>
#include <optional>

// Text widths and line heights of the caption, headline and branding fonts,
// taken from the font files themselves (never from the screen), through the
// one font table. Safe to call from any thread.
namespace CaptionFont {

// The line-height ratio used when the font is not installed.
inline constexpr double fallbackLineHeightRatio = 1.366;

// The font for a macOS PostScript or full name at a pixel size; nothing when
// its stand-in is not installed.
std::optional<QFont> font(const QString& postScriptName, double pixelSize);

bool isInstalled(const QString& postScriptName);

// The text's width set at size 100, times size / 100; without the font,
// size x characters x 0.6. Unkerned, as ffmpeg's subtitle renderer sets
// caption scripts.
double width(const QString& text, const QString& postScriptName, double size);

// The width of a text in output pixels in the metrics' font at its size.
std::function<double(const QString&)> measure(const CaptionMetrics& metrics);

// The font's line height divided by its size, as the subtitle renderer sizes
// fonts (the face's Windows ascent plus descent over its em); a caption
// script's font size is the wanted size times this ratio.
double lineHeightRatio(const QString& postScriptName);

// The share of that line height above the baseline (the face's Windows
// ascent over its ascent plus descent), so a drawn line sits where the
// subtitle renderer puts it.
double ascentShare(const QString& postScriptName);

// Both of the above, for planning an export's caption stage.
CaptionTextMeasure textMeasure();

} // namespace CaptionFont
