#include "EditorFixture.h"

#include "editor/SequenceInspector.h"

#include <QComboBox>
#include <QPlainTextEdit>

namespace {

class SequenceInspectorTest : public EditorFixture {};

TEST_F(SequenceInspectorTest, SummaryAndShapeFollowTheSequenceAndTheCanvas)
{
    SequenceInspector inspector(model.get());
    EXPECT_EQ(inspector.clipsText(), QStringLiteral("0"));
    EXPECT_EQ(inspector.durationText(), QStringLiteral("0:00.0"));
    EXPECT_TRUE(inspector.frameSizeText().isEmpty());
    EXPECT_TRUE(inspector.fitText().isEmpty());
    EXPECT_FALSE(inspector.shapeFooterShown());

    const MediaClip clip = adopt(TestSupport::videoWithSound(3), QStringLiteral("A"));
    timeline().load({piece(clip, 0, 2), piece(clip, 0.5, 3)});
    settle();
    EXPECT_EQ(inspector.clipsText(), QStringLiteral("2"));
    EXPECT_EQ(inspector.durationText(), QStringLiteral("0:04.5"));

    QComboBox* shape = inspector.shapePicker();
    const int vertical = shape->findText(QStringLiteral("Vertical 9:16"));
    ASSERT_GE(vertical, 0);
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
    projects().setHeadline(Headline(QStringLiteral("Old"), 0.3));
    SequenceInspector inspector(model.get());
    EXPECT_EQ(inspector.headlineField()->toPlainText(), QStringLiteral("Old"));
    inspector.headlineField()->setPlainText(QStringLiteral("Best day"));
    EXPECT_EQ(projects().current().headline.text, QStringLiteral("Best day"));
    EXPECT_EQ(projects().current().headline.position, std::optional(0.3));
}

} // namespace
