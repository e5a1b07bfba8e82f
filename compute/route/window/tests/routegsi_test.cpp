// GSI files as "Import GSI" reads them into the controlled points, against
// Total Open Station's reading of the GSI fixtures of exchange/points.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "compute/route/routeexchange.h"
#include "exchange/points/gsipoints.h"

namespace routegsi_test {

using namespace kavro::route;

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(RouteGsiImport, PointsAppendAfterTheRowsInUse) {
    RouteData d;
    d.controlPoints[0].point = PointRecord{"K1", 1, 2, 3, ""};
    d.controlPoints[0].domiar = 1.5;
    d.controlPoints[1].hekt = 7;  // design values of the next row stay
    const std::string gsi =
        "110001+0000P101 81..00+00275310 82..00+00593860 83..00+00008250 \r\n"
        "*110002+0000000000000708 81..06+0000000000275310 82..00+0000000000001000 83..00-0000000000000750 \r\n"
        "110003+00000000 81..00+00001000 82..00+00002000 \r\n"
        "110004+00000009 81..00+00001000 \r\n";
    const GsiAppendResult r = AppendControlPoints(d, kavro::exchange::ParseGsiPoints(gsi));
    EXPECT_EQ(r.Appended, 3);
    EXPECT_EQ(r.Left, 0);
    EXPECT_EQ(d.controlPoints[0].point.number, "K1");
    EXPECT_DOUBLE_EQ(d.controlPoints[0].domiar, 1.5);
    const PointRecord& p = d.controlPoints[1].point;
    EXPECT_EQ(p.number, "P101");
    EXPECT_DOUBLE_EQ(p.X, 593.86);
    EXPECT_DOUBLE_EQ(p.Y, 275.31);
    EXPECT_DOUBLE_EQ(p.H, 8.25);
    EXPECT_DOUBLE_EQ(d.controlPoints[1].hekt, 7);
    EXPECT_EQ(d.controlPoints[2].point.number, "708");
    EXPECT_DOUBLE_EQ(d.controlPoints[2].point.Y, 27.531);
    EXPECT_DOUBLE_EQ(d.controlPoints[2].point.H, -0.75);
    EXPECT_EQ(d.controlPoints[3].point.number, "0");
    EXPECT_EQ(d.controlPoints[4].point.X, NoValue);
}

// What Total Open Station reads from the GSI fixtures of exchange/points
// (its x is our Y, its y our X) is what "Import GSI" puts into the rows.
TEST(RouteGsiImport, AgreesWithTotalOpenStation) {
    const std::string dir = std::string(KAVRO_SOURCE_DIR) + "/exchange/points/tests/data/";
    for (const char* name : {"points8", "points16"}) {
        RouteData d;
        AppendControlPoints(d, kavro::exchange::ParseGsiPoints(readAll(dir + name + ".gsi")));
        std::istringstream csv(readAll(dir + name + ".csv"));
        std::string line;
        std::getline(csv, line);  // the head
        std::size_t row = 0;
        while (std::getline(csv, line)) {
            if (line.empty()) continue;
            std::vector<std::string> f;
            std::string cell;
            std::istringstream cells(line);
            while (std::getline(cells, cell, ',')) {
                if (cell.size() >= 2 && cell.front() == '"') cell = cell.substr(1, cell.size() - 2);
                f.push_back(cell);
            }
            ASSERT_GE(f.size(), 6u) << line;
            ASSERT_LT(row, d.controlPoints.size());
            const PointRecord& p = d.controlPoints[row++].point;
            // The rows hold 15 characters of a number.
            EXPECT_EQ(p.number, f[2].substr(0, 15)) << name;
            EXPECT_NEAR(p.Y, std::stod(f[3]), 0.001) << name << " " << f[2];
            EXPECT_NEAR(p.X, std::stod(f[4]), 0.001) << name << " " << f[2];
            EXPECT_NEAR(p.H, std::stod(f[5]), 0.001) << name << " " << f[2];
        }
        EXPECT_GE(row, 4u) << name;
        EXPECT_EQ(d.controlPoints[row].point.X, NoValue) << name << ": more points than the reference";
    }
}

}  // namespace routegsi_test
