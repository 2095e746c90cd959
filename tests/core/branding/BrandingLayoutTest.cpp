/*
 * Checks the pixel metrics BrandingLayout derives from a video size, and the tops it gives the
 * logo-and-name block for each position. Each metric is an integer, and the rows show how rounding
 * and the lower bound on the outline behave at small sizes. The second test works in one 1080 ×
 * 1920 frame, where each expected top can be traced by hand from the margin, logo, spacing and
 * text heights.
 */
#include "core/branding/BrandingLayout.h"

#include <gtest/gtest.h>

TEST(BrandingLayout, Metrics)
{
    struct Case {
        double width, height;
        double logo, font, margin, spacing, outline, text;
    };
    for (const Case& c : {
             // The first four rows share the shorter side 1080 and give identical metrics, as do
             // 720 × 1280 and 1280 × 720. So the longer side plays no part in these values.
             Case{1080, 1920, 173, 59, 54, 22, 4, 68},
             Case{1080, 1350, 173, 59, 54, 22, 4, 68},
             Case{1080, 1080, 173, 59, 54, 22, 4, 68},
             Case{1920, 1080, 173, 59, 54, 22, 4, 68},
             Case{720, 1280, 115, 40, 36, 14, 3, 46},
             Case{1280, 720, 115, 40, 36, 14, 3, 46},
             Case{100, 200, 16, 6, 5, 2, 1, 7},   // m below 125: outline 1
             Case{124, 124, 20, 7, 6, 2, 1, 8},   // 0.496 rounds to 0, raised to 1
             Case{125, 500, 20, 7, 6, 3, 1, 8},   // 2.5 rounds away from zero
             Case{0, 0, 0, 0, 0, 0, 1, 0},
         }) {
        const BrandingLayout layout(c.width, c.height);
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        EXPECT_EQ(layout.videoWidth, c.width);
        EXPECT_EQ(layout.videoHeight, c.height);
        EXPECT_EQ(layout.logoHeight, c.logo);
        EXPECT_EQ(layout.fontSize, c.font);
        EXPECT_EQ(layout.margin, c.margin);
        EXPECT_EQ(layout.spacing, c.spacing);
        EXPECT_EQ(layout.outline, c.outline);
        EXPECT_EQ(layout.textHeight(), c.text);
    }
}

TEST(BrandingLayout, BlockAndTextTops)
{
    using P = Branding::Position;
    struct Case {
        P position;
        bool logo, text;
        double blockTop, textTop;
    };
    // 1080 × 1920: logo 173, spacing 22, text 68, margin 54; a full block is 263 high.
    const BrandingLayout layout(1080, 1920);
    for (const Case& c : {
             // Bottom, both members: 1920 − 54 − 263 = 1603 for the block. The name comes below
             // the logo and spacing, at 1603 + 173 + 22 = 1798.
             Case{P::bottomCenter, true, true, 1603, 1798},
             Case{P::bottomLeading, true, false, 1693, 0},
             Case{P::bottomTrailing, false, true, 1798, 1798},
             Case{P::topLeading, true, true, 54, 249},
             Case{P::topTrailing, false, true, 54, 54},
             Case{P::center, true, true, 829, 1024}, // 828.5 rounds up
             Case{P::center, false, true, 926, 926},
             Case{P::center, true, false, 874, 0}, // 873.5
             Case{P::center, false, false, 960, 960},
         }) {
        SCOPED_TRACE(testing::Message() << BrandingPositions::rawValue(c.position).toStdString() << " logo "
                                        << c.logo << " text " << c.text);
        EXPECT_EQ(layout.blockTop(c.position, c.logo, c.text), c.blockTop);
        // textTop is checked only for rows that have a name. For rows without one, the expected
        // value 0 is never compared.
        if (c.text) {
            EXPECT_EQ(layout.textTop(c.position, c.logo), c.textTop);
        }
    }
}
