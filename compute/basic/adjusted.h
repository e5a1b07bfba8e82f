#pragma once
// The adjusted intersection: one new point W from two or three known points,
// up to five horizontal angles and up to three distances, solved directly
// when the observations just fix W and by least squares (one linearisation
// at an approximation) when there are more; W's height from zenith angles or
// height differences along the distances.
#include <array>
#include <string>

#include "compute/basic/intersection.h"

namespace kavro::isect {

struct AdjustedAngle {
    PointRecord left, right, centre;  // only the numbers are typed
    double angle = NoValue;           // at the centre, clockwise from left to right
};

struct AdjustedDistance {
    PointRecord from, to;
    double distance = NoValue;
    double zenith = NoValue;  // zenith angle (Zenit 1) or height difference from -> to (Zenit 0)
};

struct AdjustedPage {
    std::array<PointRecord, 4> points;  // 1, 2 known; 3 known when it has X, Y; 4 the new point
    std::array<double, 4> hci{NoValue, NoValue, NoValue, NoValue};  // target or instrument height
    std::array<AdjustedAngle, 5> angles;
    std::array<AdjustedDistance, 3> distances;
    double md = 0.01, mk = 0.001, mkz = 0.001;  // a-priori errors: metres, grads, grads
    int Zenit = 1;   // 1 zenith angles, 0 height differences
    int Poziom = 1;  // 1 horizontal distances, 0 slope distances

    // Results.
    double m0 = NoValue, mx = NoValue, my = NoValue, mp = NoValue, mh = NoValue;
    std::array<double, 8> residuals{};  // distances first, then angles
    int ObservationCode = 0;
};

// Validates the page, reduces the distances, computes W (its X, Y, H into
// points[3]) and the mean errors. The distances and zenith values are put
// back as typed afterwards. W keeps NoValue when nothing could be computed.
Notices AdjustedIntersection(const GeometryOptions& o, AdjustedPage& page);

// The small geometry of the page, in grads.
double AzimuthFromDifferences(double dX, double dY);
double AngleBetweenVectors(double uX, double uY, double wX, double wY);
double ArcSine(double x);

}  // namespace kavro::isect
