/*
 * Checks the window kit. ClipWindowController wraps a content widget in a top-level window, sends
 * keys to its keyHandler only when focus is outside text fields and only for the active window,
 * and places the window so that it fits the screen. WindowPresenter::fitted and
 * FramePlacement::onceFramed are pure placement functions, checked against tables of rectangles
 * under SCOPED_TRACE. The remaining tests build small kit widgets or text helpers and check their
 * sizes, key names, painted pixels, colour contrast and menu escaping. The widget tests show real
 * windows and wait for them with QTest.
 */
#include "kit/ActionMenuItem.h"
#include "kit/ClipWindowController.h"
#include "kit/FramePlacement.h"
#include "kit/KeyCap.h"
#include "kit/KeyNames.h"
#include "kit/MenuRow.h"
#include "kit/MenuText.h"
#include "kit/SegmentedControl.h"
#include "kit/Symbols.h"
#include "kit/Theme.h"
#include "kit/WindowPresenter.h"

#include "TestSupport.h"

#include <QApplication>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QFontMetrics>
#include <QKeySequence>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using TestSupport::countPixels;
using TestSupport::waitUntil;

namespace {

// A window with a text field and a button, its key handler counting keys.
struct KeyWindow {
    // Members are built in declaration order, so root and its two children exist before the
    // controller is constructed with root as its content.
    QWidget* root = new QWidget;
    QLineEdit* field = new QLineEdit(root);
    QPushButton* button = new QPushButton(QStringLiteral("Go"), root);
    ClipWindowController controller;
    // handled records every key the handler is asked about. answer is what the handler returns:
    // true swallows the key, and false lets the focused control have it.
    QList<int> handled;
    bool answer = true;

    KeyWindow()
        : controller(QStringLiteral("Keys"), QSize(400, 300), {}, root)
    {
        auto* layout = new QVBoxLayout(root);
        layout->addWidget(field);
        layout->addWidget(button);
        controller.keyHandler = [this](QKeyEvent* event) {
            handled << event->key();
            return answer;
        };
    }

    // Key routing depends on the active window, so callers ASSERT on the result: whether the
    // window became active in time.
    bool show()
    {
        controller.present(true);
        QApplication::setActiveWindow(controller.window());
        return QTest::qWaitForWindowActive(controller.window());
    }
};

// The relative luminance of a colour, as the WCAG contrast ratio counts it.
double luminance(QColor colour)
{
    // The sRGB linearisation of one channel in 0..1. For example, 0.5 gives ((0.5 + 0.055) /
    // 1.055)^2.4 ≈ 0.214.
    const auto linear = [](double channel) {
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

// The ratio runs from 1 for equal colours to 21 for white against black, which is (1 + 0.05) / (0
// + 0.05). Argument order does not matter.
double contrast(QColor a, QColor b)
{
    const double lighter = std::max(luminance(a), luminance(b));
    const double darker = std::min(luminance(a), luminance(b));
    return (lighter + 0.05) / (darker + 0.05);
}

// The colour most pixels of a picture have: a segment's ground under its title.
QColor mostCommon(const QImage& image)
{
    // Exact pixel values are counted. QColor::fromRgb ignores the alpha of the chosen value, and
    // ties go to whichever value QHash iteration meets first.
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most)
            best = it.key(), most = it.value();
    return QColor::fromRgb(best);
}

} // namespace

// The space typed into the field lands in the field's text, and the handler never sees it.
TEST(ClipWindowController, TypingInATextFieldNeverReachesTheHandler)
{
    KeyWindow window;
    ASSERT_TRUE(window.show());
    window.field->setFocus();
    QTest::keyClick(window.field, Qt::Key_Space);
    EXPECT_TRUE(window.handled.isEmpty());
    EXPECT_EQ(window.field->text(), QStringLiteral(" "));
}

// The handler answers true, so it sees the key exactly once and the button never clicks.
TEST(ClipWindowController, KeysOutsideTextFieldsGoToTheHandlerOnce)
{
    KeyWindow window;
    ASSERT_TRUE(window.show());
    window.button->setFocus();
    int clicks = 0;
    QObject::connect(window.button, &QPushButton::clicked, [&] { ++clicks; });
    QTest::keyClick(window.button, Qt::Key_Space);
    EXPECT_EQ(window.handled, QList<int>{Qt::Key_Space});
    EXPECT_EQ(clicks, 0); // swallowed
}

// The handler answers false, so it still sees the key once, and then the button handles the space
// and clicks.
TEST(ClipWindowController, AKeyTheHandlerDeclinesGoesOnToTheFocusedControl)
{
    KeyWindow window;
    window.answer = false;
    ASSERT_TRUE(window.show());
    window.button->setFocus();
    int clicks = 0;
    QObject::connect(window.button, &QPushButton::clicked, [&] { ++clicks; });
    QTest::keyClick(window.button, Qt::Key_Space);
    EXPECT_EQ(window.handled.size(), 1);
    EXPECT_EQ(clicks, 1);
}

// The window shown second is the active one, so only its handler is asked, even though both
// windows have handlers.
TEST(ClipWindowController, OnlyTheActiveWindowsHandlerIsAsked)
{
    KeyWindow first;
    KeyWindow second;
    ASSERT_TRUE(first.show());
    ASSERT_TRUE(second.show());
    second.button->setFocus();
    QTest::keyClick(second.button, Qt::Key_T);
    EXPECT_TRUE(first.handled.isEmpty());
    EXPECT_EQ(second.handled, QList<int>{Qt::Key_T});
}

// onClose reads hasKeyMonitor at the moment it runs, so monitorAtClose shows whether the monitor
// was removed first. The close must also be reported exactly once.
TEST(ClipWindowController, ClosingRemovesTheKeyMonitorBeforeTellingTheOwner)
{
    KeyWindow window;
    ASSERT_TRUE(window.show());
    bool monitorAtClose = true;
    int closes = 0;
    window.controller.onClose = [&] {
        monitorAtClose = window.controller.hasKeyMonitor();
        ++closes;
    };
    window.controller.window()->close();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(monitorAtClose);
}

// panel makes the window a Qt::Tool, dark gives it a dark palette (lightness under 80), and
// minSize becomes its minimum size.
TEST(ClipWindowController, BuildsTheWindowAsAsked)
{
    ClipWindowController::Style style;
    style.panel = true;
    style.dark = true;
    style.minSize = QSize(640, 280);
    ClipWindowController controller(QStringLiteral("Preview"), QSize(760, 427), style, new QLabel(QStringLiteral("x")));
    QWidget* window = controller.window();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Preview"));
    EXPECT_EQ(window->size(), QSize(760, 427));
    EXPECT_EQ(window->minimumSize(), QSize(640, 280));
    EXPECT_EQ(window->windowType(), Qt::Tool);
    EXPECT_LT(window->palette().color(QPalette::Window).lightness(), 80);
    // A visible window that was moved keeps its place when presented again.
    controller.present(true);
    window->move(10, 20);
    const QPoint moved = window->pos();
    // Presenting a visible window again leaves its position alone rather than fitting it anew.
    controller.present(true);
    EXPECT_EQ(window->pos(), moved);
}

// A window opens inside the screen's usable area (1366 × 768 less a 30 px
// panel at the bottom here), shrunk as far as its minimum and no further.
TEST(WindowPresenter, AWindowOpensInsideTheAvailableAreaDownToItsMinimum)
{
    const QRect laptop(0, 0, 1366, 738);
    const QRect besideATopPanel(1366, 30, 1920, 1050);
    struct Case {
        const char* name;
        QRect frame;
        QSize minimum;
        QRect available;
        bool centred;
        QRect expected;
    };
    // Traced on the 1366 × 738 area. "small, centred" puts 600 × 400 at ((1366 − 600) / 2, (738 −
    // 400) / 2) = (383, 169). "taller than the area" cuts a height of 764 to 738 and centres the
    // width at 93. "the minimum is taller" stops at 800 and keeps y at 0. "hanging off the bottom
    // right" pulls back to x 1366 − 500 = 866 and y 738 − 300 = 438. On the second screen, x is
    // 1366 + (1920 − 1180) / 2 = 1736.
    const Case cases[] = {
        {"taller than the area", QRect(0, 0, 1180, 764), QSize(940, 624), laptop, true, QRect(93, 0, 1180, 738)},
        {"a tall panel", QRect(0, 0, 500, 784), QSize(500, 444), laptop, true, QRect(433, 0, 500, 738)},
        {"fits as asked", QRect(0, 0, 780, 724), QSize(680, 624), laptop, true, QRect(293, 7, 780, 724)},
        {"small, centred", QRect(0, 0, 600, 400), QSize(), laptop, true, QRect(383, 169, 600, 400)},
        {"the minimum is taller than the area", QRect(0, 0, 1200, 900), QSize(1000, 800), laptop, true,
         QRect(83, 0, 1200, 800)},
        {"hanging off the bottom right", QRect(1000, 600, 500, 300), QSize(), laptop, false, QRect(866, 438, 500, 300)},
        {"above and left of the area", QRect(-50, -20, 300, 200), QSize(), laptop, false, QRect(0, 0, 300, 200)},
        {"left where it is", QRect(40, 50, 300, 200), QSize(), laptop, false, QRect(40, 50, 300, 200)},
        {"too wide, not centred", QRect(300, 10, 1500, 500), QSize(800, 400), laptop, false, QRect(0, 10, 1366, 500)},
        {"a second screen under a top panel", QRect(0, 0, 1180, 1200), QSize(940, 624), besideATopPanel, true,
         QRect(1736, 30, 1180, 1050)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The arguments are the frame, the minimum size, the available area and whether to centre.
        // Each case is traced by its name.
        EXPECT_EQ(WindowPresenter::fitted(c.frame, c.minimum, c.available, c.centred), c.expected);
    }
}

// A slow window manager adds its frame after the window is first drawn: the
// window is fitted again when the frame arrives, with that frame, and not
// before (here 1366 × 768 less a 30 px panel, and a frame of a 21 px title bar
// and 1 px borders with a 4 px bottom edge).
TEST(FramePlacement, AWindowIsFittedAgainWhenItsFrameArrivesLate)
{
    // Margins are left, top, right, bottom. The frame therefore adds 2 px to the width and 25 px
    // to the height.
    const QRect laptop(0, 0, 1366, 738);
    const QMargins frame(1, 21, 1, 4);
    // Settings, opened at the top of the screen with a title bar guessed at 20.
    const QRect settings(433, 20, 500, 718);
    const QSize settingsMinimum(500, 420);
    // With no margins known yet, the result is false rather than a rectangle.
    EXPECT_FALSE(FramePlacement::onceFramed(settings, QMargins(), settingsMinimum, laptop))
        << "drawn first, not yet framed: nothing is known to fit it by";
    // The frame top would be at 20 − 21 = −1, so the client moves down to y 21. The frame height
    // is then limited to 738, so the client height becomes 738 − 25 = 713.
    EXPECT_EQ(FramePlacement::onceFramed(settings, frame, settingsMinimum, laptop), QRect(433, 21, 500, 713))
        << "framed later: just below the top, a little shorter";

    struct Case {
        const char* name;
        QRect client;
        QSize minimum;
        QRect expected;
    };
    // "hanging off the right" has a frame 502 wide at x 999, which must stop at 1366 − 502 = 864,
    // so the client x becomes 865. "placed by its frame, as fitted" already has its frame inside
    // the area (7..432), so nothing changes. A minimum of 800 is kept even though the area is
    // shorter.
    const Case cases[] = {
        {"placed by its client area, its title bar above the screen", QRect(433, 0, 500, 718), QSize(500, 420),
         QRect(433, 21, 500, 713)},
        {"placed by its frame, as fitted", QRect(383, 28, 600, 400), QSize(), QRect(383, 28, 600, 400)},
        {"a centred window placed by its client area", QRect(383, 7, 600, 700), QSize(), QRect(383, 21, 600, 700)},
        {"the minimum taller than the area", QRect(100, 21, 800, 800), QSize(800, 800), QRect(100, 21, 800, 800)},
        {"hanging off the right", QRect(1000, 100, 500, 300), QSize(), QRect(865, 100, 500, 300)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FramePlacement::onceFramed(c.client, frame, c.minimum, laptop), c.expected);
    }
}

// A window's frame opens where it was fitted, though the frame is not known
// until the window shows: its corner is asked for, not its client area's.
TEST(ClipWindowController, OpensWithItsFrameWhereItWasFitted)
{
    // The window's frame is compared with the centred fit of a rectangle of the frame's own size.
    // This checks that the frame's corner, not the client area's, was placed.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    ClipWindowController controller(QStringLiteral("Framed"), QSize(300, 200), {}, new QLabel);
    QWidget* window = controller.window();
    controller.present(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QRect frame = window->frameGeometry();
    // If the window manager draws no frame, both geometries are equal and the check below would
    // prove nothing.
    ASSERT_NE(frame, window->geometry()) << "the test needs a framed window";
    EXPECT_EQ(frame, WindowPresenter::fitted(QRect(QPoint(), frame.size()), QSize(), available, true));
}

// Windows opened through the base fit the screen they open on.
TEST(ClipWindowController, OpensInsideTheScreenAtItsMinimumAtMost)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    ClipWindowController::Style roomy;
    roomy.minSize = QSize(300, 200);
    // The requested size is larger than the screen by 400 × 300, so the window must shrink. Its
    // minimum is small enough to let it fit.
    ClipWindowController large(QStringLiteral("Large"), available.size() + QSize(400, 300), roomy, new QLabel);
    large.present(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(large.window()));
    const QRect frame = large.window()->frameGeometry();
    EXPECT_TRUE(available.contains(frame)) << frame.x() << ", " << frame.y() << " " << frame.width() << " × " << frame.height();
    // The 20 px allow for the side borders of the frame.
    EXPECT_GE(large.window()->width(), available.width() - 20) << "as wide as the screen lets it be";

    ClipWindowController::Style tight;
    tight.panel = true;
    // The minimum here exceeds the available area. The window keeps exactly its minimum size, and
    // its frame is pinned to the area's top left, so the title bar stays on screen.
    tight.minSize = available.size() + QSize(100, 50);
    ClipWindowController huge(QStringLiteral("Huge"), available.size() + QSize(400, 300), tight, new QLabel);
    huge.present(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(huge.window()));
    EXPECT_EQ(huge.window()->size(), tight.minSize) << "never below its minimum";
    EXPECT_EQ(huge.window()->frameGeometry().topLeft(), available.topLeft()) << "its title bar in view";
}

TEST(ClipWindowController, HiddenWindowsAreInvisibleAndIgnoreTheMouse)
{
    ClipWindowController controller(QStringLiteral("Hidden"), QSize(300, 200), {}, new QLabel);
    // A hidden window is still shown, but it is fully transparent, lets the mouse pass through and
    // is not activated.
    controller.present(true, WindowPresenter::Visibility::hidden);
    EXPECT_TRUE(controller.window()->isVisible());
    EXPECT_EQ(controller.window()->windowOpacity(), 0.0);
    EXPECT_TRUE(controller.window()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(controller.window()->testAttribute(Qt::WA_ShowWithoutActivating));
}

TEST(KeyCap, AOneLetterKeyIsAtLeastSeventeenWideAndLongerOnesGrow)
{
    KeyCap letter(QStringLiteral("T"));
    KeyCap word(QStringLiteral("Space"));
    // A one-letter cap is exactly 17 wide, and a word such as "Space" is wider.
    EXPECT_EQ(letter.sizeHint().width(), 17);
    EXPECT_GE(letter.sizeHint().height(), 16);
    EXPECT_GT(word.sizeHint().width(), 17);
}

// Keys are named as the menus name them, on caps and in help texts alike.
TEST(KeyNames, NameKeysAsTheMenusDo)
{
    // text gives the menu-style name, and cap gives the form drawn on a key cap, where Return and
    // the arrow keys become symbols. QKeySequence::Save must name the same keys as Ctrl+S.
    const struct {
        QKeySequence keys;
        QString text, cap;
    } cases[] = {
        {Qt::CTRL | Qt::Key_Return, QStringLiteral("Ctrl+Return"), QStringLiteral("Ctrl+\u21a9")},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_Return, QStringLiteral("Ctrl+Shift+Return"), QStringLiteral("Ctrl+Shift+\u21a9")},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_E, QStringLiteral("Ctrl+Shift+E"), QStringLiteral("Ctrl+Shift+E")},
        {Qt::Key_Left, QStringLiteral("Left"), QStringLiteral("\u2190")},
        {Qt::Key_Space, QStringLiteral("Space"), QStringLiteral("Space")},
        {QKeySequence::Save, QStringLiteral("Ctrl+S"), QStringLiteral("Ctrl+S")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(KeyNames::text(c.keys), c.text);
        EXPECT_EQ(KeyNames::cap(c.keys), c.cap);
    }
    EXPECT_EQ(KeyNames::modifier(Qt::ShiftModifier), QStringLiteral("Shift"));
    EXPECT_EQ(KeyNames::modifier(Qt::AltModifier), QStringLiteral("Alt"));
    // help appends the key name in parentheses to a help sentence.
    EXPECT_EQ(KeyNames::help(QStringLiteral("Save the clip"), Qt::CTRL | Qt::Key_Return),
              QStringLiteral("Save the clip (Ctrl+Return)"));
}

TEST(MenuRow, AClickAnywhereInTheRowRunsItsAction)
{
    int runs = 0;
    MenuRow row(QStringLiteral("Quick Cut"), QStringLiteral("Trim one clip"), [&] { ++runs; },
                new QLabel(QStringLiteral("L")), new QLabel(QStringLiteral("⌘T")));
    row.resize(300, 40);
    row.show();
    // The first click is in the middle of the row. The second lands on the leading label, which
    // must still run the action rather than swallow the click.
    QTest::mouseClick(&row, Qt::LeftButton, Qt::NoModifier, QPoint(150, 20));
    QTest::mouseClick(&row, Qt::LeftButton, Qt::NoModifier, QPoint(12, 20)); // on the leading view
    EXPECT_EQ(runs, 2);
    // After clicks alone, the row must not report that the mouse is hovering.
    EXPECT_FALSE(row.isHovering());
}

TEST(ActionMenuItem, ChoosingTheItemRunsItsHandler)
{
    int runs = 0;
    QMenu menu;
    // The key letter is given in lower case and maps to a Qt key. The modifier, when there is one,
    // is combined with it into the shortcut.
    auto* item = new ActionMenuItem(QStringLiteral("Quick Cut"), QStringLiteral("t"), Qt::NoModifier, [&] { ++runs; }, &menu);
    menu.addAction(item);
    item->trigger();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::Key_T));
    ActionMenuItem save(QStringLiteral("Save"), QStringLiteral("s"), Qt::ControlModifier, [] {});
    EXPECT_EQ(save.shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
}

namespace {

// Paints into a transparent 24 × 24 canvas in red. drawn picks paintDrawn; otherwise paint is
// used, which may draw a themed icon.
QImage symbolPicture(const QString& name, bool drawn)
{
    QImage canvas(24, 24, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    if (drawn)
        Symbols::paintDrawn(painter, QRectF(0, 0, 24, 24), name, Qt::red);
    else
        Symbols::paint(painter, QRectF(0, 0, 24, 24), name, Qt::red);
    painter.end();
    return canvas;
}

} // namespace

// Every symbol has a picture of its own drawn by the kit (what shows where no
// icon theme is installed), not the plain frame of a name it does not know;
// a theme name, where there is one, points at an installed file.
TEST(Symbols, EveryNameHasADrawnPictureOfItsOwn)
{
    // The picture drawn for an unknown name serves as the reference that each known name's drawn
    // picture must differ from.
    const QImage unknown = symbolPicture(QStringLiteral("no.such.symbol"), true);
    for (const QString& name : Symbols::names()) {
        SCOPED_TRACE(name.toStdString());
        if (!Symbols::themeName(name).isEmpty()) {
            EXPECT_FALSE(Symbols::themeFile(name).isEmpty()) << Symbols::themeName(name).toStdString();
        }
        for (bool drawn : {true, false}) {
            const QImage picture = symbolPicture(name, drawn);
            // A symbol must cover more than six clearly red, mostly opaque pixels in both ways of
            // painting.
            const int red = countPixels(picture, picture.rect(), [](QColor c) { return c.alpha() > 100 && c.red() > 100; });
            EXPECT_GT(red, 6) << (drawn ? " drawn" : " themed");
        }
        // Names starting with rectangle.center are exempt from differing from the unknown picture.
        if (!name.startsWith(QLatin1String("rectangle.center"))) {
            EXPECT_NE(symbolPicture(name, true), unknown);
        }
    }
    EXPECT_TRUE(Symbols::themeName(QStringLiteral("no.such.symbol")).isEmpty());
}

// The tray item and the windows show the application's own picture, built
// into the program: there whatever icon theme is installed, or none.
TEST(Symbols, TheApplicationsPictureIsBuiltIn)
{
    // These settings stay for the rest of the process. With no search paths and a theme that does
    // not exist, only a built-in icon can pass.
    QIcon::setThemeSearchPaths({});
    QIcon::setThemeName(QStringLiteral("no-such-theme"));
    const QIcon icon = Symbols::applicationIcon();
    ASSERT_FALSE(icon.isNull());
    for (const int size : {16, 22, 48}) {
        SCOPED_TRACE(size);
        const QImage picture = icon.pixmap(size, size).toImage();
        ASSERT_EQ(picture.size(), QSize(size, size));
        const int ground = countPixels(picture, picture.rect(), [](QColor c) {
            // More than a quarter of the pixels must be opaque and within 12 of the tile colour in
            // each channel.
            return c.alpha() > 200 && qAbs(c.red() - 0x1f) < 12 && qAbs(c.green() - 0x1b) < 12 && qAbs(c.blue() - 0x2e) < 12;
        });
        EXPECT_GT(ground, size * size / 4) << "the dark tile";
        const int frame = countPixels(picture, picture.rect(), [](QColor c) { return c.red() > 180 && c.green() < 140; });
        EXPECT_GT(frame, 0) << "the red frame";
    }
}

// The timeline's zoom marks are a lens with its sign whatever icon theme is
// installed (one theme draws a dotted frame for them).
TEST(Symbols, TheMagnifiersAreOurOwnLensesWhateverTheTheme)
{
    for (const auto& [name, sign] : {std::pair{QStringLiteral("plus.magnifyingglass"), QStringLiteral("plus")},
                                     std::pair{QStringLiteral("minus.magnifyingglass"), QStringLiteral("minus")}}) {
        SCOPED_TRACE(name.toStdString());
        // Themed and drawn painting must give identical pictures for the magnifiers, and each lens
        // must differ from its bare sign.
        EXPECT_EQ(symbolPicture(name, false), symbolPicture(name, true));
        EXPECT_NE(symbolPicture(name, true), symbolPicture(sign, true)) << "the lens around the sign";
    }
}

// The chosen segment reads at a glance: its ground stands apart from the
// others' and its title from its ground, in the dark windows and the light.
TEST(SegmentedControl, TheChosenSegmentStandsOutInTheDarkAndTheLightTheme)
{
    // The same checks run on the kit's dark palette and on the style's standard light palette.
    const QList<std::pair<const char*, QPalette>> themes{{"dark", Theme::darkPalette()},
                                                         {"light", QApplication::style()->standardPalette()}};
    for (const auto& [name, palette] : themes) {
        QWidget window;
        window.setPalette(palette);
        window.setAutoFillBackground(true);
        auto* control = new SegmentedControl(QStringLiteral("Cut type"), {QStringLiteral("Exact"), QStringLiteral("Fast")},
                                             &window);
        control->setCurrentIndex(0);
        control->adjustSize();
        window.resize(control->size() + QSize(20, 20));
        control->move(10, 10);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // The check assumes that findChildren returns the segments in their order, with index 0
        // being the chosen one.
        const QList<QAbstractButton*> segments = control->findChildren<QAbstractButton*>();
        ASSERT_EQ(segments.size(), 2);
        const QColor chosen = mostCommon(segments[0]->grab().toImage());
        const QColor other = mostCommon(segments[1]->grab().toImage());
        // The chosen segment's ground must differ from the other segment's by a ratio of at least
        // 2.5. The title on the chosen ground needs 3.0, and the other title needs 4.5 (the WCAG
        // level for normal text).
        EXPECT_GE(contrast(chosen, other), 2.5) << name << ": " << chosen.name().toStdString() << " against "
                                                << other.name().toStdString();
        EXPECT_GE(contrast(chosen, palette.color(QPalette::HighlightedText)), 3.0) << name;
        EXPECT_GE(contrast(other, palette.color(QPalette::ButtonText)), 4.5) << name;

        // Choosing the other segment moves the mark.
        QTest::mouseClick(segments[1], Qt::LeftButton);
        EXPECT_EQ(control->currentIndex(), 1);
        // After the click, the two grounds swap exactly: the newly chosen segment takes the first
        // ground colour, and the old one takes the plain colour.
        EXPECT_EQ(mostCommon(segments[1]->grab().toImage()), chosen) << name;
        EXPECT_EQ(mostCommon(segments[0]->grab().toImage()), other) << name;
    }
}

// A title becomes menu text that shows it as written: no "&" turns into a
// mnemonic, no tab into the shortcut column, and a long one loses its middle.
TEST(MenuText, TitlesAreEscapedAndLongOnesShortenedInTheMiddle)
{
    const struct {
        QString title;
        QString escaped;
    } escapes[] = {
        {QStringLiteral("Quote \"me\" _$(echo pwned)"), QStringLiteral("Quote \"me\" _$(echo pwned)")},
        {QStringLiteral("Fish & Chips"), QStringLiteral("Fish && Chips")},
        {QStringLiteral("&Open"), QStringLiteral("&&Open")},
        {QStringLiteral("R&&B"), QStringLiteral("R&&&&B")},
        {QStringLiteral("Tab\there"), QStringLiteral("Tab here")},
        {QStringLiteral("Two\nlines"), QStringLiteral("Two lines")},
        {QStringLiteral("Emoji \U0001F600 & more"), QStringLiteral("Emoji \U0001F600 && more")},
        {QString(), QString()},
    };
    // Text is measured with the font a default QMenu uses.
    const QFont font = QMenu().font();
    for (const auto& row : escapes) {
        EXPECT_EQ(MenuText::escaped(row.title), row.escaped) << row.title.toStdString();
        // Short titles are only escaped.
        EXPECT_EQ(MenuText::fromTitle(row.title, font), row.escaped) << row.title.toStdString();
        // No mnemonic is found, so no single "&" survives the escaping.
        EXPECT_TRUE(QKeySequence::mnemonic(MenuText::escaped(row.title)).isEmpty()) << row.title.toStdString();
        // A label's text is the same line with "&" as written.
        EXPECT_EQ(MenuText::shortened(row.title, font, MenuText::widestTitlePx),
                  QString(row.escaped).replace(QStringLiteral("&&"), QStringLiteral("&")))
            << row.title.toStdString();
    }

    // The start and end both contain "&", so the cut must keep the doubled pairs intact on either
    // side of the ellipsis.
    const QString start = QStringLiteral("Rock & Roll: the whole story ");
    const QString end = QStringLiteral(" told by the people & places (Part 2)");
    const struct {
        QString title;
        int widthPx;
    } longOnes[] = {
        {start + QStringLiteral("of how it began, ").repeated(12) + end, MenuText::widestTitlePx},
        {start + QStringLiteral("x").repeated(400) + end, MenuText::widestTitlePx},
        {start + QStringLiteral("of how it began, ").repeated(3) + end, 200},
    };
    const QFontMetrics metrics(font);
    for (const auto& row : longOnes) {
        const QString text = MenuText::fromTitle(row.title, font, row.widthPx);
        QString shown = text;
        // Undoing the doubling gives the text the user sees, which is what is measured against the
        // width.
        shown.replace(QStringLiteral("&&"), QStringLiteral("&"));
        EXPECT_LE(metrics.horizontalAdvance(shown), row.widthPx) << text.toStdString();
        EXPECT_TRUE(shown.contains(QChar(0x2026))) << text.toStdString();
        // The first eight characters of the start must survive.
        EXPECT_TRUE(shown.startsWith(start.left(8))) << text.toStdString();
        EXPECT_TRUE(shown.endsWith(QStringLiteral("(Part 2)"))) << text.toStdString();
        EXPECT_TRUE(QKeySequence::mnemonic(text).isEmpty()) << text.toStdString();
        // An even count of "&" means no "&" lost its pair at the cut.
        EXPECT_EQ(text.count(QLatin1Char('&')) % 2, 0) << "no \"&\" is cut from its pair: " << text.toStdString();
        // shortened must give the same visible text as fromTitle after its doubling is undone.
        EXPECT_EQ(MenuText::shortened(row.title, font, row.widthPx), shown) << "labels shorten as menus do";
    }
}
