#include "reframe/FrameSampler.h"

#include "shell/kit/ChildProcess.h"

#include <QFileInfo>
#include <QtEndian>

#include <algorithm>

namespace {

// Generous: six seeks in a long high-resolution file take a few seconds.
constexpr int timeLimitMs = 120000;

const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);

} // namespace

FrameSampler::FrameSampler(QString ffmpegPath) : m_ffmpegPath(std::move(ffmpegPath)) {}

QStringList FrameSampler::arguments(const QString& filePath, const QList<double>& times, int maxSide)
{
    // The "file:" prefix keeps ffmpeg from reading a name such as
    // "concat:…" or "http:…" as a protocol.
    const QString input = QStringLiteral("file:") + QFileInfo(filePath).absoluteFilePath();
    QStringList arguments{QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-loglevel"),
                          QStringLiteral("error")};
    QString graph;
    QString joined;
    for (qsizetype i = 0; i < times.size(); ++i) {
        const double time = std::max(0.0, times.at(i));
        arguments << QStringLiteral("-ss") << QString::number(time, 'f', 3) << QStringLiteral("-i") << input;
        const QString index = QString::number(i);
        graph += QLatin1Char('[') + index + QStringLiteral(":v:0]trim=end_frame=1,setpts=PTS-STARTPTS[s") + index
                 + QStringLiteral("];");
        joined += QStringLiteral("[s") + index + QLatin1Char(']');
    }
    const QString side = QString::number(std::max(2, maxSide));
    graph += joined + QStringLiteral("concat=n=") + QString::number(times.size())
             + QStringLiteral(":v=1:a=0,scale=w='min(") + side + QStringLiteral(",iw)':h='min(") + side
             + QStringLiteral(",ih)':force_original_aspect_ratio=decrease[out]");
    arguments << QStringLiteral("-filter_complex") << graph << QStringLiteral("-map") << QStringLiteral("[out]")
              << QStringLiteral("-fps_mode") << QStringLiteral("passthrough") << QStringLiteral("-f")
              << QStringLiteral("image2pipe") << QStringLiteral("-c:v") << QStringLiteral("png")
              << QStringLiteral("pipe:1");
    return arguments;
}

QList<QByteArray> FrameSampler::splitPngStream(const QByteArray& bytes)
{
    QList<QByteArray> pictures;
    qsizetype start = 0;
    while (start + pngSignature.size() <= bytes.size() && bytes.mid(start, pngSignature.size()) == pngSignature) {
        qsizetype position = start + pngSignature.size();
        bool complete = false;
        // Each chunk: 4-byte length, 4-byte type, data, 4-byte checksum.
        while (position + 12 <= bytes.size()) {
            const quint32 length = qFromBigEndian<quint32>(bytes.constData() + position);
            const QByteArray type = bytes.mid(position + 4, 4);
            const qint64 next = position + 12 + static_cast<qint64>(length);
            if (next > bytes.size())
                break;
            position = next;
            if (type == "IEND") {
                complete = true;
                break;
            }
        }
        if (!complete)
            break;
        pictures.append(bytes.mid(start, position - start));
        start = position;
    }
    return pictures;
}

QList<QImage> FrameSampler::frames(const QString& filePath, const QList<double>& times, int maxSide) const
{
    if (times.isEmpty() || m_ffmpegPath.isEmpty())
        return {};
    const ProcessResult result = ChildProcess::run(m_ffmpegPath, arguments(filePath, times, maxSide), timeLimitMs);
    if (result.failedToStart || result.crashed || result.timedOut)
        return {};
    // A failing exit after some frames still leaves those frames usable.
    QList<QImage> images;
    for (const QByteArray& png : splitPngStream(result.standardOutput)) {
        QImage image;
        if (image.loadFromData(png, "PNG"))
            images.append(image);
    }
    return images;
}
