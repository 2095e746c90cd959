/*
 * Checks safeFileTitle against worked titles. Path and reserved characters each become '-', outer
 * spaces are trimmed, NUL is dropped while newlines and carriage returns become spaces, and a
 * blank title becomes "Clip". Titles are cut to 80 characters, and an emoji counts as one.
 */
#include "library/MediaClip.h"

#include <gtest/gtest.h>

namespace {

TEST(SafeTitle, WorkedExamples)
{
    const struct {
        QString title;
        QString expected;
    } cases[] = {
        {QStringLiteral("a/b:c"), QStringLiteral("a-b-c")},
        {QStringLiteral("  ?  "), QStringLiteral("-")},
        {QStringLiteral(" \n \t "), QStringLiteral("Clip")},
        {QString(100, QLatin1Char('a')), QString(80, QLatin1Char('a'))},
        {QStringLiteral("Mix: Part 1 | Live"), QStringLiteral("Mix- Part 1 - Live")},
        {QStringLiteral("say \"hi\" <now> 100%*"), QStringLiteral("say -hi- -now- 100--")},
        // Control characters never reach a file name.
        {QStringLiteral("a") + QChar(0) + QStringLiteral("b\nc\rd"), QStringLiteral("ab c d")},
        // Emoji count as one character each.
        {QString(100, QLatin1Char('x')).replace(0, 1, QStringLiteral("\U0001F600")),
         QStringLiteral("\U0001F600") + QString(79, QLatin1Char('x'))},
    };
    // Each failure prints the input title.
    for (const auto& c : cases)
        EXPECT_EQ(safeFileTitle(c.title).toStdString(), c.expected.toStdString()) << c.title.toStdString();
}

} // namespace
