#pragma once

#include <QPointer>
#include <QSize>
#include <QWidget>

class ReframePreview;
class ViewerDecorations;

// The right pane of the reframing viewer: the live preview's picture fitted
// into the pane at the output's shape, the caller's overlay over it (the
// whole pane is the overlay's), and room for the divider on top.
class ResultPane : public QWidget {
    Q_OBJECT
public:
    explicit ResultPane(ReframePreview* preview, QWidget* parent = nullptr);

    // The output's size in pixels, which fixes the picture's shape.
    void setOutputSize(QSize size);
    // Where the result picture shows.
    QRectF pictureRect() const;
    // Takes the overlay over (any earlier one is deleted).
    void setOverlay(QWidget* overlay);
    QWidget* overlay() const { return m_overlay; }
    // The matte over the picture, under the overlay; none: no matte.
    void setDecorations(const ViewerDecorations* decorations);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<ReframePreview> m_preview;
    QSize m_outputSize;
    QPointer<QWidget> m_overlay;
    QPointer<const ViewerDecorations> m_decorations;
};
