// Window pictures, the demo popover window and synthetic drags, on real widgets.
#include "TestSupport.h"
#include "captions/CaptionController.h"
#include "captions/CaptionLookTile.h"
#include "core/captions/TranscriptStore.h"
#include "demo/DemoDriver.h"
#include "demo/PictureWindow.h"
#include "demo/SyntheticDrag.h"
#include "demo/WindowPicture.h"
#include "shell/AppCoordinator.h"
#include "kit/Preferences.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Distinct colours in a picture: a blank one has one.
int colourCount(const QImage& image)
{
    // Samples every second pixel in each direction, which is enough to tell a blank picture from a
    // drawn one.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    return static_cast<int>(colours.size());
}

// Returns a parentless window; the caller owns it.
QWidget* labelledWindow()
{
    auto* window = new QWidget;
    window->resize(320, 200);
    auto* layout = new QVBoxLayout(window);
    auto* label = new QLabel(QStringLiteral("Picture me"));
    label->setStyleSheet(QStringLiteral("background: #d02020; color: white; font-size: 20px;"));
    layout->addWidget(label);
    return window;
}

TEST(WindowPictureTest, PicturesTheWindowAtItsSizeShownInvisiblyOrNotAtAll)
{
    QTemporaryDir dir;
    // One case is never shown; the other is shown fully transparent, so it is on screen but cannot
    // be seen.
    for (const bool shown : {false, true}) {
        std::unique_ptr<QWidget> window(labelledWindow());
        if (shown) {
            window->setWindowOpacity(0);
            window->show();
        }
        const QString path = dir.filePath(shown ? QStringLiteral("1-shown.png") : QStringLiteral("1b-unshown.png"));
        ASSERT_TRUE(WindowPicture::write(window.get(), path));
        const QImage picture(path);
        ASSERT_FALSE(picture.isNull());
        const qreal scale = window->devicePixelRatioF();
        // The picture is the logical size times the device pixel ratio, e.g. 320×200 at ratio 2
        // gives 640×400.
        EXPECT_EQ(picture.size(), QSize(qRound(320 * scale), qRound(200 * scale)));
        // More than two colours means content was drawn, not only a background.
        EXPECT_GT(colourCount(picture), 2);
        // The label's red shows in the middle.
        const QColor middle = picture.pixelColor(picture.width() / 2, picture.height() / 2);
        EXPECT_GT(middle.red(), 150);
        EXPECT_LT(middle.green(), 100);
    }
}

TEST(WindowPictureTest, NoWindowOrAnUnwritablePlaceWritesNothingAndSaysSo)
{
    QTemporaryDir dir;
    // Three failing inputs: a null window, a path whose folder does not exist, and a window of
    // zero size.
    EXPECT_FALSE(WindowPicture::write(nullptr, dir.filePath(QStringLiteral("2-none.png"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("2-none.png"))));

    std::unique_ptr<QWidget> window(labelledWindow());
    const QString missing = dir.filePath(QStringLiteral("no/such/folder/3-x.png"));
    EXPECT_FALSE(WindowPicture::write(window.get(), missing));
    EXPECT_FALSE(QFile::exists(missing));

    QWidget empty;
    empty.setFixedSize(0, 0);
    EXPECT_FALSE(WindowPicture::write(&empty, dir.filePath(QStringLiteral("4-empty.png"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("4-empty.png"))));
}

TEST(DemoPopoverTest, ThePopoverWindowPicturesItsViewAndReplacesTheEarlierOne)
{
    // showPopover is used in demo mode, so the folder variable is set for this test; its value is
    // never used, and the variable is cleared at the end.
    qputenv("TRIMORA_DEMO_DIR", QByteArray("/tmp/unused"));
    QTemporaryDir dir;
    Preferences preferences(dir.filePath(QStringLiteral("prefs.json")));
    AppCoordinator coordinator(&preferences, dir.filePath(QStringLiteral("library")));
    QPointer<QWidget> first = DemoDriver::showPopover(&coordinator);
    ASSERT_TRUE(first);
    // The popover is shown at (40, 400) with opacity 0: visible to Qt but not to a person.
    EXPECT_EQ(first->pos(), QPoint(40, 400));
    EXPECT_EQ(first->windowOpacity(), 0.0);
    EXPECT_TRUE(first->isVisible());
    QPointer<QWidget> second = DemoDriver::showPopover(&coordinator);
    // The QPointer to the first popover becomes null, so the second call deleted the earlier
    // window.
    EXPECT_FALSE(first);
    const QString path = dir.filePath(QStringLiteral("0-popover.png"));
    ASSERT_TRUE(DemoDriver::snapshot(second, path));
    const QImage picture(path);
    EXPECT_EQ(picture.size(), second->size() * second->devicePixelRatioF());
    EXPECT_GT(colourCount(picture), 2);
    qunsetenv("TRIMORA_DEMO_DIR");
}

TEST(PictureWindowTest, TheCaptionsPanelShowsEveryLookWhole)
{
    // The look gallery answers its size hint for three columns while the
    // panel's width lays out two: sized by the hint, the last row was cut off.
    QTemporaryDir dir;
    Preferences preferences(dir.filePath(QStringLiteral("prefs.json")));
    CaptionController captions(&preferences);
    // A clip with captions on, as the censoring scenario pictures it.
    MediaClip clip;
    clip.id = QUuid::createUuid();
    clip.title = QStringLiteral("Spoken");
    clip.fileURL = QUrl::fromLocalFile(TestSupport::audioOnly(5));
    clip.duration = 5;
    clip.hasAudio = true;
    const QString media = dir.filePath(QStringLiteral("media"));
    QDir().mkpath(media);
    TranscriptStore().save(Transcript::make(QStringLiteral("en-US"), QStringLiteral("pocketsphinx"), 0, 5,
                                            {TranscriptWord{QStringLiteral("hello"), 1, 1.5, 0.9}}),
                           media);
    captions.load(clip, media);
    captions.setOn(true);
    ASSERT_TRUE(captions.transcript().has_value());
    // Built for a 1080×1920 picture; the panel is the window whose tiles are checked below.
    const std::unique_ptr<QWidget> window = PictureWindow::captionsPanel(&captions, 0, 5, QSizeF(1080, 1920));
    // Posted layout requests are delivered here, so tile geometry is final before it is checked.
    QCoreApplication::sendPostedEvents();
    const QList<CaptionLookTile*> tiles = window->findChildren<CaptionLookTile*>();
    // Exactly one tile for each caption look.
    ASSERT_EQ(tiles.size(), qsizetype(CaptionStyle::allCases<CaptionStyle::Look>().size()));
    for (const CaptionLookTile* tile : tiles) {
        SCOPED_TRACE(CaptionStyle::rawValue(tile->look()).toStdString());
        EXPECT_TRUE(tile->isVisible());
        // Each tile must lie wholly inside the window and be unclipped, which catches a last row
        // that is cut off.
        EXPECT_TRUE(window->rect().contains(QRect(tile->mapTo(window.get(), QPoint(0, 0)), tile->size())));
        EXPECT_EQ(tile->visibleRegion().boundingRect(), tile->rect());
    }
}

// Records every mouse event it gets, in window coordinates.
class Recorder : public QWidget {
public:
    // One received mouse event: its type, position and the buttons held.
    struct Seen {
        QEvent::Type type;
        QPointF point;
        Qt::MouseButtons buttons;
    };
    QList<Seen> seen;

protected:
    void mousePressEvent(QMouseEvent* event) override { record(event); }
    void mouseMoveEvent(QMouseEvent* event) override { record(event); }
    void mouseReleaseEvent(QMouseEvent* event) override { record(event); }

private:
    // scenePosition is in window coordinates; the recorder covers the whole window, so this is
    // also its own position.
    void record(QMouseEvent* event) { seen.append({event->type(), event->scenePosition(), event->buttons()}); }
};

TEST(SyntheticDragTest, PressTwelveEvenMovesAndReleaseAtTheEnd)
{
    const struct {
        QPointF start;
        qreal byX;
    } cases[] = {{{300, 40}, -120}, {{100, 60}, 0}, {{20, 10}, 240}};
    for (const auto& c : cases) {
        // A child under the point receives the whole drag, as a real press grabs it.
        QWidget window;
        window.resize(600, 200);
        auto* recorder = new Recorder;
        recorder->setParent(&window);
        recorder->setGeometry(0, 0, 600, 200);
        QFuture<void> done = SyntheticDrag::drag(&window, c.start, c.byX);
        ASSERT_TRUE(TestSupport::waitFor(done, 5000));
        // One press, SyntheticDrag::steps moves and one release.
        ASSERT_EQ(recorder->seen.size(), SyntheticDrag::steps + 2);
        EXPECT_EQ(recorder->seen.front().type, QEvent::MouseButtonPress);
        EXPECT_EQ(recorder->seen.front().point, c.start);
        for (int k = 1; k <= SyntheticDrag::steps; ++k) {
            const auto& move = recorder->seen[k];
            EXPECT_EQ(move.type, QEvent::MouseMove);
            EXPECT_EQ(move.buttons, Qt::LeftButton);
            // Moves are evenly spaced; with 12 steps, a start of 300 and byX -120 give 290, 280,
            // …, 180.
            EXPECT_DOUBLE_EQ(move.point.x(), c.start.x() + c.byX * k / SyntheticDrag::steps);
            EXPECT_DOUBLE_EQ(move.point.y(), c.start.y());
        }
        EXPECT_EQ(recorder->seen.back().type, QEvent::MouseButtonRelease);
        // The release lands on the drag's end point, with y unchanged.
        EXPECT_EQ(recorder->seen.back().point, QPointF(c.start.x() + c.byX, c.start.y()));
    }
}

} // namespace
