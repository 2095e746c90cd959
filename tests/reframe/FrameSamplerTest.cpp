/*
 * Checks that FrameSampler returns one picture per sample time that falls inside the clip. The
 * pictures come in the order the times were given, not sorted, and each keeps its own size when
 * under the width limit. Each second of the test clip has its own grey, which tells which time a
 * picture shows.
 */
#include "reframe/FrameSampler.h"

#include "TestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// Six seconds whose grey brightens by 40 steps a second, so a picture tells
// the time it was taken at.
QString brighteningClip()
{
    return TestSupport::makeMedia(
        QStringLiteral("brightening.mp4"),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("color=c=black:size=64x48:rate=10:duration=6,format=gray,geq=lum='floor(T)*40'"),
         QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
         QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")});
}

int greyOf(const QImage& picture)
{
    // Reads the grey at the picture's centre.
    return qGray(picture.pixel(picture.width() / 2, picture.height() / 2));
}

TEST(FrameSampler, PicturesComeInTheOrderOfTheTimesAndATimePastTheEndIsLeftOut)
{
    const QString clip = brighteningClip();
    ASSERT_FALSE(clip.isEmpty());
    const QList<QImage> pictures =
        FrameSampler(QStringLiteral("ffmpeg")).frames(clip, {4.5, 0.5, 60, 2.5, 5.5, 1.5}, 1280);
    ASSERT_EQ(pictures.size(), 5);
    const int seconds[] = {4, 0, 2, 5, 1};
    for (int i = 0; i < 5; ++i) {
        // Each picture's grey must be within 8 of 40 times the whole second it was taken in.
        EXPECT_NEAR(greyOf(pictures[i]), seconds[i] * 40, 8) << "picture " << i;
        EXPECT_EQ(pictures[i].size(), QSize(64, 48));
    }
}

} // namespace
