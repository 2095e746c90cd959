/*
 * Lays out the source pane and the result pane side by side and keeps the overlays on them in step
 * with the shared framing. follow() runs on every framing change. It remakes the layout plan,
 * passes the output size to the result pane, rebuilds or reshapes the crop boxes, adds or removes
 * the split divider and lays the panes out again. The boxes and the divider are handed the
 * binding, so their edits come back here through changed.
 */
#include "reframe/ReframingViewer.h"

#include "reframe/CropBoxOverlay.h"
#include "core/reframe/CropMath.h"
#include "reframe/ReframeBinding.h"
#include "reframe/ResultPane.h"
#include "reframe/SourcePane.h"
#include "reframe/SplitDivider.h"
#include "kit/Theme.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

double aspectOf(const std::optional<LayoutPlan::Panel>& panel)
{
    // No panel, or a destination with zero height, gives a square aspect instead of a division by
    // zero.
    if (!panel || panel->destination.height <= 0)
        return 1;
    return double(panel->destination.width) / double(panel->destination.height);
}

QColor systemCyan()
{
    return QColor(50, 173, 230);
}

struct BoxSpec {
    // Points at the Reframe member the box edits, so one overlay class serves the fill, game and
    // face boxes.
    CropFocus Reframe::* focus;
    double aspect;
    QColor color;
    QString label;
};

// The boxes of a framing's layout, bottom to top.
QList<BoxSpec> boxesFor(const Reframe& reframe, const LayoutPlan& plan)
{
    using Role = LayoutPlan::Panel::Role;
    switch (reframe.style) {
    case Reframe::Style::fill:
        // A fill plan without panels shows no box.
        if (plan.panels.isEmpty())
            return {};
        return {{&Reframe::fill, aspectOf(plan.panels.first()), Theme::trim(), QStringLiteral("In frame")}};
    case Reframe::Style::split: {
        const auto game = plan.panel(Role::game);
        const auto face = plan.panel(Role::face);
        // Both panels must exist; otherwise there are no boxes at all, never one without the
        // other.
        if (!game || !face)
            return {};
        return {{&Reframe::game, aspectOf(game), systemCyan(), QStringLiteral("Game")},
                {&Reframe::face, aspectOf(face), Theme::trim(), QStringLiteral("Face cam")}};
    }
    // Blur keeps the whole picture, so there is nothing to drag.
    case Reframe::Style::blur:
        return {};
    }
    // Reached only for a style value outside the enum.
    return {};
}

} // namespace

ReframingViewer::ReframingViewer(PlayerController* player, ReframePreview* preview, ReframeBinding* reframe,
                                 QSizeF sourceSize, QWidget* parent)
    : QWidget(parent), m_reframe(reframe), m_sourceSize(sourceSize)
{
    m_source = new SourcePane(player, this);
    m_result = new ResultPane(preview, this);
    // Without a binding, the viewer shows a default framing and never follows changes.
    if (m_reframe)
        connect(m_reframe, &ReframeBinding::changed, this, &ReframingViewer::follow);
    // Called once directly, so the panes, boxes and divider exist before the first change.
    follow();
}

void ReframingViewer::setResultOverlay(QWidget* overlay)
{
    m_result->setOverlay(overlay);
    // Raised so the divider stays above the overlay just added.
    if (m_divider)
        m_divider->raise();
}

void ReframingViewer::follow()
{
    const Reframe reframe = m_reframe ? m_reframe->value() : Reframe();
    m_plan = LayoutPlan::make(reframe, CropMath::wholeSide(m_sourceSize.width()),
                              CropMath::wholeSide(m_sourceSize.height()));
    const QSize outputSize(m_plan.outputWidth, m_plan.outputHeight);
    m_result->setOutputSize(outputSize);
    rebuildBoxes();

    const bool split = reframe.style == Reframe::Style::split;
    // The divider exists only in split: it is created on entering split and deleted on leaving it.
    if (split && !m_divider) {
        m_divider = new SplitDivider(m_reframe, outputSize, m_result);
        m_divider->show();
    } else if (!split && m_divider) {
        delete m_divider;
        m_divider = nullptr;
    }
    if (m_divider) {
        m_divider->setOutputSize(outputSize);
        // Raised every time, since children added to the result pane meanwhile could cover it.
        m_divider->raise();
    }
    layoutPanes();
}

void ReframingViewer::rebuildBoxes()
{
    const Reframe reframe = m_reframe ? m_reframe->value() : Reframe();
    const QList<BoxSpec> specs = boxesFor(reframe, m_plan);
    QStringList labels;
    for (const BoxSpec& spec : specs)
        labels << spec.label;
    // The labels stand for the layout's boxes, so an equal list means the same count and order,
    // and index i still matches.
    if (labels == m_boxLabels) {
        // The same boxes: only their shapes may have changed. Kept alive, so
        // a drag in progress goes on.
        for (qsizetype i = 0; i < specs.size(); ++i)
            m_boxes.at(i)->setAspect(specs.at(i).aspect);
        return;
    }
    // Otherwise all boxes are replaced, and a drag in progress on them ends.
    qDeleteAll(m_boxes);
    m_boxes.clear();
    m_boxLabels = labels;
    for (const BoxSpec& spec : specs) {
        auto* box = new CropBoxOverlay(m_reframe, spec.focus, spec.aspect, m_sourceSize, spec.color, spec.label,
                                       m_source);
        // Each box covers the whole source pane.
        box->setGeometry(m_source->rect());
        box->show();
        m_boxes << box;
    }
    m_source->raiseDecorations();
}

void ReframingViewer::layoutPanes()
{
    const double aspect = m_plan.outputHeight > 0 ? double(m_plan.outputWidth) / double(m_plan.outputHeight) : 1;
    // The result pane takes the smaller of 45% of the width and the width its aspect allows at
    // full height. For example, a 1000x400 viewer with a 9:16 output gives min(450, 225) = 225,
    // leaving 774 for the source after the 1-pixel line.
    const int resultWidth = int(std::floor(std::min(resultShare * width(), height() * aspect)));
    // Clamped at zero for very narrow viewers.
    const int sourceWidth = std::max(0, width() - resultWidth - 1);
    m_source->setGeometry(0, 0, sourceWidth, height());
    m_result->setGeometry(sourceWidth + 1, 0, resultWidth, height());
    for (CropBoxOverlay* box : std::as_const(m_boxes))
        box->setGeometry(m_source->rect());
    update();
}

void ReframingViewer::resizeEvent(QResizeEvent*)
{
    layoutPanes();
}

void ReframingViewer::paintEvent(QPaintEvent*)
{
    // The line between the panes.
    QPainter painter(this);
    // Fills the one-pixel gap that layoutPanes() leaves at the source pane's right edge.
    painter.fillRect(QRect(m_source->width(), 0, 1, height()), QColor::fromRgbF(1, 1, 1, 0.15f));
}

void ReframingViewer::setDecorations(const ViewerDecorations* decorations)
{
    m_source->setDecorations(decorations);
    m_result->setDecorations(decorations);
}
