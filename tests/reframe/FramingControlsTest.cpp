/*
 * These tests build FramingControls, LayoutShortcuts and ResultBadge over a bound Reframe and find
 * their parts by accessible name, button text or label position. They check which pickers, slider
 * and Find Face button each layout and set shows, and that choosing a layout or position or moving
 * the slider writes into the binding. They also check that a share set elsewhere moves the slider
 * without being rounded, and that Find Face cannot fire twice while a search runs. The layout
 * shortcuts only report the chosen style. The result badge lists its size and verdict lines and
 * stays in the corner of its parent.
 */
#include "reframe/FramingControls.h"
#include "reframe/LayoutShortcuts.h"
#include "reframe/ReframeBinding.h"
#include "reframe/ResultBadge.h"
#include "kit/SegmentedControl.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>

namespace {

// Every test framing starts on the portrait canvas with all other fields at their defaults.
Reframe framing(Reframe::Style style)
{
    Reframe reframe;
    reframe.canvas = CanvasShape::portrait;
    reframe.style = style;
    return reframe;
}

// Returns null when no picker has that accessible name, which the shown helper reads as not shown.
SegmentedControl* picker(QWidget* controls, const QString& label)
{
    for (SegmentedControl* control : controls->findChildren<SegmentedControl*>()) {
        if (control->accessibleName() == label)
            return control;
    }
    return nullptr;
}

QPushButton* findFaceButton(QWidget* controls)
{
    for (QPushButton* button : controls->findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("Find Face"))
            return button;
    }
    return nullptr;
}

QAbstractButton* segment(SegmentedControl* control, const QString& title)
{
    for (QAbstractButton* button : control->findChildren<QAbstractButton*>()) {
        if (button->text() == title)
            return button;
    }
    return nullptr;
}

// Whether a control is part of what the controls show.
bool shown(QWidget* control, QWidget* controls)
{
    // Asks about visibility relative to the controls, so hidden parents between them count and
    // null counts as not shown.
    return control && control->isVisibleTo(controls);
}

TEST(FramingControls, ShareReadoutStaysBetween20And80)
{
    // The readout clamps shares to 20–80 % and rounds, so 0.375 reads 38 %; NaN falls to the
    // lowest value.
    EXPECT_EQ(FramingControls::shareText(0.1), QStringLiteral("20%"));
    EXPECT_EQ(FramingControls::shareText(0.2), QStringLiteral("20%"));
    EXPECT_EQ(FramingControls::shareText(0.375), QStringLiteral("38%"));
    EXPECT_EQ(FramingControls::shareText(0.5), QStringLiteral("50%"));
    EXPECT_EQ(FramingControls::shareText(0.8), QStringLiteral("80%"));
    EXPECT_EQ(FramingControls::shareText(0.9), QStringLiteral("80%"));
    EXPECT_EQ(FramingControls::shareText(std::numeric_limits<double>::quiet_NaN()), QStringLiteral("20%"));
}

struct SetCase {
    bool compact;
    Reframe::Style style;
    bool faceCam;  // position picker and size shown
    bool findFace; // Find Face shown
};

// Each SetCase says, for one set (compact or full) and one style, which controls must be shown.
class FramingControlsSet : public testing::TestWithParam<SetCase> {};

TEST_P(FramingControlsSet, ShowsTheControlsOfTheLayout)
{
    const SetCase c = GetParam();
    ReframeBinding reframe(framing(c.style));
    FramingControls controls(&reframe, c.compact);
    controls.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&controls));

    SegmentedControl* layout = picker(&controls, QStringLiteral("Layout"));
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->titles(), (QStringList{QStringLiteral("Crop to Fill"), QStringLiteral("Face Cam + Game"),
                                             QStringLiteral("Blurred Background")}));
    // The picker's index equals the style's enum value, so the titles are in the enum's order.
    EXPECT_EQ(layout->currentIndex(), int(c.style));
    EXPECT_EQ(shown(picker(&controls, QStringLiteral("Face cam position")), &controls), c.faceCam);
    EXPECT_EQ(shown(controls.findChild<QSlider*>(), &controls), c.faceCam);
    EXPECT_EQ(shown(findFaceButton(&controls), &controls), c.findFace);

    const QImage grab = controls.grab().toImage();
    // The grab is in device pixels, so its size is the widget size times the ratio.
    EXPECT_EQ(grab.size(), controls.size() * grab.devicePixelRatio());
    EXPECT_FALSE(grab.isNull());
}

// Only the full set shows the face cam controls, and only for split; Find Face is shown for fill
// and split in both sets.
INSTANTIATE_TEST_SUITE_P(
    EverySetAndStyle, FramingControlsSet,
    testing::Values(SetCase{false, Reframe::Style::fill, false, true},
                    SetCase{false, Reframe::Style::split, true, true},
                    SetCase{false, Reframe::Style::blur, false, false},
                    SetCase{true, Reframe::Style::fill, false, true},
                    SetCase{true, Reframe::Style::split, false, true},
                    SetCase{true, Reframe::Style::blur, false, false}),
    [](const testing::TestParamInfo<SetCase>& info) {
        // Names each case, for example full_split, from the set and the style's raw value.
        return (info.param.compact ? std::string("compact_") : std::string("full_"))
               + ReframeStyles::rawValue(info.param.style).toStdString();
    });

TEST(FramingControls, ChoosingALayoutWritesTheFramingAndReshapesTheSet)
{
    ReframeBinding reframe(framing(Reframe::Style::fill));
    FramingControls controls(&reframe, false);
    controls.show();
    SegmentedControl* layout = picker(&controls, QStringLiteral("Layout"));

    QTest::mouseClick(segment(layout, QStringLiteral("Face Cam + Game")), Qt::LeftButton);
    EXPECT_EQ(reframe.value().style, Reframe::Style::split);
    EXPECT_TRUE(shown(picker(&controls, QStringLiteral("Face cam position")), &controls));
    EXPECT_TRUE(shown(findFaceButton(&controls), &controls));

    QTest::mouseClick(segment(layout, QStringLiteral("Blurred Background")), Qt::LeftButton);
    EXPECT_EQ(reframe.value().style, Reframe::Style::blur);
    EXPECT_FALSE(shown(picker(&controls, QStringLiteral("Face cam position")), &controls));
    EXPECT_FALSE(shown(findFaceButton(&controls), &controls));
    // Nothing else of the framing changed.
    Reframe expected = framing(Reframe::Style::blur);
    EXPECT_EQ(reframe.value(), expected);
}

TEST(FramingControls, SplitRowEditsPositionAndSize)
{
    Reframe start = framing(Reframe::Style::split);
    // A share of 0.9 lies above the 80 % that the controls can show.
    start.faceFraction = 0.9;
    ReframeBinding reframe(start);
    FramingControls* row = FramingControls::splitRow(&reframe);
    std::unique_ptr<FramingControls> owner(row);
    row->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(row));

    // The row's labels from left to right; the last is the size readout.
    QList<QLabel*> labels = row->findChildren<QLabel*>();
    // Sorted by x so the order of the labels is the order on screen.
    std::sort(labels.begin(), labels.end(), [](QLabel* a, QLabel* b) { return a->x() < b->x(); });
    const auto readout = [&] { return labels.last()->text(); };
    QStringList texts;
    for (QLabel* label : labels)
        texts << label->text();
    // The readout shows the stored 0.9 clamped to 80 %.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Face cam"), QStringLiteral("Size"), QStringLiteral("80%")}));
    EXPECT_FALSE(picker(row, QStringLiteral("Layout")));
    EXPECT_FALSE(findFaceButton(row));
    QSlider* slider = row->findChild<QSlider*>();
    ASSERT_TRUE(slider);
    EXPECT_EQ(slider->width(), 140);
    EXPECT_EQ(slider->value(), slider->maximum()); // the stored share is shown at its limit

    SegmentedControl* position = picker(row, QStringLiteral("Face cam position"));
    QTest::mouseClick(segment(position, QStringLiteral("At bottom")), Qt::LeftButton);
    EXPECT_FALSE(reframe.value().faceOnTop);

    // A quarter of the slider's steps writes 0.35, that is 0.2 + 0.6 / 4, so the slider spans
    // 20–80 %.
    slider->setValue(FramingControls::sliderSteps / 4);
    EXPECT_NEAR(reframe.value().faceFraction, 0.35, 1e-9);
    EXPECT_EQ(readout(), QStringLiteral("35%"));

    // A share set elsewhere (the divider) moves the slider without rounding
    // the framing's own value.
    Reframe dragged = reframe.value();
    dragged.faceFraction = 0.61234;
    reframe.set(dragged);
    // 6872 is (0.61234 − 0.2) / 0.6 ≈ 0.6872 of the range, read here as 10 000 steps.
    EXPECT_EQ(slider->value(), 6872);
    // The binding keeps the exact share; the slider step is not written back.
    EXPECT_DOUBLE_EQ(reframe.value().faceFraction, 0.61234);
    EXPECT_EQ(readout(), QStringLiteral("61%"));
}

TEST(FramingControls, FindFaceWaitsForTheSearchInProgress)
{
    ReframeBinding reframe(framing(Reframe::Style::fill));
    FramingControls controls(&reframe, true);
    controls.show();
    QSignalSpy finds(&controls, &FramingControls::findFace);
    QPushButton* button = findFaceButton(&controls);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->toolTip(), QStringLiteral("Look for a face in the selection and frame it"));

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(finds.count(), 1);
    // While a search runs the button is disabled, so neither a mouse click nor a call to click()
    // emits findFace.
    controls.setFindingFace(true);
    EXPECT_FALSE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    button->click();
    EXPECT_EQ(finds.count(), 1);
    controls.setFindingFace(false);
    EXPECT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(finds.count(), 2);
}

TEST(LayoutShortcuts, HandsTheChoiceOnOnly)
{
    LayoutShortcuts shortcuts;
    shortcuts.show();
    // The choices are only recorded; the test has no binding for them to change.
    QList<Reframe::Style> chosen;
    QObject::connect(&shortcuts, &LayoutShortcuts::choose, [&](Reframe::Style style) { chosen << style; });
    const QList<QPushButton*> buttons = shortcuts.findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 3);
    // The shortcuts come in a different order from the Layout picker: split, blur, fill.
    EXPECT_EQ(buttons.at(0)->text(), QStringLiteral("Face Cam + Game"));
    EXPECT_EQ(buttons.at(1)->text(), QStringLiteral("Blurred Background"));
    EXPECT_EQ(buttons.at(2)->text(), QStringLiteral("Crop to Fill"));
    EXPECT_TRUE(buttons.at(0)->toolTip().endsWith(QStringLiteral("The face is found for you.")));
    for (QPushButton* button : buttons) {
        EXPECT_FALSE(button->icon().isNull());
        QTest::mouseClick(button, Qt::LeftButton);
    }
    EXPECT_EQ(chosen, (QList<Reframe::Style>{Reframe::Style::split, Reframe::Style::blur, Reframe::Style::fill}));
    EXPECT_EQ(shortcuts.grab().size(), shortcuts.size() * shortcuts.devicePixelRatio());
}

TEST(ResultBadge, ShowsTheSizeAndTheVerdict)
{
    QWidget space;
    space.resize(300, 500);
    space.show();
    // Parented to the space, which owns it and whose size it follows.
    auto* badge = new ResultBadge(&space);
    Reframe square;
    square.canvas = CanvasShape::square;
    badge->setPlan(LayoutPlan::make(square, 1920, 1080));
    // A square canvas from a 1920 × 1080 source gives 1080 × 1080.
    EXPECT_EQ(badge->lines(), QStringList{QStringLiteral("Result  1080 × 1080")});
    const int oneLine = badge->height();

    // A 200 s length puts a warning line above the size line and makes the badge taller.
    badge->setFit(PlatformFit::verdict(200, 1080, 1080));
    EXPECT_EQ(badge->lines(), (QStringList{QStringLiteral("Over 3 minutes: too long for Shorts and Reels"),
                                           QStringLiteral("Result  1080 × 1080")}));
    EXPECT_GT(badge->height(), oneLine);
    // The badge sits 6 px from the left and bottom edges; the extra 1 is because a QRect's bottom
    // is its top plus height minus one.
    EXPECT_EQ(badge->geometry().bottomLeft(), QPoint(6, 500 - 6 - 1));
    EXPECT_EQ(badge->toolTip(), QStringLiteral("A quick check of length and shape against the short-form platforms"));

    // It keeps to the corner when the space changes.
    space.resize(200, 300);
    EXPECT_EQ(badge->geometry().bottomLeft(), QPoint(6, 300 - 6 - 1));
    const QImage grab = badge->grab().toImage();
    EXPECT_EQ(grab.size(), badge->size() * grab.devicePixelRatio());
}

} // namespace
