/*
 * Tests how BrandingFilter::chain turns a Branding, a BrandingLayout, the graph's input and output
 * labels, an optional logo input label, an optional text file path, a font file and a start time
 * into ffmpeg filtergraph statements. The expected strings use the 1080 × 1920 layout (logo 173,
 * font 59, outline 4), so every coordinate in them is one of BrandingLayout's tops. The tests also
 * cover how times are written and how paths are escaped.
 */
#include "core/branding/BrandingFilter.h"

#include <gtest/gtest.h>

namespace {

// Builds a default Branding and changes only its position, so each test varies the placement
// alone.
Branding at(Branding::Position position)
{
    Branding branding;
    branding.position = position;
    return branding;
}

// Both paths contain no character that needs escaping, so they appear verbatim inside the expected
// statements.
const QString font = QStringLiteral("/fonts/Bold.ttf");
const QString text = QStringLiteral("/work/branding.txt");

} // namespace

TEST(BrandingFilter, LogoAndNameAtTheBottomCentreForTheFinalSeconds)
{
    const QStringList statements =
        BrandingFilter::chain(at(Branding::Position::bottomCenter), BrandingLayout(1080, 1920),
                              QStringLiteral("stage1"), QStringLiteral("outv"), QStringLiteral("1:v"), text, font, 26);
    // With both members present, the logo is scaled to the 173-pixel logo height (width -2 keeps
    // the aspect ratio), overlaid into the intermediate label brandmid, and drawtext then writes
    // to the output label. Both statements carry the same gte(t,26) enable clause.
    EXPECT_EQ(statements,
              (QStringList{
                  QStringLiteral("[1:v]scale=-2:173[brandlogo]"),
                  QStringLiteral("[stage1][brandlogo]overlay=x=(W-w)/2:y=1603:enable='gte(t,26)'[brandmid]"),
                  QStringLiteral("[brandmid]drawtext=fontfile=/fonts/Bold.ttf:textfile=/work/branding.txt"
                                 ":expansion=none:fontsize=59:fontcolor=white:borderw=4:bordercolor=black@0.75"
                                 ":x=(w-tw)/2:y=1798:enable='gte(t,26)'[outv]"),
              }));
}

TEST(BrandingFilter, OnlyALogoOrOnlyANameOrNeither)
{
    const BrandingLayout layout(1080, 1920);
    const Branding branding = at(Branding::Position::bottomCenter);

    // Start time 0 leaves out the enable clause entirely. Without a name there is no intermediate
    // label, so the overlay writes straight to out. 1693 is 1920 − 54 − 173: the logo alone sits
    // one margin above the bottom.
    const QStringList logo =
        BrandingFilter::chain(branding, layout, QStringLiteral("in"), QStringLiteral("out"), QStringLiteral("1:v"),
                              std::nullopt, font, 0);
    EXPECT_EQ(logo, (QStringList{QStringLiteral("[1:v]scale=-2:173[brandlogo]"),
                                 QStringLiteral("[in][brandlogo]overlay=x=(W-w)/2:y=1693[out]")}));

    // A name alone is a single drawtext statement from in to out. With no logo above it, it keeps
    // the same top, 1798 (1920 − 54 − 68).
    const QStringList name = BrandingFilter::chain(branding, layout, QStringLiteral("in"), QStringLiteral("out"),
                                                   std::nullopt, text, font, 0);
    ASSERT_EQ(name.size(), 1);
    EXPECT_TRUE(name[0].startsWith(QStringLiteral("[in]drawtext="))) << name[0].toStdString();
    EXPECT_TRUE(name[0].endsWith(QStringLiteral(":x=(w-tw)/2:y=1798[out]"))) << name[0].toStdString();
    EXPECT_FALSE(name[0].contains(QStringLiteral("enable")));
    EXPECT_FALSE(name.join(QLatin1Char(';')).contains(QStringLiteral("brandmid")));

    // When there is neither a logo nor a name, the chain is still one statement. It uses ffmpeg's
    // null filter, so the in and out labels stay connected, and the start time is ignored.
    EXPECT_EQ(BrandingFilter::chain(branding, layout, QStringLiteral("in"), QStringLiteral("out"), std::nullopt,
                                    std::nullopt, font, 26),
              QStringList{QStringLiteral("[in]null[out]")});
}

TEST(BrandingFilter, ColumnsPlaceTheLogoAndTheNameOnTheSameEdge)
{
    using P = Branding::Position;
    struct Case {
        P position;
        const char* logoX;
        const char* logoY;
        const char* textX;
        const char* textY;
    };
    for (const Case& c : {
             Case{P::topLeading, "x=54", "y=54", "x=54", "y=249"},
             Case{P::topTrailing, "x=W-w-54", "y=54", "x=w-tw-54", "y=249"},
             Case{P::center, "x=(W-w)/2", "y=829", "x=(w-tw)/2", "y=1024"},
             Case{P::bottomLeading, "x=54", "y=1603", "x=54", "y=1798"},
             Case{P::bottomTrailing, "x=W-w-54", "y=1603", "x=w-tw-54", "y=1798"},
         }) {
        const QStringList statements =
            BrandingFilter::chain(at(c.position), BrandingLayout(1080, 1920), QStringLiteral("in"),
                                  QStringLiteral("out"), QStringLiteral("1:v"), text, font, 0);
        ASSERT_EQ(statements.size(), 3);
        SCOPED_TRACE(statements.join(QLatin1Char(';')).toStdString());
        // The "[" straight after the y value also proves that no enable clause follows when the
        // start time is 0.
        EXPECT_TRUE(statements[1].contains(QStringLiteral("overlay=%1:%2[").arg(QLatin1String(c.logoX),
                                                                               QLatin1String(c.logoY))));
        EXPECT_TRUE(statements[2].contains(QStringLiteral(":%1:%2[").arg(QLatin1String(c.textX),
                                                                        QLatin1String(c.textY))));
    }
}

TEST(BrandingFilter, Numbers)
{
    struct Case {
        double value;
        const char* text;
    };
    // Whole values are written with no decimals and no exponent (1e12 comes out as thirteen
    // digits). Any other value gets exactly three decimals, so 1/3 becomes 0.333.
    for (const Case& c : {Case{173, "173"}, Case{26, "26"}, Case{0, "0"}, Case{12.25, "12.250"},
                          Case{12.5, "12.500"}, Case{1.0 / 3, "0.333"}, Case{-2, "-2"}, Case{1e12, "1000000000000"}})
        EXPECT_EQ(BrandingFilter::number(c.value), QLatin1String(c.text)) << c.value;

    const QStringList statements =
        BrandingFilter::chain(at(Branding::Position::bottomCenter), BrandingLayout(1080, 1920), QStringLiteral("in"),
                              QStringLiteral("out"), std::nullopt, text, font, 12.25);
    EXPECT_TRUE(statements[0].contains(QStringLiteral(":enable='gte(t,12.250)'[out]")));
}

TEST(BrandingFilter, PathsAreEscapedForTheOptionAndTheGraph)
{
    const QStringList statements = BrandingFilter::chain(
        at(Branding::Position::topLeading), BrandingLayout(1080, 1920), QStringLiteral("in"), QStringLiteral("out"),
        std::nullopt, QStringLiteral("/tmp/it's a: [b], c; d\\e/branding.txt"), QStringLiteral("/f:o'nt/B.ttf"), 0);
    ASSERT_EQ(statements.size(), 1);
    // Option level: \ ' : (and white space at the ends); then the graph level
    // doubles the backslashes and escapes ' [ ] , ; as well.
    EXPECT_TRUE(statements[0].contains(QString::fromUtf8(R"(fontfile=/f\\:o\\\'nt/B.ttf:)")))
        << statements[0].toStdString();
    EXPECT_TRUE(statements[0].contains(
        QString::fromUtf8(R"(textfile=/tmp/it\\\'s a\\: \[b\]\, c\; d\\\\e/branding.txt:)")))
        << statements[0].toStdString();
}

TEST(BrandingFilter, WithoutAFontFileTheNameUsesFfmpegsDefaultFont)
{
    const QStringList statements =
        BrandingFilter::chain(at(Branding::Position::topLeading), BrandingLayout(1080, 1920), QStringLiteral("in"),
                              QStringLiteral("out"), std::nullopt, text, QString(), 0);
    // An empty font path drops the fontfile option entirely, so the statement opens with textfile.
    EXPECT_TRUE(statements[0].startsWith(QStringLiteral("[in]drawtext=textfile=/work/branding.txt:expansion=none:")));
}
