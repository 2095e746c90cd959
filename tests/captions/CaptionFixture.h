#pragma once

#include "captions/CaptionController.h"
#include "core/captions/TranscriptStore.h"
#include "library/MediaClip.h"
#include "kit/Preferences.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>

// A caption controller showing a clip whose transcript file already holds
// the given words, as after an earlier listen: the views' tests start here
// without running the speech engine.
struct CaptionFixture {
    QTemporaryDir folder;
    QString media = folder.filePath(QStringLiteral("Media/clip"));
    Preferences preferences{folder.filePath(QStringLiteral("settings.ini"))};
    std::unique_ptr<CaptionController> controller = std::make_unique<CaptionController>(&preferences);

    static TranscriptWord word(const char* text, double start, double end,
                               std::optional<double> confidence = std::nullopt)
    {
        return TranscriptWord{QString::fromUtf8(text), start, end, confidence};
    }

    // Loads a clip of duration seconds; with words, its stored transcript
    // covers the whole clip.
    void load(const std::optional<QList<TranscriptWord>>& words, double duration = 10,
              std::optional<int> timing = Transcript::currentTiming)
    {
        if (words) {
            Transcript transcript = Transcript::make(QStringLiteral("en-US"), QStringLiteral("pocketsphinx"), 0,
                                                     duration, *words);
            transcript.timing = timing;
            TranscriptStore().save(transcript, media);
        }
        MediaClip clip;
        clip.id = QUuid::createUuid();
        clip.title = QStringLiteral("Clip");
        clip.fileURL = QUrl::fromLocalFile(folder.filePath(QStringLiteral("clip.mp4")));
        clip.duration = duration;
        clip.hasAudio = true;
        controller->load(clip, media);
    }

    std::optional<Transcript> stored() const { return TranscriptStore().load(media); }
    QString transcriptPath() const { return TranscriptStore().url(media); }
};
