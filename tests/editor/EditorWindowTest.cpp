// The clip editor window with its transport bar and timeline, over the real
// services, library and player.

#include "editor/ClipEdgeHandles.h"
#include "editor/EditorView.h"
#include "editor/EditorWindowController.h"
#include "editor/SequenceTimeline.h"
#include "editor/TransportBar.h"

#include "EditorFixture.h"

#include "editor/ExportSheet.h"
#include "editor/LibrarySidebar.h"
#include "captions/CaptionEditor.h"
#include "export/BrandingOverlay.h"
#include "export/BrandingStore.h"
#include "quickcut/Spinner.h"
#include "kit/KeyCap.h"
#include "captions/CaptionOverlay.h"
#include "editor/EditorViewer.h"
#include "editor/InspectorView.h"
#include "editor/SequenceInspector.h"
#include "editor/EditorView.h"
#include "ActiveWindow.h"
#include "TwoPieceSequence.h"

#include <QPointer>
#include <QSplitter>

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QPushButton>
#include <QSlider>
#include <QScreen>
#include <QTest>
#include <QToolButton>

namespace {

// The export sheet shown over the editor's window; a finished one hides at
// once and goes a turn later.
ExportSheet* shownSheet(const EditorWindowController* controller)
{
    // Returns the first visible ExportSheet among the window's children, skipping a finished sheet
    // that has hidden but not yet been deleted.
    for (ExportSheet* sheet : controller->window()->findChildren<ExportSheet*>())
        if (sheet->isVisible())
            return sheet;
    // Null means no sheet is showing, which is what the export test expects after its final Done.
    return nullptr;
}

// Both ids are fresh, so these pieces share no media; they serve layout tests that only read in
// and out points. Inside EditorWindowTest the fixture's piece(source, in, out) hides this one.
TimelineClip piece(double in, double out)
{
    return TimelineClip{QUuid::createUuid(), QUuid::createUuid(), in, out, std::nullopt};
}

TEST(SequenceTimelineLayoutTest, ShortPieceKeepsLaterBlocksOnTheirTimes)
{
    // 0.01 s is drawn 3 points wide at zoom 24, yet the next block still
    // starts at its time on the ruler, where the playhead goes.
    const QList<QRectF> frames = SequenceTimeline::blockFrames({piece(0, 0.01), piece(0, 5), piece(2, 1)}, 24);
    ASSERT_EQ(frames.size(), 3);
    // 0.01 s is 0.24 points at zoom 24, widened to a 3-point block at the 12-point left margin, 28
    // down and 76 high.
    EXPECT_EQ(frames[0], QRectF(12, 28, 3, 76));
    // The second block starts at the piece's true time, 12 + 0.24, not after the widened first
    // block; 5 s at zoom 24 gives its 120-point width.
    EXPECT_DOUBLE_EQ(frames[1].left(), 12 + 0.01 * 24);
    EXPECT_DOUBLE_EQ(frames[1].width(), 120);
    // The third piece's out point lies before its in point, so it adds no time: it starts at 12 +
    // 5.01 × 24 and gets the 3-point minimum.
    EXPECT_DOUBLE_EQ(frames[2].left(), 12 + 5.01 * 24); // out before in: no length
    EXPECT_DOUBLE_EQ(frames[2].width(), 3);
}

TEST(SequenceTimelineLayoutTest, ContentWidth)
{
    struct Case {
        double visible, total, zoom, expected;
    };
    // Each row expects max(visible, total × zoom + 144); the last row shows the 144 does not grow
    // with zoom: 3600 × 240 + 144 = 864144.
    const Case cases[] = {
        {800, 0, 24, 800},
        {800, 10, 24, 800},            // 240 + 24 + 120 fits the view
        {800, 100, 24, 2544},          // 2400 + 24 + 120
        {800, 3600, 240, 864144},      // an hour at the highest zoom
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(SequenceTimeline::contentWidth(c.visible, c.total, c.zoom), c.expected);
}

TEST(ClipEdgeHandlesTest, DragTrimsFromTheClipAsItWas)
{
    QWidget host;
    host.resize(600, 120);
    ClipEdgeHandles handles(&host);
    TimelineClip clip = piece(10, 20);
    handles.setClip(clip);
    // At 25 points per second a 50-point drag is 2 s.
    handles.setZoom(25);
    struct Call {
        EditorModel::ClipEdge edge;
        TimelineClip from;
        double seconds;
    };
    QList<Call> calls;
    // Records every trim report so both the running values and the clip they start from can be
    // checked.
    handles.onTrim = [&](EditorModel::ClipEdge edge, const TimelineClip& from, double seconds) {
        calls.append({edge, from, seconds});
    };
    handles.place(QRectF(100, 28, 250, 76));
    host.show();
    QWidget* start = handles.handle(EditorModel::ClipEdge::start);
    ASSERT_TRUE(start && start->isVisible());
    EXPECT_EQ(start->toolTip(), QStringLiteral("Drag to trim the start"));
    EXPECT_EQ(handles.handle(EditorModel::ClipEdge::end)->accessibleName(), QStringLiteral("Trim End"));

    const QPoint grip(4, 38);
    QTest::mousePress(start, Qt::LeftButton, Qt::NoModifier, grip);
    // Moves of −10, −30 and −50 points are −0.4, −1.2 and −2 s; setClip between them copies a
    // timeline applying each trim as it comes.
    for (const int step : {-10, -30, -50}) {
        QTest::mouseMove(start, grip + QPoint(step, 0));
        // The clip the timeline shows changes under the drag; the drag does not care.
        handles.setClip(piece(10 + step / 25.0, 20));
    }
    QTest::mouseRelease(start, Qt::LeftButton, Qt::NoModifier, grip + QPoint(-50, 0));
    ASSERT_EQ(calls.size(), 3);
    // Each report gives the whole offset from the press, so the last is −50 / 25 = −2 s, measured
    // from the clip captured at the press.
    EXPECT_DOUBLE_EQ(calls.last().seconds, -2);
    for (const Call& call : calls) {
        EXPECT_EQ(call.edge, EditorModel::ClipEdge::start);
        EXPECT_EQ(call.from, clip);
    }
    // The clip captured at the press is let go on release.
    EXPECT_FALSE(handles.original());

    // The next drag starts from the clip as trimmed.
    const TimelineClip trimmed = piece(8, 20);
    handles.setClip(trimmed);
    calls.clear();
    QTest::mousePress(start, Qt::LeftButton, Qt::NoModifier, grip);
    // 25 points right at zoom 25 is +1 s, measured from the trimmed clip set before this press.
    QTest::mouseMove(start, grip + QPoint(25, 0));
    QTest::mouseRelease(start, Qt::LeftButton, Qt::NoModifier, grip + QPoint(25, 0));
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].from, trimmed);
    EXPECT_DOUBLE_EQ(calls[0].seconds, 1);
}

// The slider spans zooms 0.5 to 240 over 0..sliderSteps; both ends must map exactly, and a round
// trip through 24 may drift by at most 0.01.
TEST(TransportBarTest, SliderEndsAreExact)
{
    EXPECT_EQ(TransportBar::zoomForSliderValue(0), 0.5);
    EXPECT_EQ(TransportBar::zoomForSliderValue(TransportBar::sliderSteps), 240);
    EXPECT_EQ(TransportBar::sliderValueForZoom(0.5), 0);
    EXPECT_EQ(TransportBar::sliderValueForZoom(240), TransportBar::sliderSteps);
    EXPECT_NEAR(TransportBar::zoomForSliderValue(TransportBar::sliderValueForZoom(24)), 24, 0.01);
}

class EditorWindowTest : public EditorFixture {
protected:
    void TearDown() override
    {
        // Closing runs onClose, which schedules deleteLater; sending the deferred deletes then
        // destroys the controller before the base TearDown resets the model and waits for the
        // library.
        if (m_controller && m_controller->window())
            m_controller->window()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EditorFixture::TearDown();
    }

    // The one editor window, let go when it closes, as the application keeps it.
    EditorWindowController* open()
    {
        // One controller per test, reused until its window closes and it is deleted, when the
        // QPointer turns null and the next open makes another.
        if (!m_controller) {
            m_controller = new EditorWindowController(app->services());
            // The lambda holds the pointer it was made with, so it deletes its own controller
            // whatever m_controller holds later.
            m_controller->onClose = [made = m_controller.data()] { made->deleteLater(); };
        }
        m_controller->present(true);
        return m_controller;
    }

    // Two clips on the sequence, loaded into the editor's player.
    void fill(EditorWindowController* controller)
    {
        // The ASSERT only returns from fill; the calling test continues after a failure here.
        ASSERT_TRUE(pieces.fill(adopt(TestSupport::videoWithSound(4), QStringLiteral("Four")), timeline(),
                                controller->model()));
    }

    TwoPieceSequence pieces;

private:
    QPointer<EditorWindowController> m_controller;
};

TEST_F(EditorWindowTest, WindowSizeAndSavedFrame)
{
    EditorWindowController* controller = open();
    QWidget* window = controller->window();
    // Its size, as far as the screen lets it be (the tests' screen is smaller).
    const QSize room = window->screen()->availableGeometry().size() - (window->frameGeometry().size() - window->size());
    // 1180 × 740 is shrunk to the room but never below the 940 × 600 minimum.
    EXPECT_EQ(window->size(), QSize(1180, 740).boundedTo(room).expandedTo(QSize(940, 600)));
    EXPECT_EQ(window->minimumSize(), QSize(940, 600));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Clip Editor — ") + projects().current().name);
    window->resize(500, 300);
    EXPECT_EQ(window->size(), QSize(940, 600));
    window->resize(1000, 650);
    // The new controller may reuse the old one's address: follow the old one itself.
    const QPointer<EditorWindowController> closed(controller);
    window->close();
    // settle lets the deleteLater from onClose run.
    settle();
    EditorWindowController* again = open();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(closed.isNull()) << "a closed window's controller is let go";
    // The reopened window is expected at the 1000 × 650 it had when closed, bounded as before.
    EXPECT_EQ(again->window()->size(), QSize(1000, 650).boundedTo(room).expandedTo(QSize(940, 600)));
}

TEST_F(EditorWindowTest, TransportBarFollowsTheModel)
{
    EditorWindowController* controller = open();
    TransportBar* bar = controller->view()->transportBar();
    // With no clips there is nothing to play, yet fitting stays available.
    EXPECT_FALSE(bar->playButton()->isEnabled());
    EXPECT_TRUE(bar->fitButton()->isEnabled());
    EXPECT_EQ(bar->modeLabel()->text(), QStringLiteral("Sequence"));
    // The slider's ends give the zoom range 0.5 and 240; moving it counts as a zoom by hand, which
    // the fit button clears.
    bar->zoomSlider()->setValue(bar->zoomSlider()->maximum());
    EXPECT_EQ(controller->model()->zoom(), 240);
    EXPECT_TRUE(controller->model()->userZoomed());
    bar->zoomSlider()->setValue(0);
    EXPECT_EQ(controller->model()->zoom(), 0.5);
    bar->fitButton()->click();
    EXPECT_FALSE(controller->model()->userZoomed());

    fill(controller);
    EXPECT_TRUE(bar->playButton()->isEnabled());
    timeline().setSelectedID(pieces.second.id);
    controller->model()->syncMode();
    settle();
    EXPECT_EQ(bar->modeLabel()->text(), QStringLiteral("Clip"));
}

TEST_F(EditorWindowTest, RulerPressAndHandleDragReachTheModel)
{
    EditorWindowController* controller = open();
    fill(controller);
    EditorModel* model = controller->model();
    SequenceTimeline* strip = controller->view()->timeline();
    // Zoom 25 means 25 points per second of ruler, with time 0 at x = 12.
    model->setZoom(25);
    settle();

    // A press on the ruler moves the playhead to its time; left of zero goes to 0.
    QTest::mousePress(strip->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(12 + 50, 10));
    QTest::mouseRelease(strip->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(12 + 50, 10));
    EXPECT_NEAR(model->sequencePlayhead(), 2, 0.05);
    // x = 4 lies left of the origin at 12, a negative time, expected to clamp to 0.
    QTest::mousePress(strip->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 10));
    QTest::mouseRelease(strip->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 10));
    EXPECT_NEAR(model->sequencePlayhead(), 0, 1e-6);

    // A click on the second block selects it and shows its handles.
    const QRectF block = strip->blockFrame(pieces.second.id);
    QTest::mouseClick(strip->viewport(), Qt::LeftButton, Qt::NoModifier, block.center().toPoint());
    settle();
    EXPECT_EQ(timeline().selectedID(), pieces.second.id);
    ASSERT_TRUE(strip->handles()->isShown());

    // Dragging its start handle 50 points left at zoom 25 trims 2 s earlier.
    QWidget* start = strip->handles()->handle(EditorModel::ClipEdge::start);
    const QPoint grip(4, 38);
    QTest::mousePress(start, Qt::LeftButton, Qt::NoModifier, grip);
    QTest::mouseMove(start, grip + QPoint(-20, 0));
    QTest::mouseMove(start, grip + QPoint(-50, 0));
    QTest::mouseRelease(start, Qt::LeftButton, Qt::NoModifier, grip + QPoint(-50, 0));
    ASSERT_EQ(timeline().clips().size(), 2);
    // The expected in point is two seconds earlier, floored at 0 when the piece started less than
    // 2 s into its media.
    EXPECT_NEAR(timeline().clips()[1].inPoint, pieces.second.inPoint - 2 < 0 ? 0 : pieces.second.inPoint - 2, 1e-9);

    // A click on the empty track clears the selection.
    QTest::mouseClick(strip->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(strip->viewport()->width() - 5, 60));
    settle();
    EXPECT_FALSE(timeline().selectedID());
}

} // namespace

// Right after the editor opens, with the focus wherever the window put it,
// the main keys play, step and split; nothing is typed into a field.
TEST_F(EditorWindowTest, TheMainKeysWorkWithTheFocusWhereTheWindowPutsIt)
{
    const MediaClip video = adopt(TestSupport::videoWithSound(4), QStringLiteral("Four"));
    timeline().setClips({piece(video, 0, 4)});
    EditorWindowController* controller = open();
    // The spy is made before waiting so the rebuild started by opening with a clip already loaded
    // is caught.
    QSignalSpy rebuilt(controller->model(), &EditorModel::sequenceRebuilt);
    ASSERT_TRUE(rebuilt.wait(20000));
    QWidget* window = controller->window();
    ASSERT_TRUE(TestSupport::activateWindow(window));
    EXPECT_FALSE(qobject_cast<QLineEdit*>(QApplication::focusWidget())) << "no text field takes the keys at first";
    // Keys go to the focused widget, or to the window when none has focus, as a real key press
    // would.
    const auto press = [window](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : window, key, modifiers);
    };
    PlayerController* player = controller->player();
    // Right, Alt+Right and Right step 1 + 0.1 + 1 = 2.1 s.
    press(Qt::Key_Right);
    press(Qt::Key_Right, Qt::AltModifier);
    press(Qt::Key_Right);
    EXPECT_NEAR(player->currentTime(), 2.1, 1e-6);
    press(Qt::Key_Space);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return player->isPlaying(); }));
    press(Qt::Key_Space);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !player->isPlaying(); }));
    // Control+B splits the one piece at the playhead, giving two.
    press(Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(timeline().clips().size(), 2);
}

TEST_F(EditorWindowTest, ColumnsHoldTheLibraryTheCentreAndTheInspectorAndAnExportOpensTheSheet)
{
    EditorWindowController* controller = open();
    QSplitter* columns = controller->view()->columns();
    ASSERT_EQ(columns->count(), 3);
    EXPECT_EQ(columns->widget(0), controller->sidebar());
    EXPECT_EQ(columns->widget(1), controller->view()->centre());
    EXPECT_EQ(columns->widget(2), controller->inspector());
    // Hiding the inspector hides its splitter column rather than removing it.
    controller->model()->setShowInspector(false);
    EXPECT_TRUE(columns->widget(2)->isHidden());
    controller->model()->setShowInspector(true);
    EXPECT_FALSE(columns->widget(2)->isHidden());

    const MediaClip clip = adopt(TestSupport::videoWithSound(2), QStringLiteral("Two"));
    timeline().setClips({piece(clip, 0, 1.5)});
    settle();
    // The sidebar lists the adopted clip and the inspector counts one piece.
    EXPECT_EQ(controller->sidebar()->libraryRows(), QList<QUuid>{clip.id});
    EXPECT_EQ(controller->inspector()->sequenceSections()->clipsText(), QStringLiteral("1"));

    QTemporaryDir out;
    ASSERT_TRUE(TestSupport::waitFor(
        controller->model()->runExport(OutputFormat::mp4, out.filePath(QStringLiteral("Clip.mp4"))), 120000));
    ExportSheet* sheet = shownSheet(controller);
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->titleText(), QStringLiteral("Export Complete"));

    // Done and a second export in the same turn: the closing sheet is not
    // the new export's, which gets one of its own.
    EXPECT_TRUE(sheet->press(QStringLiteral("Done")));
    // The second export starts in the same turn as Done, while the first sheet is hidden but not
    // yet deleted; shownSheet must then find a new sheet.
    const QFuture<void> second = controller->model()->runExport(OutputFormat::mp4, out.filePath(QStringLiteral("Again.mp4")));
    ExportSheet* next = shownSheet(controller);
    ASSERT_TRUE(next);
    EXPECT_NE(next, sheet);
    ASSERT_TRUE(controller->model()->exportJob());
    // The new sheet is tied to the model's current export job.
    EXPECT_EQ(next->job(), *controller->model()->exportJob());
    ASSERT_TRUE(TestSupport::waitFor(second, 120000));
    EXPECT_TRUE(next->isVisible());
    EXPECT_EQ(next->titleText(), QStringLiteral("Export Complete"));
    EXPECT_TRUE(next->press(QStringLiteral("Done")));
    settle();
    // After Done and a settle no sheet is visible.
    EXPECT_FALSE(shownSheet(controller));
}

TEST(EditorViewSubtitle, CountsTheClipsAndTheirLength)
{
    // Under an hour the length reads m:ss, from an hour h:mm:ss: 3725 s is 1 h 2 min 5 s,
    // "1:02:05".
    const std::tuple<int, double, const char*> cases[] = {
        {0, 0, "No clips"},
        {1, 5, "1 clip · 0:05"},
        {3, 65, "3 clips · 1:05"},
        {2, 3725, "2 clips · 1:02:05"},
    };
    for (const auto& [clips, seconds, text] : cases)
        EXPECT_EQ(EditorView::subtitle(clips, seconds), QString::fromUtf8(text));
}

TEST_F(EditorWindowTest, ToolbarTitleAndViewerFollowTheSequenceAndTheMode)
{
    EditorWindowController* controller = open();
    EditorView* view = controller->view();
    EditorViewer* viewer = view->viewer();
    EXPECT_EQ(view->subtitleText(), QStringLiteral("No clips"));
    EXPECT_EQ(viewer->content(), EditorViewer::Content::empty);
    EXPECT_FALSE(viewer->bannerShown());
    // With no clips Undo, Split and Export are disabled while Add Clip stays available.
    for (const char* title : {"Undo", "Split", "Export"})
        EXPECT_FALSE(view->item(QString::fromUtf8(title))->isEnabled()) << title;
    EXPECT_TRUE(view->item(QStringLiteral("Add Clip"))->isEnabled());

    // Renaming the current project updates both the window title and the toolbar title.
    projects().rename(projects().current().id, QStringLiteral("Harbour"));
    EXPECT_EQ(controller->window()->windowTitle(), QStringLiteral("Clip Editor — Harbour"));
    EXPECT_EQ(view->titleText(), QStringLiteral("Harbour"));

    const MediaClip video = adopt(TestSupport::videoWithSound(31), QStringLiteral("Boats"));
    const MediaClip song = adopt(TestSupport::audioOnly(3), QStringLiteral("Gulls"));
    const TimelineClip boats = piece(video, 0, 31);
    const TimelineClip gulls = piece(song, 0, 3);
    // 31 + 31 + 3 = 65 s, so three clips read "1:05".
    timeline().setClips({boats, piece(video, 0, 31), gulls});
    settle();
    EXPECT_EQ(view->subtitleText(), QStringLiteral("3 clips · 1:05"));
    EXPECT_EQ(viewer->content(), EditorViewer::Content::player);
    EXPECT_TRUE(view->item(QStringLiteral("Undo"))->isEnabled());
    EXPECT_TRUE(view->item(QStringLiteral("Split"))->isEnabled());
    EXPECT_TRUE(view->item(QStringLiteral("Export"))->isEnabled());

    // Trimming an audio piece shows its art and the banner; Done goes back.
    timeline().setSelectedID(gulls.id);
    settle();
    EXPECT_EQ(viewer->content(), EditorViewer::Content::audio);
    ASSERT_TRUE(viewer->bannerShown());
    EXPECT_EQ(viewer->bannerText(), QStringLiteral("Trimming “Gulls”"));
    QPushButton* done = nullptr;
    // The Done button is found by its text among the viewer's children; the last match wins.
    for (QPushButton* button : viewer->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Done"))
            done = button;
    ASSERT_TRUE(done);
    done->click();
    settle();
    EXPECT_EQ(controller->model()->mode(), EditorModel::ViewMode::sequence);
    EXPECT_FALSE(viewer->bannerShown());

    // On a vertical canvas a selected video piece is framed; the sequence gets its layers.
    projects().setCanvas(CanvasShape::portrait);
    settle();
    // The overlay exists on a sequence with a picture even with captions off, but stays hidden.
    EXPECT_TRUE(viewer->captionOverlay()) << "the sequence's picture carries the overlays";
    EXPECT_FALSE(viewer->captionOverlay()->isVisible()) << "captions are off";
    EXPECT_TRUE(viewer->headlineLayer());
    timeline().setSelectedID(boats.id);
    settle();
    // On the portrait canvas a selected video piece gets the framing view.
    EXPECT_EQ(viewer->content(), EditorViewer::Content::framing);
    EXPECT_TRUE(viewer->framingViewer());

    // The inspector button hides and shows the inspector column.
    view->item(QStringLiteral("Inspector"))->trigger();
    EXPECT_FALSE(controller->model()->showInspector());
    view->item(QStringLiteral("Inspector"))->trigger();
    EXPECT_TRUE(controller->model()->showInspector());
}

TEST_F(EditorWindowTest, AnAudioOnlySequenceSaysSoAndClosingWritesTheProject)
{
    EditorWindowController* controller = open();
    const MediaClip song = adopt(TestSupport::audioOnly(3), QStringLiteral("Gulls"));
    timeline().setClips({piece(song, 0, 3)});
    settle();
    EditorViewer* viewer = controller->view()->viewer();
    ASSERT_TRUE(viewer->audioOnlyLabel());
    EXPECT_EQ(viewer->audioOnlyLabel()->text(), EditorViewer::audioOnlyText);
    EXPECT_FALSE(viewer->pausedBadge());
    // A sequence without a picture gets neither the paused badge nor the caption overlay.
    EXPECT_FALSE(viewer->captionOverlay()) << "no layers over a sequence without a picture";

    // Closed at once, before the project's own delayed save: the file holds the edit.
    const QUuid project = projects().current().id;
    // The edit is made and the window closed in the same turn, so the project read back must
    // already hold it.
    timeline().setClips({piece(song, 0, 2), piece(song, 1, 3)});
    controller->window()->close();
    const ProjectDocument saved = projects().store().load(project);
    EXPECT_EQ(saved.clips, timeline().clips());
}

TEST_F(EditorWindowTest, AtTheSmallestSizeTheTransportKeepsClearOfBothEndsOfItsRow)
{
    EditorWindowController* controller = open();
    const MediaClip video = adopt(TestSupport::videoWithSound(2), QStringLiteral("Short"));
    timeline().setClips({piece(video, 0, 2)});
    settle();
    QWidget* window = controller->window();
    window->resize(EditorWindowController::minimumSize);
    settle();
    TransportBar* bar = controller->view()->transportBar();
    // The transport buttons share a parent group, which must sit between the mode label and the
    // fit button.
    const QRect group = bar->playButton()->parentWidget()->geometry();
    EXPECT_GT(group.left(), bar->modeLabel()->geometry().right()) << "clear of the mode label";
    EXPECT_LT(group.right(), bar->fitButton()->geometry().left()) << "clear of the zoom";
    // At the smallest window the side columns keep their minimum widths, and the inspector fits
    // its widest row.
    EXPECT_GE(controller->sidebar()->width(), EditorWindowController::sidebarMinimum);
    EXPECT_GE(controller->inspector()->width(), EditorWindowController::inspectorMinimum);
    EXPECT_GE(controller->inspector()->width(), controller->inspector()->minimumSizeHint().width())
        << "the inspector's widest row fits without being cut off";
}

TEST_F(EditorWindowTest, TheWordSheetFollowsTheFixerAndClosingItStopsFixing)
{
    EditorWindowController* controller = open();
    const MediaClip video = adopt(TestSupport::videoWithSound(2), QStringLiteral("Talk"));
    const TimelineClip talk = piece(video, 0.5, 1.5);
    timeline().setClips({talk});
    timeline().setSelectedID(talk.id);
    settle();
    // fixWords with a piece selected opens the word sheet with a caption editor.
    controller->model()->fixWords();
    QDialog* sheet = controller->wordSheet();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->findChild<CaptionEditor*>()) << "the selected piece's words";

    // Dismissed by the window system: the model stops fixing.
    sheet->close();
    settle();
    EXPECT_FALSE(controller->model()->wordFixer());

    // Cleared by the model: the sheet goes.
    controller->model()->fixWords();
    // A QPointer because finishing may delete the sheet; deleted or hidden both pass.
    const QPointer<QDialog> again = controller->wordSheet();
    ASSERT_TRUE(again);
    controller->model()->finishFixingWords();
    settle();
    EXPECT_TRUE(again.isNull() || !again->isVisible());
}

TEST_F(EditorWindowTest, TheBrandingPreviewShowsForTheFinalSecondsAndThePausedMarkWaitsForTheRebuild)
{
    EditorWindowController* controller = open();
    EditorModel* model = controller->model();
    const MediaClip video = adopt(TestSupport::videoWithSound(20), QStringLiteral("Twenty"));
    QSignalSpy rebuilt(model, &EditorModel::sequenceRebuilt);
    timeline().setClips({piece(video, 0, 20)});
    ASSERT_TRUE(rebuilt.wait(20000));
    settle();
    EditorViewer* viewer = controller->view()->viewer();
    ASSERT_TRUE(viewer->brandingOverlay());
    ASSERT_TRUE(viewer->pausedBadge());
    EXPECT_TRUE(viewer->pausedBadge()->isVisible());
    EXPECT_FALSE(viewer->spinner()->isVisible());

    struct Case {
        double finalSeconds;
        double at;
        bool shows;
    };
    // On the 20 s sequence a 5 s final stretch starts at 15 s, so 14 hides and 16 shows; the rows
    // for 0 and 30 expect the mark at 1 s.
    const Case cases[] = {
        {5, 14, false}, {5, 16, true}, {0, 1, true}, {30, 1, true},
    };
    for (const Case& test : cases) {
        app->branding()->setBranding(
            Branding(true, QStringLiteral("@harbour"), std::nullopt, Branding::Position::bottomCenter, test.finalSeconds));
        // The scrub lands asynchronously, so the playhead is awaited within 0.05 s before follow()
        // refreshes the viewer.
        model->scrubSequence(test.at);
        EXPECT_TRUE(TestSupport::waitUntil(
            [&] { return std::abs(model->sequencePlayhead() - test.at) < 0.05; }, 10000));
        viewer->follow();
        EXPECT_EQ(viewer->brandingOverlay()->isVisible(), test.shows)
            << "final " << test.finalSeconds << " at " << test.at;
    }

    // An edit rebuilds the sequence: the spinner shows and the paused mark waits.
    // Seen the moment building starts (the viewer follows the same signal, connected first).
    bool seen = false;
    // This lambda has the viewer as context and is connected after the viewer's own handler, so it
    // sees the state the viewer set at the first building=true and checks only that one.
    QObject::connect(model, &EditorModel::isBuildingSequenceChanged, viewer, [&](bool building) {
        if (!building || seen)
            return;
        seen = true;
        EXPECT_TRUE(viewer->spinner()->isVisible());
        EXPECT_FALSE(viewer->pausedBadge() && viewer->pausedBadge()->isVisible());
    });
    // Shortening the piece to 12 s starts a rebuild.
    timeline().setClips({piece(video, 0, 12)});
    EXPECT_TRUE(TestSupport::waitUntil([&] { return seen; }, 10000));
}
