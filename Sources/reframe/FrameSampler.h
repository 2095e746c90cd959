#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

// Upright still frames of a video at chosen times: one ffmpeg run seeks to
// each time, takes the first frame there, turns it as the file says it is
// displayed, fits it within a square of the given side, and writes the
// frames as PNG pictures through a pipe, in the order of the times. A time
// with no frame (past the end, say) is left out.
class FrameSampler {
public:
    explicit FrameSampler(QString ffmpegPath);

    // Blocks while ffmpeg runs; empty when it fails or the file has no picture.
    QList<QImage> frames(const QString& filePath, const QList<double>& times, int maxSide = 1280) const;

    // The ffmpeg arguments of one run.
    static QStringList arguments(const QString& filePath, const QList<double>& times, int maxSide);
    // The separate PNG files in ffmpeg's output, in order; a cut-off last one is dropped.
    static QList<QByteArray> splitPngStream(const QByteArray& bytes);

private:
    QString m_ffmpegPath;
};
