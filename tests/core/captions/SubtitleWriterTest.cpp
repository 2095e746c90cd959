/*
 * Checks SubtitleWriter, which turns caption cues, a CaptionStyle and CaptionMetrics into an ASS
 * script, and CaptionFilter, which builds the ffmpeg filter that burns that script in. document()
 * writes the script header, the style lines, an optional headline event, then the events for each
 * cue. When given a measuring function and a style that calls for it, document() hands the words
 * to Placement, which writes one positioned event per word using the widths from fakeWidth.
 * Expected texts are whole ASS lines, so they pin down exact tags, colours and coordinates.
 */
#include "core/captions/CaptionFilter.h"
#include "core/captions/HeadlineMetrics.h"
#include "core/captions/SubtitlePlacement.h"
#include "core/captions/SubtitleWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Texts compared as standard strings read well in failures.
std::string str(const QString& text)
{
    return text.toStdString();
}

using Style = CaptionStyle;

// The play resolution is 1080×1920, the frame size every CaptionMetrics in this file is built
// with.
const QString header = QStringLiteral("[Script Info]\n"
                                      "ScriptType: v4.00+\n"
                                      "PlayResX: 1080\n"
                                      "PlayResY: 1920\n"
                                      "WrapStyle: 2\n"
                                      "ScaledBorderAndShadow: yes\n"
                                      "YCbCr Matrix: None\n"
                                      "\n"
                                      "[V4+ Styles]\n"
                                      "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, "
                                      "BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, "
                                      "BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, MarginV, Encoding\n");
const QString eventsHeader =
    QStringLiteral("\n[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n");
// The default Caption style: Outline 7 and Shadow 4 are the base edge that the pop and grow tags
// below scale.
const QString defaultCaptionStyle = QStringLiteral(
    "Style: Caption,Avenir Next Heavy,100,&H00FFFFFF,&H00FFFFFF,&H00000000,&H80000000,0,0,0,0,100,100,0,0,1,7,4,5,0,"
    "0,0,1\n");

// The cue runs to 2.4 while the last word ends at 2.0, so the final moment lasts until the cue
// ends.
CaptionCue soMuchFun()
{
    return CaptionCue{1.0, 2.4, {{"SO", 1.0, 1.2}, {"MUCH", 1.2, 1.5}, {"FUN", 1.5, 2.0}}};
}

// Widths that put MUCH's centre at 612.5 on a line centred on 540 with a gap of 20.
double fakeWidth(const QString& text)
{
    // Traced: 200 + 20 + 160 + 20 + 55 = 455 wide, left edge 540 − 227.5 = 312.5. SO's centre is
    // then 412.5, MUCH spans 532.5 to 692.5 and FUN's centre is 740.
    if (text == QLatin1String(" "))
        return 20;
    if (text == QLatin1String("SO"))
        return 200;
    if (text == QLatin1String("MUCH"))
        return 160;
    if (text == QLatin1String("FUN"))
        return 55;
    // Any other text counts 10 per character.
    return 10.0 * double(text.size());
}

QStringList dialogueLines(const QString& document)
{
    QStringList result;
    // Only Dialogue lines are kept, so tests can count and inspect events without matching the
    // header.
    for (const QString& line : document.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("Dialogue: ")))
            result.append(line);
    }
    return result;
}

TEST(SubtitleWriterTest, NumberTextsAndTimestamps)
{
    // Centiseconds are rounded, and a carry goes up through seconds and minutes (3725.999 becomes
    // 1:02:06.00). Negative times and NaN become zero.
    const std::pair<double, const char*> stamps[] = {
        {0, "0:00:00.00"}, {62.5, "0:01:02.50"}, {0.125, "0:00:00.13"}, {3725.999, "1:02:06.00"}, {-3, "0:00:00.00"},
        {1.2, "0:00:01.20"}, {std::nan(""), "0:00:00.00"},
    };
    for (const auto& [seconds, text] : stamps)
        EXPECT_EQ(SubtitleWriter::timestamp(seconds), QLatin1String(text)) << seconds;

    // integerText truncates toward zero (−2.7 gives −2, 0.96 gives 0). numberText writes whole
    // values bare and rounds the rest to one decimal, keeping ".0" when rounding lands on a whole
    // number (0.96 gives 1.0).
    const std::tuple<double, const char*, const char*> numbers[] = {
        {540, "540", "540"},     {540.5, "540", "540.5"}, {12.34, "12", "12.3"}, {1080.0, "1080", "1080"},
        {-2.7, "-2", "-2.7"},    {4.8999999999999995, "4", "4.9"},               {0.96, "0", "1.0"},
    };
    for (const auto& [value, integer, number] : numbers) {
        EXPECT_EQ(SubtitleWriter::integerText(value), QLatin1String(integer)) << value;
        EXPECT_EQ(SubtitleWriter::numberText(value), QLatin1String(number)) << value;
    }
    // Rounds halves up: 0.0005 s gives 1 ms, and 0.14 gives exactly 140 despite floating-point
    // error.
    EXPECT_EQ(SubtitleWriter::milliseconds(0.0005), 1);
    EXPECT_EQ(SubtitleWriter::milliseconds(0.14), 140);
}

TEST(SubtitleWriterTest, HighlightColours)
{
    const std::pair<Style::Highlight, const char*> colours[] = {
        {Style::Highlight::yellow, "&H00DDFF&"},
        {Style::Highlight::green, "&H6AFF39&"},
        {Style::Highlight::cyan, "&HFFE040&"},
        {Style::Highlight::pink, "&HA85CFF&"},
    };
    // Colours are in ASS blue-green-red order; Highlight::none has no colour at all.
    for (const auto& [highlight, text] : colours)
        EXPECT_EQ(SubtitleWriter::highlightColour(highlight), QLatin1String(text));
    EXPECT_EQ(SubtitleWriter::highlightColour(Style::Highlight::none), std::nullopt);
}

TEST(SubtitleWriterTest, EscapingKeepsTextInsideItsEvent)
{
    // Backslashes become slashes and braces become parentheses, so no override tag can start. Each
    // line or paragraph separator becomes a space, so \r\n gives two spaces. Other characters pass
    // through.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("a\\N b"), QStringLiteral("a/N b")},
        {QStringLiteral("{\\pos(0,0)}x"), QStringLiteral("(/pos(0,0))x")},
        {QStringLiteral("one\ntwo"), QStringLiteral("one two")},
        {QStringLiteral("one\r\ntwo"), QStringLiteral("one  two")},
        {QStringLiteral("one") + QChar(0x2028) + QStringLiteral("two") + QChar(0x2029), QStringLiteral("one two ")},
        {QStringLiteral("café, 50% – ok"), QStringLiteral("café, 50% – ok")},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(SubtitleWriter::escaped(text), expected);

    // A word carrying a line break and an event of its own stays one word of one event.
    Style style;
    style.reveal = Style::Reveal::together;
    style.highlight = Style::Highlight::none;
    const CaptionMetrics metrics(style, 1080, 1920);
    const QString injected =
        QStringLiteral("HI\r\nDialogue: 0,0:00:00.00,0:09:00.00,Caption,,0,0,0,,{\\fs400}OWNED");
    // Run once without a measurer (line events) and once with fakeWidth and pop (placed words), so
    // both writing paths are checked for escaping.
    for (const auto& measure : {SubtitleWriter::Measure(), SubtitleWriter::Measure(fakeWidth)}) {
        Style animated = style;
        if (measure)
            animated.animation = Style::Animation::pop;
        const CaptionCue cue{0, 1, {{injected, 0, 1}}};
        const QString document = SubtitleWriter::document({cue}, animated, metrics, 1.25, std::nullopt, measure);
        const QStringList events = dialogueLines(document);
        ASSERT_EQ(events.size(), 1) << document.toStdString();
        EXPECT_TRUE(events[0].endsWith(QLatin1String("HI  Dialogue: 0,0:00:00.00,0:09:00.00,Caption,,0,0,0,,(/fs400)OWNED")))
            << events[0].toStdString();
        // Carriage returns must not reach the script through either path.
        EXPECT_FALSE(document.contains(QLatin1Char('\r')));
    }
}

TEST(SubtitleWriterTest, EmptyScriptHasTheHeaderAndTheCaptionStyle)
{
    const CaptionMetrics metrics(Style(), 1080, 1920);
    // With no cues the script is exactly the header, the Caption style and the events header.
    EXPECT_EQ(str(SubtitleWriter::document({}, Style(), metrics, 1.25, std::nullopt, {})),
              str(header + defaultCaptionStyle + eventsHeader));
    // A cue of no length writes nothing.
    const CaptionCue still{1, 1, {{"SO", 1, 1}}};
    EXPECT_EQ(str(SubtitleWriter::document({still}, Style(), metrics, 1.25, std::nullopt, {})),
              str(header + defaultCaptionStyle + eventsHeader));
}

TEST(SubtitleWriterTest, WholeScriptWithHeadlineAndMoments)
{
    const CaptionMetrics metrics(Style(), 1080, 1920);
    // The headline centre (540, 384) matches the 1080×1920 row of PanelGeometry in the headline
    // tests.
    const HeadlineMetrics headlineMetrics(Headline(QStringLiteral("How I built a tiny app in one weekend")), 1080, 1920);
    const SubtitleWriter::HeadlineBlock block{headlineMetrics, 12.5, 1.3};
    const QString expected =
        header + defaultCaptionStyle
        + QStringLiteral("Style: Headline,Avenir Next Bold,70,&H00000000,&H00000000,&H00FFFFFF,&H00FFFFFF,0,0,0,0,100,"
                         "100,0,0,4,0,18,5,0,0,0,1\n")
        + eventsHeader
        + QStringLiteral(
            "Dialogue: 1,0:00:00.00,0:00:12.50,Headline,,0,0,0,,{\\an5\\pos(540,384)}How I built a tiny\\Napp in one "
            "weekend\n"
            "Dialogue: 0,0:00:01.00,0:00:01.20,Caption,,0,0,0,,{\\an5\\pos(540,1344)}{\\c&H00DDFF&}SO{\\c&HFFFFFF&} "
            "{\\alpha&HFF&}MUCH FUN\n"
            "Dialogue: 0,0:00:01.20,0:00:01.50,Caption,,0,0,0,,{\\an5\\pos(540,1344)}SO {\\c&H00DDFF&}MUCH"
            "{\\c&HFFFFFF&} {\\alpha&HFF&}FUN\n"
            "Dialogue: 0,0:00:01.50,0:00:02.40,Caption,,0,0,0,,{\\an5\\pos(540,1344)}SO MUCH {\\c&H00DDFF&}FUN"
            "{\\c&HFFFFFF&}\n");
    // The default style colours the spoken word and hides later words with full transparency
    // (\alpha&HFF&), one event per word's moment. The headline sits on layer 1, its lines joined
    // with \N.
    EXPECT_EQ(str(SubtitleWriter::document({soMuchFun()}, Style(), metrics, 1.25, block, {})), str(expected));

    // Without lines or without time the headline has its style and no event.
    SubtitleWriter::HeadlineBlock silent = block;
    // A zero duration or no lines: the Headline style line is still written, but no event is.
    silent.duration = 0;
    SubtitleWriter::HeadlineBlock empty = block;
    empty.metrics.lines.clear();
    for (const auto& quiet : {silent, empty}) {
        const QString document = SubtitleWriter::document({}, Style(), metrics, 1.25, quiet, {});
        EXPECT_TRUE(document.contains(QLatin1String("Style: Headline,")));
        EXPECT_TRUE(dialogueLines(document).isEmpty());
    }
}

TEST(SubtitleWriterTest, LineEventsForEachRevealAndHighlight)
{
    struct Case {
        const char* name;
        Style::Look look;
        Style::Reveal reveal;
        Style::Highlight highlight;
        QStringList texts; // the text field of each event
    };
    // Without a measurer, captions sit at (540, 1344) whatever the look.
    const QString prefix = QStringLiteral("{\\an5\\pos(540,1344)}");
    const QString boxedPrefix = QStringLiteral("{\\an5\\pos(540,1344)}");
    // Together without colour needs only one event. Every other case writes one event per spoken
    // word. Boxed hides unspoken words with \1a, the fill's alpha alone, so the box drawn around
    // them stays visible.
    const Case cases[] = {
        {"together without colour", Style::Look::bold, Style::Reveal::together, Style::Highlight::none,
         {prefix + "SO MUCH FUN"}},
        {"as spoken without colour", Style::Look::bold, Style::Reveal::asSpoken, Style::Highlight::none,
         {prefix + "SO {\\alpha&HFF&}MUCH FUN", prefix + "SO MUCH {\\alpha&HFF&}FUN", prefix + "SO MUCH FUN"}},
        {"together in green", Style::Look::bold, Style::Reveal::together, Style::Highlight::green,
         {prefix + "{\\c&H6AFF39&}SO{\\c&HFFFFFF&} MUCH FUN", prefix + "SO {\\c&H6AFF39&}MUCH{\\c&HFFFFFF&} FUN",
          prefix + "SO MUCH {\\c&H6AFF39&}FUN{\\c&HFFFFFF&}"}},
        {"boxed hides only the letters", Style::Look::boxed, Style::Reveal::asSpoken, Style::Highlight::none,
         {boxedPrefix + "SO {\\1a&HFF&}MUCH FUN", boxedPrefix + "SO MUCH {\\1a&HFF&}FUN", boxedPrefix + "SO MUCH FUN"}},
    };
    for (const Case& c : cases) {
        Style style;
        style.look = c.look;
        style.reveal = c.reveal;
        style.highlight = c.highlight;
        const CaptionMetrics metrics(style, 1080, 1920);
        // Without a measurer the words are never placed one by one, animated or not.
        style.animation = Style::Animation::grow;
        const QStringList events =
            dialogueLines(SubtitleWriter::document({soMuchFun()}, style, metrics, 1.25, std::nullopt, {}));
        QStringList texts;
        for (const QString& event : events)
            texts.append(event.section(QStringLiteral(",,0,0,0,,"), 1));
        EXPECT_EQ(texts, c.texts) << c.name;
    }
    // A cue without words, shown at once, is just the position.
    Style together;
    together.reveal = Style::Reveal::together;
    together.highlight = Style::Highlight::none;
    const CaptionMetrics metrics(together, 1080, 1920);
    // With no words and together reveal, the event text is just the position tag.
    EXPECT_EQ(dialogueLines(SubtitleWriter::document({CaptionCue{0, 1, {}}}, together, metrics, 1.25, std::nullopt, {})),
              QStringList{"Dialogue: 0,0:00:00.00,0:00:01.00,Caption,,0,0,0,," + prefix});
}

TEST(SubtitleWriterTest, CaptionStyleLineFollowsTheEdge)
{
    struct Case {
        Style::Look look;
        Style::Animation animation;
        bool measured;
        const char* line;
    };
    // A boxed look takes its box from the style (BorderStyle 4, Outline 0, Shadow 17, back colour
    // &H38) except when words are placed one by one. Then the style drops the box (BorderStyle 1,
    // no edge), and Placement draws the panel itself, as BoxedPanelAndBlockLook shows.
    const Case cases[] = {
        {Style::Look::boxed, Style::Animation::none, true,
         "Style: Caption,Avenir Next Demi Bold,68,&H00FFFFFF,&H00FFFFFF,&H00000000,&H38000000,0,0,0,0,100,100,0,0,4,0,"
         "17,5,0,0,0,1"},
        {Style::Look::boxed, Style::Animation::pop, true,
         "Style: Caption,Avenir Next Demi Bold,68,&H00FFFFFF,&H00FFFFFF,&H00000000,&H80000000,0,0,0,0,100,100,0,0,1,0,"
         "0,5,0,0,0,1"},
        {Style::Look::boxed, Style::Animation::pop, false,
         "Style: Caption,Avenir Next Demi Bold,68,&H00FFFFFF,&H00FFFFFF,&H00000000,&H38000000,0,0,0,0,100,100,0,0,4,0,"
         "17,5,0,0,0,1"},
        {Style::Look::subtitle, Style::Animation::none, false,
         "Style: Caption,Avenir Next Demi Bold,56,&H00FFFFFF,&H00FFFFFF,&H00000000,&H80000000,0,0,0,0,100,100,0,0,1,3,"
         "2,5,0,0,0,1"},
    };
    for (const Case& c : cases) {
        Style style;
        style.look = c.look;
        style.animation = c.animation;
        const CaptionMetrics metrics(style, 1080, 1920);
        const QString document = SubtitleWriter::document({}, style, metrics, 1.25, std::nullopt,
                                                          c.measured ? SubtitleWriter::Measure(fakeWidth) : nullptr);
        EXPECT_TRUE(document.contains(QLatin1String(c.line) + QLatin1Char('\n'))) << document.toStdString();
    }
}

TEST(SubtitleWriterTest, RoundedRectangles)
{
    // Each straight edge stops one radius short of a corner (8 to 92 across, 8 to 32 down), and
    // every corner is a bezier through its two tangent points.
    EXPECT_EQ(SubtitleWriter::roundedRectangle(100, 40, 8),
              QStringLiteral("m 8 0 l 92 0 b 96 0 100 4 100 8 l 100 32 b 100 36 96 40 92 40 l 8 40 b 4 40 0 36 0 32 l 0 "
                             "8 b 0 4 4 0 8 0"));
    // The radius is held to half the height (integer halves): r 10, k 4.
    EXPECT_EQ(SubtitleWriter::roundedRectangle(50, 21, 30),
              QStringLiteral("m 10 0 l 40 0 b 46 0 50 4 50 10 l 50 11 b 50 17 46 21 40 21 l 10 21 b 4 21 0 17 0 11 l 0 "
                             "10 b 0 4 4 0 10 0"));
    // Coordinates are rounded to whole numbers: 100.5 gives 101 and 39.4 gives 39.
    EXPECT_EQ(SubtitleWriter::Placement::rectangle(100.5, 39.4), QStringLiteral("m 0 0 l 101 0 101 39 0 39"));
}

TEST(SubtitleWriterTest, CaptionFilterEscapesPathsForBothLevels)
{
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"/tmp/captions.ass", nullptr, "[in]ass=filename=/tmp/captions.ass[out]"},
        {"/tmp/a b/it's:x.ass", nullptr, "[in]ass=filename=/tmp/a b/it\\\\\\'s\\\\:x.ass[out]"},
        {"/tmp/[1],x;y/c\\d.ass", nullptr, "[in]ass=filename=/tmp/\\[1\\]\\,x\\;y/c\\\\\\\\d.ass[out]"},
        {"/tmp/trailing ", nullptr, "[in]ass=filename=/tmp/trailing\\\\\\ [out]"},
        {"/tmp/c.ass", "/fonts/it's", "[in]ass=filename=/tmp/c.ass:fontsdir=/fonts/it\\\\\\'s[out]"},
    };
    for (const auto& [file, fonts, statement] : cases) {
        const std::optional<QString> fontsDirectory =
            fonts ? std::optional<QString>(QString::fromUtf8(fonts)) : std::nullopt;
        EXPECT_EQ(CaptionFilter::chain(QString::fromUtf8(file), fontsDirectory, QStringLiteral("in"),
                                       QStringLiteral("out")),
                  QLatin1String(statement))
            << file;
    }
}

// Word placement --------------------------------------------------------------

SubtitleWriter::Placement placementFor(Style style, bool centreAt1498 = true)
{
    // Placement is built straight from the metrics at 1080×1920, optionally moving the centre to y
    // 1498 so placed words are told apart from line events at 1344. The line-height factor is
    // 1.25, and widths come from fakeWidth.
    CaptionMetrics metrics(style, 1080, 1920);
    if (centreAt1498)
        metrics.centerY = 1498;
    return SubtitleWriter::Placement{style, metrics, SubtitleWriter::highlightColour(style.highlight), 1.25,
                                     fakeWidth};
}

TEST(SubtitleWriterTest, PlacingTagsOfTheSpokenWord)
{
    const QString moment1 = QStringLiteral("Dialogue: 1,0:00:01.20,0:00:01.50,Caption,,0,0,0,,");
    Style pop;
    pop.animation = Style::Animation::pop;
    // Each moment writes every word shown so far, so the three moments give 1 + 2 + 3 events.
    const QStringList popEvents = placementFor(pop).events(soMuchFun());
    // As spoken: moment 0 shows SO, moment 1 SO and MUCH, moment 2 all three.
    ASSERT_EQ(popEvents.size(), 1 + 2 + 3);
    EXPECT_EQ(str(popEvents[1]), str(moment1 + "{\\an5\\pos(412.5,1498)}SO"));
    // Pop starts MUCH at 70%, grows it to 108% within 90 ms and settles it at 100% by 160 ms. The
    // edge scales with it: 7 × 0.7 = 4.9 and 4 × 0.7 = 2.8, then 7 × 1.08 = 7.56, written 7.6.
    EXPECT_EQ(str(popEvents[2]), str(moment1
                                     + "{\\an5\\pos(612.5,1498)\\1c&H00DDFF&\\fscx70\\fscy70\\bord4.9\\shad2.8\\t(0,"
                                       "90,\\fscx108\\fscy108\\bord7.6\\shad4.3)\\t(90,160,\\fscx100\\fscy100\\bord7"
                                       "\\shad4)}MUCH"));

    Style rise;
    rise.animation = Style::Animation::rise;
    const QStringList riseEvents = placementFor(rise).events(soMuchFun());
    ASSERT_EQ(riseEvents.size(), 6);
    // Rise moves the word up 36 pixels (1534 to 1498) over 140 ms while fading it in over 100 ms.
    EXPECT_EQ(str(riseEvents[2]),
              str(moment1 + "{\\an5\\move(612.5,1534,612.5,1498,0,140)\\1c&H00DDFF&\\fad(100,0)}MUCH"));
}

TEST(SubtitleWriterTest, TogetherWithGrowWritesEveryWordInEveryMoment)
{
    Style grow;
    grow.animation = Style::Animation::grow;
    grow.reveal = Style::Reveal::together;
    grow.highlight = Style::Highlight::none;
    const QStringList events = placementFor(grow).events(soMuchFun());
    // Together reveal writes all three words in each of the three moments: 3 × 3 = 9 events.
    ASSERT_EQ(events.size(), 9);
    // The gap widens by half the growth of the widest word: 20 + 200 × 0.14 × 0.5 = 34.
    // 1.14 × 7 is not whole, so it is written with one decimal.
    const QString moment2 = QStringLiteral("Dialogue: 1,0:00:01.50,0:00:02.40,Caption,,0,0,0,,");
    // With a gap of 34: 200 + 34 + 160 + 34 + 55 = 483, left edge 540 − 241.5 = 298.5. SO's centre
    // is 398.5, MUCH's 612.5 and FUN's 726.5 + 27.5 = 754.
    EXPECT_EQ(str(events[6]), str(moment2 + "{\\an5\\pos(398.5,1498)}SO"));
    // The previous word shrinks from 114% to 100% over 80 ms while the current word (next line)
    // grows the other way. The edge is 7 × 1.14 = 7.98, written 8.0.
    EXPECT_EQ(str(events[7]), str(moment2
                                  + "{\\an5\\pos(612.5,1498)\\fscx114\\fscy114\\bord8.0\\shad4.6\\t(0,80,\\fscx100"
                                    "\\fscy100\\bord7\\shad4)}MUCH"));
    EXPECT_EQ(str(events[8]), str(moment2
                                  + "{\\an5\\pos(754,1498)\\fscx100\\fscy100\\bord7\\shad4\\t(0,80,\\fscx114\\fscy114"
                                    "\\bord8.0\\shad4.6)}FUN"));
}

TEST(SubtitleWriterTest, BoxedPanelAndBlockLook)
{
    Style boxed;
    boxed.look = Style::Look::boxed;
    boxed.animation = Style::Animation::pop;
    boxed.highlight = Style::Highlight::none;
    boxed.reveal = Style::Reveal::together;
    const QStringList boxedEvents = placementFor(boxed, false).events(soMuchFun());
    // One panel event over the whole cue, then three words in each of three moments.
    ASSERT_EQ(boxedEvents.size(), 1 + 3 * 3);
    // Panel: 2 × 17 + 2 × 20 + 415 = 489 wide, 2 × 17 + 54 × 1.25 = 101.5 high, over the whole cue.
    EXPECT_EQ(str(boxedEvents[0]),
              str(QStringLiteral("Dialogue: 0,0:00:01.00,0:00:02.40,Caption,,0,0,0,,{\\an5\\pos(540,1344)\\bord0"
                                 "\\shad0\\1c&H000000&\\1a&H38&\\p1}m 0 0 l 489 0 489 102 0 102{\\p0}")));
    // The words have no edge of their own.
    EXPECT_EQ(str(boxedEvents[1]),
              str(QStringLiteral("Dialogue: 1,0:00:01.00,0:00:01.20,Caption,,0,0,0,,{\\an5\\pos(412.5,1344)\\fscx100"
                                 "\\fscy100\\t(0,80,\\fscx110\\fscy110)\\t(80,170,\\fscx100\\fscy100)}SO")));
    // \bord may appear only on the panel's drawing event, never on a word.
    for (const QString& event : boxedEvents)
        EXPECT_FALSE(event.contains(QLatin1String("\\bord")) && !event.contains(QLatin1String("\\p1")));

    Style block;
    block.look = Style::Look::block; // font 71, block padding 11, height 81, radius 14, lift 2, extra gap 9
    const QStringList blockEvents = placementFor(block, false).events(soMuchFun());
    // Each moment writes the words so far plus one block behind the current word: 2, then 3, then
    // 4 events.
    ASSERT_EQ(blockEvents.size(), 2 + 3 + 4);
    // Moment 1: SO rests, then MUCH's yellow block (layer 0, lifted) and MUCH in black without an edge.
    const QString moment1 = QStringLiteral("0:00:01.20,0:00:01.50,Caption,,0,0,0,,");
    // The extra gap of 9 gives 200 + 29 + 160 + 29 + 55 = 473, left edge 303.5, so SO moves to
    // 403.5 while MUCH stays at 612.5.
    EXPECT_EQ(str(blockEvents[2]), str("Dialogue: 1," + moment1 + "{\\an5\\pos(403.5,1344)}SO"));
    // The block is 160 + 2 × 11 = 182 wide and 81 high with radius 14, on layer 0. It is lifted 2
    // pixels to y 1342, under the word on layer 1.
    EXPECT_EQ(str(blockEvents[3]), str("Dialogue: 0," + moment1
                                       + "{\\an5\\pos(612.5,1342)\\bord0\\shad0\\1c&H00DDFF&\\p1}m 14 0 l 168 0 b 176 "
                                         "0 182 6 182 14 l 182 67 b 182 75 176 81 168 81 l 14 81 b 6 81 0 75 0 67 l 0 "
                                         "14 b 0 6 6 0 14 0{\\p0}"));
    EXPECT_EQ(str(blockEvents[4]),
              str("Dialogue: 1," + moment1 + "{\\an5\\pos(612.5,1344)\\1c&H000000&\\bord0\\shad0}MUCH"));
}

TEST(SubtitleWriterTest, WordPlacementIsChosenForMotionOrBlocks)
{
    struct Case {
        const char* name;
        Style::Look look;
        Style::Animation animation;
        Style::Highlight highlight;
        bool measured;
        bool placed;
    };
    // Words are placed one by one only with a measurer and either an animation or a block look
    // with a highlight colour. A block without colour and any style without a measurer fall back
    // to line events.
    const Case cases[] = {
        {"animated", Style::Look::bold, Style::Animation::pop, Style::Highlight::yellow, true, true},
        {"still", Style::Look::bold, Style::Animation::none, Style::Highlight::yellow, true, false},
        {"block with colour", Style::Look::block, Style::Animation::none, Style::Highlight::pink, true, true},
        {"block without colour", Style::Look::block, Style::Animation::none, Style::Highlight::none, true, false},
        {"no measurer", Style::Look::block, Style::Animation::grow, Style::Highlight::pink, false, false},
    };
    for (const Case& c : cases) {
        Style style;
        style.look = c.look;
        style.animation = c.animation;
        style.highlight = c.highlight;
        const CaptionMetrics metrics(style, 1080, 1920);
        const QStringList events = dialogueLines(SubtitleWriter::document(
            {soMuchFun()}, style, metrics, 1.25, std::nullopt, c.measured ? SubtitleWriter::Measure(fakeWidth) : nullptr));
        // Placed words each have an event on layer 1.
        EXPECT_EQ(events.first().startsWith(QLatin1String("Dialogue: 1,")) || events.size() > 3, c.placed) << c.name;
    }

    // Two words starting together give a moment of no length, which writes nothing.
    Style pop;
    pop.animation = Style::Animation::pop;
    // B and C both start at 1.5, so B's moment runs from 1.5 to 1.5 and writes nothing. That
    // leaves A alone (1 event) plus A, B and C (3 events).
    const CaptionCue together{1.0, 2.0, {{"A", 1.0, 1.2}, {"B", 1.5, 1.6}, {"C", 1.5, 1.8}}};
    const QStringList events = placementFor(pop).events(together);
    EXPECT_EQ(events.size(), 1 + 3);
    // Unlike document()'s line path, which writes a bare position for a wordless cue, Placement
    // writes no events for one.
    EXPECT_TRUE(placementFor(pop).events(CaptionCue{1, 2, {}}).isEmpty());
}

} // namespace
