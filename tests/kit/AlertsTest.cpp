#include "kit/Alerts.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// How many lines a shown label's text wraps into at the width it was given.
int linesOf(const QLabel& label)
{
    const QRect room(0, 0, label.contentsRect().width(), 100000);
    return label.fontMetrics().boundingRect(room, Qt::TextWordWrap, label.text()).height()
        / label.fontMetrics().lineSpacing();
}

// The box takes its width from its first line: with only the application's
// name there, the message stood in a column of about 180 px, three lines for
// one short sentence.
TEST(Alerts, AnAlertIsAsWideAsItsSentenceAndTheSentenceEnds)
{
    const struct {
        const char* name;
        QString title;
        QString text;
        QString message;     // the box's first line
        QString informative; // the text below it
        int lines;           // of the longest of the two
    } cases[] = {
        {"the application's name for a title", QStringLiteral("Snapkeel"),
         QStringLiteral("“notes.mp4” is not a playable media file"),
         QStringLiteral("“notes.mp4” is not a playable media file."), QString(), 1},
        {"a title and a short text", QStringLiteral("The downloader is up to date"),
         QStringLiteral("Version 2023.03.04."), QStringLiteral("The downloader is up to date"),
         QStringLiteral("Version 2023.03.04."), 1},
        {"a title and a long text", QStringLiteral("The clip was not saved"),
         QStringLiteral("“Launch Day” could not be saved: there is no space left on the disk that holds /tmp"),
         QStringLiteral("The clip was not saved"),
         QStringLiteral("“Launch Day” could not be saved: there is no space left on the disk that holds /tmp."), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<QMessageBox> box = Alerts::informBox(c.title, c.text, Alerts::Style::warning);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Snapkeel"));
        EXPECT_EQ(box->text(), c.message);
        EXPECT_EQ(box->informativeText(), c.informative);
        box->show();
        const auto* first = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        const auto* below = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
        ASSERT_TRUE(first);
        const QLabel& longest = c.informative.isEmpty() ? *first : *below;
        EXPECT_LE(linesOf(longest), c.lines);
        const int wanted = std::min(longest.fontMetrics().horizontalAdvance(longest.text()), Alerts::widestLinePx);
        EXPECT_GE(longest.width(), wanted);
        EXPECT_GE(box->width(), wanted);
        box->hide();
    }
}

// A failure shows the warning's icon, anything else the information's; an
// alert of several lines keeps each line's sentence as it is.
TEST(Alerts, AFailureShowsTheWarningIconAndEachLineStaysItsOwnSentence)
{
    const QString lines = QStringLiteral("“notes.mp4” is not a playable media file.\n"
                                         "“missing.mp4” could not be found.");
    const struct {
        const char* name;
        QString title;
        QString text;
        Alerts::Style style;
        QMessageBox::Icon icon;
        QString message;
    } cases[] = {
        {"an open that took none of its files", QStringLiteral("Snapkeel"), lines, Alerts::Style::warning,
         QMessageBox::Warning, lines},
        {"a failed check", QStringLiteral("Snapkeel"),
         QStringLiteral("Could not check for a newer downloader: api.github.com could not be reached."),
         Alerts::Style::warning, QMessageBox::Warning,
         QStringLiteral("Could not check for a newer downloader: api.github.com could not be reached.")},
        {"news", QStringLiteral("Snapkeel"), QStringLiteral("Version 2023.03.04"), Alerts::Style::informational,
         QMessageBox::Information, QStringLiteral("Version 2023.03.04.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<QMessageBox> box = Alerts::informBox(c.title, c.text, c.style);
        EXPECT_EQ(box->icon(), c.icon);
        EXPECT_EQ(box->text(), c.message);
        EXPECT_TRUE(box->informativeText().isEmpty());
    }
}

} // namespace
