#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Upright still frames of a video at chosen times: for each time one ffmpeg
// run, with one decoding thread, seeks there, takes the first frame, turns it
// as the file says it is displayed, fits it within a square of the given side
// and writes it uncompressed through a pipe. The runs go side by side; the
// frames come back in the order of the times. A time with no frame (past the
// end, say) is left out.
class FrameSampler {
public:
    explicit FrameSampler(QString ffmpegPath);

    // Blocks while ffmpeg runs; empty when it fails or the file has no
    // picture. Once `cancelled` says so, the runs end at once.
    QList<QImage> frames(const QString& filePath, const QList<double>& times, int maxSide = 1280,
                         const std::function<bool()>& cancelled = {}) const;

    // The ffmpeg arguments of the run for one time.
    static QStringList arguments(const QString& filePath, double time, int maxSide);

private:
    QString m_ffmpegPath;
};
