// The datum shift against PROJ's Helmert pipeline (data/datum_reference.txt).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "compute/coords/datumshift.h"
#include "coords_fixture.h"

namespace {

using namespace kavro::coords;

// Checks the shift between the GRS-80 and Krasowski ellipsoids in three ways: against reference
// lines read from a file, by going there and back, and by comparing the geodetic functions with
// the geocentric ones. Geocentric results are judged by the straight-line distance in metres
// computed here, geodetic ones by groundDistance and the height.
double dist(const TGeocentric& a, double x, double y, double z) { return std::hypot(a.X - x, a.Y - y, a.Z - z); }

TEST(DatumShift, AgreesWithTheExplicitHelmertPipelineInBothDirections) {
    std::ifstream in(coords_test::dataPath("datum_reference.txt"));
    std::string line;
    int forward = 0, inverse = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        std::string dir;
        double x, y, z, X, Y, Z;
        s >> dir >> x >> y >> z >> X >> Y >> Z;
        // A tag other than G2K is taken as the Krasowski to GRS-80 direction.
        if (dir == "G2K") {
            EXPECT_LE(dist(Grs80ToKrasowskiGeocentric({x, y, z}), X, Y, Z), 1e-4) << line;
            ++forward;
        } else {
            EXPECT_LE(dist(KrasowskiToGrs80Geocentric({x, y, z}), X, Y, Z), 1e-4) << line;
            ++inverse;
        }
    }
    // Without these counts a reference file that is missing or empty would compare nothing and
    // still pass.
    EXPECT_GT(forward, 100);
    EXPECT_GT(inverse, 100);
}

TEST(DatumShift, ThereAndBackReturnsThePoint) {
    // Latitudes run 49, 50.5, 52, 53.5, 55 and longitudes 14, 16.5, 19, 21.5, 24, which makes 25
    // points.
    for (double lat = 49; lat <= 55; lat += 1.5)
        for (double lon = 14; lon <= 24.2; lon += 2.5) {
            const TGeodetic g{lat * M_PI / 180, lon * M_PI / 180, 250};
            const TGeocentric k = KrasowskiGeodeticToGeocentric(g);
            const TGeocentric back = Grs80ToKrasowskiGeocentric(KrasowskiToGrs80Geocentric(k));
            EXPECT_LE(dist(back, k.X, k.Y, k.Z), 1e-6);
            const TGeodetic gb = Grs80ToKrasowskiGeodetic(KrasowskiToGrs80Geodetic(g));
            EXPECT_LE(coords_test::groundDistance(gb.Phi - g.Phi, gb.Lambda - g.Lambda, g.Phi), 1e-6);
            EXPECT_NEAR(gb.H, 250, 1e-6);
        }
}

TEST(DatumShift, GeodeticFormsMatchTheGeocentricOnesAndKeepAnAbsentHeightAbsent) {
    const TGeodetic k{52.1 * M_PI / 180, 20.7 * M_PI / 180, 180};
    const TGeodetic g = KrasowskiToGrs80Geodetic(k);
    const TGeocentric viaGeocentric = KrasowskiToGrs80Geocentric(KrasowskiGeodeticToGeocentric(k));
    // The geodetic result goes back to X, Y, Z so that both routes can be compared in metres.
    const TGeocentric fromGeodetic = Grs80GeodeticToGeocentric(g);
    EXPECT_LE(dist(fromGeodetic, viaGeocentric.X, viaGeocentric.Y, viaGeocentric.Z), 1e-6);
    // The shift moves heights by tens of metres in Poland.
    EXPECT_GT(g.H - k.H, 25);
    EXPECT_LT(g.H - k.H, 45);

    const TGeodetic noHeight = KrasowskiToGrs80Geodetic({k.Phi, k.Lambda, NoValue});
    // Compared exactly, because the marker must come through unchanged and not shifted like a
    // height.
    EXPECT_EQ(noHeight.H, NoValue);
    // Shifted as a point on the source ellipsoid.
    const TGeodetic onEllipsoid = KrasowskiToGrs80Geodetic({k.Phi, k.Lambda, 0});
    EXPECT_DOUBLE_EQ(noHeight.Phi, onEllipsoid.Phi);
    EXPECT_DOUBLE_EQ(noHeight.Lambda, onEllipsoid.Lambda);
    EXPECT_EQ(Grs80ToKrasowskiGeodetic({k.Phi, k.Lambda, NoValue}).H, NoValue);
}

}  // namespace
