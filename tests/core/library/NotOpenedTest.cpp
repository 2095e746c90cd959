/*
 * Checks NotOpened::sentence, which turns a file that could not be opened, the system's reason
 * text and three facts into one user-facing sentence that names the file in curly quotes. The
 * facts and the reason pick the case: not found, a folder, unreadable, a full disk, or a sentence
 * the library already wrote, which is kept with a full stop added. Any other reason text,
 * including a failure to create a library folder, gives one generic sentence. Each case is traced
 * by name so a failure shows which one broke.
 */
#include "core/library/NotOpened.h"

#include <gtest/gtest.h>

namespace {

// Each file an open could not take gets a sentence of its own that names it;
// the system's words ("No such file or directory") never show.
TEST(NotOpened, EachFileGetsOnePlainSentence)
{
    using Facts = NotOpened::Facts;
    const struct {
        const char* name;
        QString file;
        QString reason;
        Facts facts;
        QString sentence;
    } cases[] = {
        {"missing", QStringLiteral("missing.mp4"), QStringLiteral("No such file or directory"), {false, false, false},
         QStringLiteral("“missing.mp4” could not be found.")},
        {"a folder", QStringLiteral("Holidays"), QStringLiteral("Is a directory"), {true, true, true},
         QStringLiteral("“Holidays” is a folder, not a media file.")},
        {"unreadable", QStringLiteral("locked.mp4"), QStringLiteral("Permission denied"), {true, false, false},
         QStringLiteral("You have no permission to read “locked.mp4”.")},
        {"full disk", QStringLiteral("big.mov"), QStringLiteral("No space left on device"), {true, false, true},
         QStringLiteral("“big.mov” could not be added: there is no space left on the disk that holds the library.")},
        {"the library's own sentence", QStringLiteral("notes.mp4"),
         QStringLiteral("“notes.mp4” is not a playable media file"), {true, false, true},
         QStringLiteral("“notes.mp4” is not a playable media file.")},
        {"other system words", QStringLiteral("clip.mp4"), QStringLiteral("Input/output error"), {true, false, true},
         QStringLiteral("“clip.mp4” could not be added to the library.")},
        {"the library's folder", QStringLiteral("clip.mp4"),
         QStringLiteral("Could not create the folder /home/u/.local/share/Snapkeel/Media/1"), {true, false, true},
         QStringLiteral("“clip.mp4” could not be added to the library.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NotOpened::sentence(c.file, c.reason, c.facts), c.sentence);
    }
}

} // namespace
