// Which switches the demo reads from the environment and what they decide.
#include "demo/DemoDriver.h"
#include "demo/DemoEnvironment.h"
#include "demo/DemoMode.h"
#include "kit/Preferences.h"

#include <QDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

using Scenario = DemoEnvironment::Scenario;
using Values = QHash<QString, QString>;

// A set of environment values given to DemoEnvironment and the scenario it must pick from them.
struct ScenarioCase {
    Values values;
    Scenario expected;
};

TEST(DemoSwitches, TheFirstMatchingSwitchChoosesTheScenario)
{
    const QString only = QStringLiteral("TRIMORA_DEMO_ONLY");
    // From the cases: UPDATE_DOWNLOADER "1" wins over ONLY, but "true" does not count, so ONLY
    // then decides. Replay also needs TRIMORA_DEMO_LINK to be present, even when empty, and retry
    // needs STUB_DIR. ONLY matches exactly, with no case folding or trimming. Any other or empty
    // value falls back to the tour.
    const ScenarioCase cases[] = {
        {{}, Scenario::tour},
        {{{QStringLiteral("TRIMORA_DEMO_UPDATE_DOWNLOADER"), QStringLiteral("1")}, {only, QStringLiteral("looks")}},
         Scenario::downloaderUpdate},
        {{{QStringLiteral("TRIMORA_DEMO_UPDATE_DOWNLOADER"), QStringLiteral("true")}, {only, QStringLiteral("looks")}},
         Scenario::looks},
        {{{only, QStringLiteral("timing")}}, Scenario::timing},
        {{{only, QStringLiteral("replay")}}, Scenario::tour},
        {{{only, QStringLiteral("replay")}, {QStringLiteral("TRIMORA_DEMO_LINK"), QString()}}, Scenario::replay},
        {{{only, QStringLiteral("retry")}}, Scenario::tour},
        {{{only, QStringLiteral("retry")}, {QStringLiteral("STUB_DIR"), QStringLiteral("/tmp/stub")}}, Scenario::retry},
        {{{only, QStringLiteral("fixwords")}}, Scenario::fixwords},
        {{{only, QStringLiteral("lag")}}, Scenario::lag},
        {{{only, QStringLiteral("censor")}}, Scenario::censor},
        {{{only, QStringLiteral("advert")}}, Scenario::advert},
        {{{only, QStringLiteral("split")}}, Scenario::split},
        {{{only, QStringLiteral("motion")}}, Scenario::motion},
        {{{only, QStringLiteral("Looks")}}, Scenario::tour},
        {{{only, QStringLiteral("looks ")}}, Scenario::tour},
        {{{only, QStringLiteral("nonsense")}}, Scenario::tour},
        {{{only, QString()}}, Scenario::tour},
    };
    for (const ScenarioCase& c : cases) {
        SCOPED_TRACE(c.values.value(only).toStdString());
        // DemoEnvironment is built from the hash rather than the process environment, so these
        // cases leave the real environment alone.
        EXPECT_EQ(DemoEnvironment(c.values).scenario(), c.expected);
    }
}

// From the cases: pieces are split on ':', empty ones are dropped, relative ones are resolved
// against the current directory, and order is kept. Unset and empty both give an empty list.
TEST(DemoSwitches, TheFileListDropsEmptyPiecesAndKeepsTheOrder)
{
    const QString cwd = QDir::currentPath();
    const struct {
        std::optional<QString> value;
        QStringList expected;
    } cases[] = {
        {std::nullopt, {}},
        {QString(), {}},
        {QStringLiteral(":::"), {}},
        {QStringLiteral("::/media/a.mp4::/media/b.mov:"), {QStringLiteral("/media/a.mp4"), QStringLiteral("/media/b.mov")}},
        {QStringLiteral("b.mp4:/x/a.mp4"), {cwd + QStringLiteral("/b.mp4"), QStringLiteral("/x/a.mp4")}},
    };
    for (const auto& c : cases) {
        Values values;
        // The variable is inserted only when the case has a value, so "unset" stays distinct from
        // "set but empty".
        if (c.value)
            values.insert(QStringLiteral("TRIMORA_DEMO_FILES"), *c.value);
        EXPECT_EQ(DemoEnvironment(values).files(), c.expected) << c.value.value_or(QStringLiteral("<unset>")).toStdString();
    }
}

TEST(DemoSwitches, TheFolderAndTheAppearance)
{
    // With TRIMORA_DEMO_DIR unset there is no folder; a relative value is resolved against the
    // current directory, and a trailing slash is dropped.
    EXPECT_FALSE(DemoEnvironment().folder());
    EXPECT_EQ(DemoEnvironment({{QStringLiteral("TRIMORA_DEMO_DIR"), QStringLiteral("out/demo")}}).folder(),
              QDir::currentPath() + QStringLiteral("/out/demo"));
    EXPECT_EQ(DemoEnvironment({{QStringLiteral("TRIMORA_DEMO_DIR"), QStringLiteral("/abs/x/")}}).folder(),
              QStringLiteral("/abs/x"));

    using Appearance = DemoEnvironment::Appearance;
    // Only the exact value "light" gives light; any other set value, even "Light" or empty, gives
    // dark; unset gives no appearance.
    const struct {
        std::optional<QString> value;
        std::optional<Appearance> expected;
    } cases[] = {
        {std::nullopt, std::nullopt},
        {QStringLiteral("light"), Appearance::light},
        {QStringLiteral("Light"), Appearance::dark},
        {QString(), Appearance::dark},
        {QStringLiteral("dark"), Appearance::dark},
    };
    for (const auto& c : cases) {
        Values values;
        if (c.value)
            values.insert(QStringLiteral("TRIMORA_DEMO_APPEARANCE"), *c.value);
        EXPECT_EQ(DemoEnvironment(values).appearance(), c.expected);
    }
}

TEST(DemoSwitches, EnabledByTheFolderVariableHiddenUnlessVisibleIsExactlyOne)
{
    const struct {
        std::optional<QByteArray> dir;
        std::optional<QByteArray> visible;
        bool enabled;
        bool hidden;
    } cases[] = {
        {std::nullopt, std::nullopt, false, false},
        {std::nullopt, QByteArray("1"), false, false},
        {QByteArray(""), std::nullopt, true, true},
        {QByteArray("/tmp/d"), std::nullopt, true, true},
        {QByteArray("/tmp/d"), QByteArray("1"), true, false},
        {QByteArray("/tmp/d"), QByteArray("0"), true, true},
        {QByteArray("/tmp/d"), QByteArray("01"), true, true},
        {QByteArray("/tmp/d"), QByteArray(" 1"), true, true},
        {QByteArray("/tmp/d"), QByteArray("true"), true, true},
    };
    // DemoMode reads the process environment, so each case sets or unsets the real variables. A
    // present TRIMORA_DEMO_DIR, even an empty one, enables the demo. Hidden holds unless
    // TRIMORA_DEMO_VISIBLE is exactly "1", and without the folder variable neither holds.
    for (const auto& c : cases) {
        if (c.dir)
            qputenv("TRIMORA_DEMO_DIR", *c.dir);
        else
            qunsetenv("TRIMORA_DEMO_DIR");
        if (c.visible)
            qputenv("TRIMORA_DEMO_VISIBLE", *c.visible);
        else
            qunsetenv("TRIMORA_DEMO_VISIBLE");
        SCOPED_TRACE(c.dir.value_or("<unset>").toStdString() + " / " + c.visible.value_or("<unset>").toStdString());
        EXPECT_EQ(DemoMode::isEnabled(), c.enabled);
        EXPECT_EQ(DemoMode::isHidden(), c.hidden);
    }
    // Cleared afterwards so that later tests in the same process do not start in demo mode.
    qunsetenv("TRIMORA_DEMO_DIR");
    qunsetenv("TRIMORA_DEMO_VISIBLE");
}

// Outside the demo the start is an ordinary one, whatever else is set; in
// it, each switch reaches the part it concerns.
TEST(DemoSwitches, TheLaunchOptionsFollowTheSwitches)
{
    const struct {
        bool demo;
        bool visible;
    } cases[] = {{false, false}, {true, false}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.demo) + " / " + std::to_string(c.visible));
        if (c.demo)
            qputenv("TRIMORA_DEMO_DIR", "/tmp/d");
        else
            qunsetenv("TRIMORA_DEMO_DIR");
        if (c.visible)
            qputenv("TRIMORA_DEMO_VISIBLE", "1");
        else
            qunsetenv("TRIMORA_DEMO_VISIBLE");
        // Set in every case, including the non-demo one, to show these are ignored outside the
        // demo.
        qputenv("TRIMORA_DEMO_DOWNLOADER", "/tmp/stub-downloader");
        qputenv("TRIMORA_DEMO_RELEASE_SERVICE", "http://127.0.0.1:9");
        const LaunchOptions options = DemoDriver::launchOptions();
        EXPECT_EQ(options.joinsRunningInstance, !c.demo);
        EXPECT_EQ(options.storesPreferences, !c.demo);
        EXPECT_EQ(options.routineLaunch, !c.demo);
        EXPECT_EQ(options.mutesPlayers, c.demo);
        // Windows are hidden only in the demo, and only when TRIMORA_DEMO_VISIBLE is not "1".
        EXPECT_EQ(options.hidesWindows, c.demo && !c.visible);
        EXPECT_EQ(options.standInDownloader,
                  c.demo ? std::optional(QStringLiteral("/tmp/stub-downloader")) : std::nullopt);
        EXPECT_EQ(options.fixedPreferences.value(Preferences::releaseServiceAddress).toString(),
                  c.demo ? QStringLiteral("http://127.0.0.1:9") : QString());
        // Only the demo start carries an after-launch step.
        EXPECT_EQ(static_cast<bool>(options.afterLaunch), c.demo);
    }
    // The process environment is shared with later tests, so all four variables are cleared.
    for (const char* name : {"TRIMORA_DEMO_DIR", "TRIMORA_DEMO_VISIBLE", "TRIMORA_DEMO_DOWNLOADER",
                             "TRIMORA_DEMO_RELEASE_SERVICE"})
        qunsetenv(name);
}

} // namespace
