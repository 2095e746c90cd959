#pragma once

#include "library/MediaClip.h"

#include <QObject>
#include <QSizeF>
#include <QUuid>

#include <functional>
#include <optional>

class QTimer;

// The preview window's five commands, shared by its keys, menus and toolbar.
struct PreviewActions {
    std::function<void()> quickCut = [] {};
    std::function<void()> openEditor = [] {};
    std::function<void()> saveFull = [] {};
    std::function<void()> togglePlayback = [] {};
    std::function<void()> close = [] {};
};

// The preview window's state: the clip shown (looked up in the library by id)
// and the shortcut hints flashed for 5 s after each open or change of clip.
class PreviewModel : public QObject {
    Q_OBJECT
public:
    static constexpr int hintFlashMs = 5000;

    explicit PreviewModel(const QUuid& clipID, QObject* parent = nullptr);

    QUuid clipID() const { return m_clipID; }
    void setClipID(const QUuid& id);
    bool hintsFlashing() const { return m_hintsFlashing; }
    // Shows the hints now and hides them 5 s after the latest call.
    void flashHints();

    PreviewActions actions;

    // What a key press does in the preview window.
    enum class Command { none, seekBack, seekBackLong, seekForward, seekForwardLong, togglePlayback, close, quickCut,
                         openEditor, saveFull };
    static Command command(int key, Qt::KeyboardModifiers modifiers, const QString& text);
    // The window's content size for a clip.
    static QSizeF size(const MediaClip& clip);
    // "1:35 · 1920 × 1080 · MP4"; empty without a clip.
    static QString subtitle(const std::optional<MediaClip>& clip);

signals:
    void clipIDChanged();
    void hintsFlashingChanged();

private:
    QUuid m_clipID;
    bool m_hintsFlashing = false;
    QTimer* m_flash;
};
