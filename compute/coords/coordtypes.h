#pragma once
// Shared small types of the coordinate-system library.
#include <cmath>
#include <stdexcept>

namespace kavro::coords {

// An absent coordinate or height.
inline constexpr double NoValue = 1e20;

// A value counts as present when its magnitude is below 1e19 (NaN is absent).
inline bool present(double v) { return std::fabs(v) < 1e19; }

// A data file that a conversion needs (the 1965 correction table, the
// quasi-geoid grid) is missing or damaged. The message is Polish text for the
// user and names the file.
class CoordDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace kavro::coords

// A point as the converter takes and gives it: plane X (northing), Y
// (easting) and height H; latitude and longitude in degrees with the
// ellipsoidal height for a geographic system; X, Y, Z for a geocentric one.
struct TPunkt3 {
    double X = kavro::coords::NoValue;
    double Y = kavro::coords::NoValue;
    double H = kavro::coords::NoValue;
};

struct TGeocentric {
    double X = 0, Y = 0, Z = 0;
};

// Latitude and longitude in radians; H ellipsoidal height or NoValue.
struct TGeodetic {
    double Phi = 0, Lambda = 0, H = kavro::coords::NoValue;
};
