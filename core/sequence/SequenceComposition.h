#pragma once

#include "core/reframe/CanvasShape.h"
#include "core/reframe/Reframe.h"
#include "core/sequence/TimelineClip.h"

#include <QList>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

// What the composition needs to know of a piece's library clip.
struct CompositionSource {
    QString path;
    bool isVideo = true;
    // The upright picture size; none when the probe found none.
    std::optional<QSizeF> naturalSize;
    bool hasAudio = false;
    // Whether the file can be opened and played at all.
    bool readable = true;
    // The clockwise quarter turn that shows its stored picture upright.
    int rotation = 0;
};

// One stretch of the sequence as it plays: a stretch of a source, or a gap
// (black and silent) standing in for a piece whose source is missing or
// cannot be read.
struct CompositionStretch {
    QUuid clipID;
    // Empty for a gap.
    QString path;
    // Where the stretch starts on the sequence's timeline, and where in its
    // source, in seconds.
    double start = 0;
    double inPoint = 0;
    double length = 0;
    // The source's picture is shown; false: black.
    bool hasPicture = false;
    // The source's sound is heard; false: silence.
    bool hasSound = false;
    // The upright source size in whole pixels, for drawing its framing, and
    // the clockwise turn that makes its stored frames upright.
    QSize sourceSize;
    int rotation = 0;
    // The framing drawn on the sequence's canvas; none on the original canvas,
    // where the upright picture is fitted whole into the frame.
    std::optional<Reframe> framing;

    bool isGap() const { return path.isEmpty(); }
    double end() const { return start + length; }
    bool operator==(const CompositionStretch&) const = default;
};

// The plan of a sequence's playback: every piece longer than a hundredth of a
// second, in order and without holes, on one timeline whose length is the
// sum of theirs. Pure: the sources come through a lookup.
class SequenceComposition {
public:
    using Lookup = std::function<std::optional<CompositionSource>(const QUuid& sourceID)>;

    // Pieces this short or shorter are left out of playback.
    static constexpr double shortestPiece = 0.01;
    // The frame when no video source gives one.
    static constexpr QSize fallbackFrame{1280, 720};

    // The framing of a piece that has none of its own (put on the canvas).
    static Reframe defaultFraming();

    // The frame of the sequence on a canvas: the first video source's size
    // made even on the original canvas, the canvas's own size otherwise. A
    // first video source without a known size counts as 1280 × 720. None when
    // no piece's source is a video in the library.
    static std::optional<QSize> renderSize(const QList<TimelineClip>& clips, CanvasShape canvas, const Lookup& lookup);

    static SequenceComposition make(const QList<TimelineClip>& clips, CanvasShape canvas, const Lookup& lookup);

    const QList<CompositionStretch>& stretches() const { return m_stretches; }
    QSize frameSize() const { return m_frameSize; }
    CanvasShape canvas() const { return m_canvas; }
    double duration() const { return m_duration; }
    // Nothing to play: no piece of a readable source was placed (gaps alone
    // are not played).
    bool isEmpty() const { return !m_placed; }

    // The stretch playing at a time: its start belongs to it, its end to the
    // next one; the very end belongs to the last. Null outside the timeline.
    const CompositionStretch* stretchAt(double seconds) const;

    // The size every source frame is rendered at before it is turned,
    // framed or fitted: the largest width and height among the pictured
    // sources, scaled down to fit a square of the given side.
    QSize workingFrame(int largestSide) const;

private:
    QList<CompositionStretch> m_stretches;
    QSize m_frameSize = fallbackFrame;
    CanvasShape m_canvas = CanvasShape::original;
    double m_duration = 0;
    bool m_placed = false;
};
