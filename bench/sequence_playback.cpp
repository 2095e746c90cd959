// Sequence playback figures: building the composition of a 200-piece sequence
// (the plan alone, then the playable item with and without its sources'
// checks remembered), opening it, and seeking across it (from the seek to the
// right frame shown), on the original and on a portrait canvas.
// Run by hand: ./build/bench/bench_sequence_playback
#include "library/ClipLibrary.h"
#include "library/PlayerController.h"
#include "sequence/SequenceFiller.h"
#include "sequence/TimelineModel.h"

#include "BenchSupport.h"
#include "PlaybackSupport.h"
#include "TestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

// Starts building the playable item for the given canvas and blocks until the worker finishes,
// then writes the elapsed milliseconds through the pointer, which must be valid. The result is
// empty when the build produced no item.
std::optional<SequencePlayerItem> build(TimelineModel& timeline, const ClipLibrary& library, CanvasShape canvas,
                                        double* milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    QFuture<std::optional<SequencePlayerItem>> future = timeline.makePlayerItem(library, canvas);
    // The work is all on the worker: waiting here measures it alone.
    future.waitForFinished();
    *milliseconds = clock.nsecsElapsed() / 1e6;
    return future.result();
}

// Opens the item in a fresh player with null audio and times the first picture. It then makes 40
// seeks to random frames inside stretches that play a source, and prints the first-picture time
// and the seek statistics. The player is destroyed on return.
void seekAcross(const SequencePlayerItem& item, const char* name)
{
    MediaPlayer::Options options;
    options.audioOutput = QStringLiteral("null");
    PlayerController player(options);
    QElapsedTimer clock;
    clock.start();
    bool opened = false;
    quint64 framesAtOpening = 0;
    // The frame count is taken when the item opens, so the first picture is the first frame
    // counted after opening, not a count carried over from before.
    QObject::connect(player.player(), &MediaPlayer::itemOpened, [&] {
        opened = true;
        framesAtOpening = player.player()->frameCount();
    });
    player.load(item.source, item.duration);
    TestSupport::waitUntil([&] { return opened && player.player()->frameCount() > framesAtOpening; }, 60000);
    std::printf("%s: loaded, first picture after %.0f ms\n", name, clock.nsecsElapsed() / 1e6);

    // Frame numbers are read from the picture only on the original canvas; other canvases are
    // checked by the reported position instead.
    const bool numbered = item.composition.canvas() == CanvasShape::original;
    std::vector<double> latencies;
    int misses = 0;
    QRandomGenerator random(11);
    for (int i = 0; i < 40; ++i) {
        // A frame inside a random piece that plays a source.
        const CompositionStretch* stretch = nullptr;
        // Draws again until the stretch is not a gap, so the composition must hold at least one
        // stretch that plays a source.
        while (!stretch || stretch->isGap())
            stretch = &item.composition.stretches()[random.bounded(int(item.composition.stretches().size()))];
        // Works in the source's own frame numbers at 30 fps, plus an offset of 3 to 11 frames
        // (bounded(9) gives 0 to 8). An in point of 2.5 s gives 75 + 3..11, which stays inside a
        // 0.5 s (15-frame) piece and clear of its cut edges.
        const int frame = int(stretch->inPoint * 30) + 3 + random.bounded(9);
        // Maps the source frame to sequence time. With start 10 s, in point 2.5 s and frame 80: 10
        // + 2.667 − 2.5 ≈ 10.167 s.
        const double t = stretch->start + frame / 30.0 - stretch->inPoint;
        // Only a frame counted after the seek may end the wait, so a picture already on screen
        // cannot pass as the answer.
        const quint64 before = player.player()->frameCount();
        clock.restart();
        player.seek(t);
        const bool shown = TestSupport::waitUntil(
            [&] {
                if (player.player()->frameCount() == before)
                    return false;
                // The position must equal t exactly as a double, since the same value is passed to
                // seek.
                if (!numbered)
                    return player.player()->position() == t;
                const QImage picture = player.player()->currentFrame();
                // The number is read from the top 240/1080 of the picture's height.
                return PlaybackSupport::readFrameNumber(picture, QRectF(0, 0, picture.width(), picture.height() * 240.0 / 1080))
                       == frame;
            },
            5000);
        if (shown)
            latencies.push_back(clock.nsecsElapsed() / 1e6);
        else
            ++misses;
    }
    if (!latencies.empty())
        std::printf("%s: seek to a random frame of a random piece, command to frame shown, %zu seeks:\n"
                    "  median %.1f ms, p90 %.1f ms, max %.1f ms, wrong or missing frames %d\n",
                    name, latencies.size(), percentile(latencies, 0.5), percentile(latencies, 0.9),
                    percentile(latencies, 1.0), misses);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString source = numberedFullHd();
    if (source.isEmpty())
        return 1;

    // Ten library clips of the same picture; 200 pieces of 0.5 s cut from
    // them in turn, every twentieth from a clip no longer in the library.
    QTemporaryDir root;
    // The library lives in the temporary folder, so every run starts empty.
    ClipLibrary library(root.path());
    QList<MediaClip> clips;
    for (int i = 0; i < 10; ++i) {
        // Ten copies of one file become ten separate library clips.
        const QString copy = QDir(root.path()).filePath(QStringLiteral("copy%1.mp4").arg(i));
        QFile::copy(source, copy);
        QFuture<MediaClip> adopted = library.adopt(copy);
        TestSupport::waitFor(adopted);
        // Only a finished adoption that has a result is kept; any other outcome leaves fewer than
        // ten clips and stops the run.
        if (adopted.isFinished() && adopted.resultCount() > 0)
            clips << adopted.result();
    }
    if (clips.size() != 10) {
        std::printf("could not fill the library\n");
        return 1;
    }
    QList<TimelineClip> pieces;
    QRandomGenerator random(5);
    for (int i = 0; i < 200; ++i) {
        // In points run from 0 to 6.5 s in steps of 0.5 s, and every piece is 0.5 s long, so all
        // pieces end by 7 s.
        const double in = random.bounded(14) * 0.5;
        // Pieces 19, 39, … 199, ten in all, point to a fresh id the library does not know. The
        // others cycle through clips 0 to 9.
        const QUuid sourceID = i % 20 == 19 ? QUuid::createUuid() : clips[i % 10].id;
        pieces << TimelineClip{QUuid::createUuid(), sourceID, in, in + 0.5};
    }
    TimelineModel timeline;
    timeline.load(pieces);

    // Builds the portrait plan 200 times with no player item. The lookup maps each id to its
    // clip's file, or to nullopt for the ten unknown ids.
    const double plan = millisecondsPer(200, [&](int) {
        const SequenceComposition composition = SequenceComposition::make(
            pieces, CanvasShape::portrait, [&library](const QUuid& id) -> std::optional<CompositionSource> {
                const std::optional<MediaClip> clip = library.clip(id);
                if (!clip)
                    return std::nullopt;
                return CompositionSource{clip->filePath(), true, clip->naturalSize, clip->hasAudio, true};
            });
        Q_UNUSED(composition);
    });
    std::printf("200 pieces (10 sources, 10 missing): the plan alone %.3f ms\n", plan);

    QElapsedTimer fillerClock;
    fillerClock.start();
    // A non-empty file means the filler already existed. It is made here, before any item is
    // built, so its cost stays out of the first build's time.
    const bool hadFiller = QFileInfo(SequenceFiller::path()).size() > 0;
    SequenceFiller::ensureNow();
    std::printf("the black filler clip: %.0f ms (%s)\n", fillerClock.nsecsElapsed() / 1e6,
                hadFiller ? "already made" : "made now");

    double cold = 0, warm = 0, portraitMs = 0;
    // The first original-canvas build does every source check. The identical second build reuses
    // the remembered checks, so swapping these two lines would swap the cold and warm labels.
    const std::optional<SequencePlayerItem> first = build(timeline, library, CanvasShape::original, &cold);
    const std::optional<SequencePlayerItem> original = build(timeline, library, CanvasShape::original, &warm);
    const std::optional<SequencePlayerItem> portrait = build(timeline, library, CanvasShape::portrait, &portraitMs);
    // All three items are needed; if any is missing, the run ends with status 1.
    if (!first || !original || !portrait) {
        std::printf("no playable item\n");
        return 1;
    }
    std::printf("the playable item: %.0f ms with every source checked first, %.1f ms with the checks remembered,"
                " %.1f ms on a portrait canvas\n",
                cold, warm, portraitMs);
    // The cold item is only timed; seeks run on the warm original item and on the portrait item.
    seekAcross(*original, "original canvas (1920x1080)");
    seekAcross(*portrait, "portrait canvas (1080x1920, every piece reframed)");
    return 0;
}
