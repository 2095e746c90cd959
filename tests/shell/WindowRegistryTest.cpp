// The coordinator's window registry with plain windows, offscreen.
#include "shell/WindowRegistry.h"
#include "kit/ClipWindowController.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using Kind = WindowRegistry::Kind;

// The controller is returned unowned; the registry takes it over through open.
ClipWindowController* plainWindow(const QString& title, QSize size)
{
    return new ClipWindowController(title, size, ClipWindowController::Style{}, new QLabel(title));
}

TEST(WindowRegistry, OneWindowOfAKindMadeOnFirstUseAndForgottenOnClose)
{
    WindowRegistry windows;
    QSignalSpy changed(&windows, &WindowRegistry::changed);
    int made = 0;
    QList<ClipWindowController*> created;
    // onCreate runs only for windows the factory actually makes, not for repeat opens.
    windows.onCreate = [&](ClipWindowController* controller) { created << controller; };
    const auto make = [&] {
        ++made;
        return plainWindow(QStringLiteral("Editor"), {400, 300});
    };

    EXPECT_FALSE(windows.isOpen(Kind::editor));
    ClipWindowController* first = windows.open(Kind::editor, make);
    EXPECT_EQ(windows.open(Kind::editor, make), first) << "asked again, the same window";
    EXPECT_EQ(made, 1);
    EXPECT_EQ(created, QList<ClipWindowController*>{first});
    // Only the creation emits changed; returning the existing window does not.
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(windows.window(Kind::editor), first->window());
    EXPECT_FALSE(windows.isOpen(Kind::settings)) << "kinds are apart";

    windows.present(Kind::editor, true);
    EXPECT_TRUE(first->window()->isVisible());
    // Closing schedules deferred deletion; flushing DeferredDelete events destroys the window so
    // the registry drops it and emits changed a second time.
    first->window()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(windows.isOpen(Kind::editor));
    EXPECT_FALSE(windows.window(Kind::editor));
    EXPECT_EQ(changed.size(), 2);

    // Once forgotten, the kind has no window, so the factory is called again.
    windows.open(Kind::editor, make);
    EXPECT_EQ(made, 2) << "a closed window is made afresh";
}

TEST(WindowRegistry, PlacedBelowAnotherAndKeptOnTheScreen)
{
    WindowRegistry windows;
    windows.open(Kind::preview, [] { return plainWindow(QStringLiteral("Preview"), {300, 200}); });
    windows.open(Kind::quickCut, [] { return plainWindow(QStringLiteral("Quick Cut"), {200, 100}); });
    windows.present(Kind::preview, false);
    windows.present(Kind::quickCut, false);
    QWidget* top = windows.window(Kind::preview);
    QWidget* below = windows.window(Kind::quickCut);
    top->move(100, 50);

    windows.placeBelow(Kind::quickCut, Kind::preview, 12);
    // frameGeometry().bottom() is the last row inside the frame, so +1 is the first row below it,
    // then the 12-pixel gap.
    EXPECT_EQ(below->frameGeometry().top(), top->frameGeometry().bottom() + 1 + 12);
    // Centres are compared with a tolerance of 1 because halving odd widths rounds.
    EXPECT_NEAR(below->frameGeometry().center().x(), top->frameGeometry().center().x(), 1);

    // Near the screen's bottom edge it stays inside the free area.
    const QRect area = below->screen()->availableGeometry();
    // Putting the upper window off the left edge and near the bottom forces placeBelow to clamp
    // the lower one into availableGeometry.
    top->move(area.left() - 400, area.bottom() - 10);
    windows.placeBelow(Kind::quickCut, Kind::preview, 12);
    EXPECT_TRUE(area.contains(below->frameGeometry())) << below->frameGeometry().x() << "," << below->frameGeometry().y();

    // Without the other window nothing moves.
    const QPoint before = below->pos();
    // The editor kind was never opened here, so there is no reference window.
    windows.placeBelow(Kind::quickCut, Kind::editor, 12);
    EXPECT_EQ(below->pos(), before);
}

TEST(WindowRegistry, WindowsStillOpenGoWithTheRegistry)
{
    // QPointer clears itself when the controller is destroyed, which shows whether the registry
    // deleted it.
    QPointer<ClipWindowController> open;
    {
        WindowRegistry windows;
        open = windows.open(Kind::settings, [] { return plainWindow(QStringLiteral("Settings"), {300, 200}); });
        ASSERT_TRUE(open);
    }
    EXPECT_FALSE(open);
}

} // namespace
