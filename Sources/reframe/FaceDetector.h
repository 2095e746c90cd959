#pragma once

#include "core/reframe/UnitRect.h"

#include <QImage>
#include <QList>

// Finds face rectangles in one upright picture. The face search works through
// this interface so that another detector can take the place of the cascade.
// One detector serves one search at a time.
class FaceDetector {
public:
    virtual ~FaceDetector() = default;
    // Face boxes in unit coordinates of the picture, origin at the top left;
    // empty when there are none or the picture cannot be read.
    virtual QList<UnitRect> faces(const QImage& picture) = 0;
};
