/*
 * Checks how ReplayAnalysis picks the most replayed moments from a row of heat buckets, and how it
 * resamples that row into evenly spaced values. The helper buckets turns plain values into
 * back-to-back buckets of one width, and expectMoments compares each field within 1e-9, because
 * the times are computed in floating point.
 */
#include "core/downloads/ReplayAnalysis.h"

#include <gtest/gtest.h>

namespace {

// Bucket i spans i * width to (i + 1) * width. With the default width of 10, the example row's
// fifth value, 0.9, covers 40 to 50 s, and its centre, 45, is the peak time expected below.
QList<ReplayPoint> buckets(const QList<double>& values, double width = 10)
{
    QList<ReplayPoint> points;
    for (int i = 0; i < values.size(); ++i)
        points.append({i * width, (i + 1) * width, values[i]});
    return points;
}

void expectMoments(const QList<ReplayMoment>& actual, const QList<ReplayMoment>& expected)
{
    // ASSERT stops the check at a count mismatch, so the loop never indexes past the end of the
    // shorter list.
    ASSERT_EQ(actual.size(), expected.size());
    for (qsizetype i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(actual[i].peak, expected[i].peak, 1e-9);
        EXPECT_NEAR(actual[i].start, expected[i].start, 1e-9);
        EXPECT_NEAR(actual[i].end, expected[i].end, 1e-9);
        EXPECT_NEAR(actual[i].score, expected[i].score, 1e-9);
    }
}

const QList<double> example = {1.0, 0.3, 0.2, 0.5, 0.9, 0.6, 0.2, 0.4, 0.7, 0.3};

TEST(ReplayAnalysis, FindsTheMostReplayedMoments)
{
    const struct {
        const char* name;
        QList<ReplayPoint> points;
        double duration;
        int count;
        QList<ReplayMoment> moments;
    } cases[] = {
        {"worked example: the opening peak is never a moment", buckets(example), 100, 5,
         {{45, 40, 60, 0.9}, {85, 76, 91, 0.7}}},
        {"count 1 keeps the highest", buckets(example), 100, 1, {{45, 40, 60, 0.9}}},
        {"count 0 keeps them all", buckets(example), 100, 0, {{45, 40, 60, 0.9}, {85, 76, 91, 0.7}}},
        {"too few points", buckets({0.1, 0.9}), 100, 5, {}},
        {"no duration", buckets(example), 0, 5, {}},
        {"a flat row has no moment", buckets({0.5, 0.5, 0.5, 0.5, 0.5, 0.5}), 60, 5, {}},
        {"a short peak near the end ends at the video's end",
         buckets({0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.9}, 5),
         100, 5, {{97.5, 85, 100, 0.9}}},
        {"overlapping peaks keep the higher",
         buckets({0.1, 0.1, 0.1, 0.1, 0.1, 0.8, 0.2, 0.9, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1}, 5),
         100, 5, {{37.5, 28.5, 43.5, 0.9}}},
        {"heat past the stated length gives no moment there", buckets(example), 30, 5, {}},
        {"equal overlapping peaks keep the earlier",
         buckets({0.1, 0.1, 0.1, 0.1, 0.1, 0.9, 0.2, 0.9, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1}, 5),
         100, 5, {{27.5, 18.5, 33.5, 0.9}}},
    };
    // Moments are expected highest score first, and a count of 0 keeps them all. A duration of 0,
    // a flat row, only two points, or heat lying past the stated length give no moment. Of two
    // overlapping peaks only the higher survives, or the earlier one if their scores are equal.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectMoments(ReplayAnalysis::moments(c.points, c.duration, c.count), c.moments);
    }
}

TEST(ReplayAnalysis, ABroadHumpIsCutToTheLongestSection)
{
    // 30 buckets of 10 s; a hump of 0.8 with a peak of 1.0 in its middle.
    QList<double> values(30, 0.1);
    // Buckets 5 to 27 form a plateau of 0.8, and bucket 15, which spans 150 to 160 s, rises to
    // 1.0, so the peak time is that bucket's centre, 155.
    for (int i = 5; i < 28; ++i)
        values[i] = 0.8;
    values[15] = 1.0;
    const auto moments = ReplayAnalysis::moments(buckets(values), 300, 5);
    ASSERT_FALSE(moments.isEmpty());
    // Peak time 155: 36 s before it, 24 s after it.
    expectMoments({moments.first()}, {{155, 119, 179, 1.0}});
    // The plateau's last bucket is a peak of its own and does not overlap.
    ASSERT_EQ(moments.size(), 2);
    // The second moment is the plateau's last bucket, 27, whose centre is at 275 s.
    EXPECT_NEAR(moments[1].peak, 275, 1e-9);
}

TEST(ReplayAnalysis, ResamplesBetweenBucketCentres)
{
    // Four samples over 0 to 100 fall at the slot middles 12.5, 37.5, 62.5 and 87.5, and each is
    // interpolated linearly between the nearest bucket centres. For example, 12.5 lies three
    // quarters of the way from centre 5 (1.0) to centre 15 (0.3), giving 1.0 - 0.75 * 0.7 = 0.475.
    const auto samples = ReplayAnalysis::samples(buckets(example), 0, 100, 4);
    const QList<double> expected = {0.475, 0.6, 0.3, 0.6};
    ASSERT_EQ(samples.size(), expected.size());
    for (qsizetype i = 0; i < samples.size(); ++i)
        EXPECT_NEAR(samples[i], expected[i], 1e-9) << i;

    // Flat before the first centre and after the last.
    const auto edges = ReplayAnalysis::samples(buckets({0.2, 0.8}), -10, 40, 4);
    // Over -10 to 40 the outer slot middles are -3.75 and 33.75, which lie before centre 5 and
    // after centre 15, so they take the first and last values unchanged.
    EXPECT_NEAR(edges.first(), 0.2, 1e-9);
    EXPECT_NEAR(edges.last(), 0.8, 1e-9);

    // No points, an empty time range or zero samples each give an empty list.
    EXPECT_TRUE(ReplayAnalysis::samples({}, 0, 100, 4).isEmpty());
    EXPECT_TRUE(ReplayAnalysis::samples(buckets(example), 0, 0, 4).isEmpty());
    EXPECT_TRUE(ReplayAnalysis::samples(buckets(example), 0, 100, 0).isEmpty());
}

} // namespace
