// How a demo run ends: "done.txt" says "ok" only when everything succeeded.
#include "TestSupport.h"
#include "demo/DemoRun.h"
#include "shell/AppCoordinator.h"
#include "kit/Async.h"
#include "kit/Preferences.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A step error with a fixed description, so each failing case expects done.txt to read "failed:
// Downloaded file not found".
class StepFailed : public AppError {
public:
    QString errorDescription() const override { return QStringLiteral("Downloaded file not found"); }
};

// Gives "<missing>" when no marker was written, so a run that never ended with a marker fails the
// comparison instead of matching an empty text.
QString done(const QString& folder)
{
    QFile file(folder + QStringLiteral("/done.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing>");
    return QString::fromUtf8(file.readAll());
}

// Each test gets its own temporary folder holding the preferences, the library and the
// coordinator, and the runs write their pictures and done.txt at that folder's root.
class DemoRunTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    Preferences preferences{dir.filePath(QStringLiteral("prefs.json"))};
    AppCoordinator coordinator{&preferences, dir.filePath(QStringLiteral("library"))};

    // Runs the scenario to its end; returns the text of "done.txt".
    QString runToEnd(const DemoRun::Scenario& scenario, bool* ok = nullptr)
    {
        // A fresh DemoRun per call keeps the looped cases from sharing state; onEnded records
        // whether the run succeeded, and the wait gives up after ten seconds.
        DemoRun run(&coordinator, dir.path(), DemoEnvironment());
        std::optional<bool> ended;
        run.onEnded = [&ended](bool success) { ended = success; };
        run.start(scenario, QStringLiteral("test scenario"));
        EXPECT_TRUE(TestSupport::waitUntil([&] { return ended.has_value(); }, 10000));
        // A run that never reported its end counts as not successful.
        if (ok)
            *ok = ended.value_or(false);
        return done(dir.path());
    }
};

TEST_F(DemoRunTest, EachWayOfEndingWritesItsText)
{
    QLabel window(QStringLiteral("A window"));
    window.resize(200, 100);
    const struct {
        const char* name;
        DemoRun::Scenario scenario;
        QString expected;
    } cases[] = {
        {"finished", [](DemoRun& run) { return run.pause(0.01); }, QStringLiteral("ok")},
        {"pictured", [&window](DemoRun& run) {
             run.shot(&window, QStringLiteral("1-window.png"));
             return run.pause(0);
         },
         QStringLiteral("ok")},
        {"failing step", [](DemoRun&) { return Async::failed<void>(StepFailed()); },
         QStringLiteral("failed: Downloaded file not found")},
        {"throwing at once", [](DemoRun&) -> QFuture<void> { throw StepFailed(); },
         QStringLiteral("failed: Downloaded file not found")},
        {"missing window", [](DemoRun& run) {
             // A null window cannot be pictured: the run fails naming the picture, and no file is
             // written for it.
             run.shot(nullptr, QStringLiteral("2-gone.png"));
             return run.pause(0);
         },
         QStringLiteral("failed: could not picture 2-gone.png")},
        {"not built", DemoRun::Scenario(), QStringLiteral("failed: the test scenario is not part of this build")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier marker is replaced whole.
        ASSERT_TRUE(DemoRun::writeDone(dir.path(), QStringLiteral("ok, from an earlier run that went on")));
        bool ok = false;
        EXPECT_EQ(runToEnd(c.scenario, &ok), c.expected);
        // The success flag from onEnded agrees with the marker: true only when the text is exactly
        // "ok".
        EXPECT_EQ(ok, c.expected == QLatin1String("ok"));
    }
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("1-window.png"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("2-gone.png"))));
}

TEST_F(DemoRunTest, PicturesTakenBeforeAFailureStay)
{
    QLabel window(QStringLiteral("Before the failure"));
    window.resize(200, 100);
    // The picture is taken before the pause, and the failure is thrown in the continuation after
    // it.
    const QString text = runToEnd([&window](DemoRun& run) {
        run.shot(&window, QStringLiteral("13-picker.png"));
        return run.pause(0.01).then([] { throw StepFailed(); });
    });
    EXPECT_EQ(text, QStringLiteral("failed: Downloaded file not found"));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("13-picker.png"))));
}

} // namespace
