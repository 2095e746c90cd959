// The responsiveness measures' figures and their pointer drag.
#include "TestSupport.h"

#include "demo/DemoRun.h"
#include "demo/LagMeasures.h"

#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <limits>

namespace {

// processorPercent is processor time over elapsed time as a whole percent: 0.999 over 1 is 99.9,
// truncated to 99; 3 over 2 gives 150, above 100; zero, negative or NaN input gives 0.
TEST(LagMeasuresTest, ProcessorShareIsWholePercentAndNeverDividesByNoTime)
{
    struct Case {
        double processor;
        double elapsed;
        int percent;
    };
    const Case cases[] = {
        {0.999, 1, 99},     // truncated, not rounded
        {3, 2, 150},        // several threads at once
        {0.5, 0, 0},        // no time passed
        {0.5, -1, 0},       // a clock that went back
        {std::numeric_limits<double>::quiet_NaN(), 1, 0},
        {0.5, std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LagMeasures::processorPercent(c.processor, c.elapsed), c.percent)
            << c.processor << " over " << c.elapsed;
}

// jumped compares the new value with the old: 1.0 to 0.998 goes back 0.002, more than 0.001; to
// 0.9995 only 0.0005; 1.3 goes ahead 0.3, more than 0.25, while 1.2 goes ahead 0.2.
TEST(LagMeasuresTest, TheResultPaneJumpsBackByMoreThanAMillisecondOrAheadByMoreThanAQuarter)
{
    struct Case {
        double from;
        double to;
        bool jumped;
    };
    const Case cases[] = {
        {1.0, 0.998, true}, {1.0, 0.9995, false}, {1.0, 1.3, true}, {1.0, 1.2, false}, {1.0, 1.0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LagMeasures::jumped(c.from, c.to), c.jumped) << c.from << " to " << c.to;
}

TEST(LagMeasuresTest, TheTypicalTimeIsTheMiddleOneOfTheSorted)
{
    QList<double> forty;
    // Filled from 40 down to 1, so typical only passes if it sorts.
    for (int i = 40; i >= 1; --i)
        forty.append(i);
    // Sorted 1 to 40, index 40 / 2 = 20 holds 21; with 39 values, index 19 holds 20; no values
    // give 0.
    EXPECT_EQ(LagMeasures::typical(forty), 21); // the 21st smallest
    forty.removeAll(40.0);
    EXPECT_EQ(LagMeasures::typical(forty), 20); // of 39, the 20th
    EXPECT_EQ(LagMeasures::typical({}), 0);
}

// Records the pointer as a crop box would see it.
class PointerLog : public QWidget {
public:
    // Each pointer event's type and scene position, in order of arrival.
    QList<std::pair<QEvent::Type, QPointF>> events;
    // The x of the latest move, the value the pull watches.
    double movedTo = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override { events.append({event->type(), event->scenePosition()}); }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        events.append({event->type(), event->scenePosition()});
        movedTo = event->scenePosition().x();
    }
    void mouseReleaseEvent(QMouseEvent* event) override { events.append({event->type(), event->scenePosition()}); }
};

TEST(LagMeasuresTest, APullPressesMovesSixteenTimesFivePointsApartAndReleasesEightyPointsOn)
{
    QTemporaryDir dir;
    // No coordinator is given; the pull only needs the run and the widget.
    DemoRun run(nullptr, dir.path(), DemoEnvironment());
    PointerLog window;
    window.resize(400, 300);
    // Shown so it can receive the synthesized mouse events.
    window.show();
    LagMeasures measures(run, nullptr, &window);
    // The press is at (100, 150) over a 400-point pane, and the watched value is movedTo / 400:
    // each move at x gives x / 400, and 400 × that travel gives back x.
    const QFuture<void> pulled = measures.pull(QPointF(100, 150), 400, [&window] { return window.movedTo / 400; });
    ASSERT_TRUE(TestSupport::waitFor(pulled, 10000));

    // One press, 16 moves and one release: 18 events.
    ASSERT_EQ(window.events.size(), 18);
    EXPECT_EQ(window.events.first(), std::make_pair(QEvent::MouseButtonPress, QPointF(100, 150)));
    // Move n lands at 100 + 5n, so the sixteenth is at 180, where the release follows.
    for (int step = 1; step <= 16; ++step)
        EXPECT_EQ(window.events.at(step), std::make_pair(QEvent::MouseMove, QPointF(100 + 5 * step, 150)));
    EXPECT_EQ(window.events.last(), std::make_pair(QEvent::MouseButtonRelease, QPointF(180, 150)));
    // Each figure is the pane width times the watched value's travel since the press.
    ASSERT_EQ(measures.pulled().size(), 16);
    EXPECT_DOUBLE_EQ(measures.pulled().first(), 105); // 0 at the press, then 105 / 400 of 400 points
    EXPECT_DOUBLE_EQ(measures.pulled().last(), 180);
}

} // namespace
