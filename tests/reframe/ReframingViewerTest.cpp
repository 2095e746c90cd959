/*
 * Tests a viewer that shows a source picture beside its reframed result, with crop boxes and a
 * split divider the user can drag. Each test builds a Viewer fixture, which owns a silent player,
 * a preview, a reframe binding and a shown window. It then sets a Reframe through the binding and
 * reads back the panes, boxes and divider the viewer has for that style. Input goes through the
 * window's handle, so the widget under the pointer takes it as it would take real input. Drags are
 * checked by turning the stored crop focus back into a unit rectangle of a 1920 × 1080 source with
 * CropMath. Grab tests compare painted pixels with box and matte colours, allowing a tolerance for
 * antialiasing.
 */
#include "library/PlayerController.h"
#include "reframe/CropBoxOverlay.h"
#include "core/reframe/CropMath.h"
#include "reframe/PaneChip.h"
#include "reframe/ReframeBinding.h"
#include "reframe/ReframePreview.h"
#include "reframe/ReframingViewer.h"
#include "reframe/ResultBadge.h"
#include "reframe/ResultPane.h"
#include "reframe/SourcePane.h"
#include "reframe/SplitDivider.h"
#include "kit/ViewerDecorations.h"
#include "kit/KeyCap.h"
#include "kit/Theme.h"

#include "PlaybackSupport.h"
#include "TestSupport.h"

#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

using TestSupport::waitUntil;

namespace {

// Player options that name the "null" audio output, so playback in these tests goes to no sound
// device.
MediaPlayer::Options silentOutput()
{
    MediaPlayer::Options options;
    options.audioOutput = QStringLiteral("null");
    return options;
}

// Only the canvas and style are set, so faceFraction, faceOnTop and every focus keep the Reframe
// defaults that several tests read back.
Reframe framing(Reframe::Style style, CanvasShape canvas = CanvasShape::portrait)
{
    Reframe reframe;
    reframe.canvas = canvas;
    reframe.style = style;
    return reframe;
}

// A viewer of a 1920 × 1080 source in a shown window of the given size.
struct Viewer {
    // Members are built in this order and destroyed in reverse. The window therefore goes first
    // and deletes its child viewer before the player, preview and binding that the viewer was
    // given.
    PlayerController player{silentOutput()};
    ReframePreview preview;
    ReframeBinding reframe;
    QWidget window;
    ReframingViewer* viewer = nullptr;

    // The binding starts from `start`, and later changes go through reframe.set, which the viewer
    // follows.
    explicit Viewer(const Reframe& start, QSize size = QSize(900, 500), QSizeF source = QSizeF(1920, 1080))
        : reframe(start)
    {
        // Parented to the window, which owns and deletes it; the raw pointer is valid for the
        // fixture's lifetime.
        viewer = new ReframingViewer(&player, &preview, &reframe, source, &window);
        window.resize(size);
        viewer->setGeometry(window.rect());
        window.show();
        // EXPECT rather than ASSERT, because a fatal assertion cannot stop a constructor; a test
        // on an unexposed window goes on and fails at its own checks.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Returns the first box with that label, or nullptr when the current style has none, which is
    // why callers ASSERT on it before use.
    CropBoxOverlay* box(const QString& label) const
    {
        for (CropBoxOverlay* box : viewer->cropBoxes()) {
            if (box->label() == label)
                return box;
        }
        return nullptr;
    }

    // A press, moves in steps and a release at points of `on`, delivered to
    // the window as the pointer's would be, so the widget under the pointer
    // takes them and keeps them for the whole drag.
    void drag(QWidget* on, QPointF from, QList<QPointF> path)
    {
        // Every offset in `path` counts from the press point, not from the previous move, and is
        // rounded to whole points. The release comes at the last point, or at the press point if
        // `path` is empty.
        QWindow* handle = window.windowHandle();
        const QPoint start = on->mapTo(&window, from.toPoint());
        QTest::mouseMove(handle, start);
        QTest::mousePress(handle, Qt::LeftButton, {}, start);
        QPoint last = start;
        for (const QPointF& offset : path) {
            last = start + offset.toPoint();
            QTest::mouseMove(handle, last);
        }
        QTest::mouseRelease(handle, Qt::LeftButton, {}, last);
    }

    // The click goes to the window at that point, so whichever widget lies topmost there takes it:
    // a box over the pane takes a click on the box.
    void click(QWidget* on, QPointF at)
    {
        const QPoint point = on->mapTo(&window, at.toPoint());
        QTest::mouseMove(window.windowHandle(), point);
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, point);
    }
};

// Reads the focus chosen by the member pointer, such as &Reframe::fill or &Reframe::game, and
// returns it as a rectangle in unit coordinates. The source is fixed at 1920 × 1080, the fixture's
// default size, so it fits only viewers built with that source.
UnitRect unitRectOf(const Reframe& reframe, CropFocus Reframe::* focus, double aspect)
{
    return CropMath::normalizedRect(reframe.*focus, aspect, 1920, 1080);
}

TEST(ReframingViewer, LaysThePanesOutByTheOutputShape)
{
    // Wide and low: the result pane is the height times the output's aspect.
    Viewer wide(framing(Reframe::Style::fill), QSize(900, 400));
    // The output is portrait, so 400 × 9/16 = 225; the source pane takes the rest, less a 1-point
    // gap: 900 − 225 − 1 = 674.
    EXPECT_EQ(wide.viewer->resultPane()->width(), 225);
    EXPECT_EQ(wide.viewer->sourcePane()->width(), 900 - 225 - 1);
    EXPECT_EQ(wide.viewer->resultPane()->pictureRect(), QRectF(0, 0, 225, 400));

    // Narrow: 0.45 of the width, the picture fitted with bands above and below.
    Viewer narrow(framing(Reframe::Style::fill), QSize(400, 600));
    // 0.45 × 400 = 180 wide, the picture is 180 × 16/9 = 320 high, and it is centred in 600: (600
    // − 320) / 2 = 140.
    EXPECT_EQ(narrow.viewer->resultPane()->width(), 180);
    const QRectF picture = narrow.viewer->resultPane()->pictureRect();
    EXPECT_DOUBLE_EQ(picture.width(), 180);
    EXPECT_DOUBLE_EQ(picture.height(), 320);
    EXPECT_DOUBLE_EQ(picture.top(), 140);
}

TEST(ReframingViewer, AResultPaneTooSmallForTheBadgeGoesWithoutIt)
{
    // 640 × 140 is the viewer of the smallest Quick Cut window: a 78-point result pane.
    for (const QSize size : {QSize(900, 500), QSize(640, 140)}) {
        // At the small size the result pane is 140 × 9/16 = 78.75, so 78 points.
        Viewer view(framing(Reframe::Style::blur), size);
        // The badge sits in a fresh parent widget, and that parent is what the viewer takes as the
        // result overlay.
        auto* badge = new ResultBadge(new QWidget);
        badge->setPlan(view.viewer->plan());
        badge->setFit(PlatformFit::verdict(30, view.viewer->plan().outputWidth, view.viewer->plan().outputHeight));
        view.viewer->setResultOverlay(badge->parentWidget());
        const QRect room = view.viewer->resultPane()->rect();
        // The badge shows exactly when it, with a 6-point margin on every side, fits inside the
        // result pane.
        EXPECT_EQ(!badge->isHidden(), room.contains(badge->geometry().adjusted(-6, -6, 6, 6))) << size.width();
        // Only the 500-high viewer has room, so the 140-high one must hide it.
        EXPECT_EQ(!badge->isHidden(), size.height() == 500);
    }
}

TEST(ReframingViewer, BoxesAndDividerFollowTheLayout)
{
    Viewer view(framing(Reframe::Style::fill));
    ASSERT_EQ(view.viewer->cropBoxes().size(), 1);
    EXPECT_EQ(view.viewer->cropBoxes().first()->label(), QStringLiteral("In frame"));
    EXPECT_EQ(view.viewer->cropBoxes().first()->color(), Theme::trim());
    // divider() is null in every layout but split.
    EXPECT_FALSE(view.viewer->divider());

    view.reframe.set(framing(Reframe::Style::split));
    ASSERT_EQ(view.viewer->cropBoxes().size(), 2);
    // The game box lies beneath the face box.
    EXPECT_EQ(view.viewer->cropBoxes().at(0)->label(), QStringLiteral("Game"));
    EXPECT_EQ(view.viewer->cropBoxes().at(1)->label(), QStringLiteral("Face cam"));
    ASSERT_TRUE(view.viewer->divider());
    EXPECT_TRUE(view.viewer->divider()->isVisible());
    // The face box's corner handle has its own accessible name. The box body shows an open hand
    // for moving, the handle a cross, and the divider a vertical resize cursor.
    EXPECT_EQ(view.viewer->cropBoxes().at(1)->handle()->accessibleName(), QStringLiteral("Resize Face cam"));
    EXPECT_EQ(view.viewer->cropBoxes().at(0)->cursor().shape(), Qt::OpenHandCursor);
    EXPECT_EQ(view.viewer->cropBoxes().at(0)->handle()->cursor().shape(), Qt::CrossCursor);
    EXPECT_EQ(view.viewer->divider()->cursor().shape(), Qt::SizeVerCursor);

    // The face box takes the shape of the face panel, which the share sets.
    const double before = view.box(QStringLiteral("Face cam"))->aspect();
    Reframe larger = view.reframe.value();
    larger.faceFraction = 0.6;
    view.reframe.set(larger);
    EXPECT_LT(view.box(QStringLiteral("Face cam"))->aspect(), before);

    // Blur has no crops to frame, so both the boxes and the divider go away.
    view.reframe.set(framing(Reframe::Style::blur));
    EXPECT_TRUE(view.viewer->cropBoxes().isEmpty());
    EXPECT_FALSE(view.viewer->divider());
}

TEST(ReframingViewer, BoxDraggedPastTheEdgeStaysInside)
{
    Viewer view(framing(Reframe::Style::fill));
    CropBoxOverlay* box = view.box(QStringLiteral("In frame"));
    ASSERT_TRUE(box);
    const QRectF picture = box->pictureRect();
    const double aspect = box->aspect();
    // Box aspect and picture are read before any drag, so later rects use the same geometry.
    const UnitRect start = unitRectOf(view.reframe.value(), &Reframe::fill, aspect);

    // Far past the right edge, then part of the way back: the box holds on
    // to the edge, since every step counts from where the drag began.
    view.drag(box, box->boxRect().center(), {QPointF(5, 0), QPointF(2000, 300), QPointF(1000, 300)});
    // The 1000-point offset is still past the right edge, because it counts from the press point,
    // so the box stays clamped there rather than coming back by 1000 points.
    const UnitRect held = unitRectOf(view.reframe.value(), &Reframe::fill, aspect);
    EXPECT_NEAR(held.x + held.width, 1.0, 1e-9);
    EXPECT_NEAR(held.y, 0, 1e-9); // a zoom-1 crop of a portrait fills the height
    // Moving never changes the zoom.
    EXPECT_DOUBLE_EQ(view.reframe.value().fill.zoom, 1);

    // A new drag back to the left moves it by the pointer's distance.
    const UnitRect before = held;
    view.drag(box, box->boxRect().center(), {QPointF(-100, 0)});
    const UnitRect after = unitRectOf(view.reframe.value(), &Reframe::fill, aspect);
    // One point of pointer travel is 1 / picture width in unit x. For a 600-point-wide picture,
    // for example, 100 points would be 0.1667.
    EXPECT_NEAR(after.x, before.x - 100 / picture.width(), 1e-9);

    // Past the left edge.
    view.drag(box, box->boxRect().center(), {QPointF(-3000, 0)});
    EXPECT_NEAR(unitRectOf(view.reframe.value(), &Reframe::fill, aspect).x, 0, 1e-9);
    // The drags have moved the box away from where it began.
    EXPECT_NE(start, after);
}

TEST(ReframingViewer, HandleResizesByWidthFromTheTopLeftCorner)
{
    // A zoom-2 game crop starts centred and half the full size, leaving room to grow in both
    // directions.
    Reframe zoomed = framing(Reframe::Style::split);
    zoomed.game = {0.5, 0.5, 2};
    Viewer view(zoomed);
    CropBoxOverlay* game = view.box(QStringLiteral("Game"));
    ASSERT_TRUE(game);
    const QRectF picture = game->pictureRect();
    const double aspect = game->aspect();
    const UnitRect start = unitRectOf(view.reframe.value(), &Reframe::game, aspect);
    QWidget* handle = game->handle();
    // The handle's own centre, in the handle's coordinates.
    const QPointF centre(handle->width() / 2.0, handle->height() / 2.0);

    // Only up and down: nothing changes.
    view.drag(handle, centre, {QPointF(0, 5), QPointF(0, 60)});
    // The vertical offsets are ignored: resizing follows the horizontal distance alone.
    EXPECT_EQ(unitRectOf(view.reframe.value(), &Reframe::game, aspect), start);

    // Wider by 40 points: the same corner, the width grown by that much.
    view.drag(handle, centre, {QPointF(5, 0), QPointF(40, 25)});
    const UnitRect grown = unitRectOf(view.reframe.value(), &Reframe::game, aspect);
    EXPECT_NEAR(grown.x, start.x, 1e-9);
    EXPECT_NEAR(grown.y, start.y, 1e-9);
    // The 25 points of vertical travel are ignored again; only the 40 horizontal points count, as
    // 40 / picture width in unit width.
    EXPECT_NEAR(grown.width, start.width + 40 / picture.width(), 1e-9);

    // Far past the corner to the left: the smallest box, at zoom 10.
    view.drag(game->handle(), centre, {QPointF(-5, 0), QPointF(-2000, 0)});
    // Zoom is clamped at 10, so however far the pointer goes the box is a tenth of the full box's
    // width, still anchored at the same left edge.
    EXPECT_DOUBLE_EQ(view.reframe.value().game.zoom, 10);
    const UnitRect smallest = unitRectOf(view.reframe.value(), &Reframe::game, aspect);
    EXPECT_NEAR(smallest.width, CropMath::fullBox(aspect, 1920, 1080).width / 10, 1e-9);
    EXPECT_NEAR(smallest.x, start.x, 1e-9);
}

TEST(ReframingViewer, DividerSharesTheHeightWithinItsLimits)
{
    Viewer view(framing(Reframe::Style::split), QSize(900, 500));
    SplitDivider* divider = view.viewer->divider();
    ASSERT_TRUE(divider);
    const QRectF result = divider->resultRect();
    // The line starts at the default share of the result's height, measured from the result's top.
    EXPECT_NEAR(divider->lineY(), result.top() + result.height() * Reframe::defaultFaceFraction, 1e-9);
    const QPointF middle(divider->width() / 2.0, divider->height() / 2.0);

    // Down by 50 points grows a face cam on top by 50 points' share.
    view.drag(divider, middle, {QPointF(0, 2), QPointF(0, 50)});
    // With the face on top, moving the line down by d points adds d / result height to its share.
    // For a 500-point result, 50 points would add 0.1.
    EXPECT_NEAR(view.reframe.value().faceFraction, Reframe::defaultFaceFraction + 50 / result.height(), 1e-9);

    // Past the bottom and the top of the result (the pointer leaves the window).
    view.drag(view.viewer->divider(), middle, {QPointF(0, 2), QPointF(0, 480)});
    // The share is clamped to 0.2 ... 0.8 at both ends.
    EXPECT_DOUBLE_EQ(view.reframe.value().faceFraction, 0.8);
    view.drag(view.viewer->divider(), middle, {QPointF(0, -2), QPointF(0, -480)});
    EXPECT_DOUBLE_EQ(view.reframe.value().faceFraction, 0.2);

    // With the face cam at the bottom, dragging down shrinks it.
    Reframe below = view.reframe.value();
    below.faceOnTop = false;
    below.faceFraction = 0.5;
    view.reframe.set(below);
    // With faceFraction 0.5 the line sits halfway down, whichever panel is on top.
    EXPECT_NEAR(view.viewer->divider()->lineY(), result.top() + result.height() * 0.5, 1e-9);
    view.drag(view.viewer->divider(), middle, {QPointF(0, 2), QPointF(0, 100)});
    // With the face below, the same downward move subtracts: 0.5 − 100 / result height.
    EXPECT_NEAR(view.reframe.value().faceFraction, 0.5 - 100 / result.height(), 1e-9);
}

TEST(ReframingViewer, ShareOutsideTheLimitsDrawsAndDragsFromTheLimit)
{
    Reframe stored = framing(Reframe::Style::split);
    // 0.95 is above the 0.8 limit, so the line is drawn at 0.8.
    stored.faceFraction = 0.95;
    Viewer view(stored);
    SplitDivider* divider = view.viewer->divider();
    const QRectF result = divider->resultRect();
    EXPECT_NEAR(divider->lineY(), result.top() + result.height() * 0.8, 1e-9);
    view.drag(divider, QPointF(divider->width() / 2.0, 11), {QPointF(0, -2), QPointF(0, -50)});
    // The drag counts from the drawn 0.8, not the stored 0.95, so 50 points up gives 0.8 − 50 /
    // result height.
    EXPECT_NEAR(view.reframe.value().faceFraction, 0.8 - 50 / result.height(), 1e-9);
}

TEST(ReframingViewer, ClicksOnThePicturePlayAndPauseButNotOnABox)
{
    const QString clip = PlaybackSupport::frameNumberedVideo(4);
    ASSERT_FALSE(clip.isEmpty());
    // A 320 × 240 source gives room beside the box. At zoom 1 the portrait crop spans 240 × 9/16 =
    // 135 of the 320 source columns.
    Viewer view(framing(Reframe::Style::fill), QSize(900, 500), QSizeF(320, 240));
    view.player.load(PlaybackSource::file(clip), TestSupport::probeDuration(clip));
    // Waits up to 15 s for the first decoded frame before any click.
    ASSERT_TRUE(waitUntil([&] { return view.player.player()->frameCount() > 0; }, 15000));
    SourcePane* pane = view.viewer->sourcePane();
    EXPECT_TRUE(pane->pausedBadge()->isVisible());

    CropBoxOverlay* box = view.box(QStringLiteral("In frame"));
    view.click(box, box->boxRect().center());
    view.click(box->handle(), QPointF(13, 13));
    // A false result here means that 300 ms after the clicks on the box and its handle, playback
    // had still not begun.
    EXPECT_FALSE(waitUntil([&] { return view.player.isPlaying(); }, 300));

    // Beside the box (the box of a 4:3 source's portrait crop is narrow).
    const QPointF beside(box->boxRect().left() / 2, pane->height() / 2.0);
    view.click(pane, beside);
    // Each click on the bare picture toggles playback, and the paused badge follows the player's
    // state.
    ASSERT_TRUE(waitUntil([&] { return view.player.isPlaying(); }, 10000));
    EXPECT_TRUE(waitUntil([&] { return !pane->pausedBadge()->isVisible(); }, 1000));
    view.click(pane, beside);
    ASSERT_TRUE(waitUntil([&] { return !view.player.isPlaying(); }, 10000));
    EXPECT_TRUE(pane->pausedBadge()->isVisible());
}

// Whether a colour is close to another, for antialiased and blended pixels.
bool near(QColor a, QColor b, int tolerance = 40)
{
    // Alpha is ignored; each colour channel may differ by up to `tolerance`.
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

// Runs the grab test once for fill, split and blur.
class ViewerGrab : public testing::TestWithParam<Reframe::Style> {};

TEST_P(ViewerGrab, ShowsTheBoxesOfTheLayout)
{
    Viewer view(framing(GetParam()), QSize(900, 500));
    auto* badge = new ResultBadge(new QWidget);
    badge->setPlan(view.viewer->plan());
    badge->setFit(PlatformFit::verdict(30, view.viewer->plan().outputWidth, view.viewer->plan().outputHeight));
    view.viewer->setResultOverlay(badge->parentWidget());
    // A grab of the whole viewer, badge included, in device pixels, hence the size scaled by
    // devicePixelRatio.
    const QImage grab = view.viewer->grab().toImage();
    EXPECT_EQ(grab.size(), QSize(900, 500) * grab.devicePixelRatio());

    QStringList labels;
    for (CropBoxOverlay* box : view.viewer->cropBoxes()) {
        labels << box->label();
        // The border runs along the inside of the box's edge.
        const QRectF rect = box->boxRect();
        // One point inside the box's left edge, at mid height, mapped into the viewer's
        // coordinates.
        const QPoint onBorder = box->mapTo(view.viewer, QPointF(rect.left() + 1, rect.center().y()).toPoint());
        EXPECT_TRUE(near(grab.pixelColor(onBorder), box->color())) << box->label().toStdString();
    }
    const QStringList expected = GetParam() == Reframe::Style::fill
                                     ? QStringList{QStringLiteral("In frame")}
                                     : GetParam() == Reframe::Style::split
                                           ? QStringList{QStringLiteral("Game"), QStringLiteral("Face cam")}
                                           : QStringList{};
    EXPECT_EQ(labels, expected);
    // A chip labelled "Original" marks the source pane.
    EXPECT_EQ(view.viewer->findChild<PaneChip*>()->text(), QStringLiteral("Original"));
    EXPECT_EQ(badge->lines(),
              (QStringList{QStringLiteral("Fits Shorts, Reels and TikTok"), QStringLiteral("Result  1080 × 1920")}));
    // The badge sits 6 points in from the result pane's bottom-left corner.
    const QPoint corner = badge->mapTo(view.viewer->resultPane(), QPoint(0, badge->height()));
    // (0, height) in badge coordinates is the badge's bottom-left corner, mapped into the result
    // pane.
    EXPECT_EQ(corner, QPoint(6, view.viewer->resultPane()->height() - 6));
}

TEST(ReframingViewer, TheDemoMatteCoversBothPicturesUnderTheBoxesAndOverlays)
{
    Viewer view(framing(Reframe::Style::split), QSize(900, 500));
    // The green 10 × 10 mark is an overlay that lets mouse events through. It shows whether the
    // overlay is painted over the matte.
    auto* overlay = new QWidget;
    overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* mark = new QWidget(overlay);
    mark->setAutoFillBackground(true);
    QPalette green = mark->palette();
    green.setColor(QPalette::Window, Qt::green);
    mark->setPalette(green);
    mark->setGeometry(0, 0, 10, 10);
    view.viewer->setResultOverlay(overlay);

    SourcePane* source = view.viewer->sourcePane();
    ResultPane* result = view.viewer->resultPane();
    CropBoxOverlay* face = view.box(QStringLiteral("Face cam"));
    ASSERT_TRUE(face);
    const QRectF faceRect = face->boxRect();
    const QPoint onFaceBorder = face->mapTo(view.viewer, QPointF(faceRect.left() + 1, faceRect.center().y()).toPoint());
    // Away from the boxes, the badge and the chip.
    const QPoint sourceCorner = source->mapTo(view.viewer, QPoint(source->width() - 3, 3));
    const QPoint resultMiddle = result->mapTo(view.viewer, result->rect().center() + QPoint(0, 40));
    const QPoint onMark = mark->mapTo(view.viewer, QPoint(5, 5));

    ViewerDecorations decorations;
    view.viewer->setDecorations(&decorations);
    // Magenta is included because the plain picture is checked below not to have it, proving the
    // matte was what painted it.
    for (const QColor matte : {QColor(Qt::white), QColor(Qt::black), QColor(Qt::magenta)}) {
        SCOPED_TRACE(matte.name().toStdString());
        decorations.setMatte(matte);
        const QImage grab = view.viewer->grab().toImage();
        // The matte covers both pictures exactly, with no blending.
        EXPECT_EQ(grab.pixelColor(sourceCorner), matte);
        EXPECT_EQ(grab.pixelColor(resultMiddle), matte);
        EXPECT_TRUE(near(grab.pixelColor(onFaceBorder), face->color())) << "the boxes lie over the matte";
        EXPECT_EQ(grab.pixelColor(onMark), QColor(Qt::green)) << "the overlay lies over the matte";
    }
    // With the matte cleared, both points show the picture again.
    decorations.setMatte(std::nullopt);
    const QImage plain = view.viewer->grab().toImage();
    EXPECT_NE(plain.pixelColor(sourceCorner), QColor(Qt::magenta));
    EXPECT_NE(plain.pixelColor(resultMiddle), QColor(Qt::magenta));
}

INSTANTIATE_TEST_SUITE_P(EveryStyle, ViewerGrab,
                         testing::Values(Reframe::Style::fill, Reframe::Style::split, Reframe::Style::blur),
                         [](const testing::TestParamInfo<Reframe::Style>& info) {
                             // Each instance is named after the style's raw value.
                             return ReframeStyles::rawValue(info.param).toStdString();
                         });

} // namespace

// A box moved from outside, as the face search moves it, leaves nothing of
// itself at its old place on the screen (the window's painted picture, not a
// fresh rendering of the widgets).
TEST(ReframingViewer, ABoxMovedWithoutTheUserLeavesNoEdgeBehind)
{
    // Fill moves the whole-frame crop and split moves the face crop, each by the focus member the
    // binding stores.
    struct Case {
        Reframe::Style style;
        CropFocus Reframe::* focus;
        QString label;
    };
    const QList<Case> cases{{Reframe::Style::fill, &Reframe::fill, QStringLiteral("In frame")},
                            {Reframe::Style::split, &Reframe::face, QStringLiteral("Face cam")}};
    for (const Case& c : cases) {
        Viewer view(framing(c.style), QSize(900, 500));
        CropBoxOverlay* box = view.box(c.label);
        ASSERT_TRUE(box);
        // Lets the window paint the box at its first place before that place is recorded.
        QTest::qWait(50);
        const QRect before = box->boxRect().toRect();
        Reframe moved = view.reframe.value();
        const CropFocus start = moved.*c.focus;
        (moved.*c.focus) = CropFocus{start.centerX < 0.5 ? 0.95 : 0.05, 0.5, start.zoom};
        view.reframe.set(moved);
        const QRect after = box->boxRect().toRect();
        // The new box must clear the old one, with a 4-point margin on each side, or the old edge
        // pixels would be sampled on the new box.
        ASSERT_FALSE(after.intersects(before.adjusted(-4, 0, 4, 0))) << c.label.toStdString();
        QTest::qWait(50);

        // The screen's picture of the window, which holds whatever was last painted there, not a
        // fresh render.
        const QImage screen = view.window.screen()->grabWindow(view.window.winId()).toImage();
        int stale = 0;
        // Samples one point inside the old left and right edges every 4 rows, skipping 20 rows at
        // the top and bottom; none may still show the box colour.
        for (int y = before.top() + 20; y < before.bottom() - 20; y += 4) {
            for (const int x : {before.left() + 1, before.right() - 1}) {
                // Box coordinates become window points, then screen pixels through the device
                // pixel ratio.
                const QPoint at = box->mapTo(&view.window, QPoint(x, y)) * screen.devicePixelRatio();
                stale += near(screen.pixelColor(at), box->color()) ? 1 : 0;
            }
        }
        EXPECT_EQ(stale, 0) << c.label.toStdString();
        // The new left edge must show the box colour, so the grab really holds the moved box.
        const QPoint onNewEdge = box->mapTo(&view.window, QPoint(after.left() + 1, after.center().y()));
        EXPECT_TRUE(near(screen.pixelColor(onNewEdge * screen.devicePixelRatio()), box->color()))
            << c.label.toStdString();
    }
}
