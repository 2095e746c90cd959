#pragma once

#include "core/reframe/Reframe.h"
#include "reframe/ReframeRenderer.h"

#include <QFuture>
#include <QImage>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QSize>

#include <memory>
#include <optional>

// The live reframed result beside the source picture. It draws the frames of
// the window's own player through a renderer, so the result can never drift
// from the source; a changed framing redraws the last frame at once. Frames
// are drawn on the thread pool, the newest one first: a frame that arrives
// while another is being drawn replaces any frame still waiting. Main thread
// only (the renderer alone is used from the pool).
class PlayerController;

class ReframePreview : public QObject {
    Q_OBJECT
public:
    explicit ReframePreview(QObject* parent = nullptr);
    ~ReframePreview() override;

    // The result's size in pixels, the output size of the current canvas;
    // empty until the first configure().
    QSize outputSize() const { return m_outputSize; }
    // A picture of the current file has been drawn.
    bool isReady() const { return m_isReady; }
    // A frame or a new framing is being drawn, or waits to be.
    bool isDrawing() const { return m_drawing || m_waiting.has_value(); }
    // The last picture drawn; it stays after detach().
    QImage picture() const { return m_picture; }
    // The framing of the last frame drawn and the number of frames drawn for
    // the current file; (none, 0) without one.
    ReframeRenderer::Drawn lastDrawn() const;

    // Starts previewing the leader's clip, of the given natural size (each
    // side's fraction dropped), with a framing: every frame the leader shows
    // is drawn, beginning with the one it shows now.
    void configure(PlayerController* leader, QSizeF sourceSize, const Reframe& reframe);
    // The same without a player: frames come only through showFrame().
    void configure(QSizeF sourceSize, const Reframe& reframe);
    // Shows another framing of the same source.
    void update(const Reframe& reframe);
    // Stops previewing and lets go of the leader; frames are ignored until
    // the next configure().
    void detach();

public slots:
    // A new frame of the source, at its natural size or scaled.
    void showFrame(const QImage& frame);

signals:
    void outputSizeChanged(QSize size);
    void readyChanged(bool ready);
    void pictureChanged();

private:
    void setOutputSize(QSize size);
    void setReady(bool ready);
    void startDrawing();

    QPointer<PlayerController> m_leader;
    QMetaObject::Connection m_leaderFrames;
    QSize m_outputSize;
    bool m_isReady = false;
    QImage m_picture;
    std::shared_ptr<ReframeRenderer> m_renderer;
    // The source frame shown last, drawn again when the framing changes.
    QImage m_lastFrame;
    std::optional<QImage> m_waiting;
    bool m_drawing = false;
    // Counts configure() and detach(), so a picture drawn for an earlier file
    // is dropped when it arrives.
    quint64 m_generation = 0;
};
