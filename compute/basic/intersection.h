#pragma once
// Intersections and resections over plain values: the linear, angular,
// resection, combined (free station) and spatial pages of the intersections
// window. Each routine works on its page's records in place and gives back
// what the user is to be told; the window shows the notices, stores the
// points and draws the grids.
//
// X is the northing, Y the easting; angles come in the user's unit and are
// turned into grads with AngleToGrads; NoValue (1e20) marks an empty value.
#include <array>
#include <string>
#include <vector>

#include "core/pointstore/pointstore.h"
#include "core/services/geometry/geometry.h"

namespace kavro::isect {

using kavro::geometry::GeometryOptions;
using kavro::geometry::NoValue;

// What a computation has to tell the user, in order.
struct Notice {
    enum Kind { ErrorCode, Warning, Information };
    Kind kind = Warning;
    int code = 0;      // ErrorCode: the numbered error
    std::string text;  // Warning, Information: the text
    bool operator==(const Notice&) const = default;
};
using Notices = std::vector<Notice>;

// The text of a wrong geometry (an angle of 0 or 200 g, parallel rays).
inline constexpr const char* BadDataText = "Złe dane !";
inline constexpr const char* TooFewDataText = "Za mało danych do wyznaczenia współrzędnych";

inline bool HasValue(double v) { return v < NoValue; }
inline bool HasXY(const PointRecord& p) { return p.X < NoValue && p.Y < NoValue; }
// An emptied record: no number, no code, no coordinates.
void ClearPoint(PointRecord& p);

struct LinearPage {
    PointRecord L, P, W;
    double lewy = NoValue;   // side L-W
    double prawy = NoValue;  // side P-W
};

struct AngularPage {
    PointRecord L, P, W;
    double lewy_kat = NoValue;   // angle at L between P and W
    double prawy_kat = NoValue;  // angle at P between L and W
};

struct ResectionPage {
    std::array<PointRecord, 4> points;  // 1, 2, 3, W
    double kat_a = NoValue;  // at W, clockwise from point 1 to point 2
    double kat_b = NoValue;  // at W, clockwise from point 1 to point 3
};

struct CombinedRow {
    PointRecord point;
    double direction = NoValue;
    double distance = NoValue;
    double dh = NoValue;        // instrument axis to target
    double targetH = NoValue;   // target height
    double corrX = NoValue;     // fitted minus given
    double corrY = NoValue;
    double computedH = NoValue;
};

struct CombinedPage {
    std::array<CombinedRow, 6> rows;  // row 6 (index 5) is the station
    double hi_sf = NoValue;           // instrument height
    // The result labels u_, v_, mx_, my_, mt_ as shown.
    std::array<std::string, 5> labels;
};

struct SpatialRow {
    PointRecord point;
    double hi = NoValue;
    double horizontal = NoValue;
    double zenith = NoValue;
};

struct SpatialPage {
    std::array<SpatialRow, 3> rows;  // two stations, then the new point
    double heightDifference = NoValue;
};

// Fixed-point text with 5 decimals and a point.
std::string FormatFixed5(double value);

// W the third corner of the triangle with the sides L-W and P-W, left of L->P.
// The sides are reduced to the plane at L. W stays NoValue after error 300.
Notices LinearIntersection(const GeometryOptions& o, LinearPage& page);
// W from the angles at L and P, left of L->P. An angle of 0 or 200 g, or rays
// that do not meet, leave W NoValue with "Złe dane !".
Notices AngularIntersection(const GeometryOptions& o, AngularPage& page);
// W from three points and the two angles at W; W NoValue with "Złe dane !"
// for an angle of 0 or 200 g or a geometry without a single solution.
Notices Resection(const GeometryOptions& o, ResectionPage& page);
// The closed forms behind the pages, in grads; false where they have no
// single solution (they then leave X, Y unchanged).
bool ForwardPoint(double XL, double YL, double XP, double YP, double alphaGrads, double betaGrads, double& X,
                  double& Y);
bool ResectionPoint(const PointRecord& p1, const PointRecord& p2, const PointRecord& p3, double aGrads,
                    double bGrads, double& X, double& Y);
// The spatial forward intersection with heights.
Notices SpatialIntersection(const GeometryOptions& o, SpatialPage& page);
// The free station from directions and distances to up to five points.
Notices CombinedIntersection(const GeometryOptions& o, CombinedPage& page);

}  // namespace kavro::isect
