#pragma once
// Free numeric routines shared by the computations: azimuths and angles in
// grads, distances, the user's angle unit, the reductions of distances
// between the terrain and the projection plane, polar and orthogonal points
// and intersections of lines and circles.
//
// X is the northing and Y the easting; angles are grads (400 to the circle);
// NoValue (1e20) marks an absent value. The routines keep no state; the
// options they need come in a GeometryOptions.
#include <cstdint>

#include "core/pointstore/pointstore.h"
#include "settings/optiondefaults.h"

struct Topcja;

namespace kavro::geometry {

inline constexpr double NoValue = 1e20;
// Grads per radian.
inline constexpr double Rho = 200.0 / 3.14159265358979323846;
// Earth radius of the height reduction, metres.
inline constexpr double EarthRadius = 6367650.0;

struct GeometryOptions {
    // 0 none, 1 system 1965, 2 a fixed factor, 3 system 2000, 4 system 1992.
    std::int32_t Projection = kavro::options::defaults::Projection;
    double ProjectionFactor = kavro::options::defaults::ProjectionFactor;
    std::int32_t Zone1965 = kavro::options::defaults::Zone1965;  // 0 none, 1-5
    std::int32_t Zone2000 = kavro::options::defaults::Zone2000;  // 0-4: meridian 15, 18, 21, 24, 27
    double HeightAboveSeaLevel = kavro::options::defaults::HeightAboveSeaLevel;  // metres
    bool AnglesInGrads = kavro::options::defaults::AnglesInGrads;
    // with AnglesInGrads off: decimal degrees, else degrees.minutes-seconds
    bool DecimalDegrees = kavro::options::defaults::DecimalDegrees;
    std::int32_t MisclosureRule = kavro::options::defaults::MisclosureRule;
    bool ProjectionReductions = kavro::options::defaults::ProjectionReductions;

    static GeometryOptions From(const Topcja& options);
};

// Two coordinates are equal when their values rounded to `decimals` differ
// by less than one unit of the last decimal.
bool CoordinatesEqual(int decimals, double a, double b);

// Azimuth from point 1 to point 2 in [0, 400); -1 for coincident points.
double AzimuthGrads(double X1, double Y1, double X2, double Y2);
double AzimuthBetween(const PointRecord& a, const PointRecord& b);
// Azimuth of a difference; -1 for (0, 0).
double AzimuthOfDelta(double dX, double dY);
long double AzimuthOfDeltaExt(long double dX, long double dY);

// Clockwise angle at C from the direction C->A to C->B, in [0, 400);
// NoValue when A or B coincides with C.
double AngleAtPoint(double XA, double YA, double XB, double YB, double XC, double YC);
double AngleBetween(const PointRecord& a, const PointRecord& b, const PointRecord& vertex);

// Horizontal distance; spatial when not horizontalOnly and both heights are
// below 1e20; 0 when a coordinate is 1e20.
double Distance(bool horizontalOnly, double X1, double Y1, double X2, double Y2, double H1, double H2);
double PointDistance(const PointRecord& a, const PointRecord& b);

// The user's angle unit to grads and back. Values above 1000 give NoValue.
// Degrees.minutes-seconds are written d.mmss (−45.3000 is −45°30'00").
double AngleToGrads(const GeometryOptions& options, bool anglesInGrads, double value);
double GradsToAngle(const GeometryOptions& options, bool anglesInGrads, double value);

// Scale distortion k (a ratio, such as -0.0007) of the options' projection
// at the plane point (X, Y): true when the point lies in the system's area.
// The factor comes from the point scale of compute/coords' systems.
bool GetScaleDistortion(const GeometryOptions& options, int zone1965, double X, double Y, double& k);
// The same from the closed-form approximations the survey instructions give;
// what GetScaleDistortion is checked against.
bool ApproximateScaleDistortion(const GeometryOptions& options, int zone1965, double X, double Y, double& k);

double ReduceDistanceToPlane(const GeometryOptions& options, int zone1965, double X, double Y, double H, double d);
double ReduceDistanceToTerrain(const GeometryOptions& options, int zone1965, double X, double Y, double H,
                               double planeDistance);

// Polar point. compute: third = direction reading to the new point, fourth =
// its distance; the new X, Y go into out (its other fields untouched), the
// orientation misclosure of two references into misclosure (NoValue with
// one, reading2 NoValue). Setting out (compute false): third, fourth are the
// target's X, Y; out.X gets the direction reading and out.Y the distance.
void PolarPoint(const GeometryOptions& options, const PointRecord& station, PointRecord r1, PointRecord r2,
                double reading1, double reading2, double third, double fourth, bool compute, PointRecord& out,
                double& misclosure);

struct OrthogonalResult {
    double ReducedMeasured = 0;  // the measured chainage of B on the plane
    double Computed = 0;         // the computed length A->B (with A's chainage)
    double Difference = 0;
    double Allowed = 0;          // left as passed for an unknown rule
};
// Forward: first = chainage along A->B, second = offset to the right; out
// gets the point. Backward: first, second = X, Y of a point; out.X gets its
// chainage and out.Y its offset. measured: the measured chainage of B
// (NoValue or 0: none); chainageA: A's chainage (NoValue: none).
void OrthogonalOffsets(const GeometryOptions& options, const PointRecord& a, const PointRecord& b, bool forward,
                       double measured, double first, double second, double chainageA, PointRecord& out,
                       OrthogonalResult& result);

// The two crossings of the line P-Q (moved sideways by offset when below
// 1e20) with the circle of radius r around C; point 1 lies towards Q. False
// after the message "Figury nie przecinają się" (figures set) or "Okręgi nie
// przecinają się".
bool IntersectLineCircle(const GeometryOptions& options, const PointRecord& c, const PointRecord& p,
                         const PointRecord& q, double r, PointRecord& p1, PointRecord& p2, bool figures,
                         double offset);
// The crossings of the circles around A and B; point 1 lies left of B->A.
bool IntersectCircles(const PointRecord& a, const PointRecord& b, double ra, double rb, PointRecord& p1,
                      PointRecord& p2);

// The line X = slope·Y + intercept; false for a line of constant Y (slope
// 1e13, intercept that Y).
bool LineThroughPoints(long double X1, long double Y1, long double X2, long double Y2, long double& slope,
                       long double& intercept);
// False for parallel lines, with the numbered error 400 when message is set.
bool IntersectLines(long double m1, long double b1, bool constantY1, long double m2, long double b2,
                    bool constantY2, bool message, double& X, double& Y);
// Lines through (X1, Y1)-(X2, Y2) and (X3, Y3)-(X4, Y4), each moved to the
// right of its direction by its offset (above 1e15: none).
bool IntersectOffsetLines(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4, double Y4,
                          double& X, double& Y, bool message, double offset1, double offset2);

}  // namespace kavro::geometry
