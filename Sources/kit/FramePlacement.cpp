/*
 * Fits the framed rectangle, client plus margins, with the minimum grown by the frame's thickness,
 * then takes the margins off again.
 */
#include "kit/FramePlacement.h"

#include "kit/WindowPresenter.h"

namespace FramePlacement {

std::optional<QRect> onceFramed(const QRect& client, const QMargins& frame, QSize minimum, const QRect& available)
{
    if (frame.isNull())
        return std::nullopt;
    // With margins 1, 30, 1, 1 the minimum grows by 2 in width and by 31 in height.
    const QSize extra(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QRect place = WindowPresenter::fitted(client + frame, minimum + extra, available, false);
    return place - frame;
}

} // namespace FramePlacement
