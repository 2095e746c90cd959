/*
 * Checks the picker's per-section download job and the wording of failures. SectionJob derives a
 * clip title, a label and the chosen points inside the downloaded clip from its optional section
 * and the video title. Its State values decide whether the job is still pending. Three message
 * functions turn raw downloader output into one sentence for the user: failureMessage for any
 * text, readFailureMessage for a link that could not be read, and downloadFailureMessage for a
 * download that ended early.
 */
#include "core/downloads/DownloadFailure.h"
#include "core/picker/FailureMessage.h"
#include "core/picker/SectionJob.h"

#include <gtest/gtest.h>

namespace {

// The video title is fixed so that only the section varies between cases. A nullopt section stands
// for the whole video.
SectionJob jobFor(std::optional<SectionRequest> section)
{
    SectionJob job;
    job.section = section;
    job.videoTitle = QStringLiteral("Big Match");
    return job;
}

TEST(SectionJob, TitleLabelAndPointsOfTheClip)
{
    using Points = std::pair<std::optional<double>, std::optional<double>>;
    // For each case: the section, the length of the downloaded clip, the expected title and label,
    // and the expected in and out points inside the clip. The title uses an en dash with no
    // spaces, and the label uses one with spaces.
    const struct {
        const char* name;
        std::optional<SectionRequest> section;
        double clipDuration;
        const char* title;
        const char* label;
        Points points;
    } cases[] = {
        {"a section inside a long video", SectionRequest(90, 100), 16, "Big Match (1:30\u20131:40)", "1:30 \u2013 1:40",
         {3.0, 13.0}},
        {"a minute and more", SectionRequest(90, 150), 66, "Big Match (1:30\u20132:30)", "1:30 \u2013 2:30",
         {3.0, 63.0}},
        {"near the start the file begins at 0", SectionRequest(1, 5), 8, "Big Match (0:01\u20130:05)",
         "0:01 \u2013 0:05", {1.0, 5.0}},
        {"a clip shorter than the section", SectionRequest(10, 30), 20, "Big Match (0:10\u20130:30)",
         "0:10 \u2013 0:30", {3.0, 20.0}},
        {"the whole video", std::nullopt, 300, "Big Match", "Whole video", {std::nullopt, std::nullopt}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SectionJob job = jobFor(c.section);
        EXPECT_EQ(job.clipTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(job.label(), QString::fromUtf8(c.label));
        // A section of 90 to 100 in a 16 s clip lies at 3 to 13, starting 3 s in. A section of 1
        // to 5 in an 8 s clip keeps its own times, since that clip begins at 0. A section of 10 to
        // 30 in a 20 s clip would end at 3 + 20 = 23, so the end is held at the clip's length, 20.
        // The whole video has no points.
        EXPECT_EQ(job.pointsInClip(c.clipDuration), c.points);
    }
}

TEST(SectionJob, PendingWhileWaitingOrDownloading)
{
    // A new job counts as pending, and so does one that is downloading. A ready job, carrying an
    // id and its in and out points, is not pending; neither is a failed one.
    SectionJob job;
    EXPECT_TRUE(job.isPending());
    job.state = SectionJob::State::downloading(0.4);
    EXPECT_TRUE(job.isPending());
    job.state = SectionJob::State::ready(QUuid::createUuid(), 3, 13);
    EXPECT_FALSE(job.isPending());
    job.state = SectionJob::State::failed(QStringLiteral("Private video"));
    EXPECT_FALSE(job.isPending());
    // States compare with their payloads.
    EXPECT_NE(SectionJob::State::downloading(0.4), SectionJob::State::downloading(0.5));
}

// failureMessage keeps only the last non-blank line. Besides \n, it also breaks lines at \r\n, a
// lone \r, U+2028, U+2029, U+0085, vertical tab and form feed. It strips every leading "ERROR: ",
// even a repeated one, keeps an extractor tag such as [generic], trims spaces, and turns an
// all-blank text into an empty one.
TEST(FailureMessage, LastLineWithoutTheDownloadersPrefix)
{
    const struct {
        const char* description;
        const char* expected;
    } cases[] = {
        {"ERROR: [generic] Unsupported URL: https://example.com/", "[generic] Unsupported URL: https://example.com/"},
        {"  [info] reading\nERROR: Private video\n\n", "Private video"},
        {"first\r\nsecond\rthird", "third"},
        {"one\u2028two\u2029three\u0085four", "four"},
        {"one\x0Btwo\x0Cthree", "three"},
        {"ERROR: ERROR: twice", "twice"},
        {"yt-dlp not found", "yt-dlp not found"},
        {"   ", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        EXPECT_EQ(failureMessage(QString::fromUtf8(c.description)), QString::fromUtf8(c.expected));
    }
}

// A link that cannot be read: the downloader's words (as yt-dlp printed them
// for real) become one sentence naming the link; a cause they do not tell
// leaves the last line as before.
TEST(FailureMessage, AFailedReadNamesTheLinkAndTheCause)
{
    // Each case gives the link the user typed, the downloader's raw output, and the sentence
    // expected. The link is shown trimmed, as the third case shows. An invalid link, a refused
    // connection or unknown host, an unsupported page and an HTTP 404 each get their own sentence.
    // Any other output falls back to the last-line rule.
    const struct {
        const char* link;
        const char* description;
        const char* expected;
    } cases[] = {
        {"not a link at all",
         "ERROR: [generic] None: 'not a link at all' is not a valid URL. Set --default-search \"ytsearch\" (or run  "
         "yt-dlp \"ytsearch:not a link at all\" ) to search YouTube\n",
         "“not a link at all” is not a link to a video."},
        {"http://127.0.0.1:9/watch?v=x",
         "ERROR: [generic] None: Unable to download webpage: <urlopen error [Errno 111] Connection refused> (caused "
         "by URLError(ConnectionRefusedError(111, 'Connection refused')))\n",
         "The site of “http://127.0.0.1:9/watch?v=x” could not be reached."},
        {" http://no-such-host.invalid/v ",
         "ERROR: [generic] None: Unable to download webpage: <urlopen error [Errno -2] Name or service not known> "
         "(caused by URLError(gaierror(-2, 'Name or service not known')))",
         "The site of “http://no-such-host.invalid/v” could not be reached."},
        {"http://127.0.0.1:18931/page.html", "ERROR: Unsupported URL: http://127.0.0.1:18931/page.html",
         "No video the downloader can read was found at “http://127.0.0.1:18931/page.html”."},
        {"http://127.0.0.1:18931/missing.mp4",
         "ERROR: [generic] None: Unable to download webpage: HTTP Error 404: File not found (caused by <HTTPError "
         "404: 'File not found'>); please report this issue on  https://github.com/yt-dlp/yt-dlp/issues?q= , filling "
         "out the appropriate issue template. Confirm you are on the latest version using  yt-dlp -U",
         "The site has no page at “http://127.0.0.1:18931/missing.mp4”."},
        {"https://video.example.com/watch?v=abc", "  [info] reading\nERROR: Private video\n\n", "Private video"},
        {"https://video.example.com/watch?v=abc", "Failed to parse video info", "Failed to parse video info"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        EXPECT_EQ(readFailureMessage(QString::fromUtf8(c.link), QString::fromUtf8(c.description)),
                  QString::fromUtf8(c.expected));
    }
}

// A download's failure arrives worded by the engine; a full disk, which the
// engine leaves in the downloader's words, and a site that sends the video
// only whole are said with the clip's title.
TEST(FailureMessage, AFullDiskOrAWholeOnlySiteEndsADownloadWithTheClipsTitle)
{
    const QString title = QStringLiteral("Harbour Walk (0:05–0:12)");
    // The errno 28 no-space text is reworded with the clip's title and the folder passed as the
    // third argument.
    EXPECT_EQ(downloadFailureMessage(title, QStringLiteral("unable to write data: [Errno 28] No space left on device"),
                                     QStringLiteral("/tmp")),
              QStringLiteral("“Harbour Walk (0:05–0:12)” could not be downloaded: there is no space left on the disk "
                             "that holds /tmp."));
    // The whole-only failure text that DownloadFailure provides is also reworded, pointing the
    // user to the whole-video download.
    EXPECT_EQ(downloadFailureMessage(title, DownloadFailure::wholeOnlyMessage(), QStringLiteral("/tmp")),
              QStringLiteral("“Harbour Walk (0:05–0:12)” cannot be cut out, as the site sends the video only as a "
                             "whole file: download the whole video instead (More options ▸ Download Whole Video)."));
    // Texts the engine has already worded pass through unchanged, even though a title is supplied.
    for (const QString& worded :
         {QStringLiteral("The connection dropped during the download. Check the internet connection and try again."),
          QStringLiteral("The download stopped partway (ffmpeg exited with code 1). Try again."),
          QStringLiteral("Private video")})
        EXPECT_EQ(downloadFailureMessage(title, worded, QStringLiteral("/tmp")), worded);
}

} // namespace
