/*
 * Checks the export rules that need no ffmpeg run. They turn ffmpeg progress lines into a share
 * done, choose video encoder arguments and even frame sizes, and pick hardware encoders out of an
 * encoder listing. They also decide from a JSON stream listing whether the streams can be copied
 * into MP4 as they are. Each parameterised suite runs its table rows through one assertion, and
 * each PrintTo overload gives a row a readable name in failure output.
 */
#include "core/export/ExportProgress.h"
#include "core/export/Mp4StreamCopy.h"
#include "core/export/VideoEncoder.h"

#include <gtest/gtest.h>

namespace {

struct ProgressCase {
    const char* line;
    double total;
    // Empty when the line must give no share; otherwise the expected share, which the rows keep
    // between 0 and 1.
    std::optional<double> expected;
};

// GoogleTest calls this to print a row in failure messages instead of dumping its raw bytes.
void PrintTo(const ProgressCase& c, std::ostream* os) { *os << c.line << " / " << c.total; }

class ProgressLines : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(ProgressLines, GiveTheShareWritten)
{
    const ProgressCase c = GetParam();
    const std::optional<double> share = ExportProgress::fraction(c.line, c.total);
    // Presence is compared first, so an empty share is never dereferenced below.
    ASSERT_EQ(share.has_value(), c.expected.has_value());
    if (share) {
        EXPECT_DOUBLE_EQ(*share, *c.expected);
    }
}

// The rows read out_time_us and out_time_ms in the same unit: 2500000 over a 10 s total gives
// 0.25, and 5000000 gives 0.5. 12000000 would be 1.2 and is capped at 1, and a negative time
// floors at 0. N/A, the clock form out_time=, other keys, a zero total and a cut-off line all give
// no share.
INSTANTIATE_TEST_SUITE_P(
    Report, ProgressLines,
    ::testing::Values(ProgressCase{"out_time_us=2500000", 10, 0.25}, ProgressCase{"out_time_ms=12000000", 10, 1.0},
                      ProgressCase{"out_time_ms=5000000", 10, 0.5}, ProgressCase{"out_time_us=-40000", 10, 0.0},
                      ProgressCase{"out_time_us=N/A", 10, std::nullopt},
                      ProgressCase{"out_time=00:00:02.500000", 10, std::nullopt},
                      ProgressCase{"frame=75", 10, std::nullopt}, ProgressCase{"progress=end", 10, std::nullopt},
                      ProgressCase{"out_time_us=2500000", 0, std::nullopt},
                      // A half line is no progress: the runner joins lines first.
                      ProgressCase{"out_time_u", 10, std::nullopt}, ProgressCase{"out_time_us=", 10, std::nullopt}));

TEST(VideoEncoder, HardwareRateFollowsTheFrameSize)
{
    const HardwareEncoder nvenc{QStringLiteral("h264_nvenc"), QStringLiteral("yuv420p")};
    // If -b:v is missing, indexOf gives -1 and the first argument is compared instead, so the
    // check still fails.
    const auto rate = [&](std::optional<QSizeF> size) {
        const QStringList args = VideoEncoder::arguments(nvenc, size);
        return args.at(args.indexOf(QStringLiteral("-b:v")) + 1).toStdString();
    };
    // The rate steps with the pixel count. 640x360 (230400 px) gets 4M, and 1280x720 up to
    // 1080x1350 (921600 to 1458000 px) get 7M. 1080x1920 (2073600 px) gets 12M and 3840x2160 gets
    // 30M; an unknown size falls back to 7M.
    EXPECT_EQ(rate(QSizeF(1080, 1920)), "12M");
    EXPECT_EQ(rate(QSizeF(1080, 1350)), "7M");
    EXPECT_EQ(rate(QSizeF(1080, 1080)), "7M");
    EXPECT_EQ(rate(QSizeF(640, 360)), "4M");
    EXPECT_EQ(rate(QSizeF(1280, 720)), "7M");
    EXPECT_EQ(rate(QSizeF(3840, 2160)), "30M");
    EXPECT_EQ(rate(std::nullopt), "7M");
    EXPECT_EQ(VideoEncoder::arguments(nvenc, QSizeF(1080, 1920)).join(QLatin1Char(' ')).toStdString(),
              "-c:v h264_nvenc -b:v 12M -pix_fmt yuv420p");
    // Without a hardware encoder, the software encoder is given a quality setting instead of a
    // bitrate.
    EXPECT_EQ(VideoEncoder::arguments(std::nullopt, QSizeF(1080, 1920)).join(QLatin1Char(' ')).toStdString(),
              "-c:v libx264 -preset veryfast -crf 18 -pix_fmt yuv420p");
}

TEST(VideoEncoder, EvenSizes)
{
    // The expected sizes match rounding to whole pixels and then stepping an odd side down by one:
    // 1279.4 → 1279 → 1278, 2.5 → 3 → 2, 3.5 → 4. No side is below 2, even for zero, NaN or
    // infinity.
    EXPECT_EQ(VideoEncoder::evenSize(QSizeF(1919.6, 1080.4)), QSizeF(1920, 1080));
    EXPECT_EQ(VideoEncoder::evenSize(QSizeF(1279.4, 721)), QSizeF(1278, 720));
    EXPECT_EQ(VideoEncoder::evenSize(QSizeF(1, 0)), QSizeF(2, 2));
    EXPECT_EQ(VideoEncoder::evenSize(QSizeF(2.5, 3.5)), QSizeF(2, 4));
    EXPECT_EQ(VideoEncoder::evenSize(QSizeF(qQNaN(), qInf())), QSizeF(2, 2));
}

TEST(VideoEncoder, ListedEncodersAreReadByName)
{
    // The header lines are not encoders, libx264 is software, and a name that only begins like a
    // hardware encoder's does not count. Only h264_qsv is expected back, so h264_vaapi is passed
    // over as well.
    const QByteArray list = "Encoders:\n"
                            " V..... = Video\n"
                            " ------\n"
                            " V....D libx264              libx264 H.264 / AVC (codec h264)\n"
                            " V..... h264_qsv             H.264 (Intel Quick Sync Video acceleration) (codec h264)\n"
                            " V....D h264_nvenc_legacy    something else\n"
                            " V....D h264_vaapi           H.264/AVC (VAAPI) (codec h264)\n";
    const QList<HardwareEncoder> listed = VideoEncoder::listedHardwareEncoders(list);
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed.first().name, QStringLiteral("h264_qsv"));
    EXPECT_TRUE(VideoEncoder::listedHardwareEncoders("").isEmpty());
    // The trial encode must name the encoder it is trying.
    EXPECT_TRUE(VideoEncoder::testEncodeArguments(listed.first()).contains(QStringLiteral("h264_qsv")));
}

struct StreamCase {
    const char* name;
    const char* json;
    bool fits;
};

void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.name; }

class StreamCopy : public ::testing::TestWithParam<StreamCase> {};

TEST_P(StreamCopy, FitsMp4OnlyWhenEveryKeptStreamDoes)
{
    // The rows expect a copy to fit when the first picture stream and the sound are kinds MP4
    // holds: h264, hevc and aac here, not pcm_s16le or prores. Subtitles, data and a second
    // picture stream are dropped and so do not count. No picture, or text that is not JSON, does
    // not fit.
    EXPECT_EQ(Mp4StreamCopy::fits(GetParam().json), GetParam().fits);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, StreamCopy,
    ::testing::Values(
        StreamCase{"h264 and aac",
                   R"({"streams":[{"codec_name":"h264","codec_type":"video"},{"codec_name":"aac","codec_type":"audio"}]})",
                   true},
        StreamCase{"PCM sound from a mov",
                   R"({"streams":[{"codec_name":"h264","codec_type":"video"},{"codec_name":"pcm_s16le","codec_type":"audio"}]})",
                   false},
        StreamCase{"ProRes picture",
                   R"({"streams":[{"codec_name":"prores","codec_type":"video"},{"codec_name":"aac","codec_type":"audio"}]})",
                   false},
        StreamCase{"subtitles and data are left out",
                   R"({"streams":[{"codec_name":"h264","codec_type":"video"},{"codec_name":"subrip","codec_type":"subtitle"},{"codec_type":"data"}]})",
                   true},
        StreamCase{"a second picture stream is left out",
                   R"({"streams":[{"codec_name":"hevc","codec_type":"video"},{"codec_name":"png","codec_type":"video"}]})",
                   true},
        StreamCase{"no picture", R"({"streams":[{"codec_name":"aac","codec_type":"audio"}]})", false},
        StreamCase{"not JSON", "garbage", false}));

} // namespace
