/*
 * Draws one source frame into a framing's output canvas, on any thread. render() copies the
 * framing and records it as drawn under the lock, then makes a layout plan and calls the static
 * draw(), which runs without the lock. draw() scales the plan's crops from source pixels into the
 * frame's actual size. It fills what no panel covers with a blurred backdrop or black, then paints
 * each panel's crop into its destination.
 */
#include "reframe/ReframeRenderer.h"

#include "reframe/BackdropBlur.h"

#include <QMutexLocker>
#include <QPainter>
#include <QRegion>

#include <algorithm>

ReframeRenderer::ReframeRenderer(int sourceWidth, int sourceHeight, const Reframe& reframe)
    : m_sourceWidth(sourceWidth), m_sourceHeight(sourceHeight), m_reframe(reframe)
{
}

void ReframeRenderer::setReframe(const Reframe& reframe)
{
    const QMutexLocker locker(&m_lock);
    m_reframe = reframe;
}

Reframe ReframeRenderer::reframe() const
{
    const QMutexLocker locker(&m_lock);
    return m_reframe;
}

ReframeRenderer::Drawn ReframeRenderer::lastDrawn() const
{
    const QMutexLocker locker(&m_lock);
    return {m_drawn, m_draws};
}

QImage ReframeRenderer::render(const QImage& frame)
{
    Reframe reframe;
    {
        // Reading and recording in one hold of the lock means lastDrawn() reports exactly the
        // framing this frame is drawn with, even if setReframe() runs right after.
        const QMutexLocker locker(&m_lock);
        reframe = m_reframe;
        m_drawn = reframe;
        ++m_draws;
    }
    // The plan is a few arithmetic steps: made anew for every frame, so a
    // changed framing needs nothing rebuilt.
    return draw(frame, LayoutPlan::make(reframe, m_sourceWidth, m_sourceHeight), m_sourceWidth, m_sourceHeight);
}

namespace {

QRectF outputRect(const PixelRect& rect)
{
    return QRectF(static_cast<double>(rect.x), static_cast<double>(rect.y), static_cast<double>(rect.width),
                  static_cast<double>(rect.height));
}

} // namespace

QImage ReframeRenderer::draw(const QImage& frame, const LayoutPlan& plan, int sourceWidth, int sourceHeight)
{
    // At least one pixel each way, so an empty plan still gives a valid image.
    const int width = std::max(plan.outputWidth, 1);
    const int height = std::max(plan.outputHeight, 1);
    QImage canvas(width, height, QImage::Format_RGB32);
    // Gives black for a missing frame or for a source size that would divide by zero below.
    if (frame.isNull() || sourceWidth < 1 || sourceHeight < 1) {
        canvas.fill(Qt::black);
        return canvas;
    }

    // Scales from the source's natural pixels to this frame's pixels. For example, a 1920-wide
    // source delivered as a 960-wide frame gives sx 0.5, so a crop at x 400 that is 800 wide reads
    // frame pixels 200 to 600.
    const double sx = static_cast<double>(frame.width()) / sourceWidth;
    const double sy = static_cast<double>(frame.height()) / sourceHeight;
    const auto frameRect = [&](const PixelRect& rect) {
        return QRectF(sx * static_cast<double>(rect.x), sy * static_cast<double>(rect.y),
                      sx * static_cast<double>(rect.width), sy * static_cast<double>(rect.height));
    };

    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Source mode overwrites instead of blending, and a new QImage holds uninitialized pixels, so
    // every pixel must be painted by the backdrop, the black fill or a panel.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // What the panels leave showing (usually nothing): the blurred backdrop
    // there, or black.
    QRegion uncovered(canvas.rect());
    // toRect() rounds each destination to whole pixels before it is subtracted.
    for (const LayoutPlan::Panel& panel : plan.panels)
        uncovered -= outputRect(panel.destination).toRect();
    if (plan.blurredBackdrop) {
        // Blurred small and stretched back up: the blur hides the loss of detail.
        QImage small(std::max(width / backdropReduction, 1), std::max(height / backdropReduction, 1),
                     QImage::Format_RGB32);
        {
            QPainter shrink(&small);
            shrink.setRenderHint(QPainter::SmoothPixmapTransform);
            shrink.setCompositionMode(QPainter::CompositionMode_Source);
            // Only the backdrop's crop of the frame is shrunk into the small image.
            shrink.drawImage(QRectF(small.rect()), frame, frameRect(*plan.blurredBackdrop));
        }
        // Clipped to the uncovered region, so no blur is painted under the panels.
        painter.setClipRegion(uncovered);
        painter.drawImage(QRectF(canvas.rect()), BackdropBlur::blurred(small, backdropSigma));
        painter.setClipping(false);
    } else {
        for (const QRect& rect : uncovered)
            painter.fillRect(rect, Qt::black);
    }
    // Panels go last, over the backdrop or black, each crop scaled into its destination.
    for (const LayoutPlan::Panel& panel : plan.panels)
        painter.drawImage(outputRect(panel.destination), frame, frameRect(panel.crop));
    // Ends painting before the canvas is handed out.
    painter.end();
    return canvas;
}
