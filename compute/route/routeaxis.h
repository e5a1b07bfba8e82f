#pragma once
// The computed route axis as a chain of elements (straights, clothoids,
// arcs) ordered by station: the point at a station with its tangent, and the
// station and offset of a point given by coordinates.
#include <cstdint>
#include <vector>

#include "compute/route/routemodel.h"

namespace kavro::route {

struct AxisPoint {
    bool found = false;
    double X = NoValue, Y = NoValue;
    double azimuth = 0;  // direction of travel, radians
    std::int16_t kind = KindStraight;
    std::int32_t vertexRow = 0;
    double dist = NoValue;  // from the element's start; second clothoid: from its tangent point
};

struct AxisFoot {
    bool onRoute = false;
    double station = NoValue;
    double offset = NoValue;    // right of the direction of travel positive
    double distance = NoValue;  // from the point to its foot on the axis
};

// Description of an element kind: "Prosta", "Klotoida", "Łuk kołowy".
const char* KindDescription(int kind);

class RouteAxis {
public:
    // From vertex 1, the segments in station order and the last vertex with X.
    explicit RouteAxis(const RouteData& d);

    // The axis point at station s: nothing before the start; beyond the end
    // on the last straight extended. Where a straight and a curve meet the
    // straight holds the station; where two curve elements meet, the second.
    AxisPoint At(double s) const;
    // The point `offset` metres right of the axis at station s.
    AxisPoint WithOffset(double s, double offset) const;
    // The nearest foot of (X, Y) on the axis between the stations from and
    // to; off the route when the foot falls more than 1 cm beyond either end.
    AxisFoot Locate(double X, double Y, double from, double to) const;

    double StartStation() const { return start_; }
    double EndStation() const { return end_; }
    bool Empty() const { return elements_.empty(); }

private:
    enum class Shape { Straight, Clothoid1, Arc, Clothoid2 };
    struct Element {
        Shape shape = Shape::Straight;
        double s0 = 0, s1 = 0;
        std::int32_t vertexRow = 0;
        double ox = 0, oy = 0;  // straight: start; clothoid: tangent point; arc: centre
        double az = 0;          // straight: azimuth; clothoid: azimuth at the tangent point away from the curve end; arc: azimuth centre->start
        double a = 0;           // clothoid parameter A; arc radius
        double side = 1;        // +1 the element turns right
    };
    AxisPoint Evaluate(const Element& e, double s) const;
    double FootOn(const Element& e, double X, double Y, double lo, double hi) const;

    std::vector<Element> elements_;
    std::vector<double> starts_;
    struct XY {
        double X, Y;
    };
    std::vector<XY> middles_;  // of each element, with half its length: a bound of its points
    std::vector<double> halfLengths_;
    double start_ = 0, end_ = 0;
};

}  // namespace kavro::route
