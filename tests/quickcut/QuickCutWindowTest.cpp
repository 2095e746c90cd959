// The Quick Cut window as the user meets it: opened over the real services as
// the application opens it, driven by keys and clicks, and closed.

#include "quickcut/AnchoredPopover.h"
#include "quickcut/KeyButton.h"
#include "quickcut/QuickCutDeck.h"
#include "quickcut/QuickCutFooter.h"
#include "quickcut/QuickCutView.h"
#include "quickcut/QuickCutViewer.h"
#include "quickcut/QuickCutWindowController.h"
#include "quickcut/TimestampField.h"
#include "captions/CaptionCensorRows.h"
#include "captions/CaptionEditor.h"
#include "captions/CaptionLineRow.h"
#include "captions/CaptionForm.h"
#include "captions/CaptionLookGallery.h"
#include "captions/CaptionLookRows.h"
#include "captions/CaptionLookTile.h"
#include "captions/CaptionOverlay.h"
#include "core/captions/TranscriptStore.h"
#include "reframe/FramingControls.h"
#include "reframe/ReframingViewer.h"
#include "kit/ViewerDecorations.h"
#include "kit/KeyCap.h"
#include "kit/SegmentedControl.h"
#include "kit/ToastCenter.h"
#include "kit/ToastOverlay.h"

#include "QuickCutFixture.h"
#include "SpokenClip.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QLayout>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

// The most opaque colour of a symbol: its ink.
QColor inkOf(const QIcon& icon)
{
    // Draws the icon at 16×16 and scans every pixel, keeping the first one found with the highest
    // alpha; starting from fully transparent black means an icon with no drawn pixels yields that
    // colour, whose lightness is 0.
    const QImage symbol = icon.pixmap(16, 16).toImage();
    QColor ink(0, 0, 0, 0);
    for (int y = 0; y < symbol.height(); ++y)
        for (int x = 0; x < symbol.width(); ++x)
            if (symbol.pixelColor(x, y).alpha() > ink.alpha())
                ink = symbol.pixelColor(x, y);
    return ink;
}

// How light a picture is on the whole, 0 to 255.
int meanLightness(const QImage& image)
{
    // The running total is 64-bit so that summing 0–255 lightness over a large grab cannot
    // overflow an int.
    qint64 sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += image.pixelColor(x, y).lightness();
    // A null image has no pixels to average, so it returns 0 rather than dividing by zero; the
    // integer division truncates, so 3 pixels summing to 200 give 66.
    return image.isNull() ? 0 : int(sum / (qint64(image.width()) * image.height()));
}

// Fixture that keeps at most one Quick Cut controller across a test, as the application does, and
// tears it down before the base fixture's own teardown.
class QuickCutWindowTest : public QuickCutFixture {
protected:
    void TearDown() override
    {
        // A window still open at the end is closed so its onClose runs; flushing deferred deletes
        // then destroys the controller before QuickCutFixture::TearDown, not after it.
        if (m_controller && m_controller->window())
            m_controller->window()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QuickCutFixture::TearDown();
    }

    // The one window: a clip asked for while it is open goes into it; it is
    // let go when it closes.
    QuickCutWindowController* open(const MediaClip& clip, std::optional<double> in = std::nullopt,
                                   std::optional<double> out = std::nullopt)
    {
        // While the guarded pointer is alive the existing controller takes the new clip and
        // selection through show(); once the controller has been deleted the pointer is null and a
        // fresh one is built.
        if (m_controller) {
            m_controller->show(clip, in, out);
        } else {
            m_controller = new QuickCutWindowController(clip, in, out, &preferences, app->services());
            // The lambda captures the raw pointer rather than the guarded member, so the
            // controller deletes itself later on close; the QPointer then goes null, which is how
            // the next open() knows to build a new window.
            m_controller->onClose = [made = m_controller.data()] { made->deleteLater(); };
        }
        m_controller->present(true);
        return m_controller;
    }

    // A clip listened to before (its transcript waits in the clip's folder),
    // opened and given the time to turn its captions on.
    QuickCutWindowController* openListened(const MediaClip& clip, const QList<TranscriptWord>& words)
    {
        // The transcript is written into the clip's media directory before opening, so the window
        // finds it there instead of listening to the clip afresh.
        TranscriptStore().save(Transcript::make(QStringLiteral("en-US"), QStringLiteral("pocketsphinx"), 0,
                                                clip.duration, words),
                               app->library()->store().mediaDirectory(clip.id));
        QuickCutWindowController* controller = open(clip);
        // Waits up to 10000 ms for captions to turn on; the wait's result is ignored here, so
        // callers assert isOn() themselves.
        if (controller)
            TestSupport::waitUntil([controller] { return controller->model()->captions()->isOn(); }, 10000);
        return controller;
    }

    // Sends a key press the way the keyboard does, to whatever has the focus.
    void press(QuickCutWindowController* controller, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
               const QString& text = QString())
    {
        // The window is activated and must become active first; on failure ASSERT_TRUE returns
        // from this void helper without sending any key.
        QWidget* window = controller->window();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        // With no focus widget the window itself receives the keys.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
        // Press and release are sent synchronously, so any effect is visible as soon as this
        // returns; the text argument lets a test send a character different from the bare key,
        // such as "I" with no Shift.
        QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(target, &down);
        QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(target, &up);
    }

private:
    // Guarded pointer: it becomes null when the controller deletes itself on close.
    QPointer<QuickCutWindowController> m_controller;
};

// Table of expected popover heights: a 1080-line screen gives 930, 768 gives 618, 1440 gives 1160,
// no known screen gives 500, and a panel not showing every setting gets no fixed height at all.
TEST(CaptionsPopoverHeight, TheScreenLessRoomAboveAndBelowOnceEverySettingShows)
{
    const struct {
        bool showsEverySetting;
        std::optional<int> screen;
        std::optional<int> height;
    } cases[] = {
        {true, 1080, 930},
        {true, 768, 618},
        {true, 1440, 1160},
        {true, std::nullopt, 500},
        {false, 768, std::nullopt},
    };
    // value_or(-1) lets a failing case print a missing screen as -1.
    for (const auto& c : cases)
        EXPECT_EQ(QuickCutFooter::captionsPopoverHeight(c.showsEverySetting, c.screen), c.height)
            << c.showsEverySetting << " " << c.screen.value_or(-1);
}

TEST_F(QuickCutWindowTest, TheCaptionsPanelScrollsInsideItsHeightAndReachesEveryControl)
{
    // The three timed words become the listened transcript, and the captions are on before the
    // panel is opened.
    const MediaClip clip = adopt(TestSupport::videoWithSound(3), QStringLiteral("Talk"));
    QuickCutWindowController* controller =
        openListened(clip, {{QStringLiteral("Hello"), 0.5, 1.0, std::nullopt},
                            {QStringLiteral("shit"), 1.0, 1.5, std::nullopt},
                            {QStringLiteral("world."), 1.5, 2.0, std::nullopt}});
    ASSERT_TRUE(controller);
    ASSERT_TRUE(controller->model()->captions()->isOn());
    QuickCutFooter* footer = controller->view()->deck()->footer();
    footer->setShowingCaptions(true);
    AnchoredPopover* popover = footer->captionsPopover();
    ASSERT_TRUE(popover);
    auto* form = popover->findChild<CaptionForm*>();
    ASSERT_TRUE(form);
    CaptionLookRows* look = form->lookRows();
    QList<QWidget*> controls;
    for (CaptionLookTile* tile : look->gallery()->tiles())
        controls.append(tile);
    // The look gallery is expected to hold exactly eight tiles before the other controls are
    // appended.
    ASSERT_EQ(controls.size(), 8);
    controls << look->position() << look->size() << look->highlight() << look->reveal() << look->animation()
             << look->wordsPerCaption() << form->censorRows()->toggle() << form->fixWordsButton()
             << form->listenAgainButton() << form->removeButton() << form->languagePicker()
             << form->automaticToggle() << form->showCaptions();

    // The usable heights of a 1080-line and a 768-line screen.
    for (const int screen : {1080, 768}) {
        // Dereferencing is sound here because, per the table above, showing every setting with a
        // known screen always yields a height.
        const int height = *QuickCutFooter::captionsPopoverHeight(true, screen);
        popover->setFixedContentHeight(height);
        // Processing events lets the new fixed height reach the layout before sizes are read.
        QCoreApplication::processEvents();
        EXPECT_EQ(popover->height(), height) << screen;

        // No section is squeezed below what it needs.
        for (QGroupBox* section : {form->lookSection(), form->swearingSection(), form->actionsSection(),
                                   form->languageSection()}) {
            ASSERT_TRUE(section->isVisibleTo(form)) << screen;
            // A section whose height depends on its width is judged at its current width;
            // otherwise its size hint is what it needs.
            const int needs = section->hasHeightForWidth() ? section->heightForWidth(section->width())
                                                           : section->sizeHint().height();
            EXPECT_GE(section->height(), needs) << screen << " " << section->title().toStdString();
        }
        // Every control can be scrolled into full view.
        auto* scroll = popover->findChild<QScrollArea*>();
        ASSERT_TRUE(scroll) << "the panel scrolls";
        for (QWidget* control : controls) {
            // Zero margins ask for the control itself to be scrolled into view, and the following
            // event pass lets the scroll take effect before its position is measured.
            scroll->ensureWidgetVisible(control, 0, 0);
            QCoreApplication::processEvents();
            // The control's origin is mapped into viewport coordinates, so containment means the
            // whole control is visible, not merely part of it.
            const QRect shown(control->mapTo(scroll->viewport(), QPoint(0, 0)), control->size());
            EXPECT_TRUE(scroll->viewport()->rect().contains(shown))
                << screen << " " << control->metaObject()->className() << " "
                << control->accessibleName().toStdString() << " at " << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height() << " vp " << scroll->viewport()->width()
                << " in " << scroll->viewport()->height() << ", content " << scroll->widget()->height();
        }
    }
    footer->setShowingCaptions(false);
}

// The Captions and Branding panels open from the footer in the dark window's
// colours, not in the application's light ones: their ground, their text and
// the symbols on their buttons.
TEST_F(QuickCutWindowTest, ThePanelsOfTheFooterAreDrawnInTheDarkWindowsColours)
{
    // The clip is 3 seconds long and 320×180 pixels.
    const MediaClip clip = adopt(TestSupport::videoWithSound(3, 320, 180), QStringLiteral("Talk"));
    QuickCutWindowController* controller = open(clip);
    ASSERT_TRUE(controller);
    QuickCutFooter* footer = controller->view()->deck()->footer();
    const QColor ground = controller->window()->palette().color(QPalette::Window);
    // Both preconditions matter: the window must be dark and the application light, or matching
    // colours below would not tell the two palettes apart.
    ASSERT_LT(ground.lightness(), 100);
    ASSERT_GT(QApplication::palette().color(QPalette::Window).lightness(), 150) << "the application's is light";

    footer->setShowingCaptions(true);
    AnchoredPopover* captions = footer->captionsPopover();
    ASSERT_TRUE(captions);
    ASSERT_TRUE(captions->isVisible());
    auto* form = captions->findChild<CaptionForm*>();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->palette().color(QPalette::Window), ground);
    // The most opaque pixel of each symbol must be light (above 180), meaning it is drawn for a
    // dark ground.
    EXPECT_GT(inkOf(form->stateListenButton()->icon()).lightness(), 180);
    EXPECT_GT(inkOf(form->fixWordsButton()->icon()).lightness(), 180);
    int texts = 0;
    for (const QLabel* label : form->findChildren<QLabel*>())
        if (label->isVisibleTo(captions) && !label->text().isEmpty()) {
            ++texts;
            // Each label's text colour must be at least 80 lightness above the window ground, e.g.
            // above 110 on a ground of 30.
            EXPECT_GT(label->palette().color(label->foregroundRole()).lightness(), ground.lightness() + 80)
                << label->text().toStdString();
        }
    EXPECT_GT(texts, 0);
    // The popover as actually rendered must average below 110 lightness, catching a light ground
    // painted despite a dark palette.
    EXPECT_LT(meanLightness(captions->grab().toImage()), 110);
    footer->setShowingCaptions(false);

    footer->setShowingBranding(true);
    AnchoredPopover* branding = footer->brandingPopover();
    ASSERT_TRUE(branding);
    ASSERT_TRUE(branding->isVisible());
    EXPECT_EQ(branding->palette().color(QPalette::Window), ground);
    EXPECT_LT(meanLightness(branding->grab().toImage()), 110);
    footer->setShowingBranding(false);
}

TEST_F(QuickCutWindowTest, FixWordsOpensOneSheetOverTheWindowAndItsDoneButtonClosesIt)
{
    const MediaClip clip = adopt(TestSupport::videoWithSound(3), QStringLiteral("Talk"));
    // Two words, "Hello" and "world.", which the editor below expects as a single caption line.
    QuickCutWindowController* controller = openListened(
        clip, {{QStringLiteral("Hello"), 0.5, 1.0, std::nullopt}, {QStringLiteral("world."), 1.0, 1.5, std::nullopt}});
    ASSERT_TRUE(controller);
    ASSERT_TRUE(controller->model()->captions()->isOn());
    QuickCutFooter* footer = controller->view()->deck()->footer();
    footer->setShowingCaptions(true);
    auto* form = footer->captionsPopover()->findChild<CaptionForm*>();
    ASSERT_TRUE(form);

    // The form's button puts the popover away and opens the sheet on the window.
    form->fixWordsButton()->click();
    // Opening the sheet hides the captions popover.
    EXPECT_FALSE(footer->captionsPopover()->isVisible());
    const QPointer<QDialog> sheet = controller->view()->fixWordsSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Fix Words"));
    EXPECT_EQ(sheet->parentWidget(), controller->window());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    auto* editor = sheet->findChild<CaptionEditor*>();
    ASSERT_TRUE(editor);
    ASSERT_EQ(editor->rows().size(), 1);
    // The two timed words are joined into one caption line with a space between them.
    EXPECT_EQ(editor->rows().first()->line().text, QStringLiteral("Hello world."));

    // Asked again while open: the same sheet.
    controller->view()->showFixWords();
    // A second request while the sheet is open returns the existing sheet instead of opening
    // another.
    EXPECT_EQ(controller->view()->fixWordsSheet(), sheet.data());

    editor->doneButton()->click();
    // Done schedules the sheet's deletion; flushing deferred deletes makes the guarded pointer go
    // null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sheet.isNull()) << "closed and gone";
    EXPECT_FALSE(controller->view()->fixWordsSheet());
}

TEST_F(QuickCutWindowTest, ASecondRequestReusesTheWindowWithTheNewClipAndSize)
{
    // A 320×180 video clip and a 2-second audio-only clip, so the second open changes both the
    // kind of picture and the window size.
    const MediaClip wide = adopt(TestSupport::videoWithSound(3, 320, 180), QStringLiteral("Wide"));
    const MediaClip audio = adopt(TestSupport::audioOnly(2), QStringLiteral("Song"));
    QuickCutWindowController* first = open(wide);
    ASSERT_TRUE(first);
    // Opened without times, the selection spans the whole clip, from 0 to its duration.
    EXPECT_DOUBLE_EQ(first->model()->inPoint(), 0);
    EXPECT_DOUBLE_EQ(first->model()->outPoint(), wide.duration);
    EXPECT_EQ(first->window()->windowTitle(), QStringLiteral("Quick Cut \u2014 Wide"));
    EXPECT_EQ(first->view()->viewer()->picture(), QuickCutViewer::Picture::plain);
    // The player is kept to check that reusing the window keeps the same player.
    PlayerController* player = first->player();

    // The fixture's controller is still alive, so this goes through show() and reuses the window.
    QuickCutWindowController* second = open(audio, 0.5, 1.5);
    EXPECT_EQ(second, first) << "one Quick Cut window";
    EXPECT_EQ(second->player(), player);
    EXPECT_EQ(second->model()->clipID(), audio.id);
    EXPECT_DOUBLE_EQ(second->model()->inPoint(), 0.5);
    EXPECT_DOUBLE_EQ(second->model()->outPoint(), 1.5);
    // The size for an audio clip is computed from the clip alone, without a window.
    EXPECT_EQ(QuickCutWindowController::size(audio), QSize(760, 508));
    EXPECT_EQ(second->view()->viewer()->picture(), QuickCutViewer::Picture::audio);
    EXPECT_EQ(second->window()->minimumSize(), QSize(640, 420));

    // An MP3 clip: the note in place of the cut type, no Captions or Branding.
    QuickCutFooter* footer = second->view()->deck()->footer();
    // Every visibility check is relative to the footer, so it holds whether or not the window
    // itself is shown.
    EXPECT_TRUE(footer->mp3Note()->isVisibleTo(footer));
    EXPECT_FALSE(footer->cutType()->isVisibleTo(footer));
    EXPECT_FALSE(footer->captionsButton()->isVisibleTo(footer));
    EXPECT_FALSE(footer->brandingButton()->isVisibleTo(footer));
    EXPECT_TRUE(footer->saveButton()->isVisibleTo(footer));
    EXPECT_TRUE(footer->addToEditorButton()->isVisibleTo(footer));
    EXPECT_FALSE(second->view()->deck()->shapeRow()->isVisibleTo(second->view()->deck()));
}

TEST_F(QuickCutWindowTest, KeysDriveThePlayheadAndSelection)
{
    // A 12-second clip with the selection set from 2 to 10.
    const MediaClip clip = adopt(TestSupport::videoWithSound(12, 320, 180), QStringLiteral("Talk"));
    QuickCutWindowController* controller = open(clip, 2, 10);
    ASSERT_TRUE(controller);
    PlayerController* player = controller->player();
    QuickCutModel* model = controller->model();

    player->seek(8);
    // From 8, Shift+Left steps back 5 seconds to 3.
    press(controller, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_NEAR(player->currentTime(), 3, 1e-6) << "Shift+Left steps back 5 s";
    // Alt+Right steps forward a tenth of a second, from 3 to 3.1.
    press(controller, Qt::Key_Right, Qt::AltModifier);
    EXPECT_NEAR(player->currentTime(), 3.1, 1e-6);

    // A capital I typed with Caps Lock sets the start; Shift+I is not ours.
    player->seek(4);
    // No modifier with the text "I" is what Caps Lock produces, and it sets the start at the
    // playhead, 4.
    press(controller, Qt::Key_I, Qt::NoModifier, QStringLiteral("I"));
    EXPECT_NEAR(model->inPoint(), 4, 1e-6);
    player->seek(5);
    // With Shift held the key is left alone, so the start stays at 4 though the playhead is now at
    // 5.
    press(controller, Qt::Key_I, Qt::ShiftModifier, QStringLiteral("I"));
    EXPECT_NEAR(model->inPoint(), 4, 1e-6);
    // The right bracket jumps the playhead to the out point, 10.
    press(controller, Qt::Key_BracketRight);
    EXPECT_NEAR(player->currentTime(), 10, 1e-6);
    // Left steps back 1 second to 9, and O sets the out point there.
    press(controller, Qt::Key_Left);
    press(controller, Qt::Key_O);
    EXPECT_NEAR(model->outPoint(), 9, 1e-6);

    // While the start field has the focus it gets every key: nothing is
    // saved and the playhead stays.
    TimestampField* start = controller->view()->deck()->startField();
    start->setFocus();
    ASSERT_TRUE(start->hasFocus());
    // Recorded before typing so the final check shows the playhead moved; it is 9 here.
    const double before = player->currentTime();
    start->selectAll();
    // Typed into the field, not handled as shortcuts.
    QTest::keyClicks(start, QStringLiteral("0:07"));
    // With the field focused, Left and Ctrl+Return go to the field, so neither moves the playhead
    // nor starts a save.
    press(controller, Qt::Key_Left);
    press(controller, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(model->isSaving());
    // Return commits the typed 0:07 as the in point and moves the playhead to 7 seconds.
    press(controller, Qt::Key_Return);
    EXPECT_NEAR(model->inPoint(), 7, 1e-6);
    EXPECT_NEAR(player->currentTime(), 7, 1e-6) << "a committed time moves the playhead there";
    EXPECT_NE(before, 7);

    // Ctrl+Return saves once nothing is being typed.
    controller->view()->deck()->playButton()->setFocus();
    press(controller, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(model->isSaving());
    // The save is cancelled and awaited so no export is still running when the test ends.
    model->cancelSave();
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !model->isSaving(); }));
}

// While another export runs the Save button is greyed; Ctrl+Return pressed
// anyway saves nothing and the window's toast says why. Once the export
// has ended the same key saves.
TEST_F(QuickCutWindowTest, SavingWhileAnotherExportRunsSaysWhy)
{
    const MediaClip clip = adopt(TestSupport::videoWithSound(3, 320, 180), QStringLiteral("Talk"));
    QuickCutWindowController* controller = open(clip);
    ASSERT_TRUE(controller);
    QWidget* window = controller->window();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // Local key helper: QTest::keyClick to the focus widget, or to the window if nothing has
    // focus.
    const auto press = [window] {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : window, Qt::Key_Return, Qt::ControlModifier);
    };
    QuickCutModel* model = controller->model();
    QuickCutFooter* footer = controller->view()->deck()->footer();
    ExportEngine* exporter = app->exporter();

    // A separate job with ffmpeg arguments that read a generated black 16×16 source in real time
    // (-re) for 60 seconds and discard the output, so it stays busy while the test runs.
    const ExportEngine::Job other = exporter->run(
        {QStringLiteral("-re"), QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("color=c=black:s=16x16:r=10:d=60"), QStringLiteral("-f"), QStringLiteral("null"),
         QStringLiteral("-")},
        60);
    // Waits up to 30 seconds for the job's process to start, so the exporter is known to be busy.
    ASSERT_TRUE(TestSupport::waitUntil([exporter] { return exporter->currentProcess() != nullptr; }, 30000));
    EXPECT_FALSE(footer->saveButton()->isEnabled());

    // The key is sent even though the Save button is disabled.
    press();
    EXPECT_FALSE(model->isSaving());
    // The toast text must match exactly, curly quotes around the clip's name included.
    const QString why = QStringLiteral("Another export is running, so “Talk” can be saved when it ends.");
    ASSERT_TRUE(model->toasts()->current());
    EXPECT_EQ(model->toasts()->current()->text, why);
    // The toast is checked both in the model and on screen, as text shown by the window's overlay.
    auto* toast = window->findChild<ToastOverlay*>();
    ASSERT_TRUE(toast);
    EXPECT_TRUE(toast->isVisible());
    EXPECT_EQ(toast->shownText(), why);

    // Once the other job is cancelled and the exporter is idle, the button re-enables and the same
    // key starts a save.
    other->cancel();
    ASSERT_TRUE(TestSupport::waitUntil([exporter] { return !exporter->isBusy(); }, 10000));
    EXPECT_TRUE(footer->saveButton()->isEnabled());
    press();
    EXPECT_TRUE(model->isSaving());
    model->cancelSave();
    // The save is cancelled and awaited so the test leaves no export running.
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !model->isSaving(); }));
}

// Right after the window opens, with the focus wherever the window put it,
// the main keys play, step and set the section; nothing is typed anywhere.
TEST_F(QuickCutWindowTest, TheMainKeysWorkWithTheFocusWhereTheWindowPutsIt)
{
    const MediaClip clip = adopt(TestSupport::videoWithSound(12, 320, 180), QStringLiteral("Talk"));
    QuickCutWindowController* controller = open(clip);
    ASSERT_TRUE(controller);
    QWidget* window = controller->window();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // Had a text field taken the focus on opening, the letter keys below would be typed into it
    // instead of acting as shortcuts.
    EXPECT_FALSE(qobject_cast<QLineEdit*>(QApplication::focusWidget())) << "no text field takes the keys at first";
    const auto press = [window](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : window, key, modifiers);
    };
    PlayerController* player = controller->player();
    QuickCutModel* model = controller->model();

    // From 0: Shift+Right adds 5 seconds and Right adds 1, so the playhead is at 6.
    press(Qt::Key_Right, Qt::ShiftModifier);
    press(Qt::Key_Right);
    EXPECT_NEAR(player->currentTime(), 6, 1e-6);
    press(Qt::Key_I);
    EXPECT_NEAR(model->inPoint(), 6, 1e-6);
    // Another 5 seconds moves the playhead to 11, and O sets the out point there.
    press(Qt::Key_Right, Qt::ShiftModifier);
    press(Qt::Key_O);
    EXPECT_NEAR(model->outPoint(), 11, 1e-6);
    // Space starts and then stops playback; both changes are waited for because playback switches
    // asynchronously.
    press(Qt::Key_Space);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return player->isPlaying(); }));
    press(Qt::Key_Space);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !player->isPlaying(); }));
    // No text field may have received the letters i or o from the shortcut presses above.
    for (const QLineEdit* field : window->findChildren<QLineEdit*>())
        EXPECT_FALSE(field->text().contains(QLatin1Char('i')) || field->text().contains(QLatin1Char('o')))
            << field->text().toStdString();
}

TEST_F(QuickCutWindowTest, FooterRefusesShortSelectionsAndShowsTheHintForTextOnThePicture)
{
    const MediaClip clip = adopt(TestSupport::videoWithSound(3, 320, 180), QStringLiteral("Talk"));
    // A selection of 0.05 seconds is too short to save, while 0.1 below is long enough.
    QuickCutWindowController* controller = open(clip, 0, 0.05);
    QuickCutModel* model = controller->model();
    QuickCutFooter* footer = controller->view()->deck()->footer();
    EXPECT_FALSE(footer->saveButton()->isEnabled());
    model->setOutPoint(0.1);
    EXPECT_TRUE(footer->saveButton()->isEnabled());
    // Share stays hidden until something has been saved.
    EXPECT_FALSE(footer->shareButton()->isVisibleTo(footer)) << "nothing saved yet";

    // The Share symbol is drawn in the dark window's light button text, not in
    // the dark text of the palette the footer was built with.
    const QColor ink = inkOf(footer->shareButton()->icon());
    // The button ground must be dark and its symbol's most opaque pixel light.
    EXPECT_LT(footer->shareButton()->palette().color(QPalette::Button).lightness(), 100);
    EXPECT_GT(ink.lightness(), 180) << ink.name().toStdString();

    // Turning precise cutting off selects the second cut type and shows the instant-cut hint.
    model->setPrecise(false);
    EXPECT_EQ(footer->hint()->text(), QStringLiteral("Instant, but may start a moment early"));
    EXPECT_EQ(footer->cutType()->currentIndex(), 1);
    // A headline needs the reframable clip; it is burned in, so the cut is exact.
    model->setHeadline(Headline(QStringLiteral("Big news")));
    EXPECT_EQ(footer->hint()->text(), QStringLiteral("Text drawn on the picture needs an exact cut, so that is used"));
    EXPECT_TRUE(footer->cutType()->toolTip().endsWith(QStringLiteral("so that is used.")));

    // The times row reads the selection.
    model->setOutPoint(clip.duration);
    EXPECT_EQ(controller->view()->deck()->selectionKind()->text(), QStringLiteral("whole clip"));
    model->setInPoint(0.5);
    EXPECT_EQ(controller->view()->deck()->selectionKind()->text(), QStringLiteral("selected"));
}

TEST_F(QuickCutWindowTest, TheMatteCoversThePlainPictureUnderTheBadge)
{
    const MediaClip clip = adopt(TestSupport::videoWithSound(3, 320, 180), QStringLiteral("Wide"));
    QuickCutWindowController* controller = open(clip);
    QuickCutViewer* viewer = controller->view()->viewer();
    ASSERT_EQ(viewer->picture(), QuickCutViewer::Picture::plain);
    ASSERT_TRUE(viewer->pausedBadge()->isVisibleTo(viewer));
    // A point 3 pixels in from the top-left corner of the viewer, where the matte is expected to
    // show.
    const QPoint corner(3, 3);
    // Inside the badge's disc, beside its play symbol.
    const QRect disc = viewer->pausedBadge()->geometry();
    // The badge's geometry is in its parent's coordinates, so the sample point, 10 pixels in from
    // the disc's left edge at its vertical centre, is mapped into viewer coordinates.
    const QPoint badgeCentre =
        viewer->pausedBadge()->parentWidget()->mapTo(viewer, QPoint(disc.left() + 10, disc.center().y()));

    // Two matte colours are tried so that a corner matching one by chance cannot pass the test.
    for (const QColor matte : {QColor(Qt::white), QColor(Qt::magenta)}) {
        SCOPED_TRACE(matte.name().toStdString());
        app->decorations()->setMatte(matte);
        const QImage grab = viewer->grab().toImage();
        EXPECT_EQ(grab.pixelColor(corner), matte);
        EXPECT_NE(grab.pixelColor(badgeCentre), matte) << "the paused badge lies over the matte";
    }
    // With the matte cleared, the corner no longer shows the last matte, magenta.
    app->decorations()->setMatte(std::nullopt);
    EXPECT_NE(viewer->grab().toImage().pixelColor(corner), QColor(Qt::magenta));
}

TEST_F(QuickCutWindowTest, AVerticalCanvasSwapsInTheReframingViewer)
{
    const MediaClip clip = adopt(TestSupport::videoWithSound(3, 320, 180), QStringLiteral("Wide"));
    QuickCutWindowController* controller = open(clip);
    QuickCutDeck* deck = controller->view()->deck();
    // The shape row must show for a video clip; before reframing, the make-vertical row shows and
    // the framing controls do not.
    ASSERT_TRUE(deck->shapeRow()->isVisibleTo(deck));
    EXPECT_TRUE(deck->makeVerticalRow()->isVisibleTo(deck));
    EXPECT_FALSE(deck->framingControls()->isVisibleTo(deck));

    // Making the clip vertical in the split style swaps the plain viewer for the reframing viewer,
    // with its result badge, guides and layers.
    controller->model()->makeVertical(Reframe::Style::split);
    QuickCutViewer* viewer = controller->view()->viewer();
    EXPECT_EQ(viewer->picture(), QuickCutViewer::Picture::reframing);
    ASSERT_TRUE(viewer->reframingViewer());
    EXPECT_TRUE(viewer->resultBadge());
    EXPECT_TRUE(viewer->safeArea()) << "guides over the reframed result";
    ASSERT_TRUE(viewer->captionOverlay());
    EXPECT_FALSE(viewer->captionOverlay()->isVisibleTo(viewer)) << "captions are off";
    ASSERT_TRUE(viewer->headlineLayer());
    EXPECT_FALSE(deck->makeVerticalRow()->isVisibleTo(deck));
    EXPECT_TRUE(deck->framingControls()->isVisibleTo(deck));
    EXPECT_TRUE(deck->faceCamRow()->isVisibleTo(deck)) << "the face cam row belongs to the split layout";

    // The current reframe is copied and only its canvas is set back to the original shape, which
    // returns to the plain picture.
    Reframe original = controller->model()->reframe();
    original.canvas = CanvasShape::original;
    controller->model()->setReframe(original);
    EXPECT_EQ(viewer->picture(), QuickCutViewer::Picture::plain);
    EXPECT_FALSE(viewer->resultBadge()) << "no badge on the plain picture";
    EXPECT_FALSE(viewer->safeArea()) << "no guides on the plain picture";
    EXPECT_TRUE(viewer->headlineLayer()) << "the headline lies on the source picture too";
}

TEST_F(QuickCutWindowTest, ClosingStopsTheListenAndReleasesThePlayer)
{
    // A clip with speech, so that adding captions starts a listen that is still running when the
    // window closes.
    const MediaClip clip = adopt(SpokenClip::path(), QStringLiteral("Spoken"));
    QuickCutWindowController* controller = open(clip);
    ASSERT_TRUE(controller);
    QPointer<PlayerController> player = controller->player();
    CaptionController* captions = controller->model()->captions();
    // addCaptions(true) starts listening to the clip, so the activity is working before the close.
    controller->model()->addCaptions(true);
    ASSERT_TRUE(captions->activity().isWorking());

    // Guarded so the test can tell when the controller has been deleted.
    QPointer<QuickCutWindowController> gone(controller);
    // Closing stops the listen and playback at once, before any deferred deletion runs.
    controller->window()->close();
    EXPECT_FALSE(captions->activity().isWorking()) << "the listen is cancelled at close";
    EXPECT_FALSE(player->isPlaying());
    // Flushing deferred deletes runs the deleteLater queued by onClose.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(gone) << "the controller ends with its window";

    // Another request makes a new window with its own player.
    QuickCutWindowController* again = open(clip);
    ASSERT_TRUE(again);
    // The new window's player differs from the old one, whose guarded pointer may already be null.
    EXPECT_NE(again->player(), player.data());
}

} // namespace
