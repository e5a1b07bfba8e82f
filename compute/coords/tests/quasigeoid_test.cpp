// The quasi-geoid grid: its layout, the interpolation and its bounds.
#include <gtest/gtest.h>

#include "compute/coords/coordtypes.h"
#include "compute/coords/quasigeoid.h"
#include "coords_fixture.h"

namespace {

using kavro::coords::CoordDataError;
using kavro::coords::QuasiGeoidGrid;

// Value at a node: 30 m + 7 mm per row + 3 mm per column, so a bilinear
// interpolation is exact and any mix-up of rows and columns shows.
int node(int r, int c) { return 30000 + 7 * r + 3 * c; }
double expected(double lat, double lon) { return (30000 + 7 * (lat - 49) * 60 + 3 * (lon - 14) * 60) / 1000; }

QuasiGeoidGrid grid() { return QuasiGeoidGrid::FromBytes(coords_test::syntheticGrid(node), "test"); }

TEST(QuasiGeoid, InterpolatesBetweenTheFourNodesOfItsCell) {
    const QuasiGeoidGrid g = grid();
    for (double lat : {49.0, 49.0083, 51.51234, 53.999, 54.99})
        for (double lon : {14.0, 14.4, 18.0001, 21.777, 24.1})
            EXPECT_NEAR(*g.Height(lat, lon), expected(lat, lon), 1e-9) << lat << " " << lon;
    // A value whose weight is not zero really comes from the next row and column.
    const std::string bytes = coords_test::syntheticGrid([](int r, int c) { return r == 61 && c == 121 ? 1000 : 0; });
    const QuasiGeoidGrid spike = QuasiGeoidGrid::FromBytes(bytes, "spike");
    EXPECT_NEAR(*spike.Height(50 + 0.5 / 60, 16 + 0.5 / 60), 0.25, 1e-12);  // a quarter of node (61, 121)
    EXPECT_NEAR(*spike.Height(50 + 1.0 / 60, 16 + 1.0 / 60), 1.0, 1e-9);
}

TEST(QuasiGeoid, CoversItsAreaWithTheUpperBoundsIncluded) {
    const QuasiGeoidGrid g = grid();
    EXPECT_NEAR(*g.Height(55, 24 + 10.0 / 60), (30000 + 7 * 360 + 3 * 610) / 1000.0, 1e-9);
    EXPECT_NEAR(*g.Height(55, 14), expected(55, 14), 1e-9);
    EXPECT_TRUE(g.Height(49, 24.166666666666668));
    EXPECT_FALSE(g.Height(48.9, 18));
    EXPECT_FALSE(g.Height(52, 13.9));
    EXPECT_FALSE(g.Height(55.01, 18));
    EXPECT_FALSE(g.Height(52, 24.17));
}

TEST(QuasiGeoid, AMissingShortOrLongFileIsRefusedNamingIt) {
    const std::string dir = coords_test::scratchFolder("grid");
    try {
        QuasiGeoidGrid::Load(dir + "/ggg.bbb");
        FAIL();
    } catch (const CoordDataError& e) {
        EXPECT_NE(std::string(e.what()).find(dir + "/ggg.bbb"), std::string::npos);
    }
    const std::string bytes = coords_test::syntheticGrid(node);
    for (const std::string& wrong : {bytes.substr(0, bytes.size() - 2), bytes + "xx", std::string()}) {
        coords_test::writeFile(dir + "/ggg.bbb", wrong);
        EXPECT_THROW(QuasiGeoidGrid::Load(dir + "/ggg.bbb"), CoordDataError) << wrong.size();
    }
    std::filesystem::remove(dir + "/ggg.bbb");
    std::filesystem::create_directory(dir + "/ggg.bbb");  // cannot be read as a file
    EXPECT_THROW(QuasiGeoidGrid::Load(dir + "/ggg.bbb"), CoordDataError);
    std::filesystem::remove(dir + "/ggg.bbb");
    coords_test::writeFile(dir + "/ggg.bbb", bytes);
    EXPECT_NEAR(*QuasiGeoidGrid::Load(dir + "/ggg.bbb").Height(52, 19), expected(52, 19), 1e-9);
}

}  // namespace
