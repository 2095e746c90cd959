// The captions panel: which sections and notes show in each state, the
// texts that count things, and its controls reaching a real controller.
#include "captions/CaptionCensorRows.h"
#include "captions/CaptionForm.h"
#include "captions/CaptionFormRules.h"
#include "captions/CaptionLookRows.h"
#include "captions/CaptionStyleBinding.h"
#include "captions/NoteLabel.h"

#include "CaptionFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace CaptionFormRules;
using W = CaptionFixture;

TEST(CaptionFormRulesTest, SectionsFollowTheActivityAndTheCaptions)
{
    const CaptionActivity working = CaptionActivity::working(QStringLiteral("Listening…"), 0.5);
    const CaptionActivity failed = CaptionActivity::failed(QStringLiteral("This clip has no sound to caption."));
    const CaptionActivity idle = CaptionActivity::idle();
    struct Case {
        CaptionActivity activity;
        bool hasCaptions;
        bool isOn;
        StateBlock block;
        Sections sections;
    };
    const Sections none{false, false, false, false};
    const Sections languageOnly{false, false, false, true};
    const Sections every{true, true, true, true};
    const QList<Case> cases{
        {working, false, false, StateBlock::progress, none},
        {working, true, true, StateBlock::progress, none}, // hidden while working, captions or not
        {failed, false, false, StateBlock::failure, languageOnly},
        {failed, true, false, StateBlock::failure, languageOnly},
        {failed, true, true, StateBlock::failure, every},
        {idle, false, false, StateBlock::explanation, languageOnly},
        {idle, true, false, StateBlock::showToggle, languageOnly}, // captions kept but off
        {idle, true, true, StateBlock::showToggle, every},
    };
    // Each row is checked against both rules, so a row's block and sections must agree for the
    // same activity and captions.
    for (const Case& c : cases) {
        // The name joins the activity text with " captions" and " on" as they apply, e.g.
        // "Listening… captions on", so a failing row can be told apart in the output.
        const std::string name = c.activity.text.toStdString() + (c.hasCaptions ? " captions" : "")
                                 + (c.isOn ? " on" : "");
        EXPECT_EQ(stateBlock(c.activity, c.hasCaptions), c.block) << name;
        EXPECT_EQ(sections(c.activity, c.hasCaptions, c.isOn), c.sections) << name;
    }
    // The title depends only on whether captions exist, not on the activity.
    EXPECT_EQ(listenTitle(false), QStringLiteral("Add Captions"));
    EXPECT_EQ(listenTitle(true), QStringLiteral("Listen Again"));
}

TEST(CaptionFormRulesTest, NotesUnderShowCaptions)
{
    const QString older = QStringLiteral("These captions were timed the older way. Choose Listen Again for tighter timing.");
    const QString bottom = QStringLiteral("Bottom sits low, where TikTok and Reels put the username and description. "
                                          "Choose Lower to stay clear of them.");
    const QString covered = QStringLiteral("The captions sit where the apps show their own buttons. Drag them on the "
                                           "picture, or choose another position.");
    const QString unheard = QStringLiteral("Part of the selection has not been listened to yet. Choose Listen Again, "
                                           "or it happens when you save.");
    const QString nothing = QStringLiteral("No speech was heard in the selection.");
    struct Case {
        NoteFacts facts;
        QStringList texts;
    };
    // Each facts row reads, in order: the transcript's timing, whether an output size is known,
    // whether the captions sit in the apps' band, whether that is the bottom placement, whether
    // the whole selection was listened to, and whether no speech was heard. A timing of 1 or none
    // gives the older note and 2 gives none. Notes come out in a fixed order: timing, then
    // placement, then the selection note.
    const QList<Case> cases{
        {{2, false, false, false, true, false}, {}},
        {{std::nullopt, false, false, false, true, false}, {older}},
        {{1, false, false, false, true, false}, {older}},
        {{2, false, true, true, true, false}, {}}, // no output size: no placement note
        {{2, true, true, true, true, false}, {bottom}},
        {{2, true, true, false, true, false}, {covered}},
        {{2, true, false, true, true, false}, {}},
        {{2, false, false, false, true, true}, {nothing}},
        {{2, false, false, false, false, true}, {unheard}}, // never both
        {{1, true, true, false, false, false}, {older, covered, unheard}},
    };
    for (const Case& c : cases) {
        QStringList texts;
        for (const Note& note : notes(c.facts))
            texts.append(note.text);
        EXPECT_EQ(texts, c.texts) << c.texts.join(QLatin1Char('|')).toStdString();
    }
    // The timing note is not orange, while the covered-placement and unheard notes both are.
    const QList<Note> orange = notes({1, true, true, false, false, false});
    EXPECT_EQ(orange[0], (Note{QStringLiteral("clock.arrow.circlepath"), older, false}));
    EXPECT_EQ(orange[1].symbol, QStringLiteral("exclamationmark.triangle.fill"));
    EXPECT_TRUE(orange[1].orange);
    EXPECT_TRUE(orange[2].orange);
    // The bottom placement note and the nothing-heard note are both informational, not orange,
    // each with its own symbol.
    EXPECT_EQ(notes({2, true, true, true, true, true}),
              (QList<Note>{{QStringLiteral("info.circle"), bottom, false},
                           {QStringLiteral("speaker.slash"), nothing, false}}));
}

TEST(CaptionFormRulesTest, TheCurrentLanguageIsAlwaysAChoice)
{
    const QList<CaptionLanguage> supported{{QStringLiteral("de-DE"), QStringLiteral("German (Germany)")},
                                           {QStringLiteral("en-US"), QStringLiteral("English (United States)")}};
    // When the current identifier is already supported, the list comes back unchanged; otherwise
    // the current one is put first with its locale's display name.
    EXPECT_EQ(languageChoices(supported, QStringLiteral("en-US")), supported);
    const QList<CaptionLanguage> added = languageChoices(supported, QStringLiteral("fr-FR"));
    ASSERT_EQ(added.size(), 3);
    EXPECT_EQ(added[0].id, QStringLiteral("fr-FR"));
    EXPECT_EQ(added[0].name, CaptionLanguage::displayName(QStringLiteral("fr-FR")));
    EXPECT_NE(added[0].name, QStringLiteral("fr-FR"));
    EXPECT_EQ(added.mid(1), supported);
    // Before the supported list has loaded, and for an identifier no locale names.
    EXPECT_EQ(languageChoices({}, QStringLiteral("en-US")).size(), 1);
    // An identifier no locale can name falls back to the identifier itself as its name.
    EXPECT_EQ(languageChoices({}, QStringLiteral("qq-ZZ")).first().name, QStringLiteral("qq-ZZ"));
}

TEST(CaptionFormRulesTest, TheSwearWordCountReadsInTheSingularAndThePlural)
{
    using Summary = CaptionCensorRows::Summary;
    const Summary clean{QStringLiteral("checkmark.circle"), QStringLiteral("No swear words were heard here.")};
    struct Case {
        int found;
        bool censors;
        Summary summary;
    };
    // A count of zero gives the same clean summary whether or not censoring is on; from 1 up, the
    // text switches between "will be silenced" and "Turn this on", and from 2 up it uses "words"
    // and "them".
    const QList<Case> cases{
        {0, false, clean},
        {0, true, clean},
        {1, true, {QStringLiteral("speaker.slash.fill"), QStringLiteral("1 swear word will be silenced when you save.")}},
        {1, false,
         {QStringLiteral("exclamationmark.bubble"),
          QStringLiteral("1 swear word heard here. Turn this on to silence it.")}},
        {2, true, {QStringLiteral("speaker.slash.fill"), QStringLiteral("2 swear words will be silenced when you save.")}},
        {14, false,
         {QStringLiteral("exclamationmark.bubble"),
          QStringLiteral("14 swear words heard here. Turn this on to silence them.")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CaptionCensorRows::summary(c.found, c.censors), c.summary) << c.found << c.censors;
}

// Members are destroyed in reverse order, so form goes before fixture; the form holds the
// fixture's controller by raw pointer, and the controller holds the fixture's preferences.
class CaptionFormPanel : public ::testing::Test {
protected:
    // The in and out points are the selection in seconds, and the default output size is a tall
    // 1080 by 1920 frame. The two callbacks only count listen and fix requests, so button tests
    // check the counters. show() is needed because isVisible is false for any child of an unshown
    // widget.
    void open(double in = 0, double out = 10, std::optional<QSizeF> size = QSizeF(1080, 1920))
    {
        form = std::make_unique<CaptionForm>(
            fixture.controller.get(), in, out, size, [this] { ++listens; }, [this] { ++fixes; });
        form->show();
    }

    // The notes' texts, one a line, so a failure reads plainly.
    std::string noteTexts() const
    {
        QStringList texts;
        for (NoteLabel* note : form->notes())
            texts.append(note->text());
        return texts.join(QLatin1Char('\n')).toStdString();
    }

    CaptionFixture fixture;
    std::unique_ptr<CaptionForm> form;
    int listens = 0;
    int fixes = 0;
};

// Three words in the first 2.5 seconds, one of them a swear word, so a loaded clip's swearing
// summary counts exactly 1.
const QList<TranscriptWord> spoken{W::word("Hello", 1.0, 1.5), W::word("shit", 1.5, 2.0),
                                   W::word("world.", 2.0, 2.5)};

TEST_F(CaptionFormPanel, AClipNeverListenedToOffersToAddCaptions)
{
    // No transcript is saved, so the controller has nothing stored for the clip.
    fixture.load(std::nullopt);
    open();
    EXPECT_EQ(form->stateBlock(), StateBlock::explanation);
    ASSERT_NE(form->stateListenButton(), nullptr);
    EXPECT_EQ(form->stateListenButton()->text(), QStringLiteral("Add Captions"));
    EXPECT_EQ(form->stateListenButton()->toolTip(), listenHelp);
    // The click only runs the listen callback; it starts no job itself.
    form->stateListenButton()->click();
    EXPECT_EQ(listens, 1);
    EXPECT_FALSE(form->lookSection()->isVisible());
    EXPECT_FALSE(form->actionsSection()->isVisible());
    EXPECT_TRUE(form->languageSection()->isVisible());
    EXPECT_EQ(form->languagePicker()->toolTip(), QStringLiteral("The language spoken in the clip"));
    // The saved language is a choice, and chosen, even before the list loads.
    EXPECT_EQ(form->languagePicker()->currentData().toString(), fixture.controller->language());
}

TEST_F(CaptionFormPanel, CaptionsOnShowEverySectionAndTheirControlsReachTheController)
{
    // The transcript is saved with the current timing, so no older-timing note is expected.
    fixture.load(spoken);
    open(0, 10);
    ASSERT_TRUE(fixture.controller->isOn());
    EXPECT_EQ(form->stateBlock(), StateBlock::showToggle);
    EXPECT_TRUE(form->showCaptions()->isChecked());
    for (QGroupBox* box : {form->lookSection(), form->swearingSection(), form->actionsSection(),
                           form->languageSection()})
        EXPECT_TRUE(box->isVisible()) << box->title().toStdString();
    EXPECT_EQ(form->languagePicker()->toolTip(),
              QStringLiteral("The language spoken in the clip. Choose Listen Again after changing it."));
    // The default lower placement on a tall frame is clear of the apps.
    EXPECT_EQ(noteTexts(), "");
    EXPECT_EQ(form->censorRows()->summaryLabel()->text().toStdString(),
              CaptionCensorRows::summary(1, false).text.toStdString());

    // A style change in the panel is the controller's.
    form->lookRows()->size()->setCurrentIndex(2);
    // setCurrentIndex alone does not emit activated, which Qt sends only on user choice, so the
    // signal is emitted by hand; index 2 is expected to mean the large size.
    emit form->lookRows()->size()->activated(2);
    EXPECT_EQ(fixture.controller->style().size, CaptionStyle::Size::large);
    // Turning censoring on flips both the style and the summary from "Turn this on" to "will be
    // silenced".
    form->censorRows()->toggle()->click();
    EXPECT_TRUE(fixture.controller->style().censorsSwearing);
    EXPECT_EQ(form->censorRows()->summaryLabel()->text().toStdString(),
              CaptionCensorRows::summary(1, true).text.toStdString());

    // Each button runs only its own callback, one count apiece.
    form->fixWordsButton()->click();
    form->listenAgainButton()->click();
    EXPECT_EQ(fixes, 1);
    EXPECT_EQ(listens, 1);

    // Off: only the toggle and the language remain.
    form->showCaptions()->click();
    EXPECT_FALSE(fixture.controller->isOn());
    EXPECT_TRUE(form->notes().isEmpty());
    EXPECT_FALSE(form->lookSection()->isVisible());
    EXPECT_FALSE(form->swearingSection()->isVisible());
    EXPECT_FALSE(form->actionsSection()->isVisible());
    EXPECT_TRUE(form->languageSection()->isVisible());

    // Removing drops the transcript and its file: back to the start.
    form->showCaptions()->click();
    // Captions are shown again first, and then removing returns the panel to the never-listened
    // state.
    form->removeButton()->click();
    EXPECT_FALSE(QFile::exists(fixture.transcriptPath()));
    EXPECT_EQ(form->stateBlock(), StateBlock::explanation);
}

TEST_F(CaptionFormPanel, NotesFollowTheSelectionTheStyleAndTheOutputSize)
{
    // The stored transcript uses timing 1, so the older-timing note leads in every expected list
    // below.
    fixture.load(spoken, 10, 1);
    // At 5 to 9 seconds the selection lies inside the listened clip but after the last word ends
    // at 2.5, so the expected facts say fully listened and nothing heard.
    open(5, 9);
    // Expected texts come from the rules themselves, so this test checks that the panel passes
    // them the right facts rather than repeating the wording.
    const auto texts = [](const NoteFacts& facts) {
        QStringList shown;
        for (const Note& note : notes(facts))
            shown.append(note.text);
        return shown.join(QLatin1Char('\n')).toStdString();
    };
    EXPECT_EQ(noteTexts(), texts({1, false, false, false, true, true}));
    form->setSelection(0, 10);
    EXPECT_EQ(noteTexts(), texts({1, false, false, false, true, false}));
    // A selection ending at 30 s runs past the 10 s clip, so part of it counts as not listened to.
    form->setSelection(5, 30); // beyond what was listened to
    EXPECT_EQ(noteTexts(), texts({1, false, false, false, false, false}));

    // Dragged low, into the apps' bottom band; then the bottom band itself.
    CaptionStyle low = fixture.controller->style();
    // A dragged height of 0.92 is expected to fall in the apps' band but not be the bottom
    // placement, giving the covered note.
    low.customY = 0.92;
    fixture.controller->setStyle(low);
    // The selection is set back to 0 to 10 so only the placement facts change.
    form->setSelection(0, 10);
    EXPECT_EQ(noteTexts(), texts({1, true, true, false, true, false}));
    low.customY.reset();
    low.placement = CaptionStyle::Placement::bottom;
    fixture.controller->setStyle(low);
    EXPECT_EQ(noteTexts(), texts({1, true, true, true, true, false}));
    // Without an output size, the placement facts all drop out and only the timing note remains.
    form->setOutputSize(std::nullopt);
    EXPECT_EQ(noteTexts(), texts({1, false, false, false, true, false}));
}

TEST_F(CaptionFormPanel, AJobShowsItsProgressAndCancelReturnsToTheClipsState)
{
    fixture.load(spoken);
    open();
    (void)fixture.controller->listenNow(0, 10);
    ASSERT_TRUE(fixture.controller->activity().isWorking());
    EXPECT_EQ(form->stateBlock(), StateBlock::progress);
    EXPECT_TRUE(form->progress()->isVisible());
    // A maximum of 0 makes a QProgressBar show a busy indicator instead of a fraction.
    EXPECT_EQ(form->progress()->maximum(), 0); // no fraction yet: a moving bar
    EXPECT_EQ(form->progressText()->text(), CaptionController::gettingReady);
    for (QGroupBox* box : {form->lookSection(), form->swearingSection(), form->actionsSection(),
                           form->languageSection()})
        EXPECT_FALSE(box->isVisible()) << box->title().toStdString();

    form->cancelButton()->click();
    EXPECT_TRUE(fixture.controller->activity().isIdle());
    // Cancelling returns to showToggle, not explanation, because the clip's transcript is still
    // stored.
    EXPECT_EQ(form->stateBlock(), StateBlock::showToggle);
    EXPECT_TRUE(form->lookSection()->isVisible());
}

TEST_F(CaptionFormPanel, AFailedJobShowsItsMessageAndTheRightListenButton)
{
    // The clip's file is missing, so listening fails for real.
    fixture.load(std::nullopt);
    open();
    // The clip's media file is never created, so the job fails for real.
    QFuture<bool> done = fixture.controller->listenNow(0, 10);
    // The future is polled for up to 600 waits of 50 ms, about 30 seconds, while events still run.
    for (int i = 0; i < 600 && !done.isFinished(); ++i)
        QTest::qWait(50);
    // One more pass of the event loop lets the failed activity reach the form before it is read.
    QCoreApplication::processEvents();
    ASSERT_TRUE(fixture.controller->activity().isFailed());
    EXPECT_EQ(form->stateBlock(), StateBlock::failure);
    EXPECT_EQ(form->failure()->text(), fixture.controller->activity().text);
    EXPECT_EQ(form->failure()->colour(), NoteLabel::orange());
    // With no captions stored, the failure offers "Add Captions" rather than "Listen Again".
    EXPECT_EQ(form->stateListenButton()->text(), QStringLiteral("Add Captions"));
    EXPECT_TRUE(form->languageSection()->isVisible());
    EXPECT_FALSE(form->lookSection()->isVisible());
}

TEST(CaptionLookRowsTest, ThePositionPickerKnowsADraggedPosition)
{
    CaptionStyle style;
    // A style with no dragged height reports its placement's key, "lower" by default; any customY
    // makes it "custom".
    EXPECT_EQ(CaptionLookRows::positionKey(style), QStringLiteral("lower"));
    style.customY = 0.3;
    EXPECT_EQ(CaptionLookRows::positionKey(style), QStringLiteral("custom"));
    // Choosing "custom" leaves the style as it is, while a named placement also clears the dragged
    // height.
    EXPECT_EQ(CaptionLookRows::choosingPosition(style, QStringLiteral("custom")), style);
    const CaptionStyle top = CaptionLookRows::choosingPosition(style, QStringLiteral("top"));
    EXPECT_EQ(top.placement, CaptionStyle::Placement::top);
    EXPECT_FALSE(top.customY.has_value());

    CaptionStyleBinding binding(style);
    CaptionLookRows rows(&binding);
    QComboBox* position = rows.position();
    // While the style has a dragged height, the picker has a fifth entry for it, chosen and last.
    ASSERT_EQ(position->count(), 5);
    EXPECT_EQ(position->currentText(), CaptionLookRows::draggedTitle);
    EXPECT_EQ(position->itemText(4), CaptionLookRows::draggedTitle);
    position->setCurrentIndex(2);
    emit position->activated(2);
    EXPECT_EQ(binding.value().placement, CaptionStyle::Placement::lower);
    EXPECT_FALSE(binding.value().customY.has_value());
    // Choosing a named placement removes the dragged entry, leaving four.
    EXPECT_EQ(position->count(), 4);
    EXPECT_EQ(position->currentText(), QStringLiteral("Lower"));
}

TEST(CaptionLookRowsTest, EachPickerWritesOnlyItsOwnField)
{
    CaptionStyle style;
    style.customY = 0.4;
    style.censorsSwearing = true;
    CaptionStyleBinding binding(style);
    CaptionLookRows rows(&binding);
    struct Case {
        QComboBox* box;
        int index;
        CaptionStyle expected;
    };
    // Each expected style differs from the start in one field, so customY and censorsSwearing must
    // survive every pick.
    CaptionStyle size = style, highlight = style, reveal = style, animation = style, words = style;
    size.size = CaptionStyle::Size::small;
    highlight.highlight = CaptionStyle::Highlight::pink;
    reveal.reveal = CaptionStyle::Reveal::together;
    animation.animation = CaptionStyle::Animation::rise;
    words.wordsAtATime = 5;
    const QList<Case> cases{{rows.size(), 0, size},
                            {rows.highlight(), 4, highlight},
                            {rows.reveal(), 1, reveal},
                            {rows.animation(), 3, animation},
                            {rows.wordsPerCaption(), 5, words}};
    for (const Case& c : cases) {
        // The binding is reset before each pick so the cases stay independent.
        binding.set(style);
        c.box->setCurrentIndex(c.index);
        emit c.box->activated(c.index);
        EXPECT_EQ(binding.value(), c.expected) << c.box->accessibleName().toStdString();
    }
}

TEST(CaptionCensorRowsTest, TheChoiceOfTextShowsOnlyWhileCensoring)
{
    CaptionStyle style;
    style.censoredText = CaptionStyle::CensoredText::removed;
    CaptionStyleBinding binding(style);
    // The rows start with 2 words found and censoring off.
    CaptionCensorRows rows(&binding, 2);
    rows.show();
    EXPECT_FALSE(rows.censoredTextRow()->isVisible());
    EXPECT_EQ(rows.summaryLabel()->text(), CaptionCensorRows::summary(2, false).text);
    rows.toggle()->click();
    EXPECT_TRUE(binding.value().censorsSwearing);
    EXPECT_TRUE(rows.censoredTextRow()->isVisible());
    // The earlier choice of text is kept even though the row was hidden until censoring began.
    EXPECT_EQ(rows.censoredText()->currentText(), QStringLiteral("Leave the word out")); // kept while hidden
    rows.setFound(0);
    EXPECT_EQ(rows.summaryLabel()->text(), QStringLiteral("No swear words were heard here."));
}

} // namespace
