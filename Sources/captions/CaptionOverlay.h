#pragma once

#include "core/captions/CaptionCue.h"
#include "core/captions/CaptionStyle.h"
#include "captions/PictureRect.h"

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QWidget>

#include <functional>
#include <optional>

class CaptionLineView;

// The caption on screen at the playhead, drawn over the picture where the
// saved clip carries it; the owner may let the user drag it up or down.
// Everything it shows is set by the owner; it keeps only the drag's anchor.
// Lay it over the picture, filling the same space.
class CaptionOverlay : public QWidget {
    Q_OBJECT
public:
    using Move = std::function<void(double centre)>;

    explicit CaptionOverlay(QWidget* parent = nullptr);

    // The cues, on the same time line as the playhead.
    void setCues(const QList<CaptionCue>& cues);
    void setTime(double time);
    void setStyle(const CaptionStyle& style);
    // The output frame in pixels.
    void setVideoSize(const QSizeF& size);
    // Called while dragging with the captions' new centre as a fraction of
    // the frame height; none: the captions cannot be moved and the pointer
    // passes through them.
    void setOnMove(Move onMove);

    // The cue showing at a time: the first in the list whose span holds it.
    static std::optional<qsizetype> cueAt(const QList<CaptionCue>& cues, double time);

    // Where the line is drawn now, in this widget; empty when nothing shows.
    QRectF lineRect() const;
    // The line as drawn now, when a cue shows.
    std::optional<CaptionLineView> line() const;
    PictureRect picture() const;

    static inline const QString moveHelp = QStringLiteral("Drag up or down to move the captions");

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void refresh();

    QList<CaptionCue> m_cues;
    double m_time = 0;
    CaptionStyle m_style;
    QSizeF m_videoSize;
    Move m_onMove;

    std::optional<QPointF> m_pressAt; // global position of the press
    bool m_dragging = false;
    std::optional<double> m_dragStart;
};
