/*
 * Turns source frames into reframed pictures off the main thread, one draw at a time. showFrame()
 * stores a frame as waiting, and startDrawing() renders it on the pool with the shared renderer.
 * When the draw finishes, the picture is published and the next waiting frame starts. detach(),
 * which configure() also calls, bumps a generation counter so late results from an earlier
 * renderer are ignored. update() changes the framing on the same renderer and redraws the last
 * frame when nothing is queued.
 */
#include "reframe/ReframePreview.h"

#include "library/PlayerController.h"
#include "core/reframe/CanvasShape.h"
#include "core/reframe/CropMath.h"
#include "kit/Async.h"

ReframePreview::ReframePreview(QObject* parent) : QObject(parent) {}

// A picture still being drawn owns its renderer and frame, so it is left to
// end by itself: a window closing never waits for it.
ReframePreview::~ReframePreview() = default;

ReframeRenderer::Drawn ReframePreview::lastDrawn() const
{
    return m_renderer ? m_renderer->lastDrawn() : ReframeRenderer::Drawn{};
}

void ReframePreview::configure(QSizeF sourceSize, const Reframe& reframe)
{
    // Dropping the old leader and renderer first bumps the generation, so a draw still running for
    // the previous file is discarded.
    detach();
    m_renderer = std::make_shared<ReframeRenderer>(CropMath::wholeSide(sourceSize.width()),
                                                   CropMath::wholeSide(sourceSize.height()), reframe);
    const CanvasShapes::Size size =
        CanvasShapes::outputSize(reframe.canvas, m_renderer->sourceWidth(), m_renderer->sourceHeight());
    setOutputSize(QSize(size.width, size.height));
}

void ReframePreview::configure(PlayerController* leader, QSizeF sourceSize, const Reframe& reframe)
{
    configure(sourceSize, reframe);
    if (!leader)
        return;
    m_leader = leader;
    m_leaderFrames = connect(leader, &PlayerController::frameChanged, this,
                             [this] { showFrame(m_leader->player()->currentFrame()); });
    // The frame the leader shows now is drawn at once, so the preview does not wait for playback
    // to move.
    showFrame(leader->player()->currentFrame());
}

void ReframePreview::update(const Reframe& reframe)
{
    if (!m_renderer)
        return;
    // The renderer is kept, so a draw already running finishes with whichever framing it read
    // under the renderer's lock.
    m_renderer->setReframe(reframe);
    const CanvasShapes::Size size =
        CanvasShapes::outputSize(reframe.canvas, m_renderer->sourceWidth(), m_renderer->sourceHeight());
    setOutputSize(QSize(size.width, size.height));
    // While frames stream in, the next one would show the new framing anyway;
    // a paused picture needs its frame drawn again.
    if (!m_lastFrame.isNull() && !m_waiting) {
        // Requeued only when nothing waits: a waiting frame is newer and will be drawn with the
        // new framing anyway.
        m_waiting = m_lastFrame;
        startDrawing();
    }
}

void ReframePreview::detach()
{
    // Bumped first, so any result that arrives later is recognized as stale.
    ++m_generation;
    disconnect(m_leaderFrames);
    m_leader.clear();
    m_renderer.reset();
    m_lastFrame = QImage();
    m_waiting.reset();
    m_drawing = false;
    setReady(false);
}

void ReframePreview::showFrame(const QImage& frame)
{
    if (!m_renderer || frame.isNull())
        return;
    m_lastFrame = frame;
    // Replacing m_waiting drops any older frame not yet started, so only the newest is drawn.
    m_waiting = frame;
    startDrawing();
}

void ReframePreview::startDrawing()
{
    // Only one draw runs at a time; a finished draw calls this again to pick up what waits.
    if (m_drawing || !m_waiting || !m_renderer)
        return;
    m_drawing = true;
    const QImage frame = *m_waiting;
    m_waiting.reset();
    // Copied so the background task keeps the renderer alive even if detach() or configure()
    // releases it meanwhile.
    const std::shared_ptr<ReframeRenderer> renderer = m_renderer;
    const quint64 generation = m_generation;
    const QFuture<QImage> draw = Async::background([renderer, frame] { return renderer->render(frame); });
    Async::whenDone(draw, this, [this, generation](const QFuture<QImage>& done) {
            // Stale results return without touching m_drawing, which detach() already reset.
            if (generation != m_generation)
                return;
            m_drawing = false;
            QImage picture;
            try {
                // QFuture::result() rethrows an exception thrown by the render.
                picture = done.result();
            } catch (...) {
                startDrawing(); // a failed draw leaves the last picture up
                return;
            }
            m_picture = picture;
            emit pictureChanged();
            setReady(true);
            // Chains to a frame that arrived while this one was being drawn, if there is one.
            startDrawing();
        });
}

void ReframePreview::setOutputSize(QSize size)
{
    if (size == m_outputSize)
        return;
    m_outputSize = size;
    emit outputSizeChanged(size);
}

void ReframePreview::setReady(bool ready)
{
    if (ready == m_isReady)
        return;
    m_isReady = ready;
    emit readyChanged(ready);
}
