#pragma once
// TPrzeliczenia: one coordinate system (ellipsoid, projection and zone) with
// one point held at every level of the chain from the system's own
// coordinates to geocentric X, Y, Z:
//   0 plane X, Y (scale m0 and false origin applied)
//   1 stereographic u, v (systems with a centre latitude only)
//   2 Gauss-Krüger x, y
//   3 spherical transverse Mercator (xi'·A, eta'·A)
//   4 conformal sphere (chi, lambda - lambda0)
//   5 geodetic (phi, lambda, H), radians
//   6 geocentric X, Y, Z
// The native level is 0 (plane systems), 5 (geographic) or 6 (geocentric).
//
// Between levels 5 and 2 the steps are Krüger's: the conformal latitude in
// closed form and back by a sine series, the spherical transverse Mercator
// to Gauss-Krüger and back by complex sine series, all three series carried
// to n^4 in the third flattening n. From level 2 to 1 the stereographic
// mapping is closed form; back from 1 to 2 it is a series in u/R and v/R to
// the seventh power. What this gives in each national system, and over what
// area, is in nationalsystems.h.
// Writing at the native level carries the point up; writing at level 5 or 6
// carries it down. A write reaches only the levels on its way; the others
// keep what they held. Angles are radians throughout.
//
// With UseGlobalCorrections set, the plane level passes through the global
// corrections of system 1965 (zone ZoneIndex + 1); their table is read on
// first use and a missing or damaged table throws
// kavro::coords::CoordDataError out of the carrying operation.
#include <cstdint>

#include "compute/coords/coordtypes.h"

class TPrzeliczenia {
public:
    // phi0 = NoValue: no stereographic centre. Geographic and geocentric
    // systems pass NoValue for all five reals.
    TPrzeliczenia(bool grs80, double X0, double Y0, double phi0, double lambda0, double m0, bool inDegrees,
                  int nativeLevel);
    virtual ~TPrzeliczenia() = default;
    TPrzeliczenia(const TPrzeliczenia&) = default;
    TPrzeliczenia& operator=(const TPrzeliczenia&) = default;

    // Native level access.
    double GetX() const;
    double GetY() const;
    void SetX(double value);
    void StoreY(double value);
    // Stores the second coordinate and, when both native coordinates are
    // present, carries the point up to level 6 (a plane point on the
    // ellipsoid, a geographic point with the height it holds).
    void SetY(double value);
    virtual double GetH() const;
    // Carries the point up to level 5, stores H and computes level 6 (a
    // geocentric system stores Z).
    virtual void SetH(double value);

    // Entry from above.
    void SetGeocentricX(double value) { Geocentric[0] = value; }
    void SetGeocentricY(double value) { Geocentric[1] = value; }
    // Stores Z and, when X, Y, Z are present, carries the point down.
    void SetGeocentricZ(double value);
    void SetLatitude(double value) { Geodetic[0] = value; }
    // Stores lambda and, when phi and lambda are present, carries the point down.
    void SetLongitude(double value);

    // Whole carries without checks: from the native level up to `level`
    // (4, 5 or 6; level 6 uses the height held), and from `level` (4, 5 or 6)
    // down to the native level.
    void CarryUp(int level);
    void CarryDown(int level);

    // Level steps: each reads one level and writes the next.
    void GeocentricToGeodetic();
    void GeodeticToConformal();
    void ConformalToSphericalMercator();
    void SphericalMercatorToGauss();
    void GaussToStereographic();
    void StereographicToGauss();
    void GaussToSphericalMercator();
    void SphericalMercatorToConformal();
    void ConformalToGeodetic();  // sets H to NoValue
    void GeodeticToGeocentric();
    virtual void GaussToPlane();
    virtual void StereographicToPlane();
    virtual void PlaneToStereographic();
    virtual void PlaneToGauss();

    // Height added to a national normal height to give this system's height
    // at the current plane point (local systems with a height polynomial).
    virtual double HeightCorrection() const { return 0; }

    // Point scale factor of the plane system at (phi, lambda), radians; 1 for
    // geographic and geocentric systems. The global corrections are left out
    // (they change the scale by well under 1e-6).
    virtual double PointScale(double phi, double lambda) const;

    bool IsPlane() const { return NativeLevel == 0; }

    bool Grs80;
    bool InDegrees;
    double HalfPi;
    double SemiMajor;
    double Flattening;
    double ThirdFlattening;
    double EccentricitySq;
    double Eccentricity;
    double RectifyingRadius;
    double Alpha[4];
    double Beta[4];
    double Delta[4];
    double Centre[3];
    double Scale;
    double FalseNorthing;
    double FalseEasting;
    double SphereRadius;
    double CentreGaussX;
    bool Stereographic;
    double Geocentric[3];
    double Geodetic[2];
    double Height;
    double Conformal[2];
    double SphericalMercator[2];
    double Gauss[2];
    double StereoPlane[2];
    double Plane[2];
    std::int32_t ZoneIndex = 0;
    std::int32_t SystemType = 0;
    std::int32_t NativeLevel;
    bool UseGlobalCorrections = false;

protected:
    // (X0 + m0·x, Y0 + m0·y), then the correction to official when on.
    void projectionToPlane(double x, double y, double& X, double& Y) const;
    // The reverse: correction to computed when on, then ((X - X0)/m0, (Y - Y0)/m0).
    void planeToProjection(double X, double Y, double& x, double& y) const;
    // The point scale of the projection alone (m0 included) at (phi, lambda).
    double projectionScale(double phi, double lambda) const;

private:
    bool validEntry() const;
    double semiMinor() const { return SemiMajor * (1 - Flattening); }
};
