#pragma once

// An editor model over the real services (library, sequence, projects,
// export engine) and a real player, without a window: clips are adopted from
// media made by the real ffmpeg.

#include "editor/EditorModel.h"
#include "library/ClipLibrary.h"
#include "library/PlayerController.h"
#include "sequence/ProjectController.h"
#include "sequence/TimelineModel.h"
#include "kit/Preferences.h"

#include "EditorTestServices.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class EditorFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = std::make_unique<EditorTestServices>(preferences, folder.filePath(QStringLiteral("Library")));
        model = std::make_unique<EditorModel>(app->services(), &player);
    }

    void TearDown() override
    {
        model.reset();
        player.invalidate();
        TestSupport::waitUntil([this] { return app->library()->pendingEnrichments() == 0; }, 60000);
    }

    TimelineModel& timeline() const { return *app->timeline(); }
    ProjectController& projects() const { return *app->projects(); }

    MediaClip adopt(const QString& path, const QString& title = QString())
    {
        const QFuture<MediaClip> adopted = app->library()->adopt(
            path, title.isEmpty() ? std::nullopt : std::optional(title));
        EXPECT_TRUE(TestSupport::waitFor(adopted, 120000));
        return adopted.result();
    }

    static TimelineClip piece(const MediaClip& source, double in, double out)
    {
        return TimelineClip{QUuid::createUuid(), source.id, in, out, std::nullopt};
    }

    // Lets the model's subscriptions, delivered one turn later, run.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    QTemporaryDir folder;
    Preferences preferences{folder.filePath(QStringLiteral("settings.ini"))};
    std::unique_ptr<EditorTestServices> app;
    PlayerController player;
    std::unique_ptr<EditorModel> model;
};
