/*
 * Round-trip checks of Quick Cut's remembered settings through a Preferences store backed by an
 * ini file: the framing's canvas, style, face share and face position, the last saved layout, and
 * the precise-cut choice. Writes go through one store, and reads often go through a second store
 * opened on the same file, so values must survive the file. Crop boxes are never stored, and bad
 * or unknown values read as defaults. An unstored Preferences accepts writes and still gives the
 * defaults back.
 */
#include "quickcut/QuickCutPreferences.h"
#include "kit/Preferences.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The folder is declared before preferences so that it exists when the store's path is built,
// because members initialise in declaration order.
class QuickCutPreferencesTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    Preferences preferences{folder.filePath(QStringLiteral("settings.ini"))};
};

TEST_F(QuickCutPreferencesTest, RememberedFramingFromStoredValues)
{
    struct Case {
        // An invalid QVariant ({}) means the key is absent from the store.
        QVariant canvas, style, fraction, onTop;
        CanvasShape expectCanvas;
        Reframe::Style expectStyle;
        double expectFraction;
        bool expectOnTop;
    };
    for (const Case& c : {
             // Nothing stored gives the defaults: original canvas, fill style, face share 0.38,
             // and face on top.
             Case{{}, {}, {}, {}, CanvasShape::original, Reframe::Style::fill, 0.38, true},
             Case{"portrait", "split", 0.5, false, CanvasShape::portrait, Reframe::Style::split, 0.5, false},
             Case{"square", "blur", 0.2, true, CanvasShape::square, Reframe::Style::blur, 0.2, true},
             Case{"portrait45", "fill", 0.8, true, CanvasShape::portrait45, Reframe::Style::fill, 0.8, true},
             // Unknown texts and shares out of range fall back.
             Case{"vertical", "stack", 0.9, {}, CanvasShape::original, Reframe::Style::fill, 0.38, true},
             Case{"Portrait", "", 0.1, {}, CanvasShape::original, Reframe::Style::fill, 0.38, true},
             Case{{}, {}, "lots", {}, CanvasShape::original, Reframe::Style::fill, 0.38, true},
         }) {
        // Removes the keys a case leaves unset, because the same store carries over from the
        // previous iteration.
        const auto put = [this](const QString& key, const QVariant& value) {
            if (value.isValid())
                preferences.setValue(key, value);
            else
                preferences.remove(key);
        };
        put(Preferences::quickCutCanvas, c.canvas);
        put(Preferences::quickCutStyle, c.style);
        put(Preferences::quickCutFaceFraction, c.fraction);
        put(Preferences::quickCutFaceOnTop, c.onTop);
        const Reframe reframe = QuickCutPreferences::remembered(preferences);
        const QString label = c.canvas.toString() + QLatin1Char('/') + c.fraction.toString();
        EXPECT_EQ(reframe.canvas, c.expectCanvas) << label.toStdString();
        EXPECT_EQ(reframe.style, c.expectStyle) << label.toStdString();
        EXPECT_DOUBLE_EQ(reframe.faceFraction, c.expectFraction) << label.toStdString();
        EXPECT_EQ(reframe.faceOnTop, c.expectOnTop) << label.toStdString();
        // The crop boxes are never remembered.
        EXPECT_EQ(reframe.fill, Reframe::defaultFill);
        EXPECT_EQ(reframe.face, Reframe::defaultFace);
        EXPECT_EQ(reframe.game, Reframe::defaultGame);
    }
}

TEST_F(QuickCutPreferencesTest, RememberKeepsTheShapeButNotTheBoxes)
{
    Reframe framing;
    framing.canvas = CanvasShape::portrait;
    framing.style = Reframe::Style::split;
    framing.faceFraction = 0.45;
    framing.faceOnTop = false;
    // A face box that differs from the default, to show that remember drops it.
    framing.face = CropFocus{0.7, 0.3, 2};
    QuickCutPreferences::remember(preferences, framing);

    // Canvas and style are kept as their lowercase names, the same texts that remembered reads
    // back.
    EXPECT_EQ(preferences.text(Preferences::quickCutCanvas), QStringLiteral("portrait"));
    EXPECT_EQ(preferences.text(Preferences::quickCutStyle), QStringLiteral("split"));
    Reframe expected = framing;
    // Only the face box differs from what was saved; it returns to its default.
    expected.face = Reframe::defaultFace;
    // Read back through a second store over the same file, as the next launch does.
    Preferences reopened(folder.filePath(QStringLiteral("settings.ini")));
    EXPECT_EQ(QuickCutPreferences::remembered(reopened), expected);
}

TEST_F(QuickCutPreferencesTest, LastSavedLayoutAndCutType)
{
    // Both read as absent or false while nothing has been stored.
    EXPECT_FALSE(QuickCutPreferences::lastSavedLayout(preferences));
    EXPECT_FALSE(QuickCutPreferences::precise(preferences));

    Reframe framing;
    framing.canvas = CanvasShape::portrait;
    framing.fill = CropFocus{0.3, 0.5, 1.5};
    // A layout over a 1920x1080 source, whose aspect is kept as 1920/1080, about 1.778.
    const SavedLayout layout(framing, 1920, 1080);
    QuickCutPreferences::storeSavedLayout(preferences, layout);
    QuickCutPreferences::storePrecise(preferences, false);
    Preferences reopened(folder.filePath(QStringLiteral("settings.ini")));
    ASSERT_TRUE(QuickCutPreferences::lastSavedLayout(reopened));
    EXPECT_EQ(*QuickCutPreferences::lastSavedLayout(reopened), layout);
    EXPECT_NEAR(QuickCutPreferences::lastSavedLayout(reopened)->aspect, 1920.0 / 1080.0, 1e-12);
    EXPECT_EQ(QuickCutPreferences::precise(reopened), false);

    // Data that does not decode counts as no layout.
    for (const QByteArray& bad : {QByteArray("not json"), QByteArray("[1,2]"), QByteArray("{\"aspect\":1.5}")}) {
        // Overwrites the stored layout with each value that does not decode: plain text, a JSON
        // array, and an object holding only an aspect.
        preferences.setValue(Preferences::quickCutLastSavedLayout, bad);
        EXPECT_FALSE(QuickCutPreferences::lastSavedLayout(preferences)) << bad.constData();
    }
}

TEST_F(QuickCutPreferencesTest, UnstoredPreferencesReadAndWriteNothing)
{
    // The test owns the returned store, which is deleted when the scope ends.
    const std::unique_ptr<Preferences> unstored(Preferences::unstored());
    Reframe framing;
    framing.canvas = CanvasShape::portrait;
    QuickCutPreferences::remember(*unstored, framing);
    QuickCutPreferences::storePrecise(*unstored, false);
    QuickCutPreferences::storeSavedLayout(*unstored, SavedLayout(framing, 9, 16));

    // Every write above was dropped, so each read here yields its default.
    EXPECT_EQ(QuickCutPreferences::remembered(*unstored), QuickCutPreferences::defaultFraming());
    EXPECT_FALSE(QuickCutPreferences::lastSavedLayout(*unstored));
    EXPECT_FALSE(QuickCutPreferences::precise(*unstored));
}

} // namespace
