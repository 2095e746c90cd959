/*
 * Checks SavedLayout, which stores a Reframe with the source aspect it was made for and decides
 * whether it suits a new source. It also checks PlatformFit, which turns a duration and output
 * size into a verdict string. A layout suits a source of nearly the same aspect; when a face box
 * is given, its centre must also fall inside the face cam crop of the saved layout. boxes then
 * copies just the three focus boxes onto another framing.
 */
#include "core/reframe/PlatformFit.h"
#include "core/reframe/SavedLayout.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// A 0.1 square box whose centre is (x, y).
UnitRect centredAt(double x, double y)
{
    return {x - 0.05, y - 0.05, 0.1, 0.1};
}

Reframe portrait(Reframe::Style style = Reframe::Style::split)
{
    Reframe reframe;
    reframe.canvas = CanvasShape::portrait;
    reframe.style = style;
    return reframe;
}

TEST(SavedLayout, SuitsSourcesOfTheSameShape)
{
    const SavedLayout layout(portrait(), 1920, 1080);
    EXPECT_DOUBLE_EQ(layout.aspect, 1920.0 / 1080.0);
    struct Case {
        double width, height;
        bool suits;
    };
    // Near the saved aspect of about 1.778, 1900x1080 (1.759) still suits but 1880x1080 (1.741)
    // does not. A 4:3 or 16:10 source, and zero or negative sizes, never suit.
    const Case cases[] = {{1280, 720, true},  {1440, 1080, false}, {1920, 1200, false}, {1900, 1080, true},
                          {1880, 1080, false}, {0, 1080, false},   {1920, 0, false},    {-1920, -1080, false}};
    for (const Case& c : cases)
        EXPECT_EQ(layout.suits(std::nullopt, c.width, c.height), c.suits) << c.width << "x" << c.height;

    // A zero height gives aspect 0, which suits no source.
    const SavedLayout noHeight(portrait(), 1920, 0);
    EXPECT_DOUBLE_EQ(noHeight.aspect, 0);
    EXPECT_FALSE(noHeight.suits(std::nullopt, 1920, 1080));
    EXPECT_FALSE(noHeight.suits(std::nullopt, 1920, 0));
}

TEST(SavedLayout, FaceMustFallInsideTheFaceCamCrop)
{
    // The default face cam crop over 1920 × 1080 is (22, 684, 532, 360).
    struct Case {
        const char* name;
        Reframe saved;
        UnitRect face;
        bool suits;
    };
    Reframe fill = portrait(Reframe::Style::fill);
    Reframe blurSquare = portrait(Reframe::Style::blur);
    blurSquare.canvas = CanvasShape::square;
    Reframe original;
    // Only the face box's centre counts: 22/1920 is the crop's left edge and suits, while one
    // pixel less does not. Layouts of other styles and canvases are still judged by their saved
    // face box.
    const Case cases[] = {
        {"inside", portrait(), centredAt(0.2, 0.8), true},
        {"middle", portrait(), centredAt(0.5, 0.5), false},
        {"on the left edge", portrait(), centredAt(22.0 / 1920, 0.8), true},
        {"just outside", portrait(), centredAt(21.0 / 1920, 0.8), false},
        {"fill layout, judged by its face box", fill, centredAt(0.2, 0.8), true},
        {"fill layout, face elsewhere", fill, centredAt(0.5, 0.5), false},
        {"square blur layout", blurSquare, centredAt(0.15, 0.8), true},
        {"original canvas as portrait", original, centredAt(0.2, 0.8), true},
    };
    for (const Case& c : cases) {
        const SavedLayout layout(c.saved, 1920, 1080);
        EXPECT_EQ(layout.suits(c.face, 1920, 1080), c.suits) << c.name;
    }
}

TEST(SavedLayout, BoxesReplaceOnlyTheCropBoxes)
{
    Reframe saved = portrait();
    saved.fill = {0.3, 0.4, 2};
    saved.face = {0.7, 0.2, 4};
    saved.game = {0.6, 0.5, 1.5};
    saved.faceFraction = 0.5;
    saved.faceOnTop = false;
    const SavedLayout layout(saved, 1920, 1080);

    Reframe current;
    current.canvas = CanvasShape::square;
    current.style = Reframe::Style::blur;
    current.faceFraction = 0.3;
    // Canvas, style, face share and face placement all come from the current framing.
    const Reframe result = layout.boxes(current);
    EXPECT_EQ(result.fill, saved.fill);
    EXPECT_EQ(result.face, saved.face);
    EXPECT_EQ(result.game, saved.game);
    EXPECT_EQ(result.canvas, CanvasShape::square);
    EXPECT_EQ(result.style, Reframe::Style::blur);
    EXPECT_DOUBLE_EQ(result.faceFraction, 0.3);
    EXPECT_TRUE(result.faceOnTop);
}

TEST(SavedLayout, Record)
{
    Reframe saved = portrait();
    saved.face = {0.7, 0.2, 4};
    const SavedLayout layout(saved, 1280, 720);
    const QByteArray text = QJsonDocument(layout.toJson()).toJson();
    // A layout survives a trip through indented JSON text unchanged.
    EXPECT_EQ(SavedLayout::fromJson(QJsonDocument::fromJson(text).object()), layout);

    // Inside the reframe record the usual defaults apply, but both the reframe and aspect keys
    // must be present.
    const auto withDefaults = SavedLayout::fromJson(QJsonDocument::fromJson(R"({"reframe":{},"aspect":1.5})").object());
    ASSERT_TRUE(withDefaults);
    EXPECT_EQ(withDefaults->reframe, Reframe());
    EXPECT_DOUBLE_EQ(withDefaults->aspect, 1.5);

    // A missing key, a string aspect, or an unreadable or null reframe each make fromJson fail.
    for (const char* bad : {R"({"aspect":1.5})", R"({"reframe":{}})", R"({"reframe":{},"aspect":"1.5"})",
                            R"({"reframe":{"canvas":"wide"},"aspect":1.5})", R"({"reframe":null,"aspect":1.5})"})
        EXPECT_FALSE(SavedLayout::fromJson(QJsonDocument::fromJson(bad).object())) << bad;
}

TEST(PlatformFit, Verdicts)
{
    const QString fits = "Fits Shorts, Reels and TikTok";
    const QString tooLong = "Over 3 minutes: too long for Shorts and Reels";
    const QString landscape = "Landscape: Shorts, Reels and TikTok expect vertical";
    struct Case {
        double duration;
        int width, height;
        PlatformFit::Verdict verdict;
    };
    // The duration limit lets 180.05 seconds through but not 180.06. Square and 4:5 outputs pass
    // as vertical. A long landscape clip gets the too-long verdict, not the landscape one.
    const Case cases[] = {
        {180.05, 1080, 1920, {true, fits}},     {180.06, 1080, 1920, {false, tooLong}},
        {180, 1080, 1920, {true, fits}},        {60, 1080, 1080, {true, fits}},
        {60, 1920, 1080, {false, landscape}},   {200, 1920, 1080, {false, tooLong}},
        {0, 1080, 1350, {true, fits}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlatformFit::verdict(c.duration, c.width, c.height), c.verdict) << c.duration << " " << c.width;
}

} // namespace
