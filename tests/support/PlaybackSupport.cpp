/*
 * Builds cached ffmpeg clips whose pictures carry a known answer, and reads those answers back
 * from frames or from WAV files. frameNumberedVideo pairs with readFrameNumber, and quarteredVideo
 * with quarters; readWave walks a RIFF file chunk by chunk. Clips come from
 * TestSupport::makeMedia, so each returns an empty path when ffmpeg fails.
 */
#include "PlaybackSupport.h"

#include "TestSupport.h"

#include <QColor>
#include <QFile>
#include <QStringList>
#include <QtEndian>

#include <cstring>

namespace PlaybackSupport {

// The geq filter splits the 320-pixel width into eight 40-pixel stripes and lights stripe k when
// bit k of the frame index N is set, so frame 5 lights stripes 0 and 2. Only eight bits are drawn,
// so frame 256 shows as 0. -g 30 puts a keyframe every second at 30 fps.
QString frameNumberedVideo(double seconds)
{
    return TestSupport::makeMedia(
        QStringLiteral("frame-numbers.mp4"),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("color=c=black:s=320x240:r=30:d=%1").arg(seconds), QStringLiteral("-vf"),
         QStringLiteral("format=yuv420p,geq=lum='255*mod(floor(N/pow(2,floor(X/40))),2)':cb=128:cr=128"),
         QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("veryfast"),
         QStringLiteral("-g"), QStringLiteral("30"), QStringLiteral("-bf"), QStringLiteral("2"),
         QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")});
}

// The turned clip is made from the upright file by copying its streams and adding only rotation
// metadata, so the pixels stay upright and the player must apply the turn; an empty upright path
// is passed straight back.
QString quarteredVideo(int rotationDegrees, double seconds)
{
    const QString upright = TestSupport::makeMedia(
        QStringLiteral("quarters.mp4"),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("color=c=black:s=320x240:r=25:d=%1").arg(seconds), QStringLiteral("-f"), QStringLiteral("lavfi"),
         QStringLiteral("-i"), QStringLiteral("sine=frequency=440:duration=%1").arg(seconds), QStringLiteral("-vf"),
         QStringLiteral("format=rgb24,geq=r='255*lt(X,W/2)':g='255*lt(Y,H/2)':b=0,format=yuv420p"),
         QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("veryfast"),
         QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-shortest")});
    if (rotationDegrees == 0 || upright.isEmpty())
        return upright;
    return TestSupport::makeMedia(QStringLiteral("quarters-turned-%1.mp4").arg(rotationDegrees),
                                  {QStringLiteral("-i"), upright, QStringLiteral("-c"), QStringLiteral("copy"),
                                   QStringLiteral("-metadata:s:v:0"),
                                   QStringLiteral("rotate=%1").arg(rotationDegrees)});
}

QString quarters(const QImage& picture)
{
    if (picture.isNull())
        return {};
    QStringList names;
    // The top row is sampled first, so the names come out left to right, then top to bottom.
    for (const double y : {0.25, 0.75})
        for (const double x : {0.25, 0.75}) {
            const QColor colour = picture.pixelColor(int(x * picture.width()), int(y * picture.height()));
            const bool red = colour.red() > 160, green = colour.green() > 160;
            const bool dimRed = colour.red() < 90, dimGreen = colour.green() < 90;
            // Each channel must be clearly bright (above 160) or clearly dim (below 90), and blue
            // must stay dim; a softened 200, 120, 0 gives "?" because its green falls in between.
            if (colour.blue() > 90 || !(red || dimRed) || !(green || dimGreen))
                names << QStringLiteral("?");
            else
                names << (red ? (green ? QStringLiteral("yellow") : QStringLiteral("red"))
                              : (green ? QStringLiteral("green") : QStringLiteral("black")));
        }
    return names.join(QLatin1Char(' '));
}

int readFrameNumber(const QImage& picture, const QRectF& area)
{
    if (picture.isNull() || area.isEmpty())
        return -1;
    int number = 0;
    for (int bit = 0; bit < 8; ++bit) {
        // Samples the centre of each eighth of the area along its middle row; for an area 320 wide
        // starting at 0, bit 0 is read at x 20 and bit 7 at x 300.
        const int x = int(area.left() + (bit + 0.5) * area.width() / 8);
        const int y = int(area.center().y());
        if (!picture.rect().contains(x, y))
            return -1;
        const int level = qGray(picture.pixel(x, y));
        // Grey above 170 sets the bit, 85 or below clears it, and anything in between rejects the
        // whole reading, so the result is 0 to 255 or -1.
        if (level > 170)
            number |= 1 << bit;
        else if (level > 85)
            return -1;
    }
    return number;
}

Wave readWave(const QString& path)
{
    Wave wave;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return wave;
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return wave;
    int format = 0, channels = 0, bits = 0;
    qsizetype offset = 12;
    // Walks the chunks after the 12-byte RIFF header. A fmt chunk must come before data, or
    // channels and bits are still 0 and the read gives up with no samples.
    while (offset + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(offset, 4);
        quint32 size = qFromLittleEndian<quint32>(bytes.constData() + offset + 4);
        const char* body = bytes.constData() + offset + 8;
        if (id == "fmt ") {
            format = qFromLittleEndian<quint16>(body);
            channels = qFromLittleEndian<quint16>(body + 2);
            wave.sampleRate = int(qFromLittleEndian<quint32>(body + 4));
            bits = qFromLittleEndian<quint16>(body + 14);
            if (format == 0xFFFE && size >= 26) // extensible: the real format follows
                format = qFromLittleEndian<quint16>(body + 24);
        } else if (id == "data") {
            // A writer that never went back to fill in the size leaves 0 or too much.
            if (size == 0 || offset + 8 + qsizetype(size) > bytes.size())
                size = quint32(bytes.size() - offset - 8);
            // Only the first channel of each frame is kept: a stereo 16-bit frame is 4 bytes, so
            // samples start at bytes 0, 4, 8 and so on.
            const int frameBytes = channels * bits / 8;
            if (frameBytes <= 0)
                return wave;
            const qsizetype frames = size / frameBytes;
            wave.samples.reserve(frames);
            for (qsizetype i = 0; i < frames; ++i) {
                const char* sample = body + i * frameBytes;
                if (format == 3 && bits == 32) {
                    float value;
                    std::memcpy(&value, sample, 4);
                    wave.samples.append(value);
                } else if (format == 1 && bits == 16) {
                    wave.samples.append(qFromLittleEndian<qint16>(sample) / 32768.0f);
                } else if (format == 1 && bits == 32) {
                    wave.samples.append(float(qFromLittleEndian<qint32>(sample) / 2147483648.0));
                } else {
                    // Any other format or width drops even the sample rate by returning an empty
                    // wave.
                    return {};
                }
            }
            return wave;
        }
        // Chunks are padded to an even length, so a 17-byte chunk moves the offset by 26.
        offset += 8 + size + (size & 1);
    }
    return wave;
}

} // namespace PlaybackSupport
