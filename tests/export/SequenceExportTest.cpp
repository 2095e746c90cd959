// Sequence exports with the real ffmpeg on small generated media.
#include "export/ExportEngine.h"

#include "ExportMeasure.h"
#include "ExportTestSupport.h"
#include "SpokenClip.h"
#include "TestSupport.h"
#include "core/captions/CaptionMetrics.h"
#include "core/captions/HeadlineMetrics.h"
#include "core/export/ExportError.h"
#include "export/BrandingStore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using ExportTestSupport::clipFor;
using ExportTestSupport::PhaseRecorder;
using TestSupport::probe;
using TestSupport::probeDuration;
using TestSupport::waitFor;

// Builds one piece of a sequence: the clip's id and export source, the in and out points in
// seconds of that clip, and the transcript words used for captions and muting (none by default).
SequenceExportPiece segment(const MediaClip& clip, double in, double out, QList<TranscriptWord> words = {})
{
    SequenceExportPiece piece;
    piece.sourceID = clip.id;
    piece.source = clip.exportSource();
    piece.inPoint = in;
    piece.outPoint = out;
    piece.words = std::move(words);
    return piece;
}

MediaClip videoClip(double seconds = 3, int width = 320, int height = 240)
{
    // The frame rate is set by hand after the clip is built.
    MediaClip clip = clipFor(TestSupport::videoWithSound(seconds, width, height), QStringLiteral("Talk"),
                             OutputFormat::mp4, QSizeF(width, height));
    clip.frameRate = 30;
    return clip;
}

MediaClip soundClip()
{
    // An audio-only clip with no picture size.
    return clipFor(TestSupport::audioOnly(3), QStringLiteral("Voice"), OutputFormat::mp3, std::nullopt, true,
                   MediaKind::audio);
}

MediaClip muteClip()
{
    MediaClip clip = clipFor(TestSupport::silentVideo(3), QStringLiteral("B-roll"), OutputFormat::mp4,
                             QSizeF(320, 240), false);
    clip.frameRate = 30;
    return clip;
}

// A video with sound, then a sound-only clip, then a video without sound:
// 1.5 + 1 + 1 seconds.
QList<SequenceExportPiece> threePieces()
{
    // 1.5 + 1.0 + 1.0 gives the 3.5 s that the tests below expect.
    return {segment(videoClip(), 0.5, 2.0), segment(soundClip(), 0.5, 1.5), segment(muteClip(), 0.0, 1.0)};
}

// Real ffmpeg runs here, so the wait allows 90 s. Returns the job's exception, or null on success.
// The timeout is only an EXPECT, so after one the wait below still blocks until the job ends.
std::exception_ptr finish(const ExportEngine::Job& job, int timeoutMs = 90000)
{
    QFuture<QString> future = job->result();
    EXPECT_TRUE(waitFor(future, timeoutMs));
    try {
        future.waitForFinished();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

QStringList sequenceWorkFolders()
{
    // Sequence exports work in temporary-folder entries named with this prefix; the tests check
    // that none are left behind.
    return QDir(QDir::tempPath()).entryList({QStringLiteral("Trimora-sequence-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
}

// Gives the first stream of the given codec type from the probe's JSON, or an empty object when
// there is none; an empty result is how a missing video stream is detected.
QJsonObject stream(const QString& path, const QString& type)
{
    for (const QJsonValue& value : probe(path).value(QStringLiteral("streams")).toArray())
        if (value.toObject().value(QStringLiteral("codec_type")).toString() == type)
            return value.toObject();
    return {};
}

QByteArray digest(const QString& path)
{
    // The SHA-256 of the whole file, or an empty array if it cannot be read, so a file can be
    // compared before and after an export.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// A green logo in the top left corner over the whole video.
std::optional<BrandingRender> greenLogo(const QString& folder)
{
    // A 100 by 100 solid green image. greenPixels finds it in the frames later, and belowLogo
    // stays clear of it.
    QImage logo(100, 100, QImage::Format_ARGB32);
    logo.fill(QColor(0, 255, 0));
    const QString source = folder + QStringLiteral("/logo.png");
    if (!logo.save(source))
        return std::nullopt;
    // The store lives in a library subfolder of the test folder. The branding reuses the logo file
    // name the store gave the image and pins it to the top-left corner.
    BrandingStore store(folder + QStringLiteral("/library"));
    store.setLogo(QUrl::fromLocalFile(source));
    store.setBranding(Branding(true, QString(), store.branding().logoFileName, Branding::Position::topLeading, 0));
    return store.render();
}

TEST(SequenceExport, ThreePiecesJoinWithBlackAndSilenceWhereTheyLackThem)
{
    QTemporaryDir out;
    const QString destination = out.filePath(QStringLiteral("Sequence.mp4"));
    const std::optional<BrandingRender> branding = greenLogo(out.path());
    ASSERT_TRUE(branding);
    ExportEngine engine;
    PhaseRecorder recorder(engine);
    const ExportEngine::Job job = engine.start(SequenceExportRequest{
        threePieces(), OutputFormat::mp4, destination, branding, CanvasShape::original, std::nullopt, std::nullopt});
    // finish returns null on success; on failure the job's message is printed.
    ASSERT_FALSE(finish(job)) << job->message().toStdString();

    EXPECT_EQ(job->phase(), ExportPhase::done(destination));
    // The engine shows the job while it runs and comes free at its end.
    ASSERT_GE(recorder.phases.size(), 3);
    EXPECT_EQ(recorder.phases.first(), ExportPhase::preparing());
    EXPECT_EQ(recorder.phases.at(1), ExportPhase::running(0));
    EXPECT_EQ(recorder.phases.last(), ExportPhase::idle());
    double last = 0;
    // Skipping the first phase (preparing) and the last (idle), every phase in between must be
    // running, with progress that never goes down.
    for (const ExportPhase& phase : recorder.phases.mid(1, recorder.phases.size() - 2)) {
        EXPECT_TRUE(phase.isRunning());
        EXPECT_GE(phase.progress(), last);
        last = phase.progress();
    }
    EXPECT_TRUE(sequenceWorkFolders().isEmpty());

    EXPECT_NEAR(probeDuration(destination), 3.5, 0.1);
    const QJsonObject video = stream(destination, QStringLiteral("video"));
    EXPECT_EQ(video.value(QStringLiteral("codec_name")).toString(), QStringLiteral("h264"));
    EXPECT_EQ(video.value(QStringLiteral("width")).toInt(), 320);
    EXPECT_EQ(video.value(QStringLiteral("height")).toInt(), 240);
    EXPECT_EQ(stream(destination, QStringLiteral("audio")).value(QStringLiteral("codec_name")).toString(),
              QStringLiteral("aac"));

    // The picture: the test pattern, then black under the sound-only clip,
    // then the pattern again (seen below the logo); the logo, whose input
    // follows the black picture and the silence, is over all three.
    const QRect belowLogo(0, 120, 320, 120);
    // The first piece covers 0 to 1.5 s, the sound-only piece 1.5 to 2.5 s (black picture) and the
    // mute piece 2.5 to 3.5 s, so 0.7, 2.0 and 3.0 fall one in each.
    for (const double time : {0.7, 2.0, 3.0}) {
        const QImage frame = ExportMeasure::frameAt(destination, time);
        const double brightness = ExportMeasure::meanBrightness(frame.copy(belowLogo));
        if (time == 2.0)
            EXPECT_LT(brightness, 5);
        else
            EXPECT_GT(brightness, 40);
        EXPECT_GT(ExportMeasure::greenPixels(frame), 100) << "logo at " << time;
    }
    // The sound: the tone, the sound-only clip's tone, then silence under the clip without sound.
    EXPECT_GT(ExportMeasure::soundLevel(destination, 0.2, 1.3), 0.05);
    EXPECT_GT(ExportMeasure::soundLevel(destination, 1.7, 2.3), 0.05);
    EXPECT_LT(ExportMeasure::soundLevel(destination, 2.7, 3.4), 0.001);
}

TEST(SequenceExport, Mp3JoinsOnlyTheSound)
{
    QTemporaryDir out;
    const QString destination = out.filePath(QStringLiteral("Sequence.mp3"));
    ExportEngine engine;
    // Logo, portrait shape, captions and headline are all given, yet the mp3 holds sound only and
    // still lasts 3.5 s.
    ASSERT_FALSE(finish(engine.start(SequenceExportRequest{threePieces(), OutputFormat::mp3, destination, greenLogo(out.path()),
                                              CanvasShape::portrait,
                                              CaptionStyle(), Headline(QStringLiteral("Ignored"))})))
        << engine.phase().message().toStdString();
    EXPECT_NEAR(probeDuration(destination), 3.5, 0.1);
    EXPECT_TRUE(stream(destination, QStringLiteral("video")).isEmpty());
    EXPECT_EQ(stream(destination, QStringLiteral("audio")).value(QStringLiteral("codec_name")).toString(),
              QStringLiteral("mp3"));
    EXPECT_LT(ExportMeasure::soundLevel(destination, 2.7, 3.3), 0.001);
}

TEST(SequenceExport, PortraitPiecesAreReframedAndSwearWordsMuted)
{
    QTemporaryDir out;
    const QString destination = out.filePath(QStringLiteral("Vertical.mp4"));
    ExportEngine engine;
    // The engine takes its censor list from this callback.
    engine.setCensorListSource([] { return CensorList(); });
    // A 640 by 360 landscape clip, so a portrait canvas must reframe it to 1080 by 1920.
    const MediaClip clip = videoClip(3, 640, 360);
    // The swear word lies at 1.0 … 1.3 s of the clip; the second piece starts at
    // 0.5 s of the clip and 1.0 s into the sequence, so it is heard at 1.5 … 1.8 s.
    const QList<TranscriptWord> words{{QStringLiteral("well"), 0.6, 0.9, 0.9}, {QStringLiteral("shit"), 1.0, 1.3, 0.9}};
    CaptionStyle style;
    style.censorsSwearing = true;
    // The first piece ends at 1.0 s of the clip, just where the swear word begins, so only the
    // second piece carries it. 1 s + 2 s gives the 3 s length.
    ASSERT_FALSE(finish(engine.start(SequenceExportRequest{{segment(clip, 0.0, 1.0, words), segment(clip, 0.5, 2.5, words)},
                                              OutputFormat::mp4, destination, std::nullopt, CanvasShape::portrait, style,
                                              std::nullopt})))
        << engine.phase().message().toStdString();

    const QJsonObject video = stream(destination, QStringLiteral("video"));
    EXPECT_EQ(video.value(QStringLiteral("width")).toInt(), 1080);
    EXPECT_EQ(video.value(QStringLiteral("height")).toInt(), 1920);
    EXPECT_NEAR(probeDuration(destination), 3.0, 0.1);
    // 1.5 to 1.75 s lies inside the muted word. 0.1 to 0.8 s holds "well", which must stay
    // audible, and 2.2 to 2.9 s is past the word.
    EXPECT_LT(ExportMeasure::soundLevel(destination, 1.5, 1.75), 0.001);
    EXPECT_GT(ExportMeasure::soundLevel(destination, 0.1, 0.8), 0.05);
    EXPECT_GT(ExportMeasure::soundLevel(destination, 2.2, 2.9), 0.05);
}

TEST(SequenceExport, CaptionsAndTheHeadlineGoOverTheJoinedPieces)
{
    QTemporaryDir out;
    MediaClip spoken = clipFor(SpokenClip::path(), QStringLiteral("Spoken"), OutputFormat::mp4,
                               QSizeF(SpokenClip::width, SpokenClip::height));
    spoken.frameRate = 30;
    // 0.7 s, then 1.5 s from 1.8 s of the clip: "short" (1.9 … 2.2 s of the
    // clip) is shown at 0.8 … 1.1 s of the sequence.
    const QList<SequenceExportPiece> pieces{segment(spoken, 0.3, 1.0, SpokenClip::words()),
                                              segment(spoken, 1.8, 3.3, SpokenClip::words())};
    const Headline headline(QStringLiteral("Two pieces"));
    ExportEngine engine;
    // The same pieces are exported twice, with and without captions and headline, so any pixel
    // that differs was drawn by the text.
    const QString drawn = out.filePath(QStringLiteral("Drawn.mp4"));
    ASSERT_FALSE(finish(engine.start(SequenceExportRequest{pieces, OutputFormat::mp4, drawn, std::nullopt, CanvasShape::original,
                                              CaptionStyle(), headline})))
        << engine.phase().message().toStdString();
    const QString plain = out.filePath(QStringLiteral("Plain.mp4"));
    ASSERT_FALSE(finish(engine.start(SequenceExportRequest{pieces, OutputFormat::mp4, plain, std::nullopt, CanvasShape::original, std::nullopt,
                                              std::nullopt})))
        << engine.phase().message().toStdString();
    EXPECT_TRUE(sequenceWorkFolders().isEmpty());
    EXPECT_NEAR(probeDuration(drawn), 2.2, 0.1);

    const CaptionMetrics metrics(CaptionStyle(), SpokenClip::width, SpokenClip::height);
    // The caption band is two font sizes tall around the caption's center line; the headline band
    // is one font size tall around its own.
    const QRect captionRows(0, int(metrics.centerY - metrics.fontSize), SpokenClip::width, int(2 * metrics.fontSize));
    const HeadlineMetrics top(headline, SpokenClip::width, SpokenClip::height);
    const QRect headlineRows(0, int(top.centerY - top.fontSize / 2), SpokenClip::width, int(top.fontSize));
    // 0.3 s lies in the first piece, 0.95 s inside the shown "short", and 1.8 s in the second
    // piece.
    for (const double time : {0.3, 0.95, 1.8}) {
        const QImage withText = ExportMeasure::frameAt(drawn, time);
        const QImage without = ExportMeasure::frameAt(plain, time);
        EXPECT_GT(ExportMeasure::changedPixels(withText, without, captionRows), 200) << "caption at " << time;
        EXPECT_GT(ExportMeasure::changedPixels(withText, without, headlineRows), 200) << "headline at " << time;
    }
}

TEST(SequenceExport, NothingLongEnoughIsNothingToExport)
{
    QTemporaryDir out;
    const QString destination = out.filePath(QStringLiteral("Empty.mp4"));
    ExportEngine engine;
    // One piece lasts 0.005 s and the other has no length at all, so the request is rejected with
    // nothing to export.
    const std::exception_ptr error = finish(engine.start(SequenceExportRequest{
        {segment(videoClip(), 1.0, 1.005), segment(videoClip(), 2.0, 2.0)}, OutputFormat::mp4, destination,
        std::nullopt, CanvasShape::original, std::nullopt, std::nullopt}));
    ASSERT_TRUE(error);
    try {
        std::rethrow_exception(error);
    } catch (const ExportError& failure) {
        EXPECT_EQ(failure.kind(), ExportError::Kind::nothingToExport);
        EXPECT_EQ(failure.errorDescription(), QStringLiteral("Nothing to export"));
    }
    EXPECT_EQ(engine.phase(), ExportPhase::idle());
    // A rejected request leaves neither an output file nor a work folder.
    EXPECT_FALSE(QFileInfo::exists(destination));
    EXPECT_TRUE(sequenceWorkFolders().isEmpty());
}

// The user chose to replace a file that is also one of the pieces: a failed
// export leaves it exactly as it was; a successful one replaces it whole.
TEST(SequenceExport, AFailureLeavesTheReplacedFileAndTheInputsAlone)
{
    QTemporaryDir out;
    const QString own = out.filePath(QStringLiteral("Mine.mp4"));
    ASSERT_TRUE(QFile::copy(TestSupport::videoWithSound(3, 320, 240), own));
    const QByteArray before = digest(own);
    MediaClip mine = videoClip();
    // The clip reads its media from the very file the exports will replace.
    mine.fileURL = QUrl::fromLocalFile(own);
    // A clip whose media file was never created, so ffmpeg fails on it.
    const MediaClip gone = clipFor(out.filePath(QStringLiteral("gone.mp4")), QStringLiteral("Gone"),
                                   OutputFormat::mp4, QSizeF(320, 240));

    ExportEngine engine;
    const ExportEngine::Job failing = engine.start(SequenceExportRequest{{segment(mine, 0, 1), segment(gone, 0, 1)},
                                                                         OutputFormat::mp4, own, std::nullopt,
                                                                         CanvasShape::original, std::nullopt, std::nullopt});
    // An error is expected this time.
    ASSERT_TRUE(finish(failing));
    EXPECT_EQ(failing->phase().kind(), ExportPhase::Kind::failed);
    // The piece is named by its clip, not by the file ffmpeg could not open.
    EXPECT_EQ(failing->message(),
              QStringLiteral("“Mine.mp4” could not be exported: the media file of “Gone” is missing from the library."));
    // The replaced file is byte for byte as it was before the failed export.
    EXPECT_EQ(digest(own), before);
    EXPECT_TRUE(sequenceWorkFolders().isEmpty());

    // 1 s from 0 and 0.5 s from 2 give 1.5 s, read from the same file that is being replaced.
    ASSERT_FALSE(finish(engine.start(SequenceExportRequest{{segment(mine, 0, 1), segment(mine, 2, 2.5)}, OutputFormat::mp4, own,
                                              std::nullopt, CanvasShape::original, std::nullopt, std::nullopt})))
        << engine.phase().message().toStdString();
    EXPECT_NE(digest(own), before);
    EXPECT_NEAR(probeDuration(own), 1.5, 0.1);
    // Only the replaced file is left in the folder, with no hidden partial files beside it.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Mine.mp4")});
    EXPECT_TRUE(sequenceWorkFolders().isEmpty());
}

TEST(SequenceExport, CancelLeavesNoFileAndNoWorkFolder)
{
    QTemporaryDir out;
    const QString destination = out.filePath(QStringLiteral("Long.mp4"));
    ExportEngine engine;
    PhaseRecorder recorder(engine);
    // Two 30 s pieces reframed to portrait make an export long enough to still be running when
    // cancelled.
    const MediaClip clip = clipFor(TestSupport::videoWithSound(30, 640, 360), QStringLiteral("Long"),
                                   OutputFormat::mp4, QSizeF(640, 360));
    const ExportEngine::Job future = engine.start(SequenceExportRequest{{segment(clip, 0, 30), segment(clip, 0, 30)}, OutputFormat::mp4,
                                                 destination, std::nullopt, CanvasShape::portrait, std::nullopt, std::nullopt});
    // A process whose command line holds this work-folder prefix shows that ffmpeg has started on
    // the sequence.
    const QString running = QDir::tempPath() + QStringLiteral("/Trimora-sequence-");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return TestSupport::processTableContains(running); }));
    engine.cancel();
    const std::exception_ptr error = finish(future);
    ASSERT_TRUE(error);
    try {
        std::rethrow_exception(error);
    } catch (const CancelledError&) {
    }
    EXPECT_EQ(engine.phase(), ExportPhase::idle());
    for (const ExportPhase& phase : recorder.phases)
        EXPECT_NE(phase.kind(), ExportPhase::Kind::failed);
    EXPECT_FALSE(QFileInfo::exists(destination));
    // The folder goes once ffmpeg, ended at once, no longer writes into it.
    EXPECT_TRUE(TestSupport::waitUntil([] { return sequenceWorkFolders().isEmpty(); }, 5000));
    // The ffmpeg that wrote into the work folder is gone as well.
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !TestSupport::processTableContains(running); }, 5000));
}

} // namespace
