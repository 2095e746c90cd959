/*
 * Checks the SequenceEditing helpers that work on a clip list, where sequence time is the running
 * sum of each clip's out minus in point and backwards clips count as zero. Locating a time,
 * splitting, and trimming the start or end of a clip are checked, including the 0.1 s minimum that
 * splits and trims must keep and the refusal of non-finite times. The last test round-trips
 * TimelineClip through JSON and checks which malformed records throw SequenceFormatError.
 */
#include "core/sequence/SequenceEditing.h"
#include "core/sequence/SequenceFormatError.h"

#include <QJsonDocument>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

// Both the clip id and the source id are fresh, and there is no reframe, so only the points differ
// between pieces.
TimelineClip piece(double in, double out)
{
    return TimelineClip{QUuid::createUuid(), QUuid::createUuid(), in, out};
}

TEST(SequenceEditing, EmptySequenceHasNothingToFind)
{
    // With no clips, every query gives an empty result and the total duration is 0.
    EXPECT_EQ(SequenceEditing::totalDuration({}), 0);
    EXPECT_FALSE(SequenceEditing::startTime(QUuid::createUuid(), {}));
    EXPECT_FALSE(SequenceEditing::locate(0, {}));
    EXPECT_FALSE(SequenceEditing::splitAtSequenceTime({}, 0, QUuid::createUuid()));
}

TEST(SequenceEditing, LocatesMomentsAcrossPieces)
{
    // The pieces last 3 s and 2 s, so the total is 5 and the second piece starts at 3.
    const QList<TimelineClip> clips{piece(2, 5), piece(10, 12)};
    EXPECT_DOUBLE_EQ(SequenceEditing::totalDuration(clips), 5);
    EXPECT_EQ(SequenceEditing::startTime(clips[1].id, clips), 3.0);
    const struct {
        double t;
        std::optional<std::pair<qsizetype, double>> expected;
    } cases[] = {
        {3.0, {{1, 10}}}, {2.999, {{0, 4.999}}}, {5.0, {{1, 12}}}, {5.0000000005, {{1, 12.0000000005}}},
        {5.000001, std::nullopt}, {-0.001, std::nullopt}, {std::nan(""), std::nullopt}, {0, {{0, 2}}},
    };
    for (const auto& c : cases) {
        const auto location = SequenceEditing::locate(c.t, clips);
        ASSERT_EQ(location.has_value(), c.expected.has_value()) << c.t;
        if (location) {
            EXPECT_EQ(location->index, c.expected->first) << c.t;
            EXPECT_NEAR(location->sourceTime, c.expected->second, 1e-9) << c.t;
        }
    }
}

TEST(SequenceEditing, BackwardsPieceCountsAsZeroLong)
{
    // 5 to 2 runs backwards and counts as zero long, so the total is 1 and time 0 already lands in
    // the second piece.
    const QList<TimelineClip> clips{piece(5, 2), piece(0, 1)};
    EXPECT_EQ(SequenceEditing::totalDuration(clips), 1);
    EXPECT_EQ(SequenceEditing::locate(0, clips)->index, 1);
}

TEST(SequenceEditing, SplitKeepsTheMinimumLength)
{
    QList<TimelineClip> clips{piece(1, 3)};
    clips[0].reframe = Reframe{}.on(CanvasShape::portrait);
    const struct {
        double at;
        bool splits;
    } cases[] = {{1.1, true}, {1.0999, false}, {2.9, true}, {2.9001, false}, {2, true}};
    for (const auto& c : cases)
        EXPECT_EQ(SequenceEditing::split(clips, clips[0].id, c.at, QUuid::createUuid()).has_value(), c.splits) << c.at;

    const QUuid right = QUuid::createUuid();
    // The left half keeps the original id, and the right half takes the given id and the same
    // source. Both carry the reframe.
    const auto result = SequenceEditing::split(clips, clips[0].id, 2.25, right);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->clips.size(), 2);
    EXPECT_EQ(result->rightID, right);
    EXPECT_EQ(result->clips[0].id, clips[0].id);
    EXPECT_EQ(result->clips[0].outPoint, 2.25);
    EXPECT_EQ(result->clips[1].id, right);
    EXPECT_EQ(result->clips[1].sourceID, clips[0].sourceID);
    EXPECT_EQ(result->clips[1].inPoint, 2.25);
    EXPECT_EQ(result->clips[1].outPoint, 3);
    EXPECT_EQ(result->clips[0].reframe, clips[0].reframe);
    EXPECT_EQ(result->clips[1].reframe, clips[0].reframe);
}

TEST(SequenceEditing, SplitAtBordersIsRefused)
{
    const QList<TimelineClip> clips{piece(0, 2), piece(0, 2)};
    // 0, 2 and 4 are the sequence ends and the border between the pieces, where one side would be
    // empty. At 3, which is 1 s into the second piece, the list grows to three, with the second
    // piece's left part ending at 1.
    for (double t : {0.0, 2.0, 4.0})
        EXPECT_FALSE(SequenceEditing::splitAtSequenceTime(clips, t, QUuid::createUuid())) << t;
    const auto result = SequenceEditing::splitAtSequenceTime(clips, 3, QUuid::createUuid());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->clips.size(), 3);
    EXPECT_EQ(result->clips[1].outPoint, 1);
}

TEST(SequenceEditing, TrimsStayInsideTheSourceAndHoldTheMinimumLength)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Trimming the start: piece, time → new in and out points.
    const struct {
        double in, out, t;
        double expectedIn, expectedOut;
    } starts[] = {
        {2, 5, 3.5, 3.5, 5},       // inside
        {2, 5, -3, 0, 5},          // before the source: its start
        {2, 5, 4.95, 4.9, 5},      // too close to the out point: the minimum
        {2, 5, 10, 4.9, 5},        // past the out point
        {0, 0.05, 0, 0, 0.05},     // a piece under the minimum never reaches before 0
        {2, 5, nan, 2, 5},         // refused
        {2, 5, inf, 2, 5},         // refused
        {2, 5, -inf, 2, 5},        // refused
    };
    for (const auto& c : starts) {
        const TimelineClip trimmed = SequenceEditing::trimmingStart(piece(c.in, c.out), c.t);
        EXPECT_NEAR(trimmed.inPoint, c.expectedIn, 1e-12) << c.in << " " << c.out << " to " << c.t;
        EXPECT_EQ(trimmed.outPoint, c.expectedOut) << c.t;
    }

    // Trimming the end: piece, time, source length → new in and out points.
    const struct {
        double in, out, t, length;
        double expectedIn, expectedOut;
    } ends[] = {
        {2, 5, 6, 8, 2, 6},          // inside
        {2, 5, 20, 8, 2, 8},         // past the source: its end
        {2, 5, 1, 8, 2, 2.1},        // before the in point: the minimum
        {7.95, 8, 9, 8, 7.9, 8},     // the minimum at the very end moves the in point back
        {0, 0.05, 1, 0.05, 0, 0.05}, // a source under the minimum: all of it
        {2, 5, nan, 8, 2, 5},        // refused
        {2, 5, inf, 8, 2, 5},        // refused
        {2, 5, 6, nan, 2, 5},        // refused
        {2, 5, 6, inf, 2, 5},        // refused
    };
    for (const auto& c : ends) {
        const TimelineClip trimmed = SequenceEditing::trimmingEnd(piece(c.in, c.out), c.t, c.length);
        EXPECT_NEAR(trimmed.inPoint, c.expectedIn, 1e-12) << c.in << " " << c.out << " to " << c.t << " of " << c.length;
        EXPECT_NEAR(trimmed.outPoint, c.expectedOut, 1e-12) << c.in << " " << c.out << " to " << c.t << " of " << c.length;
    }

    // Everything but the trimmed point stays.
    TimelineClip framed = piece(2, 5);
    framed.reframe = Reframe{}.on(CanvasShape::square);
    // The trims return modified copies; chaining them changes only the points, not the ids or the
    // reframe.
    const TimelineClip trimmed = SequenceEditing::trimmingEnd(SequenceEditing::trimmingStart(framed, 3), 4, 8);
    EXPECT_EQ(trimmed.id, framed.id);
    EXPECT_EQ(trimmed.sourceID, framed.sourceID);
    EXPECT_EQ(trimmed.reframe, framed.reframe);
}

// toJson leaves out the reframe key when there is none and writes the id in upper case without
// braces. fromJson accepts a lower-case id, a null reframe and unknown keys. It throws
// SequenceFormatError for a missing required key, an unknown canvas, an unparsable UUID or a point
// given as text.
TEST(TimelineClipRecord, RoundTripsAndRejectsMissingKeys)
{
    const TimelineClip clip = piece(1.5, 4.25);
    const QJsonObject json = clip.toJson();
    EXPECT_FALSE(json.contains(QStringLiteral("reframe")));
    EXPECT_EQ(json.value(QStringLiteral("id")).toString(), clip.id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(TimelineClip::fromJson(json), clip);
    // Equal clips must hash alike so that they can serve as QHash keys.
    EXPECT_EQ(qHash(TimelineClip::fromJson(json)), qHash(clip));

    QJsonObject lower = json;
    lower[QStringLiteral("id")] = json.value(QStringLiteral("id")).toString().toLower();
    lower[QStringLiteral("reframe")] = QJsonValue::Null;
    lower[QStringLiteral("extra")] = 3;
    EXPECT_EQ(TimelineClip::fromJson(lower), clip);

    for (const char* key : {"id", "sourceID", "inPoint", "outPoint"}) {
        QJsonObject broken = json;
        broken.remove(QLatin1String(key));
        EXPECT_THROW(TimelineClip::fromJson(broken), SequenceFormatError) << key;
    }
    TimelineClip framed = clip;
    framed.reframe = Reframe{}.on(CanvasShape::portrait);
    EXPECT_NE(framed, clip) << "the framing takes part in equality";
    EXPECT_EQ(TimelineClip::fromJson(framed.toJson()), framed);
    QJsonObject badFraming = framed.toJson();
    badFraming[QStringLiteral("reframe")] = QJsonObject{{"canvas", "round"}};
    EXPECT_THROW(TimelineClip::fromJson(badFraming), SequenceFormatError);

    QJsonObject badUuid = json;
    badUuid[QStringLiteral("sourceID")] = QStringLiteral("not-a-uuid");
    EXPECT_THROW(TimelineClip::fromJson(badUuid), SequenceFormatError);
    QJsonObject textPoint = json;
    textPoint[QStringLiteral("inPoint")] = QStringLiteral("1.5");
    EXPECT_THROW(TimelineClip::fromJson(textPoint), SequenceFormatError);
}

} // namespace
