/*
 * These tests drive a TimestampField bound to a SecondsBinding, inside a real shown window so that
 * focus can move between the field and a second line edit. They check how the bound seconds are
 * shown, when typed text is stored (on Return or on losing focus), that outside changes wait while
 * the user types, that unreadable text puts the current time back, and that the upper bound is
 * read at commit time.
 */
#include "quickcut/SecondsBinding.h"
#include "quickcut/TimestampField.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class TimestampFieldTest : public ::testing::Test {
protected:
    // The window must be active before any test moves focus, because focus-out is what stores
    // typed text.
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(other);
        field->setBounds(0, 600);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Selecting all first makes the typed keys replace the shown time instead of adding to it.
    void type(const QString& text)
    {
        field->setFocus();
        ASSERT_TRUE(field->hasFocus());
        field->selectAll();
        QTest::keyClicks(field, text);
    }

    SecondsBinding seconds{12.34};
    QWidget window;
    // Adding the field and the line edit to the layout reparents them to the window, which deletes
    // them.
    TimestampField* field = new TimestampField(&seconds);
    QLineEdit* other = new QLineEdit;
    QSignalSpy commits{field, &TimestampField::committed};
};

TEST_F(TimestampFieldTest, ShowsTheBoundTimeWithTenths)
{
    EXPECT_EQ(field->text(), QStringLiteral("0:12.3"));
    other->setFocus();
    // 3725.06 s is 1 h 2 min 5.06 s, shown with one decimal as 1:02:05.1.
    seconds.set(3725.06);
    EXPECT_EQ(field->text(), QStringLiteral("1:02:05.1"));
    seconds.set(-4);
    EXPECT_EQ(field->text(), QStringLiteral("0:00.0"));
}

TEST_F(TimestampFieldTest, ReturnStoresTheTypedTimeOnceAndLeavesTheField)
{
    type(QStringLiteral("1:30.54"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_FALSE(field->hasFocus());
    // The exact typed time, not the rounded text shown afterwards.
    EXPECT_DOUBLE_EQ(seconds.value(), 90.54);
    ASSERT_EQ(commits.size(), 1);
    EXPECT_DOUBLE_EQ(commits.at(0).at(0).toDouble(), 90.54);
    EXPECT_EQ(field->text(), QStringLiteral("1:30.5"));
}

TEST_F(TimestampFieldTest, LeavingTheFieldStoresWhatWasTyped)
{
    type(QStringLiteral("75.25"));
    other->setFocus();
    EXPECT_DOUBLE_EQ(seconds.value(), 75.25);
    ASSERT_EQ(commits.size(), 1);
    EXPECT_EQ(field->text(), QStringLiteral("1:15.3"));
}

TEST_F(TimestampFieldTest, OutsideChangesWaitWhileTheUserTypes)
{
    type(QStringLiteral("4"));
    seconds.set(20);
    EXPECT_EQ(field->text(), QStringLiteral("4"));
    other->setFocus();
    // What was typed replaces the outside change.
    EXPECT_EQ(seconds.value(), 4);

    // Focus without typing: leaving shows the newer time and stores nothing.
    field->setFocus();
    seconds.set(33.3);
    EXPECT_EQ(field->text(), QStringLiteral("0:04.0"));
    other->setFocus();
    EXPECT_DOUBLE_EQ(seconds.value(), 33.3);
    EXPECT_EQ(field->text(), QStringLiteral("0:33.3"));
    EXPECT_EQ(commits.size(), 1);
}

TEST_F(TimestampFieldTest, TextThatIsNoTimePutsTheCurrentTimeBack)
{
    // An empty string would type no keys at all, so it is sent as a single space.
    for (const QString& bad : {QStringLiteral("1:2:3:4"), QStringLiteral("soon"), QStringLiteral("3x"), QString()}) {
        type(bad.isEmpty() ? QStringLiteral(" ") : bad);
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_DOUBLE_EQ(seconds.value(), 12.34) << bad.toStdString();
        EXPECT_EQ(field->text(), QStringLiteral("0:12.3")) << bad.toStdString();
    }
    EXPECT_EQ(commits.size(), 0);
}

TEST_F(TimestampFieldTest, BoundsAreReadWhenCommitting)
{
    double highest = 50;
    field->setMaximum([&highest] { return highest; });
    // The bound is changed after it is installed, so the 20 s clamp shows that the function is
    // called at commit time.
    highest = 20;
    type(QStringLiteral("45"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(seconds.value(), 20);
    ASSERT_EQ(commits.size(), 1);
    EXPECT_EQ(commits.at(0).at(0).toDouble(), 20);
}

} // namespace
