#include "sequence/ProjectController.h"
#include "sequence/TimelineModel.h"

#include "TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TimelineClip piece(const QUuid& source = QUuid::createUuid())
{
    return TimelineClip{QUuid::createUuid(), source, 0, 2};
}

QStringList names(const ProjectController& controller)
{
    QStringList result;
    for (const ProjectDocument& d : controller.projects())
        result << d.name;
    return result;
}

int projectFiles(const QString& root)
{
    return QDir(root + QStringLiteral("/Projects")).entryList({QStringLiteral("*.json")}, QDir::Files).size();
}

TEST(ProjectController, StartsUntitledAndWritesNothingUntilAnEdit)
{
    QTemporaryDir root;
    TimelineModel timeline;
    ProjectController controller(root.path(), &timeline);
    EXPECT_EQ(controller.current().name, QStringLiteral("Untitled Project"));
    EXPECT_EQ(names(controller), QStringList{QStringLiteral("Untitled Project")});
    EXPECT_FALSE(QFileInfo::exists(root.filePath(QStringLiteral("Projects"))));

    timeline.setClips({piece()});
    QTest::qWait(500);
    timeline.setClips(timeline.clips() + QList<TimelineClip>{piece()});
    QTest::qWait(700);
    EXPECT_EQ(projectFiles(root.path()), 0) << "the save waits for a second of quiet";
    ASSERT_TRUE(TestSupport::waitUntil([&] { return projectFiles(root.path()) == 1; }, 3000));
    EXPECT_EQ(controller.current().clips, timeline.clips());

    TimelineModel reopened;
    ProjectController again(root.path(), &reopened);
    EXPECT_EQ(again.current().id, controller.current().id);
    EXPECT_EQ(reopened.clips().size(), 2);
    EXPECT_FALSE(reopened.canUndo());
}

TEST(ProjectController, SettingsAreWrittenOnceAfterTheLastChange)
{
    QTemporaryDir root;
    TimelineModel timeline;
    ProjectController controller(root.path(), &timeline);
    const QDateTime before = controller.current().modifiedAt;
    controller.setCaptionsOn(false);
    EXPECT_EQ(controller.current().modifiedAt, before) << "an equal value changes nothing";
    controller.setCaptionsOn(true);
    QTest::qWait(200);
    controller.setHeadline(Headline(QStringLiteral("Title")));
    controller.setHeadline(Headline(QStringLiteral("Title")));
    EXPECT_TRUE(controller.current().captionsOn);
    EXPECT_EQ(projectFiles(root.path()), 0);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return projectFiles(root.path()) == 1; }, 2000));
    const ProjectDocument written = controller.store().load(controller.current().id);
    EXPECT_TRUE(written.captionsOn);
    EXPECT_EQ(written.headline.text, QStringLiteral("Title"));
}

TEST(ProjectController, NewProjectsTakeTheFirstFreeName)
{
    QTemporaryDir root;
    TimelineModel timeline;
    ProjectController controller(root.path(), &timeline);
    controller.newProject();
    EXPECT_EQ(controller.current().name, QStringLiteral("Untitled Project 2"));
    EXPECT_EQ(names(controller), QStringList{QStringLiteral("Untitled Project 2")})
        << "the unsaved untitled project leaves the list";
    controller.newProject();
    EXPECT_EQ(controller.current().name, QStringLiteral("Untitled Project"));
    controller.rename(controller.current().id, QStringLiteral("  Holiday  "));
    EXPECT_EQ(controller.current().name, QStringLiteral("Holiday"));
    controller.rename(controller.current().id, QStringLiteral(" \n "));
    EXPECT_EQ(controller.current().name, QStringLiteral("Holiday"));
    controller.newProject();
    EXPECT_EQ(controller.current().name, QStringLiteral("Untitled Project"));
}

TEST(ProjectController, OpenDeleteAndCountUse)
{
    QTemporaryDir root;
    TimelineModel timeline;
    ProjectController controller(root.path(), &timeline);
    const QUuid source = QUuid::createUuid();
    timeline.setClips({piece(source), piece(source)});
    controller.saveNow();
    const QUuid first = controller.current().id;
    controller.newProject();
    EXPECT_TRUE(timeline.clips().isEmpty());
    timeline.setClips({piece(source)});
    EXPECT_EQ(controller.projectsUsing(source), 2) << "the count saves the current project first";
    EXPECT_EQ(controller.projectsUsing(QUuid::createUuid()), 0);

    const QUuid second = controller.current().id;
    controller.open(first);
    EXPECT_EQ(controller.current().id, first);
    EXPECT_EQ(timeline.clips().size(), 2);
    controller.open(QUuid::createUuid());
    EXPECT_EQ(controller.current().id, first) << "an unreadable project changes nothing";

    controller.remove(first);
    EXPECT_EQ(controller.current().id, second);
    EXPECT_EQ(timeline.clips().size(), 1);
    controller.remove(second);
    EXPECT_EQ(controller.current().name, QStringLiteral("Untitled Project"));
    EXPECT_TRUE(timeline.clips().isEmpty());
    EXPECT_EQ(projectFiles(root.path()), 0);
}

} // namespace
