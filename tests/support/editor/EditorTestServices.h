#pragma once

#include "editor/EditorServices.h"
#include "export/BrandingStore.h"
#include "export/ExportEngine.h"
#include "kit/ViewerDecorations.h"
#include "library/ClipLibrary.h"
#include "sequence/ProjectController.h"
#include "sequence/TimelineModel.h"

#include <QString>

#include <optional>

class Preferences;

// The real services the clip editor uses, made as the application makes them
// but without it: a clip library at the given folder, the sequence and its
// projects and the branding store in the library's folder, the export engine
// (its swear words read from the preferences) and the viewers' decorations.
// The last saved file and the kept movies are recorded; importing finds nothing unless a test
// sets its own.
class EditorTestServices {
public:
    EditorTestServices(Preferences& preferences, const QString& libraryRoot);

    ClipLibrary* library() { return &m_library; }
    TimelineModel* timeline() { return &m_timeline; }
    ProjectController* projects() { return &m_projects; }
    ExportEngine* exporter() { return &m_exporter; }
    BrandingStore* branding() { return &m_branding; }
    ViewerDecorations* decorations() { return &m_decorations; }

    // Handles on the services above, with actions that use these.
    EditorServices services();
    std::optional<QString> lastSavedPath;
    // The finished movies the editor told of as kept out of their folder.
    QList<KeptMovie> keptMovies;
    std::function<QFuture<std::optional<MediaClip>>()> importFile;

private:
    Preferences& m_preferences;
    ClipLibrary m_library;
    TimelineModel m_timeline;
    ProjectController m_projects;
    ExportEngine m_exporter;
    BrandingStore m_branding;
    ViewerDecorations m_decorations;
};
