#pragma once

#include "core/quickcut/TrimStripGeometry.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class SecondsBinding;

// The strip on which the user chooses a selection: the clip's pictures and
// waveform, the parts outside the selection dimmed, a yellow handle at each
// end of it and a red playhead. Dragging a handle writes its time into the
// caller's binding (only the drag's travel counts, so a handle grabbed off
// centre does not jump); pressing or dragging anywhere else on the media
// reports the time under the pointer through scrubbed() and leaves seeking
// to the caller. The strip owns no times.
class RangeTrimView : public QWidget {
    Q_OBJECT
public:
    using Handle = TrimStripGeometry::Handle;

    RangeTrimView(SecondsBinding* inPoint, SecondsBinding* outPoint, QWidget* parent = nullptr);

    void setFilmstrip(const QList<QImage>& filmstrip);
    void setWaveform(const std::optional<QImage>& waveform);
    // The length the strip's width stands for.
    void setDuration(double seconds);
    double duration() const { return m_duration; }
    // No playhead is drawn without one.
    void setPlayhead(std::optional<double> seconds);
    std::optional<double> playhead() const { return m_playhead; }
    // The height of the strip itself; the widget is 2 × overhang taller.
    void setStripHeight(double points);

    TrimStripGeometry stripGeometry() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The user scrubbed to a time or moved a handle to it.
    void scrubbed(double seconds);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // The point in strip coordinates (the overhang band above is negative).
    QPointF stripPoint(const QPointF& widgetPoint) const;
    std::optional<Handle> handleAt(const QPointF& stripPoint) const;
    void scrub(const QPointF& stripPoint);
    void dragHandle(Handle handle, double travel);
    double inPoint() const;
    double outPoint() const;

    QPointer<SecondsBinding> m_inPoint;
    QPointer<SecondsBinding> m_outPoint;
    QList<QImage> m_filmstrip;
    std::optional<QImage> m_waveform;
    double m_duration = 0;
    std::optional<double> m_playhead;
    double m_stripHeight = 54;

    // The press under way: a handle grab or a scrub.
    std::optional<Handle> m_grabbed;
    bool m_scrubbing = false;
    double m_pressX = 0;
    // The dragged handle's position when its drag began; one for both handles.
    std::optional<double> m_dragAnchorX;
};
