/*
 * Checks sheet naming in both schemes in two directions: points become designations, and
 * designations are read back into extents that must hold the point. Expected corners are worked
 * out from the zone grids, and a table of projected points then walks the chain of scales from
 * coarse to fine. Valid names reach the strict parser through parsed(), names for the positional
 * 1965 reader go through extent1965(). The tests share constants and these helpers but no changing
 * state, so they can run in any order.
 */
#include "map/sheets/sheets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

using namespace kavro::map;

namespace {

constexpr auto k65 = SheetScheme::Zones1965;
constexpr auto k2000 = SheetScheme::System2000;

// Uses EXPECT because gtest's fatal assertions need a function that returns void. After a failed
// parse the caller goes on with a zero extent and later expectations fail too, so the first
// message, which carries the parser's text, is the one to read.
SheetExtent parsed(SheetScheme scheme, const std::string& name) {
    SheetExtent e;
    std::string error;
    EXPECT_TRUE(ParseSheetName(scheme, name, e, &error)) << name << ": " << error;
    return e;
}

struct ScaleStep {
    int scale;
    double ns;  // north-south extent of its sheets; west-east is 1.6 times
};
// Sheet height is 0.4 m per unit of scale down to 1:25000 and 0.5 m from 1:10000 on: 25000 gives
// 10000 m, 10000 gives 5000 m. Keep the order from coarse to fine, because the projected-point
// test compares each sheet with one kept from an earlier entry.
const std::vector<ScaleStep> kScales{{100000, 40000}, {50000, 20000}, {25000, 10000},
                                     {10000, 5000},   {5000, 2500},   {2000, 1000},
                                     {1000, 500},     {500, 250},     {200, 100},
                                     {100, 50},       {50, 25},       {20, 10},
                                     {10, 5}};

}  // namespace

TEST(SheetNames, SchemeFromCoordinateSystem) {
    EXPECT_EQ(SheetSchemeForCoordinateSystem(3), k2000);
    for (int cs : {0, 1, 2, 4}) EXPECT_EQ(SheetSchemeForCoordinateSystem(cs), k65);
}

// Quarters are numbered 1 north-west, 2 north-east, 3 south-west, 4 south-east. Sheet 140 covers X
// 5480000..5520000, Y 4352000..4416000; quarter 2 leaves 5500000..5520000 by 4384000..4416000, its
// quarter 3 leaves 5500000..5510000 by 4384000..4400000, and quarter 4 of that gives the corners
// checked below.
TEST(SheetNames, Zone1965ExamplesAtEachScale) {
    // Zone 1 only; the quarters of 140.234 fall on boundaries at X 5500000.
    const double x = 5500000, y = 4400000;
    struct Case {
        int scale;
        const char* name;
    };
    const Case cases[] = {{100000, "140"}, {50000, "140.2"}, {25000, "140.23"}, {10000, "140.234"}};
    // Zone 2's grid begins at X 5600000, so the preference cannot change the answer here. The
    // point is the south-east corner of 140.23 and 140.234, which shows that SheetNameAt gives a
    // boundary to the northern and western sheet.
    for (const Case& c : cases)
        for (bool p1 : {true, false}) EXPECT_EQ(SheetNameAt(k65, x, y, c.scale, p1, true), c.name);
    const SheetExtent e = parsed(k65, "140.234");
    EXPECT_EQ(e.xSouth, 5500000);
    EXPECT_EQ(e.xNorth, 5505000);
    EXPECT_EQ(e.yWest, 4392000);
    EXPECT_EQ(e.yEast, 4400000);
    EXPECT_EQ(e.scale, 10000);
}

// Rows count north from 4920000 in steps of 5000 m, columns east from the zone's 332000 in steps
// of 8000 m. The point is 1.5 rows up and half a column in, the centre of 6.1.0, and of the four
// 1:5000 quarters meeting there it takes the north-western.
TEST(SheetNames, System2000ExamplesAtEachScale) {
    const double x = 4920000 + 7500, y = 6332000 + 4000;
    EXPECT_EQ(SheetNameAt(k2000, x, y, 10000, true, true), "6.1.0");
    EXPECT_EQ(SheetNameAt(k2000, x, y, 5000, true, true), "6.1.0.1");
    EXPECT_EQ(SheetNameAt(k2000, x, y, 25000, true, true), "");
    const SheetExtent e = parsed(k2000, "6.1.0.1");
    EXPECT_EQ(e.xSouth, 4927500);
    EXPECT_EQ(e.yWest, 6332000);
    EXPECT_EQ(e.xNorth, 4930000);
    EXPECT_EQ(e.yEast, 6336000);
    EXPECT_EQ(e.scale, 5000);

    // Worked by hand: 1:2000 cell 09 (row 1, column 3), then quarters 1, 3.
    const double px = 4928734.5, py = 6337000;
    // The north edge of 6.1.0 is 4930000, so the point lies 1265.5 m south of it and 5000 m east
    // of the west edge: row 1265.5 / 1000 = 1, column 5000 / 1600 = 3, cell 1 * 5 + 3 + 1 = 9.
    EXPECT_EQ(SheetNameAt(k2000, px, py, 2000, true, true), "6.1.0.09");
    EXPECT_EQ(SheetNameAt(k2000, px, py, 1000, true, true), "6.1.0.091");
    EXPECT_EQ(SheetNameAt(k2000, px, py, 500, true, true), "6.1.0.0913");
}

TEST(SheetNames, NameShapesAndScalesRoundTrip) {
    // Shape of the name at every scale, and the scale its parse gives back.
    struct Case {
        SheetScheme scheme;
        double x, y;
        int scale;
        std::size_t length;
    };
    // The 2000 lengths hold for this point, whose row has three digits and column two; 6.1.0 is
    // three characters shorter than 7.166.20. A 1:5000 name adds a dot and one digit to the
    // 1:10000 name, a 1:2000 name a dot and two digits, and 1:1000 and 1:500 one more digit each.
    const Case cases[] = {
        {k65, 5451234.5, 4398765.25, 100000, 3},  {k65, 5451234.5, 4398765.25, 50000, 5},
        {k65, 5451234.5, 4398765.25, 25000, 6},   {k65, 5451234.5, 4398765.25, 10000, 7},
        {k65, 5451234.5, 4398765.25, 5000, 9},    {k65, 5451234.5, 4398765.25, 2000, 10},
        {k65, 5451234.5, 4398765.25, 1000, 11},   {k65, 5451234.5, 4398765.25, 500, 12},
        {k65, 5451234.5, 4398765.25, 200, 13},    {k65, 5451234.5, 4398765.25, 100, 14},
        {k65, 5451234.5, 4398765.25, 50, 15},     {k65, 5451234.5, 4398765.25, 20, 16},
        {k65, 5451234.5, 4398765.25, 10, 17},     {k2000, 5751234.5, 7498765.25, 10000, 8},
        {k2000, 5751234.5, 7498765.25, 5000, 10}, {k2000, 5751234.5, 7498765.25, 2000, 11},
        {k2000, 5751234.5, 7498765.25, 1000, 12}, {k2000, 5751234.5, 7498765.25, 500, 13},
        {k2000, 5751234.5, 7498765.25, 200, 14},  {k2000, 5751234.5, 7498765.25, 100, 15},
        {k2000, 5751234.5, 7498765.25, 50, 16},   {k2000, 5751234.5, 7498765.25, 20, 17},
        {k2000, 5751234.5, 7498765.25, 10, 18},
    };
    for (const Case& c : cases) {
        const std::string name = SheetNameAt(c.scheme, c.x, c.y, c.scale, true, true);
        EXPECT_EQ(name.size(), c.length) << name << " at " << c.scale;
        const SheetExtent e = parsed(c.scheme, name);
        EXPECT_EQ(e.scale, c.scale) << name;
        EXPECT_TRUE(c.x >= e.xSouth && c.x <= e.xNorth && c.y >= e.yWest && c.y <= e.yEast)
            << name;
    }
    // Row (5751234.5 - 4920000) / 5000 = 166.2 and column (7498765.25 - 7332000) / 8000 = 20.8,
    // both cut to whole numbers.
    EXPECT_EQ(SheetNameAt(k2000, 5751234.5, 7498765.25, 10000, true, true), "7.166.20");
    // The scale is rounded before it is looked up.
    EXPECT_EQ(SheetNameAt(k65, 5500000, 4400000, 9999.6, true, true), "140.234");
    // An unlisted scale gives an empty name, not the nearest scale's. 1:50000 exists for the 1965
    // zones but not for the 2000 system.
    EXPECT_EQ(SheetNameAt(k65, 5500000, 4400000, 1234, true, true), "");
    EXPECT_EQ(SheetNameAt(k2000, 5751234.5, 7498765.25, 50000, true, true), "");
}

// Zone 1 spans X 5280000..5680000 and zone 2 5600000..6000000 from the same west edge, so X
// 5650000 is in both. Zones 3 and 4 share X 5760000..5800000 and Y 3520000..3904000.
TEST(SheetNames, ZoneChoiceInOverlaps) {
    const double x = 5680000 - 30000, y = 4352000 + 48000;  // zones 1 and 2
    EXPECT_EQ(SheetNameAt(k65, x, y, 100000, true, true)[0], '1');
    EXPECT_EQ(SheetNameAt(k65, x, y, 100000, false, true)[0], '2');
    const double x34 = 5790000, y34 = 3600000;  // zones 3 and 4
    EXPECT_EQ(SheetNameAt(k65, x34, y34, 100000, true, true)[0], '3');
    EXPECT_EQ(SheetNameAt(k65, x34, y34, 100000, true, false)[0], '4');
    for (bool p1 : {true, false})
        for (bool p3 : {true, false}) EXPECT_EQ(SheetNameAt(k65, 800000, 300000, 10000, p1, p3)[0], '5');
    // Outside every grid.
    EXPECT_EQ(SheetNameAt(k65, 3000000, 3000000, 10000, true, true), "");
}

// A 1965 grid is ten by ten sheets of 40000 x 64000 m with both outer edges included: the far
// south-east corner still belongs to 199, and one centimetre further south there is no sheet.
TEST(SheetNames, BoundariesAndGridEdges) {
    // On a row and a column boundary of 1:100000 sheets: the northern, western one.
    EXPECT_EQ(SheetNameAt(k65, 5680000 - 40000, 4352000 + 64000, 100000, true, true), "100");
    // Both grid edges are inside the zone and belong to the edge sheets.
    EXPECT_EQ(SheetNameAt(k65, 5680000 - 400000, 4352000 + 640000, 100000, true, true), "199");
    EXPECT_EQ(SheetNameAt(k65, 5680000 - 400000.01, 4400000, 100000, true, true), "");
    // Exact coordinates: 0.4 m south of a boundary is the southern sheet.
    const std::string s = SheetNameAt(k65, 5499999.6, 4390000, 10, true, true);
    // A 1:10 sheet is 5 m high, so this point belongs to X 5499995..5500000. Rounding it to a
    // whole metre first would put it on the boundary, which goes to the sheet further north.
    const SheetExtent e = parsed(k65, s);
    EXPECT_LT(e.xSouth, 5499999.6);
    EXPECT_EQ(e.xNorth, 5500000);
    // 2000: only the 42 columns of the division, only zones 5..8.
    EXPECT_EQ(SheetNameAt(k2000, 5500000, 6331999.5, 10000, true, true), "");
    // Columns of the 2000 system are half-open, unlike the 1965 grid edges: 6332000 is in column
    // 0, while 6332000 + 42 * 8000 = 6668000 is already outside.
    EXPECT_EQ(SheetNameAt(k2000, 5500000, 6332000, 10000, true, true), "6.116.0");
    EXPECT_EQ(SheetNameAt(k2000, 5500000, 6667999.5, 10000, true, true), "6.116.41");
    EXPECT_EQ(SheetNameAt(k2000, 5500000, 6668000, 10000, true, true), "");
    EXPECT_EQ(SheetNameAt(k2000, 4919999, 6500000, 10000, true, true), "");
    EXPECT_EQ(SheetNameAt(k2000, 5500000, 9500000, 10000, true, true), "");
    EXPECT_EQ(SheetNameAt(k2000, 5500000, 4500000, 10000, true, true), "");
    // Converting a double to an integer type that cannot hold it is undefined in C++, so the range
    // has to be tested before a row or column is cast, and in a form that NaN fails, as ordered
    // comparisons with NaN are false.
    EXPECT_EQ(SheetNameAt(k2000, NAN, 6500000, 10000, true, true), "");
    EXPECT_EQ(SheetNameAt(k2000, 1e300, 6500000, 10000, true, true), "");
    EXPECT_EQ(SheetNameAt(k2000, 5500000, 1e300, 10000, true, true), "");
    EXPECT_EQ(SheetNameAt(k65, 1e300, -1e300, 10000, true, true), "");
}

TEST(SheetNames, ParsesValidForms) {
    struct Case {
        SheetScheme scheme;
        const char* name;
        double xSouth, yWest, xNorth, yEast;
        int scale;
    };
    // 1965 separators may be a dot, comma or space, and 2000 rows and columns may carry leading
    // zeros. For 512.314, sheet 512 is X 920000..960000, Y 256000..320000; quarter 3 leaves
    // 920000..940000 by 256000..288000, quarter 1 leaves 930000..940000 by 256000..272000, and
    // quarter 4 the listed corners.
    const Case cases[] = {
        {k65, "512.314", 930000, 264000, 935000, 272000, 10000},
        {k65, "140,234,01", 5504000, 4392000, 5505000, 4393600, 2000},
        {k65, "140 2", 5500000, 4384000, 5520000, 4416000, 50000},
        {k65, "140", 5480000, 4352000, 5520000, 4416000, 100000},
        {k2000, "6.1.0", 4925000, 6332000, 4930000, 6340000, 10000},
        {k2000, "6.001.00.25", 4925000, 6338400, 4926000, 6340000, 2000},
    };
    for (const Case& c : cases) {
        const SheetExtent e = parsed(c.scheme, c.name);
        EXPECT_EQ(e.scale, c.scale) << c.name;
        EXPECT_EQ(e.xSouth, c.xSouth) << c.name;
        EXPECT_EQ(e.yWest, c.yWest) << c.name;
        EXPECT_EQ(e.xNorth, c.xNorth) << c.name;
        EXPECT_EQ(e.yEast, c.yEast) << c.name;
    }
    // Row 1016, column 41: north edge 10005000; cell 25 is the south-east
    // 1000 x 1600, its quarter 4 then quarter 2.
    const SheetExtent e = parsed(k2000, "8.1016.41.2542");
    EXPECT_EQ(e.scale, 500);
    // Row 1016, the last one accepted, starts at 4920000 + 1016 * 5000 = 10000000, which is also
    // the south edge of cell 25. Quarter 4 keeps the lower 500 m of the cell and quarter 2 the
    // upper 250 m of those.
    EXPECT_EQ(e.xNorth, 10000000 + 1000 - 500);
    EXPECT_EQ(e.xSouth, 10000000 + 1000 - 500 - 250);
    EXPECT_EQ(e.yWest, 8000000 + 332000 + 8000 * 41 + 6400 + 800 + 400);
    EXPECT_EQ(e.yEast, 8000000 + 668000);
}

TEST(SheetNames, RejectsMalformedDesignations) {
    struct Case {
        SheetScheme scheme;
        const char* name;
    };
    // Many cases sit just past a limit: column 42 after 41, row 1017 after 1016, quarter 5 after
    // 4. In 6.1.0.09131 the two digits after the 1:1000 name are a 1:200 number, and 31 exceeds
    // 25. The twenty-digit row is too big for a 64-bit integer and must be refused without
    // overflow.
    const Case cases[] = {
        {k2000, ""},           {k2000, "9.1.0"},        {k2000, "4.1.0"},
        {k2000, "6"},          {k2000, "6,1.0"},        {k2000, "6.1"},
        {k2000, "6.1."},       {k2000, "6..0"},         {k2000, "6.x.0"},
        {k2000, "6.1.42"},     {k2000, "6.1017.0"},     {k2000, "6.99999999999999999999.0"},
        {k2000, "6.1.0."},     {k2000, "6.1.0.26"},     {k2000, "6.1.0.00"},
        {k2000, "6.1.0.5"},    {k2000, "6.1.0.0915"},   {k2000, "6.1.0.09131"},
        {k2000, "6.1.0.0911111111"},                    {k2000, "6.1.0-1"},
        {k65, ""},             {k65, "14"},             {k65, "612"},
        {k65, "012"},          {k65, "5a2"},            {k65, "51x"},
        {k65, "512.3145"},     {k65, "140."},           {k65, "140.23.01"},
        {k65, "140.5"},        {k65, "140.234."},       {k65, "140.234x01"},
        {k65, "140 234 26"},   {k65, "140-234"},        {k65, "140.234.01.1.1"},
    };
    for (const Case& c : cases) {
        SheetExtent e;
        // Marks the output so that a partial write shows: the parser may not store corners as it
        // goes and discover the fault later.
        e.xSouth = -1;
        e.scale = -1;
        std::string error;
        EXPECT_FALSE(ParseSheetName(c.scheme, c.name, e, &error)) << c.name;
        EXPECT_NE(error.find(c.name), std::string::npos) << error;
        EXPECT_EQ(error.rfind("Błędne godło arkusza", 0), 0u) << error;
        EXPECT_EQ(e.xSouth, -1) << c.name;
        EXPECT_EQ(e.scale, -1) << c.name;
        // NeighbourSheetName has no error output, so a malformed name reaches its caller as an
        // empty string, the same result as a point that no zone holds.
        EXPECT_EQ(NeighbourSheetName(c.scheme, c.name, 1, 0), "") << c.name;
    }
}

TEST(SheetNames, ErrorTextsNameTheFault) {
    struct Case {
        SheetScheme scheme;
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {k2000, "9.1.0", "numer strefy układu 2000 musi być cyfrą od 5 do 8"},
        {k2000, "6.1017.0", "numer pasa (wiersza) musi mieścić się w zakresie 0..1016"},
        {k2000, "6.1.0.26", "numer arkusza podziału musi mieścić się w zakresie 01..25"},
        {k2000, "6.1", "po numerze pasa brak kropki"},
        {k65, "612", "numer strefy układu 1965 musi być cyfrą od 1 do 5"},
        {k65, "140.5", "numer ćwiartki musi być cyfrą od 1 do 4"},
        {k65, "140.2341", "po trzech ćwiartkach oczekiwano kropki, przecinka lub spacji"},
    };
    for (const Case& c : cases) {
        SheetExtent e;
        std::string error;
        EXPECT_FALSE(ParseSheetName(c.scheme, c.name, e, &error));
        // Compares the whole message, so a change to the prefix, the Polish quotation marks, the
        // cause or the final full stop fails here. The order of the parser's checks matters as
        // well, because one cause is reported.
        EXPECT_EQ(error, std::string("Błędne godło arkusza \u201e") + c.name + "\u201d: " + c.text + ".");
    }
}

TEST(SheetNames, Name1965InAGivenZone) {
    // In the overlap of zones 1 and 2 either zone names the point; outside its grid a zone gives nothing.
    const double x = 5680000 - 30000, y = 4352000 + 48000;
    // SheetName1965InZone does not choose between zones, so in the overlap it has to match
    // SheetNameAt with the preference set for that zone.
    EXPECT_EQ(SheetName1965InZone(1, x, y, 100000), SheetNameAt(k65, x, y, 100000, true, true));
    EXPECT_EQ(SheetName1965InZone(2, x, y, 100000), SheetNameAt(k65, x, y, 100000, false, true));
    EXPECT_EQ(SheetName1965InZone(1, 5500000, 4400000, 10000), "140.234");
    EXPECT_EQ(SheetName1965InZone(3, 5500000, 4400000, 10000), "");
    EXPECT_EQ(SheetName1965InZone(0, 5500000, 4400000, 10000), "");
    EXPECT_EQ(SheetName1965InZone(6, 5500000, 4400000, 10000), "");
    EXPECT_EQ(SheetName1965InZone(1, 5500000, 4400000, 300), "");
}

TEST(SheetNames, NeighboursStepBySheetsOf40By64CentimetresAtTheSheetsScale) {
    // Expected offsets in whole sheets: the step equals the sheet at 1:100000
    // (40000 x 64000 m) and is smaller below it (800 x 1280 m against a
    // 1000 x 1600 m sheet at 1:2000), so 3 steps north land two sheets away.
    struct Case {
        SheetScheme scheme;
        const char* name;
        int north, east;
        int rows, columns;
    };
    // Offsets are taken from the sheet's centre. At 1:2000, 3 steps north reach 500 + 2400 = 2900
    // m above the south edge, row 2; 5 steps east reach 800 + 6400 = 7200 m, column 4; 3 steps
    // south reach 500 - 2400 = -1900 m, which rounds down to row -2, not -1.
    const Case cases[] = {
        {k65, "140.234.09", 1, 0, 1, 0},    {k65, "140.234.09", 3, 0, 2, 0},  {k65, "140.234.09", 0, -2, 0, -2},
        {k65, "140.234.09", -3, 5, -2, 4},  {k65, "155", 2, -3, 2, -3},       {k65, "140.234", 3, 3, 2, 2},
        {k65, "140.234.0913", 1, 1, 1, 1},  {k2000, "6.1.0", 1, 0, 1, 0},     {k2000, "6.1.0", 2, 0, 2, 0},
        {k2000, "6.100.5.25", 3, 1, 2, 1}, {k2000, "6.100.5.1", -7, 4, -6, 3}, {k2000, "6.100.5", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const SheetExtent a = parsed(c.scheme, c.name);
        const std::string n = NeighbourSheetName(c.scheme, c.name, c.north, c.east);
        const SheetExtent b = parsed(c.scheme, n);
        const double ns = a.xNorth - a.xSouth, ew = a.yEast - a.yWest;
        EXPECT_EQ(b.scale, a.scale) << n;
        // Exact comparison works because the corners in these cases are whole metres, which a
        // double holds exactly.
        EXPECT_EQ(b.xSouth, a.xSouth + c.rows * ns) << c.name << " -> " << n;
        EXPECT_EQ(b.yWest, a.yWest + c.columns * ew) << c.name << " -> " << n;
        EXPECT_EQ(n[0], c.name[0]);
    }
    EXPECT_EQ(NeighbourSheetName(k2000, "6.1.0", 1, 0), "6.2.0");
    // With no steps the result is still a newly built name, so the commas of the input come back
    // as dots.
    EXPECT_EQ(NeighbourSheetName(k65, "140,234,09", 0, 0), "140.234.09");
    EXPECT_EQ(SheetHeightAtScale(2000), 800);
    EXPECT_EQ(SheetWidthAtScale(2000), 1280);
}

TEST(SheetNames, NeighboursStayInTheirZoneWhereZonesOverlapAndLeaveItElsewhere) {
    // A point in the overlap of zones 1 and 2; its 1:10000 sheet in each zone.
    const double x = 5680000 - 30000, y = 4352000 + 48000;
    // Steps at 1:10000 are 4000 x 6400 m and stay inside the overlap, so both zones could name
    // each neighbour; the zone of the starting name has to decide.
    for (int zone : {1, 2}) {
        const std::string sheet = SheetName1965InZone(zone, x, y, 10000);
        ASSERT_FALSE(sheet.empty());
        for (auto [n, e] : {std::pair{0, 0}, {1, 0}, {0, -1}, {-1, 1}}) {
            const std::string next = NeighbourSheetName(k65, sheet, n, e);
            ASSERT_FALSE(next.empty()) << sheet << " " << n << "," << e;
            EXPECT_EQ(next[0] - '0', zone) << sheet << " -> " << next;
        }
    }
    // Past the edge of a zone's grid the neighbour is the sheet that holds
    // the point, whatever zone that is, or none when no zone holds it.
    for (auto [scheme, name, n, e] : {std::tuple{k65, "100", 1, 0}, {k65, "190", -1, 0}, {k65, "140", 0, 9},
                                      {k2000, "6.1.41", 0, 1}, {k2000, "6.0.0", -1, 0}, {k2000, "5.500.40", 0, 30}}) {
        // From 100, one step north gives X 5660000 + 40000 = 5700000, past zone 1's edge at
        // 5680000 but inside zone 2, whose sheet 270 holds it. From 5.500.40, 30 steps east end at
        // Y 5848000, between the grids of zones 5 and 6, so the name is empty.
        const SheetExtent a = parsed(scheme, name);
        const double px = (a.xSouth + a.xNorth) / 2 + n * SheetHeightAtScale(a.scale);
        const double py = (a.yWest + a.yEast) / 2 + e * SheetWidthAtScale(a.scale);
        const std::string next = NeighbourSheetName(scheme, name, n, e);
        // The two flags restate the zone rule: a name starting with 2 turns off the preference for
        // zone 1, one starting with 4 that for zone 3.
        EXPECT_EQ(next, SheetNameAt(scheme, px, py, a.scale, name[0] != '2', name[0] != '4')) << name;
        if (next.empty()) continue;
        const SheetExtent b = parsed(scheme, next);
        EXPECT_TRUE(b.xSouth <= px && px <= b.xNorth && b.yWest <= py && py <= b.yEast) << name << " -> " << next;
        EXPECT_EQ(b.scale, a.scale) << next;
    }
}

// Points placed by PROJ in every zone (tests/data/make_proj_points.py, which
// also works out their 1:10000 and 1:500 names): at every scale the sheet
// holds the point, lies on the division's grid, has the scale's extent and
// nests in the sheet of the scale above.
TEST(SheetNames, AgreesWithDivisionForProjPoints) {
    std::ifstream in(std::string(KAVRO_SOURCE_DIR) + "/map/sheets/tests/data/proj_points.txt");
    ASSERT_TRUE(in);
    std::string line;
    int points = 0;
    // Indexed directly by scheme and zone number, so zones in the data file must stay within 0..8,
    // and within 1..5 for the 1965 rows because of the origins table.
    bool zonesSeen[2][9] = {};
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ls(line);
        int epsg = 0, zone = 0;
        std::string schemeName, name10000, name500;
        double lat = 0, lon = 0, x = 0, y = 0;
        ASSERT_TRUE(ls >> epsg >> schemeName >> zone >> lat >> lon >> x >> y >> name10000 >>
                    name500)
            << line;
        const bool is2000 = schemeName == "2000";
        const SheetScheme scheme = is2000 ? k2000 : k65;
        zonesSeen[is2000][zone] = true;
        ++points;
        // Grid origin of the zone.
        static const double origins[6][2] = {{0, 0},           {5680000, 4352000},
                                             {6000000, 4352000}, {6160000, 3264000},
                                             {5800000, 3520000}, {1000000, 128000}};
        // For a 1965 zone this is the north edge from which rows count south. For the 2000 system
        // it is the south edge of row 0, which serves equally well: the check below asks for whole
        // multiples of the sheet height, and each height used there divides 5000.
        const double gridNorth = is2000 ? 4920000 : origins[zone][0];
        const double gridWest = is2000 ? zone * 1000000.0 + 332000 : origins[zone][1];
        SheetExtent outer{};
        bool haveOuter = false;
        for (const ScaleStep& st : kScales) {
            if (is2000 && st.scale > 10000) continue;
            // The flags come from the file's zone: zone 2 turns off the preference for zone 1, and
            // zone 4 that for zone 3, so a point in an overlap is named in the zone it was
            // projected for.
            const std::string name =
                SheetNameAt(scheme, x, y, st.scale, zone == 1, zone == 3);
            ASSERT_FALSE(name.empty()) << line << " at " << st.scale;
            if (st.scale == 10000) {
                EXPECT_EQ(name, name10000) << line;
            }
            if (st.scale == 500) {
                EXPECT_EQ(name, name500) << line;
            }
            EXPECT_EQ(name[0], char('0' + zone)) << name;
            const SheetExtent e = parsed(scheme, name);
            EXPECT_EQ(e.scale, st.scale) << name;
            EXPECT_TRUE(x >= e.xSouth && x <= e.xNorth && y >= e.yWest && y <= e.yEast)
                << name << " does not hold " << line;
            EXPECT_NEAR(e.xNorth - e.xSouth, st.ns, 0.01) << name;
            EXPECT_NEAR(e.yEast - e.yWest, st.ns * 1.6, 0.01) << name;
            // std::remainder measures to the nearest multiple, so an edge a hair short of a grid
            // line gives a value near 0, where fmod could give almost a full sheet and fail the
            // tolerance.
            const double offN = std::fabs(std::remainder(gridNorth - e.xNorth, st.ns));
            const double offW = std::fabs(std::remainder(e.yWest - gridWest, st.ns * 1.6));
            EXPECT_LT(offN, 0.01) << name;
            EXPECT_LT(offW, 0.01) << name;
            if (is2000 && st.scale == 10000) {
                EXPECT_NEAR(e.xSouth, 4920000 + 5000 * std::floor((x - 4920000) / 5000), 0.01);
                EXPECT_NEAR(e.yWest, gridWest + 8000 * std::floor((y - gridWest) / 8000), 0.01);
            }
            if (haveOuter) {
                EXPECT_TRUE(e.xSouth >= outer.xSouth && e.xNorth <= outer.xNorth &&
                            e.yWest >= outer.yWest && e.yEast <= outer.yEast)
                    << name;
            }
            // Sheets of 1:5000, 1:500 and 1:50 are quarters off the chain.
            if (st.scale != 5000 && st.scale != 500 && st.scale != 50) {
                // A 1:5000 sheet is 2500 m high, not a multiple of the 1000 m of 1:2000, so the
                // smaller sheets can straddle it; 250 against 100 and 25 against 10 behave alike.
                // Hence 1:5000 and 1:2000 are both compared with the 1:10000 sheet.
                outer = e;
                haveOuter = true;
            }
        }
    }
    // Guards against a shortened data file, with which the loop above would pass after checking
    // little or nothing.
    EXPECT_GE(points, 100);
    for (int z = 1; z <= 5; ++z) EXPECT_TRUE(zonesSeen[0][z]) << "1965 zone " << z;
    for (int z = 5; z <= 8; ++z) EXPECT_TRUE(zonesSeen[1][z]) << "2000 zone " << z;
}

namespace {

// SheetExtent1965 reports no failure, so the fields start at -1 to make an output it did not write
// stand out.
struct Extent1965 {
    double x1 = -1, y1 = -1, x2 = -1, y2 = -1;
    std::int32_t scale = -1;
};

Extent1965 extent1965(std::string_view name) {
    Extent1965 e;
    kavro::map::SheetExtent1965(name, e.x1, e.y1, e.x2, e.y2, e.scale);
    return e;
}

}  // namespace

TEST(Sheets1965, APointGivesEachScalesDesignationAndEachParsesBackToASheetHoldingIt) {
    using kavro::map::SheetName1965;
    struct Case {
        std::int32_t scale;
        const char* name;
    };
    // Sheet 141.223 is X 5510000..5515000, Y 4464000..4472000. The point is 2655 m below its north
    // edge and 7234 m from its west edge: row 2, column 4, cell 2 * 5 + 4 + 1 = 15. In that cell
    // it falls in south-east quarter 4, then in north-west quarter 1.
    const Case cases[] = {{50000, "141.2"},       {25000, "141.22"},      {10000, "141.223"},
                          {5000, "141.223.4"},    {2000, "141.223.15"},   {1000, "141.223.154"},
                          {500, "141.223.1541"}};
    const std::int32_t x = 5512345, y = 4471234;
    for (const Case& c : cases) {
        EXPECT_EQ(SheetName1965('1', x, y, c.scale), c.name);
        const Extent1965 e = extent1965(c.name);
        EXPECT_EQ(e.scale, c.scale) << c.name;
        EXPECT_TRUE(e.x1 <= x && x <= e.x2 && e.y1 <= y && y <= e.y2) << c.name;
        EXPECT_DOUBLE_EQ(e.x2 - e.x1, c.scale <= 10000 ? 0.5 * c.scale : 0.4 * c.scale) << c.name;
        EXPECT_DOUBLE_EQ(e.y2 - e.y1, c.scale <= 10000 ? 0.8 * c.scale : 0.64 * c.scale) << c.name;
    }
    const Extent1965 e = extent1965("141.223.1541");
    EXPECT_EQ(e.x1, 5512250);
    EXPECT_EQ(e.y1, 4471200);
    EXPECT_EQ(e.x2, 5512500);
    EXPECT_EQ(e.y2, 4471600);
    // Unknown zones and scales name nothing.
    EXPECT_EQ(SheetName1965('0', x, y, 500), "");
    EXPECT_EQ(SheetName1965('6', x, y, 500), "");
    // Both scales are valid for SheetNameAt, but SheetName1965 covers 1:500 to 1:50000.
    EXPECT_EQ(SheetName1965('1', x, y, 100000), "");
    EXPECT_EQ(SheetName1965('1', x, y, 200), "");
}

TEST(Sheets1965, BoundariesGoSouthEastDownTo2000AndNorthWestBelow) {
    using kavro::map::SheetName1965;
    // A corner of sheets at every scale: 1:5000 takes the sheet to the south-east
    // (the point is its north-west corner), 1:500 the one to the north-west
    // inside the 1:2000 part (the point is its north-east corner).
    EXPECT_EQ(SheetName1965('1', 5500000, 4500000, 5000), "142.321.2");
    // Cell 03 of 142.321 spans Y 4499200..4500800, so Y 4500000 is its middle line. The 1:1000
    // step takes the western half, quarter 1, and the point is then on that quarter's east edge,
    // which leads to quarter 2. Taking the eastern half would give a name starting 142.321.032.
    EXPECT_EQ(SheetName1965('1', 5500000, 4500000, 500), "142.321.0312");
    const Extent1965 a = extent1965("142.321.2");
    EXPECT_EQ(a.x2, 5500000);
    EXPECT_EQ(a.y1, 4500000);
    const Extent1965 b = extent1965("142.321.0312");
    EXPECT_EQ(b.x2, 5500000);
    EXPECT_EQ(b.y2, 4500000);
    EXPECT_EQ(b.scale, 500);
}

TEST(Sheets1965, DesignationsParseByLengthAndPosition) {
    struct Case {
        const char* name;
        std::int32_t scale;
        double x1, y1, x2, y2;
    };
    // A trailing dot changes neither scale nor corners. The 13-character name has the length of a
    // 1:200 name for SheetNameAt, yet reads as 1:500 here. Zone 9 keeps its row 4 and column 1,
    // counted from (0, 0): X -4 * 40000 = -160000 at the north edge, Y 64000 at the west.
    const Case cases[] = {
        {"141", 100000, 5480000, 4416000, 5520000, 4480000},
        {"141.", 100000, 5480000, 4416000, 5520000, 4480000},
        {"141.223.", 10000, 5510000, 4464000, 5515000, 4472000},
        {"141.223", 10000, 5510000, 4464000, 5515000, 4472000},
        // Past 12 characters nothing is read.
        {"141.223.15419", 500, 5512250, 4471200, 5512500, 4471600},
        // NN 25 is the south-east part, NN 01 the north-west one.
        {"141.223.25", 2000, 5510000, 4470400, 5511000, 4472000},
        {"141.223.01", 2000, 5514000, 4464000, 5515000, 4465600},
        // An unknown zone leaves the origin at (0, 0).
        {"941", 100000, -200000, 64000, -160000, 128000},
    };
    for (const Case& c : cases) {
        const Extent1965 e = extent1965(c.name);
        EXPECT_EQ(e.scale, c.scale) << c.name;
        EXPECT_EQ(e.x1, c.x1) << c.name;
        EXPECT_EQ(e.y1, c.y1) << c.name;
        EXPECT_EQ(e.x2, c.x2) << c.name;
        EXPECT_EQ(e.y2, c.y2) << c.name;
    }
}

TEST(Sheets1965, EveryNamedSheetHoldsItsPointAcrossAZone) {
    using kavro::map::SheetName1965;
    // A walk over zone 2 in steps that land on and off sheet boundaries.
    for (std::int32_t x = 6000000 - 1; x > 5600000; x -= 12347)
        for (std::int32_t y = 4352000 + 1; y < 4992000; y += 20011)
            for (std::int32_t s : {500, 1000, 2000, 5000, 10000, 25000, 50000}) {
                // The walk makes 33 * 32 * 7 = 7392 names, so the assertions are fatal: the first
                // bad sheet ends the test instead of flooding the log.
                const std::string name = SheetName1965('2', x, y, s);
                const Extent1965 e = extent1965(name);
                ASSERT_EQ(e.scale, s) << name;
                ASSERT_TRUE(e.x1 <= x && x <= e.x2 && e.y1 <= y && y <= e.y2) << name << " " << x << " " << y;
            }
}
