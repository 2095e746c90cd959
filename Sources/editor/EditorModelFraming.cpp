/*
 * Carries out the editor's framing, caption, headline and word-fixing operations. Each one reads
 * the selected piece and its library source, writes changes back through the timeline or the
 * project controller, and shows the resulting framing in the preview. The face search runs
 * asynchronously, and its answer is checked against the current selection before setFraming
 * applies it. The output size comes from the timeline under the project's canvas and feeds both
 * the platform verdict and the caption cues, so each of these returns nothing when a service it
 * needs is gone. The word fixer is a CaptionController that lives until finishFixingWords releases
 * it.
 */
#include "editor/EditorModel.h"

#include "captions/CaptionController.h"
#include "captions/SequenceCaptions.h"
#include "library/ClipLibrary.h"
#include "reframe/ReframePreview.h"
#include "sequence/ProjectController.h"
#include "core/sequence/SequenceEditing.h"
#include "sequence/TimelineModel.h"

// Stores the framing on the selected piece and shows it in the preview. A framing equal to the
// stored one returns early, so the timeline gets no update.
void EditorModel::setFraming(const Reframe& reframe)
{
    std::optional<TimelineClip> clip = selectedClip();
    if (!clip || !m_services.timeline)
        return;
    if (clip->reframe == reframe)
        return;
    clip->reframe = reframe;
    m_services.timeline->update(*clip);
    Reframe shown = reframe;
    // The preview is always given the project's current canvas, or original when there is no
    // project controller, whatever canvas the stored framing carries.
    shown.canvas = m_services.projects ? m_services.projects->current().canvas : CanvasShape::original;
    preview()->update(shown);
}

// Gives every video piece the chosen style and the current canvas. Pieces whose source is audio or
// has left the library are skipped, and the selection and face search then follow.
void EditorModel::makeVertical(Reframe::Style style)
{
    TimelineModel* timeline = m_services.timeline;
    ClipLibrary* library = m_services.library;
    ProjectController* projects = m_services.projects;
    if (!timeline || !library || !projects)
        return;
    // Only an original canvas is switched to portrait; any other canvas is kept and used as it is.
    if (projects->current().canvas == CanvasShape::original)
        projects->setCanvas(CanvasShape::portrait);
    const CanvasShape canvas = projects->current().canvas;

    const auto isVideo = [library](const TimelineClip& clip) {
        const std::optional<MediaClip> source = library->clip(clip.sourceID);
        return source && source->kind == MediaKind::video;
    };
    // Each changed piece is its own update; the timeline joins updates this
    // close together into one undo step.
    const QList<TimelineClip> clips = timeline->clips();
    // The loop walks a snapshot taken before any update, so the timeline changing its list
    // mid-loop does not disturb it.
    for (TimelineClip clip : clips) {
        if (!isVideo(clip))
            continue;
        // A piece with no framing starts from a default Reframe. A piece already in the style is
        // left untouched, its canvas included.
        Reframe reframe = clip.reframe.value_or(Reframe());
        if (reframe.style == style)
            continue;
        reframe.canvas = canvas;
        reframe.style = style;
        clip.reframe = reframe;
        timeline->update(clip);
    }

    // With a selection, only the preview is refreshed. Without one, the first video piece is
    // selected, syncMode runs, and the loop stops there.
    if (const std::optional<TimelineClip> selected = selectedClip()) {
        preview()->update(framing(*selected));
    } else {
        for (const TimelineClip& clip : timeline->clips()) {
            if (isVideo(clip)) {
                timeline->setSelectedID(clip.id);
                syncMode();
                break;
            }
        }
    }
    // The blur style needs no face, so only the other styles start a search on the selected piece.
    if (style != Reframe::Style::blur)
        findFace();
}

// Searches the selected piece's source between its in and out points. A piece with no source or no
// natural size gets a ready future, and nothing is applied. The id and the source size are
// captured so that applyFace can compare the selection when the answer arrives.
QFuture<void> EditorModel::findFace()
{
    const std::optional<TimelineClip> clip = selectedClip();
    const std::optional<MediaClip> source = selectedSource();
    if (!clip || !source || !source->naturalSize)
        return QtFuture::makeReadyFuture();
    const QUuid searched = clip->id;
    const QSizeF size = *source->naturalSize;
    return m_framing->findFace(source->fileURL, clip->inPoint, clip->outPoint, ProcessPriority::normal,
                               [this, searched, size](const std::optional<UnitRect>& face) {
                                   applyFace(face, searched, size);
                               });
}

// The result goes through setFraming, so a framed result equal to the stored one changes nothing.
void EditorModel::applyFace(const std::optional<UnitRect>& face, const QUuid& searched, const QSizeF& sourceSize)
{
    const std::optional<TimelineClip> clip = selectedClip();
    // The selection moved on meanwhile: the face belongs to another piece.
    if (!clip || clip->id != searched)
        return;
    // Placed on the framing as it is now, so a change made while the search
    // ran (another style, a moved box) is kept.
    m_framing->frameAnnounced(face, framing(*clip), sourceSize,
                              [this](const Reframe& framed) { setFraming(framed); });
}

// Returns none without a timeline or library. A missing project controller means the original
// canvas.
std::optional<QSize> EditorModel::outputSize() const
{
    if (!m_services.timeline || !m_services.library)
        return std::nullopt;
    const CanvasShape canvas = m_services.projects ? m_services.projects->current().canvas : CanvasShape::original;
    return m_services.timeline->renderSize(*m_services.library, canvas);
}

// Gives no verdict on the original canvas or without projects; otherwise it judges the total
// duration at the output's width and height.
std::optional<PlatformFit::Verdict> EditorModel::fit() const
{
    if (!m_services.projects || m_services.projects->current().canvas == CanvasShape::original)
        return std::nullopt;
    const std::optional<QSize> size = outputSize();
    if (!size)
        return std::nullopt;
    return PlatformFit::verdict(totalDuration(), size->width(), size->height());
}

// A plan exists only on a non-original canvas for a video source with a natural size. The source's
// size is truncated to whole pixels.
std::optional<LayoutPlan> EditorModel::selectedPlan() const
{
    if (!m_services.projects || m_services.projects->current().canvas == CanvasShape::original)
        return std::nullopt;
    const std::optional<TimelineClip> clip = selectedClip();
    const std::optional<MediaClip> source = selectedSource();
    if (!clip || !source || source->kind != MediaKind::video || !source->naturalSize)
        return std::nullopt;
    return LayoutPlan::make(framing(*clip), int(source->naturalSize->width()), int(source->naturalSize->height()));
}

// Gives cues for every piece, laid out at the output size. The list is empty when captions are off
// or any needed service or size is missing.
QList<CaptionCue> EditorModel::captionCues() const
{
    const std::optional<QSize> size = outputSize();
    if (!m_services.projects || !m_services.projects->current().captionsOn || !size || !m_services.timeline)
        return {};
    return m_captions->cues(m_services.timeline->clips(), m_services.projects->current().captionStyle, QSizeF(*size));
}

// Passes only the selected piece to the sequence captions, for the viewer's framing mode.
QList<CaptionCue> EditorModel::selectedClipCues() const
{
    const std::optional<QSize> size = outputSize();
    const std::optional<TimelineClip> clip = selectedClip();
    if (!m_services.projects || !m_services.projects->current().captionsOn || !size || !clip)
        return {};
    return m_captions->cues({*clip}, m_services.projects->current().captionStyle, QSizeF(*size));
}

Headline EditorModel::headline() const
{
    return m_services.projects ? m_services.projects->current().headline : Headline();
}

void EditorModel::setHeadline(const Headline& headline)
{
    if (m_services.projects)
        m_services.projects->setHeadline(headline);
}

// The project setting is written only when it changes, but listening starts again on every call
// with captions on. Turning captions off, or turning them on with no timeline, cancels listening.
void EditorModel::setCaptionsOn(bool on)
{
    ProjectController* projects = m_services.projects;
    if (!projects)
        return;
    if (projects->current().captionsOn != on)
        projects->setCaptionsOn(on);
    if (on && m_services.timeline)
        m_captions->listen(m_services.timeline->clips());
    else
        m_captions->cancel();
}

// Any previous fixer is scheduled for deletion before being replaced. The new one is parented to
// the model and loaded with the source and its media directory.
void EditorModel::fixWords()
{
    const std::optional<MediaClip> source = selectedSource();
    if (!source || !m_services.library)
        return;
    if (m_wordFixer)
        m_wordFixer->deleteLater();
    m_wordFixer = new CaptionController(m_services.preferences, this);
    m_wordFixer->load(*source, m_services.library->store().mediaDirectory(source->id));
    emit wordFixerChanged();
}

// Marks the fixed clip invalid in the sequence captions before the fixer is released, then tells
// views the fixer is gone.
void EditorModel::finishFixingWords()
{
    if (!m_wordFixer)
        return;
    if (const std::optional<QUuid>& id = m_wordFixer->clipID())
        m_captions->invalidate(*id);
    m_wordFixer->deleteLater();
    m_wordFixer = nullptr;
    emit wordFixerChanged();
}
