// The censor stage run through the real ffmpeg over a steady tone.
#include "core/captions/CensorFilter.h"
#include "core/captions/Censoring.h"
#include "kit/BinaryManager.h"
#include "kit/ChildProcess.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

constexpr int sampleRate = 48000;
constexpr int frameSamples = 256; // the stage regroups the sound into frames of this many samples

QList<float> decodeMono(const QString& ffmpeg, const QStringList& filterArguments, const QString& input)
{
    QStringList arguments{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                          QStringLiteral("-i"), input};
    arguments += filterArguments;
    arguments += {QStringLiteral("-ac"), QStringLiteral("1"), QStringLiteral("-ar"), QString::number(sampleRate),
                  QStringLiteral("-f"), QStringLiteral("f32le"), QStringLiteral("-")};
    const ProcessResult result = ChildProcess::run(ffmpeg, arguments, 60000);
    EXPECT_TRUE(result.succeeded()) << result.standardError.toStdString();
    QList<float> samples(result.standardOutput.size() / qsizetype(sizeof(float)));
    std::memcpy(samples.data(), result.standardOutput.constData(), size_t(samples.size()) * sizeof(float));
    return samples;
}

double rms(const QList<float>& samples, qsizetype from, qsizetype count)
{
    double sum = 0;
    for (qsizetype i = from; i < from + count; ++i)
        sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / double(count));
}

// The gain the expression asks for at time t.
double expectedGain(const QList<CensorSpan>& spans, double t)
{
    double sum = 0;
    for (const CensorSpan& span : spans) {
        const double rise = std::clamp((t - (span.start - Censoring::fade)) / Censoring::fade, 0.0, 1.0);
        const double fall = std::clamp(((span.end + Censoring::fade) - t) / Censoring::fade, 0.0, 1.0);
        sum += rise * fall;
    }
    return std::max(0.0, 1 - sum);
}

TEST(CensorFilterAudioTest, ToneIsSilentInsideEachSpanWithShortRamps)
{
    const std::optional<QString> ffmpeg = BinaryManager::path(BinaryManager::Binary::ffmpeg);
    ASSERT_TRUE(ffmpeg.has_value());
    const QString tone = TestSupport::makeMedia(
        QStringLiteral("tone-4s.wav"),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("sine=frequency=1000:sample_rate=48000:duration=4"), QStringLiteral("-c:a"),
         QStringLiteral("pcm_s16le")});
    ASSERT_FALSE(tone.isEmpty());

    // Two close spans whose ramps overlap (the floor at 0 holds), and one on its own.
    const QList<CensorSpan> spans{{1.0, 1.5}, {1.53, 1.8}, {3.0, 3.2}};
    const QStringList statements = CensorFilter::chain(spans, QStringLiteral("0:a"), QStringLiteral("muted"));
    ASSERT_EQ(statements.size(), 1);

    const QList<float> original = decodeMono(*ffmpeg, {}, tone);
    const QList<float> muted = decodeMono(
        *ffmpeg, {QStringLiteral("-filter_complex"), statements.first(), QStringLiteral("-map"), QStringLiteral("[muted]")},
        tone);
    ASSERT_EQ(muted.size(), original.size());
    ASSERT_GT(original.size(), 3 * sampleRate);

    // Frame by frame, the gain is the one the expression gives at the frame's start.
    int rampFrames = 0;
    for (qsizetype from = 0; from + frameSamples <= original.size(); from += frameSamples) {
        const double t = double(from) / sampleRate;
        const double reference = rms(original, from, frameSamples);
        ASSERT_GT(reference, 0.05); // the sine source plays at an eighth of full scale
        const double gain = rms(muted, from, frameSamples) / reference;
        const double expected = expectedGain(spans, t);
        EXPECT_NEAR(gain, expected, 0.01) << "at " << t << " s";
        if (expected > 0.05 && expected < 0.95)
            ++rampFrames;
    }
    // Each of the six edges ramps over 20 ms: three or four frames of 5.3 ms each.
    EXPECT_GE(rampFrames, 6 * 3);
    EXPECT_LE(rampFrames, 6 * 4);

    // Silent inside every span, unchanged well away from them.
    for (const CensorSpan& span : spans) {
        const qsizetype from = qsizetype(std::ceil(span.start * sampleRate / frameSamples)) * frameSamples;
        const qsizetype to = qsizetype(std::floor(span.end * sampleRate));
        EXPECT_LT(rms(muted, from, to - from), 1e-4) << span.start;
    }
    for (const auto& [startSeconds, endSeconds] : {std::pair{0.0, 0.97}, {1.83, 2.97}, {3.23, 3.99}}) {
        const qsizetype from = qsizetype(startSeconds * sampleRate);
        const qsizetype count = qsizetype((endSeconds - startSeconds) * sampleRate);
        EXPECT_NEAR(rms(muted, from, count), rms(original, from, count), 1e-4) << startSeconds;
    }
}

} // namespace
