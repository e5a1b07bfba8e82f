// The boundary list of the parcel window: areas against shapely, the real
// area against PROJ, fronts, crossings, text files and renumbering.
#include "cadastre/boundary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cadastre/renumber.h"
#include "cadastre/tests/boundaryrows.h"

namespace {

using kavro::cadastre::BoundaryList;
using kavro::cadastre::BoundaryRow;
using kavro::cadastre::FrontOptions;
using kavro::cadastre::NoValue;
using kavro::cadastre::RealAreaOptions;

std::string dataFile(const std::string& name) { return std::string(KAVRO_SOURCE_DIR) + "/cadastre/tests/data/" + name; }

std::vector<BoundaryRow> ringOf(const std::vector<std::pair<double, double>>& xy) {
    return cadastre_test::NumberedRows(xy);
}

// Row 0 is a placeholder, so point n sits at Rows[n]. Four points give rows 0 to 4, and
// trailingEmpty adds row 5, the blank line a user would type into next.
BoundaryList listOf(const std::vector<std::pair<double, double>>& xy, bool trailingEmpty = true) {
    BoundaryList l;
    l.Rows.resize(1);
    for (BoundaryRow& r : ringOf(xy)) l.Rows.push_back(r);
    if (trailingEmpty) l.Rows.emplace_back();
    return l;
}

TEST(ParcelArea, TheSquareGivesAHundredSquareMetresAndItsRealAreaOutsideTheZoneIsTheSame) {
    const std::vector<BoundaryRow> square = ringOf({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    const kavro::cadastre::RingArea a = kavro::cadastre::ShoelaceArea(square);
    EXPECT_DOUBLE_EQ(a.Area, 100);
    // 100 square metres are 0.01 ha and 1 a; the unit code for the are has a leading blank.
    EXPECT_EQ(kavro::cadastre::FormatFixed(kavro::cadastre::ToAreaUnit(a.Area, "ha"), 4), "0.0100");
    EXPECT_DOUBLE_EQ(kavro::cadastre::ToAreaUnit(a.Area, " a"), 1);
    RealAreaOptions o;
    // These projections leave the area unchanged for coordinates so near the origin; the
    // distortion is printed to show which factor was applied if one fails.
    for (int projection : {0, 1, 3}) {
        o.Geometry.Projection = projection;
        EXPECT_DOUBLE_EQ(kavro::cadastre::RealArea(a.Area, o, a.MeanX, a.MeanY), 100) << projection << " " << kavro::cadastre::LinearScaleDistortion(o, a.MeanX, a.MeanY);
    }
    // A closing repetition of the first point changes nothing.
    std::vector<BoundaryRow> closed = square;
    // The repeated point adds a side of zero length, so a ring may be passed open or closed.
    closed.push_back(square.front());
    EXPECT_DOUBLE_EQ(kavro::cadastre::ShoelaceArea(closed).Area, 100);
}

TEST(ParcelArea, RingAreasEqualShapelysOnSampleAndRandomPolygons) {
    std::ifstream in(dataFile("rings.txt"));
    ASSERT_TRUE(in) << "make_references.py writes it";
    std::string line;
    int count = 0;
    // Each data line holds the number of points, that many x y pairs, and the expected area.
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        int n = 0;
        s >> n;
        std::vector<std::pair<double, double>> xy(static_cast<std::size_t>(n));
        for (auto& [x, y] : xy) s >> x >> y;
        double expected = 0;
        s >> expected;
        EXPECT_NEAR(kavro::cadastre::ShoelaceArea(ringOf(xy)).Area, expected, 1e-6) << line.substr(0, 60);
        ++count;
    }
    // Without this count an empty or shortened file would pass, as the loop would compare little
    // or nothing.
    EXPECT_EQ(count, 1003);
}

TEST(ParcelArea, TheRealAreaFollowsProjsScaleFactorAndTheFixedFactor) {
    std::ifstream in(dataFile("projscale.txt"));
    ASSERT_TRUE(in);
    std::string line;
    // Passes over the leading # lines and leaves the first data line in line; it is the only one
    // used.
    while (std::getline(in, line) && line[0] == '#') {
    }
    std::istringstream s(line);
    double x = 0, y = 0, k = 0, areal = 0;
    s >> x >> y >> k >> areal;
    RealAreaOptions o;
    o.Geometry.Projection = 4;  // 1992
    const double real = kavro::cadastre::RealArea(10000, o, x, y);
    // A (1 - 2 delta), delta = k - 1: 10009.37 m2; the areal scale gives 10009.38.
    EXPECT_NEAR(real, 10000 * (1 - 2 * (k - 1)), 0.005);
    EXPECT_EQ(kavro::cadastre::FormatFixed(real, 2), "10009.37");
    // The tolerance is wider than above because 1/k² and 1 - 2 delta differ by about 3 delta².
    // With delta near -0.00047 that is some 0.0066 on 10000 square metres: inside 0.01 but outside
    // 0.005.
    EXPECT_NEAR(real, 10000 / areal, 0.01);
    // The projection of a fixed factor: delta is the factor less one.
    o.Geometry.Projection = 2;
    o.Geometry.ProjectionFactor = 0.9993;
    // Delta is 0.9993 - 1 = -0.0007, so the area becomes 10000 * 1.0014 = 10014.00.
    EXPECT_EQ(kavro::cadastre::FormatFixed(kavro::cadastre::RealArea(10000, o, x, y), 2), "10014.00");
    EXPECT_DOUBLE_EQ(kavro::cadastre::RealArea(0, o, x, y), 0);
}

TEST(BoundaryFronts, SidesCloseToTheFirstPointAndDeviationsFollowTheMeasuredFronts) {
    BoundaryList l = listOf({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    l.Rows[1].MeasuredFront = 10.05;
    l.Rows[4].MeasuredFront = 9.9;
    l.ComputeAllFronts(FrontOptions{});
    EXPECT_DOUBLE_EQ(l.Rows[1].ComputedFront, 10);
    // The deviation is computed less measured: 10 - 10.05 = -0.05 here, and 10 - 9.9 = 0.1 for row
    // 4. Row 2 has no measured front and so gets no deviation.
    EXPECT_NEAR(l.Rows[1].Deviation, -0.05, 1e-12);
    EXPECT_DOUBLE_EQ(l.Rows[4].ComputedFront, 10);  // back to row 1
    EXPECT_NEAR(l.Rows[4].Deviation, 0.1, 1e-12);
    EXPECT_EQ(l.Rows[2].Deviation, NoValue);
    EXPECT_EQ(l.Rows[5].ComputedFront, NoValue);
    EXPECT_DOUBLE_EQ(l.Perimeter(4), 40);
    // A first row without coordinates gives the closing side no length.
    BoundaryList open = listOf({{0, 0}, {0, 10}, {10, 10}});
    // Row 3 is the last point and its side runs back to row 1, so it loses its length, while the
    // side from row 2 to row 3 keeps its own.
    open.Rows[1].X = NoValue;
    open.ComputeAllFronts(FrontOptions{});
    EXPECT_EQ(open.Rows[3].ComputedFront, NoValue);
    EXPECT_DOUBLE_EQ(open.Rows[2].ComputedFront, 10);
    // Deleting a row recomputes the front of the row above.
    l.DeleteRow(3, FrontOptions{});
    // With (10,10) gone, row 2 at (0,10) is followed by (10,0), so its front grows from 10 to
    // about 14.14.
    EXPECT_DOUBLE_EQ(l.Rows[2].ComputedFront, std::hypot(10, 10));
}

TEST(BoundaryCrossings, TheClosingSideIsTestedAgainstTheOtherSidesWhenTheLastRowIsAPoint) {
    // 1 (0,0) 2 (10,10) 3 (10,0) 4 (0,10): the closing side 4-1 crosses 2-3? No:
    // it crosses the side 2-3 only when they meet strictly inside both.
    BoundaryList bow = listOf({{0, 0}, {0, 10}, {10, 0}, {10, 10}}, false);
    // The closing side runs from (10,10) to (0,0) and side 2-3 from (0,10) to (10,0); they meet at
    // (5,5), inside both.
    EXPECT_EQ(bow.ClosingSideCrossings(), (std::vector<std::string>{"Przeciecie: 4-1 z 2-3"}));
    // The usual state after typing: an empty last row; no check.
    BoundaryList typing = listOf({{0, 0}, {0, 10}, {10, 0}, {10, 10}}, true);
    EXPECT_TRUE(typing.ClosingSideCrossings().empty());
    BoundaryList square = listOf({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, false);
    EXPECT_TRUE(square.ClosingSideCrossings().empty());
    // Parallel sides and sides meeting at an end do not cross.
    EXPECT_FALSE(kavro::cadastre::SidesCross(0, 0, 10, 0, 0, 5, 10, 5));
    EXPECT_FALSE(kavro::cadastre::SidesCross(0, 0, 10, 0, 10, 0, 10, 10));
    EXPECT_TRUE(kavro::cadastre::SidesCross(0, 0, 10, 10, 0, 10, 10, 0));
}

TEST(BoundaryText, ExportWritesPointsWithAPointAndImportReadsBySeparator) {
    BoundaryList l;
    l.Rows.resize(1);
    BoundaryRow r;
    r.Number = "7";
    r.X = 512.34;
    r.Y = 678.9;
    l.Rows.push_back(r);
    l.Rows.emplace_back();
    // Neither the placeholder row 0 nor the empty last row leaves a line in the text.
    EXPECT_EQ(l.ExportText(2), "7 512.34 678.90\r\n");

    // Each text must put point 12 into row 1. In "tab first" the tab outranks the comma, so 200,5
    // stays one field and does not read as a number. In "no separator" the import stops at 1234:
    // the row before it is kept, point 13 is not read, and the message is set.
    struct Case {
        const char* what;
        std::string text;
        int rows;
        std::string message;
        double x, y;
    } cases[] = {
        {"semicolon", "12;100.00;200.00\r\n", 1, "", 100, 200},
        {"tab first", "12\t100.5\t200,5\n", 1, "", 100.5, NoValue},
        {"comma", "12,100,200\n", 1, "", 100, 200},
        {"blanks", "12   100.25   7\n", 1, "", 100.25, 7},
        {"short lines passed over", "a\n\n12;1;2\n", 1, "", 1, 2},
        {"1e20 and beyond read as absent", "12;1e25;-3e20\n", 1, "", NoValue, NoValue},
        {"no separator", "12;1;2\n1234\n13;3;4\n", 1, "Nie znany format pliku txt !", 1, 2},
    };
    for (const Case& c : cases) {
        BoundaryList in;
        const BoundaryList::ImportResult res = in.ImportText(c.text, FrontOptions{});
        EXPECT_EQ(res.Rows, c.rows) << c.what;
        EXPECT_EQ(res.Message, c.message) << c.what;
        // Asserted rather than expected, because the lines below index Rows[1], which must exist.
        ASSERT_GE(in.RowCount(), 2) << c.what;
        EXPECT_EQ(in.Rows[1].Number, "12") << c.what;
        EXPECT_EQ(in.Rows[1].X, c.x) << c.what;
        EXPECT_EQ(in.Rows[1].Y, c.y) << c.what;
    }
}

TEST(BoundaryText, ImportStopsAtTheListsLastPointAndSaysHowManyLinesWereLeftOut) {
    std::string text;
    for (int i = 1; i <= 1030; ++i) text += std::to_string(i) + " " + std::to_string(i) + ".00 5.00\n";
    BoundaryList l;
    const BoundaryList::ImportResult res = l.ImportText(text, FrontOptions{});
    // The list takes points at rows 1 to 1023, so 1030 lines leave 7 out; the message must carry
    // that number, and AppendRow then refuses another row.
    EXPECT_EQ(res.Rows, 1023);
    EXPECT_EQ(res.LinesLeftOut, 7);
    EXPECT_NE(res.Message.find("7"), std::string::npos) << res.Message;
    EXPECT_EQ(l.LastRow(), 1023);
    EXPECT_EQ(l.Rows[1023].Number, "1023");
    EXPECT_FALSE(l.AppendRow());
}

TEST(BoundaryList, PasteStopsAtTheLastRowAndStoreRowsLeaveOutTheClosingRepetition) {
    BoundaryList l;
    std::vector<BoundaryList::PastedPoint> points;
    for (int i = 0; i < 1030; ++i) points.push_back({"p" + std::to_string(i), "12345678", 1.0 * i, 2.0});
    EXPECT_EQ(l.Paste({}), 0);
    EXPECT_EQ(l.Paste(points), 1023);
    // Codes are cut to five characters on pasting.
    EXPECT_EQ(l.Rows[1].Code, "12345");
    EXPECT_EQ(l.LastRow(), 1023);

    BoundaryList ring = listOf({{0, 0}, {0, 10}, {10, 10}});
    // Fills the empty fourth row with a copy of point 1, the way a user closes a ring by hand;
    // three rows are left to store.
    ring.Rows[4].Number = "1";
    ring.Rows[4].X = 0;
    ring.Rows[4].Y = 0;
    EXPECT_EQ(ring.RowsToStore().size(), 3u);
}

TEST(Renumbering, PrefixFirstNumberAndStepAndOnlyHelperPoints) {
    kavro::cadastre::RenumberParams p;
    p.Prefix = "A";
    p.First = 10;
    p.Step = 5;
    EXPECT_EQ(kavro::cadastre::RenumberNumbers({"1", "2", "3"}, p), (std::vector<std::string>{"A10", "A15", "A20"}));
    p.OnlyUnnumbered = true;
    p.Suffix = "/1";
    // Only numbers starting with @ are replaced, and the counter moves on just for those: 5 is
    // kept and the next helper point still gets 15. The empty number ends the run, so @14 stays as
    // it was.
    EXPECT_EQ(kavro::cadastre::RenumberNumbers({"@12", "5", "@13", "", "@14"}, p),
              (std::vector<std::string>{"A10/1", "5", "A15/1", "", "@14"}));
    p.Prefix = "ABCDEFGHIJ";
    p.OnlyUnnumbered = false;
    EXPECT_EQ(kavro::cadastre::RenumberNumbers({"1"}, p).front(), "ABCDEFGHIJ10/1");
    p.Suffix = "KLMNO";
    // Prefix, number and suffix would make 10 + 2 + 5 = 17 characters, and the result is cut to
    // 15. The 14 characters of the case above fit whole.
    EXPECT_EQ(kavro::cadastre::RenumberNumbers({"1"}, p).front().size(), 15u);
}

}  // namespace
