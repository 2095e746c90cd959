/*
 * Checks the notice that tells the user where a movie was kept, and why. A file name too long for
 * the window is cut short between quotes, while the folder is always drawn in full. The window is
 * non-modal and does not block other windows. A close that the user did not make neither counts as
 * an answer nor calls the reveal callback. Clicking "Show in Folder" hands the file to that
 * callback, emits answered once and hides the notice.
 */
#include "export/KeptMovieNotice.h"

#include "KeptMovieDrawing.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A name about a hundred characters long, long enough to force shortening.
const QString longName = QStringLiteral(
    "Launch Day keynote, the whole story of the new product line told from the very start [0.00-0.30].mp4");
// A long folder path, with a curly apostrophe and spaces, that must still be shown whole.
const QString longFolder = QStringLiteral(
    "/home/someone/a folder with a rather long name for the user’s own data/and one more level below it, named at "
    "length as well/share/Trimora/Kept Movies");

// Finds a button by its visible text, or returns null so the caller's ASSERT can stop the test.
QPushButton* button(const KeptMovieNotice& notice, const QString& text)
{
    for (QPushButton* found : notice.findChildren<QPushButton*>())
        if (found->text() == text)
            return found;
    return nullptr;
}

TEST(KeptMovieNotice, ShortensALongNameAndNeverTheFolder)
{
    const struct {
        const char* name;
        KeptMovie kept;
        bool shortened;
    } cases[] = {
        {"short", {QStringLiteral("/tmp/t/Kept Movies/Talk.mp4"), QStringLiteral("the disk that holds Downloads is full")},
         false},
        {"long name and folder",
         {longFolder + QLatin1Char('/') + longName, QStringLiteral("the Downloads folder cannot be written to")}, true},
        {"a folder name without spaces",
         {QStringLiteral("/home/someone/") + QString(60, QLatin1Char('x')) + QStringLiteral("/") +
              QString(60, QLatin1Char('y')) + QStringLiteral("/Kept Movies/Talk.mp4"),
          QStringLiteral("there is no Downloads folder")},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No reveal callback here, since nothing in this test is clicked.
        KeptMovieNotice notice(c.kept, nullptr);
        notice.show();
        // Lets the shown window lay itself out before its text and drawing are checked.
        QCoreApplication::processEvents();
        EXPECT_TRUE(drawsTheFolderWhole(notice));
        if (c.shortened) {
            EXPECT_FALSE(notice.shownText().contains(c.kept.fileName()));
            // A shortened text keeps the start of the name after the opening quote and the ".mp4"
            // before the closing quote, so the middle is what gets cut.
            EXPECT_TRUE(notice.shownText().startsWith(QStringLiteral("\u201CLaunch Day")));
            EXPECT_TRUE(notice.shownText().contains(QStringLiteral(".mp4\u201D is kept in ")))
                << notice.shownText().toStdString();
        } else {
            // When nothing needs cutting, the notice shows the KeptMovie's full sentence
            // unchanged.
            EXPECT_EQ(notice.shownText(), c.kept.sentence());
        }
    }
}

// The message blocks no window and stays until the user answers it; a close
// the user did not make (a quit's) is never refused and is no answer.
TEST(KeptMovieNotice, StaysUntilAnsweredAndNeverRefusesAClose)
{
    const KeptMovie kept{longFolder + QLatin1Char('/') + longName, QStringLiteral("the disk that holds Downloads is full")};
    QStringList revealed;
    const auto reveal = [&revealed](const QString& file) { revealed.append(file); };

    KeptMovieNotice quitting(kept, reveal);
    QSignalSpy quitAnswered(&quitting, &KeptMovieNotice::answered);
    quitting.show();
    EXPECT_EQ(quitting.windowModality(), Qt::NonModal);
    EXPECT_FALSE(QApplication::activeModalWidget());
    QWidget other;
    other.show();
    EXPECT_TRUE(other.isEnabled());
    // close() returning true means the close was not refused; no answered signal and no reveal
    // follow.
    EXPECT_TRUE(quitting.close());
    EXPECT_FALSE(quitting.isVisible());
    EXPECT_TRUE(quitAnswered.isEmpty());
    EXPECT_TRUE(revealed.isEmpty());

    KeptMovieNotice shown(kept, reveal);
    QSignalSpy answered(&shown, &KeptMovieNotice::answered);
    shown.show();
    QPushButton* showInFolder = button(shown, QStringLiteral("Show in Folder"));
    ASSERT_TRUE(showInFolder);
    ASSERT_TRUE(button(shown, QStringLiteral("OK")));
    // The click reveals exactly the kept file, counts as one answer and hides the notice.
    showInFolder->click();
    EXPECT_EQ(revealed, QStringList{kept.file});
    EXPECT_EQ(answered.size(), 1);
    EXPECT_FALSE(shown.isVisible());
}

} // namespace
