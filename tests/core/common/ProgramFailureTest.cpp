/*
 * Runs ProgramFailure::read on whole captured error outputs of ffmpeg and yt-dlp. For each output
 * it checks the cause chosen and the file path taken from the text.
 */
#include "core/common/ProgramFailure.h"

#include <gtest/gtest.h>

namespace {

using Cause = ProgramFailure::Cause;

// Each text is what ffmpeg 5.1 (run with "-loglevel error", as the exports
// run it) or yt-dlp 2023.03.04 printed on its way out, copied from real runs:
// a full tmpfs, a missing or damaged input, and yt-dlp against 127.0.0.1.
TEST(ProgramFailure, RealOutputsReadAsTheirCause)
{
    // The name field only labels failing cases. An output holds the whole captured text with its
    // newlines, and file is empty wherever the cause names no file.
    const struct {
        const char* name;
        const char* output;
        // Full disks, missing or unreadable inputs and the yt-dlp link errors each have a cause. A
        // TLS mismatch, an unknown filter and empty output all fall to unknown.
        Cause cause;
        // The path is the text before ": No such file or directory" even when it holds ": "
        // itself, so "/tmp/My clips/a: b.mp4" stays whole. With the newer wording it is the text
        // after "Error opening input file " without the final full stop, and for damaged input it
        // is the text before ": Invalid data found".
        const char* file;
    } cases[] = {
        {"ffmpeg, MP4 on a full disk",
         "av_interleaved_write_frame(): No space left on device\n"
         "    Last message repeated 22 times\n"
         "Error writing trailer of small/out.mp4: No space left on device\n"
         "Error closing file small/out.mp4: No space left on device",
         Cause::diskFull, ""},
        {"ffmpeg, MP3 on a full disk",
         "Error writing trailer of small/out3.mp3: No space left on device\n"
         "Error closing file small/out3.mp3: No space left on device",
         Cause::diskFull, ""},
        {"yt-dlp, a download on a full disk", "[download]  44.6% of  284.61KiB at   26.07MiB/s ETA 00:00\n\n\n"
                                              "ERROR: unable to write data: [Errno 28] No space left on device",
         Cause::diskFull, ""},
        {"ffmpeg, a clip's file gone",
         "/home/me/.local/share/Trimora/Media/5737C350-1F0B-4C55-9D43-3A9AA2B0C1DE/seq-a.mp4: No such file or directory",
         Cause::fileMissing, "/home/me/.local/share/Trimora/Media/5737C350-1F0B-4C55-9D43-3A9AA2B0C1DE/seq-a.mp4"},
        {"ffmpeg, a path with a colon and spaces", "/tmp/My clips/a: b.mp4: No such file or directory",
         Cause::fileMissing, "/tmp/My clips/a: b.mp4"},
        {"ffmpeg 6 and later, a file gone",
         "[in#0 @ 0x5598f8e1c400] Error opening input: No such file or directory\n"
         "Error opening input file /tmp/gone.mp4.\n"
         "Error opening input files: No such file or directory",
         Cause::fileMissing, "/tmp/gone.mp4"},
        {"ffmpeg, a text file for a movie",
         "[mov,mp4,m4a,3gp,3g2,mj2 @ 0x556f6c62ac80] moov atom not found\nnotes.mp4: Invalid data found when processing input",
         Cause::unreadableFile, "notes.mp4"},
        {"yt-dlp, not a link",
         "ERROR: [generic] None: 'not a link at all' is not a valid URL. Set --default-search \"ytsearch\" (or run  "
         "yt-dlp \"ytsearch:not a link at all\" ) to search YouTube",
         Cause::notALink, ""},
        {"yt-dlp, a page without video", "ERROR: Unsupported URL: http://127.0.0.1:18931/page.html", Cause::noVideo, ""},
        {"yt-dlp, no such page",
         "ERROR: [generic] None: Unable to download webpage: HTTP Error 404: File not found (caused by <HTTPError "
         "404: 'File not found'>); please report this issue on  https://github.com/yt-dlp/yt-dlp/issues?q= , filling "
         "out the appropriate issue template. Confirm you are on the latest version using  yt-dlp -U",
         Cause::pageMissing, ""},
        {"yt-dlp, a closed port",
         "ERROR: [generic] None: Unable to download webpage: <urlopen error [Errno 111] Connection refused> (caused "
         "by URLError(ConnectionRefusedError(111, 'Connection refused')))",
         Cause::siteUnreachable, ""},
        {"yt-dlp, an unknown host",
         "ERROR: [generic] None: Unable to download webpage: <urlopen error [Errno -2] Name or service not known> "
         "(caused by URLError(gaierror(-2, 'Name or service not known')))",
         Cause::siteUnreachable, ""},
        {"yt-dlp, TLS spoken to a plain server",
         "ERROR: [generic] None: Unable to download webpage: <urlopen error [SSL: WRONG_VERSION_NUMBER] wrong version "
         "number (_ssl.c:992)> (caused by URLError(SSLError(1, '[SSL: WRONG_VERSION_NUMBER] wrong version number "
         "(_ssl.c:992)')))",
         Cause::unknown, ""},
        {"ffmpeg, a bad filter", "[AVFilterGraph @ 0x55d0] No such filter: 'nosuchfilter'", Cause::unknown, ""},
        {"nothing printed", "", Cause::unknown, ""},
    };
    for (const auto& c : cases) {
        // read gets the whole output as one string, newlines included, not line by line.
        const ProgramFailure failure = ProgramFailure::read(QString::fromUtf8(c.output));
        EXPECT_EQ(failure.cause, c.cause) << c.name;
        EXPECT_EQ(failure.file, QString::fromUtf8(c.file)) << c.name;
    }
}

} // namespace
