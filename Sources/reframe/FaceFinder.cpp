#include "reframe/FaceFinder.h"

#include "library/MediaProbe.h"
#include "reframe/CascadeFaceDetector.h"
#include "core/reframe/CropMath.h"
#include "core/reframe/FaceFraming.h"
#include "reframe/FrameSampler.h"
#include "core/reframe/LayoutPlan.h"
#include "kit/Async.h"
#include "kit/BinaryManager.h"
#include "kit/PieceLog.h"
#include "kit/WorkPriority.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

FaceFinder::FaceFinder(DetectorFactory makeDetector, QString ffmpegPath)
    : m_makeDetector(std::move(makeDetector)), m_ffmpegPath(std::move(ffmpegPath))
{
}

std::unique_ptr<FaceDetector> FaceFinder::cascadeDetector()
{
    return std::make_unique<CascadeFaceDetector>();
}

QList<double> FaceFinder::sampleTimes(double from, double to)
{
    QList<double> times;
    for (int i = 0; i < sampleCount; ++i)
        times.append(std::round((from + (to - from) * (i + 0.5) / sampleCount) * 600) / 600);
    return times;
}

QList<double> FaceFinder::keptInsideLastFrame(QList<double> times, double duration, std::optional<double> frameRate)
{
    if (!(duration > 0))
        return times;
    // Without a known rate, a frame of a 25 fps video.
    const double frame = frameRate && *frameRate > 0 ? 1.0 / *frameRate : 0.04;
    const double lastFrame = std::max(0.0, std::floor((duration - frame) * 600 + 1e-6) / 600);
    // A time past the clip's end stays there: such a stretch has no picture.
    for (double& time : times)
        if (time > lastFrame && time <= duration)
            time = lastFrame;
    return times;
}

QFuture<std::optional<UnitRect>> FaceFinder::findFace(const QUrl& file, double from, double to,
                                                      ProcessPriority priority,
                                                      std::shared_ptr<const std::atomic_bool> stop) const
{
    const FaceFinder finder = *this;
    const QString path = file.isLocalFile() ? file.toLocalFile() : QString();
    auto work = [finder, path, from, to, priority, stop](QPromise<std::optional<UnitRect>>& promise) {
        if (path.isEmpty()) {
            promise.addResult(std::nullopt);
            return;
        }
        const WorkPriority::Scope scope(priority);
        promise.addResult(
            finder.search(path, from, to, [&promise, &stop] { return promise.isCanceled() || (stop && *stop); }));
    };
    // A search the user waits for must not queue on the jobs' pool behind
    // side work that sits waiting on its own programs.
    if (priority == ProcessPriority::urgent)
        return Async::withPromiseAtOnce<std::optional<UnitRect>>(std::move(work));
    // A search that yields to urgent work would sit still on the jobs' pool.
    if (priority == ProcessPriority::side)
        return Async::sideWithPromise<std::optional<UnitRect>>(std::move(work));
    return Async::withPromise<std::optional<UnitRect>>(std::move(work));
}

std::optional<UnitRect> FaceFinder::search(const QString& filePath, double from, double to,
                                           const std::function<bool()>& cancelled) const
{
    PieceLog piece(QStringLiteral("face search"));
    try {
        QString ffmpeg = m_ffmpegPath;
        if (ffmpeg.isEmpty())
            ffmpeg = BinaryManager::path(BinaryManager::Binary::ffmpeg).value_or(QString());
        if (ffmpeg.isEmpty() || !m_makeDetector)
            return std::nullopt;
        // Each sampled time is decoded and searched on its own, side by side
        // with the others, every one with a detector of its own; the boxes
        // are gathered in the order of the times, as one detector over the
        // pictures in turn gives them.
        const MediaProbe::Info info = MediaProbe::probeNow(filePath, cancelled);
        if (cancelled && cancelled())
            return std::nullopt;
        const QList<double> times = keptInsideLastFrame(sampleTimes(from, to), info.duration, info.frameRate);
        const FrameSampler sampler(ffmpeg);
        std::vector<std::optional<QList<UnitRect>>> found(static_cast<size_t>(times.size()));
        std::atomic_bool noDetector = false;
        const ProcessPriority priority = WorkPriority::current();
        Async::inParallel(static_cast<int>(times.size()), static_cast<int>(times.size()), [&](int index) {
            // Each decoder runs at the search's own priority.
            const WorkPriority::Scope scope(priority);
            const QList<QImage> picture = sampler.frames(filePath, {times.at(index)}, maxPictureSide, cancelled);
            if (picture.isEmpty() || (cancelled && cancelled()))
                return;
            // A detection cannot be called off midway: a search stopped
            // meanwhile leaves it to end by itself.
            const auto detected = Async::unlessCancelled(
                [makeDetector = m_makeDetector, frame = picture.first()]() -> std::optional<QList<UnitRect>> {
                    const std::unique_ptr<FaceDetector> detector = makeDetector();
                    if (!detector)
                        return std::nullopt;
                    return detector->faces(frame);
                },
                cancelled);
            if (!detected)
                return;
            if (!*detected) {
                noDetector = true;
                return;
            }
            found[static_cast<size_t>(index)] = **detected;
        });
        if (cancelled && cancelled())
            return std::nullopt;
        const bool anyPicture = std::any_of(found.cbegin(), found.cend(), [](const auto& faces) { return faces.has_value(); });
        if (!anyPicture || noDetector)
            return std::nullopt;
        QList<UnitRect> boxes;
        for (const std::optional<QList<UnitRect>>& faces : found)
            boxes += faces.value_or(QList<UnitRect>());
        return FaceFraming::steadiest(boxes);
    } catch (...) {
        // A face search is a convenience: whatever goes wrong, there is no face.
        return std::nullopt;
    }
}

Reframe FaceFinder::framing(const Reframe& reframe, const UnitRect& face, const QSizeF& sourceSize)
{
    Reframe probe;
    probe.canvas = (reframe.canvas == CanvasShape::portrait45 || reframe.canvas == CanvasShape::square)
                       ? reframe.canvas
                       : CanvasShape::portrait;
    probe.style = Reframe::Style::split;
    probe.faceFraction = reframe.faceFraction;
    probe.faceOnTop = true;

    const int width = CropMath::wholeSide(sourceSize.width());
    const int height = CropMath::wholeSide(sourceSize.height());
    const auto panel = LayoutPlan::make(probe, width, height).panel(LayoutPlan::Panel::Role::face);
    if (!panel)
        return reframe;

    Reframe result = reframe;
    const double aspect =
        static_cast<double>(panel->destination.width) / static_cast<double>(panel->destination.height);
    result.face = FaceFraming::focus(face, aspect, sourceSize.width(), sourceSize.height());
    result.fill.centerX = face.x + face.width / 2;
    return result;
}
