#pragma once

#include "core/downloads/OutputFormat.h"
#include "core/export/KeptMovie.h"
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

// What the export's save dialog is asked: the proposed file name (with its
// extension), the folder to start in ("" for the dialog's own) and the one
// allowed format.
struct ExportDestinationRequest {
    QString proposedName;
    QString folder;
    OutputFormat format = OutputFormat::mp4;
};

// What the clip editor uses of the application: the shared library, sequence,
// projects, export engine, branding and preferences, two application
// actions and the save dialog, so the model itself shows no UI. The coordinator hands them over; the pointers are weak and an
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
    // Tells the user, in a message that stays, of a finished movie that
    // could not reach its folder and is kept elsewhere.
    std::function<void(const KeptMovie& kept)> reportKeptMovie;
    // Asks the user for a media file and adds it to the library; none when
    // the user cancels or the import fails (the application reports that).
    std::function<QFuture<std::optional<MediaClip>>()> importFile;
    // Asks where an export goes: the chosen path, or none when the user
    // cancels. The editor's window puts its own dialog here when none is given.
    std::function<std::optional<QString>(const ExportDestinationRequest& request)> chooseExportDestination;
};
