/*
 * Checks ToastCenter, which holds one optional current message that show sets and that dismiss or
 * a timer clears after the given seconds, and ToastOverlay, which follows the center it is given
 * and draws that message in a capsule over a host widget. The center tests wait in real time with
 * QTest::qWait and waitUntil, so their bounds leave room for timer slack. The overlay tests read
 * its layout (capsule, lines, shown text, button rectangles) right after show, then poll its
 * position, which moves into place over time.
 */
#include "kit/Theme.h"
#include "kit/ToastCenter.h"
#include "kit/ToastOverlay.h"

#include "TestSupport.h"

#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using TestSupport::waitUntil;

namespace {

// Every message gets the same symbol and green colour. The overlay test that passes a path expects
// a reveal button, and the ones without a path expect none.
ToastMessage message(const QString& text, std::optional<QString> path = std::nullopt)
{
    return ToastMessage{QStringLiteral("checkmark.circle.fill"), Theme::green(), text, path};
}

} // namespace

// Seconds are scaled down tenfold against the windows' real ones.
TEST(ToastCenter, ALaterMessageReplacesAtOnceAndKeepsItsOwnTime)
{
    ToastCenter center;
    center.show(message(QStringLiteral("A")), 1.0);
    QTest::qWait(200);
    // B replaces A at once, without waiting for A's time to run out.
    center.show(message(QStringLiteral("B")), 0.6);
    EXPECT_EQ(center.current()->text, QStringLiteral("B"));
    // The clock starts right after B is shown, so B should clear near 600 ms. The bounds of 550
    // and 900 allow for timer slack.
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(waitUntil([&] { return !center.current(); }, 3000));
    EXPECT_GE(clock.elapsed(), 550);
    EXPECT_LT(clock.elapsed(), 900); // B's own 0.6 s, not what was left of A's 1 s
}

TEST(ToastCenter, ShowingTheSameMessageAgainRestartsItsTime)
{
    ToastCenter center;
    center.show(message(QStringLiteral("A")), 0.6);
    QTest::qWait(500);
    // Shown again 500 ms in, the message now runs to about 1100 ms, while the first show alone
    // would have cleared it at 600 ms.
    center.show(message(QStringLiteral("A")), 0.6);
    QTest::qWait(300); // past the first show's end
    EXPECT_TRUE(center.current().has_value());
    EXPECT_TRUE(waitUntil([&] { return !center.current(); }, 2000));
}

TEST(ToastCenter, ADismissedTimerNeverClearsALaterMessage)
{
    ToastCenter center;
    center.show(message(QStringLiteral("A")), 0.3);
    // Dismiss clears the message at once, while the 0.3 s timer started for A is still pending.
    center.dismiss();
    EXPECT_FALSE(center.current().has_value());
    QTest::qWait(100);
    center.show(message(QStringLiteral("B")), 0.6);
    // About 450 ms have passed, which is beyond A's 300 ms. B's own 600 ms run lasts until about
    // 700 ms, so B must still be current.
    QTest::qWait(350); // A's timer would have fired by now
    ASSERT_TRUE(center.current().has_value());
    EXPECT_EQ(center.current()->text, QStringLiteral("B"));
}

TEST(ToastCenter, DismissWithNothingShownChangesNothing)
{
    ToastCenter center;
    int changes = 0;
    // Counts currentChanged emissions; a dismiss with nothing current must emit none.
    QObject::connect(&center, &ToastCenter::currentChanged, [&] { ++changes; });
    center.dismiss();
    EXPECT_FALSE(center.current().has_value());
    EXPECT_EQ(changes, 0);
}

TEST(ToastCenter, APendingDismissalDiesWithItsCenter)
{
    auto center = std::make_unique<ToastCenter>();
    center->show(message(QStringLiteral("A")), 0.05);
    // The center is destroyed with its 50 ms timer still pending. The wait below lets that
    // deadline pass, and the test passes simply by not crashing.
    center.reset();
    QTest::qWait(150); // nothing fires into a center that is gone
    SUCCEED();
}

TEST(ToastOverlay, ShortTextHugsItsContentAndLongTextIsCutInTheMiddle)
{
    QWidget host;
    host.resize(900, 500);
    ToastCenter center;
    ToastOverlay overlay(&center, &host);
    host.show();

    // The overlay updates as soon as show returns, so its rectangles and text can be read without
    // waiting.
    center.show(message(QStringLiteral("Saved")), 5);
    EXPECT_TRUE(overlay.isVisible());
    EXPECT_LT(overlay.capsuleRect().width(), 200);
    EXPECT_EQ(overlay.lineCount(), 1);
    EXPECT_EQ(overlay.shownText(), QStringLiteral("Saved"));
    EXPECT_TRUE(overlay.revealButtonRect().isEmpty());

    // Sixty numbered words between the markers make text far wider than two lines can hold, which
    // forces the cut in the middle.
    QString longText = QStringLiteral("BEGIN ");
    for (int i = 0; i < 60; ++i)
        longText += QStringLiteral("word%1 ").arg(i);
    longText += QStringLiteral("END");
    center.show(message(longText, QStringLiteral("/tmp/x.mp4")), 5);
    // The half pixel allows for a fractional capsule width.
    EXPECT_LE(overlay.capsuleRect().width(), ToastOverlay::maximumWidth + 0.5);
    EXPECT_EQ(overlay.lineCount(), 2);
    EXPECT_TRUE(overlay.shownText().startsWith(QStringLiteral("BEGIN")));
    EXPECT_TRUE(overlay.shownText().endsWith(QStringLiteral("END")));
    EXPECT_TRUE(overlay.shownText().contains(QChar(0x2026)));
    EXPECT_FALSE(overlay.revealButtonRect().isEmpty());
    // It sits at the top centre of its host.
    ASSERT_TRUE(waitUntil([&] { return overlay.y() + overlay.capsuleRect().top() >= 11; }, 2000));
    // The overlay's horizontal centre must lie within one pixel of the host's centre.
    EXPECT_NEAR(overlay.x() + overlay.width() / 2.0, host.width() / 2.0, 1.0);
}

// A sentence over two lines breaks between its words, never inside one ("di"
// and "sk" of "disk" on two lines).
TEST(ToastOverlay, ALongSentenceBreaksBetweenWords)
{
    QWidget host;
    host.resize(900, 500);
    ToastCenter center;
    ToastOverlay overlay(&center, &host);
    host.show();
    const QString sentence = QStringLiteral("“Harbour Walk” could not be saved: there is no space left on the disk "
                                            "that holds /tmp/messages-run.s7LI/small.");
    // Words added until the text takes two lines, as it would in a wider font.
    QString text = sentence;
    center.show(message(text), 5);
    // Each pass appends " Try again." and shows the longer text. The loop stops at the first
    // length that takes two lines, so the text just fits and nothing should be cut.
    while (overlay.lineCount() < 2) {
        text += QStringLiteral(" Try again.");
        center.show(message(text), 5);
    }
    EXPECT_EQ(overlay.shownText(), text) << "two lines hold it whole";
    const QStringList lines = overlay.shownLines();
    // Joining the lines gives back the text exactly, so a break keeps its space at the end of the
    // earlier line. The loop below checks that every line but the last ends in a space.
    EXPECT_EQ(lines.join(QString()), text);
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        EXPECT_TRUE(lines[i].endsWith(QLatin1Char(' '))) << lines[i].toStdString();
    EXPECT_EQ(overlay.lineCount(), 2);
}

TEST(ToastOverlay, TheDismissButtonDismissesAndTheToastLeaves)
{
    QWidget host;
    host.resize(600, 400);
    ToastCenter center;
    ToastOverlay overlay(&center, &host);
    host.show();
    center.show(message(QStringLiteral("Saved “clip.mp4”")), 10);
    // Waits for the overlay to move into place so that the click lands on the dismiss button
    // rather than where the button started.
    ASSERT_TRUE(waitUntil([&] { return overlay.y() >= 0; }, 2000));
    QTest::mouseClick(&overlay, Qt::LeftButton, Qt::NoModifier, overlay.dismissButtonRect().center().toPoint());
    // Dismissing clears the center at once, while the overlay only hides later.
    EXPECT_FALSE(center.current().has_value());
    EXPECT_TRUE(waitUntil([&] { return !overlay.isVisible(); }, 2000));
}

TEST(ToastOverlay, AGrabShowsTheToastOverItsHost)
{
    QWidget host;
    host.setPalette(Theme::darkPalette());
    host.setAutoFillBackground(true);
    host.resize(600, 300);
    ToastCenter center;
    ToastOverlay overlay(&center, &host);
    host.show();
    center.show(message(QStringLiteral("Saved “clip.mp4”"), QStringLiteral("/tmp/clip.mp4")), 10);
    ASSERT_TRUE(waitUntil([&] { return overlay.y() + overlay.capsuleRect().top() >= 11; }, 2000));
    // The capsule has reached its place; the extra 300 ms lets its drawing settle before the grab.
    QTest::qWait(300);
    const QImage picture = host.grab().toImage();
    // The green symbol is drawn inside the capsule.
    int green = 0;
    // The capsule sits near the top, so only the first 80 rows are scanned. A pixel counts as
    // green when its green channel is high and its red and blue channels are low.
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (c.green() > 150 && c.red() < 120 && c.blue() < 140)
                ++green;
        }
    EXPECT_GT(green, 10);
}
