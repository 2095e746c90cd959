/*
 * Runs the editor model's export path end to end on real media. The cases are sequences with
 * captions and muting, the save dialog's proposal, mp3 exports that skip listening, cancellation
 * at each stage, closing the editor mid-export, early failures, and exports kept when the chosen
 * folder is read-only. The fixture can store a transcript for a spoken clip, so captions need no
 * listening, and it writes exports into a temporary folder. Each test loads pieces into the
 * timeline and starts runExport or exportSequence. It takes the job from the model's export sheet,
 * waits on its future or state, then checks the file on disk, the engine's phase and what the app
 * recorded as saved or kept.
 */
#include "EditorFixture.h"

#include "captions/CaptionActivity.h"
#include "captions/SequenceCaptions.h"
#include "core/captions/TranscriptStore.h"
#include "editor/ExportSheet.h"
#include "export/ExportEngine.h"

#include "ExportMeasure.h"
#include "FullDisk.h"
#include "SpokenClip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>

using TestSupport::waitFor;
using TestSupport::waitUntil;

namespace {

// Adds helpers for the spoken clip, its media folder, caption settings and destinations inside a
// temporary folder that lives as long as the fixture.
class EditorExportTest : public EditorFixture {
protected:
    // Adopts the spoken clip. When heard is true it also saves an en-US transcript of the clip's
    // known words, from 0 to SpokenClip::seconds, into the clip's media folder, so captions can be
    // made without listening.
    MediaClip spoken(bool heard)
    {
        const MediaClip clip = adopt(SpokenClip::path(), QStringLiteral("Spoken"));
        if (heard)
            TranscriptStore().save(Transcript::make(QStringLiteral("en-US"), QStringLiteral("pocketsphinx"), 0,
                                                    SpokenClip::seconds, SpokenClip::words()),
                                   mediaFolder(clip));
        return clip;
    }

    // The clip's folder in the library store, where transcripts are saved and looked up.
    QString mediaFolder(const MediaClip& clip) const
    {
        return app->library()->store().mediaDirectory(clip.id);
    }

    // Sets a default caption style with only the censoring flag chosen, then turns captions on.
    void captionsOn(bool censoring)
    {
        CaptionStyle style;
        style.censorsSwearing = censoring;
        projects().setCaptionStyle(style);
        projects().setCaptionsOn(true);
    }

    QString destination(const QString& name) const { return out.filePath(name); }

    QTemporaryDir out;
};

TEST_F(EditorExportTest, ATwoPieceSequenceIsSavedWithCaptionsAndMuting)
{
    const MediaClip clip = spoken(true);
    // 0.7 s, then 1.5 s from 1.0 s of the clip: the swear word (1.35 … 1.65 s
    // of the clip) is heard at 1.05 … 1.35 s of the sequence.
    timeline().load({piece(clip, 0.3, 1.0), piece(clip, 1.0, 2.5)});
    // With censoring on, the swear word's span in the sequence must come out silent.
    captionsOn(true);
    model->start();

    const QString captioned = destination(QStringLiteral("Captioned.mp4"));
    // runExport opens the sheet at once, so the job can be read before the export ends.
    QFuture<void> exported = model->runExport(OutputFormat::mp4, captioned);
    ASSERT_TRUE(model->exportJob());
    EXPECT_EQ(model->exportJob()->destination, captioned);
    const ExportEngine::Job job = model->exportJob()->job;
    ASSERT_TRUE(waitFor(exported, 180000));
    ExportEngine& exporter = *app->exporter();
    // The phase must be done with this path. Otherwise the job's message is printed.
    ASSERT_EQ(job->phase(), ExportPhase::done(captioned)) << job->message().toStdString();
    EXPECT_TRUE(model->exportJob()) << "the sheet stays open on the result";
    EXPECT_EQ(app->lastSavedPath, captioned);
    // The length matches the sequence within 0.1 s. 1.1–1.3 s lies inside the muted 1.05–1.35 s,
    // while 0.1–0.6 s keeps its speech.
    EXPECT_NEAR(TestSupport::probeDuration(captioned), model->totalDuration(), 0.1);
    EXPECT_LT(ExportMeasure::soundLevel(captioned, 1.1, 1.3), 0.001) << "the swear word is silent";
    EXPECT_GT(ExportMeasure::soundLevel(captioned, 0.1, 0.6), 0.01);

    // A second request while the sheet is open does nothing.
    int asked = 0;
    // A chooser that counts calls and returns no path. It must not be asked while the sheet is
    // open.
    model->setDestinationChooser([&asked](const EditorModel::SaveRequest&) {
        ++asked;
        return std::optional<QString>();
    });
    model->exportSequence();
    EXPECT_EQ(asked, 0);

    // Finishing closes the sheet and leaves the engine idle before the second export.
    model->finishExport();
    EXPECT_FALSE(model->exportJob());
    EXPECT_EQ(exporter.phase(), ExportPhase::idle());

    // The second export runs without captions, as the comparison below needs.
    projects().setCaptionsOn(false);
    const QString plain = destination(QStringLiteral("Plain.mp4"));
    const QFuture<void> second = model->runExport(OutputFormat::mp4, plain);
    ASSERT_TRUE(model->exportJob());
    const ExportEngine::Job plainJob = model->exportJob()->job;
    ASSERT_TRUE(waitFor(second, 180000));
    ASSERT_EQ(plainJob->phase(), ExportPhase::done(plain)) << plainJob->message().toStdString();
    // At 0.3 s and 1.8 s the captioned frame must differ from the plain one in more than 200
    // pixels, so the captions are drawn into the picture.
    for (const double time : {0.3, 1.8}) {
        const QImage withCaptions = ExportMeasure::frameAt(captioned, time);
        const QImage without = ExportMeasure::frameAt(plain, time);
        EXPECT_GT(ExportMeasure::changedPixels(withCaptions, without, withCaptions.rect()), 200)
            << "captions at " << time;
    }
    // Without captions the swear word is left audible.
    EXPECT_GT(ExportMeasure::soundLevel(plain, 1.1, 1.3), 0.01) << "no censoring without captions";
}

TEST_F(EditorExportTest, TheSaveDialogIsAskedForTheRightFile)
{
    const MediaClip sound = adopt(TestSupport::audioOnly(2), QStringLiteral("Tune"));
    const MediaClip gone = adopt(TestSupport::videoWithSound(3), QStringLiteral("Gone"));
    std::optional<EditorModel::SaveRequest> asked;
    // The chooser records the request and returns no path, as a cancelled dialog does, so no
    // export starts.
    model->setDestinationChooser([&asked](const EditorModel::SaveRequest& request) {
        asked = request;
        return std::optional<QString>();
    });
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);

    // A lone sound piece proposes its clip's name as mp3. Several sound pieces get the sequence
    // name. A chosen format overrides the guess. A piece whose clip left the library does not
    // count as sound, and beside a sound piece it does not stop mp3.
    const struct {
        const char* name;
        QList<TimelineClip> clips;
        bool removeGone;
        std::optional<OutputFormat> format;
        QString proposed;
        OutputFormat allowed;
    } cases[] = {
        {"one sound piece", {piece(sound, 0, 2)}, false, std::nullopt, QStringLiteral("Tune.mp3"), OutputFormat::mp3},
        {"sound pieces", {piece(sound, 0, 1), piece(sound, 1, 2)}, false, std::nullopt,
         QStringLiteral("Snapkeel Sequence.mp3"), OutputFormat::mp3},
        {"a chosen format", {piece(sound, 0, 2)}, false, OutputFormat::mp4, QStringLiteral("Tune.mp4"),
         OutputFormat::mp4},
        // The only clip, a video, left the library: nothing tells the
        // sequence is sound, so it stays a movie.
        {"one piece of a removed clip", {piece(gone, 0, 2)}, true, std::nullopt,
         QStringLiteral("Snapkeel Sequence.mp4"), OutputFormat::mp4},
        {"sound beside a removed clip", {piece(sound, 0, 2), piece(gone, 0, 2)}, true, std::nullopt,
         QStringLiteral("Snapkeel Sequence.mp3"), OutputFormat::mp3},
    };
    for (const auto& c : cases) {
        if (c.removeGone)
            app->library()->remove(gone.id);
        timeline().load(c.clips);
        asked.reset();
        model->exportSequence(c.format);
        ASSERT_TRUE(asked) << c.name;
        EXPECT_EQ(asked->proposedName, c.proposed) << c.name;
        EXPECT_EQ(asked->format, c.allowed) << c.name;
        // The proposed folder is always the system Downloads location.
        EXPECT_EQ(QDir(asked->folder), QDir(downloads)) << c.name;
        EXPECT_FALSE(model->exportJob()) << c.name << ": a cancelled dialog opens no sheet";
    }

    // An empty timeline never reaches the dialog.
    timeline().load({});
    asked.reset();
    model->exportSequence();
    EXPECT_FALSE(asked) << "an empty sequence exports nothing";
}

TEST_F(EditorExportTest, AnMp3WithCaptionsOnListensToNothing)
{
    // No transcript is saved, so captions would need listening.
    const MediaClip clip = spoken(false);
    timeline().load({piece(clip, 0, 2), piece(clip, 2.5, 3.5)});
    captionsOn(true);
    const QString saved = destination(QStringLiteral("Sound.mp3"));
    model->setDestinationChooser([&saved](const EditorModel::SaveRequest&) { return std::optional(saved); });
    bool listened = false;
    // listened latches to true if the captions activity is ever seen working.
    QObject::connect(model->captions(), &SequenceCaptions::activityChanged, model.get(),
                     [this, &listened] { listened = listened || model->captions()->activity().isWorking(); });

    model->exportSequence(OutputFormat::mp3);
    ASSERT_TRUE(model->exportJob());
    const ExportEngine::Job job = model->exportJob()->job;
    // The destination chooser returns saved at once, so exportSequence starts the job without a
    // dialog.
    ASSERT_TRUE(waitFor(job->result(), 120000));
    ASSERT_EQ(job->phase(), ExportPhase::done(saved)) << job->message().toStdString();
    EXPECT_FALSE(listened);
    EXPECT_FALSE(QFileInfo::exists(TranscriptStore().url(mediaFolder(clip)))) << "no transcript was made";
    // Pieces of 2 s and 1 s make 3 s.
    EXPECT_NEAR(TestSupport::probeDuration(saved), 3.0, 0.1);
    EXPECT_EQ(app->lastSavedPath, saved);
}

TEST_F(EditorExportTest, CancelLeavesNothingAtAnyStep)
{
    const MediaClip heard = spoken(true);
    const MediaClip unheard = adopt(TestSupport::videoWithSound(12), QStringLiteral("Long"));
    ExportEngine& exporter = *app->exporter();
    // Counts each time the engine enters running(0), to see whether any run started after a
    // cancelled listen.
    int ffmpegRuns = 0;
    QObject::connect(&exporter, &ExportEngine::phaseChanged, model.get(), [&ffmpegRuns](const ExportPhase& phase) {
        if (phase == ExportPhase::running(0))
            ++ffmpegRuns;
    });

    // Each case loads its pieces, waits until cancelWhen holds, then cancels. The first case holds
    // at once, the second while captions are listening, the third once the engine has a process.
    const struct {
        const char* name;
        QList<TimelineClip> clips;
        bool captions;
        std::function<bool()> cancelWhen;
    } cases[] = {
        // First: the engine's first export tries the encoders before its
        // ffmpeg starts, so the press comes before it.
        {"before ffmpeg has started", {piece(heard, 0, 3)}, false, [] { return true; }},
        {"while listening", {piece(unheard, 0, 12)}, true, [this] { return model->captions()->activity().isWorking(); }},
        {"while ffmpeg runs", {piece(unheard, 0, 12), piece(unheard, 1, 11)}, false,
         [&exporter] { return exporter.currentProcess() != nullptr; }},
    };
    for (const auto& c : cases) {
        timeline().load(c.clips);
        projects().setCaptionsOn(c.captions);
        // The portrait canvas is set for every case.
        projects().setCanvas(CanvasShape::portrait);
        ffmpegRuns = 0;
        const QString file = destination(QString::fromUtf8(c.name) + QStringLiteral(".mp4"));
        QFuture<void> exported = model->runExport(OutputFormat::mp4, file);
        ASSERT_TRUE(model->exportJob());
        const ExportEngine::Job job = model->exportJob()->job;
        ASSERT_TRUE(waitUntil(c.cancelWhen, 60000)) << c.name;
        // Cancelling is checked twice: at once, and again after the run has wound down.
        model->cancelExport();
        // Honoured at once in every state: the sheet closes and the engine is free.
        EXPECT_FALSE(model->exportJob()) << c.name;
        EXPECT_EQ(job->state(), ExportJob::State::cancelled) << c.name;
        EXPECT_FALSE(exporter.isBusy()) << c.name;
        // The future still finishes, and the engine must drop its process and running phase within
        // 60 s.
        ASSERT_TRUE(waitFor(exported, 120000)) << c.name;
        // Anything the cancelled run started has ended.
        ASSERT_TRUE(waitUntil([&exporter] { return !exporter.currentProcess() && !exporter.phase().isRunning(); },
                              60000))
            << c.name;
        EXPECT_FALSE(model->exportJob()) << c.name;
        EXPECT_EQ(job->state(), ExportJob::State::cancelled) << c.name << ": stopped, not finished, no error shown";
        // Nothing is left at the destination and nothing is recorded as saved.
        EXPECT_FALSE(QFileInfo::exists(file)) << c.name;
        EXPECT_FALSE(app->lastSavedPath) << c.name;
        if (c.captions) {
            EXPECT_EQ(ffmpegRuns, 0) << c.name << ": no export starts after a cancelled listen";
        }
    }
}

// An export the user started goes on when the editor closes, in whatever
// state it is: "Preparing…" while the first export checks the encoders lands
// its file as a running one does. Only one still waiting for the window's own
// listen is given up, as its pieces would lose their words.
TEST_F(EditorExportTest, ClosingTheEditorKeepsItsExportUnlessItWaitsForTheListen)
{
    const MediaClip unheard = adopt(TestSupport::videoWithSound(12), QStringLiteral("Long"));
    const MediaClip clip = adopt(TestSupport::videoWithSound(3), QStringLiteral("Short"));
    const struct {
        const char* name;
        QList<TimelineClip> clips;
        bool captions;
        std::function<bool()> closeWhen;
        bool lands;
    } cases[] = {
        {"preparing: the encoder check", {piece(clip, 0, 2), piece(clip, 1, 3)}, false,
         [this] { return model->exportJob()->job->state() == ExportJob::State::preparing; }, true},
        {"running", {piece(clip, 0, 3), piece(unheard, 0, 12)}, false,
         [this] { return app->exporter()->currentProcess() != nullptr; }, true},
        {"listening for its captions", {piece(unheard, 0, 12)}, true,
         [this] { return model->captions()->activity().isWorking(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case destroyed the model, so a new one is built on the same services and
        // player.
        if (!model)
            model = std::make_unique<EditorModel>(app->services(), &player);
        timeline().load(c.clips);
        projects().setCaptionsOn(c.captions);
        app->lastSavedPath.reset();
        const QString file = destination(QString::fromUtf8(c.name) + QStringLiteral(".mp4"));
        model->runExport(OutputFormat::mp4, file);
        ASSERT_TRUE(model->exportJob());
        const ExportEngine::Job job = model->exportJob()->job;
        ASSERT_TRUE(waitUntil(c.closeWhen, 60000));
        // Destroying the model stands for closing the window. The test keeps the job and watches
        // it to its end.
        model.reset(); // the window closes
        ASSERT_TRUE(waitUntil([&job] { return job->isFinished(); }, 120000));
        // Jobs closed while preparing or running end as done with a non-empty file. The one closed
        // while listening ends cancelled with no file.
        EXPECT_EQ(job->state(), c.lands ? ExportJob::State::done : ExportJob::State::cancelled);
        EXPECT_EQ(QFileInfo(file).size() > 0, c.lands);
        ASSERT_TRUE(waitUntil([this] { return !app->exporter()->isBusy(); }, 60000));
        if (c.lands) {
            // The saved path is polled for up to 10 s after the engine is free.
            EXPECT_TRUE(waitUntil([this, &file] { return app->lastSavedPath == file; }, 10000));
            // Over 3 s: the preparing case's pieces make 4 s and the running case's 15 s.
            EXPECT_GT(TestSupport::probeDuration(file), 3);
        } else {
            settle();
            EXPECT_FALSE(app->lastSavedPath);
        }
    }
}

// Failures before ffmpeg starts end the job as failed, so the sheet shows
// them rather than waiting on "Preparing…".
TEST_F(EditorExportTest, EarlyFailuresEndAsFailed)
{
    const MediaClip clip = adopt(TestSupport::videoWithSound(2), QStringLiteral("Short"));
    // A plain file stands where a folder is expected, so pointing TMPDIR at it leaves no way to
    // make a work folder under it.
    QTemporaryDir blocked;
    const QString notAFolder = blocked.filePath(QStringLiteral("file"));
    {
        QFile file(notAFolder);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Kept so the second case's after() can put TMPDIR back.
    const QByteArray temporary = qgetenv("TMPDIR");
    const struct {
        const char* name;
        std::function<void()> before;
        std::function<void()> after;
        QString message;
    } cases[] = {
        {"every source left the library", [&] { app->library()->remove(clip.id); }, [] {},
         QStringLiteral("Nothing to export")},
        {"no work folder can be made", [&] { qputenv("TMPDIR", notAFolder.toUtf8()); },
         [&] { qputenv("TMPDIR", temporary); }, QStringLiteral("Could not create the export folder")},
    };
    const MediaClip other = adopt(TestSupport::videoWithSound(3), QStringLiteral("Other"));
    for (const auto& c : cases) {
        // The "Nothing to export" case uses clip, which its before() removes from the library. The
        // other case uses a second clip that stays.
        timeline().load({piece(c.message.startsWith(QStringLiteral("Nothing")) ? clip : other, 0, 1)});
        c.before();
        const QString file = destination(QString::fromUtf8(c.name) + QStringLiteral(".mp4"));
        const QFuture<void> exported = model->runExport(OutputFormat::mp4, file);
        // TMPDIR is restored right after runExport returns, before the wait.
        c.after();
        ASSERT_TRUE(model->exportJob()) << c.name;
        const ExportEngine::Job job = model->exportJob()->job;
        ASSERT_TRUE(waitFor(exported, 60000)) << c.name;
        EXPECT_EQ(job->state(), ExportJob::State::failed) << c.name;
        EXPECT_TRUE(job->message().startsWith(c.message)) << c.name << ": " << job->message().toStdString();
        // ExportSheet::content titles a failed phase "Export Failed".
        EXPECT_EQ(ExportSheet::content(job->phase(), QStringLiteral("x.mp4")).title, QStringLiteral("Export Failed"));
        EXPECT_TRUE(model->exportJob()) << c.name << ": the sheet stays on the failure";
        EXPECT_FALSE(app->exporter()->isBusy()) << c.name;
        EXPECT_FALSE(QFileInfo::exists(file)) << c.name;
        // Closes the sheet before the next case.
        model->finishExport();
    }
}

} // namespace

// A finished sequence that cannot take its place (the chosen folder is
// read-only, Downloads or not) is kept in the user's data folder, never
// removed with its work folder; the sheet makes way for the lasting message.
TEST_F(EditorExportTest, AnExportThatCannotReachItsFolderIsKeptAndToldOf)
{
    const MediaClip clip = adopt(TestSupport::videoWithSound(3), QStringLiteral("Short"));
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // A long data path under the home folder. Kept movies are expected beneath it.
    const QString data = QDir::homePath() + QStringLiteral("/a folder with a rather long name for the user’s own "
                                                           "data/and one more level below it/share");
    const QByteArray previousData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(data));
    // Puts XDG_DATA_HOME back when the test ends, skipped or not.
    const auto restore = qScopeGuard([&previousData] { qputenv("XDG_DATA_HOME", previousData); });
    const struct {
        const char* name;
        QString folder;
        QString cause;
    } cases[] = {
        {"Downloads", downloads, QStringLiteral("the Downloads folder cannot be written to")},
        {"a chosen folder", out.filePath(QStringLiteral("Clips")), QStringLiteral("the folder “Clips” cannot be written to")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Mounts a small read-only disk at the case's folder. Without root it cannot be mounted
        // and the test is skipped.
        const FullDisk::SmallDisk readOnly(64, c.folder, FullDisk::SmallDisk::Access::readOnly);
        if (!readOnly.isMounted())
            GTEST_SKIP() << "mounting a read-only disk needs root";
        app->keptMovies.clear();
        timeline().load({piece(clip, 0, 1), piece(clip, 2, 3)});
        const QString name = QStringLiteral("A sequence named at some length, to be shortened where it is shown.mp4");
        // A long file name, so the kept copy's path is checked with the full name.
        const QFuture<void> exported = model->runExport(OutputFormat::mp4, c.folder + QLatin1Char('/') + name);
        ASSERT_TRUE(model->exportJob());
        const ExportEngine::Job job = model->exportJob()->job;
        ASSERT_TRUE(waitFor(exported, 120000));
        // The job fails, yet exactly one movie is kept under the data folder with its full name
        // and a cause naming the folder.
        EXPECT_EQ(job->state(), ExportJob::State::failed);
        ASSERT_EQ(app->keptMovies.size(), 1);
        const KeptMovie kept = app->keptMovies.first();
        EXPECT_EQ(kept.file, data + QStringLiteral("/Trimora/Kept Movies/") + name);
        EXPECT_EQ(kept.cause, c.cause);
        // Two 1 s pieces make about 2 s.
        EXPECT_NEAR(TestSupport::probeDuration(kept.file), 2, 0.1);
        EXPECT_FALSE(model->exportJob()) << "the sheet has made way";
        EXPECT_FALSE(app->lastSavedPath);
        // No work folder with the sequence prefix is left in the temp folder.
        EXPECT_TRUE(QDir(QDir::tempPath()).entryList({QStringLiteral("Trimora-sequence-*")}, QDir::Dirs).isEmpty());
        // Removed so the next case starts with no kept file.
        QFile::remove(kept.file);
    }
}
