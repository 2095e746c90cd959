#include "core/reframe/FaceFraming.h"

#include "core/reframe/CropMath.h"
#include "core/reframe/Reframe.h"

#include <algorithm>
#include <cmath>

namespace FaceFraming {

namespace {

constexpr double clusterReach = 0.08;
constexpr double epsilon = 0.0001;

double atLeastEpsilon(double value)
{
    return value > epsilon ? value : epsilon;
}

} // namespace

std::optional<UnitRect> steadiest(const QList<UnitRect>& boxes)
{
    QList<QList<UnitRect>> clusters;
    for (const UnitRect& box : boxes) {
        bool joined = false;
        for (QList<UnitRect>& cluster : clusters) {
            // Compared with the anchor only, so a cluster cannot drift.
            const UnitRect& anchor = cluster.first();
            if (std::abs(anchor.midX() - box.midX()) < clusterReach
                && std::abs(anchor.midY() - box.midY()) < clusterReach) {
                cluster.append(box);
                joined = true;
                break;
            }
        }
        if (!joined)
            clusters.append(QList<UnitRect>{box});
    }
    if (clusters.isEmpty())
        return std::nullopt;

    const QList<UnitRect>* best = &clusters.first();
    for (const QList<UnitRect>& cluster : clusters) {
        if (cluster.size() > best->size())
            best = &cluster;
    }
    UnitRect mean;
    for (const UnitRect& box : *best) {
        mean.x += box.x;
        mean.y += box.y;
        mean.width += box.width;
        mean.height += box.height;
    }
    const double count = static_cast<double>(best->size());
    return UnitRect{mean.x / count, mean.y / count, mean.width / count, mean.height / count};
}

CropFocus focus(const UnitRect& face, double aspect, double sourceWidth, double sourceHeight)
{
    double fullWidth = 1;
    double fullHeight = 1;
    if (aspect > 0 && sourceWidth > 0 && sourceHeight > 0) {
        const CropMath::BoxSize full = CropMath::fullBox(aspect, sourceWidth, sourceHeight);
        fullWidth = full.width;
        fullHeight = full.height;
    }
    const double w = face.width;
    const double h = face.height;

    // The zoom that makes the crop 2.2 face widths or 2.6 face heights, whichever needs less.
    const double zoomForWidth = fullWidth / atLeastEpsilon(std::min(2.2 * w, fullWidth));
    const double zoomForHeight = fullHeight / atLeastEpsilon(std::min(2.6 * h, fullHeight));
    const double target = std::min(zoomForWidth, zoomForHeight);

    // The least zoom at which a crop centred on the face stays inside the picture.
    const double centerX = face.x + w / 2;
    const double centerY = face.y + h / 2;
    const double roomX = atLeastEpsilon(2 * std::min(centerX, 1 - centerX));
    const double roomY = atLeastEpsilon(2 * std::min(centerY, 1 - centerY));
    const double centring = std::max(fullWidth / roomX, fullHeight / roomY);

    // The most zoom at which the crop still shows 1.25 face sizes.
    const double limit = std::min(fullWidth / atLeastEpsilon(1.25 * w), fullHeight / atLeastEpsilon(1.25 * h));

    const double zoom = Reframe::clampZoom(std::max(target, std::min(limit, centring)));

    // Headroom: from 1.4 face heights of crop (face centred, slightly low) up
    // to 2.6 or more (face well above the middle).
    const double faceHeights = (fullHeight / zoom) / atLeastEpsilon(h);
    const double r = (faceHeights - 1.4) / 1.2;
    const double k = r <= 0 ? -0.08 : 0.23 * std::min(r, 1.0) - 0.08;
    return {centerX, centerY + k * h, zoom};
}

} // namespace FaceFraming
