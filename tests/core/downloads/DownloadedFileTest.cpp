/*
 * Checks DownloadedFile::choose, which picks yt-dlp's finished file from a folder listing for the
 * requested format. It passes over .part, .ytdl and .temp files, pieces numbered like .f137,
 * fragments and hidden files, and gives nullopt when nothing finished remains. For MP3 it takes
 * Clip.mp3 rather than Clip.webm.
 */
#include "core/downloads/DownloadedFile.h"

#include <gtest/gtest.h>

namespace {

TEST(DownloadedFile, ChoosesTheFinishedFileOverIntermediates)
{
    const struct {
        QStringList names;
        OutputFormat format;
        std::optional<QString> chosen;
    } cases[] = {
        {{"Clip.mp4.part", "Clip.f137.mp4", "Clip.f140.m4a", ".downloaded-path", "Clip.mp4"}, OutputFormat::mp4,
         "Clip.mp4"},
        {{"Clip.temp.mp4", "Clip.mp4.ytdl", "Clip.mp4"}, OutputFormat::mp4, "Clip.mp4"},
        {{"Clip.webm", "Clip.mp3"}, OutputFormat::mp3, "Clip.mp3"},
        {{"Clip.mp4.part", ".hidden"}, OutputFormat::mp4, std::nullopt},
        {{"Clip.f137.mp4", "Clip.part-Frag3"}, OutputFormat::mp4, std::nullopt},
        // yt-dlp's last fallback format can keep its own container.
        {{"Clip.webm.part", "Clip.webm"}, OutputFormat::mp4, "Clip.webm"},
        {{}, OutputFormat::mp4, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.names.join(QLatin1Char(',')).toStdString());
        EXPECT_EQ(DownloadedFile::choose(c.names, c.format), c.chosen);
    }
}

} // namespace
