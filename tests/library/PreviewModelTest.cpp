/*
 * Checks the static helpers of PreviewModel, which size the preview window for a clip, build its
 * subtitle and map a key press to a command, and then checks how long flashed hints stay up. The
 * local clip() builder makes clips with a fresh id and the given kind, size, length and format,
 * and most tests push a table of such rows through one static function and compare each result.
 */
#include "library/PreviewModel.h"

#include "TestSupport.h"

#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The 95-second default is why the video subtitle below reads "1:35".
MediaClip clip(MediaKind kind, std::optional<QSizeF> size, double duration = 95, OutputFormat format = OutputFormat::mp4)
{
    MediaClip c;
    c.id = QUuid::createUuid();
    c.kind = kind;
    c.naturalSize = size;
    c.duration = duration;
    c.format = format;
    return c;
}

TEST(PreviewModel, WindowSizeFollowsTheClip)
{
    // Worked rows: 1920×1080 is 760 wide and 760 × 1080 / 1920 = 427.5 high; 1080×1920 stays 760
    // wide but its height stops at 600; 2000×500 would be 190 high but is raised to 260; a missing
    // size, a zero width or an audio clip falls back to 660×330.
    const struct {
        MediaClip clip;
        QSizeF expected;
    } cases[] = {
        {clip(MediaKind::video, QSizeF(1920, 1080)), {760, 427.5}},
        {clip(MediaKind::video, QSizeF(1080, 1920)), {760, 600}},
        {clip(MediaKind::video, QSizeF(2000, 500)), {760, 260}},
        {clip(MediaKind::video, std::nullopt), {660, 330}},
        {clip(MediaKind::video, QSizeF(0, 100)), {660, 330}},
        {clip(MediaKind::audio, std::nullopt), {660, 330}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PreviewModel::size(c.clip), c.expected);
}

TEST(PreviewModel, Subtitle)
{
    // 1920.7 prints as 1920, so the width is cut, not rounded, and 95 s prints as 1:35; audio
    // drops the size part, and no clip gives an empty string.
    EXPECT_EQ(PreviewModel::subtitle(clip(MediaKind::video, QSizeF(1920.7, 1080))), QStringLiteral("1:35 \u00B7 1920 \u00D7 1080 \u00B7 MP4"));
    EXPECT_EQ(PreviewModel::subtitle(clip(MediaKind::audio, std::nullopt, 42, OutputFormat::mp3)), QStringLiteral("0:42 \u00B7 MP3"));
    EXPECT_EQ(PreviewModel::subtitle(std::nullopt), QString());
}

TEST(PreviewModel, Keys)
{
    using C = PreviewModel::Command;
    const Qt::KeyboardModifiers none = Qt::NoModifier, shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier,
                                alt = Qt::AltModifier;
    // Each row pairs a key and its modifiers with the text that the key types. Shift on Space or
    // T, Alt on E (typing é), a bare S and Shift+Ctrl+S give no command, while Ctrl+T still cuts,
    // the keypad flag is ignored and Escape closes whatever the modifiers.
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
        C expected;
    } cases[] = {
        {Qt::Key_Left, none, "", C::seekBack},           {Qt::Key_Left, shift, "", C::seekBackLong},
        {Qt::Key_Right, ctrl, "", C::seekForward},       {Qt::Key_Right, shift | ctrl, "", C::seekForwardLong},
        {Qt::Key_Space, none, " ", C::togglePlayback},   {Qt::Key_Space, shift, " ", C::none},
        {Qt::Key_Escape, shift | alt, "", C::close},     {Qt::Key_T, none, "t", C::quickCut},
        {Qt::Key_T, ctrl, "", C::quickCut},              {Qt::Key_T, shift, "T", C::none},
        {Qt::Key_E, none, "e", C::openEditor},           {Qt::Key_E, alt, "\u00E9", C::none},
        {Qt::Key_S, ctrl, "", C::saveFull},              {Qt::Key_S, none, "s", C::none},
        {Qt::Key_S, shift | ctrl, "", C::none},          {Qt::Key_W, ctrl, "", C::close},
        {Qt::Key_T, Qt::KeypadModifier, "t", C::quickCut}, {Qt::Key_X, none, "x", C::none},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PreviewModel::command(c.key, c.modifiers, QString::fromUtf8(c.text)), c.expected)
            << c.key << " " << int(c.modifiers);
}

TEST(PreviewModel, HintsStayFiveSecondsAfterTheLatestFlash)
{
    // A second flash 3 s after the first must restart the five seconds: hints must stay at least
    // 4.9 s after it, a 100 ms slack for the timer, so they cannot end 5 s after the first flash.
    // The 8 s timeout leaves room for that.
    PreviewModel model(QUuid::createUuid());
    EXPECT_FALSE(model.hintsFlashing());
    model.flashHints();
    EXPECT_TRUE(model.hintsFlashing());
    QTest::qWait(3000);
    model.flashHints();
    QElapsedTimer since;
    since.start();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !model.hintsFlashing(); }, 8000));
    EXPECT_GE(since.elapsed(), 4900);
}

} // namespace
