#include "quickcut/RangeTrimView.h"
#include "quickcut/SecondsBinding.h"
#include "kit/Theme.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// A 228-point strip over 10 s: 200 usable points, 20 points a second; the
// strip itself starts 4 points down (the playhead's overhang).
class RangeTrimViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view.setDuration(10);
        view.setStripHeight(54);
        view.resize(228, 62);
    }

    // A pointer event at a point of the strip (y counted from the strip's top).
    void send(QEvent::Type type, double x, double y = 27)
    {
        const QPointF local(x, y + 4);
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, local, view.mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(&view, &event);
    }

    SecondsBinding in{2};
    SecondsBinding out{8};
    RangeTrimView view{&in, &out};
    QSignalSpy scrubs{&view, &RangeTrimView::scrubbed};
};

TEST_F(RangeTrimViewTest, PressOnTheMediaScrubsAtOnceWithoutMovingThePoints)
{
    send(QEvent::MouseButtonPress, 14 + 100);
    ASSERT_EQ(scrubs.size(), 1);
    EXPECT_DOUBLE_EQ(scrubs.at(0).at(0).toDouble(), 5);
    send(QEvent::MouseMove, 14 + 130);
    send(QEvent::MouseMove, 14 + 400); // beyond the end: the clip's end
    send(QEvent::MouseButtonRelease, 14 + 400);
    ASSERT_EQ(scrubs.size(), 3);
    EXPECT_DOUBLE_EQ(scrubs.at(1).at(0).toDouble(), 6.5);
    EXPECT_DOUBLE_EQ(scrubs.at(2).at(0).toDouble(), 10);
    EXPECT_EQ(in.value(), 2);
    EXPECT_EQ(out.value(), 8);
}

TEST_F(RangeTrimViewTest, PressInAHandleBandWithoutAHandleDoesNothing)
{
    in.set(5); // the start handle now lies at 100…114
    send(QEvent::MouseButtonPress, 5);
    send(QEvent::MouseMove, 40);
    send(QEvent::MouseButtonRelease, 40);
    EXPECT_EQ(scrubs.size(), 0);
    EXPECT_EQ(in.value(), 5);
}

TEST_F(RangeTrimViewTest, HandleDragsFollowTheTravelNotThePointer)
{
    // The end handle spans 174…188; grabbed at its right edge, off centre.
    send(QEvent::MouseButtonPress, 187);
    send(QEvent::MouseMove, 186.5); // under a point of travel: no drag yet
    EXPECT_EQ(out.value(), 8);
    EXPECT_EQ(scrubs.size(), 0);
    send(QEvent::MouseMove, 167); // 20 points left: one second earlier
    EXPECT_DOUBLE_EQ(out.value(), 7);
    ASSERT_EQ(scrubs.size(), 1);
    EXPECT_DOUBLE_EQ(scrubs.at(0).at(0).toDouble(), 7);
    send(QEvent::MouseMove, 0); // far past the start handle
    EXPECT_NEAR(out.value(), 2.1, 1e-9);
    send(QEvent::MouseButtonRelease, 0);
    EXPECT_EQ(in.value(), 2);

    // A new drag takes its anchor afresh: the start handle (now 20…34),
    // grabbed 3 points outside it (within the grab margin), moved right past
    // the end.
    in.set(1);
    send(QEvent::MouseButtonPress, 37);
    send(QEvent::MouseMove, 37 + 300);
    send(QEvent::MouseButtonRelease, 37 + 300);
    EXPECT_NEAR(in.value(), 2.0, 1e-9); // 2.1 − 0.1
}

TEST_F(RangeTrimViewTest, AClickOnAHandleChangesNothing)
{
    send(QEvent::MouseButtonPress, 47);
    send(QEvent::MouseButtonRelease, 47);
    EXPECT_EQ(in.value(), 2);
    EXPECT_EQ(scrubs.size(), 0);
}

TEST_F(RangeTrimViewTest, NoLengthPutsEverythingAtTheStart)
{
    view.setDuration(0);
    in.set(0);
    out.set(0);
    send(QEvent::MouseButtonPress, 150);
    send(QEvent::MouseButtonRelease, 150);
    ASSERT_EQ(scrubs.size(), 1);
    EXPECT_EQ(scrubs.at(0).at(0).toDouble(), 0);
    // Both handles sit at the left end; the end handle, on top, is dragged.
    send(QEvent::MouseButtonPress, 20);
    send(QEvent::MouseMove, 80);
    send(QEvent::MouseButtonRelease, 80);
    EXPECT_EQ(out.value(), 0);
}

TEST_F(RangeTrimViewTest, DrawsDimsSelectionEdgesAndPlayhead)
{
    view.setPlayhead(5);
    QImage picture(view.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    view.render(&picture);

    // Colours compared at 8 bits a channel, as painted.
    const auto at = [&picture](int x, int stripY) { return picture.pixel(x, stripY + 4); };
    const auto ground = Theme::stripBackground().rgb();
    const auto isRed = [&picture](int x, int y) {
        const QColor c = picture.pixelColor(x, y);
        return c.red() > 200 && c.green() < 120 && c.blue() < 120;
    };
    // Inside the selection the strip's ground shows undimmed; outside it is dimmed.
    EXPECT_EQ(at(80, 27), ground);
    EXPECT_LT(qGray(at(25, 27)), qGray(ground));
    EXPECT_LT(qGray(at(200, 27)), qGray(ground));
    // The yellow edges along the top and bottom of the selection, and the handles.
    EXPECT_EQ(at(80, 1), Theme::trim().rgb());
    EXPECT_EQ(at(80, 52), Theme::trim().rgb());
    EXPECT_EQ(at(44, 10), Theme::trim().rgb());
    EXPECT_EQ(at(184, 10), Theme::trim().rgb());
    // The red playhead at 5 s reaches into the overhang above the strip.
    EXPECT_TRUE(isRed(114, 20));
    EXPECT_GT(picture.pixelColor(114, 1).alpha(), 0);

    view.setPlayhead(std::nullopt);
    picture.fill(Qt::transparent);
    view.render(&picture);
    EXPECT_EQ(picture.pixel(114, 20), ground);
}

} // namespace
