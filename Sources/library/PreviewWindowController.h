#pragma once

#include "library/MediaClip.h"
#include "library/MediaPlayer.h"
#include "kit/ClipWindowController.h"

#include <QPointer>

class AudioArtView;
class ClipLibrary;
class PlayerController;
class PlayerView;
class PreviewModel;
class QLabel;
class QMenu;
class QStackedLayout;
class QWidget;
class ToastCenter;

// The preview window: plays one library clip (the video in the player view,
// an audio clip in the audio art view) and offers Quick Cut, adding it to the
// Clip Editor and saving the whole clip to Downloads. Those three are asked
// for through signals: the windows and the saving belong to the coordinator.
class PreviewWindowController : public ClipWindowController {
    Q_OBJECT
public:
    PreviewWindowController(const MediaClip& clip, ClipLibrary* library, QObject* parent = nullptr);
    PreviewWindowController(const MediaClip& clip, ClipLibrary* library, const MediaPlayer::Options& playerOptions,
                            QObject* parent = nullptr);
    ~PreviewWindowController() override;

    // Shows another clip in the open window.
    void show(const MediaClip& clip);
    // Tells the user where the whole clip was saved.
    void showSaved(const QString& path);

    PlayerController* player() const { return m_player; }
    PreviewModel* model() const { return m_model; }
    ToastCenter* toasts() const { return m_toasts; }
    QMenu* contextMenu() const { return m_menu; }
    // Whether the shortcut hints are visible now.
    bool hintsVisible() const;

signals:
    void quickCutRequested(const MediaClip& clip);
    void addToEditorRequested(const MediaClip& clip);
    void saveFullRequested(const MediaClip& clip);

protected:
    void windowWillClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static QWidget* makeRoot();
    bool handleKey(QKeyEvent* event);
    void makeActions();
    void populate(QMenu* menu);
    void load(const MediaClip& clip);
    void refresh();
    std::optional<MediaClip> currentClip() const;

    ClipLibrary* m_library;
    PlayerController* m_player;
    PreviewModel* m_model;
    ToastCenter* m_toasts;
    QMenu* m_menu;
    QLabel* m_subtitle = nullptr;
    QWidget* m_stage = nullptr;
    PlayerView* m_video = nullptr;
    AudioArtView* m_audio = nullptr;
    QWidget* m_hints = nullptr;
    bool m_hovering = false;
};
