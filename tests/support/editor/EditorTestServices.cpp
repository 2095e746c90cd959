/*
 * Builds the editor's real services around one library folder. services() hands them out as
 * non-owning pointers, plus callbacks that record into this object, so this object must outlive
 * anything using what services() returns.
 */
#include "EditorTestServices.h"

#include "kit/CensorSettings.h"
#include "kit/Preferences.h"

// m_library is declared before m_projects and m_branding, and both read its store's root here, so
// that declaration order must stay.
EditorTestServices::EditorTestServices(Preferences& preferences, const QString& libraryRoot)
    : m_preferences(preferences), m_library(libraryRoot), m_projects(m_library.store().root(), &m_timeline),
      m_branding(m_library.store().root())
{
    // The lambda holds the preferences by reference, so the list is read afresh each time the
    // engine calls it.
    m_exporter.setCensorListSource([&preferences] { return CensorSettings::list(preferences); });
}

EditorServices EditorTestServices::services()
{
    EditorServices services;
    services.library = &m_library;
    services.timeline = &m_timeline;
    services.projects = &m_projects;
    services.exporter = &m_exporter;
    services.branding = &m_branding;
    services.preferences = &m_preferences;
    services.decorations = &m_decorations;
    services.setLastSavedPath = [this](const QString& path) { lastSavedPath = path; };
    services.reportKeptMovie = [this](const KeptMovie& kept) { keptMovies.append(kept); };
    services.importFile = [this] {
        return importFile ? importFile() : QtFuture::makeReadyFuture(std::optional<MediaClip>());
    };
    return services;
}
