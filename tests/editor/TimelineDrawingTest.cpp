// The timeline's drawing rules: ruler ticks and labels, the playhead cap,
// which filmstrip pictures a block shows, and the block's layers.

#include "editor/PlayheadCap.h"
#include "editor/RulerSegment.h"
#include "editor/TimelineBlock.h"
#include "kit/Theme.h"

#include <QImage>
#include <QPainter>
#include <QPalette>

#include <gtest/gtest.h>

namespace {

TEST(RulerSegmentTest, MajorIntervalFollowsTheZoom)
{
    struct Case {
        double zoom;
        double major;
        bool tenths;
    };
    const Case cases[] = {
        {64, 1, false},    {63.9, 2, false}, {240, 0.5, true}, {0.5, 300, false}, {24, 5, false},
        {128, 0.5, true},  {127.9, 1, false}, {640, 0.1, true}, {12.8, 5, false}, {0.01, 3600, false},
    };
    for (const Case& c : cases) {
        const RulerSegment::Interval chosen = RulerSegment::interval(c.zoom);
        EXPECT_EQ(chosen.major, c.major) << "zoom " << c.zoom;
        EXPECT_DOUBLE_EQ(chosen.minor, c.major / 5) << "zoom " << c.zoom;
        EXPECT_EQ(chosen.tenths, c.tenths) << "zoom " << c.zoom;
    }
}

TEST(RulerSegmentTest, FirstTileStartsAtTimeZero)
{
    // Starting zoom, first tile: majors every 120 points from x = 12, minors every 24.
    const QList<RulerSegment::Tick> ticks = RulerSegment::ticks(-12, 24);
    ASSERT_FALSE(ticks.isEmpty());
    EXPECT_EQ(ticks.first(), (RulerSegment::Tick{12, true, 0}));
    EXPECT_EQ(ticks[1], (RulerSegment::Tick{36, false, 1}));
    EXPECT_EQ(ticks[5], (RulerSegment::Tick{132, true, 5}));
    for (const RulerSegment::Tick& tick : ticks)
        EXPECT_GE(tick.x, 12);
}

TEST(RulerSegmentTest, TileDrawsTheTicksJustBeforeIt)
{
    // A tile starting 30 points after a major tick still draws it (its label reaches in).
    const double zoom = 24; // major every 120 points
    const QList<RulerSegment::Tick> ticks = RulerSegment::ticks(120 * 4 + 30, zoom);
    EXPECT_TRUE(ticks.contains(RulerSegment::Tick{-30, true, 20}));
    // Nothing further back than the look-behind and one minor step.
    EXPECT_GT(ticks.first().x, -RulerSegment::lookBehind - 24);
    EXPECT_EQ(ticks.last().x, 24 * 55 - 510); // the first tick at or past the right edge

}

TEST(RulerSegmentTest, FallbackHidesMinorTicksTooClose)
{
    // At 0.001 points per second the 3600 s row's minor ticks are under 5 points apart.
    for (const RulerSegment::Tick& tick : RulerSegment::ticks(-12, 0.001))
        EXPECT_TRUE(tick.major);
}

TEST(PlayheadCapTest, OutlineHasAFlatTopAndAPoint)
{
    const QPainterPath cap = PlayheadCap::path(QRectF(0, 0, 11, 12));
    EXPECT_EQ(cap.boundingRect(), QRectF(0, 0, 11, 12));
    EXPECT_TRUE(cap.contains(QPointF(5.5, 11)));  // near the point
    EXPECT_FALSE(cap.contains(QPointF(1, 11)));   // beside it
    EXPECT_TRUE(cap.contains(QPointF(0.5, 6)));   // side down to 55 %
    EXPECT_FALSE(cap.contains(QPointF(0.2, 0.2))); // rounded corner
}

TimelineClip piece(double in, double out)
{
    return TimelineClip{QUuid::createUuid(), QUuid::createUuid(), in, out, std::nullopt};
}

TEST(TimelineBlockTest, FilmstripTileChoice)
{
    struct Case {
        const char* name;
        double in, out, duration;
        qsizetype pictures;
        double width, height;
        QList<int> expected;
    };
    const Case cases[] = {
        {"16:9 tiles over a trimmed stretch", 10, 50, 100, 16, 299, 56, {2, 4, 5, 7}},
        {"narrowest block: one tile", 10, 50, 100, 16, 2, 76, {4}},
        {"whole source, full height", 0, 100, 100, 4, 540, 76, {0, 1, 2, 3}},
        {"out not after in: all at the in point", 30, 30, 100, 10, 290, 56, {3, 3, 3}},
        {"just over one tile: two", 0, 100, 100, 10, 100, 56, {2, 7}},
        {"out point past the end: last picture", 90, 120, 100, 10, 99, 56, {9}},
        {"in point before zero: first picture", -10, 0, 100, 10, 99, 56, {0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimelineBlock::filmstripPictures(piece(c.in, c.out), c.duration, c.pictures, c.width, c.height),
                  c.expected)
            << c.name;
    EXPECT_EQ(TimelineBlock::tileCount(299, 56), 4);
    EXPECT_TRUE(TimelineBlock::filmstripPictures(piece(0, 1), 10, 0, 100, 56).isEmpty());
}

TEST(TimelineBlockTest, TooltipShowsTheTrimmedStretch)
{
    MediaClip source;
    source.title = QStringLiteral("Interview");
    source.duration = 100;
    EXPECT_EQ(TimelineBlock::tooltip(piece(12.5, 47), source), QStringLiteral("Interview\n0:12.5 \u2013 0:47.0"));
    EXPECT_EQ(TimelineBlock::tooltip(piece(12.5, 47), std::nullopt), QString());
}

QImage render(double width, const TimelineClip& clip, const std::optional<MediaClip>& source, bool selected)
{
    QImage image(static_cast<int>(width), 76, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    TimelineBlock::paint(painter, QRectF(0, 0, width, 76), clip, source, selected);
    return image;
}

TEST(TimelineBlockTest, LayersByKindOfSource)
{
    MediaClip video;
    video.title = QStringLiteral("Clip");
    video.duration = 10;
    QImage red(32, 18, QImage::Format_RGB32);
    red.fill(Qt::red);
    QImage blue(32, 18, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    video.filmstrip = {red, blue};
    QImage wave(100, 20, QImage::Format_ARGB32);
    wave.fill(Qt::transparent);
    video.waveform = wave;

    // Missing source: flat 20 % grey under the band.
    const QImage missing = render(200, piece(0, 5), std::nullopt, false);
    EXPECT_EQ(missing.pixelColor(100, 60), QColor(51, 51, 51));

    // Video with a waveform: filmstrip above, the 20-point strip below.
    const QImage withWave = render(200, piece(0, 10), video, false);
    EXPECT_EQ(withWave.pixelColor(20, 50), QColor(Qt::red));
    EXPECT_EQ(withWave.pixelColor(180, 50), QColor(Qt::blue));
    EXPECT_EQ(withWave.pixelColor(100, 70), QColor(41, 41, 41)); // white 0.16, empty waveform

    // Without a waveform the filmstrip takes the whole height.
    video.waveform.reset();
    EXPECT_EQ(render(200, piece(0, 10), video, false).pixelColor(20, 70), QColor(Qt::red));

    // Audio without a waveform: the audio colour, no filmstrip.
    video.kind = MediaKind::audio;
    EXPECT_EQ(render(200, piece(0, 10), video, false).pixelColor(100, 60).rgb(), Theme::audioClip().rgb());

    // Selected: the trim colour along the edge.
    const QImage selected = render(200, piece(0, 5), std::nullopt, true);
    EXPECT_EQ(selected.pixelColor(2, 40).rgb(), Theme::trim().rgb());
}

TEST(TimelineBlockTest, TitleBandOnlyOnWideBlocks)
{
    // The band darkens the top of the grey fill only above 60 points.
    const QImage narrow = render(61, piece(0, 5), std::nullopt, false); // drawing area 60
    EXPECT_EQ(narrow.pixelColor(30, 3), QColor(51, 51, 51));
    const QImage wide = render(62, piece(0, 5), std::nullopt, false);
    EXPECT_LT(wide.pixelColor(30, 3).red(), 40);
}

} // namespace
