#include "EditorFixture.h"

#include "editor/ProjectRow.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

namespace {

TimelineClip lasting(double seconds)
{
    return TimelineClip{QUuid::createUuid(), QUuid::createUuid(), 0, seconds, std::nullopt};
}

TEST(ProjectRowSummary, CountsClipsAndLength)
{
    const struct {
        QList<double> lengths;
        QString summary;
    } cases[] = {
        {{}, QStringLiteral("Empty")},
        {{5}, QStringLiteral("1 clip · 0:05")},
        {{20, 20, 20}, QStringLiteral("3 clips · 1:00")},
        {{30, 35}, QStringLiteral("2 clips · 1:05")},
    };
    for (const auto& c : cases) {
        ProjectDocument project;
        for (double length : c.lengths)
            project.clips.append(lasting(length));
        EXPECT_EQ(ProjectRow::summary(project), c.summary);
    }
}

class ProjectRowTest : public EditorFixture {
protected:
    // A row wired to the real controller as the sidebar wires it.
    std::unique_ptr<ProjectRow> rowFor(const QUuid& id)
    {
        ProjectDocument shown;
        for (const ProjectDocument& project : projects().projects())
            if (project.id == id)
                shown = project;
        ProjectController* controller = &projects();
        return std::make_unique<ProjectRow>(
            shown, projects().current().id == id,
            ProjectRow::Actions{[controller, id] { controller->open(id); },
                                [controller, id](const QString& name) { controller->rename(id, name); },
                                [controller, id] { controller->remove(id); }});
    }

    void rename(ProjectRow& row, const QString& typed, bool commit)
    {
        row.show();
        QMenu* menu = row.makeMenu(&row);
        ASSERT_EQ(menu->actions().size(), 2);
        EXPECT_EQ(menu->actions().at(0)->text(), QStringLiteral("Rename"));
        EXPECT_EQ(menu->actions().at(1)->text(), QStringLiteral("Delete"));
        menu->actions().at(0)->trigger();
        EXPECT_TRUE(row.isRenaming());
        EXPECT_EQ(row.nameField()->text(), row.project().name);
        row.nameField()->setText(typed);
        QTest::keyClick(row.nameField(), commit ? Qt::Key_Return : Qt::Key_Escape);
        EXPECT_FALSE(row.isRenaming());
    }

    QString nameOf(const QUuid& id) const
    {
        for (const ProjectDocument& project : projects().projects())
            if (project.id == id)
                return project.name;
        return {};
    }
};

TEST_F(ProjectRowTest, RenamesInPlaceKeepingTheNameOnBlankOrEscape)
{
    const QUuid id = projects().current().id;
    const QString original = nameOf(id);
    ASSERT_FALSE(original.isEmpty());
    const struct {
        const char* name;
        QString typed;
        bool commit;
        QString expected;
    } cases[] = {
        {"all spaces", QStringLiteral("   "), true, original},
        {"emptied", QString(), true, original},
        {"escape", QStringLiteral("Abandoned"), false, original},
        {"return", QStringLiteral("Holiday"), true, QStringLiteral("Holiday")},
    };
    for (const auto& c : cases) {
        auto row = rowFor(id);
        rename(*row, c.typed, c.commit);
        EXPECT_EQ(nameOf(id), c.expected) << c.name;
    }
    // Rename again starts from the project's name, not an abandoned draft.
    auto row = rowFor(id);
    rename(*row, QStringLiteral("Ignored"), false);
    row->startRenaming();
    EXPECT_EQ(row->nameField()->text(), QStringLiteral("Holiday"));
}

TEST_F(ProjectRowTest, AClickOpensAnotherProjectButNotTheCurrentOne)
{
    // Both written by the controller, so either can be opened. The project
    // made at start-up goes, so that "first" is the one left (all three are
    // written within the same second, and ties keep the folder's order).
    const QUuid initial = projects().current().id;
    projects().newProject();
    const QUuid first = projects().current().id;
    projects().newProject();
    const QUuid second = projects().current().id;
    projects().remove(initial);
    ASSERT_NE(first, second);

    auto current = rowFor(second);
    EXPECT_TRUE(current->isCurrent());
    EXPECT_EQ(current->toolTip(), QStringLiteral("The open project. Right-click to rename."));
    current->resize(200, 40);
    QTest::mouseClick(current.get(), Qt::LeftButton, {}, QPoint(150, 20));
    EXPECT_EQ(projects().current().id, second);

    auto other = rowFor(first);
    EXPECT_FALSE(other->isCurrent());
    EXPECT_EQ(other->toolTip(), QStringLiteral("Click to open this project"));
    other->resize(200, 40);
    // The flexible space past the text takes the click too.
    QTest::mouseClick(other.get(), Qt::LeftButton, {}, QPoint(190, 20));
    EXPECT_EQ(projects().current().id, first);
    EXPECT_TRUE(rowFor(first)->isCurrent());
}

TEST_F(ProjectRowTest, DeleteOnTheCurrentRowDeletesAtOnce)
{
    // Both written by the controller, so either can be opened. The project
    // made at start-up goes, so that "first" is the one left (all three are
    // written within the same second, and ties keep the folder's order).
    const QUuid initial = projects().current().id;
    projects().newProject();
    const QUuid first = projects().current().id;
    projects().newProject();
    const QUuid second = projects().current().id;
    projects().remove(initial);
    auto row = rowFor(second);
    row->makeMenu(row.get())->actions().at(1)->trigger();
    EXPECT_TRUE(nameOf(second).isEmpty());
    EXPECT_NE(projects().current().id, second);
    EXPECT_EQ(projects().current().id, first);
}

} // namespace
