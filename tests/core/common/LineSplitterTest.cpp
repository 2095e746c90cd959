/*
 * Feeds captured program output to LineSplitter in chunks of several sizes and checks that the
 * lines it gives back never depend on where a read happened to break. feed returns the lines
 * completed so far, and finish returns the text left after the last line break.
 */
#include "core/common/LineSplitter.h"

#include <gtest/gtest.h>

namespace {

// The last chunk may be shorter than chunk. finish is what yields a final line with no line break
// after it, "last" in the first test.
QList<QByteArray> splitInChunks(const QByteArray& all, int chunk)
{
    LineSplitter splitter;
    QList<QByteArray> lines;
    for (int i = 0; i < all.size(); i += chunk)
        lines += splitter.feed(all.mid(i, chunk));
    lines += splitter.finish();
    return lines;
}

TEST(LineSplitter, WholeLinesWhateverTheReadBoundaries)
{
    const QByteArray output = "[download] Destination: a.mp4\n[download]  42.5% of 10MiB\r\nframe=1 time=00:00:01.00\rframe=2 "
                              "time=00:00:02.00\rlast";
    const QList<QByteArray> expected{"[download] Destination: a.mp4", "[download]  42.5% of 10MiB",
                                     "frame=1 time=00:00:01.00", "frame=2 time=00:00:02.00", "last"};
    // A chunk size of 1 splits "\r\n" across two feeds, so the splitter must hold the "\r" and not
    // emit an extra empty line when the "\n" arrives.
    for (int chunk : {1, 2, 3, 7, 13, 1000})
        EXPECT_EQ(splitInChunks(output, chunk), expected) << "chunk " << chunk;
}

TEST(LineSplitter, KeepsEmptyLinesButCountsCarriageReturnLineFeedOnce)
{
    EXPECT_EQ(splitInChunks("a\n\nb\r\n\r\nc\n", 1), (QList<QByteArray>{"a", "", "b", "", "c"}));
    EXPECT_TRUE(splitInChunks("", 1).isEmpty());
}

} // namespace
