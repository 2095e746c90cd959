/*
 * Checks that ReframeFilter::chain turns a LayoutPlan into FFmpeg filtergraph statements that read
 * the named input pad and write the named output pad, with every internal pad name starting with
 * the given prefix. Identity plans pass through with null, and fill is one crop and scale. Split
 * copies the input once per panel and stacks the scaled crops. Blur overlays the fitted picture on
 * a blurred crop of the canvas.
 */
#include "core/reframe/ReframeFilter.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// Every plan here comes from a 1920x1080 source, matching the crop numbers expected below.
LayoutPlan plan(CanvasShape canvas, Reframe::Style style, bool faceOnTop = true)
{
    Reframe reframe;
    reframe.canvas = canvas;
    reframe.style = style;
    reframe.faceOnTop = faceOnTop;
    return LayoutPlan::make(reframe, 1920, 1080);
}

struct FilterCase {
    const char* name;
    LayoutPlan plan;
    const char* prefix;
    QStringList statements;
};

TEST(ReframeFilter, WorkedStatements)
{
    // Panel pads are named by prefix, p and the panel index in plan order, so putting the face
    // below swaps which crop feeds rfp0.
    const FilterCase cases[] = {
        {"unchanged", plan(CanvasShape::original, Reframe::Style::fill), "rf", {"[in]null[out]"}},
        {"fill", plan(CanvasShape::portrait, Reframe::Style::fill), "rf",
         {"[in]crop=608:1080:656:0,scale=1080:1920,setsar=1[out]"}},
        {"split, face on top", plan(CanvasShape::portrait, Reframe::Style::split), "rf",
         {"[in]split=2[rfp0in][rfp1in]", "[rfp0in]crop=532:360:22:684,scale=1080:730[rfp0]",
          "[rfp1in]crop=980:1080:470:0,scale=1080:1190[rfp1]", "[rfp0][rfp1]vstack=inputs=2,setsar=1[out]"}},
        {"split, face below", plan(CanvasShape::portrait, Reframe::Style::split, false), "rf",
         {"[in]split=2[rfp0in][rfp1in]", "[rfp0in]crop=980:1080:470:0,scale=1080:1190[rfp0]",
          "[rfp1in]crop=532:360:22:684,scale=1080:730[rfp1]", "[rfp0][rfp1]vstack=inputs=2,setsar=1[out]"}},
        {"blur", plan(CanvasShape::portrait, Reframe::Style::blur), "c0x",
         {"[in]split=2[c0xback][c0xfront]",
          "[c0xback]crop=608:1080:656:0,scale=270:480,gblur=sigma=12,scale=1080:1920[c0xblur]",
          "[c0xfront]scale=1080:608[c0xfit]", "[c0xblur][c0xfit]overlay=0:656,setsar=1[out]"}},
    };
    for (const FilterCase& c : cases)
        EXPECT_EQ(ReframeFilter::chain(c.plan, "in", "out", c.prefix), c.statements) << c.name;
}

TEST(ReframeFilter, BackdropIsBlurredAtAQuarterOfTheCanvas)
{
    // The backdrop is shrunk to a quarter of the canvas before the blur and scaled back up
    // afterwards: 1080/4 = 270 and 1350/4 = 337.5, which the expected text shows as 337.
    const QStringList portrait45 = ReframeFilter::chain(plan(CanvasShape::portrait45, Reframe::Style::blur), "a", "b", "p");
    ASSERT_EQ(portrait45.size(), 4);
    EXPECT_TRUE(portrait45[1].contains(",scale=270:337,gblur=sigma=12,scale=1080:1350[")) << portrait45[1].toStdString();
    const QStringList square = ReframeFilter::chain(plan(CanvasShape::square, Reframe::Style::blur), "a", "b", "p");
    EXPECT_TRUE(square[1].contains(",scale=270:270,gblur=sigma=12,scale=1080:1080[")) << square[1].toStdString();
}

// The bracketed pad labels at the start (read) or the end (written) of a statement.
QStringList labels(const QString& statement, bool atEnd)
{
    // Matches one or more bracketed names anchored at the start or the end. Splitting "[a][b]" on
    // '[' gives "a]" and "b]", and chopping the last character leaves the names.
    const QRegularExpression pattern(atEnd ? QStringLiteral("((?:\\[[^\\]]+\\])+)$") : QStringLiteral("^((?:\\[[^\\]]+\\])+)"));
    const QString group = pattern.match(statement).captured(1);
    QStringList names;
    for (const QString& piece : group.split(QLatin1Char('['), Qt::SkipEmptyParts))
        names << piece.chopped(1);
    return names;
}

TEST(ReframeFilter, StagesWithDifferentPrefixesFormOneGraph)
{
    // Several segments of a sequence in one graph: every pad is written once
    // and read once, and only the stages' own in and out pads cross stages.
    const QList<LayoutPlan> plans{plan(CanvasShape::portrait, Reframe::Style::split),
                                  plan(CanvasShape::portrait, Reframe::Style::blur),
                                  plan(CanvasShape::portrait, Reframe::Style::split, false),
                                  plan(CanvasShape::portrait, Reframe::Style::fill),
                                  plan(CanvasShape::portrait, Reframe::Style::blur)};
    QStringList written;
    QStringList read;
    for (qsizetype i = 0; i < plans.size(); ++i) {
        const QString index = QString::number(i);
        // Counting each stage's input as written and its output as read balances the pads that
        // join the rest of the graph, so the sorted lists match only if every other pad is written
        // as often as it is read.
        written << "pre" + index;
        read << "framed" + index;
        for (const QString& statement : ReframeFilter::chain(plans[i], "pre" + index, "framed" + index, "c" + index + "x")) {
            read << labels(statement, false);
            written << labels(statement, true);
        }
    }
    written.sort();
    read.sort();
    EXPECT_EQ(written, read);
    // No name is written twice, so distinct prefixes keep the five stages' pads apart.
    EXPECT_EQ(QSet<QString>(written.begin(), written.end()).size(), written.size());
    // Split stage 2 names its second panel c2xp1, and blur stage 4 names its backdrop c4xblur,
    // which shows the prefix reaches internal pads.
    EXPECT_TRUE(written.contains("c2xp1"));
    EXPECT_TRUE(written.contains("c4xblur"));
}

} // namespace
