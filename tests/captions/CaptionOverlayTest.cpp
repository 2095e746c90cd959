// The caption and headline layers over a picture: which cue shows, where the
// line lands, how drags move captions and headline, and the headline's field.
#include "captions/CaptionLineView.h"
#include "core/captions/CaptionMetrics.h"
#include "captions/CaptionOverlay.h"
#include "captions/HeadlineBinding.h"
#include "captions/HeadlineLayer.h"
#include "captions/PictureRect.h"
#include "kit/ViewerDecorations.h"

#include "PointerEvents.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// A portrait frame in video pixels; in the fixtures' 540x960 windows it fills the window exactly
// at a scale of 0.5.
const QSizeF tall(1080, 1920);

// Two cues with a gap between them. The first runs from 1.0 to 2.0 with two words and the second
// from 2.5 to 3.0, so times from 2.0 up to 2.5 show nothing.
QList<CaptionCue> twoCues()
{
    return {CaptionCue{1.0, 2.0, {{"ONE", 1.0, 1.4}, {"TWO", 1.4, 2.0}}},
            CaptionCue{2.5, 3.0, {{"THREE", 2.5, 3.0}}}};
}

// cueAt treats each span as including its start and excluding its end, and scans in list order.
// The appended 1.5 to 2.8 cue sits at index 2, so time 1.7 lies in cues 0 and 2 and returns 0.
// Time 2.2 lies only in cue 2, since cue 0 ended at 2.0 and cue 1 starts at 2.5.
TEST(CaptionOverlayTest, TheFirstCueWhoseSpanHoldsTheTimeShows)
{
    const QList<CaptionCue> cues = twoCues();
    QList<CaptionCue> overlapping = cues;
    overlapping.append(CaptionCue{1.5, 2.8, {{"LATE", 1.5, 2.8}}});
    struct Case {
        QList<CaptionCue> cues;
        double time;
        std::optional<qsizetype> shown;
    };
    const QList<Case> cases{
        {cues, 0.5, std::nullopt}, // before the first cue
        {cues, 1.0, 0},            // a cue's start shows it
        {cues, 1.999, 0},
        {cues, 2.0, std::nullopt}, // a cue's end is past it; the next starts later
        {cues, 2.5, 1},
        {cues, 3.0, std::nullopt},
        {overlapping, 1.7, 0},     // the earlier of two overlapping cues wins
        {overlapping, 2.2, 2},
        {{}, 1.0, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CaptionOverlay::cueAt(c.cues, c.time), c.shown) << c.time;
}

// The picture keeps the video's aspect, fills the limiting side and is centred on the other. With
// 800x960 and 1080x1920 the height limits, giving 960 high, 540 wide and (800 - 540) / 2 = 130
// from the left. The scale is the picture height over the video height, with that height taken as
// at least one. So the 2x0.5 frame still fits as 200x50, but its scale is 50 / 1 rather than 50 /
// 0.5.
TEST(CaptionOverlayTest, ThePictureRectangleFitsTheFrameAndScalesByHeight)
{
    struct Case {
        QSizeF space;
        QSizeF video;
        QRectF rect;
        double scale;
    };
    const QList<Case> cases{
        {{540, 960}, tall, {0, 0, 540, 960}, 0.5},
        {{800, 960}, tall, {130, 0, 540, 960}, 0.5},      // bars left and right
        {{540, 1200}, tall, {0, 120, 540, 960}, 0.5},     // bars above and below
        {{400, 300}, {1920, 1080}, {0, 37.5, 400, 225}, 225.0 / 1080},
        {{200, 100}, {2, 1}, {0, 0, 200, 100}, 100},      // a one-pixel-high frame counts as one
        {{200, 100}, {2, 0.5}, {0, 25, 200, 50}, 50},     // less than one counts as one too
    };
    for (const Case& c : cases) {
        const PictureRect picture(c.space, c.video);
        EXPECT_EQ(picture.rect, c.rect) << c.space.width() << "x" << c.space.height();
        EXPECT_DOUBLE_EQ(picture.scale, c.scale);
    }
}

// Each test starts with a 540x960 window covered by the overlay and the tall video at half scale.
// The time is 1.5, inside the first cue, so a caption line is on screen.
class CaptionOverlayPointer : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(540, 960);
        overlay = new CaptionOverlay(&window);
        overlay->setGeometry(window.rect());
        overlay->setVideoSize(tall);
        overlay->setCues(twoCues());
        overlay->setTime(1.5);
        window.show();
    }

    QWidget window;
    CaptionOverlay* overlay = nullptr;
};

TEST_F(CaptionOverlayPointer, TheLineSitsAtTheStylesCentreScaledOntoThePicture)
{
    // The metrics are in pixels of the full 1080x1920 frame, so the expected centre is them times
    // the 0.5 picture scale.
    const CaptionMetrics metrics(CaptionStyle(), tall.width(), tall.height());
    const QRectF line = overlay->lineRect();
    ASSERT_FALSE(line.isEmpty());
    EXPECT_NEAR(line.center().x(), metrics.centerX * 0.5, 0.5);
    EXPECT_NEAR(line.center().y(), metrics.centerY * 0.5, 0.5);
    overlay->setTime(2.2);
    EXPECT_TRUE(overlay->lineRect().isEmpty());
}

// The reported centre is a fraction of the frame height. Moving 96 points at scale 0.5 is 192
// video pixels, and 192 / 1920 = 0.1; moving up lowers the fraction, so the report is from - 0.1.
// Far drags stop at exactly 0.06 and 0.94.
TEST_F(CaptionOverlayPointer, DraggingReportsTheNewCentreClampedToTheFrame)
{
    QList<double> reported;
    overlay->setOnMove([&](double centre) { reported.append(centre); });
    const QPointF start = overlay->lineRect().center();
    const CaptionMetrics metrics(CaptionStyle(), tall.width(), tall.height());
    const double from = metrics.centerY / metrics.height;

    PointerEvents::drag(overlay, start, {start + QPointF(0, -96)});
    ASSERT_EQ(reported.size(), 1);
    EXPECT_NEAR(reported.last(), from - 0.1, 1e-9);

    reported.clear();
    PointerEvents::drag(overlay, start, {start + QPointF(0, -5000)});
    EXPECT_EQ(reported, QList<double>{0.06});
    reported.clear();
    PointerEvents::drag(overlay, start, {start + QPointF(0, 5000)});
    EXPECT_EQ(reported, QList<double>{0.94});

    // A movement under two points is a click: nothing moves.
    reported.clear();
    PointerEvents::drag(overlay, start, {start + QPointF(1, 1)});
    EXPECT_TRUE(reported.isEmpty());
}

// The owner's callback restyles the overlay with each new centre during the drag, yet each report
// is measured from the centre at the press. Moving -48 points is 96 video pixels, or 0.05, and -96
// points gives 0.1 in total, not 0.1 added to the line the first report moved.
TEST_F(CaptionOverlayPointer, TheDragKeepsTheCentreItStartedFromWhileTheStyleFollows)
{
    QList<double> reported;
    overlay->setOnMove([&](double centre) {
        reported.append(centre);
        CaptionStyle moved;
        moved.customY = centre; // the owner stores it and redraws
        overlay->setStyle(moved);
    });
    const QPointF start = overlay->lineRect().center();
    const CaptionMetrics metrics(CaptionStyle(), tall.width(), tall.height());
    const double from = metrics.centerY / metrics.height;
    PointerEvents::drag(overlay, start, {start + QPointF(0, -48), start + QPointF(0, -96)});
    ASSERT_EQ(reported.size(), 2);
    EXPECT_NEAR(reported[0], from - 0.05, 1e-9);
    EXPECT_NEAR(reported[1], from - 0.1, 1e-9);
}

// With no move callback the overlay lets mouse events through, so hit testing finds no child even
// over the line. Once a callback is set the line takes the pointer, with a tooltip and an
// open-hand cursor.
TEST_F(CaptionOverlayPointer, WithoutAMoveTheCaptionsLetThePointerThrough)
{
    EXPECT_TRUE(overlay->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(overlay->toolTip().isEmpty());
    const QPoint inside = overlay->lineRect().center().toPoint();
    EXPECT_EQ(window.childAt(inside), nullptr);

    overlay->setOnMove([](double) {});
    EXPECT_EQ(window.childAt(inside), overlay);
    EXPECT_EQ(overlay->toolTip(), CaptionOverlay::moveHelp);
    EXPECT_EQ(overlay->cursor().shape(), Qt::OpenHandCursor);
    // Outside the line the pointer still reaches the picture.
    EXPECT_EQ(window.childAt(QPoint(5, 5)), nullptr);
    // Nothing on screen: nothing to drag.
    overlay->setTime(0.2);
    // At 0.2, before the first cue, the line rectangle is empty, so the old centre is no longer
    // hit.
    EXPECT_EQ(window.childAt(inside), nullptr);
}

// An editable headline layer over the tall video in a 540x960 window, bound to the fixture's
// binding and decorations. Members are destroyed in reverse order, so the window and its child
// layer go before the binding and decorations the layer was given.
class HeadlineLayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(540, 960);
        layer = new HeadlineLayer(&binding, &window);
        layer->setGeometry(window.rect());
        layer->setVideoSize(tall);
        layer->setEditable(true);
        layer->setDecorations(&decorations);
        window.show();
        QApplication::setActiveWindow(&window);
    }

    HeadlineBinding binding;
    ViewerDecorations decorations;
    QWidget window;
    HeadlineLayer* layer = nullptr;
};

// Text that is not blank shows the panel, even in a demo or when not editable. Blank text shows
// the add button only when the layer is editable and the decorations keep the guides, and nothing
// otherwise.
TEST_F(HeadlineLayerTest, WhatTheLayerShows)
{
    using Shows = HeadlineLayer::Shows;
    struct Case {
        QString text;
        bool editable;
        bool hidesGuides;
        Shows shows;
    };
    const QList<Case> cases{
        {QString(), true, false, Shows::addButton},
        {QStringLiteral("  \n "), true, false, Shows::addButton}, // blank counts as none
        {QString(), false, false, Shows::nothing},
        {QString(), true, true, Shows::nothing},
        {QStringLiteral("Big news"), true, true, Shows::panel}, // a demo still shows the headline
        {QStringLiteral("Big news"), false, false, Shows::panel},
    };
    for (const Case& c : cases) {
        decorations.setHidesGuides(c.hidesGuides);
        binding.set(Headline(c.text));
        // Setting the opposite first makes the last setEditable call a real change in every case,
        // whatever the previous case left.
        layer->setEditable(!c.editable);
        layer->setEditable(c.editable);
        EXPECT_EQ(layer->shows(), c.shows) << c.text.toStdString() << c.editable << c.hidesGuides;
        EXPECT_EQ(layer->addButton()->isVisible(), c.shows == Shows::addButton);
        EXPECT_EQ(layer->panelRect().isEmpty(), c.shows != Shows::panel);
    }
}

// At the button's size hint plus 20 points the button shows; one point under the hint hides it.
TEST_F(HeadlineLayerTest, APictureNarrowerThanTheButtonGoesWithoutIt)
{
    // A vertical result pane in a window at its smallest is a thin strip.
    const int buttonWidth = layer->addButton()->sizeHint().width();
    for (const int width : {buttonWidth + 20, buttonWidth - 1}) {
        layer->setGeometry(0, 0, width, 140);
        EXPECT_EQ(layer->addButton()->isVisible(), width >= buttonWidth) << width;
    }
}

// The add button opens a focused field with the placeholder. Each keystroke writes the text into
// the binding at once, untrimmed, and Return closes the field back to the panel.
TEST_F(HeadlineLayerTest, AddingOpensAFocusedFieldAndTypingWritesTheHeadline)
{
    layer->addButton()->click();
    ASSERT_EQ(layer->shows(), HeadlineLayer::Shows::field);
    QLineEdit* field = layer->field();
    EXPECT_TRUE(field->isVisible());
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(field->placeholderText(), HeadlineLayer::placeholder);
    QTest::keyClicks(field, QStringLiteral("Hello there "));
    EXPECT_EQ(binding.value().text, QStringLiteral("Hello there ")); // kept as typed
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(layer->shows(), HeadlineLayer::Shows::panel);

    // A panel click opens the field again; Escape closes it.
    PointerEvents::click(layer, layer->panelRect().center());
    EXPECT_EQ(layer->shows(), HeadlineLayer::Shows::field);
    EXPECT_TRUE(layer->field()->hasFocus());
    QTest::keyClick(layer->field(), Qt::Key_Escape);
    EXPECT_EQ(layer->shows(), HeadlineLayer::Shows::panel);
}

// Text of only spaces is stored as typed but counts as blank, so closing the field brings back the
// add button rather than a panel.
TEST_F(HeadlineLayerTest, OnlySpacesLeaveTheButtonShowing)
{
    layer->addButton()->click();
    QTest::keyClicks(layer->field(), QStringLiteral("   "));
    QTest::keyClick(layer->field(), Qt::Key_Return);
    EXPECT_EQ(layer->shows(), HeadlineLayer::Shows::addButton);
    EXPECT_EQ(binding.value().text, QStringLiteral("   "));
}

// The field's width is the larger of 86 % of the picture width and the minimum. At 540x960 the
// picture is 540 wide, giving 464.4; at 90x160 it is 90 wide, giving 77.4, and the minimum decides
// whenever it is above that.
TEST_F(HeadlineLayerTest, TheFieldIsNeverNarrowerThanItsMinimum)
{
    for (const QSize space : {QSize(540, 960), QSize(90, 160)}) {
        window.resize(space);
        layer->setGeometry(window.rect());
        layer->setEditing(true);
        const double expected = std::max(0.86 * layer->picture().rect.width(), HeadlineLayer::minimumFieldWidth);
        EXPECT_NEAR(layer->field()->width(), expected, 1) << space.width();
        layer->setEditing(false);
    }
}

// Moving the panel 96 points down at scale 0.5 is 192 of 1920 video pixels, so the stored position
// is from + 0.1. Far drags clamp to 0.06 and 0.94 as captions do, and a drag leaves the panel
// showing instead of opening the field.
TEST_F(HeadlineLayerTest, DraggingThePanelMovesTheHeadlineWithinTheFrame)
{
    binding.set(Headline(QStringLiteral("Big news")));
    const QPointF start = layer->panelRect().center();
    const double from = layer->metrics().centerY / layer->metrics().height;
    PointerEvents::drag(layer, start, {start + QPointF(0, 96)});
    ASSERT_TRUE(binding.value().position.has_value());
    EXPECT_NEAR(*binding.value().position, from + 0.1, 1e-9);
    EXPECT_EQ(layer->shows(), HeadlineLayer::Shows::panel); // a drag is not a click

    PointerEvents::drag(layer, layer->panelRect().center(), {layer->panelRect().center() + QPointF(0, -5000)});
    EXPECT_EQ(binding.value().position, 0.06);
    PointerEvents::drag(layer, layer->panelRect().center(), {layer->panelRect().center() + QPointF(0, 5000)});
    EXPECT_EQ(binding.value().position, 0.94);

    // Under three points it is a click.
    const Headline before = binding.value();
    // A 2-point move is under the panel's threshold, so the binding keeps its value and the field
    // opens as it does for a click.
    PointerEvents::drag(layer, layer->panelRect().center(), {layer->panelRect().center() + QPointF(0, 2)});
    EXPECT_EQ(binding.value(), before);
    EXPECT_EQ(layer->shows(), HeadlineLayer::Shows::field);
}

// A panel that is not editable is not hit by the pointer, has no tooltip and ignores drags and
// clicks. Making it editable again restores hit testing at its centre and the panel help tooltip.
TEST_F(HeadlineLayerTest, ANonEditablePanelIgnoresThePointer)
{
    binding.set(Headline(QStringLiteral("Big news")));
    layer->setEditable(false);
    const QPointF centre = layer->panelRect().center();
    EXPECT_EQ(window.childAt(centre.toPoint()), nullptr);
    EXPECT_TRUE(layer->toolTip().isEmpty());
    const Headline before = binding.value();
    PointerEvents::drag(layer, centre, {centre + QPointF(0, 100)});
    PointerEvents::click(layer, centre);
    EXPECT_EQ(binding.value(), before);
    EXPECT_EQ(layer->shows(), HeadlineLayer::Shows::panel);

    layer->setEditable(true);
    EXPECT_EQ(window.childAt(centre.toPoint()), layer);
    EXPECT_EQ(layer->toolTip(), HeadlineLayer::panelHelp);
}

} // namespace
