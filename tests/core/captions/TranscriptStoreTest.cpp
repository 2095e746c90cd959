/*
 * Covers the transcript model, its JSON store and the listening plan. The model tests fix the
 * version and timing stamped by make, the doubt threshold, and how the covered range less any gaps
 * decides what counts as already heard. The store tests write and read transcript.json in
 * temporary folders, checking the exact bytes, exact double round trips, tolerant reading of older
 * or extended files, and the errors raised for files it refuses or values it cannot write, while
 * any earlier file stays untouched. The last suite pins the stretch of a clip that
 * TranscriptionPlan chooses to listen to.
 */
#include "core/captions/TranscriptError.h"
#include "core/captions/TranscriptStore.h"
#include "core/captions/TranscriptionPlan.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

#include <limits>

namespace {

// Writes raw bytes as the folder's transcript.json, creating the folder first, so load can be fed
// hand-made files, broken ones included.
void writeFile(const QString& folder, const QByteArray& bytes)
{
    QDir().mkpath(folder);
    QFile file(QDir(folder).filePath(QStringLiteral("transcript.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString& folder)
{
    QFile file(QDir(folder).filePath(QStringLiteral("transcript.json")));
    // Yields empty bytes when the file is missing or cannot be opened.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

Transcript sample()
{
    // One word has a confidence and one has none, so both a written and an omitted confidence key
    // are exercised.
    return Transcript::make(QStringLiteral("en-US"), QStringLiteral("pocketsphinx"), 1.5, 9.25,
                            {TranscriptWord{QStringLiteral("Hello,"), 1.6, 2.0, 0.93},
                             TranscriptWord{QStringLiteral("world"), 2.0, 2.45, std::nullopt}});
}

TEST(TranscriptModel, MadeTranscriptsCarryTheCurrentVersionAndTiming)
{
    const Transcript transcript = sample();
    EXPECT_EQ(transcript.version, 1);
    EXPECT_EQ(transcript.timing, 2);
    EXPECT_TRUE(transcript.hasCurrentTiming());
}

TEST(TranscriptModel, DoubtfulBelowSevenTenths)
{
    // The threshold is strict: 0.69 is doubtful, 0.7 is not, and an absent confidence never is.
    EXPECT_TRUE((TranscriptWord{QStringLiteral("a"), 0, 1, 0.69}).isDoubtful());
    EXPECT_FALSE((TranscriptWord{QStringLiteral("a"), 0, 1, 0.7}).isDoubtful());
    EXPECT_FALSE((TranscriptWord{QStringLiteral("a"), 0, 1, std::nullopt}).isDoubtful());
}

TEST(TranscriptModel, CoversWithAQuarterSecondOfSlack)
{
    Transcript transcript = sample();
    transcript.coveredStart = 10;
    transcript.coveredEnd = 20;
    // Covered 10–20 with 0.25 s slack at each end accepts 9.75–20.25 but refuses 9.74 or 20.26.
    EXPECT_TRUE(transcript.covers(9.75, 20.25));
    EXPECT_FALSE(transcript.covers(9.74, 20));
    EXPECT_FALSE(transcript.covers(10, 20.26));
    EXPECT_TRUE(transcript.covers(12, 18));
}

TEST(TranscriptModel, CoverageIsTheListenedStretchesNotTheGapsBetweenThem)
{
    Transcript transcript = sample();
    transcript.coveredStart = 10;
    transcript.coveredEnd = 50;
    const struct {
        double from;
        double to;
        bool covered;
    } single[] = {{9.8, 50.2, true}, {9.7, 50, false}, {10, 50.3, false}, {30, 30, true}};
    for (const auto& c : single)
        EXPECT_EQ(transcript.covers(c.from, c.to), c.covered) << c.from << "-" << c.to;

    // Two listens far apart: 10 … 20 and 40 … 50 heard, 20 … 40 not.
    transcript.gaps = {{20, 40}};
    // listened() returns the covered range with each gap cut out of it.
    EXPECT_EQ(transcript.listened(), (QList<TranscriptStretch>{{10, 20}, {40, 50}}));
    const struct {
        double from;
        double to;
        bool covered;
    } split[] = {{12, 18, true}, {41, 50.2, true}, {19, 20.25, true}, {25, 30, false}, {15, 45, false},
                 {18, 21, false}, {39.8, 45, true}};
    for (const auto& c : split)
        EXPECT_EQ(transcript.covers(c.from, c.to), c.covered) << c.from << "-" << c.to;
}

TEST(TranscriptStore, WritesCompactJsonWithSortedKeysAndReadsItBack)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Media/clip-1"));
    const TranscriptStore store;
    store.save(sample(), folder);
    // Keys are sorted and unspaced, whole doubles such as 2 are written without a fraction, and
    // the absent confidence of world leaves its key out.
    EXPECT_EQ(readFile(folder),
              QByteArray(R"({"coveredEnd":9.25,"coveredStart":1.5,"engine":"pocketsphinx","language":"en-US","timing":2,)"
                         R"("version":1,"words":[{"confidence":0.93,"end":2,"start":1.6,"text":"Hello,"},)"
                         R"({"end":2.45,"start":2,"text":"world"}]})"));
    EXPECT_EQ(store.load(folder), sample());

    // The stretches never listened to are written only when there are any.
    Transcript split = sample();
    split.coveredEnd = 40;
    // Without gaps the key is left out, as the bytes above show; with one it is written as a list
    // of objects holding end and start.
    split.gaps = {{9.25, 30}};
    store.save(split, folder);
    EXPECT_TRUE(readFile(folder).contains(R"("gaps":[{"end":30,"start":9.25}])"));
    EXPECT_EQ(store.load(folder), split);
}

TEST(TranscriptStore, TimesReadBackToTheSameDouble)
{
    QTemporaryDir dir;
    Transcript transcript = sample();
    // Values with no short decimal form, such as 0.1 + 0.2 and 1/3, must read back exactly, since
    // the loaded transcript is compared with operator==.
    transcript.words[0].start = 0.1 + 0.2;
    transcript.words[0].end = 1.0 / 3.0;
    transcript.words[0].confidence = 0.123456789012345678;
    transcript.coveredEnd = 1e-9;
    // An absent timing leaves its key out of the file and reads back absent.
    transcript.timing.reset();
    const TranscriptStore store;
    store.save(transcript, dir.path());
    EXPECT_FALSE(readFile(dir.path()).contains("timing"));
    EXPECT_EQ(store.load(dir.path()), transcript);
}

TEST(TranscriptStore, NoFileIsNoTranscriptAndDeletingTwiceIsHarmless)
{
    QTemporaryDir dir;
    const TranscriptStore store;
    EXPECT_EQ(store.load(dir.path()), std::nullopt);
    store.save(sample(), dir.path());
    store.remove(dir.path());
    EXPECT_FALSE(QFile::exists(store.url(dir.path())));
    // Removing again when no file is left must not fail, and load then reports no transcript.
    store.remove(dir.path());
    EXPECT_EQ(store.load(dir.path()), std::nullopt);
}

struct FileCase {
    const char* name;
    const char* json;
    // Expected on success:
    std::optional<int> timing;
    // What the loaded transcript must show for a file that load accepts.
    bool hasCurrentTiming;
    std::optional<double> firstConfidence;
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class TranscriptFiles : public ::testing::TestWithParam<FileCase> {};

TEST_P(TranscriptFiles, Load)
{
    const FileCase c = GetParam();
    QTemporaryDir dir;
    writeFile(dir.path(), c.json);
    const std::optional<Transcript> transcript = TranscriptStore().load(dir.path());
    ASSERT_TRUE(transcript.has_value());
    EXPECT_EQ(transcript->timing, c.timing);
    EXPECT_EQ(transcript->hasCurrentTiming(), c.hasCurrentTiming);
    ASSERT_FALSE(transcript->words.isEmpty());
    EXPECT_EQ(transcript->words[0].confidence, c.firstConfidence);
}

// Only timing 2 counts as current; a missing or null timing, or a null confidence, reads as
// absent, and version 0 with unknown keys still loads.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, TranscriptFiles,
    ::testing::Values(
        FileCase{"NoTiming",
                 R"({"coveredEnd":5,"coveredStart":0,"engine":"apple","language":"en-US","version":1,"words":[{"end":1,"start":0,"text":"a"}]})",
                 std::nullopt, false, std::nullopt},
        FileCase{"TimingOne",
                 R"({"coveredEnd":5,"coveredStart":0,"engine":"apple-legacy","language":"en-US","timing":1,"version":1,"words":[{"end":1,"start":0,"text":"a","confidence":0.5}]})",
                 1, false, 0.5},
        FileCase{"TimingTwo",
                 R"({"coveredEnd":5,"coveredStart":0,"engine":"pocketsphinx","language":"en-US","timing":2,"version":1,"words":[{"end":1,"start":0,"text":"a","confidence":1}]})",
                 2, true, 1.0},
        FileCase{"VersionZeroAndAnUnknownKey",
                 R"({"coveredEnd":5,"coveredStart":0,"engine":"apple","language":"de-DE","version":0,"extra":[1,2],"words":[{"end":1,"start":0,"text":"a","note":"x"}]})",
                 std::nullopt, false, std::nullopt},
        FileCase{"NullOptionals",
                 R"({"coveredEnd":5,"coveredStart":0,"engine":"apple","language":"en-US","timing":null,"version":1,"words":[{"end":1,"start":0,"text":"a","confidence":null}]})",
                 std::nullopt, false, std::nullopt}),
    [](const ::testing::TestParamInfo<FileCase>& info) { return info.param.name; });

struct RefusedCase {
    const char* name;
    const char* json;
    // The error kind load must raise for a file it refuses.
    TranscriptError::Kind kind;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedTranscriptFiles : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedTranscriptFiles, LoadThrowsAndLeavesTheFile)
{
    const RefusedCase c = GetParam();
    QTemporaryDir dir;
    writeFile(dir.path(), c.json);
    try {
        TranscriptStore().load(dir.path());
        FAIL() << "loaded";
    } catch (const TranscriptError& error) {
        EXPECT_EQ(error.kind(), c.kind) << error.errorDescription().toStdString();
    }
    // A refused file stays byte for byte as it was written.
    EXPECT_EQ(readFile(dir.path()), QByteArray(c.json));
}

// A word without start, text that is a number, a missing words list, version 1.5, a gap without
// end, cut-off JSON and a top-level array are all invalid.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, RefusedTranscriptFiles,
    ::testing::Values(
        RefusedCase{"WordWithoutStart",
                    R"({"coveredEnd":5,"coveredStart":0,"engine":"apple","language":"en-US","version":1,"words":[{"end":1,"start":0,"text":"a"},{"end":2,"text":"b"}]})",
                    TranscriptError::Kind::invalid},
        RefusedCase{"TextIsANumber",
                    R"({"coveredEnd":5,"coveredStart":0,"engine":"apple","language":"en-US","version":1,"words":[{"end":1,"start":0,"text":7}]})",
                    TranscriptError::Kind::invalid},
        RefusedCase{"NoWords", R"({"coveredEnd":5,"coveredStart":0,"engine":"apple","language":"en-US","version":1})",
                    TranscriptError::Kind::invalid},
        RefusedCase{"FractionalVersion",
                    R"({"coveredEnd":5,"coveredStart":0,"engine":"apple","language":"en-US","version":1.5,"words":[]})",
                    TranscriptError::Kind::invalid},
        RefusedCase{"GapWithoutEnd",
                    R"({"coveredEnd":5,"coveredStart":0,"engine":"apple","gaps":[{"start":1}],"language":"en-US","version":1,"words":[]})",
                    TranscriptError::Kind::invalid},
        RefusedCase{"NotJson", "{\"coveredEnd\":", TranscriptError::Kind::invalid},
        RefusedCase{"AList", "[]", TranscriptError::Kind::invalid}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

TEST(TranscriptStore, RefusesANewerVersionNamingIt)
{
    QTemporaryDir dir;
    writeFile(dir.path(),
              R"({"coveredEnd":5,"coveredStart":0,"engine":"apple","language":"en-US","version":2,"words":[]})");
    try {
        TranscriptStore().load(dir.path());
        FAIL() << "loaded";
    } catch (const TranscriptError& error) {
        // A version above the supported one is refused with an error that carries it, here 2.
        EXPECT_EQ(error, TranscriptError::newerVersion(2));
    }
}

TEST(TranscriptStore, ANumberThatIsNotFiniteKeepsTheEarlierFileWhole)
{
    QTemporaryDir dir;
    const TranscriptStore store;
    store.save(sample(), dir.path());
    const QByteArray before = readFile(dir.path());
    Transcript broken = sample();
    broken.words[1].end = std::numeric_limits<double>::quiet_NaN();
    // A NaN end cannot be written as JSON, so save throws.
    EXPECT_THROW(store.save(broken, dir.path()), TranscriptError);
    EXPECT_EQ(readFile(dir.path()), before);
    // The earlier file stays whole, and no other file, hidden ones included, is left in the
    // folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("transcript.json")});
}

TEST(TranscriptStore, AFolderThatCannotBeMadeThrows)
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A plain file named file sits where the folder file/clip would have to be made, so save
    // cannot create it.
    EXPECT_THROW(TranscriptStore().save(sample(), dir.filePath(QStringLiteral("file/clip"))), TranscriptError);
}

struct PlanCase {
    double duration;
    double inPoint;
    double outPoint;
    // Clip duration and in and out points in seconds, and the range expected to be listened to.
    TranscriptionPlan::Range expected;
};

void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.duration << " " << c.inPoint << "-" << c.outPoint; }

class ListeningPlan : public ::testing::TestWithParam<PlanCase> {};

TEST_P(ListeningPlan, Range)
{
    const PlanCase c = GetParam();
    const TranscriptionPlan::Range range = TranscriptionPlan::range(c.duration, c.inPoint, c.outPoint);
    EXPECT_DOUBLE_EQ(range.start, c.expected.start);
    EXPECT_DOUBLE_EQ(range.end, c.expected.end);
}

// A 600 s clip is listened to whole; at 600.5 s or longer the marked range is padded by 10 s each
// side and clamped to zero and the duration, so 601 with 595–600 gives 585–601 and 600.5 with 4–30
// gives 0–40. A zero or negative duration gives 0–0.
INSTANTIATE_TEST_SUITE_P(WorkedExamples, ListeningPlan,
                         ::testing::Values(PlanCase{600, 200, 300, {0, 600}}, PlanCase{601, 5, 100, {0, 110}},
                                           PlanCase{601, 595, 600, {585, 601}}, PlanCase{0, 0, 0, {0, 0}},
                                           PlanCase{-3, 0, 0, {0, 0}}, PlanCase{3600, 1000, 1030, {990, 1040}},
                                           PlanCase{600.5, 100, 130, {90, 140}}, PlanCase{600.5, 4, 30, {0, 40}},
                                           PlanCase{600.5, 570, 597.5, {560, 600.5}}));

} // namespace
