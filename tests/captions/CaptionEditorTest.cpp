// The word-fixing sheet over a controller whose clip has a stored transcript:
// its lines, the doubtful words, and every edit reaching the transcript file.
#include "captions/CaptionEditor.h"
#include "captions/CaptionLineRow.h"
#include "captions/NoteLabel.h"

#include "CaptionFixture.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using W = CaptionFixture;

// Zero doubtful words gives empty text, so the note can be hidden. One word takes the singular
// wording.
TEST(CaptionEditorTest, HowManyWordsAreWorthChecking)
{
    const QList<std::pair<int, QString>> cases{
        {0, QString()},
        {1, QStringLiteral("1 word is worth checking. It is marked below.")},
        {2, QStringLiteral("2 words are worth checking. They are marked below.")},
        {12, QStringLiteral("12 words are worth checking. They are marked below.")},
    };
    for (const auto& [count, text] : cases)
        EXPECT_EQ(CaptionEditor::doubtfulText(count), text) << count;
    EXPECT_EQ(CaptionLineRow::checkText({QStringLiteral("Keel"), QStringLiteral("sup")}),
              QStringLiteral("Check: \u201CKeel\u201D, \u201Csup\u201D"));
}

class CaptionEditorSheet : public ::testing::Test {
protected:
    // The seek callback appends each requested time to `seeks`, and the done callback counts into
    // `dones`. Activating the window lets focus changes and key clicks reach the fields.
    void open(double in = 0, double out = 10)
    {
        editor = std::make_unique<CaptionEditor>(
            fixture.controller.get(), in, out, [this](double time) { seeks.append(time); }, [this] { ++dones; });
        editor->show();
        QApplication::setActiveWindow(editor.get());
    }

    // Reads the current text of each row's field, including edits not yet committed.
    QStringList texts() const
    {
        QStringList shown;
        for (CaptionLineRow* row : editor->rows())
            shown.append(row->field()->text());
        return shown;
    }

    CaptionFixture fixture;
    std::unique_ptr<CaptionEditor> editor;
    QList<double> seeks;
    int dones = 0;
};

// Two lines: a sentence, then, after a long pause, two words heard doubtfully.
const QList<TranscriptWord> twoLines{W::word("We", 1.0, 1.2), W::word("sail", 1.2, 1.6), W::word("today.", 1.6, 2.0),
                                     W::word("Snap", 4.0, 4.4, 0.3), W::word("keel", 4.4, 5.0, 0.5)};

TEST_F(CaptionEditorSheet, ListsTheLinesAndPointsOutDoubtfulWords)
{
    fixture.load(twoLines);
    open();
    EXPECT_EQ(editor->size(), CaptionEditor::sheetSize);
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("We sail today."), QStringLiteral("Snap keel")}));
    EXPECT_FALSE(editor->emptyNote()->isVisible());
    EXPECT_TRUE(editor->doubtfulNote()->isVisible());
    EXPECT_EQ(editor->doubtfulNote()->text(), CaptionEditor::doubtfulText(2));
    const QList<CaptionLineRow*> rows = editor->rows();
    EXPECT_FALSE(rows[0]->isPointedOut());
    ASSERT_TRUE(rows[1]->isPointedOut());
    EXPECT_EQ(rows[1]->check()->text(), QStringLiteral("Check: \u201CSnap\u201D, \u201Ckeel\u201D"));
    // The first line starts at 1.0 s, shown as minutes, seconds and a tenth.
    EXPECT_EQ(rows[0]->timeButton()->text(), QStringLiteral("0:01.0"));

    // The time and "Listen" jump the player and change nothing else.
    const QDateTime written = QFileInfo(fixture.transcriptPath()).lastModified();
    rows[1]->timeButton()->click();
    rows[1]->listen()->click();
    // Both the time button and "Listen" seek to the second line's start, 4.0 s.
    EXPECT_EQ(seeks, (QList<double>{4.0, 4.0}));
    EXPECT_EQ(fixture.controller->transcript()->words, twoLines);
    EXPECT_EQ(QFileInfo(fixture.transcriptPath()).lastModified(), written);

    editor->doneButton()->click();
    EXPECT_EQ(dones, 1);
    EXPECT_TRUE(editor->doneButton()->isDefault());
}

TEST_F(CaptionEditorSheet, LooksRightStopsPointingAtTheLineAndKeepsItsWords)
{
    fixture.load(twoLines);
    open();
    // "Looks right" removes the confidence from the line's words, so none remain doubtful and the
    // note hides. The text and the row count stay the same.
    editor->rows()[1]->looksRight()->click();
    QApplication::processEvents();
    EXPECT_FALSE(editor->doubtfulNote()->isVisible());
    ASSERT_EQ(editor->rows().size(), 2);
    EXPECT_FALSE(editor->rows()[1]->isPointedOut());
    EXPECT_EQ(texts()[1], QStringLiteral("Snap keel"));
    const std::optional<Transcript> stored = fixture.stored();
    ASSERT_TRUE(stored.has_value());
    EXPECT_FALSE(stored->words[3].confidence.has_value());
    EXPECT_FALSE(stored->words[4].confidence.has_value());
}

TEST_F(CaptionEditorSheet, ReturnOnAClearedLineRemovesItsWordsFromTheFile)
{
    fixture.load(twoLines);
    open();
    QLineEdit* field = editor->rows()[0]->field();
    field->setFocus();
    field->clear();
    // Return on an emptied field deletes that line's words, "We sail today.", leaving only the
    // last two words stored.
    QTest::keyClick(field, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Snap keel")});
    const std::optional<Transcript> stored = fixture.stored();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->words, twoLines.mid(3));
    // The rows that went away commit nothing more when they lose focus.
    QApplication::processEvents();
    EXPECT_EQ(fixture.stored()->words, twoLines.mid(3));
}

TEST_F(CaptionEditorSheet, ReturnInALineStoresItWithoutClosingTheSheet)
{
    fixture.load(twoLines);
    // The editor is parented to a dialog whose done callback accepts it. Return in a field must
    // store the line without closing the dialog.
    QDialog sheet;
    auto* content = new CaptionEditor(
        fixture.controller.get(), 0, 10, [](double) {}, [&sheet] { sheet.accept(); }, &sheet);
    sheet.show();
    QApplication::setActiveWindow(&sheet);
    QLineEdit* field = content->rows()[0]->field();
    field->setFocus();
    field->setText(QStringLiteral("We sail tomorrow."));
    QTest::keyClick(field, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(fixture.stored()->words[2].text, QStringLiteral("tomorrow."));
    // Done still closes it.
    content->doneButton()->click();
    EXPECT_FALSE(sheet.isVisible());
}

// Same word count keeps each word's times. Any retype drops confidence, even a case-only one, so
// the stored words compare equal to words built without a confidence.
TEST_F(CaptionEditorSheet, RetypedLinesKeepOrShareTheirTimes)
{
    fixture.load(twoLines);
    open();
    // The same number of words keeps every time; the doubt goes even if the
    // words only change case.
    QLineEdit* second = editor->rows()[1]->field();
    second->setFocus();
    second->setText(QStringLiteral("snap Keel"));
    QTest::keyClick(second, Qt::Key_Return);
    QApplication::processEvents();
    std::optional<Transcript> stored = fixture.stored();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->words[3], W::word("snap", 4.0, 4.4));
    EXPECT_EQ(stored->words[4], W::word("Keel", 4.4, 5.0));
    EXPECT_FALSE(editor->doubtfulNote()->isVisible());

    // Three words over two share the line's span by their length plus one.
    second = editor->rows()[1]->field();
    second->setFocus();
    // The line spans 4.0–5.0. "Snap", "a" and "keel" weigh 5, 2 and 5 (length plus one), 12 in
    // all. That puts the ends at 4+5/12, 4+7/12 and 5.0.
    second->setText(QStringLiteral("Snap a keel"));
    QTest::keyClick(second, Qt::Key_Return);
    QApplication::processEvents();
    stored = fixture.stored();
    ASSERT_EQ(stored->words.size(), 6);
    EXPECT_NEAR(stored->words[3].start, 4.0, 1e-9);
    EXPECT_NEAR(stored->words[3].end, 4.0 + 1.0 * 5 / 12, 1e-9);
    EXPECT_NEAR(stored->words[4].end, 4.0 + 1.0 * 7 / 12, 1e-9);
    EXPECT_NEAR(stored->words[5].end, 5.0, 1e-9);
}

TEST_F(CaptionEditorSheet, LeavingAFieldUntouchedWritesNothing)
{
    fixture.load(twoLines);
    open();
    // The modification time is taken before focus moves through both fields without typing, which
    // must leave the file unwritten.
    const QDateTime written = QFileInfo(fixture.transcriptPath()).lastModified();
    editor->rows()[0]->field()->setFocus();
    editor->rows()[1]->field()->setFocus();
    editor->doneButton()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(QFileInfo(fixture.transcriptPath()).lastModified(), written);
    EXPECT_EQ(fixture.controller->transcript()->words, twoLines);

    // Typing and then leaving the field commits it.
    QLineEdit* field = editor->rows()[0]->field();
    field->setFocus();
    field->setText(QStringLiteral("We sailed today."));
    // Moving focus away after typing commits the edit, just as Return does.
    editor->doneButton()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(fixture.stored()->words[1].text, QStringLiteral("sailed"));
}

TEST_F(CaptionEditorSheet, ASelectionWithoutWordsShowsOnlyTheNote)
{
    fixture.load(twoLines);
    // No word lies between 6 and 9 s, since the second line ends at 5.0. The sheet shows only the
    // empty note and Done.
    open(6, 9);
    EXPECT_TRUE(editor->rows().isEmpty());
    EXPECT_TRUE(editor->emptyNote()->isVisible());
    EXPECT_FALSE(editor->doubtfulNote()->isVisible());
    EXPECT_TRUE(editor->doneButton()->isVisible());
}

} // namespace
