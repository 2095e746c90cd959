#pragma once

// Media for the reframing tests, made by the real ffmpeg and cached like
// makeMedia()'s fixtures.

#include <QPointF>
#include <QString>

namespace ReframeMedia {

// The face photograph in tests/fixtures (public domain, see its README).
QString facePhotoPath();
// Where the face's centre lies in that photograph, in its own pixels
// (512 × 512), as measured by eye.
QPointF faceCentreInPhoto();

struct FaceVideo {
    QString path;
    double width = 0;
    double height = 0;
    QPointF faceCentre; // in unit coordinates of the video
};

// A still of the photograph scaled to `photoSide` and placed at (left, top)
// on a grey frame, as H.264.
FaceVideo faceVideo(double seconds = 3, int width = 1280, int height = 720, int photoSide = 400, int left = 700,
                    int top = 160);

} // namespace ReframeMedia
