// The caption controller over real media and the real PocketSphinx engine.
#include "captions/CaptionController.h"

#include "core/captions/TranscriptStore.h"
#include "library/MediaClip.h"
#include "kit/Preferences.h"

#include "SpeechFixtures.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Activity = CaptionActivity;
using TestSupport::waitFor;
using TestSupport::waitUntil;

MediaClip clipOf(const QString& path, double duration, bool hasAudio = true)
{
    MediaClip clip;
    clip.id = QUuid::createUuid();
    clip.title = QStringLiteral("Clip");
    clip.fileURL = QUrl::fromLocalFile(path);
    clip.duration = duration;
    clip.hasAudio = hasAudio;
    return clip;
}

QStringList scratchFolders()
{
    return QDir::temp().entryList({Transcriber::scratchPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot);
}

QString spoken(const QList<TranscriptWord>& words)
{
    QStringList texts;
    for (const TranscriptWord& word : words)
        texts << word.text;
    return texts.join(QLatin1Char(' '));
}

class CaptionControllerTest : public ::testing::Test {
protected:
    QString mediaFolder(const MediaClip& clip) const { return QDir(m_library).filePath(clip.id.toString(QUuid::WithoutBraces).toUpper()); }
    QString transcriptFile(const MediaClip& clip) const { return TranscriptStore().url(mediaFolder(clip)); }

    // Records every activity the controller publishes.
    void watch(CaptionController& controller)
    {
        QObject::connect(&controller, &CaptionController::activityChanged, &controller,
                         [this, &controller] { activities.append(controller.activity()); });
    }

    bool finished(const QFuture<bool>& future)
    {
        const bool done = waitFor(future, 120000);
        QCoreApplication::processEvents();
        return done;
    }

    QTemporaryDir m_folder;
    QString m_library = m_folder.filePath(QStringLiteral("Media"));
    Preferences preferences{m_folder.filePath(QStringLiteral("settings.ini"))};
    QList<Activity> activities;
};

// Walks one clip through a first listen, storing, cue building and a second listen after a user
// fix. The eight-second clip is shorter than any padding, so the 2–5 selection is heard whole.
TEST_F(CaptionControllerTest, ListensToGoForwardStoresTheTranscriptAndKeepsFixedWordsOnTheNextListen)
{
    CaptionController controller(&preferences);
    watch(controller);
    const MediaClip clip = clipOf(SpeechFixtures::goForwardClip(3, 8), 8);
    controller.load(clip, mediaFolder(clip));
    EXPECT_FALSE(controller.isOn());
    EXPECT_FALSE(controller.transcript().has_value());
    EXPECT_FALSE(controller.automatic());

    // listenNow sets the working activity before it returns, so the "Getting ready…" check needs
    // no wait.
    const QFuture<bool> listen = controller.listenNow(2, 5);
    EXPECT_EQ(controller.activity(), Activity::working(QStringLiteral("Getting ready…")));
    ASSERT_TRUE(finished(listen));
    ASSERT_TRUE(listen.result());
    EXPECT_EQ(controller.activity(), Activity::idle());
    // `watch` was connected before the listen, so `activities[0]` is the "Getting ready…" step and
    // the two entries after it are checked. Only the text of the listening step is compared, so
    // its other fields may vary.
    ASSERT_GE(activities.size(), 4);
    EXPECT_EQ(activities[1], Activity::working(QStringLiteral("Reading the sound…")));
    EXPECT_EQ(activities[2].text, QStringLiteral("Listening…"));
    EXPECT_TRUE(controller.isOn());
    EXPECT_TRUE(controller.automatic());
    // A successful listen turns captions on and sets the automatic flag in the preferences too.
    EXPECT_TRUE(preferences.flag(Preferences::captionsAutomatic));

    // A short clip is heard whole, and the words land in its media folder.
    ASSERT_TRUE(controller.transcript().has_value());
    EXPECT_EQ(controller.transcript()->coveredStart, 0);
    EXPECT_EQ(controller.transcript()->coveredEnd, 8);
    EXPECT_EQ(spoken(controller.transcript()->words), QStringLiteral("go forward ten meters"));
    // The stored file must read back equal to the transcript in memory.
    EXPECT_EQ(TranscriptStore().load(mediaFolder(clip)), controller.transcript());
    EXPECT_TRUE(controller.covers(0, 8));

    // The cues show the words in time order, counted from the selection's start.
    const QList<CaptionCue> cues = controller.cues(2, 8, QSizeF(1080, 1920));
    QStringList shown;
    double last = -1;
    for (const CaptionCue& cue : cues) {
        for (const CaptionCue::Word& word : cue.words) {
            shown << word.text.toLower();
            EXPECT_GE(word.start, last);
            EXPECT_GE(word.start, 3 + SpeechFixtures::goForwardSpeechStart - 2 - 0.25);
            last = word.start;
        }
    }
    EXPECT_EQ(shown.join(QLatin1Char(' ')), QStringLiteral("go forward ten meters"));
    const std::optional<CaptionRender> render = controller.render();
    ASSERT_TRUE(render.has_value());
    EXPECT_EQ(render->words, controller.transcript()->words);

    // The user fixes the spelling; listening again keeps the fix.
    const QList<CaptionController::Line> lines = controller.lines(0, 8);
    ASSERT_EQ(lines.size(), 1);
    // replaceLine writes at once, as the immediate file read shows. The later listen over 0–8 must
    // keep "metres" instead of the engine's spelling.
    controller.replaceLine(lines[0], QStringLiteral("go forward ten metres"));
    EXPECT_EQ(spoken(TranscriptStore().load(mediaFolder(clip))->words), QStringLiteral("go forward ten metres"));
    const QFuture<bool> again = controller.listenNow(0, 8);
    ASSERT_TRUE(finished(again));
    ASSERT_TRUE(again.result());
    EXPECT_EQ(spoken(controller.transcript()->words), QStringLiteral("go forward ten metres"));
    EXPECT_EQ(spoken(TranscriptStore().load(mediaFolder(clip))->words), QStringLiteral("go forward ten metres"));
    // After a finished listen, the temp folder holds no directory with the scratch prefix.
    EXPECT_TRUE(scratchFolders().isEmpty());
}

// A listen started for one clip resolves false once another clip has been loaded. It then changes
// nothing on the new clip and writes no file for the old one.
TEST_F(CaptionControllerTest, AStaleListenChangesNothingOnTheClipLoadedSince)
{
    CaptionController controller(&preferences);
    const MediaClip first = clipOf(SpeechFixtures::goForwardClip(3, 8), 8);
    const MediaClip second = clipOf(SpeechFixtures::silentSound(3), 3);
    // The second clip already has a stored transcript, so loading it turns captions on with that
    // transcript.
    const Transcript stored = Transcript::make(QStringLiteral("en-US"), QStringLiteral("pocketsphinx"), 0, 3,
                                               {TranscriptWord{QStringLiteral("kept"), 1, 1.4, 0.9}});
    TranscriptStore().save(stored, mediaFolder(second));

    controller.load(first, mediaFolder(first));
    const QFuture<bool> listen = controller.listenNow(0, 8);
    controller.load(second, mediaFolder(second));
    // `watch` and the change counter are connected only after the second load. Anything they
    // record therefore comes from the abandoned listen.
    watch(controller);
    int transcriptChanges = 0;
    QObject::connect(&controller, &CaptionController::transcriptChanged, &controller, [&] { ++transcriptChanges; });

    ASSERT_TRUE(finished(listen));
    EXPECT_FALSE(listen.result());
    // Let the abandoned transcription run out.
    ASSERT_TRUE(waitUntil([] { return scratchFolders().isEmpty(); }, 60000));
    QTest::qWait(200);
    EXPECT_EQ(controller.transcript(), stored);
    EXPECT_TRUE(controller.isOn());
    EXPECT_EQ(controller.activity(), Activity::idle());
    EXPECT_TRUE(activities.isEmpty());
    EXPECT_EQ(transcriptChanges, 0);
    EXPECT_FALSE(QFile::exists(transcriptFile(first)));
    EXPECT_EQ(TranscriptStore().load(mediaFolder(second)), stored);
}

// A 60-second reading is long enough to still be in the listening step when cancel is called.
TEST_F(CaptionControllerTest, CancelGivesIdleAndNoFile)
{
    CaptionController controller(&preferences);
    const MediaClip clip = clipOf(SpeechFixtures::readSpeech(60), 60);
    controller.load(clip, mediaFolder(clip));
    watch(controller);
    const QFuture<bool> listen = controller.listenNow(0, 60);
    ASSERT_TRUE(waitUntil([&] { return controller.activity().text == QStringLiteral("Listening…"); }, 60000));
    controller.cancel();
    // Cancel sets the activity to idle synchronously. The future, the scratch cleanup and any late
    // signals are awaited afterwards to show that they leave it idle.
    EXPECT_EQ(controller.activity(), Activity::idle());
    ASSERT_TRUE(finished(listen));
    EXPECT_FALSE(listen.result());
    ASSERT_TRUE(waitUntil([] { return scratchFolders().isEmpty(); }, 60000));
    QTest::qWait(200);
    EXPECT_EQ(controller.activity(), Activity::idle());
    EXPECT_EQ(activities.last(), Activity::idle());
    EXPECT_FALSE(controller.isOn());
    EXPECT_FALSE(controller.transcript().has_value());
    EXPECT_FALSE(QFile::exists(transcriptFile(clip)));
    EXPECT_FALSE(controller.automatic());
}

// Two requests that map to the same stretch share one listen, so "Reading the sound…" is published
// once. A request with different settings supersedes the running one, whose future then resolves
// false.
TEST_F(CaptionControllerTest, ASecondRequestJoinsTheSameListenOrReplacesAnother)
{
    CaptionController controller(&preferences);
    watch(controller);
    const MediaClip clip = clipOf(SpeechFixtures::goForwardClip(3, 8), 8);
    controller.load(clip, mediaFolder(clip));

    // The same stretch (a short clip is always heard whole): one listen for both.
    const QFuture<bool> first = controller.listenNow(0, 2);
    // On an eight-second clip, both 0–2 and 5–8 widen to the whole clip, so this request joins the
    // first.
    const QFuture<bool> joined = controller.listenNow(5, 8);
    ASSERT_TRUE(finished(first));
    ASSERT_TRUE(finished(joined));
    EXPECT_TRUE(first.result());
    EXPECT_TRUE(joined.result());
    EXPECT_EQ(std::count(activities.cbegin(), activities.cend(), Activity::working(QStringLiteral("Reading the sound…"))), 1);

    // Another language is another listen: it takes the first one's place.
    activities.clear();
    const QFuture<bool> english = controller.listenNow(0, 8);
    // The language changes between the two requests, so the second becomes a different listen and
    // replaces the first.
    controller.setLanguage(QStringLiteral("en"));
    const QFuture<bool> replacing = controller.listenNow(0, 8);
    ASSERT_TRUE(finished(english));
    EXPECT_FALSE(english.result());
    ASSERT_TRUE(finished(replacing));
    EXPECT_TRUE(replacing.result());
    EXPECT_EQ(controller.transcript()->language, QStringLiteral("en"));
    EXPECT_EQ(controller.activity(), Activity::idle());
}

// Per the expectations, the 100–130 selection is heard as 90–140, ten seconds either side.
// `covers` is then true for 95–135 and false for 95–145, which passes the end at 140.
TEST_F(CaptionControllerTest, ALongClipIsHeardAroundTheSelection)
{
    CaptionController controller(&preferences);
    const MediaClip clip = clipOf(SpeechFixtures::silentSound(600.5), 600.5);
    controller.load(clip, mediaFolder(clip));
    const QFuture<bool> listen = controller.listenNow(100, 130);
    ASSERT_TRUE(finished(listen));
    ASSERT_TRUE(listen.result());
    EXPECT_EQ(controller.transcript()->coveredStart, 90);
    EXPECT_EQ(controller.transcript()->coveredEnd, 140);
    EXPECT_TRUE(controller.covers(95, 135));
    EXPECT_FALSE(controller.covers(95, 145));
}

TEST_F(CaptionControllerTest, AClipWithoutSoundCannotBeCaptioned)
{
    CaptionController controller(&preferences);
    // The third argument marks the clip as having no audio.
    const MediaClip clip = clipOf(TestSupport::silentVideo(2), 2, false);
    // Even a transcript lying in its folder is not read.
    TranscriptStore().save(Transcript::make(QStringLiteral("en-US"), QStringLiteral("pocketsphinx"), 0, 2, {}),
                           mediaFolder(clip));
    controller.load(clip, mediaFolder(clip));
    // With no audio, load ignores the stored transcript and leaves the media directory empty.
    EXPECT_FALSE(controller.transcript().has_value());
    EXPECT_TRUE(controller.mediaDirectory().isEmpty());
    const QFuture<bool> listen = controller.listenNow(0, 2);
    // The refusal is immediate: the future is already finished and the failure is published
    // without any wait.
    ASSERT_TRUE(listen.isFinished());
    EXPECT_FALSE(listen.result());
    EXPECT_EQ(controller.activity(), Activity::failed(QStringLiteral("This clip has no sound to caption.")));

    // Nothing loaded at all.
    CaptionController empty(&preferences);
    // A controller with nothing loaded also refuses, with a failed activity.
    EXPECT_FALSE(empty.listenNow(0, 1).result());
    EXPECT_TRUE(empty.activity().isFailed());
}

TEST_F(CaptionControllerTest, AFailedListenShowsTheEnginesMessage)
{
    CaptionController controller(&preferences);
    const MediaClip clip = clipOf(SpeechFixtures::goForwardClip(3, 8), 8);
    controller.load(clip, mediaFolder(clip));
    // The engine has no model for this language, so the listen fails with the engine's own message
    // and no file is written.
    controller.setLanguage(QStringLiteral("fr-FR"));
    const QFuture<bool> listen = controller.listenNow(0, 8);
    ASSERT_TRUE(finished(listen));
    EXPECT_FALSE(listen.result());
    EXPECT_EQ(controller.activity(),
              Activity::failed(QStringLiteral("Captions are not available in French (France) on this computer. "
                                              "Choose another language.")));
    EXPECT_FALSE(QFile::exists(transcriptFile(clip)));
    // Loading again clears the failure.
    controller.load(clip, mediaFolder(clip));
    EXPECT_EQ(controller.activity(), Activity::idle());
}

// A transcript of three lines written straight into a clip's folder, no engine involved.
class StoredTranscriptTest : public CaptionControllerTest {
protected:
    void SetUp() override
    {
        // The fixture is a three-second silent file declared as lasting 20 s. Nothing here runs
        // the engine, and the transcript covers 0–20.
        clip = clipOf(SpeechFixtures::silentSound(3), 20);
        // "one two three." | pause | "four five" | pause | "six shit"
        stored = Transcript::make(QStringLiteral("en-US"), QStringLiteral("pocketsphinx"), 0, 20,
                                  {TranscriptWord{QStringLiteral("one"), 1.0, 1.3, 0.9},
                                   TranscriptWord{QStringLiteral("two"), 1.4, 1.7, 0.5},
                                   TranscriptWord{QStringLiteral("three."), 1.8, 2.1, 0.9},
                                   TranscriptWord{QStringLiteral("four"), 5.0, 5.3, 0.9},
                                   TranscriptWord{QStringLiteral("five"), 5.4, 6.0, 0.9},
                                   TranscriptWord{QStringLiteral("six"), 9.0, 9.3, 0.9},
                                   TranscriptWord{QStringLiteral("shit"), 9.4, 9.8, 0.9}});
        TranscriptStore().save(stored, mediaFolder(clip));
    }

    // Returns empty bytes when the file cannot be opened, so a missing file compares unequal to
    // any real contents.
    QByteArray fileBytes() const
    {
        QFile file(transcriptFile(clip));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    MediaClip clip;
    Transcript stored;
};

TEST_F(StoredTranscriptTest, LoadingTurnsCaptionsOnAndADamagedFileCountsAsNone)
{
    CaptionController controller(&preferences);
    controller.load(clip, mediaFolder(clip));
    EXPECT_EQ(controller.transcript(), stored);
    EXPECT_TRUE(controller.isOn());
    EXPECT_EQ(controller.clipID(), clip.id);
    EXPECT_EQ(controller.clipDuration(), 20);

    // Truncating the file to half a JSON object makes the next load treat the transcript as absent
    // and switch captions off.
    QFile file(transcriptFile(clip));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("{\"words\":");
    file.close();
    controller.load(clip, mediaFolder(clip));
    EXPECT_FALSE(controller.transcript().has_value());
    EXPECT_FALSE(controller.isOn());
}

// A line is listed when it overlaps the selection. In the second case, "four five" ends at 6.0,
// past 5.9, and "six" starts exactly at 9.0, the selection end. Both are included. The third case,
// 2.2–4.9, falls in a pause.
TEST_F(StoredTranscriptTest, LinesReachingIntoTheSelection)
{
    CaptionController controller(&preferences);
    controller.load(clip, mediaFolder(clip));
    const struct {
        double from;
        double to;
        QStringList texts;
    } cases[] = {
        {0, 20, {QStringLiteral("one two three."), QStringLiteral("four five"), QStringLiteral("six shit")}},
        // A line that starts before the selection but ends inside it; one that starts exactly at its end.
        {5.9, 9.0, {QStringLiteral("four five"), QStringLiteral("six shit")}},
        {2.2, 4.9, {}},
    };
    for (const auto& c : cases) {
        QStringList texts;
        for (const CaptionController::Line& line : controller.lines(c.from, c.to))
            texts << line.text;
        EXPECT_EQ(texts, c.texts) << c.from << "-" << c.to;
    }
    const CaptionController::Line first = controller.lines(0, 20).first();
    // A line carries its word index range [0, 3), the start of its first word, and its doubtful
    // words.
    EXPECT_EQ(first.range, (TranscriptEditing::WordRange{0, 3}));
    EXPECT_EQ(first.start, 1.0);
    EXPECT_EQ(first.doubtful, QStringList{QStringLiteral("two")});
    // The id joins the range ends and the text with dashes.
    EXPECT_EQ(first.id(), QStringLiteral("0-3-one two three."));
}

TEST_F(StoredTranscriptTest, FixingWordsStoresOnlyRealChanges)
{
    CaptionController controller(&preferences);
    controller.load(clip, mediaFolder(clip));
    const QByteArray before = fileBytes();
    const QList<CaptionController::Line> lines = controller.lines(0, 20);

    // Nothing doubtful, or the same text: nothing changes and nothing is written.
    QFile::remove(transcriptFile(clip));
    controller.confirm(lines[1]);
    controller.replaceLine(lines[0], lines[0].text);
    EXPECT_FALSE(QFile::exists(transcriptFile(clip)));
    EXPECT_EQ(controller.transcript(), stored);
    TranscriptStore().save(stored, mediaFolder(clip));
    // Saving the same transcript again gives byte-identical output, so the earlier bytes are a
    // fair baseline.
    EXPECT_EQ(fileBytes(), before);

    controller.confirm(lines[0]);
    EXPECT_TRUE(controller.lines(0, 20).first().doubtful.isEmpty());
    EXPECT_EQ(TranscriptStore().load(mediaFolder(clip)), controller.transcript());

    // Replacing a line with empty text deletes its words, "four five" here.
    controller.replaceLine(controller.lines(0, 20)[1], QString());
    EXPECT_EQ(spoken(controller.transcript()->words), QStringLiteral("one two three. six shit"));
    EXPECT_EQ(TranscriptStore().load(mediaFolder(clip)), controller.transcript());
}

TEST_F(StoredTranscriptTest, CuesCensoringAndTheRender)
{
    // This adds "five" to the censor list, so the transcript holds two listed words.
    preferences.setValue(Preferences::censorExtra, QStringLiteral("five"));
    CaptionController controller(&preferences);
    controller.load(clip, mediaFolder(clip));
    const QSizeF frame(1080, 1920);

    const QList<CaptionCue> cues = controller.cues(4, 20, frame);
    ASSERT_FALSE(cues.isEmpty());
    // "four" starts at 5 s, and cues are counted from the selection start, 4 s, which gives 1.0.
    EXPECT_NEAR(cues.first().start, 1.0, 1e-9); // "four" at 5 s, counted from 4 s
    EXPECT_EQ(controller.swearWords(0, 20), 2);
    // A range ending at 9.5 counts only one of the two listed words.
    EXPECT_EQ(controller.swearWords(0, 9.5), 1);
    // With censoring off, the words are counted but no span is silenced.
    EXPECT_TRUE(controller.silencedSpans().isEmpty());

    CaptionStyle censoring = controller.style();
    censoring.censorsSwearing = true;
    controller.setStyle(censoring);
    EXPECT_EQ(controller.silencedSpans().size(), 2);
    QStringList shown;
    for (const CaptionCue& cue : controller.cues(0, 20, frame))
        shown << cue.text();
    EXPECT_FALSE(shown.join(QLatin1Char(' ')).contains(QStringLiteral("SHIT"), Qt::CaseInsensitive));
    // The lists are read afresh: allowing the word shows it again.
    preferences.setValue(Preferences::censorAllowed, QStringLiteral("shit"));
    EXPECT_EQ(controller.silencedSpans().size(), 1);
    EXPECT_EQ(controller.swearWords(0, 20), 1);
    shown.clear();
    for (const CaptionCue& cue : controller.cues(0, 20, frame))
        shown << cue.text();
    EXPECT_TRUE(shown.join(QLatin1Char(' ')).contains(QStringLiteral("SHIT"), Qt::CaseInsensitive));

    // Off: no cues, no muting, no render; the count stays.
    controller.setOn(false);
    EXPECT_TRUE(controller.cues(0, 20, frame).isEmpty());
    EXPECT_TRUE(controller.silencedSpans().isEmpty());
    EXPECT_FALSE(controller.render().has_value());
    EXPECT_EQ(controller.swearWords(0, 20), 1);
    controller.setOn(true);
    // Switching back on gives a render that keeps the censoring style set earlier.
    EXPECT_EQ(controller.render()->style, censoring);

    // Removing deletes the file and switches captions and automatic listening off.
    controller.setAutomatic(true);
    // Automatic is set first so the check below shows that `remove` clears it. The flag read
    // passes a default of true, so only a stored false makes that check pass.
    controller.remove();
    EXPECT_FALSE(QFile::exists(transcriptFile(clip)));
    EXPECT_FALSE(controller.transcript().has_value());
    EXPECT_FALSE(controller.isOn());
    EXPECT_FALSE(controller.automatic());
    EXPECT_FALSE(preferences.flag(Preferences::captionsAutomatic, true));
    EXPECT_TRUE(controller.cues(0, 20, frame).isEmpty());
}

// The controller reads style, language and automatic from the preferences at construction and
// writes them on each setter. Unstored preferences read as defaults and keep nothing.
TEST_F(CaptionControllerTest, CaptionPreferencesAreReadAndWrittenButNeverInTheDemo)
{
    {
        CaptionController fresh(&preferences);
        EXPECT_EQ(fresh.style(), CaptionStyle());
        EXPECT_FALSE(fresh.automatic());
        // No language stored: the engine's language for this computer.
        EXPECT_EQ(fresh.language(), Transcriber().defaultLanguage());
        EXPECT_FALSE(fresh.languages().isEmpty());
    }

    CaptionStyle boxed;
    boxed.look = CaptionStyle::Look::boxed;
    boxed.customY = 0.3;
    {
        CaptionController controller(&preferences);
        controller.setStyle(boxed);
        controller.setLanguage(QStringLiteral("en-GB"));
        controller.setAutomatic(true);
    }
    EXPECT_EQ(preferences.text(Preferences::captionsLanguage), QStringLiteral("en-GB"));
    EXPECT_TRUE(preferences.flag(Preferences::captionsAutomatic));
    // The style is stored as compact JSON text, which must decode back to the same style.
    EXPECT_EQ(CaptionStyle::fromJson(QJsonDocument::fromJson(preferences.value(Preferences::captionsStyle).toByteArray()).object()),
              boxed);
    {
        CaptionController again(&preferences);
        EXPECT_EQ(again.style(), boxed);
        EXPECT_EQ(again.language(), QStringLiteral("en-GB"));
        EXPECT_TRUE(again.automatic());
    }

    // A stored style that no longer reads gives the default and stays until the next change.
    preferences.setValue(Preferences::captionsStyle, QStringLiteral("{\"look\": 7}"));
    {
        CaptionController damaged(&preferences);
        EXPECT_EQ(damaged.style(), CaptionStyle());
        EXPECT_EQ(preferences.text(Preferences::captionsStyle), QStringLiteral("{\"look\": 7}"));
    }

    // Unstored preferences read none and keep none.
    preferences.setValue(Preferences::captionsStyle,
                         QString::fromUtf8(QJsonDocument(boxed.toJson()).toJson(QJsonDocument::Compact)));
    // Set up after the real preferences hold the boxed style, so the demo check shows that nothing
    // leaks between the two stores.
    const std::unique_ptr<Preferences> unstored(Preferences::unstored());
    {
        CaptionController demo(unstored.get());
        EXPECT_EQ(demo.style(), CaptionStyle());
        EXPECT_FALSE(demo.automatic());
        EXPECT_EQ(demo.language(), Transcriber().defaultLanguage());
        CaptionStyle impact;
        impact.look = CaptionStyle::Look::impact;
        demo.setStyle(impact);
        demo.setLanguage(QStringLiteral("en-CA"));
        demo.setAutomatic(true);
    }
    {
        CaptionController again(unstored.get());
        EXPECT_EQ(again.style(), CaptionStyle());
        EXPECT_FALSE(again.automatic());
    }
    // The demo controller's setters left the real preferences as they were.
    EXPECT_EQ(preferences.text(Preferences::captionsLanguage), QStringLiteral("en-GB"));
    EXPECT_TRUE(preferences.flag(Preferences::captionsAutomatic));
    EXPECT_EQ(preferences.text(Preferences::captionsStyle),
              QString::fromUtf8(QJsonDocument(boxed.toJson()).toJson(QJsonDocument::Compact)));
    CaptionController after(&preferences);
    EXPECT_EQ(after.style(), boxed);
}

} // namespace

namespace {

// `outputFrame` gives the frame cues are laid out for. With no reframe it comes from the source
// size, and a 1921×1081 source maps to 1920×1080. A portrait or square canvas gives 1080×1920 or
// 1080×1080, whatever the source.
TEST(CaptionControllerFrame, CuesAreAskedForAtTheExportsFrame)
{
    Reframe portrait;
    portrait.canvas = CanvasShape::portrait;
    Reframe square;
    square.canvas = CanvasShape::square;
    const struct {
        std::optional<Reframe> reframe;
        QSizeF source;
        QSizeF frame;
    } cases[] = {
        {std::nullopt, {1920, 1080}, {1920, 1080}},
        {std::nullopt, {1921, 1081}, {1920, 1080}},
        {portrait, {1920, 1080}, {1080, 1920}},
        {square, {640, 360}, {1080, 1080}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CaptionController::outputFrame(c.reframe, c.source), c.frame) << c.source.width();
}

} // namespace
