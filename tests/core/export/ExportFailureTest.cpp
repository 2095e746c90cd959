/*
 * Checks how ExportFailure turns ffmpeg's standard error into one sentence for the user that names
 * the item, the action and the cause. A Subject carries the item's name, the verb for the action,
 * a folder, and the media files paired with the label of the piece each belongs to. Paths in the
 * error text are matched against those files.
 */
#include "core/export/ExportFailure.h"

#include <gtest/gtest.h>

namespace {

const QString library = QStringLiteral("/home/me/.local/share/Trimora/Media");

// A single clip whose one media file has an empty label, so a failure on that file is described as
// the clip's own media file rather than a named piece.
ExportFailure::Subject saving()
{
    return {QStringLiteral("Launch Day"), QStringLiteral("saved"), QStringLiteral("/tmp"),
            {{library + QStringLiteral("/5737C350/launch.mp4"), QString()}}};
}

// Two pieces, each with its own file and label, so a failure can be pinned to "Beach" or to
// "Harbour".
ExportFailure::Subject exporting()
{
    return {QStringLiteral("Trip.mp4"),
            QStringLiteral("exported"),
            QStringLiteral("/var/tmp"),
            {{library + QStringLiteral("/A1/seq-a.mp4"), QStringLiteral("Beach")},
             {library + QStringLiteral("/B2/seq-b.mp4"), QStringLiteral("Harbour")}}};
}

// ffmpeg's words (as real runs printed them) become one sentence naming what
// was saved and why; ffmpeg's text itself never shows.
TEST(ExportFailure, OneSentenceNamesTheClipAndTheCause)
{
    // A full disk is reported for the subject's folder, /tmp, not for the path ffmpeg printed. A
    // missing file that is among the subject's files is named by its label, and any other missing
    // file by its file name only. Invalid data in a listed file names that piece, even after an
    // earlier line with no path. Everything else, including no output at all, gets the same
    // general cause.
    const struct {
        const char* name;
        ExportFailure::Subject subject;
        QString standardError;
        QString sentence;
    } cases[] = {
        {"a full disk", saving(),
         QStringLiteral("av_interleaved_write_frame(): No space left on device\n    Last message repeated 22 times\n"
                        "Error writing trailer of /tmp/Trimora-export-1/Launch Day [0.00-0.05].mp4: No space left on device"),
         QStringLiteral("“Launch Day” could not be saved: there is no space left on the disk that holds /tmp.")},
        {"the clip's file gone", saving(),
         library + QStringLiteral("/5737C350/launch.mp4: No such file or directory"),
         QStringLiteral("“Launch Day” could not be saved: the clip’s media file is missing from the library.")},
        {"a piece's file gone", exporting(),
         library + QStringLiteral("/B2/seq-b.mp4: No such file or directory"),
         QStringLiteral("“Trip.mp4” could not be exported: the media file of “Harbour” is missing from the library.")},
        {"a file that is not the clip's", exporting(),
         QStringLiteral("/home/me/.local/share/Trimora/Branding/logo.png: No such file or directory"),
         QStringLiteral("“Trip.mp4” could not be exported: the file “logo.png” is missing.")},
        {"a damaged piece", exporting(),
         QStringLiteral("[mov,mp4,m4a,3gp,3g2,mj2 @ 0x55] moov atom not found\n") + library
             + QStringLiteral("/A1/seq-a.mp4: Invalid data found when processing input"),
         QStringLiteral("“Trip.mp4” could not be exported: the media file of “Beach” holds no audio or video that can "
                        "be read.")},
        {"anything else", saving(), QStringLiteral("[AVFilterGraph @ 0x55d0] No such filter: 'nosuchfilter'"),
         QStringLiteral("“Launch Day” could not be saved: ffmpeg stopped with an error (its message is in the debug "
                        "log).")},
        {"nothing printed", exporting(), QString(),
         QStringLiteral("“Trip.mp4” could not be exported: ffmpeg stopped with an error (its message is in the debug "
                        "log).")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExportFailure::sentence(c.standardError, c.subject), c.sentence) << c.name;
    // When ffmpeg could not be started there is no output to read, so the sentence is built from
    // the subject alone.
    EXPECT_EQ(ExportFailure::notStarted(saving()), QStringLiteral("“Launch Day” could not be saved: ffmpeg could not be started."));
}

} // namespace
