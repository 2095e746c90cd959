#pragma once

#include "library/MediaClip.h"

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

// Reads what a media file holds with ffprobe, and cuts still pictures from it
// with ffmpeg. Holds no state: every call runs its own child process with a
// time limit. The async forms run on the thread pool and may be called from
// any thread; the *Now forms block and are meant for worker threads.
//
//     MediaProbe::probe(path).then(this, [](MediaProbe::Info info) { ... });
class MediaProbe {
public:
    struct Info {
        // Seconds; 0 for an unreadable file or a length that is not finite,
        // so no caller meets NaN.
        double duration = 0;
        // Video when the file has a video stream that is not just attached
        // cover art, else audio.
        MediaKind kind = MediaKind::audio;
        // The upright picture size of the first video stream (rotation applied).
        std::optional<QSizeF> naturalSize;
        // Frames per second of the first video stream, when above 0.
        std::optional<double> frameRate;
        bool hasAudio = false;
        // The clockwise quarter turn (0, 90, 180 or 270 degrees) that shows
        // the first video stream upright.
        int rotation = 0;

        bool operator==(const Info& other) const = default;
    };

    // Never fails: a file ffprobe cannot read gives duration 0, kind audio
    // and no sound, and writes "probe failed for <name>: <why>" to the log.
    static QFuture<Info> probe(const QString& path);
    // Ends ffprobe at once once `cancelled` says so (no facts then).
    static Info probeNow(const QString& path, const std::function<bool()>& cancelled = {});

    // One frame near `seconds`, upright, scaled down to fit `maxSize`;
    // nothing on any failure.
    static QFuture<std::optional<QImage>> thumbnail(const QString& path, double seconds, QSizeF maxSize);
    // The blocking forms end their ffmpeg at once once `cancelled` says so
    // (nothing then).
    static std::optional<QImage> thumbnailNow(const QString& path, double seconds, QSizeF maxSize,
                                              const std::function<bool()>& cancelled = {});

    // `count` frames from the middles of `count` equal slices of the file,
    // each fitting a box 4 × height wide and `height` high. Frames that cannot
    // be cut are left out; empty without running anything unless duration > 0
    // and count >= 1.
    static QFuture<QList<QImage>> filmstrip(const QString& path, double duration, int count, double height);
    static QList<QImage> filmstripNow(const QString& path, double duration, int count, double height,
                                      const std::function<bool()>& cancelled = {});

    // The times a filmstrip asks for.
    static QList<double> filmstripTimes(double duration, int count);

    // The two ways of cutting a filmstrip, which give the same frames: one
    // decoding pass over the whole file (nothing when some time finds no
    // frame), and a seek to each time.
    static std::optional<QList<QImage>> filmstripInOnePass(const QString& path, double duration, int count,
                                                           double height, const std::function<bool()>& cancelled = {});
    static QList<QImage> filmstripBySeeking(const QString& path, double duration, int count, double height,
                                            const std::function<bool()>& cancelled = {});

    // Reads ffprobe's JSON (-show_format -show_streams). Nothing when the text
    // is not ffprobe's JSON object.
    static std::optional<Info> parse(const QByteArray& ffprobeJson);

    // ffprobe beside the ffmpeg in use, else the one on the PATH; empty when
    // there is none.
    static QString ffprobePath();

    // Time limits of one run, in milliseconds.
    static constexpr int probeTimeLimit = 30000;
    static constexpr int pictureTimeLimit = 60000;
    // How far before its time a filmstrip frame may lie, in seconds.
    static constexpr double stripTolerance = 1.0;
    // The longest file, in seconds, whose filmstrip is cut in one pass.
    static constexpr double onePassLongest = 20.0;
};
