#include "core/quickcut/TrimStripGeometry.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using Handle = TrimStripGeometry::Handle;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(TrimStripGeometry, PositionsAcrossTheUsableWidth)
{
    struct Case {
        double width, duration, seconds, usable, x;
    };
    // 228 points wide: 200 usable between the two 14-point handle bands.
    for (const Case c : {Case{228, 10, 0, 200, 0}, Case{228, 10, 5, 200, 100}, Case{228, 10, 10, 200, 200},
                         Case{228, 10, -3, 200, 0}, Case{228, 10, 14, 200, 200}, Case{228, 10, nan, 200, 0},
                         // No length: everything sits at the left end.
                         Case{228, 0, 5, 200, 0}, Case{228, -1, 5, 200, 0},
                         // Narrower than both handles and a point: one usable point.
                         Case{20, 10, 10, 1, 1}, Case{29, 10, 5, 1, 0.5}, Case{0, 10, 10, 1, 1}}) {
        const TrimStripGeometry strip(c.width, 54, c.duration);
        EXPECT_DOUBLE_EQ(strip.usable(), c.usable) << c.width << " " << c.seconds;
        EXPECT_DOUBLE_EQ(strip.x(c.seconds), c.x) << c.width << " " << c.seconds;
    }
}

TEST(TrimStripGeometry, ScrubTimeUnderThePointer)
{
    struct Case {
        double duration, p, seconds;
    };
    for (const Case c : {Case{10, 0, 0}, Case{10, 50, 2.5}, Case{10, 200, 10}, Case{10, 260, 10}, Case{10, -20, 0},
                         Case{10, nan, 0}, Case{0, 50, 0}, Case{-5, 50, 0}}) {
        const TrimStripGeometry strip(228, 54, c.duration);
        EXPECT_DOUBLE_EQ(strip.timeAt(c.p), c.seconds) << c.duration << " " << c.p;
    }
}

TEST(TrimStripGeometry, HandleDragsFollowTheTravelAndKeepTheGap)
{
    struct Case {
        Handle handle;
        double duration, inPoint, outPoint, travel, stored;
    };
    // The anchor is the dragged handle's own position, so only the travel counts.
    for (const Case c : {
             Case{Handle::end, 10, 2, 8, -20, 7},       // 8 s − 1 s of travel
             Case{Handle::end, 10, 2, 8, -200, 2.1},    // past the start: 0.1 s after it
             Case{Handle::end, 10, 2, 8, 100, 10},      // never past the end
             Case{Handle::start, 10, 2, 8, 20, 3},
             Case{Handle::start, 10, 2, 8, 200, 7.9},   // past the end: 0.1 s before it
             Case{Handle::start, 10, 2, 8, -100, 0},    // never before 0
             Case{Handle::end, 0.05, 0, 0.05, -10, 0.05}, // clip shorter than the gap
             Case{Handle::start, 0.05, 0, 0.05, 10, 0},
             Case{Handle::end, 0, 0, 0, 30, 0},         // no length: every point is 0
             Case{Handle::start, 0, 0, 0, 30, 0},
         }) {
        const TrimStripGeometry strip(228, 54, c.duration);
        const double anchor = strip.x(c.handle == Handle::start ? c.inPoint : c.outPoint);
        const double time = strip.dragTime(anchor, c.travel);
        EXPECT_NEAR(strip.dragged(c.handle, time, c.inPoint, c.outPoint), c.stored, 1e-9)
            << int(c.handle) << " " << c.duration << " " << c.travel;
    }
}

TEST(TrimStripGeometry, LayersOfASelection)
{
    const TrimStripGeometry strip(228, 54, 10);
    EXPECT_EQ(strip.mediaArea(), QRectF(14, 0, 200, 54));
    EXPECT_EQ(strip.dimBefore(2), QRectF(14, 0, 40, 54));
    EXPECT_EQ(strip.dimAfter(8), QRectF(174, 0, 40, 54));
    EXPECT_EQ(strip.topEdge(2, 8), QRectF(54, 0, 120, 3));
    EXPECT_EQ(strip.bottomEdge(2, 8), QRectF(54, 51, 120, 3));
    // The start handle fills the band left of its time, the end handle the band right of it.
    EXPECT_EQ(strip.handleRect(Handle::start, 2), QRectF(40, 0, 14, 54));
    EXPECT_EQ(strip.handleRect(Handle::end, 8), QRectF(174, 0, 14, 54));
    EXPECT_EQ(strip.grabArea(Handle::end, 8), QRectF(170, -4, 22, 62));
    EXPECT_EQ(strip.playhead(5), QRectF(112.5, -4, 3, 62));
    // A playhead outside the clip is drawn at the nearer end.
    EXPECT_EQ(strip.playhead(-2), QRectF(12.5, -4, 3, 62));
    EXPECT_EQ(strip.playhead(30), QRectF(212.5, -4, 3, 62));
    // An in point above the out point: no selection edges, the dims follow each point.
    EXPECT_EQ(strip.topEdge(8, 2).width(), 0);
    EXPECT_EQ(strip.dimBefore(8).width(), 160);
    EXPECT_EQ(strip.dimAfter(2).width(), 160);
}

} // namespace
