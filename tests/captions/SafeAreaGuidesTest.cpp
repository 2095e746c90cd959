// The bands the short-video apps cover, their label and the "Guides" switch.
#include "captions/SafeAreaGuides.h"
#include "captions/SafeAreaLayer.h"
#include "kit/Preferences.h"
#include "kit/ViewerDecorations.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(SafeAreaGuidesTest, OnlyTallFramesHaveBands)
{
    struct Case {
        QSizeF video;
        bool bands;
    };
    const QList<Case> cases{
        {{1080, 1920}, true},  {{1080, 1620}, true},   // exactly one and a half times as high
        {{1080, 1350}, false}, {{1080, 1080}, false}, {{1920, 1080}, false}, {{0, 1920}, false},
    };
    Preferences preferences(QDir::temp().filePath(QStringLiteral("prefs.ini")));
    for (const Case& c : cases) {
        EXPECT_EQ(SafeAreaGuides::bands(QSizeF(540, 960), c.video).isEmpty(), !c.bands) << c.video.height();
        GuidesToggle toggle(&preferences);
        toggle.setVideoSize(c.video);
        EXPECT_EQ(toggle.isVisibleTo(nullptr), c.bands) << c.video.height();
    }
}

TEST(SafeAreaGuidesTest, BandsSitOnThePictureEdges)
{
    // A tall frame fitted into a wider view: the picture is 540 wide, centred.
    const QList<QRectF> bands = SafeAreaGuides::bands(QSizeF(740, 960), QSizeF(1080, 1920));
    ASSERT_EQ(bands.size(), 3);
    const double top = 0.135 * 960;
    const double bottom = 0.17 * 960;
    EXPECT_EQ(bands[0], QRectF(100, 0, 540, top));
    EXPECT_EQ(bands[1], QRectF(100, 960 - bottom, 540, bottom));
    EXPECT_EQ(bands[2], QRectF(640 - 0.09 * 540, top, 0.09 * 540, 960 - top - bottom));

    // The label is centred in the top band, at most 16 points high.
    EXPECT_EQ(SafeAreaGuides::labelRect(QSizeF(740, 960), QSizeF(1080, 1920)),
              QRectF(100, (top - 16) / 2, 540, 16));
    // A top band lower than that shrinks the label to the band at the top edge.
    const QRectF label = SafeAreaGuides::labelRect(QSizeF(45, 80), QSizeF(1080, 1920));
    EXPECT_DOUBLE_EQ(label.top(), 0);
    EXPECT_DOUBLE_EQ(label.height(), 0.135 * 80);
    EXPECT_DOUBLE_EQ(label.width(), 45);
}

TEST(SafeAreaGuidesTest, ThePreferenceHidesTheBandsButNeverTheSwitch)
{
    QTemporaryDir home;
    Preferences preferences(home.filePath(QStringLiteral("prefs.ini")));
    QWidget viewer;
    viewer.resize(540, 960);
    SafeAreaLayer layer(&preferences, &viewer);
    layer.setVideoSize(QSizeF(1080, 1920));
    viewer.show();
    EXPECT_TRUE(layer.guides()->isVisible()); // shown until turned off
    EXPECT_TRUE(layer.toggle()->isVisible());
    EXPECT_TRUE(layer.toggle()->isChecked());
    EXPECT_EQ(layer.toggle()->text(), GuidesToggle::title);
    // The switch sits in the bottom-right corner.
    EXPECT_EQ(layer.toggle()->geometry().right(), 540 - 6 - 1);
    EXPECT_EQ(layer.toggle()->geometry().bottom(), 960 - 6 - 1);

    layer.toggle()->click();
    EXPECT_FALSE(preferences.flag(Preferences::viewerShowSafeArea, true));
    EXPECT_FALSE(layer.guides()->isVisible());
    EXPECT_TRUE(layer.toggle()->isVisible());

    // Another viewer's change reaches this one.
    preferences.setValue(Preferences::viewerShowSafeArea, true);
    EXPECT_TRUE(layer.guides()->isVisible());
    EXPECT_TRUE(layer.toggle()->isChecked());

    // Decorations that leave the guides off hide the bands whatever the
    // preference says, not the switch.
    ViewerDecorations decorations;
    decorations.setHidesGuides(true);
    layer.setDecorations(&decorations);
    layer.setVideoSize(QSizeF(1080, 1920.5));
    EXPECT_FALSE(layer.guides()->isVisible());
    EXPECT_TRUE(layer.toggle()->isVisible());
}

} // namespace
