#pragma once

#include "reframe/FaceDetector.h"

#include <QString>
#include <QStringList>

#include <memory>

// Frontal faces found with one of OpenCV's Haar cascades (Debian's
// opencv-data). Pictures are searched in greyscale at a working size of at
// most 960 pixels a side, which keeps the search quick while faces of a tenth
// of the picture's height remain well above the cascade's smallest window.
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
