#pragma once
// The datum shift between the Krasowski ellipsoid (systems 1942 and 1965) and
// GRS-80 (systems 1992 and 2000): a seven-parameter similarity of geocentric
// coordinates, held as the linear form GRS-80 -> Krasowski (translations
// -33.4297, +146.5746, +76.2865 m) and its exact inverse, and geodetic forms
// that go through geocentric coordinates on fixed source and target
// ellipsoids.
//
// The geocentric forms agree with PROJ's Helmert transformation (position
// vector convention, exact rotation) within 0.1 mm both ways, checked at
// points of 49°-55° N, 14°-24° E at heights 0-2500 m; there and back returns
// the point within 0.001 mm.
#include "compute/coords/coordtypes.h"

namespace kavro::coords {

TGeocentric KrasowskiToGrs80Geocentric(const TGeocentric& in);
TGeocentric Grs80ToKrasowskiGeocentric(const TGeocentric& in);

// An absent height stays absent; the position is then shifted as a point on
// the source ellipsoid.
TGeodetic KrasowskiToGrs80Geodetic(const TGeodetic& in);
TGeodetic Grs80ToKrasowskiGeodetic(const TGeodetic& in);

// Geodetic <-> geocentric on the two ellipsoids with the constants the shift
// uses. An absent height puts the point on the ellipsoid.
TGeocentric Grs80GeodeticToGeocentric(const TGeodetic& in);
TGeodetic Grs80GeocentricToGeodetic(const TGeocentric& in);
TGeocentric KrasowskiGeodeticToGeocentric(const TGeodetic& in);
TGeodetic KrasowskiGeocentricToGeodetic(const TGeocentric& in);

}  // namespace kavro::coords
