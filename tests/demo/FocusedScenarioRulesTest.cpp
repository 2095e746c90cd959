// The rules of the focused demo runs that need no program around them.
#include "demo/DemoError.h"
#include "demo/DownloaderUpdateScenario.h"
#include "demo/ReplaySection.h"
#include "demo/TimingRuns.h"

#include <gtest/gtest.h>

namespace {

// The count is kept only when the text reads as a whole number of at least 2; a leading plus is
// accepted ("+3" gives 3). Spaces on either side, decimals, 0, 1, negatives, letters, the empty
// string and a number too large for an int all give 1.
TEST(TimingRunsTest, RunsPerFileAreTwoOrMoreOrElseOne)
{
    const std::pair<const char*, int> cases[] = {
        {"", 1}, {"abc", 1}, {"0", 1}, {"1", 1}, {"-3", 1}, {"2", 2}, {"+3", 3}, {" 3", 1}, {"3 ", 1}, {"2.5", 1},
        {"99999999999999999999", 1},
    };
    // The streamed text names the failing input in the message.
    for (const auto& [text, runs] : cases)
        EXPECT_EQ(TimingRuns::count(QString::fromLatin1(text)), runs) << text;
}

// Stems drop only the last extension and must differ across all files and all of their runs. For
// example, "talk.mp4" with 2 runs makes run names "talk" and "talk.2", so a file that is itself
// called "talk.2" must be renamed. Whichever of the two files comes second takes the "-2" suffix;
// with 1 run there is no "talk.2" run name, so nothing clashes.
TEST(TimingRunsTest, RunNamesNeverMeetAcrossFiles)
{
    // One row: the input files in order, the runs per file, and the stems expected in the same
    // order as the files.
    struct Case {
        QStringList files;
        int runs;
        QStringList stems;
    };
    const Case cases[] = {
        {{QStringLiteral("/m/a.mov"), QStringLiteral("/m/b.wav")}, 3, {QStringLiteral("a"), QStringLiteral("b")}},
        // Only the last extension goes.
        {{QStringLiteral("/m/my.talk.mp4")}, 2, {QStringLiteral("my.talk")}},
        // One name in two folders, or two extensions in one.
        {{QStringLiteral("/one/talk.mp4"), QStringLiteral("/two/talk.mp4"), QStringLiteral("/one/talk.wav")},
         1,
         {QStringLiteral("talk"), QStringLiteral("talk-2"), QStringLiteral("talk-3")}},
        // A file whose name is another file's second run.
        {{QStringLiteral("/m/talk.mp4"), QStringLiteral("/m/talk.2.mp4")}, 2, {QStringLiteral("talk"), QStringLiteral("talk.2-2")}},
        {{QStringLiteral("/m/talk.2.mp4"), QStringLiteral("/m/talk.mp4")}, 2, {QStringLiteral("talk.2"), QStringLiteral("talk-2")}},
        {{QStringLiteral("/m/talk.2.mp4"), QStringLiteral("/m/talk.mp4")}, 1, {QStringLiteral("talk.2"), QStringLiteral("talk")}},
        {{}, 2, {}},
    };
    for (const Case& c : cases) {
        // The file list, joined by spaces, is attached so that a failure names the case it came
        // from.
        SCOPED_TRACE(c.files.join(u' ').toStdString());
        EXPECT_EQ(TimingRuns::stems(c.files, c.runs), c.stems);
    }
    // Run 1 keeps the bare stem and run N appends ".N". This is why "talk.2" above can clash with
    // the second run of "talk".
    EXPECT_EQ(TimingRuns::runName(QStringLiteral("talk"), 1), QStringLiteral("talk"));
    EXPECT_EQ(TimingRuns::runName(QStringLiteral("talk"), 3), QStringLiteral("talk.3"));
}

// Only the numeric fields of the comma-separated text count, so empty and non-numeric fields are
// skipped. Exactly two finite numbers make a section, kept in the order given ("45,30" stays
// reversed). One number, three numbers, none, or an infinite value give nullopt.
TEST(ReplaySectionTest, TwoNumbersMakeASectionInTheOrderGiven)
{
    const std::pair<const char*, std::optional<ReplaySection>> cases[] = {
        {"30,45", ReplaySection{30, 45}}, {"30,,45", ReplaySection{30, 45}}, {"45,30", ReplaySection{45, 30}},
        {"a,30,b,45", ReplaySection{30, 45}}, {"12.5,20", ReplaySection{12.5, 20}}, {"30", std::nullopt},
        {"30,45,60", std::nullopt}, {"a,b", std::nullopt}, {"", std::nullopt}, {"inf,30", std::nullopt},
    };
    for (const auto& [text, section] : cases)
        EXPECT_EQ(ReplaySection::parse(QString::fromLatin1(text)), section) << text;
}

// fitted() orders the ends and clamps them to 0 and the length. For example, {-5,20} in 120 gives
// {0,20}, and {100,400} in 120 gives {100,120}. A section that ends up empty, or a length of 0, is
// refused with DemoError.
TEST(ReplaySectionTest, ASectionIsOrderedAndKeptInsideTheVideo)
{
    struct Case {
        ReplaySection asked;
        double length;
        std::optional<ReplaySection> fitted; // none: refused
    };
    const Case cases[] = {
        {{30, 45}, 120, ReplaySection{30, 45}},
        {{45, 30}, 120, ReplaySection{30, 45}},
        {{-5, 20}, 120, ReplaySection{0, 20}},
        {{100, 400}, 120, ReplaySection{100, 120}},
        {{130, 150}, 120, std::nullopt}, // wholly after the end
        {{30, 30}, 120, std::nullopt},
        {{30, 45}, 0, std::nullopt}, // no known length
    };
    for (const Case& c : cases) {
        // The asked section and the length are attached so that a failure names its case.
        SCOPED_TRACE(testing::Message() << c.asked.in << "," << c.asked.out << " in " << c.length);
        if (c.fitted) {
            EXPECT_EQ(c.asked.fitted(c.length), *c.fitted);
        } else {
            EXPECT_THROW(c.asked.fitted(c.length), DemoError);
        }
    }
}

// Plain states print as their bare name. States carrying text print the name followed by that
// text, quoted, in parentheses. "available" shows only its version, not the link it was built
// with.
TEST(DownloaderUpdateReportTest, StatesReadAsTheirNamesWithTheirText)
{
    using State = DownloaderUpdater::State;
    const std::pair<State, const char*> cases[] = {
        {State::idle(), "idle"},
        {State::checking(), "checking"},
        {State::upToDate(), "upToDate"},
        {State::available({QStringLiteral("2025.01.02"), QStringLiteral("https://x/b"), std::nullopt}),
         "available(\"2025.01.02\")"},
        {State::installing(QStringLiteral("2025.01.02")), "installing(\"2025.01.02\")"},
        {State::installed(QStringLiteral("2025.01.02")), "installed(\"2025.01.02\")"},
        {State::failed(QStringLiteral("No network.")), "failed(\"No network.\")"},
    };
    for (const auto& [state, text] : cases)
        EXPECT_EQ(DemoDriver::stateText(state), QString::fromUtf8(text));
}

} // namespace
