// The preview window against real media and the real player, offscreen.
#include "library/ClipLibrary.h"
#include "library/PlayerController.h"
#include "library/PreviewModel.h"
#include "library/PreviewWindowController.h"
#include "kit/KeyCap.h"
#include "kit/ToastCenter.h"

#include "PlaybackSupport.h"
#include "TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct Fixture {
    QTemporaryDir folder;
    // Members are built in the order they are declared, so the temporary folder exists before the
    // library is made inside it.
    ClipLibrary library{folder.filePath(QStringLiteral("Library"))};
    QPointer<PreviewWindowController> preview;

    // The QPointer is null if the controller has already gone, and deleting null does nothing.
    ~Fixture() { delete preview; }

    PreviewWindowController* show(const MediaClip& clip)
    {
        preview = new PreviewWindowController(clip, &library);
        preview->present(true);
        return preview;
    }

    MediaClip adopt(const QString& media, const QString& title)
    {
        // The copy is named after the title, which the window then shows as its title ("Pattern",
        // "Second").
        const QString path = folder.filePath(title + QStringLiteral(".") + QFileInfo(media).suffix());
        QFile::copy(media, path);
        QFuture<MediaClip> future = library.adopt(path);
        // EXPECT rather than ASSERT, since gtest's ASSERT macros only work in functions that
        // return void.
        EXPECT_TRUE(TestSupport::waitFor(future));
        return future.result();
    }
};

// The share of sampled pixels in the window's picture area that are not black.
double litShare(const QImage& image, int top)
{
    int lit = 0, total = 0;
    // Samples every 4th pixel of every 4th row from top down; a 760-wide grab gives 190 samples a
    // row, and an image with no samples gives 0.
    for (int y = top; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4, ++total)
            lit += qGray(image.pixel(x, y)) > 40 ? 1 : 0;
    return total ? double(lit) / total : 0;
}

QStringList texts(QWidget* window)
{
    QStringList result;
    // Only labels visible within the window count, so hidden text cannot satisfy a check.
    for (QLabel* label : window->findChildren<QLabel*>())
        if (label->isVisibleTo(window))
            result << label->text();
    return result;
}

TEST(PreviewWindow, VideoClipShowsItsPictureAndSubtitle)
{
    Fixture f;
    // A bright test pattern, so the picture cannot pass for the black background.
    const QString media = TestSupport::makeMedia(QStringLiteral("preview-pattern.mp4"),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc2=size=640x360:rate=30:duration=3"),
         QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=duration=3"),
         QStringLiteral("-shortest"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")});
    const MediaClip clip = f.adopt(media, QStringLiteral("Pattern"));
    PreviewWindowController* preview = f.show(clip);
    QWidget* window = preview->window();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Pattern"));
    EXPECT_EQ(window->width(), 760);
    // Pausing before the seek keeps the picture still while the window is grabbed.
    preview->player()->player()->pause();
    preview->player()->seek(1.0);
    // Over 30% of the sampled pixels below row 60 must be lit before the picture counts as drawn.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return litShare(window->grab().toImage(), 60) > 0.3; }, 15000))
        << "the video's picture is drawn";
    EXPECT_TRUE(texts(window).contains(QStringLiteral("0:03 \u00B7 640 \u00D7 360 \u00B7 MP4"))) << texts(window).join(" | ").toStdString();
    // Hints are showing as soon as the window opens.
    EXPECT_TRUE(preview->hintsVisible());

    QStringList menu;
    for (QAction* action : preview->contextMenu()->actions())
        menu << (action->isSeparator() ? QStringLiteral("—") : action->text());
    EXPECT_EQ(menu, (QStringList{"Quick Cut", "Add to Clip Editor", "—", "Save to Downloads", "Play / Pause", "—", "Close"}));
}

// Phones store upright clips turned, with a note to turn them back.
TEST(PreviewWindow, APhoneClipPlaysUpright)
{
    Fixture f;
    // A 90-degree turn: the clip's natural size is already the upright 240×320.
    const MediaClip clip = f.adopt(PlaybackSupport::quarteredVideo(90), QStringLiteral("Phone"));
    EXPECT_EQ(clip.naturalSize, QSizeF(240, 320));
    PreviewWindowController* preview = f.show(clip);
    MediaPlayer* player = preview->player()->player();
    preview->player()->play();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return player->frameCount() > 10; }, 15000));
    EXPECT_EQ(player->currentFrame().size(), QSize(240, 320));
    // The same quarter colours that the 90-degree case of the rotation test expects.
    EXPECT_EQ(PlaybackSupport::quarters(player->currentFrame()).toStdString(), "green black yellow red");
    EXPECT_GT(litShare(preview->window()->grab().toImage(), 60), 0.1);
}

// The key caps of the shortcut bar are light on its dark ground.
TEST(PreviewWindow, ShortcutKeyCapsAreReadableOnTheBar)
{
    Fixture f;
    const MediaClip clip = f.adopt(TestSupport::videoWithSound(2), QStringLiteral("Caps"));
    PreviewWindowController* preview = f.show(clip);
    ASSERT_TRUE(preview);
    const QList<KeyCap*> caps = preview->window()->findChildren<KeyCap*>();
    // The shortcut bar carries exactly four key caps.
    ASSERT_EQ(caps.size(), 4);
    for (KeyCap* cap : caps) {
        SCOPED_TRACE(cap->text().toStdString());
        QWidget* bar = cap->parentWidget();
        const QImage picture = bar->grab(cap->geometry()).toImage();
        // The ground is one pixel 2 px in from the bar's left edge, at half its height; it must be
        // under 80 grey, and the brightest pixel of each cap at least 120 brighter.
        const int ground = qGray(bar->grab(QRect(2, bar->height() / 2, 1, 1)).toImage().pixel(0, 0));
        int brightest = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                brightest = std::max(brightest, qGray(picture.pixel(x, y)));
        EXPECT_LT(ground, 80) << "the bar is dark";
        EXPECT_GT(brightest - ground, 120) << "the key's letters stand out from the bar";
    }
}

TEST(PreviewWindow, AudioClipShowsTheAudioArtAndSubtitle)
{
    Fixture f;
    const MediaClip clip = f.adopt(TestSupport::audioOnly(3), QStringLiteral("Voice Note"));
    PreviewWindowController* preview = f.show(clip);
    QWidget* window = preview->window();
    // An audio clip takes the 660×330 fallback size.
    EXPECT_EQ(window->size(), QSize(660, 330));
    // Only 1% of the sampled pixels need to be lit, which is enough to show the art was drawn.
    EXPECT_GT(litShare(window->grab().toImage(), 60), 0.01) << "the audio art is drawn";
    EXPECT_TRUE(texts(window).contains(QStringLiteral("0:03 \u00B7 MP3"))) << texts(window).join(" | ").toStdString();
}

TEST(PreviewWindow, ActionsKeysAndAnotherClip)
{
    Fixture f;
    const MediaClip video = f.adopt(TestSupport::videoWithSound(2), QStringLiteral("First"));
    const MediaClip audio = f.adopt(TestSupport::audioOnly(2), QStringLiteral("Second"));
    PreviewWindowController* preview = f.show(video);
    // The spies exist before any action, so every emission is recorded.
    QSignalSpy saves(preview, &PreviewWindowController::saveFullRequested);
    QSignalSpy edits(preview, &PreviewWindowController::addToEditorRequested);
    QSignalSpy cuts(preview, &PreviewWindowController::quickCutRequested);

    // Saving asks for the current clip; the saved copy shows as a toast that
    // hides the hints.
    preview->model()->actions.saveFull();
    ASSERT_EQ(saves.size(), 1);
    EXPECT_EQ(saves[0][0].value<MediaClip>().id, video.id);
    // The saved path gives a toast that starts "Saved “First"; while it shows, the hints are
    // hidden.
    preview->showSaved(f.folder.filePath(QStringLiteral("First.mp4")));
    ASSERT_TRUE(preview->toasts()->current());
    EXPECT_TRUE(preview->toasts()->current()->text.startsWith(QStringLiteral("Saved \u201CFirst")));
    EXPECT_FALSE(preview->hintsVisible());

    // E asks to add the clip to the editor; Quick Cut asks the same way.
    QWidget* window = preview->window();
    window->activateWindow();
    // The window must be active before the key is sent, or the key may not reach it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // The key goes to the focused widget when there is one, else to the window itself.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
    QTest::keyClick(target, Qt::Key_E);
    ASSERT_EQ(edits.size(), 1);
    EXPECT_EQ(edits[0][0].value<MediaClip>().id, video.id);
    preview->model()->actions.quickCut();
    ASSERT_EQ(cuts.size(), 1);
    EXPECT_EQ(cuts[0][0].value<MediaClip>().id, video.id);

    // Reusing the controller for another clip changes the title, clears the toast and switches the
    // model's clip.
    preview->show(audio);
    EXPECT_EQ(preview->window()->windowTitle(), QStringLiteral("Second"));
    EXPECT_FALSE(preview->toasts()->current()) << "showing another clip dismisses the toast";
    EXPECT_EQ(preview->model()->clipID(), audio.id);
}

} // namespace
