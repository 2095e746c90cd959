#pragma once

#include "core/reframe/LayoutPlan.h"

#include <QList>
#include <QPointer>
#include <QSizeF>
#include <QWidget>

class CropBoxOverlay;
class PlayerController;
class ReframeBinding;
class ReframePreview;
class ResultPane;
class SourcePane;
class SplitDivider;
class ViewerDecorations;

// The source picture with the crop boxes of the framing on the left, the live
// reframed result on the right, and in the face cam layout the divider across
// the result. Every drag writes the framing through the binding at once;
// handing it to the preview is the caller's. The layout plan is made here
// from the framing and the source's natural size, so the boxes always match
// what the preview and the export draw.
class ReframingViewer : public QWidget {
    Q_OBJECT
public:
    // The result pane takes at most this share of the viewer's width.
    static constexpr double resultShare = 0.45;

    ReframingViewer(PlayerController* player, ReframePreview* preview, ReframeBinding* reframe, QSizeF sourceSize,
                    QWidget* parent = nullptr);

    // The caller's content over the result picture (captions, headline, the
    // result badge); the viewer takes it over.
    void setResultOverlay(QWidget* overlay);

    const LayoutPlan& plan() const { return m_plan; }
    SourcePane* sourcePane() const { return m_source; }
    ResultPane* resultPane() const { return m_result; }
    // The matte both panes lay over their pictures; none: no matte.
    void setDecorations(const ViewerDecorations* decorations);
    // The crop boxes, bottom to top; none for the blur layout.
    QList<CropBoxOverlay*> cropBoxes() const { return m_boxes; }
    // The divider, only in the face cam layout.
    SplitDivider* divider() const { return m_divider; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();
    void rebuildBoxes();
    void layoutPanes();

    QPointer<ReframeBinding> m_reframe;
    QSizeF m_sourceSize;
    LayoutPlan m_plan;
    SourcePane* m_source = nullptr;
    ResultPane* m_result = nullptr;
    QList<CropBoxOverlay*> m_boxes;
    SplitDivider* m_divider = nullptr;
    // What the boxes were built for: their styles and labels.
    QStringList m_boxLabels;
};
