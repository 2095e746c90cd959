#pragma once

#include "core/reframe/Reframe.h"
#include "core/reframe/UnitRect.h"
#include "kit/WorkPriority.h"
#include "reframe/FaceFinder.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class ReframePreview;
class ToastCenter;

// The framing work of one clip window, as Quick Cut and the editor share it:
// the live preview of the reframed picture, one face search at a time with
// its busy flag, and what the Find Face button tells the user. The window's
// model keeps which framing is current and decides what a found face does to
// it. Main thread only.
class FramingSession : public QObject {
    Q_OBJECT
public:
    using Found = std::function<void(const std::optional<UnitRect>& face)>;
    using Apply = std::function<void(const Reframe& reframe)>;

    // The toasts are the window's; the session speaks through them while they last.
    explicit FramingSession(ToastCenter* toasts, QObject* parent = nullptr);
    // A search still running is stopped (its ffmpeg runs end at once) and
    // waited for; its `found` is not called.
    ~FramingSession() override;

    ReframePreview* preview() const { return m_preview; }
    bool isFindingFace() const { return m_isFindingFace; }

    // Looks for the steadiest face in from … to of the file, its programs at
    // the given priority, and hands the result to `found` back on this
    // thread; the search counts as running until `found` has returned, so
    // whoever waits for its end sees what `found` did. Refused while a search
    // runs (a ready future; `found` is not called). The future ends when
    // `found` has run.
    QFuture<void> findFace(const QUrl& file, double from, double to, ProcessPriority priority, Found found);

    // What a face search the user asked for tells: no face, "No face found";
    // a face, the framing placed around it handed to `apply`, then "Framed the face".
    void frameAnnounced(const std::optional<UnitRect>& face, const Reframe& current, const QSizeF& sourceSize,
                        const Apply& apply);

signals:
    void isFindingFaceChanged(bool finding);

private:
    void setFindingFace(bool finding);

    QPointer<ToastCenter> m_toasts;
    ReframePreview* m_preview;
    bool m_isFindingFace = false;
    FaceFinder m_faceFinder;
    QFuture<std::optional<UnitRect>> m_search;
    // Set when the session goes, to end a running search at once.
    std::shared_ptr<std::atomic_bool> m_stop = std::make_shared<std::atomic_bool>(false);
};
