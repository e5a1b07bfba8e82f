#pragma once
// Volumes above and below a reference plane (horizontal at a height, or
// through three points) with the plan and surface areas of a model.
#include <functional>
#include <optional>

#include "compute/terrain/modelfile.h"

namespace kavro::terrain {

// A X + B Y + C H + D = 0.
struct Plane {
    double A = 0, B = 0, C = 1, D = 0;
    bool Horizontal = true;
    double Level = 100.0;
    double HeightAt(double x, double y) const { return Horizontal ? Level : (-A * x - B * y - D) / C; }
};

Plane HorizontalPlane(double level);
// Nullopt when C is 0 or a point lacks X, Y or H.
std::optional<Plane> PlaneThrough(const PointRecord& p1, const PointRecord& p2, const PointRecord& p3);

// V1 and V2 both positive: the volume above and the volume below.
struct VolumeResult {
    double V1 = 0, V2 = 0, P3d = 0, P2d = 0;
    bool Stopped = false;
};

// The split of a triangle's reduced-height sum into the parts above (u) and
// below (l) the plane.
struct PrismParts {
    double Upper = 0, Lower = 0;
};
PrismParts SplitPrism(double a, double b, double c);

VolumeResult GridVolume(const GridModel& m, const Plane& plane,
                        const std::function<bool(int column, int columns)>& progress = {});
VolumeResult TinVolume(const TinModel& m, const Plane& plane);

}  // namespace kavro::terrain
