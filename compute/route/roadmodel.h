#pragma once
// The road model view without widgets: the road as a strip 8 m wide through
// the intermediate points, shown by the software 3-D view, turned in steps
// of pi/40, tilted within +-0.475 pi, in parallel or perspective projection,
// and driven along the road point by point.
#include <memory>
#include <vector>

#include "compute/route/routemodel.h"
#include "compute/terrain/view3d/modelset.h"
#include "compute/terrain/view3d/softview.h"

namespace kavro::route {

// Half the width of the road strip, metres.
inline constexpr double RoadHalfWidth = 4;
inline constexpr double RoadStep = 3.14159265358979323846 / 40;
inline constexpr double RoadPitchLimit = 0.475 * 3.14159265358979323846;

// The strip through the points (up to the first without X): a section of two
// vertices across each point, the cross and side lines, a face between
// neighbouring sections, and a label with number and height for each point.
// Gives the sections made.
int BuildRoadModel(const std::vector<RoutePoint>& points, kavro::terrain::view3d::ModelSet& set);

// The heading atan2(dX, dY) of the step from point i (1-based) to the next,
// or from the one before when the next has no X; 0 when a point is missing.
double RoadHeading(const std::vector<RoutePoint>& points, int i);

class RoadView {
public:
    // Keeps its own copy of the points.
    explicit RoadView(std::vector<RoutePoint> points);

    kavro::terrain::view3d::ModelSet& Set() { return *set_; }
    kavro::terrain::view3d::SoftView& View() { return *view_; }
    const std::vector<RoutePoint>& Points() const { return points_; }

    double Yaw() const { return yaw_; }
    double Pitch() const { return pitch_; }
    void TurnLeft() { setYaw(yaw_ + RoadStep); }
    void TurnRight() { setYaw(yaw_ - RoadStep); }
    void TiltUp();
    void TiltDown();
    // "Typ modelu": faces, lines, faces in perspective, lines in perspective.
    void NextDrawingMode();

    // Points the drive runs over (1 to PointCount) and where it stands.
    int PointCount() const { return count_; }
    int CurrentPoint() const { return current_; }
    // Drives to point p: turns with the road and moves the centre by the
    // step. False (nothing changed) when either point has no X.
    bool DriveTo(int p);

private:
    void setYaw(double yaw);
    void apply();

    std::vector<RoutePoint> points_;
    std::unique_ptr<kavro::terrain::view3d::ModelSet> set_;
    std::unique_ptr<kavro::terrain::view3d::SoftView> view_;
    double yaw_ = 0, pitch_ = 0;
    int count_ = 0, current_ = 1;
};

}  // namespace kavro::route
