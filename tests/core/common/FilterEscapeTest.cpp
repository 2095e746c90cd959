/*
 * Checks FilterEscape::optionValue against a table of inputs and expected outputs, and prints the
 * input beside any mismatch.
 */
#include "common/FilterEscape.h"

#include <gtest/gtest.h>

TEST(FilterEscape, EscapesForTheOptionThenForTheGraph)
{
    struct Case {
        const char* value;
        const char* escaped;
    };
    // Colons, quotes, backslashes and blanks are escaped twice: "a:b" first becomes a\:b, and that
    // backslash is escaped again to give a\\:b. The characters [ ] , ; get a single backslash, and
    // = % { } pass through unchanged.
    for (const Case& c : {
             Case{"/plain/path.txt", "/plain/path.txt"},
             Case{"a:b", R"(a\\:b)"},
             Case{"it's", R"(it\\\'s)"},
             Case{R"(back\slash)", R"(back\\\\slash)"},
             Case{"[x],y;z", R"(\[x\]\,y\;z)"},
             Case{"a b", R"(a\\\ b)"},
             Case{"=%{pts}", "=%{pts}"},
         }) {
        EXPECT_EQ(FilterEscape::optionValue(QString::fromUtf8(c.value)), QString::fromUtf8(c.escaped)) << c.value;
    }
}
