/*
 * Table-driven checks of the Quick Cut picture rules: the preview window size for a clip's natural
 * picture size, when branding and captions show against a selection from 10 to 20 seconds, which
 * branding applies to which clip, and the cut-type hint text. Every case builds its clip through
 * clipOf, so only kind, format and size vary between rows.
 */
#include "quickcut/QuickCutPictureRules.h"

#include <gtest/gtest.h>

namespace {

using namespace QuickCutPictureRules;

// Builds a clip with a fixed 30-second duration, longer than any selection end used below.
MediaClip clipOf(MediaKind kind, OutputFormat format, std::optional<QSizeF> size)
{
    MediaClip clip;
    clip.kind = kind;
    clip.format = format;
    clip.naturalSize = size;
    clip.duration = 30;
    return clip;
}

TEST(QuickCutPictureRules, WindowSizeFollowsThePictureWithinItsLimits)
{
    // Width stays 760 in every row. Height is held between 498 (very wide, 3840x1080) and 698
    // (square and tall pictures). A missing size, a zero width or an audio clip each give 508.
    const struct {
        std::optional<QSizeF> natural;
        MediaKind kind;
        QSizeF expected;
    } cases[] = {
        {QSizeF(1920, 1080), MediaKind::video, {760, 685.5}},
        {QSizeF(1080, 1920), MediaKind::video, {760, 698}},
        {QSizeF(1080, 1080), MediaKind::video, {760, 698}},
        {QSizeF(2560, 1080), MediaKind::video, {760, 578.625}},
        {QSizeF(3840, 1080), MediaKind::video, {760, 498}},
        {std::nullopt, MediaKind::video, {760, 508}},
        {QSizeF(0, 1080), MediaKind::video, {760, 508}},
        {std::nullopt, MediaKind::audio, {760, 508}},
    };
    for (const auto& c : cases) {
        const QSizeF got = windowSize(clipOf(c.kind, OutputFormat::mp4, c.natural));
        EXPECT_DOUBLE_EQ(got.width(), c.expected.width());
        // Rows without a natural size print -1, so a failure still names its row.
        EXPECT_DOUBLE_EQ(got.height(), c.expected.height()) << (c.natural ? c.natural->width() : -1);
    }
}

TEST(QuickCutPictureRules, BrandingShowsOverTheLastSecondsOfTheSelection)
{
    const auto branding = [](double finalSeconds) {
        return Branding(true, QStringLiteral("My Channel"), std::nullopt, Branding::Position::bottomTrailing,
                        finalSeconds);
    };
    // With the selection 10 to 20 and finalSeconds 4, branding starts at 16, and 20.05 still shows
    // while 20.1 does not. A final span of 12 is longer than the selection, so branding shows from
    // 10. A span of 0 shows it across the whole selection.
    const struct {
        double finalSeconds;
        double time;
        bool shows;
    } cases[] = {
        {4, 15.9, false}, {4, 16, true},   {4, 20.05, true}, {4, 20.1, false},
        {12, 10, true},   {12, 9.9, false}, {0, 10, true},    {0, 20, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(brandingIsShowing(branding(c.finalSeconds), 10, 20, c.time), c.shows)
            << c.finalSeconds << " at " << c.time;
}

TEST(QuickCutPictureRules, BrandingAppliesOnlyToAnMp4VideoWithSomethingToDraw)
{
    const Branding text(true, QStringLiteral("My Channel"), std::nullopt, Branding::Position::bottomTrailing, 4);
    const Branding logo(true, QString(), QStringLiteral("logo-0a1b2c3d.png"), Branding::Position::bottomTrailing, 4);
    // Text made only of spaces counts as nothing to draw.
    const Branding empty(true, QStringLiteral("  "), std::nullopt, Branding::Position::bottomTrailing, 4);
    const Branding off(false, QStringLiteral("My Channel"), std::nullopt, Branding::Position::bottomTrailing, 4);
    const MediaClip video = clipOf(MediaKind::video, OutputFormat::mp4, QSizeF(1920, 1080));
    const MediaClip mp3 = clipOf(MediaKind::audio, OutputFormat::mp3, std::nullopt);
    EXPECT_TRUE(brandingApplies(text, video));
    EXPECT_TRUE(brandingApplies(logo, video));
    EXPECT_FALSE(brandingApplies(empty, video));
    EXPECT_FALSE(brandingApplies(off, video));
    EXPECT_FALSE(brandingApplies(text, mp3));
    // A missing clip is passed as std::nullopt and gets no branding.
    EXPECT_FALSE(brandingApplies(text, std::nullopt)) << "a clip gone from the library";
}

TEST(QuickCutPictureRules, CaptionsShowNearTheSelectionOnly)
{
    const struct {
        double time;
        bool shows;
    } cases[] = {{9.9, false}, {9.95, true}, {15, true}, {20.05, true}, {20.1, false}};
    // Times up to 0.05 s outside 10 to 20 still show captions; times 0.1 s outside do not.
    for (const auto& c : cases)
        EXPECT_EQ(captionsShowAt(10, 20, c.time), c.shows) << c.time;
}

TEST(QuickCutPictureRules, CutHintSaysWhenTextForcesAnExactCut)
{
    EXPECT_EQ(cutHint(true, false), QStringLiteral("Text drawn on the picture needs an exact cut, so that is used"));
    EXPECT_EQ(cutHint(true, true), QStringLiteral("Cuts on the exact frame"));
    EXPECT_EQ(cutHint(false, true), QStringLiteral("Cuts on the exact frame"));
    EXPECT_EQ(cutHint(false, false), QStringLiteral("Instant, but may start a moment early"));
    // cutTypeHelp ends with the hint written as a sentence, with a full stop added.
    EXPECT_TRUE(cutTypeHelp(cutHint(true, false))
                    .endsWith(QStringLiteral("Text drawn on the picture needs an exact cut, so that is used.")));
}

} // namespace
