#pragma once

#include "editor/EditorModel.h"
#include "core/sequence/TimelineClip.h"

#include <QObject>
#include <QPointer>
#include <QRectF>

#include <functional>
#include <optional>

class QWidget;

// The two trim handles laid over the selected block: dragging one reports the
// edge, the clip as it was when the drag began and the pointer's whole
// travel in seconds, so a trim never gathers rounding from step to step.
class ClipEdgeHandles : public QObject {
    Q_OBJECT
public:
    using ClipEdge = EditorModel::ClipEdge;
    using TrimAction = std::function<void(ClipEdge edge, const TimelineClip& from, double seconds)>;

    static constexpr double handleWidth = 9;

    // The handles become children of host, hidden until placed.
    explicit ClipEdgeHandles(QWidget* host);
    ~ClipEdgeHandles() override;

    // The selected clip and the zoom, as the timeline draws them now.
    void setClip(const TimelineClip& clip) { m_clip = clip; }
    const TimelineClip& clip() const { return m_clip; }
    void setZoom(double zoom) { m_zoom = zoom; }
    double zoom() const { return m_zoom; }
    TrimAction onTrim;

    // Lays the handles over the block's frame (in host coordinates).
    void place(const QRectF& blockFrame);
    // Hides them; a drag in progress is forgotten.
    void hide();
    bool isShown() const;

    QWidget* handle(ClipEdge edge) const;
    // The clip as it was when the current drag began; none between drags.
    const std::optional<TimelineClip>& original() const { return m_original; }

    // One movement of a drag on a handle, travel in points; the end of the drag.
    void dragChanged(ClipEdge edge, double travel);
    void dragEnded();

private:
    TimelineClip m_clip;
    double m_zoom = EditorModel::defaultZoom;
    std::optional<TimelineClip> m_original;
    QPointer<QWidget> m_start;
    QPointer<QWidget> m_end;
};
