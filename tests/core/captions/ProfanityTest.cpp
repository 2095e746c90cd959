#include "core/captions/CaptionStyle.h"
#include "core/captions/CensorList.h"
#include "core/captions/CensorRule.h"
#include "core/captions/Profanity.h"

#include <gtest/gtest.h>

namespace {

struct StarCase {
    const char* word;
    const char* extra;   // typed as in the setting
    const char* allowed;
    const char* starred; // nullptr: no swear word
};

void PrintTo(const StarCase& c, std::ostream* os) { *os << c.word; }

class Starring : public ::testing::TestWithParam<StarCase> {};

TEST_P(Starring, HidesAllButTheFirstHiddenLetter)
{
    const StarCase c = GetParam();
    const CensorList list(CensorList::words(QString::fromUtf8(c.extra)), CensorList::words(QString::fromUtf8(c.allowed)));
    const QString word = QString::fromUtf8(c.word);
    const std::optional<QString> result = Profanity::starred(word, list);
    if (c.starred) {
        ASSERT_TRUE(result.has_value()) << c.word;
        EXPECT_EQ(result->toStdString(), c.starred);
        EXPECT_TRUE(Profanity::isProfane(word, list));
    } else {
        EXPECT_FALSE(result.has_value()) << result.value_or(QString()).toStdString();
        EXPECT_FALSE(Profanity::isProfane(word, list));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Words, Starring,
    ::testing::Values(
        // A five-letter word: first letter kept, its case and the full stop too.
        StarCase{"Bitch.", "", "", "B****."},
        // A compound: only the stem's letters after its first are starred.
        StarCase{"fuckwit", "", "", "f***wit"}, StarCase{"Bullshit!", "", "", "Bulls***!"},
        // The first stem in table order decides, not the earliest occurrence.
        StarCase{"shitfuck", "", "", "shitf***"},
        // Allowed beats every table and the extra list.
        StarCase{"shit", "", "Shit", nullptr}, StarCase{"darn", "darn", "darn", nullptr},
        // Harmless words holding a stem, even when added to the extra list.
        StarCase{"Scunthorpe", "", "", nullptr}, StarCase{"shitake", "shitake", "", nullptr},
        StarCase{"sniggering", "", "", nullptr},
        // Extra words: alone or with an ending, whole entry hidden; not inside longer words.
        StarCase{"Darn!", "darn", "", "D***!"}, StarCase{"darned", "DARN,", "", "d***ed"},
        StarCase{"darnation", "darn", "", nullptr},
        // Short words only alone or with an ending.
        StarCase{"pissing", "", "", "p***ing"}, StarCase{"pissoir", "", "", nullptr},
        StarCase{"class", "", "", nullptr}, StarCase{"asses", "", "", "a**es"},
        // Forms the endings do not make.
        StarCase{"titties", "", "", "t****es"}, StarCase{"pissy", "", "", "p***y"},
        StarCase{"Bollocks", "", "", "B*******"},
        // Already starred: counts, shown unchanged.
        StarCase{"f**k", "", "", "f**k"}, StarCase{"*", "", "", "*"},
        // Nothing to hide.
        StarCase{"", "", "", nullptr}, StarCase{"?!", "", "", nullptr}, StarCase{"hello", "", "", nullptr},
        // Punctuation inside the word stays where it is.
        StarCase{"s-h-i-t", "", "", "s-*-*-*"}));

TEST(CensorListTest, SplitsTypedListsIntoKeys)
{
    EXPECT_EQ(CensorList::words(QStringLiteral(" one, two;three\tfour\n\nfive,,")),
              (QStringList{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three"),
                           QStringLiteral("four"), QStringLiteral("five")}));
    const CensorList list({QStringLiteral("Heck!"), QStringLiteral("heck"), QStringLiteral("--")},
                          {QStringLiteral("ÉCLAIR")});
    EXPECT_EQ(list.extra, QSet<QString>{QStringLiteral("heck")});
    EXPECT_EQ(list.allowed, QSet<QString>{QStringLiteral("éclair")});
    EXPECT_EQ(list, CensorList({QStringLiteral("HECK")}, {QStringLiteral("éclair")}));
    EXPECT_EQ(Profanity::key(QStringLiteral("Don't 42!")), QStringLiteral("dont42"));
}

TEST(CensorRuleTest, ShowsStarredRemovedOrUnchanged)
{
    const CensorList none;
    const CensorRule starred{CaptionStyle::CensoredText::starred, none};
    const CensorRule removed{CaptionStyle::CensoredText::removed, none};
    EXPECT_EQ(starred.shown(QStringLiteral("hello")), QStringLiteral("hello"));
    EXPECT_EQ(removed.shown(QStringLiteral("hello")), QStringLiteral("hello"));
    EXPECT_EQ(starred.shown(QStringLiteral("Shit,")), QStringLiteral("S***,"));
    EXPECT_EQ(removed.shown(QStringLiteral("Shit,")), std::nullopt);
    EXPECT_EQ(starred.shown(QStringLiteral("s**t")), QStringLiteral("s**t"));
    EXPECT_EQ(removed.shown(QStringLiteral("s**t")), std::nullopt);

    CaptionStyle style;
    const CensorList lists({QStringLiteral("heck")}, {QStringLiteral("shit")});
    EXPECT_EQ(style.censorRule(lists), std::nullopt);
    style.censorsSwearing = true;
    style.censoredText = CaptionStyle::CensoredText::removed;
    EXPECT_EQ(style.censorRule(lists), (CensorRule{CaptionStyle::CensoredText::removed, lists}));
}

} // namespace
