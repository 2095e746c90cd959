/*
 * Runs one face search at a time for a clip window and turns its outcome into a framing and a
 * toast. findFace() raises the busy flag, starts the finder with the shared stop flag, and lowers
 * the flag only after the caller's callback has run. frameAnnounced() turns a result into either a
 * warning or a framing handed to apply followed by a confirmation. The destructor only sets the
 * stop flag.
 */
#include "reframe/FramingSession.h"

#include "kit/Async.h"
#include "kit/Theme.h"
#include "kit/ToastCenter.h"
#include "reframe/ReframePreview.h"

FramingSession::FramingSession(ToastCenter* toasts, QObject* parent)
    : QObject(parent), m_toasts(toasts), m_preview(new ReframePreview(this))
{
}

FramingSession::~FramingSession()
{
    // A stopped search ends by itself, its ffmpeg runs at once; it owns all
    // it touches, so nobody waits for it.
    m_stop->store(true);
}

QFuture<void> FramingSession::findFace(const QUrl& file, double from, double to, ProcessPriority priority,
                                       Found found)
{
    // A request while a search runs gets an already finished future, and its found is never
    // called.
    if (m_isFindingFace)
        return QtFuture::makeReadyFuture();
    setFindingFace(true);
    // The stop flag is shared, so the search may still hold it after the session is gone.
    m_search = m_faceFinder.findFace(file, from, to, priority, m_stop);
    // The busy flag drops only after found returns, so a listener to isFindingFaceChanged(false)
    // already sees what found did.
    return Async::whenDone(m_search, this, [this, found = std::move(found)](QFuture<std::optional<UnitRect>> done) {
        // A search never fails and is stopped only as this goes.
        found(done.resultCount() > 0 ? done.result() : std::nullopt);
        setFindingFace(false);
    });
}

void FramingSession::frameAnnounced(const std::optional<UnitRect>& face, const Reframe& current,
                                    const QSizeF& sourceSize, const Apply& apply)
{
    // With no face, the framing is left as it is and the user is only warned.
    if (!face) {
        if (m_toasts)
            m_toasts->show(ToastMessage{QStringLiteral("exclamationmark.triangle.fill"), Theme::yellow(),
                                        QStringLiteral("No face found. Drag the box onto the face yourself."),
                                        std::nullopt},
                           5);
        return;
    }
    // The new framing goes through apply before the toast, so the caller already has it when the
    // toast shows.
    apply(FaceFinder::framing(current, *face, sourceSize));
    if (m_toasts)
        m_toasts->show(ToastMessage{QStringLiteral("person.fill.viewfinder"), Theme::green(),
                                    QStringLiteral("Framed the face"), std::nullopt},
                       6);
}

void FramingSession::setFindingFace(bool finding)
{
    // Emits only on a real change, so listeners never get the same value twice in a row.
    if (finding == m_isFindingFace)
        return;
    m_isFindingFace = finding;
    emit isFindingFaceChanged(finding);
}
