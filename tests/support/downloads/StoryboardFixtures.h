#pragma once

// Storyboard sheets whose tiles carry their own colour, and yt-dlp's details
// JSON of a video with such a storyboard, for the tests that read link
// details through the stub downloader.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace StoryboardFixtures {

// The colour of one tile: sheet, column and row can be read back from it.
QColor tileColour(int sheet, int column, int row);
// A sheet of columns × rows tiles of the given size, as PNG bytes.
QByteArray sheetPng(int sheet, int columns, int rows, int tileWidth, int tileHeight);
// Whether a frame is filled with the tile's colour (a JPEG-free PNG keeps it).
bool showsTile(const QImage& frame, int sheet, int column, int row);

// yt-dlp's details JSON for a video with the given title and length (none:
// left out), a storyboard of 5 × 5 tiles of 160 × 90 at one frame every 2 s
// over the given sheet addresses (50 s each), and no playable stream.
QJsonObject detailsWithStoryboard(const QString& title, std::optional<double> duration, const QStringList& sheetURLs);

} // namespace StoryboardFixtures
