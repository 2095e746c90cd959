/*
 * Checks that endedSentence trims text that has content and adds a full stop. It adds nothing when
 * the last character, looking past a closing quote, is already a full stop, a question or
 * exclamation mark, or an ellipsis, so "Saved “Clip.mp4”" still gains one. Null and all-blank
 * strings come back untouched, blanks included.
 */
#include "core/common/Sentence.h"

#include <gtest/gtest.h>

namespace {

TEST(Sentence, AMessageEndsWithAFullStopUnlessItEndsAlready)
{
    const struct {
        QString text;
        QString ended;
    } cases[] = {
        {QStringLiteral("“notes.mp4” is not a playable media file"),
         QStringLiteral("“notes.mp4” is not a playable media file.")},
        {QStringLiteral("Saved “Clip.mp4”"), QStringLiteral("Saved “Clip.mp4”.")},
        {QStringLiteral("Version 2024.01.01."), QStringLiteral("Version 2024.01.01.")},
        {QStringLiteral("Remove it?"), QStringLiteral("Remove it?")},
        {QStringLiteral("It said “stop!”"), QStringLiteral("It said “stop!”")},
        {QStringLiteral("Wait…"), QStringLiteral("Wait…")},
        {QStringLiteral("  trailing space  "), QStringLiteral("trailing space.")},
        {QString(), QString()},
        {QStringLiteral("   "), QStringLiteral("   ")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(endedSentence(c.text), c.ended) << c.text.toStdString();
}

} // namespace
