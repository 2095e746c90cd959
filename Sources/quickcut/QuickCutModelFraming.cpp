#include "quickcut/QuickCutModel.h"

#include "quickcut/QuickCutPreferences.h"
#include "reframe/ReframePreview.h"
#include "core/reframe/SavedLayout.h"
#include "kit/Theme.h"
#include "kit/WorkPriority.h"

#include <QUrl>

#include <utility>

void QuickCutModel::reactToReframe(const Reframe& reframe)
{
    const Reframe before = m_previousReframe;
    m_previousReframe = reframe;
    if (reframe == before)
        return;
    preview()->update(reframe);
    QuickCutPreferences::remember(*m_preferences, reframe);
    emit reframeChanged(reframe);
    // Only the first vertical non-blur framing of a clip looks by itself;
    // later changes (a dragged box, another shape) do not.
    if (reframe.canvas != CanvasShape::original && reframe.style != Reframe::Style::blur && !m_didLookForFace)
        findFace(false);
}

void QuickCutModel::makeVertical(Reframe::Style style)
{
    Reframe next = reframe();
    next.style = style;
    if (next.canvas == CanvasShape::original)
        next.canvas = CanvasShape::portrait;
    setReframe(next);
}

QFuture<void> QuickCutModel::findFace(bool announce)
{
    const std::optional<MediaClip> found = clip();
    if (!canReframe() || !found || !found->naturalSize || isFindingFace())
        return QtFuture::makeReadyFuture();
    m_didLookForFace = true;
    m_faceFramed = std::make_shared<QPromise<std::optional<Reframe>>>();
    m_faceFramed->start();
    const QUuid searched = found->id;
    const QSizeF size = *found->naturalSize;
    // Only a shape framed on the face searches, quiet or asked for: the
    // preview and a save wait for the framing it leaves, so it goes before
    // side work, beside a listen, rather than yielding to it.
    return m_framing->findFace(found->fileURL, inPoint(), outPoint(), ProcessPriority::urgent,
                               [this, announce, searched, size](const std::optional<UnitRect>& face) {
                                   applyFace(face, announce, searched, size);
                               });
}

void QuickCutModel::applyFace(const std::optional<UnitRect>& face, bool announce, const QUuid& searchedClip,
                              const QSizeF& sourceSize)
{
    // Another clip was opened meanwhile: the face belongs to the old one.
    const bool sameClip = m_clipID == searchedClip;
    if (sameClip)
        frameFace(face, announce, sourceSize);
    // Settled once its framing is in place, so that whoever waits for the
    // search (a save) sees the framing it left.
    settleFaceSearch(sameClip ? std::optional(reframe()) : std::nullopt);
}

void QuickCutModel::settleFaceSearch(const std::optional<Reframe>& framing)
{
    const std::shared_ptr<QPromise<std::optional<Reframe>>> settled = std::exchange(m_faceFramed, nullptr);
    if (!settled)
        return;
    settled->addResult(framing);
    settled->finish();
}

QFuture<std::optional<Reframe>> QuickCutModel::faceFramed() const
{
    if (m_faceFramed)
        return m_faceFramed->future();
    return QtFuture::makeReadyFuture(std::optional<Reframe>());
}

void QuickCutModel::frameFace(const std::optional<UnitRect>& face, bool announce, const QSizeF& sourceSize)
{
    if (announce) {
        m_framing->frameAnnounced(face, reframe(), sourceSize, [this](const Reframe& framed) { setReframe(framed); });
        return;
    }
    const std::optional<SavedLayout> saved = QuickCutPreferences::lastSavedLayout(*m_preferences);
    if (saved && saved->suits(face, sourceSize.width(), sourceSize.height())) {
        if (saved->reframe != reframe()) {
            setReframe(saved->reframe);
            showToast(QStringLiteral("arrow.uturn.backward.circle"), Theme::green(),
                      QStringLiteral("Framed like your last clip. Choose Find Face to frame it afresh."), 5);
        }
        return;
    }
    if (face)
        setReframe(FaceFinder::framing(reframe(), *face, sourceSize));
}
