/*
 * Checks the Reframe value type and its enums: output sizes per canvas shape, the case-sensitive
 * raw names used in records, defaults, the face share clamp and divider drag, and equality and
 * hashing over all seven fields. It also checks the JSON record. fromJson yields an empty result
 * on any key of the wrong type or with an unknown name. Missing and null keys fall back to
 * defaults, and out-of-range numbers are kept as written.
 */
#include "core/reframe/Reframe.h"

#include <QJsonDocument>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// Invalid JSON gives a null document, whose object is empty.
QJsonObject parse(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

TEST(CanvasShape, OutputSizes)
{
    struct Case {
        CanvasShape shape;
        int sourceWidth, sourceHeight;
        CanvasShapes::Size expected;
    };
    // The original shape rounds each side down to even (1919 to 1918, 1081 to 1080) and gives 2x2
    // for zero or negative sizes. The other shapes are a fixed 1080 wide whatever the source.
    const Case cases[] = {
        {CanvasShape::original, 1919, 1081, {1918, 1080}},
        {CanvasShape::original, 1920, 1080, {1920, 1080}},
        {CanvasShape::original, 1, 0, {2, 2}},
        {CanvasShape::original, 3, -5, {2, 2}},
        {CanvasShape::portrait, 1920, 1080, {1080, 1920}},
        {CanvasShape::portrait, 0, 0, {1080, 1920}},
        {CanvasShape::portrait45, 640, 480, {1080, 1350}},
        {CanvasShape::square, 7, 9, {1080, 1080}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CanvasShapes::outputSize(c.shape, c.sourceWidth, c.sourceHeight), c.expected)
            << CanvasShapes::rawValue(c.shape).toStdString() << " " << c.sourceWidth << "x" << c.sourceHeight;
    }
}

TEST(CanvasShape, RawValuesAreTheCaseNamesInOrder)
{
    QStringList raw;
    for (CanvasShape shape : CanvasShapes::allCases()) {
        raw << CanvasShapes::rawValue(shape);
        EXPECT_EQ(CanvasShapes::fromRawValue(CanvasShapes::rawValue(shape)), shape);
    }
    EXPECT_EQ(raw, (QStringList{"original", "portrait", "portrait45", "square"}));
    // Raw names are matched exactly, so a capitalized name is rejected.
    EXPECT_FALSE(CanvasShapes::fromRawValue(QStringLiteral("Portrait")));
    QStringList styles;
    for (Reframe::Style style : ReframeStyles::allCases())
        styles << ReframeStyles::rawValue(style);
    EXPECT_EQ(styles, (QStringList{"fill", "split", "blur"}));
    EXPECT_FALSE(ReframeStyles::fromRawValue(QStringLiteral("Blur")));
}

TEST(Reframe, DefaultFramingAndCanvasChange)
{
    const Reframe framing;
    EXPECT_EQ(framing.canvas, CanvasShape::original);
    EXPECT_EQ(framing.style, Reframe::Style::fill);
    EXPECT_EQ(framing.fill, (CropFocus{0.5, 0.5, 1}));
    EXPECT_EQ(framing.face, (CropFocus{0.15, 0.8, 3}));
    EXPECT_EQ(framing.game, (CropFocus{0.5, 0.5, 1}));
    EXPECT_DOUBLE_EQ(framing.faceFraction, 0.38);
    EXPECT_TRUE(framing.faceOnTop);
    EXPECT_FALSE(framing.isActive());

    // on() changes only the canvas, so switching back gives an equal framing; any canvas other
    // than original makes it active.
    const Reframe portrait = framing.on(CanvasShape::portrait);
    EXPECT_TRUE(portrait.isActive());
    EXPECT_EQ(portrait.on(CanvasShape::original), framing);
    EXPECT_NE(portrait, framing);
}

TEST(Reframe, FaceShareClampsAndDividerDrags)
{
    struct Clamp {
        double in, out;
    };
    // The share is clamped to the range 0.2 to 0.8.
    for (const Clamp c : {Clamp{0.2, 0.2}, Clamp{0.8, 0.8}, Clamp{0.1, 0.2}, Clamp{0.95, 0.8}, Clamp{0.5, 0.5}}) {
        Reframe framing;
        framing.faceFraction = c.in;
        EXPECT_DOUBLE_EQ(framing.clampedFaceFraction(), c.out) << c.in;
    }

    struct Drag {
        bool faceOnTop;
        double by, from, expected;
    };
    // With the face on top, moving the divider down by 0.1 grows the face from 0.38 to 0.48. With
    // the face below, the same drag shrinks it to 0.28. Large drags stop at 0.2 or 0.8.
    const Drag drags[] = {
        {true, 0.1, 0.38, 0.48}, {false, 0.1, 0.38, 0.28}, {true, 1.0, 0.38, 0.8},
        {true, -1.0, 0.38, 0.2}, {false, 1.0, 0.38, 0.2},  {false, -1.0, 0.38, 0.8},
    };
    for (const Drag& d : drags) {
        Reframe framing;
        framing.faceOnTop = d.faceOnTop;
        EXPECT_NEAR(framing.faceFractionDraggingDivider(d.by, d.from), d.expected, 1e-12)
            << d.faceOnTop << " " << d.by;
    }
}

TEST(Reframe, EqualityAndHashCoverEveryField)
{
    const Reframe base;
    QList<Reframe> changed;
    // Each case changes one of the seven fields. Every change must break equality, and the set of
    // the base plus the seven changes must keep all eight.
    for (int field = 0; field < 7; ++field) {
        Reframe other = base;
        switch (field) {
        case 0: other.canvas = CanvasShape::square; break;
        case 1: other.style = Reframe::Style::blur; break;
        case 2: other.fill.zoom = 2; break;
        case 3: other.face.centerX = 0.3; break;
        case 4: other.game.centerY = 0.1; break;
        case 5: other.faceFraction = 0.5; break;
        case 6: other.faceOnTop = false; break;
        }
        EXPECT_NE(other, base) << field;
        changed << other;
    }
    QSet<Reframe> set{base};
    for (const Reframe& other : changed)
        set.insert(other);
    EXPECT_EQ(set.size(), 8);
    // Two default framings built separately hash alike.
    EXPECT_EQ(qHash(Reframe()), qHash(base));
}

TEST(ReframeRecord, WritesAllSevenKeys)
{
    Reframe framing;
    framing.canvas = CanvasShape::portrait45;
    framing.style = Reframe::Style::split;
    framing.faceOnTop = false;
    const QJsonObject record = framing.toJson();
    // QJsonObject lists keys in sorted order, so this also checks that no key is missing or extra.
    EXPECT_EQ(record.keys(), (QStringList{"canvas", "face", "faceFraction", "faceOnTop", "fill", "game", "style"}));
    EXPECT_EQ(record.value("canvas").toString(), "portrait45");
    EXPECT_EQ(record.value("style").toString(), "split");
    // The face focus is written with its default values, while canvas and style are written as raw
    // names.
    EXPECT_EQ(record.value("face").toObject(), parse(R"({"centerX":0.15,"centerY":0.8,"zoom":3})"));
    // Reading with a default of true shows that false is actually written.
    EXPECT_FALSE(record.value("faceOnTop").toBool(true));
}

TEST(ReframeRecord, ReadsMissingAndNullKeysAsDefaults)
{
    EXPECT_EQ(Reframe::fromJson(parse("{}")), Reframe());
    EXPECT_EQ(Reframe::fromJson(parse(R"({"canvas":"portrait"})")), Reframe().on(CanvasShape::portrait));
    // Null counts as missing, and the unknown key other is ignored.
    const auto nulls = Reframe::fromJson(
        parse(R"({"canvas":null,"style":null,"fill":null,"face":null,"game":null,"faceFraction":null,"faceOnTop":null,"other":5})"));
    EXPECT_EQ(nulls, Reframe());
}

TEST(ReframeRecord, UnreadableRecords)
{
    // Each record fails for one reason: an unknown or wrongly cased name, a number where a name
    // belongs, a focus lacking zoom or holding a null or a string, an array for a focus, a string
    // share, or a number for the flag.
    const char* records[] = {
        R"({"canvas":"vertical"})",
        R"({"canvas":"Portrait"})",
        R"({"canvas":3})",
        R"({"style":"stack"})",
        R"({"fill":{"centerX":0.5,"centerY":0.5}})",
        R"({"face":{"centerX":0.5,"centerY":null,"zoom":2}})",
        R"({"game":{"centerX":"0.5","centerY":0.5,"zoom":2}})",
        R"({"game":[0.5,0.5,1]})",
        R"({"faceFraction":"0.4"})",
        R"({"faceOnTop":1})",
    };
    for (const char* record : records)
        EXPECT_FALSE(Reframe::fromJson(parse(record))) << record;
}

TEST(ReframeRecord, RoundTripKeepsOutOfRangeNumbers)
{
    Reframe framing;
    framing.canvas = CanvasShape::square;
    framing.style = Reframe::Style::blur;
    framing.fill = {-3, 7, 0.5};
    framing.face = {0.123456789, 0.987654321, 25};
    framing.game = {0.4, 0.6, 9.75};
    framing.faceFraction = 0.95;
    framing.faceOnTop = false;
    const QByteArray text = QJsonDocument(framing.toJson()).toJson(QJsonDocument::Compact);
    // Values are clamped where a framing is used, as in clampedFaceFraction, so a compact round
    // trip returns every field, out-of-range ones included.
    EXPECT_EQ(Reframe::fromJson(QJsonDocument::fromJson(text).object()), framing);
}

} // namespace
