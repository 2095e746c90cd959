/*
 * Checks two KeptMovie rules. causeOf turns a system error message about moving a finished movie
 * into a short cause that names the target folder. A list of kept movies must survive being stored
 * as text and read back. The cases use the running system's own strerror text, so they match
 * whatever wording it gives for each error code.
 */
#include "core/export/KeptMovie.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

QString systemWords(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Why the movie did not reach its folder, from the system's words, for
// Downloads and for a folder the user chose.
TEST(KeptMovie, TheCauseIsPlainWordsForTheFolder)
{
    // Downloads is named bare and any other folder in quotes. Read-only and no-permission both
    // read as "cannot be written to". No space reads as a full disk, even after a longer message,
    // and anything else as "could not be moved".
    const struct {
        QString words;
        bool downloads;
        QString cause;
    } cases[] = {
        {systemWords(EROFS), true, QStringLiteral("the Downloads folder cannot be written to")},
        {systemWords(EACCES), false, QStringLiteral("the folder “Videos” cannot be written to")},
        {systemWords(ENOSPC), true, QStringLiteral("the disk that holds Downloads is full")},
        {QStringLiteral("Could not copy the export to “/home/me/Videos”: ") + systemWords(ENOSPC), false,
         QStringLiteral("the disk that holds “Videos” is full")},
        {QStringLiteral("“/home/me/Videos/x.mp4” is a folder"), false, QStringLiteral("it could not be moved to “Videos”")},
        {systemWords(EIO), true, QStringLiteral("it could not be moved to Downloads")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeptMovie::causeOf(c.words, QString::fromLatin1(c.downloads ? "Downloads" : "Videos"), c.downloads), c.cause)
            << c.words.toStdString();
}

TEST(KeptMovie, AStoredListReadsBackAndSkipsWhatItCannotRead)
{
    const QList<KeptMovie> movies{{QStringLiteral("/a/Kept Movies/One “1”.mp4"), QStringLiteral("the disk that holds Downloads is full")},
                                  {QStringLiteral("/b/Two.mp4"), QStringLiteral("there is no Downloads folder")}};
    EXPECT_EQ(KeptMovie::fromStoredText(KeptMovie::storedText(movies)), movies);
    // An entry without a cause is dropped, and text that is not JSON gives an empty list.
    EXPECT_EQ(KeptMovie::fromStoredText(QStringLiteral("[{\"file\":\"/a.mp4\"},{\"file\":\"/b.mp4\",\"cause\":\"c\"}]")),
              (QList<KeptMovie>{{QStringLiteral("/b.mp4"), QStringLiteral("c")}}));
    EXPECT_TRUE(KeptMovie::fromStoredText(QStringLiteral("not json")).isEmpty());
}

} // namespace
