// Notes show outside texts (failure messages, heard words) as they are, and
// wrap them inside a narrow panel.
#include "captions/NoteLabel.h"

#include <QLabel>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {

TEST(NoteLabelTest, MarkupInAMessageIsShownAsText)
{
    const QString message = QStringLiteral("Could not read <b>clip</b> & <i>sound</i>");
    NoteLabel note(QStringLiteral("exclamationmark.triangle.fill"), message, NoteLabel::orange());
    EXPECT_EQ(note.text(), message);
    const QLabel* label = note.findChildren<QLabel*>().last();
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
}

TEST(NoteLabelTest, ALongPathWrapsInsideAPanel)
{
    const QString message =
        QStringLiteral("Could not read the clip's sound: /home/someone/.local/share/Snapkeel/Media/"
                       "0F5C2B7E-4F0A-4C1B-9A8E-3D2E1F0A9B8C/a-rather-long-file-name-for-a-clip.mp4: "
                       "No such file or directory");
    NoteLabel note(QStringLiteral("exclamationmark.triangle.fill"), message, NoteLabel::orange());
    EXPECT_EQ(note.text(), message);
    // Set the shown text as the label wraps it, 300 points wide: no line is wider.
    const QLabel* label = note.findChildren<QLabel*>().last();
    QTextLayout layout(label->text(), label->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(300);
        EXPECT_LE(line.naturalTextWidth(), 300) << "line " << lines;
        ++lines;
    }
    layout.endLayout();
    EXPECT_GT(lines, 2);
}

} // namespace
