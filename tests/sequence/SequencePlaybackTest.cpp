/*
 * Plays built sequences back through PlayerController and checks what they show and sound like.
 * Each test adopts a generated clip into a ClipLibrary, loads TimelineClip pieces into a
 * TimelineModel and waits for the asynchronous player item. The item is loaded into a player,
 * which is then seeked or played. Visible frame numbers, black gaps, layout panels and turned
 * pictures are read back from the decoded frames. A pcm audio file is read back to check tone and
 * silence. The last test checks the export request and render size, including after the source is
 * removed from the library.
 */
#include "library/ClipLibrary.h"
#include "library/PlayerController.h"
#include "core/reframe/LayoutPlan.h"
#include "sequence/TimelineModel.h"

#include "PlaybackSupport.h"
#include "TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

using TestSupport::waitUntil;

namespace {

// The numbered picture of PlaybackSupport with a steady 1 kHz tone.
QString numberedVideoWithTone()
{
    // The geq expression lights each 40-pixel column band by one bit of the frame index N, so band
    // k is white when bit k of N is set. Across 320 pixels there are eight bands, and frame 75
    // lights bands 0, 1, 3 and 6. Keyframes every 30 frames with B-frames make exact seeks decode
    // through reordered frames.
    return TestSupport::makeMedia(
        QStringLiteral("frame-numbers-tone.mp4"),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("color=c=black:s=320x240:r=30:d=4"), QStringLiteral("-f"), QStringLiteral("lavfi"),
         QStringLiteral("-i"), QStringLiteral("sine=frequency=1000:sample_rate=48000:duration=4"),
         QStringLiteral("-vf"),
         QStringLiteral("format=yuv420p,geq=lum='255*mod(floor(N/pow(2,floor(X/40))),2)':cb=128:cr=128"),
         QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("veryfast"),
         QStringLiteral("-g"), QStringLiteral("30"), QStringLiteral("-bf"), QStringLiteral("2"),
         QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-c:a"), QStringLiteral("aac"),
         QStringLiteral("-shortest")});
}

MediaClip adopted(ClipLibrary& library, const QString& path)
{
    // Adoption runs asynchronously. A failed wait is only recorded as a test failure, and the
    // result is still read.
    QFuture<MediaClip> future = library.adopt(path);
    EXPECT_TRUE(TestSupport::waitFor(future));
    return future.result();
}

std::optional<SequencePlayerItem> built(TimelineModel& timeline, const ClipLibrary& library, CanvasShape canvas)
{
    // Building can involve probing and preparing every piece, hence the 120-second limit.
    QFuture<std::optional<SequencePlayerItem>> future = timeline.makePlayerItem(library, canvas);
    EXPECT_TRUE(TestSupport::waitFor(future, 120000));
    return future.result();
}

// The sequence time at which a frame of a piece starts (an exact seek there
// shows that frame).
double timeOfFrame(int frame, double pieceStart, double inPoint)
{
    // Example: frame 20 of a piece that starts at 0 with in-point 0.5 gives 0 + 20/30 - 0.5 ≈
    // 0.167 s. Frame 75 of a piece at 2 s with in-point 2.0 gives 2.5 s.
    return pieceStart + frame / 30.0 - inPoint;
}

int shownNumber(const PlayerController& player, const QRectF& area)
{
    return PlaybackSupport::readFrameNumber(player.player()->currentFrame(), area);
}

int brightest(const QImage& picture)
{
    // Samples every third pixel in both directions, which is enough for the solid bands and black
    // gaps tested here. A result below 40 is treated as black.
    int most = 0;
    for (int y = 0; y < picture.height(); y += 3)
        for (int x = 0; x < picture.width(); x += 3)
            most = std::max(most, qGray(picture.pixel(x, y)));
    return most;
}

struct Fixture {
    // Declared before library, because members are built in declaration order and the library's
    // root is this directory's path.
    QTemporaryDir root;
    ClipLibrary library{root.path()};
    TimelineModel timeline;
    MediaClip numbered;

    Fixture()
    {
        const QString clip = numberedVideoWithTone();
        EXPECT_FALSE(clip.isEmpty());
        numbered = adopted(library, clip);
    }
};

TEST(SequencePlayback, AMissingMiddlePieceIsABlackSilentGapInOneTimeline)
{
    Fixture f;
    // Pieces of 1 s each: frames 15…44 of the source, a piece whose clip is
    // gone from the library, then frames 60…89.
    f.timeline.load({TimelineClip{QUuid::createUuid(), f.numbered.id, 0.5, 1.5},
                     TimelineClip{QUuid::createUuid(), QUuid::createUuid(), 0, 1},
                     TimelineClip{QUuid::createUuid(), f.numbered.id, 2.0, 3.0}});
    // The missing piece is not dropped. It keeps its 1 s as a gap, so the duration stays 1 + 1 + 1
    // = 3.
    const std::optional<SequencePlayerItem> item = built(f.timeline, f.library, CanvasShape::original);
    ASSERT_TRUE(item);
    EXPECT_DOUBLE_EQ(item->duration, 3.0);

    const QString sound = QDir::tempPath() + QStringLiteral("/sequence.wav");
    {
        MediaPlayer::Options options;
        // The pcm output writes everything the player plays into the WAV file, including the short
        // bursts played around each seek.
        options.audioOutput = QStringLiteral("pcm");
        options.audioFile = sound;
        PlayerController player(options);
        player.load(item->source, item->duration);
        ASSERT_TRUE(waitUntil([&] { return player.player()->frameCount() > 0; }, 20000));
        EXPECT_EQ(player.player()->currentFrame().size(), QSize(320, 240));
        const QRectF whole(0, 0, 320, 240);

        // A paused seek into each piece shows that piece's own frame.
        const struct {
            double t;
            int frame; // -1: the black gap
        } seeks[] = {
            {timeOfFrame(20, 0, 0.5), 20}, {timeOfFrame(75, 2, 2.0), 75}, {1.5, -1},
            {timeOfFrame(44, 0, 0.5), 44}, {timeOfFrame(60, 2, 2.0), 60}, {timeOfFrame(15, 0, 0.5), 15},
        };
        for (const auto& s : seeks) {
            player.seek(s.t);
            if (s.frame >= 0)
                EXPECT_TRUE(waitUntil([&] { return shownNumber(player, whole) == s.frame; }, 10000))
                    << s.t << " shows " << shownNumber(player, whole) << " not " << s.frame;
            else
                EXPECT_TRUE(waitUntil([&] { return brightest(player.player()->currentFrame()) < 40; }, 10000))
                    << "the gap is black at " << s.t;
        }

        // Played from the start, it runs through both borders to the end
        // without stalling, showing the last piece's frames after the gap.
        player.seek(0);
        QList<double> reports;
        QList<qint64> at;
        QElapsedTimer clock;
        bool sawLastPiece = false;
        // Each time report is paired with its wall-clock moment, so the gaps between consecutive
        // reports can be measured.
        QObject::connect(&player, &PlayerController::currentTimeChanged, [&](double t) {
            reports << t;
            at << clock.elapsed();
        });
        QObject::connect(&player, &PlayerController::frameChanged, [&] {
            const int n = shownNumber(player, whole);
            // Frames 60 to 89 come only from the third piece, so any of them proves playback
            // crossed the gap.
            sawLastPiece = sawLastPiece || (n >= 60 && n <= 89);
        });
        clock.start();
        player.play();
        ASSERT_TRUE(waitUntil([&] { return player.isPlaying(); }, 10000));
        ASSERT_TRUE(waitUntil([&] { return !player.isPlaying(); }, 20000));
        const qint64 took = clock.elapsed();
        // Three seconds of content plus 2.5 s of slack for startup and decoding.
        EXPECT_LT(took, 3000 + 2500) << "three seconds of sequence took " << took << " ms";
        EXPECT_TRUE(sawLastPiece);
        ASSERT_GT(reports.size(), 30);
        EXPECT_GT(reports.last(), 2.7);
        qint64 longestPause = 0;
        for (qsizetype i = 1; i < at.size(); ++i) {
            EXPECT_GE(reports[i], reports[i - 1] - 1e-6) << "time runs forwards";
            // Reports before 0.2 s are skipped, so the startup delay is not counted as a stall at
            // a border.
            if (reports[i - 1] > 0.2)
                longestPause = std::max(longestPause, at[i] - at[i - 1]);
        }
        EXPECT_LT(longestPause, 400) << "no stall at a border";
    }

    // The sound: the tone in both pieces, silence in the gap.
    const PlaybackSupport::Wave wave = PlaybackSupport::readWave(sound);
    ASSERT_EQ(wave.sampleRate, 48000);
    // The pcm output holds everything played: the seeks' bits first, then
    // the whole run; the run is its last three seconds.
    ASSERT_GT(wave.samples.size(), 48000 * 2.9);
    // At 48000 Hz, the run is the final 144000 samples. The index windows below are offsets from
    // there.
    const qsizetype runStart = wave.samples.size() - qsizetype(48000 * 3.0);
    const auto loudest = [&](double from, double to) {
        float most = 0;
        // Indices outside the file are skipped, so a window that reaches before the first sample
        // reads nothing there.
        for (qsizetype i = runStart + qsizetype(from * 48000); i < runStart + qsizetype(to * 48000); ++i)
            if (i >= 0 && i < wave.samples.size())
                most = std::max(most, std::abs(wave.samples[i]));
        return most;
    };
    // Each window stays 0.2 s clear of the borders at 1 s and 2 s, so fades or slightly shifted
    // borders don't count.
    EXPECT_GT(loudest(0.2, 0.8), 0.05f);
    EXPECT_LT(loudest(1.2, 1.8), 0.001f) << "the gap is silent";
    EXPECT_GT(loudest(2.2, 2.8), 0.05f);
}

TEST(SequencePlayback, EachPieceIsShownWithItsOwnFramingOnAPortraitCanvas)
{
    Fixture f;
    Reframe blur;
    blur.style = Reframe::Style::blur;
    // A blurred layout shows the whole picture, so its frame number reads
    // back; the second piece has no framing and gets the default crop.
    f.timeline.load({TimelineClip{QUuid::createUuid(), f.numbered.id, 0.5, 1.5, blur},
                     TimelineClip{QUuid::createUuid(), f.numbered.id, 2.0, 3.0},
                     TimelineClip{QUuid::createUuid(), QUuid::createUuid(), 0, 1}});
    const std::optional<SequencePlayerItem> item = built(f.timeline, f.library, CanvasShape::portrait);
    ASSERT_TRUE(item);
    // The null audio output plays nothing aloud. The 1920 × 1920 size is passed as the player's
    // option.
    PlayerController player(MediaPlayer::Options{QStringLiteral("null"), {}, false, QSize(1920, 1920)});
    player.load(item->source, item->duration);
    ASSERT_TRUE(waitUntil([&] { return player.player()->frameCount() > 0; }, 20000));
    // The portrait canvas is 1080 × 1920 whatever the source size, so the 320 × 240 source is laid
    // out into it.
    EXPECT_EQ(player.player()->currentFrame().size(), QSize(1080, 1920));
    EXPECT_EQ(player.player()->videoSize(), QSize(1080, 1920));

    // Builds the same layout the blurred piece uses, so the frame number is read only from the
    // panel where the sharp picture lands.
    const PixelRect panel = LayoutPlan::make(blur.on(CanvasShape::portrait), 320, 240).panels.first().destination;
    const QRectF blurPanel(double(panel.x), double(panel.y), double(panel.width), double(panel.height));
    player.seek(timeOfFrame(30, 0, 0.5));
    EXPECT_TRUE(waitUntil([&] { return shownNumber(player, blurPanel) == 30; }, 10000))
        << shownNumber(player, blurPanel);
    // Above the panel lies the blurred copy: neither black nor a hard stripe.
    const int above = qGray(player.player()->currentFrame().pixel(540, int(std::max<qint64>(panel.y / 2, 1))));
    EXPECT_GT(above, 5);

    // The default framing crops the middle 135 source columns to the full
    // height: the stripes of bits 2 to 5 fill the frame from top to bottom,
    // 320 pixels each (bit 2 partly).
    const auto croppedBits = [&] {
        const QImage picture = player.player()->currentFrame();
        int bits = 0;
        for (int bit = 0; bit < 4; ++bit)
            for (const int y : {60, 960, 1860}) {
                const int level = qGray(picture.pixel(110 + 320 * bit, y));
                // A mid-grey level means a blurred or mixed frame, so -1 keeps waiting instead of
                // reading a wrong bit.
                if (level > 85 && level < 170)
                    return -1;
                if (level >= 170)
                    bits |= 1 << bit;
            }
        return bits;
    };
    const int frame = 75; // bits 0, 1, 3 and 6
    player.seek(timeOfFrame(frame, 1, 2.0));
    // Loop bit k holds source bit k + 2. For frame 75, (75 >> 2) & 15 = 18 & 15 = 2, so only the
    // second sample column is bright. The second piece starts at 1 s, so the seek goes to 1 + 2.5
    // - 2 = 1.5 s.
    EXPECT_TRUE(waitUntil([&] { return croppedBits() == ((frame >> 2) & 15); }, 10000)) << croppedBits();

    // 2.5 s is the middle of the third piece, whose clip is missing from the library.
    player.seek(2.5);
    EXPECT_TRUE(waitUntil([&] { return brightest(player.player()->currentFrame()) < 40; }, 10000))
        << "the gap is black on the canvas";
}

TEST(SequencePlayback, TurnedPhoneClipsStandUprightInsideTheFrame)
{
    Fixture f;
    // degrees → the quarters of the upright picture
    const struct {
        int degrees;
        const char* quarters;
    } turns[] = {{90, "green black yellow red"}, {270, "red yellow black green"}};
    for (const auto& turn : turns) {
        const QString clip = PlaybackSupport::quarteredVideo(turn.degrees);
        ASSERT_FALSE(clip.isEmpty());
        const MediaClip turned = adopted(f.library, clip);
        f.timeline.load({TimelineClip{QUuid::createUuid(), f.numbered.id, 0.5, 1.5},
                         TimelineClip{QUuid::createUuid(), turned.id, 0, 1}});
        const std::optional<SequencePlayerItem> item = built(f.timeline, f.library, CanvasShape::original);
        ASSERT_TRUE(item);
        PlayerController player(MediaPlayer::Options{QStringLiteral("null"), {}, false, QSize(1920, 1920)});
        player.load(item->source, item->duration);
        ASSERT_TRUE(waitUntil([&] { return player.player()->frameCount() > 0; }, 20000));
        player.seek(1.5);
        // The landscape frame of the first piece holds the upright 240 × 320
        // picture at 180 × 240 in its middle, with black bars at the sides.
        const auto middle = [&] { return PlaybackSupport::quarters(player.player()->currentFrame().copy(70, 0, 180, 240)); };
        EXPECT_TRUE(waitUntil([&] { return middle() == QLatin1String(turn.quarters); }, 10000))
            << turn.degrees << ": " << middle().toStdString();
        const QImage shown = player.player()->currentFrame();
        EXPECT_EQ(shown.size(), QSize(320, 240));
        // Columns 20 and 300 fall inside the 70-pixel bars on either side.
        EXPECT_LT(qGray(shown.pixel(20, 120)), 30);
        EXPECT_LT(qGray(shown.pixel(300, 120)), 30);
    }
}

TEST(SequencePlayback, NothingPlaceableGivesNoItem)
{
    Fixture f;
    const struct {
        const char* name;
        QList<TimelineClip> clips;
    } cases[] = {
        {"empty", {}},
        {"too short", {TimelineClip{QUuid::createUuid(), f.numbered.id, 1, 1.01}}},
        {"missing", {TimelineClip{QUuid::createUuid(), QUuid::createUuid(), 0, 2}}},
    };
    for (const auto& c : cases) {
        f.timeline.load(c.clips);
        // The same fixture is reused, and each load replaces the previous case's pieces.
        EXPECT_FALSE(built(f.timeline, f.library, CanvasShape::original)) << c.name;
    }
}

TEST(SequencePlayback, AnUnreadableSourceIsAGapAndLaterPiecesKeepTheirTimes)
{
    Fixture f;
    const MediaClip spoiled = adopted(f.library, TestSupport::videoWithSound(2));
    // The file changes under the library: now it is not media at all.
    {
        QFile file(spoiled.filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The library still holds the clip's record, but its file is now 64 KiB of text.
        file.write(QByteArray(64 * 1024, 'x'));
    }
    f.timeline.load({TimelineClip{QUuid::createUuid(), spoiled.id, 0, 1.5},
                     TimelineClip{QUuid::createUuid(), f.numbered.id, 2.0, 3.0}});
    const std::optional<SequencePlayerItem> item = built(f.timeline, f.library, CanvasShape::original);
    ASSERT_TRUE(item);
    // The unreadable piece keeps its 1.5 s as a gap, so the following piece starts at 1.5 and the
    // total is 1.5 + 1 = 2.5.
    EXPECT_DOUBLE_EQ(item->duration, 2.5);
    ASSERT_EQ(item->composition.stretches().size(), 2);
    EXPECT_TRUE(item->composition.stretches()[0].isGap());

    PlayerController player(MediaPlayer::Options{QStringLiteral("null"), {}, false, QSize(1920, 1920)});
    player.load(item->source, item->duration);
    ASSERT_TRUE(waitUntil([&] { return player.player()->frameCount() > 0; }, 20000));
    // 1.5 + 70/30 - 2.0 ≈ 1.833 s, inside the second piece. This shows the gap did not shift it.
    player.seek(timeOfFrame(70, 1.5, 2.0));
    EXPECT_TRUE(waitUntil([&] { return shownNumber(player, QRectF(0, 0, 320, 240)) == 70; }, 10000))
        << shownNumber(player, QRectF(0, 0, 320, 240));
}

TEST(SequencePlayback, ExportRequestsLeaveOutMissingSources)
{
    Fixture f;
    Reframe square;
    square.canvas = CanvasShape::square;
    f.timeline.load({TimelineClip{QUuid::createUuid(), f.numbered.id, 0.5, 1.5, square},
                     TimelineClip{QUuid::createUuid(), QUuid::createUuid(), 0, 1},
                     TimelineClip{QUuid::createUuid(), f.numbered.id, 3.0, 3.005}});
    const QString destination = QStringLiteral("/exports/Sequence.mp3");
    const SequenceExportRequest request = f.timeline.exportRequest(f.library, OutputFormat::mp3, destination);
    EXPECT_EQ(request.format, OutputFormat::mp3);
    EXPECT_EQ(request.destination, destination);
    const QList<SequenceExportPiece>& segments = request.pieces;
    // The missing second piece is left out, while the third piece, only 0.005 s long, is kept.
    ASSERT_EQ(segments.size(), 2) << "pieces are not filtered by length";
    EXPECT_EQ(segments[0].sourceID, f.numbered.id);
    EXPECT_EQ(segments[0].source.path, f.numbered.filePath());
    EXPECT_EQ(segments[0].inPoint, 0.5);
    EXPECT_EQ(segments[0].outPoint, 1.5);
    EXPECT_EQ(segments[0].reframe, square);
    EXPECT_TRUE(segments[0].words.isEmpty());
    EXPECT_FALSE(segments[1].reframe) << "no default framing is put on";
    EXPECT_EQ(f.timeline.renderSize(f.library, CanvasShape::original), QSize(320, 240));
    // The original canvas follows the source size. The 4:5 portrait canvas is a fixed 1080 × 1350.
    EXPECT_EQ(f.timeline.renderSize(f.library, CanvasShape::portrait45), QSize(1080, 1350));

    f.library.remove(f.numbered.id);
    EXPECT_TRUE(f.timeline.exportRequest(f.library, OutputFormat::mp4, destination).pieces.isEmpty());
    // With no source left, no size can be derived and the timeline reports no video.
    EXPECT_FALSE(f.timeline.renderSize(f.library, CanvasShape::portrait));
    EXPECT_FALSE(f.timeline.hasVideo(f.library));
}

} // namespace
