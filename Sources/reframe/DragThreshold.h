#pragma once

#include <QLineF>
#include <QPointF>
#include <Qt>

#include <optional>

// A press turns into a drag once the pointer has moved this far (in points)
// from where it went down; a shorter press is a click.
namespace DragThreshold {

constexpr double distance = 1;

inline bool reached(QPointF from, QPointF to)
{
    return QLineF(from, to).length() >= distance;
}

} // namespace DragThreshold

// One left-button press that may become a drag, followed in window
// coordinates (the dragged widget moves under the pointer meanwhile).
class DragGesture {
public:
    // Starts on a left press; anything else is left for the parent.
    bool press(QPointF windowPosition, Qt::MouseButton button)
    {
        if (button != Qt::LeftButton)
            return false;
        m_pressedAt = windowPosition;
        m_dragging = false;
        return true;
    }
    // The movement since the press, once it has become a drag.
    std::optional<QPointF> move(QPointF windowPosition)
    {
        if (!m_pressedAt)
            return std::nullopt;
        if (!m_dragging && !DragThreshold::reached(*m_pressedAt, windowPosition))
            return std::nullopt;
        m_dragging = true;
        return windowPosition - *m_pressedAt;
    }
    // Ends the gesture; true when a press of ours was under way.
    bool release(Qt::MouseButton button)
    {
        if (button != Qt::LeftButton || !m_pressedAt)
            return false;
        m_pressedAt = std::nullopt;
        m_dragging = false;
        return true;
    }

private:
    std::optional<QPointF> m_pressedAt;
    bool m_dragging = false;
};
