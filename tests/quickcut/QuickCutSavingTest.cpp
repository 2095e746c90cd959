#include "QuickCutFixture.h"
#include "UrlRecorder.h"

#include "core/captions/TranscriptStore.h"
#include "quickcut/QuickCutPreferences.h"
#include "core/reframe/LayoutPlan.h"

#include "ExportTestSupport.h"
#include "FullDisk.h"
#include "KeptMovieDrawing.h"
#include "SpokenClip.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QUuid>

namespace {

using TestSupport::waitFor;
using TestSupport::waitUntil;

QString downloads()
{
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

QStringList savedFiles()
{
    return QDir(downloads()).entryList(QDir::Files, QDir::Name);
}

Reframe portrait()
{
    Reframe reframe;
    reframe.canvas = CanvasShape::portrait;
    return reframe;
}

// One frame of a video as a picture.
QImage frameAt(const QString& video, double seconds, const QString& folder)
{
    const QString picture = QDir(folder).filePath(QFileInfo(video).completeBaseName() + QStringLiteral(".png"));
    QByteArray output;
    EXPECT_EQ(TestSupport::runProgram(QStringLiteral("ffmpeg"),
                                      {QStringLiteral("-y"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                                       QStringLiteral("-ss"), QString::number(seconds), QStringLiteral("-i"), video,
                                       QStringLiteral("-frames:v"), QStringLiteral("1"), picture},
                                      &output),
              0)
        << output.toStdString();
    return QImage(picture).convertToFormat(QImage::Format_RGB32);
}

// How many pixels of two pictures differ clearly (more than encoding noise
// does) in the rows from `top` to `bottom` (fractions of the height); -1 when
// the pictures do not match in size.
int changedPixels(const QImage& a, const QImage& b, double top, double bottom)
{
    if (a.size() != b.size() || a.isNull())
        return -1;
    int count = 0;
    for (int y = int(top * a.height()); y < int(bottom * a.height()); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            if (std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue()) > 120)
                ++count;
        }
    return count;
}

class QuickCutSavingTest : public QuickCutFixture {
protected:
    MediaClip spokenClip(double coveredEnd = SpokenClip::seconds)
    {
        const MediaClip clip = adopt(SpokenClip::path(), QStringLiteral("Spoken words"));
        TranscriptStore().save(Transcript::make(QStringLiteral("en-US"), QStringLiteral("pocketsphinx"), 0, coveredEnd,
                                                SpokenClip::words()),
                               app->library()->store().mediaDirectory(clip.id));
        return clip;
    }

    // A model on a spoken clip whose transcript misses the end of the
    // selection, loaded as the window loads it: its save listens first.
    QuickCutModel& openNeedingAListen()
    {
        const MediaClip clip = spokenClip(1);
        QuickCutModel& model = open(clip, 0, SpokenClip::seconds);
        load(model, clip);
        return model;
    }

    ExportEngine& exporter() { return *app->exporter(); }
};

TEST_F(QuickCutSavingTest, TwoSavesGiveTwoVerticalFilesWithCaptionsAndTheFaceInFrame)
{
    const MediaClip clip = spokenClip();
    QuickCutModel& model = open(clip, 0.5, 3);
    load(model, clip);
    ASSERT_TRUE(model.captions()->isOn());
    model.setReframe(portrait());
    ASSERT_TRUE(waitUntil([&model] { return !model.isFindingFace(); }));
    // The quiet search put the crop on the astronaut's face.
    const LayoutPlan plan = *model.plan();
    const double faceX = 225.0 / 512 * SpokenClip::width;
    EXPECT_GT(faceX, plan.panels.first().crop.x);
    EXPECT_LT(faceX, plan.panels.first().crop.x + plan.panels.first().crop.width);

    QStringList toasts;
    QStringList saved;
    for (int i = 0; i < 2; ++i) {
        const QFuture<void> saving = model.save();
        EXPECT_TRUE(model.isSaving());
        ASSERT_TRUE(waitFor(saving, 120000));
        EXPECT_FALSE(model.isSaving());
        EXPECT_EQ(exporter().phase(), ExportPhase::idle());
        ASSERT_TRUE(model.toasts()->current());
        toasts << model.toasts()->current()->text;
        EXPECT_EQ(model.toasts()->current()->revealPath, model.lastSaved());
        ASSERT_TRUE(model.lastSaved());
        saved << QFileInfo(*model.lastSaved()).fileName();
    }
    ASSERT_EQ(savedFiles().size(), 2);
    const QString first = saved.at(0);
    ASSERT_TRUE(first.endsWith(QStringLiteral(".mp4")));
    const QString second = first.chopped(4) + QStringLiteral(" (1).mp4");
    EXPECT_EQ(saved.at(1), second);
    EXPECT_EQ(toasts, QStringList({QStringLiteral("Saved “%1”").arg(first), QStringLiteral("Saved “%1”").arg(second)}));
    EXPECT_EQ(model.lastSaved(), QDir(downloads()).filePath(second));
    EXPECT_EQ(app->lastSavedPath, model.lastSaved());

    const QJsonObject probe = TestSupport::probe(QDir(downloads()).filePath(first));
    QStringList codecs;
    for (const QJsonValue& stream : probe.value(QStringLiteral("streams")).toArray()) {
        codecs << stream.toObject().value(QStringLiteral("codec_name")).toString();
        if (stream.toObject().value(QStringLiteral("codec_type")).toString() == QStringLiteral("video")) {
            EXPECT_EQ(stream.toObject().value(QStringLiteral("width")).toInt(), 1080);
            EXPECT_EQ(stream.toObject().value(QStringLiteral("height")).toInt(), 1920);
        }
    }
    EXPECT_TRUE(codecs.contains(QStringLiteral("h264"))) << codecs.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(codecs.contains(QStringLiteral("aac"))) << codecs.join(QLatin1Char(' ')).toStdString();

    // The vertical save is remembered with the source's shape.
    const std::optional<SavedLayout> layout = QuickCutPreferences::lastSavedLayout(preferences);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->reframe, model.reframe());
    EXPECT_NEAR(layout->aspect, double(SpokenClip::width) / SpokenClip::height, 1e-9);

    // The same save without captions: the captions were burned into the
    // picture below its top, and nothing else differs.
    model.captions()->setOn(false);
    ASSERT_TRUE(waitFor(model.save(), 120000));
    ASSERT_TRUE(model.lastSaved());
    const QString plain = QFileInfo(*model.lastSaved()).fileName();
    ASSERT_EQ(plain, first.chopped(4) + QStringLiteral(" (2).mp4"));
    const QImage captioned = frameAt(QDir(downloads()).filePath(first), 1.6, folder.path());
    const QImage uncaptioned = frameAt(QDir(downloads()).filePath(plain), 1.6, folder.path());
    EXPECT_GT(changedPixels(captioned, uncaptioned, 0.3, 1.0), 5000);
    EXPECT_EQ(changedPixels(captioned, uncaptioned, 0.0, 0.2), 0);
}

TEST_F(QuickCutSavingTest, AFailingExportIsShownAndKeepsTheLastSavedFile)
{
    const MediaClip clip = adopt(TestSupport::videoWithSound(3), QStringLiteral("Short"));
    QuickCutModel& model = open(clip, 0, 2);
    ASSERT_TRUE(waitFor(model.save(), 60000));
    ASSERT_TRUE(model.lastSaved());
    const QString saved = *model.lastSaved();
    // The original canvas leaves no layout behind.
    EXPECT_FALSE(QuickCutPreferences::lastSavedLayout(preferences));

    // ffmpeg fails for real once the clip's file is gone.
    ASSERT_TRUE(QFile::remove(clip.filePath()));
    ASSERT_TRUE(waitFor(model.save(), 60000));
    ASSERT_TRUE(model.toasts()->current());
    EXPECT_EQ(model.toasts()->current()->symbol, QStringLiteral("exclamationmark.triangle.fill"));
    // In plain words, without the library's name for the file.
    EXPECT_EQ(model.toasts()->current()->text,
              QStringLiteral("“Short” could not be saved: the clip’s media file is missing from the library."));
    EXPECT_FALSE(model.toasts()->current()->revealPath);
    EXPECT_EQ(model.lastSaved(), saved);
    EXPECT_EQ(exporter().phase(), ExportPhase::idle());
    EXPECT_FALSE(model.isSaving());
    EXPECT_EQ(savedFiles().size(), 1);
    EXPECT_TRUE(ExportTestSupport::exportWorkFolders().isEmpty());
}

// A finished movie that cannot reach Downloads (a read-only one, or where
// no Downloads folder can be made) is kept in the user's data folder, where
// neither a later start nor a restart sweeps it, and the user is told in a
// message that stays, with the folder whole however long it and the title are.
TEST_F(QuickCutSavingTest, ASaveThatCannotReachDownloadsSaysWhereTheMovieIsKept)
{
    const QString title = QStringLiteral("Launch Day keynote, the whole story of the new product line told from the "
                                         "very start to the end");
    const MediaClip clip = adopt(TestSupport::videoWithSound(3), title);
    QuickCutModel& model = open(clip, 0, 2);
    const QString data = folder.filePath(QStringLiteral("a folder with a rather long name for the user’s own data/and "
                                                        "one more level below it, named at length as well/share"));
    QDir().mkpath(data);
    const QByteArray previousData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(data));
    const auto restore = qScopeGuard([&previousData] { qputenv("XDG_DATA_HOME", previousData); });
    // Read-only for root too where a small disk can be mounted; else a file
    // stands where the folder should be.
    std::optional<FullDisk::SmallDisk> readOnly;
    readOnly.emplace(64, downloads(), FullDisk::SmallDisk::Access::readOnly);
    QString cause = QStringLiteral("the Downloads folder cannot be written to");
    if (!readOnly->isMounted()) {
        readOnly.reset();
        QDir(downloads()).removeRecursively();
        QFile blocker(downloads());
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        cause = QStringLiteral("there is no Downloads folder");
    }
    ASSERT_TRUE(waitFor(model.save(), 60000));

    ASSERT_EQ(app->keptMovies.size(), 1);
    const KeptMovie kept = app->keptMovies.first();
    EXPECT_EQ(kept.folder(), data + QStringLiteral("/Trimora/Kept Movies"));
    EXPECT_TRUE(kept.fileName().startsWith(QStringLiteral("Launch Day keynote, the whole story"))) << kept.fileName().toStdString();
    EXPECT_EQ(kept.cause, cause);
    EXPECT_NEAR(TestSupport::probeDuration(kept.file), 2, 0.2);
    // The lasting message takes the place of a toast that would go.
    EXPECT_FALSE(model.toasts()->current());
    EXPECT_TRUE(ExportTestSupport::exportWorkFolders().isEmpty());
    EXPECT_FALSE(model.lastSaved());
    EXPECT_FALSE(model.isSaving());

    // As the application shows it: the name shortened, the folder whole.
    KeptMovieNotice notice(kept, nullptr);
    notice.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(drawsTheFolderWhole(notice));
    EXPECT_TRUE(notice.shownText().contains(QChar(0x2026))) << notice.shownText().toStdString();
    EXPECT_TRUE(notice.shownText().endsWith(QStringLiteral(", as ") + cause + QLatin1Char('.')));
}

TEST_F(QuickCutSavingTest, CancelDuringTheExportLeavesNothing)
{
    // A title of its own finds this test's ffmpeg among every other process.
    const QString title = QStringLiteral("Cancelled ") + QUuid::createUuid().toString(QUuid::Id128);
    const MediaClip clip = adopt(TestSupport::videoWithSound(30, 1280, 720), title);
    QuickCutModel& model = open(clip, 0, 30);
    model.setReframe([] {
        Reframe blur = portrait();
        blur.style = Reframe::Style::blur;
        return blur;
    }());
    const QFuture<void> saving = model.save();
    ASSERT_TRUE(waitUntil([this] { return exporter().currentProcess() != nullptr; }, 60000));
    EXPECT_TRUE(TestSupport::processTableContains(title));
    model.cancelSave();
    ASSERT_TRUE(waitFor(saving, 30000));
    EXPECT_FALSE(model.isSaving());
    EXPECT_FALSE(model.toasts()->current());
    EXPECT_FALSE(model.lastSaved());
    EXPECT_EQ(exporter().phase(), ExportPhase::idle());
    EXPECT_TRUE(savedFiles().isEmpty());
    EXPECT_TRUE(waitUntil([] { return ExportTestSupport::exportWorkFolders().isEmpty(); }, 5000));
    EXPECT_TRUE(waitUntil([&title] { return !TestSupport::processTableContains(title); }, 5000));
}

TEST_F(QuickCutSavingTest, TheEngineIsHeldWhileListeningAndCancelStopsTheListen)
{
    QuickCutModel& model = openNeedingAListen();
    ASSERT_TRUE(model.captions()->isOn());
    const QFuture<void> saving = model.save();
    ASSERT_TRUE(model.captions()->activity().isWorking());
    // No other export may start in between, nor a second save.
    EXPECT_TRUE(exporter().isBusy());
    EXPECT_EQ(exporter().phase(), ExportPhase::preparing());
    EXPECT_TRUE(model.save().isFinished());

    model.cancelSave();
    ASSERT_TRUE(waitFor(saving, 10000));
    EXPECT_FALSE(model.isSaving());
    EXPECT_EQ(exporter().phase(), ExportPhase::idle());
    EXPECT_FALSE(model.toasts()->current());
    // Let a listen that would still run finish, then check nothing came of it.
    TestSupport::waitUntil([] { return false; }, 1500);
    EXPECT_TRUE(savedFiles().isEmpty());
    EXPECT_FALSE(model.toasts()->current());
    EXPECT_TRUE(ExportTestSupport::exportWorkFolders().isEmpty());
    // The stopped listen's thread removes its scratch folder as it ends, a moment after the cancel.
    EXPECT_TRUE(TestSupport::waitUntil(
        [] { return QDir(QDir::tempPath()).entryList({QStringLiteral("Trimora-speech-*")}, QDir::Dirs).isEmpty(); },
        5000));
}

TEST_F(QuickCutSavingTest, AFailedListenStopsTheSaveWithItsMessage)
{
    const MediaClip clip = spokenClip(1);
    QuickCutModel& model = open(clip, 0, SpokenClip::seconds);
    load(model, clip);
    model.captions()->setLanguage(QStringLiteral("xx-XX"));
    ASSERT_TRUE(waitFor(model.save(), 60000));
    ASSERT_TRUE(model.captions()->activity().isFailed());
    ASSERT_TRUE(model.toasts()->current());
    EXPECT_EQ(model.toasts()->current()->text, model.captions()->activity().text);
    EXPECT_TRUE(savedFiles().isEmpty());
    EXPECT_FALSE(model.lastSaved());
    EXPECT_EQ(exporter().phase(), ExportPhase::idle());
}

TEST_F(QuickCutSavingTest, SavesThatAreRefused)
{
    const MediaClip clip = adopt(TestSupport::videoWithSound(3), QStringLiteral("Refusals"));
    QuickCutModel& model = open(clip, 1.2, 1.29);
    EXPECT_TRUE(model.save().isFinished());
    EXPECT_FALSE(model.isSaving());

    // Another window's export is running.
    const ExportEngine::Job other = exporter().run(
        {QStringLiteral("-re"), QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("color=c=black:s=16x16:r=10:d=60"), QStringLiteral("-f"), QStringLiteral("null"),
         QStringLiteral("-")},
        60);
    model.setOutPoint(2.5);
    EXPECT_TRUE(model.save().isFinished());
    EXPECT_FALSE(model.isSaving());
    EXPECT_EQ(toastText(model), QStringLiteral("Another export is running, so “Refusals” can be saved when it ends."));
    other->cancel();

    // A selection of 0.1 s saves.
    model.setOutPoint(1.3);
    const QFuture<void> saving = model.save();
    EXPECT_TRUE(model.isSaving());
    EXPECT_TRUE(model.save().isFinished()); // pressed twice
    ASSERT_TRUE(waitFor(saving, 60000));
    EXPECT_EQ(savedFiles().size(), 1);
}

TEST_F(QuickCutSavingTest, AClipOpenedDuringASaveIsNotMixedIntoIt)
{
    const MediaClip first = adopt(TestSupport::videoWithSound(3, 640, 360), QStringLiteral("First"));
    const MediaClip second = adopt(TestSupport::silentVideo(3, 320, 240), QStringLiteral("Second"));
    QuickCutModel& model = open(first, 0, 2);
    Reframe square = portrait();
    square.canvas = CanvasShape::square;
    square.style = Reframe::Style::blur;
    model.setReframe(square);
    const QFuture<void> saving = model.save();
    model.reset(second, 0.5, 1);
    model.setReframe(Reframe());
    ASSERT_TRUE(waitFor(saving, 60000));

    ASSERT_EQ(savedFiles().size(), 1);
    const QString file = QDir(downloads()).filePath(savedFiles().first());
    EXPECT_TRUE(savedFiles().first().startsWith(QStringLiteral("First")));
    const double length = TestSupport::probeDuration(file);
    EXPECT_NEAR(length, 2, 0.2);
    for (const QJsonValue& stream : TestSupport::probe(file).value(QStringLiteral("streams")).toArray()) {
        if (stream.toObject().value(QStringLiteral("codec_type")).toString() == QStringLiteral("video")) {
            EXPECT_EQ(stream.toObject().value(QStringLiteral("width")).toInt(), 1080);
            EXPECT_EQ(stream.toObject().value(QStringLiteral("height")).toInt(), 1080);
        }
    }
    // The file landed, but the window now shows another clip: no toast, no share.
    EXPECT_EQ(app->lastSavedPath, file);
    EXPECT_FALSE(model.lastSaved());
    EXPECT_FALSE(model.toasts()->current());
    EXPECT_FALSE(model.isSaving());
}

// Whatever stops the listen a save waits for (the window closing, another
// clip, Cancel in the Captions panel), the save goes on without the new
// words and lands in Downloads.
TEST_F(QuickCutSavingTest, ASaveThatListensFirstGoesOnWhenTheListenIsStopped)
{
    const MediaClip other = adopt(TestSupport::silentVideo(2, 320, 240), QStringLiteral("Other"));
    const struct {
        const char* name;
        std::function<void(QuickCutModel&)> stop;
        bool sameClipShown;
    } cases[] = {
        {"the window closes", [this](QuickCutModel&) { models.pop_back(); }, false},
        {"another clip opens", [&other](QuickCutModel& m) { m.reset(other, 0, 1); }, false},
        {"Cancel in the Captions panel", [](QuickCutModel& m) { m.captions()->cancel(); }, true},
    };
    qsizetype saved = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QuickCutModel& model = openNeedingAListen();
        ASSERT_TRUE(model.captions()->isOn());
        const QFuture<void> saving = model.save();
        ASSERT_TRUE(model.captions()->activity().isWorking());
        c.stop(model);
        ASSERT_TRUE(waitFor(saving, 120000));
        ASSERT_EQ(savedFiles().size(), ++saved);
        ASSERT_TRUE(app->lastSavedPath);
        EXPECT_TRUE(QFileInfo::exists(*app->lastSavedPath));
        EXPECT_FALSE(exporter().isBusy());
        if (c.sameClipShown) {
            EXPECT_EQ(model.lastSaved(), app->lastSavedPath);
            EXPECT_FALSE(model.isSaving());
        }
    }
    EXPECT_TRUE(ExportTestSupport::exportWorkFolders().isEmpty());
}

// Save pressed while the quiet face search still looks: the save waits for
// it and the file is framed as the search leaves the clip, the same picture as
// a save made after it. A window closing meanwhile leaves the save to go on.
TEST_F(QuickCutSavingTest, ASaveDuringTheQuietFaceSearchIsFramedOnTheFace)
{
    // The face far right of the middle, where a centred crop misses it.
    const QString offCentre = TestSupport::makeMedia(
        QStringLiteral("face-right.mp4"),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("testsrc2=size=640x360:rate=25:duration=3"), QStringLiteral("-loop"), QStringLiteral("1"),
         QStringLiteral("-i"), TestSupport::sourcePath(QStringLiteral("tests/fixtures/astronaut.jpg")),
         QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("sine=frequency=300:sample_rate=48000:duration=3"), QStringLiteral("-filter_complex"),
         QStringLiteral("[1:v]scale=200:200[photo];[0:v][photo]overlay=420:60,format=yuv420p[v]"),
         QStringLiteral("-map"), QStringLiteral("[v]"), QStringLiteral("-map"), QStringLiteral("2:a"),
         QStringLiteral("-t"), QStringLiteral("3"), QStringLiteral("-c:v"), QStringLiteral("libx264"),
         QStringLiteral("-preset"), QStringLiteral("ultrafast"), QStringLiteral("-c:a"), QStringLiteral("aac")});
    const MediaClip clip = adopt(offCentre, QStringLiteral("Face right"));
    QuickCutModel& model = open(clip, 0, 3);
    load(model, clip);
    model.setReframe(portrait());
    ASSERT_TRUE(model.isFindingFace());
    ASSERT_TRUE(waitFor(model.save(), 120000));
    ASSERT_TRUE(model.lastSaved());
    const QString duringSearch = *model.lastSaved();
    ASSERT_FALSE(model.isFindingFace());
    const Reframe onFace = model.reframe();
    ASSERT_NE(onFace, portrait()) << "the search moved the frame onto the face";
    const std::optional<SavedLayout> layout = QuickCutPreferences::lastSavedLayout(preferences);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->reframe, onFace);

    ASSERT_TRUE(waitFor(model.save(), 120000));
    const QString afterSearch = *model.lastSaved();
    ASSERT_NE(afterSearch, duringSearch);
    EXPECT_EQ(changedPixels(frameAt(duringSearch, 1, folder.path()), frameAt(afterSearch, 1, folder.path()), 0, 1),
              0);

    QuickCutModel& closing = open(clip, 0, 3);
    load(closing, clip);
    closing.setReframe(portrait());
    ASSERT_TRUE(closing.isFindingFace());
    const QFuture<void> saving = closing.save();
    models.pop_back();
    ASSERT_TRUE(waitFor(saving, 120000));
    ASSERT_TRUE(app->lastSavedPath);
    EXPECT_NE(app->lastSavedPath, afterSearch);
    EXPECT_TRUE(QFileInfo::exists(*app->lastSavedPath));
    EXPECT_FALSE(exporter().isBusy());
}

// "Caption new clips automatically": the clip is being heard when Save is
// pressed; the save waits for that listen and burns the words it brings.
TEST_F(QuickCutSavingTest, ASaveDuringTheAutomaticListenBurnsItsWords)
{
    preferences.setValue(Preferences::captionsAutomatic, true);
    const MediaClip clip = adopt(SpokenClip::path(), QStringLiteral("Heard"));
    QuickCutModel& model = open(clip, 0, SpokenClip::seconds);
    load(model, clip);
    ASSERT_TRUE(model.captions()->activity().isWorking()) << "the automatic listen runs";
    ASSERT_FALSE(model.captions()->isOn());
    ASSERT_TRUE(waitFor(model.save(), 180000));
    ASSERT_TRUE(model.lastSaved());
    const QString captioned = *model.lastSaved();
    ASSERT_TRUE(model.captions()->isOn());

    model.captions()->setOn(false);
    ASSERT_TRUE(waitFor(model.save(), 120000));
    const QString plain = *model.lastSaved();
    ASSERT_NE(plain, captioned);
    const QImage withWords = frameAt(captioned, 1.6, folder.path());
    const QImage without = frameAt(plain, 1.6, folder.path());
    EXPECT_GT(changedPixels(withWords, without, 0.3, 1.0), 200) << "the heard words are burned in";
}

// The window moved on to another clip: a file saved is not offered there, but
// a failure is always shown.
TEST_F(QuickCutSavingTest, AFailureAfterAnotherClipOpenedIsStillShown)
{
    const MediaClip doomed = adopt(TestSupport::videoWithSound(3), QStringLiteral("Doomed"));
    const MediaClip other = adopt(TestSupport::silentVideo(2, 320, 240), QStringLiteral("Other"));
    QuickCutModel& model = open(doomed, 0, 2);
    // ffmpeg fails for real once the clip's file is gone.
    ASSERT_TRUE(QFile::remove(doomed.filePath()));
    const QFuture<void> saving = model.save();
    model.reset(other, 0, 1);
    ASSERT_TRUE(waitFor(saving, 60000));
    ASSERT_TRUE(model.toasts()->current());
    EXPECT_EQ(model.toasts()->current()->symbol, QStringLiteral("exclamationmark.triangle.fill"));
    EXPECT_EQ(model.toasts()->current()->text,
              QStringLiteral("“Doomed” could not be saved: the clip’s media file is missing from the library."));
    EXPECT_FALSE(model.isSaving());
    EXPECT_TRUE(savedFiles().isEmpty());
}

TEST_F(QuickCutSavingTest, AFailureAfterTheWindowClosedIsStillReported)
{
    const MediaClip doomed = adopt(TestSupport::videoWithSound(3), QStringLiteral("Doomed"));
    QuickCutModel& model = open(doomed, 0, 2);
    // ffmpeg fails for real once the clip's file is gone.
    ASSERT_TRUE(QFile::remove(doomed.filePath()));
    const QFuture<void> saving = model.save();
    models.clear();
    ASSERT_TRUE(waitFor(saving, 60000));
    ASSERT_EQ(app->orphanedFailures.size(), 1);
    EXPECT_EQ(app->orphanedFailures.first(),
              QStringLiteral("“Doomed” could not be saved: the clip’s media file is missing from the library."));
    EXPECT_TRUE(savedFiles().isEmpty());
}

// What becomes of the selection in the editor's sequence is the project
// controller's; Quick Cut hands over the framing only where the clip has a
// picture, and no captions while nothing was heard.
TEST_F(QuickCutSavingTest, AddToEditorPassesWhatTheClipAllows)
{
    const MediaClip video = adopt(TestSupport::videoWithSound(3, 640, 360), QStringLiteral("Video"));
    const MediaClip mp3 = adopt(TestSupport::videoWithSound(3, 320, 240), QStringLiteral("Tune"), OutputFormat::mp3);

    QuickCutModel& model = open(video, 0.5, 2);
    Reframe framing = portrait();
    framing.style = Reframe::Style::blur;
    model.setReframe(framing);
    model.setHeadline(Headline{QStringLiteral("Look at this"), std::nullopt});
    model.captions()->setOn(true); // on, but nothing heard yet
    model.sendToEditor();
    ASSERT_EQ(app->sentToEditor.size(), 1);
    const QuickCutTestServices::EditorRequest sent = app->sentToEditor.first();
    EXPECT_EQ(sent.clip.id, video.id);
    EXPECT_EQ(sent.inPoint, 0.5);
    EXPECT_EQ(sent.outPoint, 2);
    EXPECT_EQ(sent.reframe, framing);
    ASSERT_TRUE(sent.headline);
    EXPECT_EQ(sent.headline->text, QStringLiteral("Look at this"));
    EXPECT_FALSE(sent.captions);

    QuickCutModel& tune = open(mp3, 0, 1);
    tune.setReframe(framing);
    tune.sendToEditor();
    ASSERT_EQ(app->sentToEditor.size(), 2);
    EXPECT_EQ(app->sentToEditor.last().clip.id, mp3.id);
    EXPECT_FALSE(app->sentToEditor.last().reframe);
}

TEST_F(QuickCutSavingTest, UploadPageCopiesTheTitleAndShowsTheSavedFile)
{
    UrlRecorder pages;
    UrlRecorder folders;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &pages, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &folders, "open");

    const MediaClip clip = adopt(TestSupport::videoWithSound(2), QStringLiteral("My great clip"));
    QuickCutModel& model = open(clip, 0, 1);
    // Not an address: nothing at all.
    model.openUploadPage(QStringLiteral("not a page"));
    EXPECT_TRUE(pages.opened.isEmpty());
    EXPECT_FALSE(model.toasts()->current());

    // Nothing saved yet: the title is copied and the page opens, no file manager.
    model.openUploadPage(QuickCutModel::tiktokUploadPage);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("My great clip"));
    ASSERT_EQ(pages.opened.size(), 1);
    EXPECT_EQ(pages.opened.first(), QUrl(QStringLiteral("https://www.tiktok.com/upload")));
    EXPECT_EQ(toastText(model), QStringLiteral("Title copied. Drag the file from the file manager onto the page."));
    EXPECT_TRUE(folders.opened.isEmpty());

    ASSERT_TRUE(waitFor(model.save(), 60000));
    model.openUploadPage(QuickCutModel::youtubeUploadPage);
    EXPECT_EQ(pages.opened.last(), QUrl(QStringLiteral("https://www.youtube.com/upload")));
    ASSERT_TRUE(waitUntil([&folders] { return !folders.opened.isEmpty(); }, 10000));
    EXPECT_EQ(folders.opened.first(), QUrl::fromLocalFile(downloads()));

    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

} // namespace
