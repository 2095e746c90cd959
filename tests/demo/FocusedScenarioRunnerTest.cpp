// The runner of the scenarios that study one clip made from the first demo file.
#include "LibraryMedia.h"
#include "SpeechFixtures.h"
#include "TestSupport.h"
#include "demo/DemoError.h"
#include "demo/FocusedScenarioRunner.h"
#include "library/ClipLibrary.h"
#include "shell/AppCoordinator.h"
#include "kit/Preferences.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Scenario = DemoEnvironment::Scenario;

// Reads done.txt from the folder. A file that cannot be opened reads as "<missing>", which shows
// up as a mismatch distinct from an empty file.
QString done(const QString& folder)
{
    QFile file(folder + QStringLiteral("/done.txt"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<missing>");
}

// Members are initialised in declaration order, so dir must exist before preferences and the
// folders, and preferences before the coordinator that takes its address.
class FocusedScenarioRunnerTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    Preferences preferences{dir.filePath(QStringLiteral("prefs.json"))};
    QString demoFolder = dir.filePath(QStringLiteral("demo"));
    QString libraryFolder = dir.filePath(QStringLiteral("library"));
    std::unique_ptr<AppCoordinator> coordinator = std::make_unique<AppCoordinator>(&preferences, libraryFolder);
    // The clips the scenario was handed, in order.
    QList<MediaClip> handed;

    // The demo folder is made up front so that done.txt can be written before any run starts.
    FocusedScenarioRunnerTest() { QDir().mkpath(demoFolder); }

    // A scenario that notes its clip and then does what `then` gives.
    FocusedScenarioRunner::Row noting(const QString& name, std::function<QFuture<void>(DemoRun&)> then = {})
    {
        // Records every clip handed over, then runs `then`. Without `then`, it ends after a pause
        // of 0 seconds.
        return {name, [this, then](DemoRun& run, MediaClip clip) -> QFuture<void> {
                    handed.append(clip);
                    return then ? then(run) : run.pause(0);
                }};
    }

    // Runs the row over the files (":"-joined as in TRIMORA_DEMO_FILES; none
    // leaves the variable unset) to its end, with more variables when given;
    // gives "done.txt".
    QString runToEnd(const FocusedScenarioRunner::Row& row, const std::optional<QString>& files,
                     QHash<QString, QString> values = {}, int timeoutMs = 30000)
    {
        // TRIMORA_DEMO_DIR always points at the fixture's folder. The files variable is inserted
        // only when given, so nullopt leaves it unset while QString() sets it empty; the failure
        // cases test both.
        values.insert(QStringLiteral("TRIMORA_DEMO_DIR"), demoFolder);
        if (files)
            values.insert(QStringLiteral("TRIMORA_DEMO_FILES"), *files);
        // A new DemoRun is built for each call, over the fixture's one coordinator.
        DemoRun run(coordinator.get(), demoFolder, DemoEnvironment(values));
        bool ended = false;
        // The end's flag argument is ignored; the outcome is read from done.txt instead.
        run.onEnded = [&ended](bool) { ended = true; };
        run.start([row](DemoRun& demo) -> QFuture<void> { return FocusedScenarioRunner::run(demo, row); },
                  row.name);
        // Waits up to timeoutMs, 30 seconds by default.
        EXPECT_TRUE(TestSupport::waitUntil([&] { return ended; }, timeoutMs));
        return done(demoFolder);
    }

    // The number of subfolders under library/Media, used to show that reusing a clip adds no
    // second one.
    int mediaFolders() const
    {
        return int(QDir(libraryFolder + QStringLiteral("/Media")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
    }
};

TEST_F(FocusedScenarioRunnerTest, EachFailureEndsTheRunFailedWithTheScenariosLine)
{
    // A text file stands in for a file the program cannot play.
    const QString unplayable = LibraryMedia::textFile(dir.path(), QStringLiteral("notes.txt"));
    const struct {
        const char* name;
        std::optional<QString> files;
        QString scenarioName;
        std::function<QFuture<void>(DemoRun&)> then;
        QString why;
    } cases[] = {
        {"no demo files", std::nullopt, QStringLiteral("looks"), {}, QStringLiteral("Downloaded file not found")},
        {"only separators", QStringLiteral("::"), QStringLiteral("split"), {},
         QStringLiteral("Downloaded file not found")},
        {"empty list", QString(), QStringLiteral("motion"), {}, QStringLiteral("Downloaded file not found")},
        {"nothing to play", unplayable, QStringLiteral("advert"), {},
         QStringLiteral("“notes.txt” is not a playable media file")},
        {"scenario failing halfway", TestSupport::videoWithSound(1), QStringLiteral("split"),
         [this](DemoRun& run) {
             QLabel window(QStringLiteral("Halfway"));
             window.resize(120, 60);
             run.shot(&window, QStringLiteral("70-split-first.png"));
             return run.pause(0.05).then([] { throw DemoError(QStringLiteral("the export went wrong")); });
         },
         QStringLiteral("the export went wrong")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // done.txt is reset to "ok" before each case, so each case must overwrite it with its own
        // "failed:" line.
        ASSERT_TRUE(DemoRun::writeDone(demoFolder, QStringLiteral("ok")));
        // The log size is noted first, so that only this case's lines are searched.
        const qint64 logStart = TestSupport::logSize();
        EXPECT_EQ(runToEnd(noting(c.scenarioName, c.then), c.files), QStringLiteral("failed: ") + c.why);
        const QString log = TestSupport::logSince(logStart);
        EXPECT_TRUE(log.contains(QStringLiteral("[demo] ") + c.scenarioName + QStringLiteral(": FAILED ") + c.why))
            << log.toStdString();
    }
    // Only the scenario that failed halfway got a clip, and its picture stays.
    EXPECT_EQ(handed.size(), 1);
    // The picture taken before the failure stays in the demo folder.
    EXPECT_TRUE(QFile::exists(demoFolder + QStringLiteral("/70-split-first.png")));
}

TEST_F(FocusedScenarioRunnerTest, OnlyTheFirstFileIsAdoptedAndALaterRunReusesItsClip)
{
    const QString first = LibraryMedia::copyOf(TestSupport::videoWithSound(1), dir.path(), QStringLiteral("First Take.mp4"));
    const QString second = LibraryMedia::copyOf(TestSupport::audioOnly(1), dir.path(), QStringLiteral("Second.m4a"));
    // Two files are joined with ":". Only the first is adopted, titled after its name without the
    // extension and kept as MP4.
    EXPECT_EQ(runToEnd(noting(QStringLiteral("looks")), first + QStringLiteral(":") + second), QStringLiteral("ok"));
    ASSERT_EQ(handed.size(), 1);
    EXPECT_EQ(handed[0].title, QStringLiteral("First Take"));
    EXPECT_EQ(handed[0].format, OutputFormat::mp4);
    EXPECT_EQ(coordinator->library()->clips().size(), 1);
    // Copied, not moved.
    EXPECT_TRUE(QFile::exists(first));
    // Exactly one media folder exists after adopting the first file.
    EXPECT_EQ(mediaFolders(), 1);

    // The application started again over the same library.
    coordinator.reset();
    // reset() destroys the old coordinator before a new one opens the same library and
    // preferences.
    coordinator = std::make_unique<AppCoordinator>(&preferences, libraryFolder);
    EXPECT_EQ(runToEnd(noting(QStringLiteral("motion")), first), QStringLiteral("ok"));
    ASSERT_EQ(handed.size(), 2);
    // The same id shows that the clip was found again rather than adopted a second time.
    EXPECT_EQ(handed[1].id, handed[0].id);
    EXPECT_EQ(coordinator->library()->clips().size(), 1);
    EXPECT_EQ(mediaFolders(), 1);
}

TEST_F(FocusedScenarioRunnerTest, AnAudioClipsExportsAreLoggedUnderTheNamesTheyLandedAs)
{
    // A voice memo, sound only: "go forward ten meters" from 1 s on.
    const QString memo = TestSupport::makeMedia(
        QStringLiteral("Spoken Memo.m4a"),
        {QStringLiteral("-f"), QStringLiteral("s16le"), QStringLiteral("-ar"), QStringLiteral("16000"),
         QStringLiteral("-ac"), QStringLiteral("1"), QStringLiteral("-i"), SpeechFixtures::goForwardRecording(),
         QStringLiteral("-af"), QStringLiteral("adelay=1000,apad,aresample=48000"), QStringLiteral("-t"),
         QStringLiteral("4"), QStringLiteral("-c:a"), QStringLiteral("aac")});
    // An empty path means the memo could not be made.
    ASSERT_FALSE(memo.isEmpty());
    // The advertisement in brief: two frames and the plain movie of the whole
    // memo (its looks land the same way).
    qputenv("TRIMORA_AD_FRAMES", "0,0,1,1,1");
    qputenv("TRIMORA_AD_CAPTIONS", "off");
    const struct {
        Scenario scenario;
        QString saved; // how a line of a saved export begins
    } cases[] = {
        {Scenario::censor, QStringLiteral("[demo] censor: saved ")},
        {Scenario::advert, QStringLiteral("[demo] advert: saved ")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved.toStdString());
        const qint64 logStart = TestSupport::logSize();
        // TRIMORA_AD_END of 4 matches the memo's 4-second length (-t 4). The long timeout of
        // 240000 ms allows for the exports.
        EXPECT_EQ(runToEnd(*FocusedScenarioRunner::row(c.scenario), memo,
                           {{QStringLiteral("TRIMORA_AD_END"), QStringLiteral("4")}}, 240000),
                  QStringLiteral("ok"));
        QStringList names;
        for (const QString& line : TestSupport::logSince(logStart).split(QLatin1Char('\n'))) {
            // Log lines carry prefixes, so the "saved " text is searched anywhere in the line, and
            // the name is whatever precedes the first comma. For example, "... censor: saved
            // Memo.mp3, ..." gives "Memo.mp3".
            const qsizetype at = line.indexOf(c.saved);
            if (at >= 0)
                names.append(line.mid(at + c.saved.size()).section(QLatin1Char(','), 0, 0));
        }
        ASSERT_FALSE(names.isEmpty());
        // The clip's own exports are MP3s, and each is where its line says.
        EXPECT_TRUE(names.first().endsWith(QStringLiteral(".mp3"))) << names.first().toStdString();
        for (const QString& name : names)
            EXPECT_TRUE(QFile::exists(demoFolder + QLatin1Char('/') + name)) << name.toStdString();
    }
    qunsetenv("TRIMORA_AD_FRAMES");
    qunsetenv("TRIMORA_AD_CAPTIONS");
}

// The seven scenarios of one clip each have a row under their own name, with a callable scenario.
// The other five scenarios have neither a row nor a scenario.
TEST(FocusedScenarioRunner, TheScenariosOfOneClipAndTheirNames)
{
    const struct {
        Scenario scenario;
        const char* name;
    } cases[] = {
        {Scenario::looks, "looks"},
        {Scenario::advert, "advert"},
        {Scenario::split, "split"},
        {Scenario::motion, "motion"},
        {Scenario::fixwords, "fixwords"},
        {Scenario::lag, "lag"},
        {Scenario::censor, "censor"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto row = FocusedScenarioRunner::row(c.scenario);
        ASSERT_TRUE(row.has_value());
        EXPECT_EQ(row->name, QString::fromLatin1(c.name));
        EXPECT_TRUE(bool(row->scenario));
        EXPECT_TRUE(bool(FocusedScenarioRunner::scenario(c.scenario)));
    }
    for (Scenario other :
         {Scenario::tour, Scenario::timing, Scenario::replay, Scenario::retry, Scenario::downloaderUpdate}) {
        EXPECT_FALSE(FocusedScenarioRunner::row(other).has_value());
        EXPECT_FALSE(bool(FocusedScenarioRunner::scenario(other)));
    }
}

// Only a plain decimal is accepted, and a leading dot is allowed (".5" gives 0.5). Spaces, a
// comma, a unit suffix, letters, an empty value or an unset variable all fall back to 13.
TEST(FocusedScenarioRunner, TheAdvertisementsEndIsAPlainDecimalNumberOrThirteen)
{
    const struct {
        std::optional<QString> value;
        double end;
    } cases[] = {
        {QStringLiteral("7.5"), 7.5},
        {QStringLiteral("20"), 20},
        {QStringLiteral(".5"), 0.5},
        {QStringLiteral("abc"), 13},
        {QString(), 13},
        {std::nullopt, 13},
        {QStringLiteral(" 7.5"), 13},
        {QStringLiteral("7.5 "), 13},
        {QStringLiteral("7,5"), 13},
        {QStringLiteral("7.5s"), 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.value_or(QStringLiteral("<unset>")).toStdString());
        QHash<QString, QString> values;
        if (c.value)
            values.insert(QStringLiteral("TRIMORA_AD_END"), *c.value);
        EXPECT_DOUBLE_EQ(FocusedScenarioRunner::advertEnd(DemoEnvironment(values)), c.end);
    }
}

} // namespace
