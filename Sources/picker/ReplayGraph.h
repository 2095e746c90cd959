#pragma once

#include "core/downloads/ReplayAnalysis.h"

#include <QList>
#include <QPainterPath>
#include <QWidget>

// How often viewers went back to each part of the video, drawn as a filled
// curve over the strip's stretch, with numbered markers at the most replayed
// moments. Pressing or dragging on it asks for a seek to the time under the
// pointer; a marker asks for its moment to be selected. It owns no times: its
// owner hands in the values again whenever they change.
class ReplayGraph : public QWidget {
    Q_OBJECT
public:
    explicit ReplayGraph(QWidget* parent = nullptr);

    // Heat values 0…1 spread evenly from start to start + length.
    void setSamples(const QList<double>& samples);
    // In ranking order: the first is marker 1.
    void setMoments(const QList<ReplayMoment>& moments);
    void setWindow(double start, double length);
    // The empty margin left and right of the curve (the strip's handle width).
    void setInset(double points);
    void setDot(double points);

    // The curve through the samples in an area of w × h; closed along the
    // bottom edge for the fill, open for the line.
    static QPainterPath curve(const QList<double>& samples, double w, double h, bool closed);
    // The curve area's width for a graph this wide: never below 1.
    double curveWidth() const;
    // The time for a point x in the widget, held inside the window.
    double timeAt(double x) const;
    // Where a moment's marker lies; none when its peak is outside the window.
    std::optional<QRectF> markerRect(const ReplayMoment& moment) const;

    QSize sizeHint() const override { return QSize(300, 30); }
    QSize minimumSizeHint() const override { return QSize(40, 30); }

signals:
    // An absolute time, not one relative to the window's start.
    void seekRequested(double seconds);
    void momentSelected(const ReplayMoment& moment);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The topmost marker under a point: later moments are drawn on top.
    std::optional<int> markerAt(const QPointF& point) const;

    QList<double> m_samples;
    QList<ReplayMoment> m_moments;
    double m_start = 0;
    double m_length = 0;
    double m_inset = 14;
    double m_dot = 15;
    bool m_dragging = false;
};
