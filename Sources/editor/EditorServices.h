#pragma once

#include "library/MediaClip.h"
#include "library/MediaPlayer.h"
#include "kit/Preferences.h"
#include "kit/ViewerDecorations.h"

#include <QFuture>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class BrandingStore;
class ClipLibrary;
class ExportEngine;
class ProjectController;
class TimelineModel;

// What the clip editor uses of the application: the shared library, sequence,
// projects, export engine, branding and preferences, and two application
// actions. The coordinator hands them over; the pointers are weak and an
// empty action does nothing, so the editor simply stops doing what needs a
// service that is gone.
struct EditorServices {
    QPointer<ClipLibrary> library;
    QPointer<TimelineModel> timeline;
    QPointer<ProjectController> projects;
    QPointer<ExportEngine> exporter;
    QPointer<BrandingStore> branding;
    QPointer<Preferences> preferences;
    // What the editor's player is told (sound off, say).
    MediaPlayer::Options playerOptions;
    // What the viewer lays over the picture or leaves off.
    QPointer<ViewerDecorations> decorations;
    // Records the last file saved, for the whole application.
    std::function<void(const QString& path)> setLastSavedPath;
    // Asks the user for a media file and adds it to the library; none when
    // the user cancels or the import fails (the application reports that).
    std::function<QFuture<std::optional<MediaClip>>()> importFile;
};
