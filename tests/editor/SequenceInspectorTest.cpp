/*
 * Tests the sequence inspector on the fixture's model: its clip-count, duration, frame-size and
 * fit texts, the canvas shape picker, and the headline field. The headline field writes to the
 * current project and grows with its line count. Each test drives the timeline, the project
 * controller or the field, calls settle(), then reads the inspector's accessors.
 */
#include "EditorFixture.h"

#include "editor/GrowingTextField.h"
#include "editor/SequenceInspector.h"

#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QTest>

namespace {

class SequenceInspectorTest : public EditorFixture {};

TEST_F(SequenceInspectorTest, SummaryAndShapeFollowTheSequenceAndTheCanvas)
{
    // With an empty sequence, the counts read zero and the shape texts and footer are hidden.
    SequenceInspector inspector(model.get());
    EXPECT_EQ(inspector.clipsText(), QStringLiteral("0"));
    EXPECT_EQ(inspector.durationText(), QStringLiteral("0:00.0"));
    EXPECT_TRUE(inspector.frameSizeText().isEmpty());
    EXPECT_TRUE(inspector.fitText().isEmpty());
    EXPECT_FALSE(inspector.shapeFooterShown());

    const MediaClip clip = adopt(TestSupport::videoWithSound(3), QStringLiteral("A"));
    // Two pieces of one clip, 0 to 2 and 0.5 to 3, last 2 + 2.5 = 4.5 s, shown as 0:04.5.
    timeline().load({piece(clip, 0, 2), piece(clip, 0.5, 3)});
    settle();
    EXPECT_EQ(inspector.clipsText(), QStringLiteral("2"));
    EXPECT_EQ(inspector.durationText(), QStringLiteral("0:04.5"));

    QComboBox* shape = inspector.shapePicker();
    const int vertical = shape->findText(QStringLiteral("Vertical 9:16"));
    ASSERT_GE(vertical, 0);
    // Emitting activated acts as a user's pick, which must reach the current project's canvas and
    // fill in the shape texts.
    emit shape->activated(vertical);
    settle();
    EXPECT_EQ(projects().current().canvas, CanvasShape::portrait);
    EXPECT_EQ(shape->currentText(), QStringLiteral("Vertical 9:16"));
    EXPECT_EQ(inspector.frameSizeText(), QStringLiteral("1080 × 1920"));
    EXPECT_FALSE(inspector.fitText().isEmpty());
    EXPECT_TRUE(inspector.shapeFooterShown());
}

TEST_F(SequenceInspectorTest, TypingAHeadlineKeepsItsDraggedPosition)
{
    // The headline starts with a position of 0.3; typing must replace only its text.
    projects().setHeadline(Headline(QStringLiteral("Old"), 0.3));
    SequenceInspector inspector(model.get());
    EXPECT_EQ(inspector.headlineField()->toPlainText(), QStringLiteral("Old"));
    inspector.headlineField()->setPlainText(QStringLiteral("Best day"));
    EXPECT_EQ(projects().current().headline.text, QStringLiteral("Best day"));
    EXPECT_EQ(projects().current().headline.position, std::optional(0.3));
}

TEST_F(SequenceInspectorTest, TheHeadlineFieldGrowsFromOneToThreeLinesAsItIsTyped)
{
    SequenceInspector inspector(model.get());
    inspector.resize(300, 900);
    inspector.show();
    inspector.activateWindow();
    // Waits for the window to become active so focus, and with it the key events, reach the field.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&inspector));
    GrowingTextField* field = inspector.headlineField();
    field->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), field);
    // Keys go where the keyboard sends them: to the focused field.
    const auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        settle();
    };
    const auto type = [](const QString& text) {
        QTest::keyClicks(QApplication::focusWidget(), text);
        settle();
    };
    // Adds a word at a time until the wanted line count, giving up after 60 words; a field that
    // never wraps then fails the assertion that follows.
    const auto typeUntilLines = [&](int lines) {
        for (int word = 0; word < 60 && field->lineCount() < lines; ++word)
            type(QStringLiteral(" summer"));
    };

    const int oneLine = field->height();
    EXPECT_EQ(field->lineCount(), 1);
    type(QStringLiteral("Best day"));
    EXPECT_EQ(field->height(), oneLine) << "a short headline keeps one line";

    typeUntilLines(2);
    ASSERT_EQ(field->lineCount(), 2) << "a long line wraps";
    const int twoLines = field->height();
    EXPECT_GT(twoLines, oneLine);
    // A maximum of 0 means the field is tall enough that nothing scrolls.
    EXPECT_EQ(field->verticalScrollBar()->maximum(), 0) << "every line shows";

    typeUntilLines(3);
    ASSERT_EQ(field->lineCount(), 3);
    const int threeLines = field->height();
    EXPECT_GT(threeLines, twoLines);
    EXPECT_EQ(field->verticalScrollBar()->maximum(), 0);

    // Past three lines it stops growing and scrolls.
    press(Qt::Key_Return);
    // Two Returns and two words make lines four and five. The height stays at three lines and the
    // scroll bar takes the rest.
    type(QStringLiteral("Fourth"));
    press(Qt::Key_Return);
    type(QStringLiteral("Fifth"));
    EXPECT_EQ(field->lineCount(), 5);
    EXPECT_EQ(field->height(), threeLines);
    EXPECT_GT(field->verticalScrollBar()->maximum(), 0);
    // The line breaks typed with Return reach the project's headline text.
    EXPECT_TRUE(projects().current().headline.text.endsWith(QStringLiteral("\nFourth\nFifth")));

    // Emptied, it is one line again.
    press(Qt::Key_A, Qt::ControlModifier);
    // Ctrl+A then Backspace clears all the text in two key events.
    press(Qt::Key_Backspace);
    EXPECT_EQ(field->toPlainText(), QString());
    EXPECT_EQ(field->height(), oneLine);
}

} // namespace
