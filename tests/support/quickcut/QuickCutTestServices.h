#pragma once

#include "core/captions/CaptionStyle.h"
#include "core/captions/Headline.h"
#include "core/reframe/Reframe.h"
#include "export/BrandingStore.h"
#include "export/ExportEngine.h"
#include "kit/ViewerDecorations.h"
#include "library/ClipLibrary.h"
#include "library/MediaClip.h"
#include "quickcut/QuickCutServices.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Preferences;

// The real services a Quick Cut window uses, made as the application makes
// them but without it: a clip library at the given folder, the export engine
// (its swear words read from the preferences), the branding store in the
// library's folder and the viewers' decorations. The application's actions
// are recorded for the test to read.
class QuickCutTestServices {
public:
    // What Quick Cut asked the clip editor to take.
    struct EditorRequest {
        MediaClip clip;
        double inPoint = 0;
        double outPoint = 0;
        std::optional<Reframe> reframe;
        std::optional<CaptionStyle> captions;
        std::optional<Headline> headline;
    };

    QuickCutTestServices(Preferences& preferences, const QString& libraryRoot);

    ClipLibrary* library() { return &m_library; }
    ExportEngine* exporter() { return &m_exporter; }
    BrandingStore* branding() { return &m_branding; }
    ViewerDecorations* decorations() { return &m_decorations; }

    // Handles on the services above, with actions that record into these.
    QuickCutServices services();
    std::optional<QString> lastSavedPath;
    QStringList orphanedFailures;
    QList<KeptMovie> keptMovies;
    QList<EditorRequest> sentToEditor;

private:
    ClipLibrary m_library;
    ExportEngine m_exporter;
    BrandingStore m_branding;
    ViewerDecorations m_decorations;
};
