// Sheet frames and square grids planned over an extent: how many rows and
// columns cover it, where they lie, and the designations of the frames.
#include <gtest/gtest.h>

#include <algorithm>

#include "map/window/sheetdivision.h"

namespace {

using kavro::mapwindow::PlanSheetDivision;
using kavro::mapwindow::SheetDivisionPlan;
using kavro::mapwindow::SheetDivisionRequest;
using Kind = SheetDivisionRequest::Kind;

// An empty plan gives back 1e300, far beyond any map coordinate, so the checks on the extent fail
// instead of passing by chance.
double lowestX(const SheetDivisionPlan& p) {
    double x = 1e300;
    for (const auto& g : p.Objects)
        for (const auto& v : g.Vertices) x = std::min(x, v.X);
    return x;
}
double highestX(const SheetDivisionPlan& p) {
    double x = -1e300;
    for (const auto& g : p.Objects)
        for (const auto& v : g.Vertices) x = std::max(x, v.X);
    return x;
}

// The limits widen outward to whole grid lines, here 100 m apart: 5512010 to 5512990 becomes
// 5512000 to 5513000. That gives 10 rows of squares but 11 rows of crosses, because crosses stand
// on the lines themselves, both outer ones included, and their arms reach 5 m past them.
TEST(SheetDivisionPlan, GridRowsCoverTheExtent) {
    struct Case {
        const char* what;
        Kind kind;
        double minX, maxX;
        bool typed;
        long long rows;
        double low, high;
        // The third case replaces these defaults with 4471000 and 4471100, so all four of its
        // limits lie exactly on grid lines and must not gain an extra row.
        double minY = 4471010, maxY = 4471090;
    } cases[] = {
        {"crosses over the map", Kind::Crosses, 5512010, 5512990, false, 11, 5512000 - 5, 5513000 + 5},
        {"squares over the map", Kind::Squares, 5512010, 5512990, false, 10, 5512000, 5513000},
        {"squares over typed grid lines", Kind::Squares, 5512000, 5513000, true, 10, 5512000, 5513000, 4471000, 4471100},
        {"squares over typed corners off the lines", Kind::Squares, 5512010, 5512990, true, 10, 5512000, 5513000},
    };
    for (const Case& c : cases) {
        SheetDivisionRequest r;
        r.What = c.kind;
        r.Scale = 1000;
        r.MinX = c.minX;
        r.MaxX = c.maxX;
        r.MinY = c.minY;
        r.MaxY = c.maxY;
        r.Typed = c.typed;
        const SheetDivisionPlan p = PlanSheetDivision(r);
        EXPECT_EQ(p.Error, "") << c.what;
        EXPECT_EQ(p.CountX, c.rows) << c.what;
        // CountY has no column in the table; it is tied down only through this product.
        EXPECT_EQ(p.Objects.size(), static_cast<std::size_t>(p.CountX * p.CountY)) << c.what;
        EXPECT_NEAR(lowestX(p), c.low, 1e-6) << c.what;
        EXPECT_NEAR(highestX(p), c.high, 1e-6) << c.what;
        for (const auto& g : p.Objects) {
            // Four vertices mean two separate arms for a cross, but the four corners for a square.
            EXPECT_EQ(g.Kind, c.kind == Kind::Crosses ? 'w' : 'z') << c.what;
            EXPECT_EQ(g.Vertices.size(), 4u) << c.what;
        }
    }
}

// The extent measures 320 m from south to north, which two rows of 250 m would cover by length
// alone. Because it begins near the end of a sheet, a third row is needed to reach MaxX.
TEST(SheetDivisionPlan, SheetFramesReachTheFarSideOfTheExtentAndCarryTheirDesignations) {
    SheetDivisionRequest r;
    r.What = Kind::Sheets;
    r.Scale = 500;
    r.Zone = 1;
    r.MinX = 5512240;
    r.MaxX = 5512560;  // starts late in its first sheet: three rows of 250 m
    r.MinY = 4471210;
    r.MaxY = 4471390;
    r.Labels = true;
    r.TextHeight = 2.5;
    r.MapScale = 500;
    const SheetDivisionPlan p = PlanSheetDivision(r);
    ASSERT_EQ(p.Error, "");
    EXPECT_EQ(p.CountX, 3);
    EXPECT_EQ(p.CountY, 1);
    // Fatal, because the loop below would check nothing on an empty plan.
    ASSERT_EQ(p.Objects.size(), 3u);
    EXPECT_LE(lowestX(p), r.MinX);
    EXPECT_GE(highestX(p), r.MaxX);
    for (const auto& g : p.Objects) {
        EXPECT_DOUBLE_EQ(g.LabelHeight, 2.5) << "the chosen height, not whole millimetres";
        kavro::map::SheetExtent e;
        // Parsing the label back ties it to its own frame: a well-formed designation of the
        // neighbouring sheet would fail the comparison of edges.
        ASSERT_TRUE(kavro::map::ParseSheetName(r.Scheme, g.Label, e)) << g.Label;
        double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
        for (const auto& v : g.Vertices) {
            minX = std::min(minX, v.X), maxX = std::max(maxX, v.X);
            minY = std::min(minY, v.Y), maxY = std::max(maxY, v.Y);
        }
        // X grows to the north and Y to the east, so the smallest X is the southern edge and the
        // smallest Y the western one.
        EXPECT_DOUBLE_EQ(e.xSouth, minX) << g.Label;
        EXPECT_DOUBLE_EQ(e.xNorth, maxX) << g.Label;
        EXPECT_DOUBLE_EQ(e.yWest, minY) << g.Label;
        EXPECT_DOUBLE_EQ(e.yEast, maxY) << g.Label;
        // Top-left: one metre inside the northern and western edges.
        EXPECT_DOUBLE_EQ(g.LabelX, maxX - 1);
        EXPECT_DOUBLE_EQ(g.LabelY, minY + 1);
    }
}

TEST(SheetDivisionPlan, AnExtentOutsideEverySheetGridIsRefused) {
    SheetDivisionRequest r;
    r.What = Kind::Sheets;
    // The limits are in rising order, so the refusal comes from where the extent lies.
    r.MinX = -5e6;
    r.MaxX = -4e6;
    r.MinY = 0;
    r.MaxY = 10;
    const SheetDivisionPlan p = PlanSheetDivision(r);
    EXPECT_EQ(p.Error, "Błędne dane. Nie mogę wyliczyć podziału sekcyjnego.");
    EXPECT_TRUE(p.Objects.empty());
}

}  // namespace
