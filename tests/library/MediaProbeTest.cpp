/*
 * Checks MediaProbe on generated media files and on hand-written ffprobe JSON. probe and probeNow
 * give an Info holding length, kind, upright size, frame rate, sound and rotation; the answer is
 * reused while a file stays unchanged. parse turns the JSON into that Info. thumbnail and
 * filmstrip cut pictures scaled to a box or a height, and the one-pass filmstrip must pick exactly
 * the frames the seeking version picks. Unreadable files give a default Info or empty results and
 * leave a line in the debug log.
 */
#include "library/MediaProbe.h"

#include "LibraryMedia.h"
#include "TestSupport.h"
#include "core/log/DebugLog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Info = MediaProbe::Info;

// Reads the whole debug log so a failed probe's message can be looked for; gives an empty string
// if the log cannot be opened.
QString logText()
{
    QFile file(debugLogFilePath());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(MediaProbe, ProbesRealMedia)
{
    struct Case {
        const char* name;
        QString path;
        MediaKind kind;
        std::optional<QSizeF> size;
        std::optional<double> frameRate;
        bool hasAudio;
        double duration;
    };
    // The quarter-turn clip reports its size already swapped to 240×320. An mp3 with cover art
    // still counts as audio, with no size or frame rate.
    const Case cases[] = {
        {"video with sound", TestSupport::videoWithSound(2, 320, 240, 30), MediaKind::video, QSizeF(320, 240), 30,
         true, 2},
        {"silent video", TestSupport::silentVideo(2, 160, 90, 25), MediaKind::video, QSizeF(160, 90), 25, false, 2},
        {"audio only", TestSupport::audioOnly(2), MediaKind::audio, std::nullopt, std::nullopt, true, 2},
        {"quarter turn", LibraryMedia::rotatedVideo(), MediaKind::video, QSizeF(240, 320), 25, false, 1},
        {"mp3 with cover art", LibraryMedia::mp3WithCover(), MediaKind::audio, std::nullopt, std::nullopt, true, 2},
    };
    for (const Case& c : cases) {
        QFuture<Info> future = MediaProbe::probe(c.path);
        ASSERT_TRUE(TestSupport::waitFor(future)) << c.name;
        const Info info = future.result();
        // Durations may differ from the nominal length by up to 0.1 s, and frame rates by up to
        // 0.01.
        EXPECT_NEAR(info.duration, c.duration, 0.1) << c.name;
        EXPECT_EQ(info.kind, c.kind) << c.name;
        EXPECT_EQ(info.naturalSize, c.size) << c.name;
        ASSERT_EQ(info.frameRate.has_value(), c.frameRate.has_value()) << c.name;
        if (c.frameRate) {
            EXPECT_NEAR(*info.frameRate, *c.frameRate, 0.01) << c.name;
        }
        EXPECT_EQ(info.hasAudio, c.hasAudio) << c.name;
    }
}

// A file is probed once for as long as it stays as it was: rewritten in place
// or replaced under its name, it is probed again.
TEST(MediaProbe, AFileChangedSinceItWasProbedIsProbedAgain)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("clip.mp4"));
    // Reads a generated file whole so its bytes can be written over the probed path.
    const auto bytesOf = [](const QString& file) {
        QFile source(file);
        return source.open(QIODevice::ReadOnly) ? source.readAll() : QByteArray();
    };
    const QByteArray video = bytesOf(TestSupport::videoWithSound(2, 160, 90, 25));
    const QByteArray sound = bytesOf(TestSupport::audioOnly(1));
    ASSERT_FALSE(video.isEmpty());
    ASSERT_FALSE(sound.isEmpty());
    // Truncates before writing and succeeds only when every byte went out, so a shorter file never
    // keeps the tail of the old one.
    const auto write = [](const QString& file, const QByteArray& bytes) {
        QFile target(file);
        return target.open(QIODevice::WriteOnly | QIODevice::Truncate) && target.write(bytes) == bytes.size();
    };

    ASSERT_TRUE(write(path, video));
    EXPECT_EQ(MediaProbe::probeNow(path).kind, MediaKind::video);
    // Probing again while the file is untouched must still say video.
    EXPECT_EQ(MediaProbe::probeNow(path).kind, MediaKind::video);

    // The same name now holds one second of sound, so a stale cached video answer would fail the
    // next checks.
    ASSERT_TRUE(write(path, sound));
    Info rewritten = MediaProbe::probeNow(path);
    EXPECT_EQ(rewritten.kind, MediaKind::audio);
    EXPECT_NEAR(rewritten.duration, 1, 0.1);

    const QString other = dir.filePath(QStringLiteral("other.mp4"));
    ASSERT_TRUE(write(other, video));
    ASSERT_TRUE(QFile::remove(path));
    // Remove and rename put a different file under the old name, and it too must be probed afresh:
    // video of 2 s.
    ASSERT_TRUE(QFile::rename(other, path));
    const Info replaced = MediaProbe::probeNow(path);
    EXPECT_EQ(replaced.kind, MediaKind::video);
    EXPECT_NEAR(replaced.duration, 2, 0.1);

    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(MediaProbe::probeNow(path).duration, 0) << "a file gone is not known from before";
}

TEST(MediaProbe, FilesWithoutMediaProbeAsNothingAndAreLogged)
{
    QTemporaryDir dir;
    const QString paths[] = {
        LibraryMedia::textFile(dir.path(), QStringLiteral("notes.mp4")),
        LibraryMedia::emptyFile(dir.path(), QStringLiteral("empty.mp4")),
        dir.filePath(QStringLiteral("missing.mov")),
    };
    for (const QString& path : paths) {
        const Info info = MediaProbe::probeNow(path);
        // A text file, an empty file and a missing path all give a default-constructed Info, and
        // each leaves a log line naming the file followed by a colon.
        EXPECT_EQ(info, Info{}) << path.toStdString();
        EXPECT_TRUE(logText().contains(QStringLiteral("probe failed for ") + QFileInfo(path).fileName()
                                       + QStringLiteral(": ")))
            << path.toStdString();
    }

    // A container with a length but only subtitles: audio without sound.
    const Info subtitles = MediaProbe::probeNow(LibraryMedia::subtitlesOnly(dir.path(), QStringLiteral("lines.mkv")));
    // A subtitle-only container has neither picture nor sound streams, yet it is reported as the
    // audio kind.
    EXPECT_EQ(subtitles.kind, MediaKind::audio);
    EXPECT_FALSE(subtitles.hasAudio);
    EXPECT_FALSE(subtitles.naturalSize);
}

TEST(MediaProbe, ParsesFfprobeEdgeCases)
{
    // Each case pairs ffprobe-style JSON with the Info expected, or with nullopt where parse must
    // give up.
    const struct {
        const char* name;
        QByteArray json;
        std::optional<Info> expected;
    } cases[] = {
        {"not json", "ffprobe says no", std::nullopt},
        {"half turn keeps the size",
         R"({"format":{"duration":"4.0"},"streams":[{"codec_type":"video","width":1920,"height":1080,
             "avg_frame_rate":"30000/1001","side_data_list":[{"rotation":180}]}]})",
         Info{4, MediaKind::video, QSizeF(1920, 1080), 30000.0 / 1001, false, 180}},
        {"display matrix quarter turn, counted counter-clockwise",
         R"({"format":{"duration":"2"},"streams":[{"codec_type":"video","width":1920,"height":1080,
             "avg_frame_rate":"30/1","side_data_list":[{"rotation":-90}]}]})",
         Info{2, MediaKind::video, QSizeF(1080, 1920), 30, false, 90}},
        {"old rotate tag",
         R"({"format":{"duration":"1"},"streams":[{"codec_type":"video","width":1920,"height":1080,
             "avg_frame_rate":"25/1","tags":{"rotate":"270"}}]})",
         Info{1, MediaKind::video, QSizeF(1080, 1920), 25, false, 270}},
        {"no frame rate stated",
         R"({"format":{"duration":"1"},"streams":[{"codec_type":"video","width":8,"height":8,
             "avg_frame_rate":"0/0","r_frame_rate":"0/0"},{"codec_type":"audio"}]})",
         Info{1, MediaKind::video, QSizeF(8, 8), std::nullopt, true}},
        {"length only per stream",
         R"({"format":{},"streams":[{"codec_type":"audio","duration":"3.5"}]})",
         Info{3.5, MediaKind::audio, std::nullopt, std::nullopt, true}},
        {"indefinite length", R"({"format":{"duration":"N/A"},"streams":[{"codec_type":"audio"}]})",
         Info{0, MediaKind::audio, std::nullopt, std::nullopt, true}},
    };
    // Rotation becomes a clockwise angle: side-data −90 turns into 90, and a quarter or
    // three-quarter turn swaps the size from 1920×1080 to 1080×1920, while 180 keeps it. A 0/0
    // rate gives no frame rate, a missing format length falls back to the stream's 3.5 s, and
    // "N/A" gives 0.
    for (const auto& c : cases) {
        const std::optional<Info> info = MediaProbe::parse(c.json);
        ASSERT_EQ(info.has_value(), c.expected.has_value()) << c.name;
        if (!info)
            continue;
        EXPECT_EQ(info->kind, c.expected->kind) << c.name;
        EXPECT_EQ(info->naturalSize, c.expected->naturalSize) << c.name;
        EXPECT_EQ(info->frameRate.has_value(), c.expected->frameRate.has_value()) << c.name;
        if (info->frameRate && c.expected->frameRate) {
            // 30000/1001 must come out as the exact quotient, about 29.97, within 1e-9.
            EXPECT_NEAR(*info->frameRate, *c.expected->frameRate, 1e-9) << c.name;
        }
        EXPECT_EQ(info->hasAudio, c.expected->hasAudio) << c.name;
        EXPECT_EQ(info->rotation, c.expected->rotation) << c.name;
        EXPECT_DOUBLE_EQ(info->duration, c.expected->duration) << c.name;
    }
}

TEST(MediaProbe, ThumbnailFitsTheBoxUpright)
{
    const std::optional<QImage> wide =
        MediaProbe::thumbnailNow(TestSupport::videoWithSound(2, 640, 360, 30), 1.0, QSizeF(320, 320));
    ASSERT_TRUE(wide);
    // The 640×360 picture is scaled by half to fit the 320×320 box, giving 320×180.
    EXPECT_EQ(wide->size(), QSize(320, 180));

    // Small pictures are never enlarged; a quarter turn comes out upright.
    QFuture<std::optional<QImage>> rotated = MediaProbe::thumbnail(LibraryMedia::rotatedVideo(), 0.5, QSizeF(320, 320));
    ASSERT_TRUE(TestSupport::waitFor(rotated));
    ASSERT_TRUE(rotated.result());
    // The rotated clip's upright 240×320 already fits the box, so it keeps that size.
    EXPECT_EQ(rotated.result()->size(), QSize(240, 320));

    QTemporaryDir dir;
    EXPECT_FALSE(MediaProbe::thumbnailNow(LibraryMedia::textFile(dir.path(), QStringLiteral("x.mp4")), 0.5,
                                          QSizeF(320, 320)));
}

TEST(MediaProbe, FilmstripCutsTheMiddlesOfEqualSlices)
{
    // Times are the middles of equal slices: 10 s in 4 slices of 2.5 s gives (i + 0.5) × 2.5.
    EXPECT_EQ(MediaProbe::filmstripTimes(10, 4), (QList<double>{1.25, 3.75, 6.25, 8.75}));
    // Nothing is run for these: the file does not even exist.
    EXPECT_TRUE(MediaProbe::filmstripNow(QStringLiteral("/nowhere.mp4"), 0, 16, 72).isEmpty());
    EXPECT_TRUE(MediaProbe::filmstripNow(QStringLiteral("/nowhere.mp4"), -3, 16, 72).isEmpty());
    // A length of zero or below, or a count of zero, returns an empty list.
    EXPECT_TRUE(MediaProbe::filmstripNow(QStringLiteral("/nowhere.mp4"), 10, 0, 72).isEmpty());

    QFuture<QList<QImage>> upright = MediaProbe::filmstrip(TestSupport::silentVideo(2, 180, 320, 25), 2, 16, 72);
    ASSERT_TRUE(TestSupport::waitFor(upright));
    const QList<QImage> frames = upright.result();
    ASSERT_EQ(frames.size(), 16);
    for (const QImage& frame : frames) {
        EXPECT_EQ(frame.height(), 72);
        // A 180×320 picture scaled to 72 high is 40.5 wide, hence the one-pixel tolerance.
        EXPECT_NEAR(frame.width(), 40, 1);
    }
    // The frames differ over time (the test picture moves).
    EXPECT_NE(frames.first(), frames.last());
}

TEST(MediaProbe, FilmstripTakesFramesUpToASecondEarlyAndLeavesOutTheRest)
{
    // The last slice's middle (0.97 s) lies after the last frame (0.96 s).
    const QList<QImage> short_ = MediaProbe::filmstripNow(TestSupport::silentVideo(1, 160, 90, 25), 1, 16, 72);
    // All 16 frames still come back, because the final time falls within a second after the last
    // frame.
    EXPECT_EQ(short_.size(), 16);

    // Asked for a length far longer than the file: times more than a second
    // after its end give nothing.
    const QList<QImage> frames = MediaProbe::filmstripNow(TestSupport::silentVideo(1, 160, 90, 25), 8, 4, 72);
    // With 8 s in 4 slices the times are 1, 3, 5 and 7 s. Only 1 s lies within a second of the 1 s
    // file's frames, and 160×90 scaled to 72 high gives 128×72.
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(frames[0].size(), QSize(128, 72));
}

TEST(MediaProbe, FilmstripInOnePassTakesTheFramesTheSeeksTake)
{
    struct Case {
        const char* name;
        QString path;
        double duration; // as stated, which may run past the last frame
    };
    const Case cases[] = {
        {"25 fps, upright portrait", TestSupport::silentVideo(2, 180, 320, 25), 2},
        {"30 fps with sound", TestSupport::videoWithSound(3, 640, 360, 30), 3},
        {"stored turned", LibraryMedia::rotatedVideo(), MediaProbe::probeNow(LibraryMedia::rotatedVideo()).duration},
        {"last time after the last frame", TestSupport::silentVideo(1, 160, 90, 25), 1},
        {"stated length half a second long", TestSupport::silentVideo(1, 160, 90, 25), 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every frame is compared pixel for pixel between the single decoding pass and the
        // per-time seeks.
        const std::optional<QList<QImage>> once = MediaProbe::filmstripInOnePass(c.path, c.duration, 16, 72);
        const QList<QImage> seeking = MediaProbe::filmstripBySeeking(c.path, c.duration, 16, 72);
        ASSERT_TRUE(once.has_value());
        ASSERT_EQ(once->size(), 16);
        ASSERT_EQ(seeking.size(), 16);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(once->at(i), seeking[i]) << "frame " << i;
    }
    // Times far past the last frame find nothing in one pass; the seeks leave them out.
    const QString second = TestSupport::silentVideo(1, 160, 90, 25);
    // The one-pass form gives nullopt here, while filmstripNow still returns the single frame the
    // seeks find.
    EXPECT_FALSE(MediaProbe::filmstripInOnePass(second, 8, 4, 72).has_value());
    EXPECT_EQ(MediaProbe::filmstripNow(second, 8, 4, 72).size(), 1);
}

} // namespace
