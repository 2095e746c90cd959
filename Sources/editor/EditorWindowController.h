#pragma once

#include "editor/EditorServices.h"
#include "kit/ClipWindowController.h"

#include "editor/ExportSheet.h"
#include "editor/LibrarySidebar.h"

#include <QPointer>

class EditorModel;
class InspectorView;
class EditorView;
class PlayerController;
class QDialog;
class QKeyEvent;

// The clip editor window: makes the window's own player and editor model,
// hosts the editor's view, answers the editor's keys and tidies up on close
// (the project is saved, the model stopped, the player emptied). The window
// reopens with the frame the user last gave it, kept in the preferences.
class EditorWindowController : public ClipWindowController {
    Q_OBJECT
public:
    static inline const QString frameKey = QStringLiteral("TrimoraEditorWindow");
    static constexpr QSize defaultSize{1180, 740};
    static constexpr QSize minimumSize{940, 600};
    // The side columns' widths: least, first and most.
    static constexpr int sidebarMinimum = 200, sidebarIdeal = 236, sidebarMaximum = 320;
    static constexpr int inspectorMinimum = 250, inspectorIdeal = 280, inspectorMaximum = 360;

    explicit EditorWindowController(const EditorServices& services, QObject* parent = nullptr);
    ~EditorWindowController() override;

    EditorModel* model() const { return m_model; }
    PlayerController* player() const { return m_player; }
    EditorView* view() const { return m_view; }
    LibrarySidebar* sidebar() const { return m_sidebar; }
    InspectorView* inspector() const { return m_inspector; }
    // The word-fixing sheet while the model fixes words; null otherwise.
    QDialog* wordSheet() const { return m_wordSheet; }
    // What the sidebar's clip menu and "New" menu ask of the application.
    void setLibraryActions(LibrarySidebar::AppActions actions);

    // The key map's action for a key; true when the key was used.
    bool handleKey(QKeyEvent* event);
    // Whether a dialog or sheet over the window has the keys.
    bool hasSheet() const;

protected:
    void windowWillClose() override;

private:
    static Style windowStyle();
    void followWordFixer();

    EditorServices m_services;
    PlayerController* m_player;
    EditorModel* m_model;
    EditorView* m_view;
    LibrarySidebar* m_sidebar;
    InspectorView* m_inspector;
    QPointer<ExportSheet> m_exportSheet;
    QPointer<QDialog> m_wordSheet;
};
