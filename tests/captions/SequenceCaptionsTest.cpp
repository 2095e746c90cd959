// The sequence's captions over a real clip library, real media and the real
// PocketSphinx engine.
#include "captions/SequenceCaptions.h"

#include "core/export/ExportRequest.h"
#include "library/ClipLibrary.h"
#include "kit/Preferences.h"

#include "LibraryMedia.h"
#include "SpeechFixtures.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Activity = CaptionActivity;
using Need = SequenceCaptions::Need;
using TestSupport::waitFor;
using TestSupport::waitUntil;

// About ten and a half minutes of silence with "go forward ten meters" said
// twice, far apart: at 20 s and at `secondAt` s.
constexpr double firstAt = 20;
constexpr double secondAt = 500;

// Builds the speech source from the raw 16 kHz mono recording, split in two. The first copy is
// padded to 480 s (secondAt - firstAt), the second to 120 s, and 20 s of silence (firstAt) goes in
// front. Joined, that is 20 + 480 + 120 = 620 s, with the phrase starting at 20 s and at 20 + 480
// = 500 s, encoded as AAC.
QString longTalk()
{
    return TestSupport::makeMedia(
        QStringLiteral("long-talk.m4a"),
        {QStringLiteral("-f"), QStringLiteral("s16le"), QStringLiteral("-ar"), QStringLiteral("16000"),
         QStringLiteral("-ac"), QStringLiteral("1"), QStringLiteral("-i"), SpeechFixtures::goForwardRecording(),
         QStringLiteral("-filter_complex"),
         QStringLiteral("[0:a]asplit[g1][g2];[g1]apad=whole_dur=%1[p1];[g2]apad=whole_dur=120[p2];"
                        "aevalsrc=0:s=16000:d=%2[lead];[lead][p1][p2]concat=n=3:v=0:a=1[a]")
             .arg(secondAt - firstAt)
             .arg(firstAt),
         QStringLiteral("-map"), QStringLiteral("[a]"), QStringLiteral("-c:a"), QStringLiteral("aac")});
}

QString spoken(const QList<TranscriptWord>& words)
{
    QStringList texts;
    for (const TranscriptWord& word : words)
        texts << word.text;
    return texts.join(QLatin1Char(' '));
}

// A timeline piece of a source between two source times, with a fresh id.
TimelineClip piece(const MediaClip& source, double inPoint, double outPoint)
{
    return TimelineClip{QUuid::createUuid(), source.id, inPoint, outPoint, std::nullopt};
}

// A transcript that marks from..to as listened to and holds the given words.
Transcript transcriptOf(double from, double to, QList<TranscriptWord> words)
{
    return Transcript::make(QStringLiteral("en-US"), QStringLiteral("pocketsphinx"), from, to, words);
}

// Every test works in a fresh temporary folder that holds the library, the settings file and the
// imported copies. m_folder is declared first, so it exists before library and preferences take
// paths inside it.
class SequenceCaptionsTest : public ::testing::Test {
protected:
    ~SequenceCaptionsTest() override
    {
        // The library's pictures are made in the background; let them finish.
        waitUntil([this] { return library.pendingEnrichments() == 0; }, 60000);
    }

    // Adopts a copy in the imports folder, named with the title plus the original suffix, and
    // waits up to 120 s for the library.
    MediaClip adopt(const QString& path, const QString& title)
    {
        const QString copy = LibraryMedia::copyOf(path, m_folder.filePath(QStringLiteral("imports")),
                                                  title + QLatin1Char('.') + QFileInfo(path).suffix());
        QFuture<MediaClip> future = library.adopt(copy, title);
        EXPECT_TRUE(waitFor(future, 120000));
        return future.result();
    }

    // Where TranscriptStore keeps the clip's transcript; whether the file exists shows whether a
    // run stored anything for that clip.
    QString transcriptFile(const MediaClip& clip) const
    {
        return TranscriptStore().url(library.store().mediaDirectory(clip.id));
    }

    void store(const MediaClip& clip, const Transcript& transcript)
    {
        TranscriptStore().save(transcript, library.store().mediaDirectory(clip.id));
    }

    // Waits up to 180 s for a run, then handles pending events so that what the run posted arrives
    // before the test checks activity or revision.
    bool finished(const QFuture<bool>& future)
    {
        const bool done = waitFor(future, 180000);
        QCoreApplication::processEvents();
        return done;
    }

    // Records every activity the captions report, in order, into activities.
    void watch(SequenceCaptions& captions)
    {
        QObject::connect(&captions, &SequenceCaptions::activityChanged, &captions,
                         [this, &captions] { activities.append(captions.activity()); });
    }

    QTemporaryDir m_folder;
    ClipLibrary library{m_folder.filePath(QStringLiteral("Library"))};
    Preferences preferences{m_folder.filePath(QStringLiteral("settings.ini"))};
    QList<Activity> activities;
};

// A source over 600 s is needed only around its pieces, from 10 s before the earliest piece to 10
// s after the latest, clamped at 0. So 100 to 130 and 400 to 420 give 90 to 430, and 300 to 310
// with 5 to 20 give 0 to 320. A shorter source is needed whole. A source without sound, missing
// from the library, or already heard over the piece needs nothing, and needs come one per source
// in the order sources first appear.
TEST_F(SequenceCaptionsTest, WhatStillNeedsListening)
{
    const MediaClip longSource = adopt(SpeechFixtures::silentSound(600.5), QStringLiteral("Long"));
    const MediaClip shortSource = adopt(SpeechFixtures::silentSound(3), QStringLiteral("Short"));
    const MediaClip mute = adopt(TestSupport::silentVideo(2), QStringLiteral("Mute"));
    const MediaClip heard = adopt(SpeechFixtures::goForwardClip(3, 8), QStringLiteral("Heard"));
    // Marks 0 to 8 s of the heard clip as listened to, with no words.
    store(heard, transcriptOf(0, 8, {}));
    const TimelineClip gone{QUuid::createUuid(), QUuid::createUuid(), 0, 2, std::nullopt};
    ASSERT_GT(longSource.duration, 600);
    ASSERT_LT(shortSource.duration, 600);

    SequenceCaptions captions(&library, &preferences);
    const struct {
        const char* name;
        QList<TimelineClip> clips;
        QList<Need> needs;
    } cases[] = {
        {"empty", {}, {}},
        {"two pieces of a long source", {piece(longSource, 100, 130), piece(longSource, 400, 420)},
         {{longSource.id, 90, 430}}},
        {"two pieces of a short source", {piece(shortSource, 0.5, 1), piece(shortSource, 2, 2.5)},
         {{shortSource.id, 0, shortSource.duration}}},
        {"A, B, A keeps A first",
         {piece(longSource, 300, 310), piece(shortSource, 0, 1), piece(longSource, 5, 20)},
         {{longSource.id, 0, 320}, {shortSource.id, 0, shortSource.duration}}},
        {"without sound, gone, or heard already",
         {piece(mute, 0, 1), gone, piece(heard, 1, 7.2), piece(shortSource, 0, 1)},
         {{shortSource.id, 0, shortSource.duration}}},
        {"a piece reaching past what was heard", {piece(heard, 1, 8.3)}, {{heard.id, 0, heard.duration}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(captions.needs(c.clips), c.needs) << c.name;

    // Nothing needed: true at once, the activity untouched.
    watch(captions);
    // Every piece here is already heard or has no sound, so the run finishes at once.
    const QFuture<bool> nothing = captions.listenNow({piece(heard, 0, 8), piece(mute, 0, 2)});
    ASSERT_TRUE(nothing.isFinished());
    EXPECT_TRUE(nothing.result());
    EXPECT_TRUE(activities.isEmpty());
    EXPECT_EQ(captions.revision(), 0);
}

// Listening to the first piece stores 8 to 36 s, which is 18 to 26 plus 10 s on each side. The
// second run then needs only 488 to 516, and the stored transcript keeps both stretches and both
// phrases. Each storing run raised revision by one, reaching 2.
TEST_F(SequenceCaptionsTest, TwoPiecesOfOneLongSourceBothKeepTheirWords)
{
    const MediaClip talk = adopt(longTalk(), QStringLiteral("Talk"));
    ASSERT_GT(talk.duration, 600);
    const TimelineClip first = piece(talk, firstAt - 2, firstAt + 6);
    const TimelineClip second = piece(talk, secondAt - 2, secondAt + 6);

    SequenceCaptions captions(&library, &preferences);
    watch(captions);
    // The first piece alone, then the sequence of both: the second run hears only the second piece.
    const QFuture<bool> one = captions.listenNow({first});
    ASSERT_TRUE(finished(one));
    ASSERT_TRUE(one.result()) << captions.activity().text.toStdString();
    EXPECT_EQ(captions.needs({first, second}), (QList<Need>{{talk.id, secondAt - 12, secondAt + 16}}));
    const QFuture<bool> both = captions.listenNow({first, second});
    ASSERT_TRUE(finished(both));
    ASSERT_TRUE(both.result()) << captions.activity().text.toStdString();
    EXPECT_EQ(captions.revision(), 2);

    const std::optional<Transcript> stored = TranscriptStore().load(library.store().mediaDirectory(talk.id));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(spoken(stored->words), QStringLiteral("go forward ten meters go forward ten meters"));
    EXPECT_EQ(stored->listened(),
              (QList<TranscriptStretch>{{firstAt - 12, firstAt + 16}, {secondAt - 12, secondAt + 16}}));
    // A piece between the two was never heard.
    EXPECT_EQ(captions.needs({piece(talk, 200, 210)}), (QList<Need>{{talk.id, 190, 220}}));

    // A third run hears nothing.
    activities.clear();
    EXPECT_TRUE(captions.needs({first, second}).isEmpty());
    const QFuture<bool> third = captions.listenNow({first, second});
    // Nothing is needed, so the future is already finished when returned and no activity is
    // reported.
    ASSERT_TRUE(third.isFinished());
    EXPECT_TRUE(third.result());
    EXPECT_TRUE(activities.isEmpty());

    // Both pieces' words on the sequence's time line, the second from 8 s on.
    QStringList shown;
    double last = -1;
    // Cues run on the sequence's time. The first piece fills 0 to 8 s and the second begins at 8,
    // so its words start at 8 or later and word starts never fall. Texts are lowercased here
    // because the default style shows them in capitals.
    for (const CaptionCue& cue : captions.cues({first, second}, CaptionStyle(), QSizeF(1080, 1920))) {
        for (const CaptionCue::Word& word : cue.words) {
            shown << word.text.toLower();
            EXPECT_GE(word.start, last);
            last = word.start;
        }
    }
    EXPECT_EQ(shown.join(QLatin1Char(' ')), QStringLiteral("go forward ten meters go forward ten meters"));
    EXPECT_GE(last, 8);
    EXPECT_EQ(captions.swearWords({first, second}), 0);
}

// Three sources of the same speech, one need each, with Beta's file deleted before the run. The
// run stores Alpha, fails at Beta and stops, so Gamma is never heard and revision is 1. Progress
// is one fraction over all sources, and during clip 1 of 3 it stays within the first third.
TEST_F(SequenceCaptionsTest, OneProgressOverEverySourceAndAFailureNamesItsSource)
{
    const MediaClip a = adopt(SpeechFixtures::goForwardClip(3, 8), QStringLiteral("Alpha"));
    const MediaClip b = adopt(SpeechFixtures::goForwardClip(3, 8), QStringLiteral("Beta"));
    const MediaClip c = adopt(SpeechFixtures::goForwardClip(3, 8), QStringLiteral("Gamma"));
    const QList<TimelineClip> clips{piece(a, 0, 8), piece(b, 0, 8), piece(c, 0, 8)};

    SequenceCaptions captions(&library, &preferences);
    watch(captions);
    // Beta's media goes missing after adoption: its sound can't be read.
    ASSERT_TRUE(QFile::remove(b.filePath()));
    const QFuture<bool> failing = captions.listenNow(clips);
    ASSERT_TRUE(finished(failing));
    EXPECT_FALSE(failing.result());
    ASSERT_TRUE(captions.activity().isFailed());
    EXPECT_TRUE(captions.activity().text.startsWith(QStringLiteral("“Beta”: Could not read the clip's sound.")))
        << captions.activity().text.toStdString();
    EXPECT_EQ(captions.revision(), 1);
    EXPECT_TRUE(QFile::exists(transcriptFile(a)));
    EXPECT_EQ(spoken(captions.transcript(a.id)->words), QStringLiteral("go forward ten meters"));
    EXPECT_FALSE(QFile::exists(transcriptFile(b)));
    EXPECT_FALSE(QFile::exists(transcriptFile(c)));

    ASSERT_FALSE(activities.isEmpty());
    EXPECT_EQ(activities.first(), Activity::working(QStringLiteral("Getting ready…")));
    for (const Activity& activity : activities) {
        if (!activity.isWorking() || activity.text == QStringLiteral("Getting ready…"))
            continue;
        EXPECT_TRUE(activity.text == QStringLiteral("Listening to clip 1 of 3…")
                    || activity.text == QStringLiteral("Listening to clip 2 of 3…"))
            << activity.text.toStdString();
        if (activity.fraction && activity.text.contains(QStringLiteral("1 of 3"))) {
            EXPECT_GE(*activity.fraction, 0);
            EXPECT_LE(*activity.fraction, 1.0 / 3 + 1e-9);
        }
    }

    // Put back, a later run resumes with what is still missing; one need is "Listening…".
    ASSERT_TRUE(QFile::copy(SpeechFixtures::goForwardClip(3, 8), b.filePath()));
    QFile::remove(transcriptFile(c));
    activities.clear();
    // Beta and Gamma remain, so the counts read of 2, and clip 2 of 2 covers the second half of
    // the fraction, 0.5 to 1.
    EXPECT_EQ(captions.needs(clips).size(), 2);
    ASSERT_TRUE(finished(captions.listenNow(clips)));
    EXPECT_EQ(captions.activity(), Activity::idle());
    EXPECT_TRUE(activities.contains(Activity::working(QStringLiteral("Listening to clip 2 of 2…"))));
    for (const Activity& activity : activities) {
        if (activity.fraction && activity.text == QStringLiteral("Listening to clip 2 of 2…")) {
            EXPECT_GE(*activity.fraction, 0.5);
            EXPECT_LE(*activity.fraction, 1.0);
        }
    }
    EXPECT_TRUE(captions.needs(clips).isEmpty());
    activities.clear();
    // A single need reports plain Listening… without counts.
    const MediaClip d = adopt(SpeechFixtures::goForwardClip(3, 8), QStringLiteral("Delta"));
    ASSERT_TRUE(finished(captions.listenNow({piece(d, 0, 8)})));
    EXPECT_TRUE(activities.contains(Activity::working(QStringLiteral("Listening…"))));
}

// The run over a 60 s reading is cancelled once it reports a fraction. Cancelling sets the
// activity to idle at once, and the future resolves to false. 300 ms later nothing from the
// stopped run has changed the activity, and neither clip has a stored transcript.
TEST_F(SequenceCaptionsTest, CancelStoresNothingAndARunAskedForMeanwhileFollowsTheRunningOne)
{
    const MediaClip speech = adopt(SpeechFixtures::readSpeech(60), QStringLiteral("Reading"));
    const MediaClip talk = adopt(SpeechFixtures::goForwardClip(3, 8), QStringLiteral("Talk"));
    SequenceCaptions captions(&library, &preferences);
    watch(captions);

    const QFuture<bool> long_ = captions.listenNow({piece(speech, 0, 60)});
    // listen() refuses while a run works.
    captions.listen({piece(talk, 0, 8)});
    ASSERT_TRUE(waitUntil([&] { return captions.activity().fraction.has_value(); }, 60000));
    captions.cancel();
    EXPECT_EQ(captions.activity(), Activity::idle());
    ASSERT_TRUE(finished(long_));
    EXPECT_FALSE(long_.result());
    QTest::qWait(300);
    EXPECT_EQ(captions.activity(), Activity::idle());
    EXPECT_FALSE(QFile::exists(transcriptFile(speech)));
    EXPECT_FALSE(QFile::exists(transcriptFile(talk)));
    EXPECT_EQ(captions.revision(), 0);

    // The export's own run, asked for while the editor's runs, waits for it and then finds nothing left.
    activities.clear();
    // listen() starts the editor's run, and listenNow is asked for during it. It waits for that
    // run and then finds Talk already heard, so only one run reports getting ready and revision is
    // 1.
    captions.listen({piece(talk, 0, 8)});
    const QFuture<bool> exporting = captions.listenNow({piece(talk, 0, 8)});
    ASSERT_TRUE(finished(exporting));
    EXPECT_TRUE(exporting.result());
    EXPECT_EQ(std::count(activities.cbegin(), activities.cend(), Activity::working(QStringLiteral("Getting ready…"))), 1);
    EXPECT_EQ(captions.revision(), 1);
}

// Transcripts stored by hand drive the cues. Piece A covers source 2 to 5 s, so hello at 3.0 shows
// at 1.0. Piece B follows at 3 s, so world at 10.5, within its 10 to 12 s, shows at 3 + 0.5 = 3.5,
// in capitals under the default style.
TEST_F(SequenceCaptionsTest, CuesSegmentsExportWordsAndTheCache)
{
    const MediaClip a = adopt(SpeechFixtures::silentSound(3), QStringLiteral("A"));
    const MediaClip b = adopt(TestSupport::videoWithSound(4), QStringLiteral("B"));
    const MediaClip none = adopt(TestSupport::audioOnly(2), QStringLiteral("None"));
    store(a, transcriptOf(0, 20, {TranscriptWord{QStringLiteral("hello"), 3.0, 3.4, 0.9},
                                  TranscriptWord{QStringLiteral("shit"), 4.0, 4.4, 0.9}}));
    store(b, transcriptOf(0, 20, {TranscriptWord{QStringLiteral("world"), 10.5, 11.0, 0.9}}));
    const TimelineClip first = piece(a, 2, 5);
    const TimelineClip second = piece(b, 10, 12);
    const TimelineClip silent = piece(none, 0, 2);

    SequenceCaptions captions(&library, &preferences);
    const QList<CaptionCue> cues = captions.cues({first, second}, CaptionStyle(), QSizeF(1080, 1920));
    ASSERT_FALSE(cues.isEmpty());
    EXPECT_NEAR(cues.first().words.first().start, 1.0, 1e-9);
    EXPECT_NEAR(cues.last().words.last().start, 3.5, 1e-9); // the second piece starts at 3 s
    EXPECT_EQ(cues.last().words.last().text, QStringLiteral("WORLD"));

    // One segment per piece, the soundless one with no words, and each keeps its source in and out
    // points.
    const QList<CaptionSegment> segments = captions.segments({first, silent, second});
    ASSERT_EQ(segments.size(), 3);
    EXPECT_EQ(segments[0].words.size(), 2);
    EXPECT_TRUE(segments[1].words.isEmpty());
    EXPECT_EQ(segments[2].inPoint, 10);
    EXPECT_EQ(segments[2].outPoint, 12);

    // attachingWords sets each piece's words from its source's stored transcript. A gets all its
    // words, and None, which has no transcript, loses its stale word.
    const QList<SequenceExportPiece> exported = captions.attachingWords(SequenceExportRequest{.pieces = {
        {a.id, a.exportSource(), 2, 5, std::nullopt, {}},
        {none.id, none.exportSource(), 0, 2, std::nullopt, {TranscriptWord{QStringLiteral("stale"), 0, 1, {}}}}}}).pieces;
    EXPECT_EQ(exported[0].words, captions.transcript(a.id)->words);
    EXPECT_TRUE(exported[1].words.isEmpty());

    // shit at 4.0 falls inside A's 2 to 5 piece but not inside 0 to 3.5. Adding world to the extra
    // censor list counts it too, with no invalidation needed.
    EXPECT_EQ(captions.swearWords({first, second}), 1);
    EXPECT_EQ(captions.swearWords({piece(a, 0, 3.5)}), 0);
    preferences.setValue(Preferences::censorExtra, QStringLiteral("world"));
    EXPECT_EQ(captions.swearWords({first, second}), 2);

    // The cache: a file written elsewhere is seen only after invalidating.
    store(none, transcriptOf(0, 2, {TranscriptWord{QStringLiteral("late"), 0.5, 0.9, 0.9}}));
    EXPECT_FALSE(captions.transcript(none.id).has_value());
    store(a, transcriptOf(0, 20, {}));
    EXPECT_EQ(captions.transcript(a.id)->words.size(), 2);
    captions.invalidate(none.id);
    EXPECT_EQ(captions.revision(), 1);
    EXPECT_EQ(spoken(captions.transcript(none.id)->words), QStringLiteral("late"));
    EXPECT_EQ(captions.transcript(a.id)->words.size(), 2);
    captions.invalidate();
    EXPECT_EQ(captions.revision(), 2);
    EXPECT_TRUE(captions.transcript(a.id)->words.isEmpty());
    EXPECT_EQ(captions.cues({first}, CaptionStyle(), QSizeF(1080, 1920)), QList<CaptionCue>());
}

} // namespace
