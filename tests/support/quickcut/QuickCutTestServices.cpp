/*
 * Builds the Quick Cut window's real services around one library folder. services() hands them out
 * as non-owning pointers, with callbacks that append to this object's public lists, so this object
 * must outlive the services it returns.
 */
#include "QuickCutTestServices.h"

#include "kit/CensorSettings.h"
#include "kit/Preferences.h"

// m_branding reads the library store's root, so m_library must stay declared before it.
QuickCutTestServices::QuickCutTestServices(Preferences& preferences, const QString& libraryRoot)
    : m_library(libraryRoot), m_branding(m_library.store().root())
{
    // The preferences are captured by reference, so the list comes from their current state each
    // time the engine asks.
    m_exporter.setCensorListSource([&preferences] { return CensorSettings::list(preferences); });
}

QuickCutServices QuickCutTestServices::services()
{
    QuickCutServices services;
    services.library = &m_library;
    services.exporter = &m_exporter;
    services.branding = &m_branding;
    services.decorations = &m_decorations;
    services.setLastSavedPath = [this](const QString& path) { lastSavedPath = path; };
    services.reportOrphanedFailure = [this](const QString& message) { orphanedFailures.append(message); };
    services.reportKeptMovie = [this](const KeptMovie& kept) { keptMovies.append(kept); };
    services.addToEditor = [this](const MediaClip& clip, double inPoint, double outPoint,
                                  const std::optional<Reframe>& reframe, const std::optional<CaptionStyle>& captions,
                                  const std::optional<Headline>& headline) {
        // Each request keeps its arguments as given, so a test can compare the range and options
        // Quick Cut passed.
        sentToEditor.append({clip, inPoint, outPoint, reframe, captions, headline});
    };
    // The desktop's own clipboard, file manager and browser, as the application hands them.
    services.useDesktop();
    return services;
}
