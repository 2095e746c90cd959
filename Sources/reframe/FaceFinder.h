#pragma once

#include "reframe/FaceDetector.h"
#include "core/reframe/Reframe.h"
#include "core/reframe/UnitRect.h"
#include "kit/WorkPriority.h"

#include <QFuture>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QUrl>

#include <functional>
#include <atomic>
#include <memory>
#include <optional>

// The search for the steadiest face in a stretch of a clip: six frames from
// the middles of six equal slices of the stretch, faces detected in each, and
// the face that stays put across them. Every failure (an unreadable file, no
// picture, no face, no ffmpeg) ends in no face; nothing is thrown.
class FaceFinder {
public:
    using DetectorFactory = std::function<std::unique_ptr<FaceDetector>()>;

    static constexpr int sampleCount = 6;
    static constexpr int maxPictureSide = 1280;

    // Each search makes its own detectors (one for each picture, searched
    // side by side), so searches may run side by side too.
    // Without an ffmpeg path the program is looked up when a search starts.
    explicit FaceFinder(DetectorFactory makeDetector = cascadeDetector, QString ffmpegPath = {});

    // Runs off the calling thread, its programs at the given priority (an
    // urgent search starts at once on a thread of its own, a side one on
    // side work's threads); the future finishes with a value unless it is
    // cancelled (QFuture::cancel(), or `stop` set), which ends its ffmpeg runs at once. Once a continuation
    // hangs on the future, stop it through `stop`: Qt 6.4's cancel() walks
    // the continuation chain and trips over a continuation future that has
    // already gone.
    QFuture<std::optional<UnitRect>> findFace(const QUrl& file, double from, double to,
                                              ProcessPriority priority = ProcessPriority::normal,
                                              std::shared_ptr<const std::atomic_bool> stop = nullptr) const;
    // The same search on the calling thread, blocking; no face once
    // `cancelled` says so.
    std::optional<UnitRect> search(const QString& filePath, double from, double to,
                                   const std::function<bool()>& cancelled = {}) const;

    // start + (end − start) × (i + 0.5) ÷ 6 for i = 0 … 5, to 1/600 s.
    static QList<double> sampleTimes(double from, double to);
    // The times with those inside the clip's last frame moved to its start: a
    // seek past that start finds no picture, and a short clip would lose
    // samples. Times past the end stay.
    static QList<double> keptInsideLastFrame(QList<double> times, double duration, std::optional<double> frameRate);

    // The framing with its face cam box placed around the face (for the face
    // panel a split layout would give it on this canvas) and its fill box
    // centred on the face horizontally; everything else stays.
    static Reframe framing(const Reframe& reframe, const UnitRect& face, const QSizeF& sourceSize);

    static std::unique_ptr<FaceDetector> cascadeDetector();

private:
    DetectorFactory m_makeDetector;
    QString m_ffmpegPath;
};
