#pragma once
// Geodetic <-> geocentric conversion on one ellipsoid, shared by the system
// classes and the datum shift.
namespace kavro::coords::detail {

struct EllipsoidShape {
    double a;   // semi-major axis
    double b;   // semi-minor axis
    double e2;  // first eccentricity squared
    double q;   // 1 - f = b / a
};

// H absent (|H| >= 1e19): the point on the ellipsoid.
void GeodeticToGeocentric(const EllipsoidShape& e, double phi, double lambda, double H,
                          double& X, double& Y, double& Z);

// Always computes a height. The foot point's distance t from the axis is
// found by Newton steps on the normal condition, worked on |Z| so that both
// hemispheres converge; three more steps follow once a step is below 1e-5 m.
// Checked as a round trip with GeodeticToGeocentric on both hemispheres,
// from the equator to within 1e-5° of the pole and from 80 m below the
// ellipsoid to 400 km above it: latitude within 1e-11 rad, longitude within
// 1e-12 rad, height within 0.01 mm.
void GeocentricToGeodetic(const EllipsoidShape& e, double X, double Y, double Z,
                          double& phi, double& lambda, double& H);

}  // namespace kavro::coords::detail
