// The export files of traverse tasks and the traverse built from
// tachymetry station tasks.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "compute/tachymetry/tachtask.h"
#include "compute/traverses/traverse/plgtask.h"
#include "compute/traverses/traverse/traversebuild.h"
#include "compute/traverses/traverse/traverseexport.h"
#include "platform/testsupport/temp_folder.h"

namespace {

using namespace kavro::traverse;

class TraverseFilesTest : public kavro::testing::TempFolderTest {};

TEST_F(TraverseFilesTest, ExportsSidesAndAngles) {
    // Tied at both ends, stations P2, 2, 3, K1.
    TraverseData d;
    d.Ties[P1].Number = "P1";
    d.Ties[K2].Number = "K2";
    const char* numbers[] = {"P2", "2", "3", "K1"};
    for (int k = 1; k <= 4; ++k) {
        d.Station(k).Number = numbers[k - 1];
        d.Station(k).Angle = 100 + k;
        d.Station(k).Side = k < 4 ? 50.25 + k : NoValue;
    }
    WritePlgTask(path("a.plg"), d, 2);
    // A hanging traverse: its last station ends the task without a line.
    TraverseData h;
    h.Ties[P1].Number = "9";
    h.Station(1) = {"20", "", 150, 30, NoValue, NoValue};
    h.Station(2) = {"21", "", NoValue, NoValue, NoValue, NoValue};
    WritePlgTask(path("h.plg"), h, 2);

    WriteTraverseExport(dir_, {path("a.plg"), path("missing.plg"), path("h.plg")});
    EXPECT_EQ(read(path("katy.csv")),
              "P1,P2,2,101\r\nP2,2,3,102\r\n2,3,K1,103\r\n3,K1,K2,104\r\n9,20,21,150\r\n");
    EXPECT_EQ(read(path("odl.csv")), "P2,2,51.25\r\n2,3,52.25\r\n3,K1,53.25\r\n20,21,30\r\n");

    // Nothing chosen: both files empty.
    WriteTraverseExport(dir_ + "/", {});
    EXPECT_EQ(read(path("katy.csv")), "");
    EXPECT_EQ(read(path("odl.csv")), "");
}

// A station task: the rows are its reference sights.
struct Sight {
    std::string number;
    double hz, d, v;
};

void writeStation(const std::string& file, const std::string& number, const std::vector<Sight>& sights,
                  kavro::tachy::DistanceMode mode = kavro::tachy::DistanceMode::Reduced,
                  kavro::tachy::VerticalMode vmode = kavro::tachy::VerticalMode::Zenith) {
    kavro::tachy::Station st;
    st.Data.Number = number;
    st.Distances = mode;
    st.Verticals = vmode;
    int r = 1;
    for (const Sight& s : sights) {
        kavro::tachy::ObservationRow& row = st.Rows[r++];
        row.Number = s.number;
        row.Direction = s.hz;
        row.Distance = s.d;
        row.Vertical = s.v;
        row.Reference = true;
    }
    // A picket after the sights is no target.
    st.Rows[r].Number = "500";
    st.Rows[r].Direction = 10;
    st.Rows[r].Distance = 5;
    kavro::tachy::WriteTchTask(file, st, {4, 4});
}

TEST_F(TraverseFilesTest, ReadsStationsAndTheirHorizontalDistances) {
    using kavro::tachy::DistanceMode;
    using kavro::tachy::VerticalMode;
    kavro::geometry::GeometryOptions g;
    g.AnglesInGrads = true;
    writeStation(path("a.tch"), "A", {{"B", 10, 100, 100}});
    writeStation(path("b.tch"), "B", {{"A", 0, 100, 90}, {"C", 0, 100, 300}}, DistanceMode::Spatial);
    writeStation(path("c.tch"), "C", {{"B", 0, 5, 3}, {"D", 0, 3, 5}}, DistanceMode::Spatial, VerticalMode::HeightDifference);
    std::ofstream(path("d.TCH")) << "[0]\nD_zred=1\n[1]\n1=C\n3=5\n4=7\n5=1e20\n7=1\n";
    std::ofstream(path("e.tch")) << "";  // no station number: the file name
    std::ofstream(path("f.txt")) << "";  // no station task
    const std::vector<TachStation> s = ReadTachStations(dir_, g);
    ASSERT_EQ(s.size(), 5u);
    EXPECT_EQ(s[0].Number, "A");
    EXPECT_NEAR(s[0].Targets.at(0).Distance, 100, 1e-12);
    // Slope distances with zenith angles: d sin(z); 300 folds to 100.
    EXPECT_NEAR(s[1].Targets.at(0).Distance, 100 * std::sin(90 * M_PI / 200), 1e-6);
    EXPECT_NEAR(s[1].Targets.at(1).Distance, 100, 1e-9);
    // Height differences: the root of d² - dH², empty past the distance.
    EXPECT_NEAR(s[2].Targets.at(0).Distance, 4, 1e-12);
    EXPECT_EQ(s[2].Targets.at(1).Distance, NoValue);
    EXPECT_EQ(s[3].Number, "d");  // no "ST": the file name
    EXPECT_EQ(s[3].Targets.at(0).Distance, 7);
    EXPECT_EQ(s[4].Number, "e");
    EXPECT_TRUE(s[4].Targets.empty());

    // Zenith angles in decimal degrees convert by the unit, not as d.mmss.
    kavro::geometry::GeometryOptions deg;
    deg.AnglesInGrads = false;
    deg.DecimalDegrees = true;
    writeStation(path("b.tch"), "B", {{"A", 0, 100, 81.5}}, DistanceMode::Spatial);
    EXPECT_NEAR(ReadTachStation(path("b.tch"), deg).Targets.at(0).Distance, 100 * std::sin(81.5 * M_PI / 180), 1e-6);
}

TEST_F(TraverseFilesTest, ChainsStationsIntoATask) {
    kavro::geometry::GeometryOptions g;
    g.AnglesInGrads = true;
    // P1 - A - B - C - K2; A and B measured each other (100.02, 99.98), B to C
    // one way only (C has no sight back to B).
    writeStation(path("a.tch"), "A", {{"P1", 350, 80, 100}, {"B", 50, 100.02, 100}});
    writeStation(path("b.tch"), "B", {{"A", 10, 99.98, 100}, {"C", 210, 120, 100}});
    writeStation(path("c.tch"), "C", {{"K2", 30, 60, 100}, {"X", 330, 60, 100}});
    const std::vector<TachStation> s = ReadTachStations(dir_, g);
    const ChainStation a = ChainAngleSide(s, "A", "P1", "B", g);
    EXPECT_NEAR(a.Angle, 100, 1e-9);  // 50 - 350 + 400
    EXPECT_NEAR(a.Side, 100, 1e-9);   // the mean both ways
    const ChainStation b = ChainAngleSide(s, "B", "A", "C", g);
    EXPECT_NEAR(b.Angle, 200, 1e-9);
    EXPECT_NEAR(b.Side, 120, 1e-9);   // one way
    const ChainStation c = ChainAngleSide(s, "C", "B", "K2", g);
    EXPECT_EQ(c.Angle, NoValue);      // no sight to B
    EXPECT_NEAR(c.Side, 60, 1e-9);

    auto lookup = [](const std::string& n, double& X, double& Y) {
        if (n != "P1" && n != "A") return false;
        X = n == "A" ? 1000 : 900;
        Y = 2000;
        return true;
    };
    const TraverseData d = BuildChainTraverse(s, {"A", "B", "C"}, "P1", "K2", g, lookup);
    WriteChainTask(path("chain.plg"), d, 3, 2);
    TraverseData back;
    ASSERT_TRUE(ReadPlgTask(path("chain.plg"), back).Ok);
    EXPECT_EQ(back.Ties[P1].X, 900);
    EXPECT_EQ(back.Ties[P2].Number, "A");
    EXPECT_EQ(back.Ties[P2].X, 1000);
    EXPECT_EQ(back.Ties[K1].Number, "C");
    EXPECT_EQ(back.Ties[K1].X, NoValue);
    EXPECT_EQ(back.Ties[K2].Number, "K2");
    EXPECT_EQ(back.Station(1).Number, "A");
    EXPECT_EQ(back.Station(1).Angle, 100);
    EXPECT_EQ(back.Station(2).Side, 120);
    EXPECT_EQ(back.Station(3).Angle, NoValue);
    EXPECT_EQ(back.LastDataRow(), 3);
}

}  // namespace
