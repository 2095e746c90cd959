#include "core/downloads/DownloadFailure.h"

#include <gtest/gtest.h>

namespace {

using Kind = DownloadFailure::Kind;

TEST(DownloadFailure, ClassifiesTheLastOutputLines)
{
    const QString refused = DownloadFailure::refusedMessage();
    const QString connection = DownloadFailure::connectionMessage();
    const struct {
        QStringList lines;
        Kind kind;
        QString message;
    } cases[] = {
        {{"[info] reading", "ERROR: Private video"}, Kind::unavailable, "Private video"},
        {{"ERROR: unable to download video data: HTTP Error 403: Forbidden"}, Kind::refused, refused},
        {{"ERROR: ffmpeg exited with code 8"}, Kind::refused, refused},
        {{"ERROR: ffmpeg exited with code 1"}, Kind::interrupted,
         "The download stopped partway (ffmpeg exited with code 1). Try again."},
        {{"ERROR: ffmpeg exited with code 80"}, Kind::interrupted,
         "The download stopped partway (ffmpeg exited with code 80). Try again."},
        {{"ERROR: Read timed out."}, Kind::connection, connection},
        {{"ERROR: first", "ERROR: Something odd", "  trailing note  "}, Kind::other, "Something odd"},
        {{"The downloader stopped with code 1"}, Kind::other, "The downloader stopped with code 1"},
        {{}, Kind::other, "The download failed"},
        {{"   ", ""}, Kind::other, "The download failed"},
        // Edge cases of the reading itself.
        {{"   ERROR: x   "}, Kind::other, "x"},
        {{"error: private video", "last words"}, Kind::unavailable, "last words"},
        {{"ERROR: ERROR: x"}, Kind::other, "x"},
        {{"ERROR: Video unavailable", "ERROR: HTTP Error 429: Too Many Requests"}, Kind::unavailable,
         "HTTP Error 429: Too Many Requests"},
        {{"ERROR: [generic] Unable to download webpage: HTTP Error 403: Forbidden"}, Kind::refused, refused},
        {{"ERROR: [generic] Unable to download webpage: <urlopen error [Errno 111] Connection refused>"},
         Kind::connection, connection},
        {{"FFMPEG EXITED WITH CODE 8"}, Kind::refused, refused},
        {{"ERROR: This video is members-only content"}, Kind::unavailable, "This video is members-only content"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines.join(QLatin1Char('|')).toStdString());
        EXPECT_EQ(DownloadFailure::classify(c.lines), (DownloadFailure{c.kind, c.message}));
    }
}

TEST(DownloadFailure, RetryPolicy)
{
    EXPECT_EQ(DownloadFailure::attempts, 3);
    EXPECT_DOUBLE_EQ(DownloadFailure::delay(0), 1.5);
    EXPECT_DOUBLE_EQ(DownloadFailure::delay(1), 1.5);
    EXPECT_DOUBLE_EQ(DownloadFailure::delay(2), 4.0);
    EXPECT_DOUBLE_EQ(DownloadFailure::delay(7), 4.0);
    const struct {
        Kind kind;
        bool retry;
    } cases[] = {{Kind::refused, true}, {Kind::connection, true}, {Kind::interrupted, true},
                 {Kind::unavailable, false}, {Kind::other, false}};
    for (const auto& c : cases)
        EXPECT_EQ((DownloadFailure{c.kind, {}}.isWorthRetrying()), c.retry) << DownloadFailure::kindName(c.kind).toStdString();
}

} // namespace
