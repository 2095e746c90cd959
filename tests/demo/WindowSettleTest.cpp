// The tour's waits in place of fixed pauses: they end once what the next
// picture needs has come, and a wait that runs out names its step.
#include "TestSupport.h"
#include "demo/DemoRun.h"
#include "demo/WindowSettle.h"
#include "library/ClipLibrary.h"
#include "library/PlayerController.h"
#include "quickcut/QuickCutModel.h"
#include "quickcut/QuickCutWindowController.h"
#include "sequence/TimelineModel.h"
#include "shell/AppCoordinator.h"
#include "kit/Preferences.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class WindowSettleTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    Preferences preferences{dir.filePath(QStringLiteral("prefs.json"))};
    AppCoordinator coordinator{&preferences, dir.filePath(QStringLiteral("library"))};
    DemoRun run{&coordinator, dir.path(), DemoEnvironment()};

    // The task's error text, "" when it finished well.
    static std::string outcome(const QFuture<void>& task)
    {
        try {
            QFuture<void>(task).waitForFinished();
        } catch (const AppError& error) {
            return error.errorDescription().toStdString();
        }
        return "";
    }
};

TEST_F(WindowSettleTest, AWaitEndsOnceSettledAtTwoLooksInARowAndNamesItsStepWhenItRunsOut)
{
    const struct {
        const char* name;
        // What is awaited at the given look (0, 1, 2, …).
        std::function<QString(int look)> waiting;
        std::string expected;
    } cases[] = {
        {"settled at once", [](int) { return QString(); }, ""},
        {"settled from the fourth look", [](int look) { return look < 3 ? QStringLiteral("a frame") : QString(); }, ""},
        {"never settled",
         [](int) { return QStringLiteral("the face box"); },
         "reshape: the split framing: still waiting for the face box after 0.4 s"},
        // A look that happens to find nothing awaited is not enough.
        {"settled at every other look only",
         [](int look) { return look % 2 ? QStringLiteral("the editor's sequence") : QString(); },
         "reshape: the split framing: still waiting for the editor's sequence after 0.4 s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto looks = std::make_shared<int>(0);
        const std::function<QString()> waiting = [looks, &c] { return c.waiting((*looks)++); };
        const QFuture<void> task =
            WindowSettle::until(run, waiting, QStringLiteral("reshape: the split framing"), 0.4);
        ASSERT_TRUE(TestSupport::waitFor(task, 10000));
        EXPECT_EQ(outcome(task), c.expected);
    }
}

// Edits with a settled wait between them are steps of their own in the
// undo history, however fast the machine: one undo takes back only the last.
TEST_F(WindowSettleTest, EditsWithASettleBetweenThemAreUndoneOneByOne)
{
    TimelineModel* timeline = coordinator.timeline();
    QList<TimelineClip> pieces;
    for (int edit = 1; edit <= 3; ++edit) {
        pieces.append(TimelineClip{QUuid::createUuid(), QUuid::createUuid(), 0.0, double(edit), std::nullopt});
        timeline->setClips(pieces);
        const QFuture<void> settled = WindowSettle::windows(run, QStringLiteral("the sequence"), 0);
        ASSERT_TRUE(TestSupport::waitFor(settled, 10000));
        ASSERT_EQ(outcome(settled), "");
    }
    for (qsizetype left : {2, 1, 0}) {
        timeline->undo();
        EXPECT_EQ(timeline->clips().size(), left);
    }
}

// Two seconds of red, then three of blue: a picture shows which moment the
// player stands at.
QString redThenBlue()
{
    return TestSupport::makeMedia(
        QStringLiteral("red-then-blue.mp4"),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("color=c=red:s=320x240:r=10:d=2"), QStringLiteral("-f"), QStringLiteral("lavfi"),
         QStringLiteral("-i"), QStringLiteral("color=c=blue:s=320x240:r=10:d=3"), QStringLiteral("-filter_complex"),
         QStringLiteral("[0:v][1:v]concat=n=2:v=1:a=0,format=yuv420p[v]"), QStringLiteral("-map"),
         QStringLiteral("[v]"), QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
         QStringLiteral("ultrafast"), QStringLiteral("-g"), QStringLiteral("50")});
}

TEST_F(WindowSettleTest, SettledWindowsShowThePictureOfWherePlayerStands)
{
    const QString source = redThenBlue();
    ASSERT_FALSE(source.isEmpty());
    const QFuture<MediaClip> adopted = coordinator.library()->adopt(source, QStringLiteral("Red Then Blue"));
    ASSERT_TRUE(TestSupport::waitFor(adopted));

    // Opened at its in point of 3 s: the first picture mpv shows is the
    // red one at 0 s, the settled one the blue one at 3 s.
    coordinator.showQuickCut(adopted.result(), 3.0, 4.5);
    Automation looks = coordinator.automation();
    QuickCutWindowController* controller = looks.quickCut();
    ASSERT_TRUE(controller && controller->model());
    PlayerController* player = controller->model()->player();
    EXPECT_NE(looks.waitingFor().toStdString(), "") << "nothing has opened yet";

    const struct {
        const char* name;
        std::optional<double> seek;
        QColor colour;
    } cases[] = {
        {"opened at its in point", std::nullopt, Qt::blue},
        {"sought back to 0.5 s", 0.5, Qt::red},
        {"sought to 4 s", 4.0, Qt::blue},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.seek)
            player->seek(*c.seek);
        const QFuture<void> settled = WindowSettle::windows(run, QStringLiteral("Quick Cut"), 0);
        ASSERT_TRUE(TestSupport::waitFor(settled, 60000));
        ASSERT_EQ(outcome(settled), "");
        const QImage frame = player->player()->currentFrame();
        ASSERT_FALSE(frame.isNull());
        const QColor centre = frame.pixelColor(frame.width() / 2, frame.height() / 2);
        EXPECT_GT(c.colour == Qt::blue ? centre.blue() : centre.red(), 200) << centre.name().toStdString();
        EXPECT_LT(c.colour == Qt::blue ? centre.red() : centre.blue(), 60) << centre.name().toStdString();
    }
}

} // namespace
