/*
 * Checks muteVolumeExpression and muteVolumeFilter, which turn time ranges and a fade length into
 * an ffmpeg volume expression. The expression is 0 inside each range and ramps back to 1 over the
 * fade outside it. Parameterised cases compare the exact text, including fades clamped at zero,
 * hard cuts and dropped ranges. The last test runs ffmpeg on a generated tone through the filter
 * and measures peaks in the written WAV to check the expression as sound; it needs an ffmpeg that
 * TestSupport::runProgram can start.
 */
#include "captions/MuteExpression.h"

#include "PlaybackSupport.h"
#include "TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct TextCase {
    const char* name;
    QList<MuteRange> ranges;
    double fade;
    const char* expression;
};

// gtest calls this to print the case name instead of raw bytes when a parameterised case fails.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class MuteExpressionText : public ::testing::TestWithParam<TextCase> {};

// Each range becomes max(clip((start−t)/fade,0,1), clip((t−end)/fade,0,1)), and several ranges are
// multiplied. For {2,3} with fade 0.02, t = 2.5 gives 0 in both parts, so silence. t = 1.99 gives
// (2−1.99)/0.02 = 0.5, so half volume.
TEST_P(MuteExpressionText, IsTheExpectedFfmpegExpression)
{
    EXPECT_EQ(muteVolumeExpression(GetParam().ranges, GetParam().fade).toStdString(), GetParam().expression);
}

const double nan = std::numeric_limits<double>::quiet_NaN();
const double infinity = std::numeric_limits<double>::infinity();

// For a range starting at 0.01, the ramp is written as if the range started at 0.02, so the
// fade-out begins at t = 0 and never before it. A zero fade switches to between(), a hard cut.
// Ranges with a NaN start, an infinite end or an end before the start are dropped, and with none
// left the expression is 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, MuteExpressionText,
    ::testing::Values(
        TextCase{"no_ranges", {}, 0.02, "1"},
        TextCase{"one_range", {{2, 3}}, 0.02, "max(clip((2-t)/0.02,0,1),clip((t-3)/0.02,0,1))"},
        TextCase{"ramp_start_clamped_at_zero", {{0.01, 0.5}}, 0.02, "max(clip((0.02-t)/0.02,0,1),clip((t-0.5)/0.02,0,1))"},
        TextCase{"ranges_kept_in_given_order",
                 {{5, 6}, {1.25, 1.5}},
                 0.02,
                 "max(clip((5-t)/0.02,0,1),clip((t-6)/0.02,0,1))*max(clip((1.25-t)/0.02,0,1),clip((t-1.5)/0.02,0,1))"},
        TextCase{"no_fade_is_a_hard_cut", {{2, 3}}, 0, "(1-between(t,2,3))"},
        TextCase{"tiny_and_huge_numbers_without_exponent",
                 {{0.0000004, 123456789.5}},
                 0.02,
                 "max(clip((0.02-t)/0.02,0,1),clip((t-123456789.5)/0.02,0,1))"},
        TextCase{"unusable_ranges_left_out", {{nan, 1}, {1, infinity}, {3, 2}}, 0.02, "1"}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST(MuteExpression, TheFilterQuotesTheExpression)
{
    // The expression is single-quoted so its commas stay inside the volume option. eval=frame
    // makes ffmpeg evaluate it once per audio frame rather than once at the start.
    EXPECT_EQ(muteVolumeFilter({{2, 3}}, 0.02).toStdString(),
              "volume='max(clip((2-t)/0.02,0,1),clip((t-3)/0.02,0,1))':eval=frame");
}

// ffmpeg itself applies the filter: silence inside, full sound outside, and a
// short range comes back up in time.
TEST(MuteExpression, FfmpegMutesWithTheFilter)
{
    const QString output = QDir::tempPath() + QStringLiteral("/muted.wav");
    // asetnsamples cuts the audio into 48-sample frames, 1 ms at 48 kHz with no padding, so
    // per-frame evaluation follows the ramp in 1 ms steps.
    const QString filter = QStringLiteral("asetnsamples=n=48:p=0,")
                           + muteVolumeFilter({{0.5, 0.8}, {1.2, 1.205}}, 0.02);
    QByteArray log;
    ASSERT_EQ(TestSupport::runProgram(QStringLiteral("ffmpeg"),
                                      {QStringLiteral("-y"), QStringLiteral("-hide_banner"), QStringLiteral("-f"),
                                       QStringLiteral("lavfi"), QStringLiteral("-i"),
                                       QStringLiteral("sine=frequency=3000:sample_rate=48000:duration=1.5"),
                                       QStringLiteral("-af"), filter, QStringLiteral("-c:a"),
                                       QStringLiteral("pcm_s16le"), output},
                                      &log),
              0)
        << log.toStdString();
    const PlaybackSupport::Wave wave = PlaybackSupport::readWave(output);
    ASSERT_EQ(wave.sampleRate, 48000);
    // Largest absolute sample between two times, with times turned into indices at 48000 per
    // second and bounded by the sample count.
    const auto peak = [&wave](double from, double to) {
        float result = 0;
        for (qsizetype i = qsizetype(from * 48000); i < qsizetype(to * 48000) && i < wave.samples.size(); ++i)
            result = std::max(result, std::abs(wave.samples[i]));
        return result;
    };
    const float full = peak(0.1, 0.4);
    // A non-silent reference is required first; otherwise every ratio below would compare against
    // zero.
    ASSERT_GT(full, 0.05f);
    EXPECT_LT(peak(0.5, 0.8), full * 0.002f);
    EXPECT_NEAR(peak(0.85, 1.1) / full, 1.0, 0.05);
    // Inside the fade before 0.5: at t = 0.489 the ramp gives (0.5 − 0.489) / 0.02 = 0.55, within
    // 0.1 of one half.
    EXPECT_NEAR(peak(0.489, 0.490) / full, 0.5, 0.1);
    // The 5 ms range: down to silence, then fully back 20 ms after its end.
    EXPECT_LT(peak(1.2, 1.205), full * 0.002f);
    // The range ends at 1.205 and the fade lasts 0.02, so full volume returns by 1.225, before
    // this window opens.
    EXPECT_NEAR(peak(1.23, 1.3) / full, 1.0, 0.05);
}

} // namespace
