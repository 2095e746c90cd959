/*
 * Owns two EdgeHandle widgets laid on the host over the selected timeline block. place() sizes
 * them and gives each the block's rounded outline in its own coordinates. A press and then moves
 * on a handle call dragChanged with the pointer's whole horizontal travel; the first move
 * snapshots the current clip into m_original, and every move converts travel to seconds by
 * dividing by the zoom. Release calls dragEnded and hide() also drops the snapshot, so each drag
 * starts from a fresh copy of the clip.
 */
#include "editor/ClipEdgeHandles.h"

#include "kit/Theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <cmath>

namespace {

// One handle: a strip of the trim colour with a grip, which turns a
// horizontal drag into trim steps.
class EdgeHandle : public QWidget {
public:
    EdgeHandle(ClipEdgeHandles* owner, EditorModel::ClipEdge edge, QWidget* host)
        : QWidget(host), m_owner(owner), m_edge(edge)
    {
        const bool start = edge == EditorModel::ClipEdge::start;
        setToolTip(start ? QStringLiteral("Drag to trim the start") : QStringLiteral("Drag to trim the end"));
        setAccessibleName(start ? QStringLiteral("Trim Start") : QStringLiteral("Trim End"));
        setCursor(Qt::SizeHorCursor);
        setAttribute(Qt::WA_Hover);
        hide();
    }

    // The block's rounded outline in this handle's coordinates.
    QPainterPath outline;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Clipping to the block's outline gives the handle the block's 6-point rounded corners
        // instead of square ones.
        painter.setClipPath(outline);
        painter.fillRect(rect(), Theme::trim());
        // A 2-wide, 22-tall grip centred in the handle: on a 9 by 40 handle it spans x 3.5 to 5.5
        // and y 9 to 31.
        const QRectF grip(width() / 2.0 - 1, height() / 2.0 - 11, 2, 22);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.55f));
        painter.drawRoundedRect(grip, 1, 1);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        m_pressed = true;
        m_dragging = false;
        m_pressX = event->globalPosition().x();
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!m_pressed)
            return;
        // Measured in the screen's space: the block changes under the pointer
        // as the trim proceeds, the pointer's travel does not.
        const double travel = event->globalPosition().x() - m_pressX;
        // Moves of under one point before the drag starts are ignored; once dragging, every move
        // reports, even travel back to 0.
        if (!m_dragging && std::abs(travel) < 1)
            return;
        m_dragging = true;
        if (m_owner)
            m_owner->dragChanged(m_edge, travel);
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (!m_pressed)
            return;
        m_pressed = false;
        m_dragging = false;
        if (m_owner)
            m_owner->dragEnded();
        event->accept();
    }
private:
    // QPointer turns null if the owner goes first, which the checks before each call rely on.
    QPointer<ClipEdgeHandles> m_owner;
    EditorModel::ClipEdge m_edge;
    bool m_pressed = false;
    bool m_dragging = false;
    double m_pressX = 0;
};

} // namespace

ClipEdgeHandles::ClipEdgeHandles(QWidget* host)
    : QObject(host)
    , m_start(new EdgeHandle(this, ClipEdge::start, host))
    , m_end(new EdgeHandle(this, ClipEdge::end, host))
{
}

// The handles are children of host, not of this object, so they are deleted here; a QPointer
// already nulled by host deleting them makes delete a no-op.
ClipEdgeHandles::~ClipEdgeHandles()
{
    delete m_start;
    delete m_end;
}

void ClipEdgeHandles::place(const QRectF& blockFrame)
{
    // Inside the block's half-point margins, clipped to its rounded outline.
    const QRectF area = blockFrame.adjusted(0.5, 0, -0.5, 0);
    // Example: a frame at x 100, width 200 gives area 100.5 to 299.5; the start handle sits at
    // round(100.5) = 101, the end at round(299.5 - 9) = 291, both 9 wide.
    const int height = static_cast<int>(std::round(area.height()));
    const QRect start(static_cast<int>(std::round(area.left())), static_cast<int>(std::round(area.top())),
                      static_cast<int>(handleWidth), height);
    const QRect end(static_cast<int>(std::round(area.right() - handleWidth)), start.top(),
                    static_cast<int>(handleWidth), height);
    auto* startHandle = static_cast<EdgeHandle*>(m_start.data());
    auto* endHandle = static_cast<EdgeHandle*>(m_end.data());
    startHandle->outline = QPainterPath();
    // The same rounded rectangle, shifted into each handle's coordinates, so each clips to its own
    // end of the block.
    startHandle->outline.addRoundedRect(area.translated(-start.left(), -start.top()), 6, 6);
    endHandle->outline = QPainterPath();
    endHandle->outline.addRoundedRect(area.translated(-end.left(), -end.top()), 6, 6);
    startHandle->setGeometry(start);
    endHandle->setGeometry(end);
    startHandle->show();
    endHandle->show();
    // Raising keeps the handles above other children of host that may be drawn over the block.
    startHandle->raise();
    endHandle->raise();
    startHandle->update();
    endHandle->update();
}

void ClipEdgeHandles::hide()
{
    m_original.reset();
    if (m_start)
        m_start->hide();
    if (m_end)
        m_end->hide();
}

bool ClipEdgeHandles::isShown() const
{
    // place() and hide() change both handles together, so the start handle stands for both.
    return m_start && !m_start->isHidden();
}

QWidget* ClipEdgeHandles::handle(ClipEdge edge) const
{
    return edge == ClipEdge::start ? m_start.data() : m_end.data();
}

void ClipEdgeHandles::dragChanged(ClipEdge edge, double travel)
{
    if (!m_original)
        m_original = m_clip;
    // A zero or negative zoom sends nothing. With zoom in points per second, 50 points of travel
    // at zoom 25 gives 2 seconds, always measured from the snapshot.
    if (onTrim && m_zoom > 0)
        onTrim(edge, *m_original, travel / m_zoom);
}

void ClipEdgeHandles::dragEnded()
{
    m_original.reset();
}

