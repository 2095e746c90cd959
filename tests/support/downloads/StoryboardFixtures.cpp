/*
 * Builds storyboard fixtures whose tiles can be recognised by colour. tileColour maps a sheet,
 * column and row to one RGB value, and sheetPng paints a grid of those tiles and encodes it as
 * PNG. showsTile checks a decoded frame against one tile's colour. detailsWithStoryboard wraps
 * sheet URLs in a details record whose only format is that storyboard.
 */
#include "StoryboardFixtures.h"

#include <QBuffer>
#include <QJsonArray>
#include <QPainter>

namespace StoryboardFixtures {

QColor tileColour(int sheet, int column, int row)
{
    // Sheet 0, column 1, row 2 gives (40, 60, 100). For the 5 × 5 sheets described here, column
    // and row 0–4 give 20–180, so the channels stay apart.
    return QColor(40 + 50 * sheet, 20 + 40 * column, 20 + 40 * row);
}

QByteArray sheetPng(int sheet, int columns, int rows, int tileWidth, int tileHeight)
{
    // RGB32 has no alpha channel, and PNG is lossless, so every pixel keeps the exact colour that
    // showsTile compares.
    QImage image(columns * tileWidth, rows * tileHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            painter.fillRect(column * tileWidth, row * tileHeight, tileWidth, tileHeight,
                             tileColour(sheet, column, row));
    // The painter has to be ended before saving, so that every fill is in the image that gets
    // encoded.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

bool showsTile(const QImage& frame, int sheet, int column, int row)
{
    // A frame that failed to decode counts as showing no tile.
    if (frame.isNull())
        return false;
    const QColor expected = tileColour(sheet, column, row);
    // The top-left and bottom-right pixels must both match exactly. A frame that straddles two
    // tiles, or shows a neighbouring tile, fails, but the middle of the frame is not checked.
    return frame.pixelColor(0, 0) == expected && frame.pixelColor(frame.width() - 1, frame.height() - 1) == expected;
}

QJsonObject detailsWithStoryboard(const QString& title, std::optional<double> duration, const QStringList& sheetURLs)
{
    QJsonArray fragments;
    for (const QString& url : sheetURLs)
        fragments.append(QJsonObject{{QStringLiteral("url"), url}, {QStringLiteral("duration"), 50}});
    const QJsonObject storyboard{{QStringLiteral("format_id"), QStringLiteral("sb0")},
                                 {QStringLiteral("width"), 160},
                                 {QStringLiteral("height"), 90},
                                 {QStringLiteral("rows"), 5},
                                 {QStringLiteral("columns"), 5},
                                 {QStringLiteral("fps"), 0.5},
                                 {QStringLiteral("protocol"), QStringLiteral("mhtml")},
                                 {QStringLiteral("vcodec"), QStringLiteral("none")},
                                 {QStringLiteral("acodec"), QStringLiteral("none")},
                                 {QStringLiteral("fragments"), fragments}};
    QJsonObject details{{QStringLiteral("id"), QStringLiteral("vid1")},
                        {QStringLiteral("title"), title},
                        {QStringLiteral("uploader"), QStringLiteral("Snap Channel")},
                        {QStringLiteral("formats"), QJsonArray{storyboard}}};
    // Leaving out the duration lets tests cover a video whose length is unknown.
    if (duration)
        details.insert(QStringLiteral("duration"), *duration);
    return details;
}

} // namespace StoryboardFixtures
