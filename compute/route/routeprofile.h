#pragma once
// The route's profile: the stations of the grade vertices, the grade line
// with its vertical curves, the road edges, the heights of the point tables
// and the control of a built layer against the design.
#include <functional>
#include <string>
#include <vector>

#include "compute/route/routeaxis.h"
#include "compute/route/routecompute.h"
#include "compute/route/routemodel.h"

namespace kavro::route {

// Asked with the question's text; false (Cancel) stops further questions of
// the run.
using DeviationQuestion = std::function<bool(const std::string& text)>;

struct ProfileInputs {
    std::string edgePrefix;     // prefix of the edge point numbers
    double lowering = NoValue;  // "Obniżenie niwelety:", taken off the design height
    int decimals = 2;           // of the chart's station labels
    DeviationQuestion askDeviation;
};

struct ProfileChartPoint {
    double station = 0;
    double H = 0;
    std::string label;  // "12+34.50"
};

// The grade line over the first m rows of the vertical-curve table, their
// computed stations ascending: straight grades, each inner vertex with a
// radius smoothed by the circle tangent to both grades.
class GradeLine {
public:
    GradeLine(const RouteData& d, int m);
    // NoValue outside the grade line.
    double HeightAt(double s) const;
    int Vertices() const { return static_cast<int>(s_.size()); }

private:
    struct Curve {
        bool present = false;
        double sStart = 0, sEnd = 0;  // stations of the two tangent points
        double cs = 0, cH = 0;        // centre
        double r = 0;
        bool sag = false;  // centre above the grade line
    };
    double Linear(double s, int a, int b) const;
    double OnCurve(const Curve& c, double s) const;

    std::vector<double> s_, h_;
    std::vector<Curve> curves_;
};

// Fills hektObl of the grade vertices; the number of them in use (0 when a
// computed route has no first vertex).
int GradeVertexStations(RouteData& d, const RouteAxis& axis, const DeviationQuestion& ask,
                        std::vector<RouteMessage>& messages);

// Rebuilds the edge points from the edge definitions.
void ComputeEdges(RouteData& d, const RouteAxis& axis, const std::string& prefix,
                  std::vector<RouteMessage>& messages);

// Station and offset of each controlled point.
void LocateControlPoints(RouteData& d, const RouteAxis& axis, std::vector<RouteMessage>& messages);
// The required cross-fall at each controlled point.
void ControlCrossFalls(RouteData& d, std::vector<RouteMessage>& messages);
// Measured minus design height of each controlled point.
void ControlDeviations(RouteData& d);

// Grade stations, the heights of the intermediate, additional, edge and
// controlled points; the points of the profile chart.
std::vector<ProfileChartPoint> ComputeHeights(RouteData& d, const RouteAxis& axis, const ProfileInputs& in,
                                              std::vector<RouteMessage>& messages);

// What follows the axis computation: edges, controlled points' stations and
// cross-falls, heights, deviations.
std::vector<ProfileChartPoint> ComputeProfile(RouteData& d, const ProfileInputs& in,
                                              std::vector<RouteMessage>& messages);

}  // namespace kavro::route
