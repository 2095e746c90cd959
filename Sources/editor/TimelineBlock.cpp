/*
 * Draws one piece of the sequence into its block frame, and works out which filmstrip pictures its
 * tiles show and what its tooltip says. paint clips to a rounded outline and lets drawPicture pick
 * a filmstrip, a waveform strip or a flat fill. When the block is wide enough, it darkens a top
 * band and writes the title row on it, then strokes the border with the clip removed. The
 * filmstrip takes its pictures from filmstripPictures, and the waveform is stretched so that only
 * the trimmed stretch falls inside the strip. The only state kept between calls is a shared cache
 * of tinted waveform masks.
 */
#include "editor/TimelineBlock.h"

#include "core/library/TimeFormat.h"
#include "kit/Theme.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace TimelineBlock {

namespace {

// The trimmed length; an out point before the in point counts as zero, so widths, divisions and
// indexes built on it never go negative.
double trimmed(const TimelineClip& clip)
{
    return std::max(0.0, clip.outPoint - clip.inPoint);
}

// Scales the picture to fill the rectangle, aspect kept, centred, overflow clipped.
void drawFilling(QPainter& painter, const QImage& image, const QRectF& rect)
{
    if (image.isNull() || rect.isEmpty())
        return;
    // The larger ratio makes the picture cover both sides of the rectangle. For example, a 160×90
    // picture in a 40×40 tile scales by max(0.25, 0.444) to about 71×40, and about 15.5 points are
    // clipped off each side.
    const double scale = std::max(rect.width() / image.width(), rect.height() / image.height());
    const QSizeF size(image.width() * scale, image.height() * scale);
    const QRectF target(rect.center().x() - size.width() / 2, rect.center().y() - size.height() / 2, size.width(),
                        size.height());
    // Saved and restored so that this tile's clip rectangle does not narrow the painter for the
    // next tile.
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.drawImage(target, image);
    painter.restore();
}

void drawFilmstrip(QPainter& painter, const QRectF& strip, const TimelineClip& clip, const MediaClip& source)
{
    // Without filmstrip pictures, the single thumbnail fills the whole strip; without that either,
    // the strip gets a flat colour.
    if (source.filmstrip.isEmpty()) {
        if (source.thumbnail && !source.thumbnail->isNull())
            drawFilling(painter, *source.thumbnail, strip);
        else
            painter.fillRect(strip, Theme::stripBackground());
        return;
    }
    const QList<int> pictures =
        filmstripPictures(clip, source.duration, source.filmstrip.size(), strip.width(), strip.height());
    // The tiles split the strip equally, so their shape is only near 16:9, because tileCount
    // rounds up.
    const double tileWidth = strip.width() / static_cast<double>(pictures.size());
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        const QRectF tile(strip.left() + tileWidth * static_cast<double>(i), strip.top(), tileWidth, strip.height());
        // Tiles scrolled out of the painter's area cost nothing.
        if (painter.hasClipping() && !painter.clipBoundingRect().intersects(tile))
            continue;
        drawFilling(painter, source.filmstrip[pictures[i]], tile);
    }
}

// The waveform picture's shape, in one colour.
QImage maskOf(const QImage& waveform, const QColor& color)
{
    // SourceIn keeps the mask's alpha and replaces its colour, so only the waveform's shape
    // remains, in the given colour.
    QImage mask = waveform.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter tint(&mask);
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(mask.rect(), color);
    return mask;
}

void drawWaveform(QPainter& painter, const QRectF& strip, const TimelineClip& clip, const MediaClip& source)
{
    const bool audio = source.kind == MediaKind::audio;
    painter.fillRect(strip, audio ? Theme::audioClip() : QColor::fromRgbF(0.16f, 0.16f, 0.16f));
    // f is the trimmed share of the source, floored so a zero trim still divides. For example, 2 s
    // of a 10 s source gives f = 0.2, and a 100-point strip makes the whole waveform 500 points
    // wide. With the in point at 3 s, it is shifted left by 150 points, so the strip shows 3 to 5
    // s.
    const double f = std::max(trimmed(clip) / source.duration, 0.0001);
    const double whole = strip.width() / f;
    const QRectF target(strip.left() - whole * clip.inPoint / source.duration, strip.top() + 2, whole,
                        std::max(0.0, strip.height() - 4));
    // The tinted mask is made once per picture and kept with it.
    static QHash<qint64, QImage> tinted;
    // Keyed by the picture's cache key, so copies of one picture share a mask. Past 64 entries,
    // the whole cache is dropped rather than one entry.
    const qint64 key = source.waveform->cacheKey();
    auto found = tinted.find(key);
    if (found == tinted.end()) {
        if (tinted.size() > 64)
            tinted.clear();
        found = tinted.insert(key, maskOf(*source.waveform, QColor::fromRgbF(1, 1, 1, 0.85f)));
    }
    painter.save();
    painter.setClipRect(strip, Qt::IntersectClip);
    painter.drawImage(target, *found);
    painter.restore();
}

void drawPicture(QPainter& painter, const QRectF& area, const TimelineClip& clip, const std::optional<MediaClip>& source)
{
    // A missing source, or a duration that is not positive or is NaN, gets a plain grey block;
    // this check is also what keeps drawWaveform's divisions by the duration finite.
    if (!source || !(source->duration > 0)) {
        painter.fillRect(area, QColor::fromRgbF(0.2f, 0.2f, 0.2f));
        return;
    }
    const bool audio = source->kind == MediaKind::audio;
    const bool hasWaveform = source->waveform && !source->waveform->isNull();
    // s is the waveform strip's height: all of the area for audio, and a 20-point strip under the
    // film for video.
    const double s = audio ? area.height() : videoStripHeight;
    if (!audio) {
        const double filmHeight = hasWaveform ? area.height() - s : area.height();
        drawFilmstrip(painter, QRectF(area.left(), area.top(), area.width(), filmHeight), clip, *source);
    }
    if (hasWaveform)
        drawWaveform(painter, QRectF(area.left(), area.bottom() - s, area.width(), s), clip, *source);
    else if (audio)
        painter.fillRect(area, Theme::audioClip());
}

void drawTitleRow(QPainter& painter, const QRectF& area, const TimelineClip& clip, const std::optional<MediaClip>& source,
                  bool isSelected)
{
    const double inset = isSelected ? 14 : 6;
    QRectF row(area.left() + inset, area.top() + 4, area.width() - 2 * inset, bandHeight - 8);
    QFont lengthFont = painter.font();
    lengthFont.setPointSizeF(9.5);
    lengthFont.setWeight(QFont::Medium);
    QString length;
    double lengthWidth = 0;
    // The length is shown only on blocks wider than 120 points; otherwise lengthWidth stays 0 and
    // the title takes the whole row.
    if (area.width() > lengthMinimumWidth) {
        length = TimeFormat::clock(trimmed(clip), true);
        lengthWidth = QFontMetricsF(lengthFont).horizontalAdvance(length);
    }
    QFont titleFont = painter.font();
    titleFont.setPointSizeF(10.5);
    titleFont.setWeight(QFont::DemiBold);
    const QString title = source ? source->title : QStringLiteral("Missing clip");
    // The title gets the row minus the length text and a 10-point gap. For example, a 200-point
    // row with a 40-point length leaves 150.
    const double titleRoom = std::max(0.0, row.width() - (lengthWidth > 0 ? lengthWidth + 2 + 8 : 0));
    const QFontMetricsF titleMetrics(titleFont);
    painter.setPen(Qt::white);
    painter.setFont(titleFont);
    const double titleHeight = titleMetrics.height();
    painter.drawText(QRectF(row.left(), row.top(), titleRoom, titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(title, Qt::ElideRight, titleRoom));
    if (!length.isEmpty()) {
        QColor faded(Qt::white);
        faded.setAlphaF(0.85f);
        painter.setPen(faded);
        painter.setFont(lengthFont);
        painter.drawText(QRectF(row.right() - lengthWidth, row.top(), lengthWidth, titleHeight),
                         Qt::AlignRight | Qt::AlignVCenter, length);
    }
}

} // namespace

int tileCount(double stripWidth, double stripHeight)
{
    // A tile is 16:9 of the strip's height. For example, a height of 45 gives 80-point tiles, and
    // a width of 200 gives ceil(2.5) = 3 tiles. A height that is not positive, or is NaN, gives
    // one tile.
    const double tile = stripHeight * 16.0 / 9.0;
    if (!(tile > 0))
        return 1;
    return std::max(1, static_cast<int>(std::ceil(stripWidth / tile)));
}

QList<int> filmstripPictures(const TimelineClip& clip, double sourceDuration, qsizetype pictureCount,
                             double stripWidth, double stripHeight)
{
    QList<int> pictures;
    if (pictureCount <= 0 || !(sourceDuration > 0))
        return pictures;
    const int n = tileCount(stripWidth, stripHeight);
    const double length = trimmed(clip);
    const auto last = static_cast<int>(pictureCount - 1);
    pictures.reserve(n);
    for (int i = 0; i < n; ++i) {
        // Each tile samples the middle of its share of the trimmed stretch. For example, in = 2
        // and length 4 with n = 4 give t = 2.5, 3.5, 4.5 and 5.5; in a 10 s source with 20
        // pictures, these are pictures 5, 7, 9 and 11. The clamp catches times outside the source.
        const double t = clip.inPoint + (i + 0.5) / n * length;
        const double index = std::trunc(t / sourceDuration * static_cast<double>(pictureCount));
        pictures.append(index < 0 ? 0 : index > last ? last : static_cast<int>(index));
    }
    return pictures;
}

QString tooltip(const TimelineClip& clip, const std::optional<MediaClip>& source)
{
    if (!source)
        return {};
    // The in and out points are separated by an en dash.
    return source->title + QLatin1Char('\n') + TimeFormat::clock(clip.inPoint, true) + QStringLiteral(" \u2013 ") +
           TimeFormat::clock(clip.outPoint, true);
}

void paint(QPainter& painter, const QRectF& frame, const TimelineClip& clip, const std::optional<MediaClip>& source,
           bool isSelected)
{
    // Half a point free on each side: neighbours show a 1-point gap.
    const QRectF area = frame.adjusted(0.5, 0, -0.5, 0);
    // Clipping to the rounded outline gives the picture and the band the block's round corners.
    QPainterPath outline;
    outline.addRoundedRect(area, cornerRadius, cornerRadius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(outline, Qt::IntersectClip);
    drawPicture(painter, area, clip, source);
    // The band and the title appear only on blocks wider than 60 points.
    if (area.width() > titleMinimumWidth) {
        QLinearGradient band(area.topLeft(), QPointF(area.left(), area.top() + bandHeight));
        band.setColorAt(0, QColor::fromRgbF(0, 0, 0, 0.7f));
        band.setColorAt(1, QColor::fromRgbF(0, 0, 0, 0));
        painter.fillRect(QRectF(area.left(), area.top(), area.width(), bandHeight), band);
        drawTitleRow(painter, area, clip, source, isSelected);
    }
    painter.restore();
    // The outline clip is already gone here; the border stays inside the area because it is inset
    // by half its width.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double line = isSelected ? 2.5 : 0.5;
    QPen pen(isSelected ? Theme::trim() : QColor::fromRgbF(1, 1, 1, 0.2f), line);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Along the inside of the outline.
    const QRectF inner = area.adjusted(line / 2, line / 2, -line / 2, -line / 2);
    // The corner radius shrinks by half the line width, so the stroke's outer edge follows the
    // outline's corners.
    const double radius = std::max(0.0, cornerRadius - line / 2);
    painter.drawRoundedRect(inner, radius, radius);
    painter.restore();
}

} // namespace TimelineBlock
