/*
 * Checks how output formats convert to and from their raw text. It also checks the user text of
 * each DownloadError factory, read both through errorDescription and through what().
 */
#include "core/downloads/DownloadError.h"
#include "core/downloads/OutputFormat.h"

#include <gtest/gtest.h>

namespace {

// Raw values match only in upper case, so "mp4" and an empty string give nullopt. allCases lists
// mp3 before mp4.
TEST(OutputFormat, RawValuesAreExactAndCaseSensitive)
{
    EXPECT_EQ(OutputFormats::fromRawValue(QStringLiteral("MP4")), OutputFormat::mp4);
    EXPECT_EQ(OutputFormats::fromRawValue(QStringLiteral("MP3")), OutputFormat::mp3);
    EXPECT_EQ(OutputFormats::fromRawValue(QStringLiteral("mp4")), std::nullopt);
    EXPECT_EQ(OutputFormats::fromRawValue(QStringLiteral("")), std::nullopt);
    EXPECT_EQ(OutputFormats::rawValue(OutputFormat::mp3), QStringLiteral("MP3"));
    EXPECT_EQ(OutputFormats::allCases(), (QList<OutputFormat>{OutputFormat::mp3, OutputFormat::mp4}));
}

TEST(DownloadError, UserTexts)
{
    const struct {
        DownloadError error;
        const char* text;
    } cases[] = {
        {DownloadError::binaryNotFound(QStringLiteral("ffmpeg")), "ffmpeg not found"},
        {DownloadError::binaryNotFound(QStringLiteral("yt-dlp")), "yt-dlp not found"},
        {DownloadError::processError(QStringLiteral("boom")), "boom"},
        {DownloadError::processError(QString()), ""},
        {DownloadError::parseError(), "Failed to parse video info"},
        {DownloadError::fileNotFound(), "Downloaded file not found"},
    };
    // Both ways of reading the message must agree. An empty processError message stays empty and
    // is not replaced by a default text.
    for (const auto& c : cases) {
        EXPECT_EQ(c.error.errorDescription().toStdString(), c.text);
        EXPECT_STREQ(c.error.what(), c.text);
    }
}

} // namespace
