#pragma once

// A Quick Cut model over the real services and player, without a window:
// clips are adopted from media made by the real ffmpeg.

#include "captions/CaptionController.h"
#include "export/ExportEngine.h"
#include "library/ClipLibrary.h"
#include "library/PlayerController.h"
#include "quickcut/QuickCutModel.h"
#include "kit/Preferences.h"
#include "kit/ToastCenter.h"

#include "QuickCutTestServices.h"
#include "TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class QuickCutFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = std::make_unique<QuickCutTestServices>(preferences, folder.filePath(QStringLiteral("Library")));
    }

    void TearDown() override
    {
        models.clear();
        player.invalidate();
    }

    MediaClip adopt(const QString& path, const QString& title, std::optional<OutputFormat> format = std::nullopt)
    {
        const QFuture<MediaClip> adopted = app->library()->adopt(path, title, format);
        EXPECT_TRUE(TestSupport::waitFor(adopted));
        return adopted.result();
    }

    // A model on the clip, tied to the services and the player, as the
    // window sets it up.
    QuickCutModel& open(const MediaClip& clip, double inPoint, double outPoint, bool withPlayer = true)
    {
        models.push_back(std::make_unique<QuickCutModel>(clip, inPoint, outPoint, &preferences));
        QuickCutModel& model = *models.back();
        model.setServices(app->services());
        if (withPlayer)
            model.setPlayer(&player);
        return model;
    }

    // The window's load of a clip: the player gets it, then the model prepares.
    void load(QuickCutModel& model, const MediaClip& clip)
    {
        player.load(PlaybackSource::file(clip.fileURL), clip.duration);
        player.stopAt = model.outPoint();
        player.restartAt = model.inPoint();
        player.seek(model.inPoint());
        model.preparePreview();
        model.prepareCaptions();
    }

    std::optional<QString> toastText(const QuickCutModel& model) const
    {
        const auto& current = model.toasts()->current();
        return current ? std::optional(current->text) : std::nullopt;
    }

    QTemporaryDir folder;
    Preferences preferences{folder.filePath(QStringLiteral("settings.ini"))};
    std::unique_ptr<QuickCutTestServices> app;
    PlayerController player;
    std::vector<std::unique_ptr<QuickCutModel>> models;
};
