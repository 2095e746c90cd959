#pragma once

#include "reframe/FaceDetector.h"

#include <QString>
#include <QStringList>

#include <memory>

// Frontal faces found with one of OpenCV's Haar cascades (Debian's
// opencv-data). Pictures are searched in greyscale as they come (the face
// search hands over at most 1280 pixels a side; larger ones are shrunk to
// that). No histogram equalisation: on frames with large flat areas it
// flattens the faces' own contrast and loses them.
class CascadeFaceDetector : public FaceDetector {
public:
    // The cascade file to load; an unreadable one finds no faces.
    explicit CascadeFaceDetector(const QString& cascadePath = defaultCascadePath());
    ~CascadeFaceDetector() override;

    bool isLoaded() const;
    QList<UnitRect> faces(const QImage& picture) override;

    // The frontal-face cascade in the first folder that holds it, or "".
    static QString defaultCascadePath();
    static QStringList cascadeFolders();

private:
    struct Cascade;
    std::unique_ptr<Cascade> m_cascade;
};
