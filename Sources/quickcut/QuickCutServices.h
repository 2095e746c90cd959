#pragma once

#include "core/captions/CaptionStyle.h"
#include "core/captions/Headline.h"
#include "core/export/KeptMovie.h"
#include "library/MediaClip.h"
#include "library/MediaPlayer.h"
#include "core/reframe/Reframe.h"
#include "kit/ViewerDecorations.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class BrandingStore;
class ClipLibrary;
class ExportEngine;

// What Quick Cut uses of the application: the one clip library, export
// engine and branding store, the application's actions and the desktop's
// (clipboard, file manager, browser), so the model itself shows no UI. The coordinator
// hands them over; each may be gone (the pointers are weak, an empty action
// does nothing), and Quick Cut then does what needs it no more.
struct QuickCutServices {
    QPointer<ClipLibrary> library;
    QPointer<ExportEngine> exporter;
    QPointer<BrandingStore> branding;
    // What the window's player is told (sound off, say).
    MediaPlayer::Options playerOptions;
    // What the viewer lays over the picture or leaves off.
    QPointer<ViewerDecorations> decorations;
    // Records the last file saved to Downloads, for the whole application.
    std::function<void(const QString& path)> setLastSavedPath;
    // Tells the user of a save that failed after its window had gone.
    std::function<void(const QString& message)> reportOrphanedFailure;
    // Tells the user, in a message that stays, of a finished movie that
    // could not reach its folder and is kept elsewhere.
    std::function<void(const KeptMovie& kept)> reportKeptMovie;
    // Puts a selection into the clip editor's sequence and shows the editor.
    std::function<void(const MediaClip& clip, double inPoint, double outPoint, const std::optional<Reframe>& reframe,
                       const std::optional<CaptionStyle>& captions, const std::optional<Headline>& headline)>
        addToEditor;
    // The desktop: puts text on the clipboard, shows a file in the file
    // manager, opens a web address in the browser.
    std::function<void(const QString& text)> copyText;
    std::function<void(const QString& path)> revealFile;
    std::function<void(const QString& address)> openAddress;

    // Hands the three desktop actions to this computer's own clipboard, file
    // manager and browser.
    void useDesktop();
};
