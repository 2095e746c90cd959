#include "core/common/WebLink.h"

#include <gtest/gtest.h>

namespace {

TEST(WebLink, OnlyHttpAndHttpsLinksWithAHostAndNoWhiteSpace)
{
    const struct {
        QString text;
        bool expected;
    } cases[] = {
        {QStringLiteral("https://www.youtube.com/watch?v=abc"), true},
        {QStringLiteral("http://example.com"), true},
        {QStringLiteral("https://youtu.be/abc?t=42"), true},
        {QStringLiteral("https://"), false},
        {QStringLiteral("http://"), false},
        {QStringLiteral("https://exa mple.com"), false},
        {QStringLiteral("https://example.com/a\tb"), false},
        {QStringLiteral("https://example.com/\n"), false},
        {QStringLiteral("https://example.com/") + QChar(0x00A0), false},
        {QStringLiteral("HTTPS://example.com"), false},
        {QStringLiteral("Https://example.com"), false},
        {QStringLiteral("ftp://example.com/file"), false},
        {QStringLiteral("file:///home/me/clip.mp4"), false},
        {QStringLiteral("example.com"), false},
        {QStringLiteral(" https://example.com"), false},
        {QString(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(looksLikeWebLink(c.text), c.expected) << c.text.toStdString();
}

} // namespace
