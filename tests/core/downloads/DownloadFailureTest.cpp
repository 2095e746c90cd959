/*
 * Checks DownloadFailure::classify, which turns the last lines yt-dlp printed into a kind and a
 * user message. It also checks the retry rules tied to each kind: how many attempts, how long to
 * wait before each, and which kinds get retried.
 */
#include "core/downloads/DownloadFailure.h"

#include <gtest/gtest.h>

namespace {

using Kind = DownloadFailure::Kind;

TEST(DownloadFailure, ClassifiesTheLastOutputLines)
{
    // The refused and connection kinds carry fixed messages taken from the class itself, so the
    // table compares against them rather than spelling them out.
    const QString refused = DownloadFailure::refusedMessage();
    const QString connection = DownloadFailure::connectionMessage();
    const struct {
        // The last line starting "ERROR: " supplies the message, trimmed, with a repeated prefix
        // also removed, so "ERROR: ERROR: x" gives x. A later note line does not displace it.
        // Without such a line, the last non-blank line is used, and with none at all the message
        // is "The download failed".
        QStringList lines;
        // Kinds are matched without regard to case. HTTP 403 and ffmpeg exit code 8 give refused,
        // and any other ffmpeg exit code gives interrupted. Timeouts and refused connections give
        // connection, and unavailable wins over a later 429 line. A "partial file" read that wrote
        // 0 kB of video gives wholeOnly, but the same read after frames were written stays
        // interrupted.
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
        // A section of an MP4 whose index lies at its end, from a site that
        // sends the file only whole: yt-dlp's ffmpeg cannot seek back to the
        // section's frames and writes none (ffmpeg 5 and 7 as they print it);
        // as video the run ends well and the file holds nothing, as audio
        // yt-dlp fails after it.
        {{"Press [q] to stop, [?] for help",
          "[mov,mp4,m4a,3gp,3g2,mj2 @ 0x55b25720f580] stream 0, offset 0x132: partial file",
          "http://127.0.0.1:18765/clip.mp4: Invalid data found when processing input",
          "frame=    0 fps=0.0 q=-1.0 Lsize=       0kB time=00:00:00.00 bitrate=N/A speed=   0x",
          "video:0kB audio:0kB subtitle:0kB other streams:0kB global headers:0kB muxing overhead: unknown",
          "[info] Writing '%(filepath)s' to: /tmp/Trimora-1/.downloaded-path",
          "ERROR: the downloaded file holds no audio or video"},
         Kind::wholeOnly, DownloadFailure::wholeOnlyMessage()},
        {{"[mov,mp4,m4a,3gp,3g2,mj2 @ 0x5567074ac580] stream 1, offset 0x30: partial file",
          "[out#0/mp4 @ 0x55d0c1a2b340] video:0KiB audio:0KiB subtitle:0KiB other streams:0KiB global headers:0KiB "
          "muxing overhead: unknown",
          "ERROR: Postprocessing: WARNING: unable to obtain file audio codec with ffprobe"},
         Kind::wholeOnly, DownloadFailure::wholeOnlyMessage()},
        // Frames were written before the reading broke off: that stopped partway.
        {{"[mov,mp4,m4a,3gp,3g2,mj2 @ 0x55b25720f580] stream 0, offset 0x8f2a10: partial file",
          "video:412kB audio:40kB subtitle:0kB other streams:0kB global headers:0kB muxing overhead: 0.8%",
          "ERROR: ffmpeg exited with code 1"},
         Kind::interrupted, "The download stopped partway (ffmpeg exited with code 1). Try again."},
    };
    for (const auto& c : cases) {
        // Joins the case's lines with | so a failure shows which case broke.
        SCOPED_TRACE(c.lines.join(QLatin1Char('|')).toStdString());
        // Kind and message are compared together through DownloadFailure's equality.
        EXPECT_EQ(DownloadFailure::classify(c.lines), (DownloadFailure{c.kind, c.message}));
    }
}

// There are three attempts. The delay is 1.5 for indexes 0 and 1 and 4.0 from 2 on, so index 7
// still gives 4.0.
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
                 {Kind::unavailable, false}, {Kind::other, false}, {Kind::wholeOnly, false}};
    // Only refused, connection and interrupted failures are retried. kindName labels a failing
    // kind.
    for (const auto& c : cases)
        EXPECT_EQ((DownloadFailure{c.kind, {}}.isWorthRetrying()), c.retry) << DownloadFailure::kindName(c.kind).toStdString();
}

} // namespace
