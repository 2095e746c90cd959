// The replay graph's curve, its seeks from clicks and drags and its markers,
// driven with real mouse events on the widget.
#include "picker/ReplayGraph.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct Graph {
    Graph(int width, double start, double length)
    {
        graph.resize(width, 30);
        graph.setInset(14);
        graph.setDot(15);
        graph.setWindow(start, length);
    }
    QList<double> seeks()
    {
        QList<double> times;
        for (const QList<QVariant>& call : seekSpy)
            times << call.at(0).toDouble();
        return times;
    }
    ReplayGraph graph;
    QSignalSpy seekSpy{&graph, &ReplayGraph::seekRequested};
    QSignalSpy selectSpy{&graph, &ReplayGraph::momentSelected};
};

TEST(ReplayGraph, TheCurveKeepsAStripFreeAboveThePeak)
{
    const struct {
        const char* name;
        QList<double> samples;
        QList<QPointF> points; // the open curve's points, in order
    } cases[] = {
        {"no samples", {}, {}},
        {"one sample", {0.5}, {}},
        {"all zero along the bottom", {0, 0, 0}, {{0, 30}, {136, 30}, {272, 30}}},
        {"all one five points below the top", {1, 1}, {{0, 5}, {272, 5}}},
        {"a peak in the middle", {0, 1, 0.5}, {{0, 30}, {136, 5}, {272, 17.5}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QPainterPath open = ReplayGraph::curve(c.samples, 272, 30, false);
        ASSERT_EQ(open.elementCount(), c.points.size());
        for (int i = 0; i < c.points.size(); ++i) {
            EXPECT_DOUBLE_EQ(open.elementAt(i).x, c.points[i].x());
            EXPECT_DOUBLE_EQ(open.elementAt(i).y, c.points[i].y());
        }
        // The fill closes along the bottom edge.
        const QPainterPath closed = ReplayGraph::curve(c.samples, 272, 30, true);
        if (c.points.isEmpty()) {
            EXPECT_TRUE(closed.isEmpty());
        } else {
            const QPolygonF outline = closed.toFillPolygon();
            EXPECT_TRUE(outline.contains(QPointF(272, 30)));
            EXPECT_TRUE(outline.contains(QPointF(0, 30)));
            EXPECT_EQ(outline.boundingRect().bottom(), 30);
        }
    }
}

TEST(ReplayGraph, ClicksAndDragsSeekInsideTheWindow)
{
    // Zoomed to 40–160 s on a graph 300 wide: the curve runs from 14 to 286.
    Graph g(300, 40, 120);
    QTest::mouseClick(&g.graph, Qt::LeftButton, {}, QPoint(150, 20));
    EXPECT_EQ(g.seeks(), QList<double>{100});

    // A drag that leaves the graph holds at its ends.
    g.seekSpy.clear();
    QTest::mousePress(&g.graph, Qt::LeftButton, {}, QPoint(14, 20));
    QMouseEvent left(QEvent::MouseMove, QPointF(-50, 20), g.graph.mapToGlobal(QPointF(-50, 20)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(&g.graph, &left);
    QMouseEvent right(QEvent::MouseMove, QPointF(400, 20), g.graph.mapToGlobal(QPointF(400, 20)), Qt::NoButton,
                      Qt::LeftButton, {});
    QApplication::sendEvent(&g.graph, &right);
    QTest::mouseRelease(&g.graph, Qt::LeftButton, {}, QPoint(400, 20));
    EXPECT_EQ(g.seeks(), (QList<double>{40, 40, 160}));

    // Empty samples still take clicks; a graph narrower than its insets has
    // a curve one point wide.
    Graph narrow(20, 0, 10);
    EXPECT_EQ(narrow.graph.curveWidth(), 1);
    QTest::mouseClick(&narrow.graph, Qt::LeftButton, {}, QPoint(19, 20));
    EXPECT_EQ(narrow.seeks(), QList<double>{10});
}

TEST(ReplayGraph, MarkersStandOverTheirPeaksAndSelect)
{
    Graph g(300, 40, 120);
    const ReplayMoment middle{100, 95, 105, 1};
    const ReplayMoment atStart{40, 40, 45, 0.9};
    const ReplayMoment atEnd{160, 155, 160, 0.8};
    const ReplayMoment outside{160.5, 158, 163, 0.7};
    const ReplayMoment nearMiddle{102, 98, 108, 0.6};
    g.graph.setMoments({middle, atStart, atEnd, outside, nearMiddle});

    const std::optional<QRectF> mid = g.graph.markerRect(middle);
    ASSERT_TRUE(mid);
    EXPECT_DOUBLE_EQ(mid->center().x(), 150);
    EXPECT_EQ(mid->top(), 0);
    EXPECT_EQ(mid->width(), 15);
    EXPECT_DOUBLE_EQ(g.graph.markerRect(atStart)->center().x(), 14);
    EXPECT_DOUBLE_EQ(g.graph.markerRect(atEnd)->center().x(), 286);
    EXPECT_FALSE(g.graph.markerRect(outside));

    // A click on a marker selects and does not seek; where two overlap, the
    // later one, drawn on top, takes it.
    QTest::mouseClick(&g.graph, Qt::LeftButton, {}, QPoint(14, 7));
    ASSERT_EQ(g.selectSpy.size(), 1);
    EXPECT_EQ(g.selectSpy.at(0).at(0).value<ReplayMoment>(), atStart);
    QTest::mouseClick(&g.graph, Qt::LeftButton, {}, QPoint(151, 7));
    ASSERT_EQ(g.selectSpy.size(), 2);
    EXPECT_EQ(g.selectSpy.at(1).at(0).value<ReplayMoment>(), nearMiddle);
    EXPECT_TRUE(g.seeks().isEmpty());

    // Zooming away from a peak hides its marker.
    g.graph.setWindow(0, 30);
    EXPECT_FALSE(g.graph.markerRect(middle));
}

} // namespace
