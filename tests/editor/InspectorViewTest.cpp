/*
 * Drives the editor's inspector panels against a live EditorFixture model. The tests cover
 * InspectorView choosing clip or sequence sections from the timeline selection, and the
 * ClipInspector trim fields, framing and caption sections, layout shortcuts and arrange buttons.
 * They also cover the SequenceInspector's layout offers and the SequenceCaptionSection's switch,
 * listening status and look controls. Each test adopts media, loads pieces into timeline(), then
 * clicks or types into widgets as a user would and reads the outcome back from timeline() and
 * projects(). The caption tests listen to SpokenClip media for real, so they poll the captions
 * activity with long timeouts.
 */
#include "EditorFixture.h"

#include "captions/CaptionLookRows.h"
#include "captions/SequenceCaptions.h"
#include "core/captions/TranscriptStore.h"
#include "editor/ClipInspector.h"
#include "editor/InspectorView.h"
#include "editor/SequenceCaptionSection.h"
#include "editor/SequenceInspector.h"
#include "quickcut/TimestampField.h"
#include "reframe/LayoutShortcuts.h"

#include "SpokenClip.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

class InspectorViewTest : public EditorFixture {
protected:
    // Saves a ready-made transcript into the clip's media directory in the library store, so the
    // clip counts as heard without running any recognition.
    void hear(const MediaClip& clip)
    {
        TranscriptStore().save(Transcript::make(QStringLiteral("en-US"), QStringLiteral("pocketsphinx"), 0,
                                                SpokenClip::seconds, SpokenClip::words()),
                               app->library()->store().mediaDirectory(clip.id));
    }

    // setText alone changes nothing; commit applies the text the way finishing an edit would.
    static void type(TimestampField* field, const QString& text)
    {
        field->setText(text);
        field->commit();
    }

    // Clicks the first button with this text that is visible within host, so a hidden row of
    // shortcuts can never be pressed by mistake. ADD_FAILURE records a failure but lets the test
    // run on.
    static void chooseLayout(QWidget* host, const QString& title)
    {
        for (QPushButton* button : host->findChildren<QPushButton*>())
            if (button->text() == title && button->isVisibleTo(host)) {
                button->click();
                return;
            }
        ADD_FAILURE() << "no visible layout button " << title.toStdString();
    }
};

TEST_F(InspectorViewTest, TheSelectionChoosesClipOrSequenceSections)
{
    const MediaClip source = adopt(TestSupport::videoWithSound(3), QStringLiteral("Harbour at dawn"));
    // The span from 0.5 to 2.5 gives a length of 2 s, shown as 0:02.0, against the 3 s source
    // shown as 0:03.
    const TimelineClip a = piece(source, 0.5, 2.5);
    const TimelineClip b = piece(source, 0, 1);
    timeline().load({a, b});
    InspectorView inspector(model.get());
    EXPECT_FALSE(inspector.showsClip()) << "nothing selected shows the sequence, never an empty form";

    timeline().setSelectedID(a.id);
    ASSERT_TRUE(inspector.showsClip());
    // The same clip sections are read again after the selection changes; they refill for the new
    // piece rather than being replaced.
    ClipInspector* clip = inspector.clipSections();
    EXPECT_EQ(clip->titleText(), QStringLiteral("Harbour at dawn"));
    EXPECT_EQ(clip->sourceLengthText(), QStringLiteral("Source length 0:03"));
    EXPECT_EQ(clip->lengthText(), QStringLiteral("0:02.0"));

    timeline().setSelectedID(b.id);
    EXPECT_EQ(clip->lengthText(), QStringLiteral("0:01.0")) << "the rows follow the newly selected piece";

    // Removing the piece and dropping its source both go back to the sequence.
    timeline().setSelectedID(std::nullopt);
    EXPECT_FALSE(inspector.showsClip());
    timeline().setSelectedID(a.id);
    ASSERT_TRUE(inspector.showsClip());
    // The piece stays selected on the timeline while its source leaves the library.
    app->library()->remove(source.id);
    EXPECT_FALSE(inspector.showsClip()) << "a piece whose source is gone has no clip sections";
}

TEST_F(InspectorViewTest, TrimFieldsKeepThePointsApartAndEachEditIsOneUndo)
{
    const MediaClip source = adopt(TestSupport::videoWithSound(14));
    // A ten-second span from 2 to 12 in a 14 s source, so both clamping limits can be reached.
    const TimelineClip a = piece(source, 2, 12);
    timeline().load({a});
    timeline().setSelectedID(a.id);
    ClipInspector clip(model.get());

    struct Case {
        const char* what;
        bool start;
        QString typed;
        double in;
        double out;
    };
    // Rows run in order, each starting from the points the previous row left. Start 13 lands 0.1 s
    // short of the out point 12, at 11.9. End 1 lands 0.1 s past the start 3.5, at 3.6. End 30
    // stops at the source length 14, and text that is no time leaves 3.5 and 14 alone.
    const Case cases[] = {
        {"start past the end stops short of it", true, QStringLiteral("13"), 11.9, 12},
        {"start inside the piece is taken", true, QStringLiteral("0:03.5"), 3.5, 12},
        {"end before the start stays past it", false, QStringLiteral("1"), 3.5, 3.6},
        {"end past the source stops at its length", false, QStringLiteral("30"), 3.5, 14},
        {"a text that is no time changes nothing", false, QStringLiteral("soon"), 3.5, 14},
    };
    for (const Case& test : cases) {
        type(test.start ? clip.startField() : clip.endField(), test.typed);
        const TimelineClip now = timeline().clips().first();
        EXPECT_NEAR(now.inPoint, test.in, 1e-6) << test.what;
        EXPECT_NEAR(now.outPoint, test.out, 0.05) << test.what;
    }
    // Only four undos are needed to get back to the in point of 2, because the text that was no
    // time recorded no step.
    EXPECT_TRUE(timeline().canUndo());
    timeline().undo();
    timeline().undo();
    timeline().undo();
    timeline().undo();
    EXPECT_EQ(timeline().clips().first().inPoint, 2) << "four edits, four steps back";

    // A piece whose out point lies before its in point has no length.
    TimelineClip backwards = timeline().clips().first();
    // The points are set through update directly, bypassing the fields' clamping, to reach a
    // reversed piece.
    backwards.inPoint = 5;
    backwards.outPoint = 4;
    timeline().update(backwards);
    // A reversed span shows a length of zero, not a negative one.
    EXPECT_EQ(clip.lengthText(), QStringLiteral("0:00.0"));
}

TEST_F(InspectorViewTest, FramingAndCaptionSectionsDependOnTheClipAndTheProject)
{
    const MediaClip video = adopt(TestSupport::videoWithSound(2), QStringLiteral("Talk"));
    const MediaClip mute = adopt(TestSupport::silentVideo(2), QStringLiteral("Mute"));
    const MediaClip song = adopt(TestSupport::audioOnly(2), QStringLiteral("Song"));
    const TimelineClip talk = piece(video, 0, 2);
    const TimelineClip silent = piece(mute, 0, 2);
    const TimelineClip music = piece(song, 0, 2);
    timeline().load({talk, silent, music});
    // Only the video with sound gets a transcript; the song is never heard.
    hear(video);
    ClipInspector clip(model.get());

    struct Case {
        const char* what;
        TimelineClip piece;
        bool captionsOn;
        bool framing;
        bool captions;
        bool fixWords;
    };
    // From the rows: framing is offered for video pieces, with or without sound, and not for
    // audio. The caption section needs captions switched on for the project and a piece with
    // sound. Fix Words needs a transcript as well.
    const Case cases[] = {
        {"video, captions off", talk, false, true, false, false},
        {"heard video, captions on", talk, true, true, true, true},
        {"video without sound", silent, true, true, false, false},
        {"audio, never heard", music, true, false, true, false},
    };
    for (const Case& test : cases) {
        projects().setCaptionsOn(test.captionsOn);
        timeline().setSelectedID(test.piece.id);
        EXPECT_EQ(clip.framingShown(), test.framing) << test.what;
        EXPECT_EQ(clip.captionsShown(), test.captions) << test.what;
        EXPECT_EQ(clip.fixWordsShown(), test.fixWords) << test.what;
    }

    // On the original canvas the video offers the layouts; one makes the sequence vertical.
    timeline().setSelectedID(talk.id);
    // On the original canvas the layout shortcuts stand in for the framing controls. Choosing one
    // makes the canvas portrait, gives the piece the blur style and swaps the shortcuts for the
    // controls.
    EXPECT_TRUE(clip.layoutShortcutsShown());
    EXPECT_FALSE(clip.framingControlsShown());
    chooseLayout(&clip, QStringLiteral("Blurred Background"));
    EXPECT_EQ(projects().current().canvas, CanvasShape::portrait);
    EXPECT_TRUE(clip.framingControlsShown());
    EXPECT_FALSE(clip.layoutShortcutsShown());
    EXPECT_EQ(timeline().clips().first().reframe->style, Reframe::Style::blur);

    // Reset brings the reframe back to a default Reframe but keeps the portrait canvas.
    clip.resetFraming()->click();
    Reframe centred;
    centred.canvas = CanvasShape::portrait;
    EXPECT_EQ(timeline().clips().first().reframe, centred);
}

TEST_F(InspectorViewTest, ArrangeButtonsMoveAndRemoveTheSelectedPiece)
{
    const MediaClip source = adopt(TestSupport::videoWithSound(2));
    const TimelineClip a = piece(source, 0, 1);
    const TimelineClip b = piece(source, 1, 2);
    timeline().load({a, b});
    timeline().setSelectedID(a.id);
    ClipInspector clip(model.get());
    // Earlier on the first piece does nothing, Later moves it to the end, and Remove deletes it,
    // leaving only b.
    clip.earlier()->click();
    EXPECT_EQ(timeline().clips().first().id, a.id) << "the first piece stays first";
    clip.later()->click();
    EXPECT_EQ(timeline().clips().last().id, a.id);
    clip.remove()->click();
    ASSERT_EQ(timeline().clips().size(), 1);
    EXPECT_EQ(timeline().clips().first().id, b.id);
}

TEST_F(InspectorViewTest, TheSequenceShapeOffersLayoutsOnlyForVideoOnTheOriginalCanvas)
{
    // Built before any clips exist; it updates as the timeline is loaded.
    SequenceInspector inspector(model.get());
    EXPECT_FALSE(inspector.layoutShortcutsShown()) << "an empty sequence";
    const MediaClip song = adopt(TestSupport::audioOnly(2));
    timeline().load({piece(song, 0, 2)});
    EXPECT_FALSE(inspector.layoutShortcutsShown()) << "audio only";
    const MediaClip video = adopt(TestSupport::videoWithSound(2));
    // A sequence that mixes audio and video still qualifies, because one piece is video.
    timeline().load({piece(song, 0, 2), piece(video, 0, 2)});
    EXPECT_TRUE(inspector.layoutShortcutsShown());
    chooseLayout(&inspector, QStringLiteral("Crop to Fill"));
    EXPECT_EQ(projects().current().canvas, CanvasShape::portrait);
    EXPECT_FALSE(inspector.layoutShortcutsShown());
    // Once the canvas is portrait, the shape footer replaces the shortcuts.
    EXPECT_TRUE(inspector.shapeFooterShown());
}

TEST(SequenceCaptionText, CountsTheSourcesStillToHear)
{
    // One source uses the singular wording; more use the plural.
    const std::pair<int, const char*> cases[] = {
        {1, "1 clip has not been listened to yet."},
        {3, "3 clips have not been listened to yet."},
    };
    for (const auto& [sources, text] : cases)
        EXPECT_EQ(SequenceCaptionSection::notHeardText(sources), QString::fromUtf8(text));
}

TEST_F(InspectorViewTest, TheCaptionSectionFollowsTheSwitchAndTheListening)
{
    const MediaClip source = adopt(SpokenClip::path(), QStringLiteral("Spoken"));
    // Two pieces of one source count it once.
    timeline().load({piece(source, 0, 1.5), piece(source, 2, 4)});
    model->start();
    SequenceCaptionSection section(model.get());
    EXPECT_FALSE(section.detailsShown());
    EXPECT_EQ(section.status(), SequenceCaptionSection::Status::none);

    // Switching captions on writes captionsOn to the project and shows the details.
    section.toggle()->click();
    EXPECT_TRUE(projects().current().captionsOn);
    ASSERT_TRUE(section.detailsShown());
    // Switching on starts listening at once.
    EXPECT_EQ(section.status(), SequenceCaptionSection::Status::working);
    // Cancel stops listening and leaves the one source counted as not heard.
    section.cancel()->click();
    EXPECT_EQ(section.status(), SequenceCaptionSection::Status::notHeard);
    EXPECT_EQ(section.statusText(), QStringLiteral("1 clip has not been listened to yet."));

    // Listen Now hears the source for real; the block then goes.
    section.listenNow()->click();
    EXPECT_EQ(section.status(), SequenceCaptionSection::Status::working);
    // Waits until the captions activity stops working, for up to 120 s.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !model->captions()->activity().isWorking(); }, 120000));
    EXPECT_EQ(section.status(), SequenceCaptionSection::Status::none);

    // A look control set to the value it has writes nothing.
    QSignalSpy writes(&projects(), &ProjectController::currentChanged);
    QComboBox* size = section.lookRows()->size();
    // Re-choosing the current size emits activated but must not write.
    emit size->activated(size->currentIndex());
    EXPECT_EQ(writes.size(), 0);
    // Picks any index other than the current one, so the next activation is a real change.
    const int other = size->currentIndex() == 0 ? 1 : 0;
    size->setCurrentIndex(other);
    emit size->activated(other);
    EXPECT_EQ(writes.size(), 1);
    // After the one write, the caption style differs from the default CaptionStyle.
    EXPECT_NE(projects().current().captionStyle, CaptionStyle());

    section.toggle()->click();
    EXPECT_FALSE(projects().current().captionsOn);
    EXPECT_FALSE(section.detailsShown()) << "off hides the status, the look, the swearing and the footer";
}

TEST_F(InspectorViewTest, AFailedListenShowsItsMessageAndTryAgainListensOnceMore)
{
    const MediaClip source = adopt(SpokenClip::path(), QStringLiteral("Spoken"));
    timeline().load({piece(source, 0, 2)});
    model->start();
    SequenceCaptionSection section(model.get());
    // The clip's media is gone from under the library: hearing it fails for real.
    ASSERT_TRUE(QFile::remove(source.filePath()));
    section.toggle()->click();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !model->captions()->activity().isWorking(); }, 60000));
    ASSERT_EQ(section.status(), SequenceCaptionSection::Status::failed);
    EXPECT_FALSE(section.statusText().isEmpty());
    // The section shows the activity's own message, not text of its own.
    EXPECT_EQ(section.statusText(), model->captions()->activity().text);
    section.tryAgain()->click();
    // Try Again goes straight back to working on the same sequence.
    EXPECT_EQ(section.status(), SequenceCaptionSection::Status::working) << "Try Again listens to the sequence again";
}

} // namespace
