/*
 * Makes a cached H.264 clip of the face photograph overlaid on a grey frame and works out where
 * the face's centre lands in it. The centre is scaled from the photograph's 512-pixel side to
 * photoSide, offset by the placement and divided by the frame size.
 */
#include "ReframeMedia.h"

#include "TestSupport.h"

namespace ReframeMedia {

QString facePhotoPath()
{
    return TestSupport::sourcePath(QStringLiteral("tests/fixtures/astronaut.jpg"));
}

QPointF faceCentreInPhoto()
{
    return {225, 113};
}

FaceVideo faceVideo(double seconds, int width, int height, int photoSide, int left, int top)
{
    const QString graph = QStringLiteral("[1:v]scale=%1:%1[photo];[0:v][photo]overlay=%2:%3,format=yuv420p[out]")
                              .arg(photoSide)
                              .arg(left)
                              .arg(top);
    FaceVideo video;
    // -loop 1 repeats the still without end, so -t is what ends the clip.
    video.path = TestSupport::makeMedia(
        QStringLiteral("face.mp4"),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("color=c=0x707070:size=%1x%2:rate=25:duration=%3").arg(width).arg(height).arg(seconds),
         QStringLiteral("-loop"), QStringLiteral("1"), QStringLiteral("-i"), facePhotoPath(),
         QStringLiteral("-filter_complex"), graph, QStringLiteral("-map"), QStringLiteral("[out]"),
         QStringLiteral("-t"), QString::number(seconds), QStringLiteral("-c:v"), QStringLiteral("libx264"),
         QStringLiteral("-preset"), QStringLiteral("ultrafast"), QStringLiteral("-tune"), QStringLiteral("stillimage")});
    video.width = width;
    video.height = height;
    // With the defaults, scale is 400/512 = 0.78125 and the centre is (700 + 175.8) / 1280 ≈ 0.684
    // across and (160 + 88.3) / 720 ≈ 0.345 down.
    const double scale = photoSide / 512.0;
    video.faceCentre = QPointF((left + faceCentreInPhoto().x() * scale) / width,
                               (top + faceCentreInPhoto().y() * scale) / height);
    return video;
}

} // namespace ReframeMedia
