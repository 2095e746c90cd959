/*
 * Checks how SequenceComposition::make lays a list of timeline clips end to end as stretches,
 * looking each clip's source up through a small in-memory table, and how renderSize picks the
 * output frame. Clips that are too short or run backwards are dropped, while clips whose source is
 * missing or unreadable stay in place as gaps. Further cases check that stored rotations become
 * quarter turns, that stretchAt finds the stretch at a time, and that reframed canvases give each
 * stretch a framing. Each test fills a Sources table first and passes its lookup() to make or
 * renderSize.
 */
#include "core/sequence/SequenceComposition.h"

#include <QHash>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

// A small library of sources by id for the lookup.
struct Sources {
    // Entries can be edited in place after add(), as the frame-size test does, because the lookup
    // reads this table at call time rather than copying it.
    QHash<QUuid, CompositionSource> byID;

    QUuid add(const CompositionSource& source)
    {
        const QUuid id = QUuid::createUuid();
        byID.insert(id, source);
        return id;
    }
    SequenceComposition::Lookup lookup() const
    {
        // The lambda captures this, so the Sources object must outlive every make or renderSize
        // call that uses the lookup; an unknown id gives nullopt, which make treats as a missing
        // source.
        return [this](const QUuid& id) -> std::optional<CompositionSource> {
            const auto found = byID.constFind(id);
            return found == byID.cend() ? std::nullopt : std::optional<CompositionSource>(*found);
        };
    }
};

// Positional fields follow CompositionSource's declaration order; the second flag is true here and
// false for the sound-only song sources, and tests that want a broken source set readable to false
// afterwards.
CompositionSource video(const QString& path, QSizeF size = QSizeF(320, 240), bool sound = true)
{
    return CompositionSource{path, true, size, sound, true};
}

// Each piece gets a fresh clip id, so equal in and out points on the same source still make
// distinct clips; no framing means the composition's default applies.
TimelineClip piece(const QUuid& source, double in, double out, std::optional<Reframe> framing = std::nullopt)
{
    return TimelineClip{QUuid::createUuid(), source, in, out, framing};
}

// Gaps alone never make a composition non-empty: the lengths 0.01, 0 and -1 are all dropped, and
// unknown or unreadable sources yield only gaps.
TEST(SequenceComposition, NothingToPlayWithoutAPlacedPiece)
{
    Sources sources;
    const QUuid a = sources.add(video(QStringLiteral("/m/a.mp4")));
    CompositionSource broken = video(QStringLiteral("/m/broken.mp4"));
    broken.readable = false;
    const QUuid b = sources.add(broken);
    const struct {
        const char* name;
        QList<TimelineClip> clips;
    } cases[] = {
        {"empty", {}},
        {"all too short", {piece(a, 1, 1.01), piece(a, 2, 2), piece(a, 3, 2)}},
        {"all missing", {piece(QUuid::createUuid(), 0, 2), piece(QUuid::createUuid(), 0, 1)}},
        {"all unreadable", {piece(b, 0, 2)}},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(SequenceComposition::make(c.clips, CanvasShape::original, sources.lookup()).isEmpty()) << c.name;
}

TEST(SequenceComposition, MissingAndUnreadableSourcesKeepTheirPlaceAsGaps)
{
    Sources sources;
    const QUuid a = sources.add(video(QStringLiteral("/m/a.mp4")));
    const QUuid mute = sources.add(video(QStringLiteral("/m/mute.mp4"), QSizeF(320, 240), false));
    const QUuid song = sources.add(CompositionSource{QStringLiteral("/m/song.mp3"), false, std::nullopt, true, true});
    CompositionSource broken = video(QStringLiteral("/m/broken.mp4"));
    broken.readable = false;
    const QUuid b = sources.add(broken);
    const QList<TimelineClip> clips{
        piece(QUuid::createUuid(), 0, 2), // missing
        piece(a, 1, 2.5),
        piece(a, 4, 4.005),               // too short: left out
        piece(b, 0, 3),                   // unreadable
        piece(mute, 0.5, 1.5),
        piece(song, 10, 12),
        piece(a, 3, 1),                   // backwards: left out
    };
    // Trace: the missing clip becomes a 2 s gap at 0; a from 1 to 2.5 starts at 2; the 0.005 s
    // piece is dropped; the unreadable 3 s clip is a gap at 3.5; mute plays at 6.5 with picture
    // only; the song plays at 7.5 with sound only; the backwards piece is dropped.
    const SequenceComposition composition = SequenceComposition::make(clips, CanvasShape::original, sources.lookup());
    ASSERT_FALSE(composition.isEmpty());
    // start, in point, length, gap, picture, sound
    const struct {
        double start, in, length;
        bool gap, picture, sound;
    } expected[] = {
        {0, 0, 2, true, false, false},     {2, 1, 1.5, false, true, true},  {3.5, 0, 3, true, false, false},
        {6.5, 0.5, 1, false, true, false}, {7.5, 10, 2, false, false, true},
    };
    ASSERT_EQ(composition.stretches().size(), qsizetype(std::size(expected)));
    for (qsizetype i = 0; i < composition.stretches().size(); ++i) {
        const CompositionStretch& s = composition.stretches()[i];
        EXPECT_NEAR(s.start, expected[i].start, 1e-9) << i;
        EXPECT_NEAR(s.inPoint, expected[i].in, 1e-9) << i;
        EXPECT_NEAR(s.length, expected[i].length, 1e-9) << i;
        EXPECT_EQ(s.isGap(), expected[i].gap) << i;
        EXPECT_EQ(s.hasPicture, expected[i].picture) << i;
        EXPECT_EQ(s.hasSound, expected[i].sound) << i;
        // No stretch carries a framing when the sequence uses the original canvas, whatever the
        // clip held.
        EXPECT_FALSE(s.framing) << "the original canvas fits pictures whole";
    }
    // clipID ties a stretch back to the timeline clip it came from, which lets callers map
    // playback to an edit.
    EXPECT_EQ(composition.stretches()[1].clipID, clips[1].id);
    // 9.5 is the sum of the kept lengths, 2 + 1.5 + 3 + 1 + 2, gaps included.
    EXPECT_NEAR(composition.duration(), 9.5, 1e-9);
    // The frame follows a, the first readable video source, at 320x240; the missing first clip has
    // no size to give.
    EXPECT_EQ(composition.frameSize(), QSize(320, 240));
}

// Rotations are brought into 0 to 270 in quarter turns: -90 becomes 270 and 450 becomes 90, while
// 45, which is not a quarter turn, becomes 0. sourceSize keeps the stored 1080x1920 and is not
// swapped for the turn.
TEST(SequenceComposition, AStretchTurnsAsItsSourceDoes)
{
    Sources sources;
    // stored turn → the turn the stretch applies
    const struct {
        int stored, turn;
    } cases[] = {{0, 0}, {90, 90}, {180, 180}, {270, 270}, {-90, 270}, {450, 90}, {45, 0}};
    for (const auto& c : cases) {
        CompositionSource phone = video(QStringLiteral("/m/phone.mp4"), QSizeF(1080, 1920));
        phone.rotation = c.stored;
        const QUuid id = sources.add(phone);
        const SequenceComposition composition =
            SequenceComposition::make({piece(id, 0, 1)}, CanvasShape::original, sources.lookup());
        ASSERT_EQ(composition.stretches().size(), 1);
        EXPECT_EQ(composition.stretches()[0].rotation, c.turn) << c.stored;
        EXPECT_EQ(composition.stretches()[0].sourceSize, QSize(1080, 1920)) << "the upright size";
    }
}

// Stretches run from 0 to 1, then a gap from 1 to 3, then a from 5 to 5.5 placed at 3 to 3.5. Each
// start belongs to its own stretch, the very end and a 1e-10 overshoot still find the last
// stretch, and 3.6, negative times and NaN find none.
TEST(SequenceComposition, FindsTheStretchPlayingAtATime)
{
    Sources sources;
    const QUuid a = sources.add(video(QStringLiteral("/m/a.mp4")));
    const SequenceComposition composition = SequenceComposition::make(
        {piece(a, 0, 1), piece(QUuid::createUuid(), 0, 2), piece(a, 5, 5.5)}, CanvasShape::original, sources.lookup());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // time → index of the stretch, -1 for none
    const struct {
        double t;
        int index;
    } cases[] = {{0, 0}, {0.999, 0}, {1, 1}, {2.5, 1}, {3, 2}, {3.5, 2}, {3.5000000001, 2}, {3.6, -1}, {-0.1, -1}, {nan, -1}};
    for (const auto& c : cases) {
        const CompositionStretch* found = composition.stretchAt(c.t);
        // The index comes from pointer arithmetic, so stretchAt must return a pointer into the
        // stretches() storage rather than to a copy.
        EXPECT_EQ(found ? int(found - composition.stretches().constData()) : -1, c.index) << c.t;
    }
}

// With the original canvas, the first sized video source decides: 1919.6x1081 loses its fraction
// and is made even, giving 1918x1080, while sides of 3 and 1 give 2x2. Missing and sound-only
// sources are skipped. An unsized first video gives 1280x720 instead of falling through to the
// next one. Fixed canvases ignore the source sizes, but with no video at all renderSize yields
// nullopt, even on a portrait canvas.
TEST(SequenceComposition, FrameSizeComesFromTheFirstVideoSource)
{
    Sources sources;
    const QUuid wide = sources.add(video(QStringLiteral("/m/wide.mp4"), QSizeF(1919.6, 1081)));
    const QUuid odd = sources.add(video(QStringLiteral("/m/odd.mp4"), QSizeF(3, 1)));
    const QUuid unsized = sources.add(video(QStringLiteral("/m/unsized.mp4"), QSizeF(), true));
    // naturalSize is reset so the source has no size at all, which is not the same as the empty
    // QSizeF passed above.
    sources.byID[unsized].naturalSize.reset();
    const QUuid song = sources.add(CompositionSource{QStringLiteral("/m/song.mp3"), false, std::nullopt, true, true});
    const QUuid missing = QUuid::createUuid();
    const struct {
        const char* name;
        QList<QUuid> order;
        CanvasShape canvas;
        std::optional<QSize> size;
    } cases[] = {
        {"fraction dropped, made even", {missing, song, wide, odd}, CanvasShape::original, QSize(1918, 1080)},
        {"sides of 3 and 1", {odd, wide}, CanvasShape::original, QSize(2, 2)},
        {"portrait", {wide}, CanvasShape::portrait, QSize(1080, 1920)},
        {"4:5", {wide}, CanvasShape::portrait45, QSize(1080, 1350)},
        {"square", {wide}, CanvasShape::square, QSize(1080, 1080)},
        {"unsized video on the original canvas", {unsized, wide}, CanvasShape::original, QSize(1280, 720)},
        {"unsized video on a portrait canvas", {unsized, wide}, CanvasShape::portrait, QSize(1080, 1920)},
        {"sound alone", {song}, CanvasShape::original, std::nullopt},
        {"sound alone, portrait", {song, missing}, CanvasShape::portrait, std::nullopt},
        {"nothing", {}, CanvasShape::square, std::nullopt},
    };
    for (const auto& c : cases) {
        QList<TimelineClip> clips;
        for (const QUuid& id : c.order)
            clips << piece(id, 0, 1);
        EXPECT_EQ(SequenceComposition::renderSize(clips, c.canvas, sources.lookup()), c.size) << c.name;
        // When renderSize has nothing, make still reports a 1280x720 frame.
        EXPECT_EQ(SequenceComposition::make(clips, c.canvas, sources.lookup()).frameSize(),
                  c.size.value_or(QSize(1280, 720)))
            << c.name;
    }
}

// On a portrait sequence, the unframed piece gets the default framing placed on portrait, and the
// piece framed for square keeps its style but is also placed on portrait, the sequence's canvas.
TEST(SequenceComposition, ReframedCanvasesDrawEveryPieceOnTheSequencesCanvas)
{
    Sources sources;
    const QUuid a = sources.add(video(QStringLiteral("/m/a.mp4"), QSizeF(639.5, 360.4)));
    Reframe square;
    square.canvas = CanvasShape::square;
    square.style = Reframe::Style::split;
    const SequenceComposition composition =
        SequenceComposition::make({piece(a, 0, 1), piece(a, 1, 2, square)}, CanvasShape::portrait, sources.lookup());
    ASSERT_EQ(composition.stretches().size(), 2);
    EXPECT_EQ(composition.stretches()[0].framing, SequenceComposition::defaultFraming().on(CanvasShape::portrait));
    EXPECT_EQ(composition.stretches()[1].framing, square.on(CanvasShape::portrait));
    // 639.5x360.4 rounds to 640x360: the half goes up and 0.4 goes down.
    EXPECT_EQ(composition.stretches()[0].sourceSize, QSize(640, 360)) << "halves round away from zero";
    EXPECT_EQ(composition.stretches()[0].rotation, 0);
    EXPECT_EQ(composition.frameSize(), QSize(1080, 1920));
    // The working frame follows the picture size of 640x360 rather than the 1080x1920 canvas: a
    // limit of 1280 leaves it as it is, while a limit of 320 scales it to 320x180, keeping the
    // aspect.
    EXPECT_EQ(composition.workingFrame(1280), QSize(640, 360));
    EXPECT_EQ(composition.workingFrame(320), QSize(320, 180));

    // Fill, the crops centred but the face's low on the left at zoom 3, the
    // face cam on top with 38 %: Reframe's own defaults.
    EXPECT_EQ(SequenceComposition::defaultFraming(), Reframe{});
}

} // namespace
