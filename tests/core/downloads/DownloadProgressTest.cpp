/*
 * Checks DownloadProgress. sectionFraction turns an ffmpeg "time=" value into a fraction of a
 * section's length. Reader turns a sequence of yt-dlp lines into overall progress: for a whole
 * download it spreads percentages over the expected streams, and for a section it reads only
 * ffmpeg time.
 */
#include "core/downloads/DownloadProgress.h"

#include <gtest/gtest.h>

namespace {

TEST(DownloadProgress, SectionFractionFromFfmpegTime)
{
    const struct {
        const char* line;
        double total;
        // "time=00:00:19.50" over 39 gives 0.5, and 90 seconds over 39 is capped at 1.0. Hours may
        // have one digit and seconds need no fraction. N/A, a negative time, a zero total and a
        // line without "time=" all give nullopt.
        std::optional<double> fraction;
    } cases[] = {
        {"frame=  120 fps=0.0 q=-1.0 size=  256kB time=00:00:19.50 bitrate=...", 39, 0.5},
        {"size=1024kB time=00:01:30.00 bitrate=93.2kbits/s", 39, 1.0},
        {"size=N/A time=N/A bitrate=N/A", 39, std::nullopt},
        {"time=-00:00:01.00", 39, std::nullopt},
        {"time=1:02:03.5", 3723.5, 1.0},
        {"time=1:02:03.5", 7447, 0.5},
        {"time=00:00:10", 20, 0.5},
        {"time=00:00:19.50", 0, std::nullopt},
        {"[download] 50.0% of 10MiB", 39, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto fraction = DownloadProgress::sectionFraction(QString::fromLatin1(c.line), c.total);
        // This is an ASSERT so a presence mismatch stops the case before *c.fraction is
        // dereferenced.
        ASSERT_EQ(fraction.has_value(), c.fraction.has_value());
        if (fraction) {
            EXPECT_DOUBLE_EQ(*fraction, *c.fraction);
        }
    }
}

// Feeds lines and gives what each reported (-1 for nothing).
std::vector<double> readAll(DownloadProgress::Reader reader, const std::vector<const char*>& lines)
{
    std::vector<double> out;
    for (const char* line : lines)
        out.push_back(reader.read(QString::fromLatin1(line)).value_or(-1));
    return out;
}

// Each of two streams gets half the bar. The first stream's 50% gives 0.25 and its 100% gives 0.5,
// and the second stream's 40% gives 0.5 + 0.4 × 0.5 = 0.7. Destination lines and non-download
// lines report nothing.
TEST(DownloadProgress, WholeDownloadSpreadsStreamsOverTheBar)
{
    EXPECT_EQ(readAll(DownloadProgress::Reader(2, std::nullopt),
                      {"[download] Destination: /tmp/x.f137.mp4", "[download]  50.0% of 10.00MiB",
                       "[download] 100% of 10.00MiB", "[info] something 30%", "[download] Destination: /tmp/x.f140.m4a",
                       "[download]  40.0% of 1.00MiB", "[download] 100% of 1.00MiB"}),
              (std::vector<double>{-1, 0.25, 0.5, -1, -1, 0.7, 1.0}));
    EXPECT_EQ(readAll(DownloadProgress::Reader(1, std::nullopt),
                      {"[download] Destination: /tmp/x.mp3", "[download]  40% of 3MiB"}),
              (std::vector<double>{-1, 0.4}));
    // Before any destination line.
    EXPECT_EQ(readAll(DownloadProgress::Reader(1, std::nullopt), {"[download]  12.5% of 10.00MiB"}),
              (std::vector<double>{0.125}));
    // Before any Destination line a percentage counts toward the first stream, so 12.5% of a
    // two-stream download gives 0.0625.
    EXPECT_EQ(readAll(DownloadProgress::Reader(2, std::nullopt), {"[download]  12.5% of 10.00MiB"}),
              (std::vector<double>{0.0625}));
    // A third stream in a two-stream download never passes the end.
    EXPECT_EQ(readAll(DownloadProgress::Reader(2, std::nullopt),
                      {"[download] Destination: a", "[download] Destination: b", "[download] Destination: c",
                       "[download]  90.0%"}),
              (std::vector<double>{-1, -1, -1, 1.0}));
}

TEST(DownloadProgress, SectionDownloadReadsOnlyFfmpegTime)
{
    // Given a section length of 39, the reader ignores "[download]" percentages and reads only
    // "time=", so 19.5 seconds gives 0.5.
    EXPECT_EQ(readAll(DownloadProgress::Reader(1, 39.0),
                      {"[download] Destination: x.mp4", "[download] 50.0%", "frame=1 time=00:00:19.50 bitrate=1"}),
              (std::vector<double>{-1, -1, 0.5}));
}

} // namespace
