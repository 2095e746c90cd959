// One-clip exports with the real ffmpeg on small generated media.
#include "export/ExportEngine.h"

#include "ExportTestSupport.h"
#include "FullDisk.h"
#include "TestSupport.h"
#include "core/export/ExportError.h"
#include "core/export/ExportFileError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUuid>

#include <iostream>

#include <gtest/gtest.h>

#include <memory>

namespace {

using ExportTestSupport::clipFor;
using ExportTestSupport::exportWorkFolders;
using ExportTestSupport::PhaseRecorder;
using TestSupport::probe;
using TestSupport::probeDuration;
using TestSupport::waitFor;

// Builds only the ffmpeg input arguments: input 0 is a testsrc2 picture at the given size and 30
// frames a second, input 1 a 440 Hz sine at 48 kHz, both lasting `seconds`. Callers append the
// output options and the output path.
QStringList lavfiSources(double seconds, const QString& size)
{
    // The picture must stay input 0 and the sound input 1: the subtitle test adds its .srt as
    // input 2 and maps 0, 1 and 2 by number.
    return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("testsrc2=size=%1:rate=30:duration=%2").arg(size).arg(seconds),
            QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("sine=frequency=440:sample_rate=48000:duration=%1").arg(seconds)};
}

// H.264 with a key frame every half second, AAC sound.
QString keyedVideo(double seconds = 6, const QString& size = QStringLiteral("320x240"))
{
    // At 30 frames a second, "-g 15" puts a key frame every 0.5 s (frames 0, 15, 30…). A copy cut
    // from 1.0 to 3.0 then starts and ends on key frames (frames 30 and 90), while 1.2 to 2.7 does
    // not. "-shortest" ends the file with the shorter of the two inputs.
    return TestSupport::makeMedia(QStringLiteral("keyed.mp4"),
                                  lavfiSources(seconds, size)
                                      + QStringList{QStringLiteral("-c:v"), QStringLiteral("libx264"),
                                                    QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                                                    QStringLiteral("-g"), QStringLiteral("15"),
                                                    QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                                                    QStringLiteral("-c:a"), QStringLiteral("aac"),
                                                    QStringLiteral("-shortest")});
}

// A .mov with PCM sound, which MP4 cannot hold.
QString pcmMovie()
{
    // The same 4-second picture as keyedVideo, but with pcm_s16le sound in a .mov, so an MP4
    // export cannot copy the sound as it is.
    return TestSupport::makeMedia(
        QStringLiteral("pcm.mov"),
        lavfiSources(4, QStringLiteral("320x240"))
            + QStringList{QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                          QStringLiteral("ultrafast"), QStringLiteral("-g"), QStringLiteral("15"),
                          QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-c:a"),
                          QStringLiteral("pcm_s16le"), QStringLiteral("-shortest")});
}

// Gives one "codec_type:codec_name" entry per stream in probe order, e.g. "video:h264". Comparing
// whole lists therefore checks the count and order of streams, not just their presence. If the
// probe has no "streams" array, the list is empty.
QStringList streamTypes(const QString& path)
{
    QStringList types;
    for (const QJsonValue& stream : probe(path).value(QStringLiteral("streams")).toArray())
        types << stream.toObject().value(QStringLiteral("codec_type")).toString() + QLatin1Char(':')
                     + stream.toObject().value(QStringLiteral("codec_name")).toString();
    return types;
}

// The first stream whose codec_type is "video", or an empty object when there is none. Reading
// "width" from an empty object gives 0, so a missing video stream fails the size checks rather
// than crashing.
QJsonObject firstVideo(const QString& path)
{
    for (const QJsonValue& stream : probe(path).value(QStringLiteral("streams")).toArray())
        if (stream.toObject().value(QStringLiteral("codec_type")).toString() == QStringLiteral("video"))
            return stream.toObject();
    return {};
}

// Runs an export to its end; the result path, or "" with the error kept.
struct Export {
    // Empty when `error` is set.
    QString path;
    std::exception_ptr error;
};

// A timeout is only recorded as a failed expectation; result() is still called afterwards. An
// exception the job finished with comes out of result() and is kept as an exception_ptr. Tests can
// then rethrow it and catch it by type.
Export finish(QFuture<QString> future, int timeoutMs = 60000)
{
    Export result;
    EXPECT_TRUE(waitFor(future, timeoutMs));
    try {
        result.path = future.result();
    } catch (...) {
        result.error = std::current_exception();
    }
    return result;
}

TEST(TrimExport, StreamCopyCutsTheSelection)
{
    ExportEngine engine;
    const MediaClip clip = clipFor(keyedVideo(), QStringLiteral("Launch Day"), OutputFormat::mp4, QSizeF(320, 240));
    const Export done = finish(engine.start(ClipExportRequest{.source = clip.exportSource(), .inPoint = 1.0, .outPoint = 3.0, .precise = false})->result());
    ASSERT_FALSE(done.error);
    const QFileInfo file(done.path);
    EXPECT_EQ(file.fileName(), QStringLiteral("Launch Day [0.01-0.03].mp4"));
    // The output sits in its own "Trimora-export-" folder directly inside the temp directory, and
    // that folder holds nothing else.
    EXPECT_TRUE(file.dir().dirName().startsWith(QStringLiteral("Trimora-export-")));
    EXPECT_EQ(QFileInfo(file.absolutePath()).absolutePath(), QDir::tempPath());
    EXPECT_EQ(file.dir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{file.fileName()});
    // The looser 0.15 tolerance allows for a copy cut that ends on packet boundaries.
    EXPECT_NEAR(probeDuration(done.path), 2.0, 0.15);
    EXPECT_EQ(streamTypes(done.path), (QStringList{QStringLiteral("video:h264"), QStringLiteral("audio:aac")}));
    // The finished job no longer holds the engine; nobody has to reset it.
    EXPECT_EQ(engine.phase(), ExportPhase::idle());
    EXPECT_FALSE(engine.isBusy());
}

TEST(TrimExport, ExactCutReencodes)
{
    ExportEngine engine;
    const MediaClip clip = clipFor(keyedVideo(), QStringLiteral("Launch Day"), OutputFormat::mp4, QSizeF(320, 240));
    // Neither 1.2 nor 2.7 falls on a half-second key frame. The 0.08 tolerance holds only if the
    // cut is re-encoded, and the encoder must keep yuv420p and the 320-pixel width.
    const Export done = finish(engine.start(ClipExportRequest{.source = clip.exportSource(), .inPoint = 1.2, .outPoint = 2.7, .precise = true})->result());
    ASSERT_FALSE(done.error);
    EXPECT_NEAR(probeDuration(done.path), 1.5, 0.08);
    const QJsonObject video = firstVideo(done.path);
    EXPECT_EQ(video.value(QStringLiteral("pix_fmt")).toString(), QStringLiteral("yuv420p"));
    EXPECT_EQ(video.value(QStringLiteral("width")).toInt(), 320);
    EXPECT_EQ(streamTypes(done.path), (QStringList{QStringLiteral("video:h264"), QStringLiteral("audio:aac")}));
}

TEST(TrimExport, SoundMp4CannotHoldIsReencoded)
{
    ExportEngine engine;
    const MediaClip clip = clipFor(pcmMovie(), QStringLiteral("Interview"), OutputFormat::mp4, QSizeF(320, 240));
    const Export done = finish(engine.start(ClipExportRequest{.source = clip.exportSource(), .inPoint = 0.5, .outPoint = 2.5, .precise = false})->result());
    // On failure, the engine's phase message is printed to show why.
    ASSERT_FALSE(done.error) << engine.phase().message().toStdString();
    EXPECT_EQ(streamTypes(done.path), (QStringList{QStringLiteral("video:h264"), QStringLiteral("audio:aac")}));
    EXPECT_NEAR(probeDuration(done.path), 2.0, 0.1);
}

TEST(TrimExport, StreamCopyLeavesSubtitlesOut)
{
    // Builds a 4-second .mkv whose third stream is a subtitle track made from a one-cue .srt file.
    QTemporaryDir dir;
    const QString subtitles = dir.filePath(QStringLiteral("talk.srt"));
    QFile srt(subtitles);
    ASSERT_TRUE(srt.open(QIODevice::WriteOnly));
    srt.write("1\n00:00:00,500 --> 00:00:02,000\nHello there\n\n");
    srt.close();
    const QString source = dir.filePath(QStringLiteral("talk.mkv"));
    QStringList arguments{QStringLiteral("-y"), QStringLiteral("-loglevel"), QStringLiteral("error")};
    arguments += lavfiSources(4, QStringLiteral("160x120"));
    arguments << QStringLiteral("-i") << subtitles << QStringLiteral("-map") << QStringLiteral("0") << QStringLiteral("-map")
              << QStringLiteral("1") << QStringLiteral("-map") << QStringLiteral("2") << QStringLiteral("-c:v")
              << QStringLiteral("libx264") << QStringLiteral("-preset") << QStringLiteral("ultrafast")
              << QStringLiteral("-g") << QStringLiteral("15") << QStringLiteral("-c:a") << QStringLiteral("aac")
              << QStringLiteral("-c:s") << QStringLiteral("srt") << source;
    ASSERT_EQ(TestSupport::runProgram(QStringLiteral("ffmpeg"), arguments), 0);
    // Without a subrip stream in the source, the check below would prove nothing about subtitles.
    ASSERT_TRUE(streamTypes(source).contains(QStringLiteral("subtitle:subrip")));

    ExportEngine engine;
    const MediaClip talk = clipFor(source, QStringLiteral("Talk"), OutputFormat::mp4, QSizeF(160, 120));
    const Export done = finish(engine.start(ClipExportRequest{
        .source = talk.exportSource(), .inPoint = 0.5, .outPoint = 2.5, .precise = false})->result());
    ASSERT_FALSE(done.error) << engine.phase().message().toStdString();
    // Exactly one video and one audio stream: the subtitle track is dropped from the copy.
    EXPECT_EQ(streamTypes(done.path), (QStringList{QStringLiteral("video:h264"), QStringLiteral("audio:aac")}));
}

TEST(TrimExport, Mp3TakesOnlyTheSound)
{
    ExportEngine engine;
    // The colon in "Song: Live" becomes a hyphen in the file name. With the fraction dropped, 0.5
    // and 2.5 show as "0.00" and "0.02".
    const MediaClip clip = clipFor(TestSupport::audioOnly(4), QStringLiteral("Song: Live"), OutputFormat::mp3,
                                   std::nullopt, true, MediaKind::audio);
    const Export done = finish(engine.start(ClipExportRequest{.source = clip.exportSource(), .inPoint = 0.5, .outPoint = 2.5, .precise = false})->result());
    ASSERT_FALSE(done.error);
    EXPECT_EQ(QFileInfo(done.path).fileName(), QStringLiteral("Song- Live [0.00-0.02].mp3"));
    EXPECT_EQ(streamTypes(done.path), QStringList{QStringLiteral("audio:mp3")});
    EXPECT_NEAR(probeDuration(done.path), 2.0, 0.1);
}

TEST(TrimExport, StagesJoinTheCommandAndTheirFilesGo)
{
    ExportEngine engine;
    const MediaClip clip = clipFor(keyedVideo(), QStringLiteral("Launch Day"), OutputFormat::mp4, QSizeF(320, 240));
    ExportStageContext seen;
    // Records the context the engine passes in and creates a scratch file in the work folder. It
    // returns one picture stage, one sound statement and that scratch file, so the engine is
    // expected to delete the file.
    const auto stages = [&seen](const ExportStageContext& context) {
        seen = context;
        const QString scratch = context.workFolder + QStringLiteral("/captions.ass");
        QFile file(scratch);
        // A stage that cannot write reports it with ExportFileError, the error type
        // AStageThatFailsStopsBeforeFfmpeg expects to reach the future.
        if (!file.open(QIODevice::WriteOnly))
            throw ExportFileError(QStringLiteral("no scratch file"));
        ExportStages result;
        // This size appears in the file name as " 136x240".
        result.reframedSize = QSize(136, 240);
        // Wraps the crop between the input and output labels it is given. The x offset 92 is (320
        // − 136) / 2, which centres the 136-wide cut in the 320-wide frame.
        result.picture << FilterStage{{}, [](const QString& in, const QString& out, int) {
            return QStringList{QLatin1Char('[') + in + QStringLiteral("]crop=136:240:92:0,setsar=1[") + out
                               + QLatin1Char(']')};
        }};
        // A whole sound statement with fixed labels: it reads the source's audio [0:a] and names
        // its result [outa].
        result.sound << QStringLiteral("[0:a]volume=0.5[outa]");
        result.scratchFiles << scratch;
        return result;
    };
    const Export done = finish(engine.start(ClipExportRequest{.source = clip.exportSource(), .inPoint = 1.0, .outPoint = 3.0, .precise = false}, stages)->result());
    ASSERT_FALSE(done.error) << engine.phase().message().toStdString();

    EXPECT_EQ(seen.sourceSize, QSize(320, 240));
    // The stage is given the selection's length, 3.0 − 1.0, not the source's 6 seconds.
    EXPECT_DOUBLE_EQ(seen.duration, 2.0);
    EXPECT_TRUE(seen.hasAudio);
    EXPECT_EQ(QFileInfo(done.path).absolutePath(), seen.workFolder);
    EXPECT_EQ(QFileInfo(done.path).fileName(), QStringLiteral("Launch Day [0.01-0.03] 136x240.mp4"));
    // After the export, the work folder holds only the output, so the listed scratch file has been
    // deleted.
    EXPECT_EQ(QDir(seen.workFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QFileInfo(done.path).fileName()});
    const QJsonObject video = firstVideo(done.path);
    EXPECT_EQ(video.value(QStringLiteral("width")).toInt(), 136);
    EXPECT_EQ(video.value(QStringLiteral("height")).toInt(), 240);
    EXPECT_NEAR(probeDuration(done.path), 2.0, 0.08);
}

// A clip made without a frame size never calls the stage function, and its file name gets no size
// suffix.
TEST(TrimExport, NoStagesWithoutAFrameSize)
{
    ExportEngine engine;
    bool asked = false;
    const auto stages = [&asked](const ExportStageContext&) {
        asked = true;
        return ExportStages{};
    };
    const MediaClip noSize = clipFor(keyedVideo(), QStringLiteral("Clip"));
    const Export done = finish(engine.start(ClipExportRequest{.source = noSize.exportSource(), .inPoint = 1.0, .outPoint = 2.0, .precise = true}, stages)->result());
    ASSERT_FALSE(done.error);
    EXPECT_FALSE(asked);
    EXPECT_EQ(QFileInfo(done.path).fileName(), QStringLiteral("Clip [0.01-0.02].mp4"));
}

TEST(TrimExport, AStageThatFailsStopsBeforeFfmpeg)
{
    ExportEngine engine;
    PhaseRecorder recorder(engine);
    const MediaClip clip = clipFor(keyedVideo(), QStringLiteral("Launch Day"), OutputFormat::mp4, QSizeF(320, 240));
    // Throws before returning any stages, so no filter is ever built.
    const auto failing = [](const ExportStageContext&) -> ExportStages {
        throw ExportFileError(QStringLiteral("Disk full"));
    };
    const Export done = finish(engine.start(ClipExportRequest{.source = clip.exportSource(), .inPoint = 1.0, .outPoint = 3.0, .precise = false}, failing)->result());
    ASSERT_TRUE(done.error);
    try {
        std::rethrow_exception(done.error);
    } catch (const ExportFileError& error) {
        EXPECT_EQ(error.errorDescription(), QStringLiteral("Disk full"));
    }
    // Only preparing and then idle are reported, so no phase of an ffmpeg run was ever entered.
    EXPECT_EQ(recorder.phases, (QList<ExportPhase>{ExportPhase::preparing(), ExportPhase::idle()}));
    EXPECT_TRUE(exportWorkFolders().isEmpty());
}

// ffmpeg fails for real: the user reads one sentence naming the clip and the
// cause, the debug log keeps ffmpeg's words, and no work folder is left.
TEST(TrimExport, AFailedRunSaysWhyPlainlyAndRemovesItsWorkFolder)
{
    // Two ffmpeg failures are run: an input path that does not exist, and a temp folder on a small
    // disk that is filled before the run.
    const QString temporary = QDir::tempPath();
    const QString missing = temporary + QStringLiteral("/missing.mp4");
    FullDisk::SmallDisk disk(512);
    const struct {
        const char* name;
        MediaClip clip;
        QString tmpdir; // the temporary folder while the export runs
        QString message;
        QString logged; // a piece of ffmpeg's own words
    } cases[] = {
        {"the clip's file is gone", clipFor(missing, QStringLiteral("Gone"), OutputFormat::mp4, QSizeF(320, 240)),
         temporary, QStringLiteral("“Gone” could not be saved: the clip’s media file is missing from the library."),
         missing + QStringLiteral(": No such file or directory")},
        {"the disk is full",
         clipFor(keyedVideo(), QStringLiteral("Launch Day"), OutputFormat::mp4, QSizeF(320, 240)),
         disk.path(),
         QStringLiteral("“Launch Day” could not be saved: there is no space left on the disk that holds %1.")
             .arg(disk.path()),
         QStringLiteral("No space left on device")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The full-disk case runs only when the small disk is mounted; otherwise it is skipped
        // with a printed note.
        if (c.tmpdir == disk.path()) {
            if (!disk.isMounted()) {
                std::cout << "skipped: mounting a small disk needs root" << std::endl;
                continue;
            }
            disk.fill();
        }
        // TMPDIR moves the temp folder, and so the work folder, onto the case's folder. It is
        // restored right after the run and before any ASSERT, so an early return cannot leave the
        // other tests writing to the small disk.
        qputenv("TMPDIR", c.tmpdir.toUtf8());
        // Marks the log's current size so only this run's lines are searched.
        const qint64 logStart = TestSupport::logSize();
        ExportEngine engine;
        // 0 to 6 is the whole 6-second keyed video, re-encoded.
        const Export done = finish(engine.start(ClipExportRequest{.source = c.clip.exportSource(), .inPoint = 0, .outPoint = 6, .precise = true})->result());
        qputenv("TMPDIR", temporary.toUtf8());
        ASSERT_TRUE(done.error);
        try {
            std::rethrow_exception(done.error);
        } catch (const ExportError& error) {
            EXPECT_EQ(error.kind(), ExportError::Kind::ffmpegFailed);
            EXPECT_EQ(error.errorDescription(), c.message);
        }
        EXPECT_TRUE(TestSupport::logSince(logStart).contains(c.logged)) << TestSupport::logSince(logStart).toStdString();
        EXPECT_FALSE(engine.isBusy());
        EXPECT_TRUE(exportWorkFolders().isEmpty());
        // This check looks in the case's own folder, which for the full-disk case is the small
        // disk rather than the normal temp folder.
        EXPECT_TRUE(QDir(c.tmpdir).entryList({QStringLiteral("Trimora-export-*")}, QDir::Dirs).isEmpty());
    }
}

TEST(TrimExport, CancelLeavesNoFileNoFolderAndNoProcess)
{
    ExportEngine engine;
    PhaseRecorder recorder(engine);
    // A 30-second 640x360 re-encode runs long enough to be cancelled while ffmpeg is still
    // working.
    const MediaClip clip = clipFor(keyedVideo(30, QStringLiteral("640x360")), QStringLiteral("Long Take"),
                                   OutputFormat::mp4, QSizeF(640, 360));
    QFuture<QString> future = engine.start(ClipExportRequest{.source = clip.exportSource(), .inPoint = 0, .outPoint = 30, .precise = true})->result();
    const QString running = QDir::tempPath() + QStringLiteral("/Trimora-export-");
    // Waits until a running process's command line contains the work-folder prefix, that is, until
    // ffmpeg has started.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return TestSupport::processTableContains(running); }));
    engine.cancel();
    const Export done = finish(future);
    ASSERT_TRUE(done.error);
    try {
        std::rethrow_exception(done.error);
    } catch (const CancelledError&) {
    }
    EXPECT_EQ(engine.phase(), ExportPhase::idle());
    // A cancel is never reported as a failed phase.
    for (const ExportPhase& phase : recorder.phases)
        EXPECT_NE(phase.kind(), ExportPhase::Kind::failed);
    // The folder goes once ffmpeg, ended at once, no longer writes into it.
    EXPECT_TRUE(TestSupport::waitUntil([] { return exportWorkFolders().isEmpty(); }, 5000));
    // Nothing reaches the downloads folder.
    EXPECT_TRUE(QDir(ExportEngine::downloadsDirectory()).isEmpty());
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !TestSupport::processTableContains(running); }, 5000));
}

// Quitting while ffmpeg writes: the event loop has ended, so the jobs, deleted
// from it, never go. The engine going is the last step, and the work folder
// with its partial movie goes with it, whether the quit cancelled the export
// first or not.
TEST(TrimExport, AnEngineThatGoesMidExportTakesItsWorkFolderAlong)
{
    const MediaClip clip = clipFor(keyedVideo(30, QStringLiteral("640x360")), QStringLiteral("Quit Midway"),
                                   OutputFormat::mp4, QSizeF(640, 360));
    const QString running = QDir::tempPath() + QStringLiteral("/Trimora-export-");
    // Runs once with a cancel before the engine is destroyed and once with the engine simply
    // destroyed.
    for (const bool cancelled : {true, false}) {
        SCOPED_TRACE(cancelled ? "cancelled at quit" : "let go");
        // Held by unique_ptr so the engine can be destroyed at a chosen point while the job is
        // still running.
        auto engine = std::make_unique<ExportEngine>();
        const ExportEngine::Job job = engine->start(
            ClipExportRequest{.source = clip.exportSource(), .inPoint = 0, .outPoint = 30, .precise = true});
        // ffmpeg has begun the movie in the work folder.
        ASSERT_TRUE(TestSupport::waitUntil([] {
            const QStringList folders = exportWorkFolders();
            return folders.size() == 1 &&
                   !QDir(QDir::temp().filePath(folders.first())).entryList({QStringLiteral("*.mp4")}).isEmpty();
        }));
        if (cancelled)
            engine->cancel();
        // The checks below run immediately, with no waiting, so the work folder, the ffmpeg
        // process and the job's end must all be settled by the time destruction returns.
        engine.reset(); // no turn of the event loop from here on
        EXPECT_TRUE(exportWorkFolders().isEmpty()) << exportWorkFolders().join(QLatin1Char(' ')).toStdString();
        EXPECT_FALSE(TestSupport::processTableContains(running));
        // The job can still be read after the engine is gone, and reports cancelled in both
        // rounds.
        EXPECT_EQ(job->state(), ExportJob::State::cancelled);
        EXPECT_TRUE(QDir(ExportEngine::downloadsDirectory()).isEmpty());
    }
}

// A cancel that comes while the command is still being made (the stream
// check, the encoder) is not forgotten: no ffmpeg starts at all.
TEST(TrimExport, ACancelBeforeFfmpegStartsStartsNothing)
{
    ExportEngine engine;
    // A unique title lets the log search below match only this export.
    const QString title = QStringLiteral("Never ") + QUuid::createUuid().toString(QUuid::Id128);
    const MediaClip clip = clipFor(keyedVideo(), title, OutputFormat::mp4, QSizeF(320, 240));
    const qint64 logStart = TestSupport::logSize();
    const ExportEngine::Job job =
        engine.start(ClipExportRequest{.source = clip.exportSource(), .inPoint = 1.0, .outPoint = 3.0, .precise = false});
    // start returns while the job is still preparing, so the cancel lands before the command is
    // complete.
    ASSERT_EQ(job->state(), ExportJob::State::preparing);
    job->cancel();
    // The cancel takes effect at once: the job is cancelled and the engine is free before anything
    // else runs.
    EXPECT_EQ(job->state(), ExportJob::State::cancelled);
    EXPECT_FALSE(engine.isBusy());
    const Export done = finish(job->result());
    ASSERT_TRUE(done.error);
    EXPECT_THROW(std::rethrow_exception(done.error), CancelledError);
    // Long enough for the check and the encoder to have answered.
    TestSupport::waitUntil([] { return false; }, 2000);
    // The title never reaches the log, so no command for this clip was run.
    EXPECT_FALSE(TestSupport::logSince(logStart).contains(title));
    EXPECT_TRUE(exportWorkFolders().isEmpty());
}

TEST(TrimExport, ASecondSaveOfTheSameSelectionIsNumbered)
{
    ExportEngine engine;
    const MediaClip clip = clipFor(keyedVideo(), QStringLiteral("Launch Day"), OutputFormat::mp4, QSizeF(320, 240));
    QStringList saved;
    // Exports the same selection twice and moves each result into the downloads folder.
    for (int i = 0; i < 2; ++i) {
        const Export done = finish(engine.start(ClipExportRequest{.source = clip.exportSource(), .inPoint = 1.0, .outPoint = 3.0, .precise = false})->result());
        ASSERT_FALSE(done.error);
        // moveToDownloads returns the path it moved the file to. The second move finds the name
        // taken and adds " (1)".
        saved << QFileInfo(ExportEngine::moveToDownloads(done.path)).fileName();
    }
    EXPECT_EQ(saved, (QStringList{QStringLiteral("Launch Day [0.01-0.03].mp4"),
                                  QStringLiteral("Launch Day [0.01-0.03] (1).mp4")}));
    // Moving the outputs out also removes their work folders.
    EXPECT_TRUE(exportWorkFolders().isEmpty());
    // The numbered copy is checked for the full 2-second clip, not just for its name.
    EXPECT_NEAR(probeDuration(ExportEngine::downloadsDirectory() + QStringLiteral("/Launch Day [0.01-0.03] (1).mp4")),
                2.0, 0.15);
}

} // namespace
