#pragma once

#include "core/reframe/LayoutPlan.h"
#include "core/reframe/Reframe.h"

#include <QImage>
#include <QMutex>

#include <optional>

// Paints frames the way the export's reframing filter will (canvas, blurred
// backdrop, panels), so the preview can be trusted. The framing may change on
// the main thread mid-render: the lock covers it and the record of what was
// drawn, never the drawing itself.
class ReframeRenderer {
public:
    // The backdrop is blurred at an eighth of the output size. Its sigma there
    // matches the filter stage's (12 at a quarter of the size): the same
    // softness for a quarter of the filter stage's work.
    static constexpr int backdropReduction = 8;
    static constexpr double backdropSigma = 6;

    struct Drawn {
        std::optional<Reframe> reframe; // the framing of the last frame drawn
        int count = 0;                  // frames drawn since creation
    };

    ReframeRenderer(int sourceWidth, int sourceHeight, const Reframe& reframe);

    int sourceWidth() const { return m_sourceWidth; }
    int sourceHeight() const { return m_sourceHeight; }

    void setReframe(const Reframe& reframe);
    Reframe reframe() const;
    Drawn lastDrawn() const;

    // The frame reframed with the current framing, recorded as drawn. The
    // frame may come at another size than the source's natural one: the crops
    // are scaled into it. Callable from any thread.
    QImage render(const QImage& frame);

    // The frame drawn through a plan made for a source of the given natural
    // size; a pure function. A null frame gives a black canvas.
    static QImage draw(const QImage& frame, const LayoutPlan& plan, int sourceWidth, int sourceHeight);

private:
    const int m_sourceWidth;
    const int m_sourceHeight;
    mutable QMutex m_lock;
    Reframe m_reframe;
    std::optional<Reframe> m_drawn;
    int m_draws = 0;
};
