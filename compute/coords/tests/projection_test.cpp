// The national systems against PROJ (reference values in data/, made by
// data/make_reference.py), and round trips through each system's levels.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "compute/coords/TPrzeliczenia.h"
#include "compute/coords/nationalsystems.h"
#include "coords_fixture.h"

namespace {

using coords_test::groundDistance;
using kavro::coords::CreateSystem;
using kavro::coords::NoValue;

// Compares each national system with reference points in both directions, then sends points
// through the plane, geodetic and geocentric levels and back. The reference is read once and
// grouped by tags such as "1965-3", which also name the parameterised tests and tell systemOf what
// to create. Plane differences are distances in metres, and angular ones are turned into metres by
// groundDistance, so one tolerance serves both directions. The later tests need no reference file:
// they check zone centres, incomplete entries, heights and positions near the poles.
struct RefPoint {
    double lat, lon, X, Y, h, k;
};

// The map is filled on the first call and shared by the tests after it. Callers use at(), which
// throws for a tag that has no points in the file.
const std::map<std::string, std::vector<RefPoint>>& reference() {
    static const std::map<std::string, std::vector<RefPoint>> data = [] {
        std::map<std::string, std::vector<RefPoint>> m;
        std::ifstream in(coords_test::dataPath("projection_reference.txt"));
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream s(line);
            std::string tag;
            RefPoint p;
            s >> tag >> p.lat >> p.lon >> p.X >> p.Y >> p.h >> p.k;
            m[tag].push_back(p);
        }
        return m;
    }();
    return data;
}

std::unique_ptr<TPrzeliczenia> systemOf(const std::string& tag) {
    // This tag has no zone suffix and must be caught first, because substr(5) throws on a string
    // of four characters.
    if (tag == "1992") return CreateSystem(2, -1);
    // The part before the dash selects the system and the number after it the zone, so "1965-3"
    // becomes CreateSystem(1, 3). Tags of neither 1942 nor 1965 fall to type 3.
    const int type = tag.substr(0, 4) == "1942" ? 0 : tag.substr(0, 4) == "1965" ? 1 : 3;
    return CreateSystem(type, std::stoi(tag.substr(5)));
}

double rad(double d) { return d * M_PI / 180; }

// Tolerance of the plane coordinates: Gauss-Krüger systems 0.01 mm. Zones 1-4
// of system 1965 are a stereographic mapping of the Gauss-Krüger plane, while
// EPSG gives them the double stereographic projection: the two agree to the
// third order and part by about d^4 (d the distance from the zone's centre):
// 1 mm at 125 km, 2 mm at 165 km, 1 cm at 240 km, under 3 cm at 330 km. The
// construction itself is checked to 0.01 mm against stereographic_reference.txt.
double tolerance(const TPrzeliczenia& s, const RefPoint& p) {
    if (!s.Stereographic) return 1e-5;
    // The false origin is the image of the zone's centre, so this is the distance from the centre.
    // A point 200 km away gets 1e-2.
    const double d = std::hypot(p.X - s.FalseNorthing, p.Y - s.FalseEasting);
    return d <= 125000 ? 1e-3 : d <= 165000 ? 2e-3 : d <= 240000 ? 1e-2 : 3e-2;
}

class ProjectionTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ProjectionTest, AgreesWithProjBothWaysWithItsPointScale) {
    const auto& points = reference().at(GetParam());
    // Guards against a reference file that was cut short, which would leave little to compare.
    ASSERT_GT(points.size(), 100u);
    auto s = systemOf(GetParam());
    ASSERT_TRUE(s);
    double worstForward = 0, worstInverse = 0, worstScale = 0;
    for (const RefPoint& p : points) {
        const double tol = tolerance(*s, p);
        s->SetLatitude(rad(p.lat));
        s->SetLongitude(rad(p.lon));
        const double df = std::hypot(s->GetX() - p.X, s->GetY() - p.Y);
        EXPECT_LE(df, tol) << GetParam() << " forward at " << p.lat << ", " << p.lon;
        worstForward = std::max(worstForward, df);

        // The same object now takes the reference plane point, which replaces the latitude and
        // longitude entered above.
        s->SetX(p.X);
        s->SetY(p.Y);
        const double di = groundDistance(s->Geodetic[0] - rad(p.lat), s->Geodetic[1] - rad(p.lon), rad(p.lat));
        EXPECT_LE(di, tol) << GetParam() << " inverse at " << p.lat << ", " << p.lon;
        worstInverse = std::max(worstInverse, di);

        const double k = s->PointScale(rad(p.lat), rad(p.lon));
        // PointScale gets its position as arguments, not from the point last entered.
        EXPECT_NEAR(k, p.k, 1e-6) << GetParam() << " scale at " << p.lat << ", " << p.lon;
        EXPECT_NEAR(p.h, p.k, 2e-8);  // conformal: one scale in every direction
        worstScale = std::max(worstScale, std::fabs(k - p.k));
    }
    // The worst differences go into the test report, so a loss of accuracy can be seen while the
    // test still passes.
    RecordProperty("worst_forward_m", std::to_string(worstForward));
    RecordProperty("worst_inverse_m", std::to_string(worstInverse));
    RecordProperty("worst_scale", std::to_string(worstScale));
}

TEST_P(ProjectionTest, RoundTripsThroughEveryLevelWithinATenthOfAMillimetre) {
    auto s = systemOf(GetParam());
    for (const RefPoint& p : reference().at(GetParam())) {
        // plane -> geocentric -> plane
        s->SetX(p.X);
        s->SetY(p.Y);
        // Copied first, because the calls below change the state of this same object.
        const double gx = s->Geocentric[0], gy = s->Geocentric[1], gz = s->Geocentric[2];
        // With X absent the old plane entry is no longer complete, so the X and Y read at the end
        // have to come from the geocentric values.
        s->SetX(NoValue);
        s->SetGeocentricX(gx);
        s->SetGeocentricY(gy);
        s->SetGeocentricZ(gz);
        EXPECT_LE(std::hypot(s->GetX() - p.X, s->GetY() - p.Y), 1e-4) << GetParam();
        // geodetic -> plane -> geodetic
        s->SetLatitude(rad(p.lat));
        s->SetLongitude(rad(p.lon));
        // Feeds the projected point back in. The geodetic values change only when SetY completes
        // the pair.
        s->SetX(s->GetX());
        s->SetY(s->GetY());
        EXPECT_LE(groundDistance(s->Geodetic[0] - rad(p.lat), s->Geodetic[1] - rad(p.lon), rad(p.lat)), 1e-4)
            << GetParam();
    }
}

INSTANTIATE_TEST_SUITE_P(National, ProjectionTest,
                         ::testing::Values("1942-0", "1942-1", "1942-2", "1942-3", "1942-4", "1942-5", "1965-0",
                                           "1965-1", "1965-2", "1965-3", "1965-4", "1992", "2000-0", "2000-1",
                                           "2000-2", "2000-3", "2000-4"),
                         [](const auto& info) {
                             // Names in GoogleTest may hold only letters, digits and underscores,
                             // so "1942-0" becomes "s1942_0".
                             std::string n = info.param;
                             for (char& c : n)
                                 if (c == '-') c = '_';
                             return "s" + n;
                         });

TEST(Projection, Zones1To4Of1965AreTheStereographicMappingOfTheGaussKrugerPlane) {
    std::ifstream in(coords_test::dataPath("stereographic_reference.txt"));
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        std::string tag;
        double lat, lon, X, Y;
        s >> tag >> lat >> lon >> X >> Y;
        // A new system for each line, since the tag can change from one line to the next.
        auto sys = systemOf(tag);
        sys->SetLatitude(rad(lat));
        sys->SetLongitude(rad(lon));
        // The tolerance is 0.01 mm at any distance from the centre, unlike the wider steps allowed
        // against PROJ.
        EXPECT_LE(std::hypot(sys->GetX() - X, sys->GetY() - Y), 1e-5) << line;
        sys->SetX(X);
        sys->SetY(Y);
        EXPECT_LE(groundDistance(sys->Geodetic[0] - rad(lat), sys->Geodetic[1] - rad(lon), rad(lat)), 1e-5) << line;
        ++n;
    }
    // Fails when the reference file is missing or short, where the loop alone would pass.
    EXPECT_GT(n, 2000);
}

TEST(Levels, CentralMeridianOf1992MapsToTheFalseEasting) {
    auto s = CreateSystem(2, -1);
    s->SetLatitude(rad(52.3));
    s->SetLongitude(rad(19));
    // On the central meridian the projection adds nothing to the false easting, so the value is
    // exact to rounding.
    EXPECT_DOUBLE_EQ(s->GetY(), 500000);
    const double x = s->GetX();
    s->SetX(x);
    s->SetY(500000);
    EXPECT_NEAR(s->Geodetic[0], rad(52.3), 1e-12);
    EXPECT_NEAR(s->Geodetic[1], rad(19), 1e-15);
}

TEST(Levels, CentreOfEach1965StereographicZoneIsItsFalseOrigin) {
    // Indices 0 to 3 are zones 1 to 4; the fifth zone is not stereographic.
    for (int zone = 0; zone < 4; ++zone) {
        auto s = CreateSystem(1, zone);
        ASSERT_TRUE(s->Stereographic);
        s->SetLatitude(s->Centre[0]);
        s->SetLongitude(s->Centre[1]);
        EXPECT_NEAR(s->GetX(), s->FalseNorthing, 1e-6) << zone;
        EXPECT_NEAR(s->GetY(), s->FalseEasting, 1e-6) << zone;
        // At the centre the scale is the system's own factor, with no distortion added by
        // distance.
        EXPECT_NEAR(s->PointScale(s->Centre[0], s->Centre[1]), 0.9998, 1e-12);
    }
    auto z1 = CreateSystem(1, 0);
    EXPECT_DOUBLE_EQ(z1->FalseNorthing, 5467000);
    EXPECT_DOUBLE_EQ(z1->FalseEasting, 4637000);
}

TEST(Levels, AnIncompleteEntryConvertsNothing) {
    auto s = CreateSystem(3, 1);
    s->SetX(5800000);
    s->SetY(6500000);
    // These are the results of a complete entry; the steps below must leave them as they are.
    const double phi = s->Geodetic[0], gx = s->Geocentric[0];
    // Makes sure that the first entry did convert, since otherwise the comparisons below would
    // only compare absent values.
    ASSERT_LT(phi, 1e19);
    s->SetX(5900000);  // X only
    EXPECT_EQ(s->Geodetic[0], phi);
    s->SetY(NoValue);  // X and an absent Y
    EXPECT_EQ(s->Geodetic[0], phi);
    EXPECT_EQ(s->Geocentric[0], gx);
    s->SetH(100);  // no valid entry: nothing moves
    EXPECT_EQ(s->Geocentric[0], gx);

    // Without an earlier result to keep, half an entry leaves latitude and height absent.
    auto fresh = CreateSystem(3, 1);
    fresh->SetX(5800000);
    EXPECT_EQ(fresh->Geodetic[0], NoValue);
    EXPECT_EQ(fresh->GetH(), NoValue);
}

TEST(Levels, GeographicAndGeocentricSystemsTakeTheirHeightThroughSetH) {
    auto blh = CreateSystem(4, 0);
    blh->SetX(rad(52));
    // StoreY only keeps the value. The entry is completed by SetH, so the geocentric values are
    // read after it.
    blh->StoreY(rad(21));
    blh->SetH(123.456);
    EXPECT_DOUBLE_EQ(blh->GetH(), 123.456);
    const double X = blh->Geocentric[0], Y = blh->Geocentric[1], Z = blh->Geocentric[2];

    auto xyz = CreateSystem(4, 2);
    xyz->SetX(X);
    xyz->StoreY(Y);
    // In a geocentric system the third value is Z, and it passes through the height setter and
    // getter.
    xyz->SetH(Z);
    EXPECT_EQ(xyz->GetH(), Z);
    EXPECT_EQ(xyz->GetX(), X);

    // Down from geocentric to geographic recovers the height.
    blh->SetGeocentricX(X);
    blh->SetGeocentricY(Y);
    blh->SetGeocentricZ(Z);
    // The height was never entered at this level again: it is worked out from X, Y and Z.
    EXPECT_NEAR(blh->GetH(), 123.456, 1e-8);
    EXPECT_NEAR(blh->GetX(), rad(52), 1e-14);
}

TEST(Levels, GeocentricToGeodeticIsSoundInBothHemispheresAndAtHeight) {
    auto s = CreateSystem(4, 0);
    // The cases cover both hemispheres, points close to the equator and the poles, a height below
    // the ellipsoid and one of 400 km.
    struct Case {
        double lat, lon, h;
    } cases[] = {{52, 19, 0},   {-33.9, 18.4, 50}, {-89.9, 0, 10}, {0.0001, 100, 3},
                 {0, -60, 8000}, {75, -150, 400000}, {-45, 170, -80}, {89.99999, 10, 5}};
    for (const Case& c : cases) {
        // The fields are written directly, so only the two level functions are tested and not the
        // setters.
        s->Geodetic[0] = rad(c.lat);
        s->Geodetic[1] = rad(c.lon);
        s->Height = c.h;
        s->GeodeticToGeocentric();
        // Overwrites latitude, longitude and height from the geocentric values, so the results are
        // compared with the case and not with the fields.
        s->GeocentricToGeodetic();
        // An angle of 1e-11 radians is about 0.06 mm on the ground.
        EXPECT_NEAR(s->Geodetic[0], rad(c.lat), 1e-11) << c.lat;
        EXPECT_NEAR(s->Geodetic[1], rad(c.lon), 1e-12) << c.lat;
        EXPECT_NEAR(s->Height, c.h, 1e-5) << c.lat;
    }
}

}  // namespace
