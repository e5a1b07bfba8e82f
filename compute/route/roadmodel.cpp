/*
 * Turns a list of road points into a strip of vertices, edges and faces, and steers a software 3-D
 * view over it. RoadView copies the points, builds the model set from them, then creates the view
 * on that set and takes scale and centre from its extent. Later calls change only the yaw, pitch,
 * centre and drawing mode; the model is not rebuilt. Driving relies on RoadHeading for the turn
 * and on the coordinate differences for the shift.
 */
#include "compute/route/roadmodel.h"

#include <algorithm>
#include <cmath>

namespace kavro::route {

namespace tv = kavro::terrain::view3d;

namespace {

constexpr double kTwoPi = 2 * 3.14159265358979323846;

bool hasX(const RoutePoint& p) { return p.point.X <= 1e19; }
// A point without height lies at 0.
double heightOf(const RoutePoint& p) { return IsGiven(p.point.H) ? p.point.H : 0; }

// Counts the leading points that have both X and Y, at most IntermediateCapacity; a gap ends the
// road even if later points are filled.
int usedPoints(const std::vector<RoutePoint>& points) {
    int n = 0;
    const int limit = std::min<int>(IntermediateCapacity, static_cast<int>(points.size()));
    while (n < limit && hasX(points[static_cast<std::size_t>(n)]) && IsGiven(points[static_cast<std::size_t>(n)].point.Y))
        ++n;
    return n;
}

}  // namespace

int BuildRoadModel(const std::vector<RoutePoint>& points, tv::ModelSet& set) {
    const int n = usedPoints(points);
    for (int i = 0; i < n; ++i) {
        const RoutePoint& p = points[static_cast<std::size_t>(i)];
        tv::LabelPoint l;
        l.X = p.point.X;
        l.Y = p.point.Y;
        l.H = heightOf(p);
        l.Number = p.point.number;
        set.Labels()[i] = l;
    }
    // The labels are already set here, so a lone point is still shown, without a strip.
    if (n < 2) return 0;
    int sections = 0;
    for (int i = 0; i < n; ++i) {
        const RoutePoint& b = points[static_cast<std::size_t>(i)];
        const double bx = b.point.X, by = b.point.Y, bz = heightOf(b);
        double d1[3] = {0, 0, 0}, d2[3] = {0, 0, 0};
        const bool hasA = i > 0, hasC = i + 1 < n;
        if (hasA) {
            const RoutePoint& a = points[static_cast<std::size_t>(i - 1)];
            d1[0] = a.point.X - bx, d1[1] = a.point.Y - by, d1[2] = heightOf(a) - bz;
        }
        if (hasC) {
            const RoutePoint& c = points[static_cast<std::size_t>(i + 1)];
            d2[0] = c.point.X - bx, d2[1] = c.point.Y - by, d2[2] = heightOf(c) - bz;
        }
        // An end point has one neighbour; mirroring that step makes the road run straight through
        // it, so the end section stands square to the road.
        for (int k = 0; k < 3; ++k) {
            if (!hasA) d1[k] = -d2[k];
            if (!hasC) d2[k] = -d1[k];
        }
        const double l1 = std::sqrt(d1[0] * d1[0] + d1[1] * d1[1] + d1[2] * d1[2]);
        const double l2 = std::sqrt(d2[0] * d2[0] + d2[1] * d2[1] + d2[2] * d2[2]);
        // The difference of the two unit steps, scaled by l1 * l2, is the mean direction; (nx, ny)
        // is it turned by a right angle in plan. For points (0, 0), (10, 0), (10, 10) the middle
        // one gives (100, -100), hence a shift of about (2.83, -2.83).
        const double nx = d2[1] * l1 - d1[1] * l2, ny = d1[0] * l2 - d2[0] * l1;
        const double len = std::hypot(nx, ny);
        // Zero when a neighbour coincides with the point or the road doubles straight back. No
        // section is made and the counter stays, so vertex numbers remain without gaps.
        if (!(len > 0)) continue;
        const double sx = nx / len * RoadHalfWidth, sy = ny / len * RoadHalfWidth;
        tv::SetVertex v;
        v.X = bx + sx, v.Y = by + sy, v.H = bz;
        // Section k owns vertices 2k and 2k + 1, one on each side; the edges and faces below
        // depend on this numbering.
        set.AddVertex(2 * sections, v);
        v.X = bx - sx, v.Y = by - sy;
        set.AddVertex(2 * sections + 1, v);
        ++sections;
    }
    std::int32_t line = 0;
    for (int i = 0; i < sections; ++i) set.AddEdge(line++, {2 * i, 2 * i + 1});
    for (int i = 0; i + 1 < sections; ++i) {
        set.AddEdge(line++, {2 * i, 2 * i + 2});
        set.AddEdge(line++, {2 * i + 1, 2 * i + 3});
        tv::SetFace f;
        // The corners go round the rim: 0, 1, 3, 2 for the first face. In plain order the outline
        // would cross itself.
        f.V = {2 * i, 2 * i + 1, 2 * i + 3, 2 * i + 2};
        set.AddFace(i, f);
    }
    return sections;
}

double RoadHeading(const std::vector<RoutePoint>& points, int i) {
    const auto at = [&](int k) -> const RoutePoint* {
        if (k < 1 || k > static_cast<int>(points.size())) return nullptr;
        const RoutePoint& p = points[static_cast<std::size_t>(k - 1)];
        return hasX(p) ? &p : nullptr;
    };
    const RoutePoint* from = at(i);
    const RoutePoint* to = at(i + 1);
    // At the last point the step leading to it is used, so the heading stays that of arrival. If
    // point i itself is missing, the null pointer moves to `to` and the result is 0.
    if (!to && i > 1) {
        to = from;
        from = at(i - 1);
    }
    if (!from || !to) return 0;
    const double dx = to->point.X - from->point.X, dy = to->point.Y - from->point.Y;
    if (dx == 0 && dy == 0) return 0;
    // Measured from the Y axis towards X: a step along +Y gives 0, along +X pi/2.
    return std::atan2(dx, dy);
}

RoadView::RoadView(std::vector<RoutePoint> points) : points_(std::move(points)), set_(std::make_unique<tv::ModelSet>()) {
    // The set must be filled before its extent is read for the scale and centre below.
    BuildRoadModel(points_, *set_);
    view_ = std::make_unique<tv::SoftView>(*set_);
    view_->BlueLabelsOverLines = true;
    count_ = 0;
    while (count_ < static_cast<int>(points_.size()) && hasX(points_[static_cast<std::size_t>(count_)])) ++count_;
    const tv::SetExtent& e = set_->Extent();
    const double largest = e.Any ? std::max({e.Xmax - e.Xmin, e.Ymax - e.Ymin, e.Hmax - e.Hmin}) : 0;
    // An extent of 1000 m gives 2; a single point or no point has no extent and takes 0.1.
    view_->SetScale(largest > 0 ? 0.002 * largest : 0.1);
    if (!points_.empty() && hasX(points_.front()))
        view_->SetCentre({points_.front().point.X, points_.front().point.Y, heightOf(points_.front())});
    else if (!e.Any)
        view_->SetCentre({0, 0, 0});
    apply();
}

void RoadView::apply() { view_->SetAngles(pitch_, yaw_); }

// One correction is enough: the old yaw lies within 2 pi either way, and a step or a difference of
// two headings adds at most 2 pi more.
void RoadView::setYaw(double yaw) {
    if (yaw > kTwoPi) yaw -= kTwoPi;
    if (yaw < -kTwoPi) yaw += kTwoPi;
    yaw_ = yaw;
    apply();
}

void RoadView::TiltUp() {
    pitch_ = std::min(RoadPitchLimit, pitch_ + RoadStep);
    apply();
}

void RoadView::TiltDown() {
    pitch_ = std::max(-RoadPitchLimit, pitch_ - RoadStep);
    apply();
}

void RoadView::NextDrawingMode() {
    // Perspective changes only on leaving the wire mode, so it must be tested before WireMode is
    // flipped; four calls run through all the combinations.
    if (view_->WireMode) view_->Perspective = !view_->Perspective;
    view_->WireMode = !view_->WireMode;
}

bool RoadView::DriveTo(int p) {
    if (p < 1 || p > static_cast<int>(points_.size()) || current_ < 1 || current_ > static_cast<int>(points_.size()))
        return false;
    const RoutePoint& from = points_[static_cast<std::size_t>(current_ - 1)];
    const RoutePoint& to = points_[static_cast<std::size_t>(p - 1)];
    if (!hasX(from) || !hasX(to)) return false;
    // Adding the change in heading, rather than setting the heading, keeps the turn the user has
    // made relative to the road. current_ must still name the old point here.
    setYaw(yaw_ + RoadHeading(points_, p) - RoadHeading(points_, current_));
    const tv::Vec3 c = view_->Centre();
    // The centre moves by the step between the points, so its present distance from the road point
    // is kept.
    view_->SetCentre({c[0] + to.point.X - from.point.X, c[1] + to.point.Y - from.point.Y,
                      c[2] + heightOf(to) - heightOf(from)});
    current_ = p;
    return true;
}

}  // namespace kavro::route
