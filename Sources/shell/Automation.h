#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QSize>
#include <QString>

class AppCoordinator;
class EditorWindowController;
class ExportSheet;
class PlayerController;
class PreviewWindowController;
class QuickCutWindowController;
class SectionPickerModel;
class ViewerDecorations;

// What a script running inside the application (the demo) may use beyond the
// coordinator's own actions: the open windows with their models, the export
// sheet over the editor, the viewers' shared decorations, a player shown at a
// set moment, and what the open windows still wait for before a picture of
// them shows where they stand. Product code never calls it; the coordinator
// hands one out on request. A copy remembers what it saw of each player
// between looks, so one wait keeps one copy.
class Automation {
public:
    // The open windows; null when closed or when the application is gone.
    PreviewWindowController* preview() const;
    QuickCutWindowController* quickCut() const;
    EditorWindowController* editor() const;
    // The section picker's model while its window is open.
    SectionPickerModel* picker() const;
    // The export sheet shown over the editor; null when none is up.
    ExportSheet* exportSheet() const;
    ViewerDecorations* decorations() const;

    // Publishes a playhead and a playing flag while the engine stays where it
    // is: the views draw as if it played there, so a picture of a scripted
    // moment needs no decoding.
    static void showAt(PlayerController* player, double seconds, bool playing);

    // What the open windows still wait for, "" once nothing: the library's
    // filmstrips and waveforms while Quick Cut or the editor shows them, the
    // last edit's undo step, each window's player, the editor's sequence and
    // a reframed picture being drawn. A player counts as settled once its
    // item has opened, no seek is on its way and it shows a picture; a paused
    // one also once no new picture came for quietMilliseconds.
    QString waitingFor();
    // The same for one player; "" without a player or an item.
    QString playerWaitingFor(const PlayerController* player);

    static constexpr int quietMilliseconds = 150;

private:
    friend class AppCoordinator;
    explicit Automation(const AppCoordinator* app) : m_app(app) {}

    struct Seen {
        quint64 frames = 0;
        QSize size;
        QElapsedTimer since;
    };
    QPointer<const AppCoordinator> m_app;
    QHash<const void*, Seen> m_seen;
};
