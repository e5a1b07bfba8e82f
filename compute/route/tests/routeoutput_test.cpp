// What the route window puts out and the commands on its tables: the report
// sections, the sketch, row insertion and deletion, paste, renumbering and
// numbering by station.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "compute/route/routecompute.h"
#include "compute/route/routemodel.h"
#include "compute/route/routereport.h"
#include "compute/route/routerows.h"
#include "compute/route/routesketch.h"
#include "core/services/geometry/geometry.h"

using namespace kavro::route;

namespace routeoutput_test {

// Fields not set here keep the defaults of RouteVertex, which the report prints as blank cells.
RouteVertex vertex(const char* number, double x, double y) {
    RouteVertex v;
    v.point.number = number;
    v.point.X = x;
    v.point.Y = y;
    return v;
}

// The station comes in as total metres and is split into hekt and metr, so 150 is stored as 1 and
// 50. Kind 0, the default, stands for a point of the axis.
RoutePoint routePoint(const char* number, double x, double y, double station, const char* remark = "",
                      std::int16_t kind = 0) {
    RoutePoint p;
    p.point.number = number;
    p.point.X = x;
    p.point.Y = y;
    SplitStation(station, p.hekt, p.metr);
    p.uwagi = remark;
    p.kind = kind;
    return p;
}

PointRecord record(const char* number, double x, double y, double h) {
    PointRecord p;
    p.number = number;
    // A fixed code lets the paste test see that the code is carried over together with the
    // coordinates.
    p.code = "K";
    p.X = x;
    p.Y = y;
    p.H = h;
    return p;
}

RouteReportFormat onlyParts(std::initializer_list<int> parts) {
    RouteReportFormat f;
    f.parts.fill(false);
    // Switches are numbered from 1 and the array from 0, so switch 5 is parts[4]. The number 0
    // must not be passed: it would turn into a huge index.
    for (int n : parts) f.parts[static_cast<std::size_t>(n - 1)] = true;
    return f;
}

std::vector<std::string> texts(const std::vector<ReportLine>& lines) {
    std::vector<std::string> out;
    for (const ReportLine& l : lines) out.push_back(l.text);
    return out;
}

kavro::geometry::GeometryOptions grads() {
    kavro::geometry::GeometryOptions o;
    o.AnglesInGrads = true;
    return o;
}

TEST(RouteReport, ThreeVerticesWithTheFirstSwitchOnly) {
    RouteData d;
    d.vertices[0] = vertex("W1", 1000, 2000);
    d.vertices[1] = vertex("W2", 1500, 2000);
    d.vertices[1].r = -250;  // a loop: printed without sign
    d.vertices[1].k1 = 33.333;
    d.vertices[2] = vertex("W3", 1853.553, 2353.553);
    d.vertices[2].hekt = 8;
    d.vertices[2].metr = 53.5;
    // The cut counts characters and not bytes. "Łuk nr " has 7 characters but 8 bytes in UTF-8, so
    // a cut by bytes would lose the last space and shift the closing bar.
    d.vertices[2].uwagi = "Łuk nr 1234";  // its first 7 characters
    d.vertices[4] = vertex("W5", 1, 1);   // after the empty row: not printed
    d.options.DOK = 2;
    RouteReportFormat f = onlyParts({1});
    f.titleHeight = "14";
    f.textHeight = "10";

    std::vector<ReportLine> lines = RouteReportTitle(f);
    for (ReportLine& l : RouteReportBody(d, {}, f, grads())) lines.push_back(l);
    const std::string rule(98, '-');
    // W1 has a station of 0, which prints as 0 and 0.00, while W2 has none and its cells stay
    // blank. DOK = 2 sets the decimals, so 33.333 prints as 33.33. Row 3 of the table is empty and
    // ends the section before W5.
    const std::vector<std::string> expected = {
        "^j\"0\"b\"1\"h\"14\"t\"1\"^PROJEKTOWANIE TRAS",
        "^b\"0\"h\"10\"^",
        "^j\"0\"^Punkty załamania trasy",
        rule,
        "^j\"1\"b\"1\"^| Hekt. | Metr |    Numer   |     X     |     Y     | Promień |   K1   |    Ł   |   K2   | Uwagi |",
        "^j\"2\"b\"0\"^",
        rule,
        "|      0|  0.00|          W1|    1000.00|    2000.00|         |        |        |        |       |",
        "|       |      |          W2|    1500.00|    2000.00|   250.00|   33.33|        |        |       |",
        "|      8| 53.50|          W3|    1853.55|    2353.55|         |        |        |        |Łuk nr |",
        rule};
    EXPECT_EQ(texts(lines), expected);
    const std::vector<std::uint8_t> kinds = {10, 5, 5, 1, 1, 5, 1, 5, 5, 5, 2};
    // The sizes must agree before the loop, which indexes both lists with the same i.
    ASSERT_EQ(lines.size(), kinds.size());
    for (std::size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(lines[i].kind, kinds[i]) << i;
}

TEST(RouteReport, SectionsFollowTheirSwitchesAndConditions) {
    RouteData d;
    d.vertices[0] = vertex("W1", 0, 0);
    d.intermediate = {routePoint("1", 0, 0, 0, "Prosta")};
    d.vertical[0].point.H = 100;
    d.stationQueries[0].point = record("Q", 5, 5, 1);
    d.controlPoints[0].point = record("K1", 5, 5, 1);
    // A station of 0 is a given value, so this alone puts the row in use and brings in the section
    // of edge definitions.
    d.edgeDefinitions[0].hekt = 0;
    CurveValues c;
    c.vertexNumber = "W2";
    c.R = 300;
    const std::string parameters = "^j\"0\"^Parametry krzywych";

    // No main points: their section is left out though switch 2 is on.
    const std::vector<std::string> all = texts(RouteReportBody(d, {c}, RouteReportFormat{}, grads()));
    std::vector<std::string> titles;
    for (const std::string& t : all)
        if (t.rfind("^j\"0\"", 0) == 0) titles.push_back(t);
    EXPECT_EQ(titles, (std::vector<std::string>{"^j\"0\"^Punkty załamania trasy", "^j\"0\"^Punkty pośrednie trasy",
                                                "^j\"0\"^Łuki pionowe", "^j\"0\"^Współrzędne -> Hektometry",
                                                "^j\"0\"b\"1\"^Punkty kontrolowane", "^j\"0\"^Krawędź - definicja",
                                                parameters}));
    // The curve blocks close the report, after an empty line.
    const std::vector<std::string> block = CurveReportBlock(c, 2, grads());
    // Guards the arithmetic below, which counts back from the end: the block itself, the heading
    // before it, and the empty line before that.
    ASSERT_GE(all.size(), block.size() + 2);
    EXPECT_EQ(std::vector<std::string>(all.end() - static_cast<long>(block.size()), all.end()), block);
    EXPECT_EQ(all[all.size() - block.size() - 2], "");

    // Switches off: only the title lines are left.
    EXPECT_TRUE(RouteReportBody(d, {c}, onlyParts({}), grads()).empty());
    // Switch 5 without a computation: the heading alone.
    EXPECT_EQ(texts(RouteReportBody(d, {}, onlyParts({5}), grads())),
              (std::vector<std::string>{"", parameters}));
}

TEST(RouteReport, ControlledPointsKeepBlankCellsAndMarkDeviations) {
    RouteData d;
    d.control.layerName = "podbudowa";
    // The deviation 0.05 of K1 lies above tol2 = 0.03 and gets the mark. K2 has no station and no
    // computed values, yet its cells keep their width, so the bars stay in line.
    d.control.tol1 = -0.03;
    d.control.tol2 = 0.03;
    d.control.obnizenie = 0.1;
    d.controlPoints[0].point = record("K1", 100, 200, 50.05);
    d.controlPoints[0].hekt = 1;
    d.controlPoints[0].metr = 20.5;
    d.controlPoints[0].domiar = -3.5;
    d.controlPoints[0].hTeor = 50;
    d.controlPoints[0].odch = 0.05;
    d.controlPoints[1].point = record("K2", 100, 300, 49);  // off the route: no station, no deviation
    RouteReportFormat f = onlyParts({9});
    f.h = 3;
    // The station column shows total metres, so 1 and 20.5 print as 120.50. The setting h = 3
    // gives heights and tolerances three decimals.
    const std::vector<std::string> lines = texts(RouteReportBody(d, {}, f, grads()));
    const std::string rule(89, '-');
    const std::vector<std::string> expected = {
        "^j\"0\"b\"1\"^Punkty kontrolowane",
        "^b\"0\"^Nazwa warstwy: podbudowa",
        "Tolerancja wykonania warstwy: od   -0.030 do    0.030",
        "Obniżenie niwelety:     0.100",
        rule,
        "^j\"1\"b\"1\"^|    Numer   |     X     |     Y     | H pom. |    Hekt    | Domiar | H teor.|   Odch.  |",
        "^j\"2\"b\"0\"^",
        rule,
        "|          K1|     100.00|     200.00|  50.050|      120.50|   -3.50|  50.000|   0.050 #|",
        "|          K2|     100.00|     300.00|  49.000|            |        |        |          |",
        rule};
    EXPECT_EQ(lines, expected);
}

// The cell is 10 characters wide with or without the mark: 8 for the number and 2 for " #", or 10
// for the number alone. The limits belong to the tolerance, so 0.030 against 0.030 is not marked.
// With tol1 empty there is no mark even at 0.050.
TEST(RouteReport, DeviationCell) {
    const struct {
        double odch, tol1, tol2;
        const char* cell;
    } cases[] = {
        {0.050, -0.030, 0.030, "   0.050 #"}, {-0.040, -0.030, 0.030, "  -0.040 #"}, {0.020, -0.030, 0.030, "     0.020"},
        {0.030, -0.030, 0.030, "     0.030"}, {0.050, NoValue, 0.030, "     0.050"},  {NoValue, -0.030, 0.030, "          "},
    };
    for (const auto& c : cases) EXPECT_EQ(DeviationCell(c.odch, c.tol1, c.tol2, 3), c.cell) << c.odch;
}

TEST(RouteReport, SwitchesInTheIniFile) {
    // The process id keeps test runs going on at the same time out of each other's file. A
    // leftover of that name is removed first, because the first read needs a missing file.
    const std::string ini = (std::filesystem::temp_directory_path() / ("routeparts-" + std::to_string(::getpid()) + ".ini")).string();
    std::filesystem::remove(ini);
    ReportPartSwitches parts = ReadReportParts(ini);  // missing: all on
    for (bool p : parts) EXPECT_TRUE(p);
    parts[5] = false;  // "łuki pionowe"
    ASSERT_TRUE(WriteReportParts(ini, parts));
    const ReportPartSwitches back = ReadReportParts(ini);
    // A single switch turned off in the middle shows a shifted index at once; with equal values
    // such a shift would go unnoticed.
    for (int i = 0; i < ReportPartCount; ++i) EXPECT_EQ(back[static_cast<std::size_t>(i)], i != 5) << i;
    std::ifstream in(ini);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("[Trasa]"), std::string::npos);
    std::filesystem::remove(ini);
}

TEST(RouteSketch, OneVertexWithoutComputationIsOneSquare) {
    RouteData d;
    d.vertices[0] = vertex("W1", 10, 20);
    const kavro::sketch::SketchData s = RouteSketch(d);
    ASSERT_EQ(s.points.size(), 1u);
    // Code "2" is what a polygon vertex gets in the sketch; computed points get "1".
    EXPECT_EQ(s.points[0].code, "2");
    EXPECT_EQ(s.points[0].number, "W1");
    EXPECT_TRUE(s.lines.empty());
}

TEST(RouteSketch, PolygonDottedThenAxisWithEdgesJoinedOnlyToThemselves) {
    RouteData d;
    d.vertices[0] = vertex("W1", 0, 0);
    d.vertices[1] = vertex("W2", 100, 0);
    d.vertices[2] = vertex("W3", 100, 100);
    d.vertices[4] = vertex("W5", 5, 5);  // after an empty X: not drawn
    // Kinds 11 and 12 are two different edges. Whether a line is drawn depends on the point it
    // leads to: a point of an edge joins only a point of the same edge, while an axis point joins
    // whatever came before it.
    d.intermediate = {routePoint("1", 0, 0, 0), routePoint("2", 50, 0, 50), routePoint("3", 50, 5, 50, "", 11),
                      routePoint("4", 90, 5, 90, "", 11), routePoint("5", 90, -5, 90, "", 12),
                      routePoint("6", 100, 50, 150, "", 2)};
    d.mainPoints = {routePoint("PP", 0, 0, 0)};
    d.additional[0] = routePoint("D1", 20, 0, 20);
    const kavro::sketch::SketchData s = RouteSketch(d);
    std::vector<std::string> points;
    for (const auto& p : s.points) points.push_back(p.number + ":" + p.code);
    // The points come in the order of the tables: vertices, intermediate, main, additional. W5 is
    // missing, because the empty row before it ends the polygon. Main and additional points add
    // symbols but no lines.
    EXPECT_EQ(points, (std::vector<std::string>{"W1:2", "W2:2", "W3:2", "1:1", "2:1", "3:1", "4:1", "5:1", "6:1",
                                                "PP:1", "D1:1"}));
    struct L {
        double x1, y1, x2, y2;
        int style;
    };
    // 1-2 axis, 2-3 no (an edge after the axis), 3-4 the same edge, 4-5 no
    // (another edge), 5-6 yes (the axis again).
    const std::vector<L> expected = {{0, 0, 100, 0, 3}, {100, 0, 100, 100, 3}, {0, 0, 50, 0, 1},
                                     {50, 5, 90, 5, 1}, {90, -5, 100, 50, 1}};
    // Style 3 is the dotted polygon and style 1 the computed axis.
    ASSERT_EQ(s.lines.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(s.lines[i].X1, expected[i].x1) << i;
        EXPECT_EQ(s.lines[i].Y1, expected[i].y1) << i;
        EXPECT_EQ(s.lines[i].X2, expected[i].x2) << i;
        EXPECT_EQ(s.lines[i].Y2, expected[i].y2) << i;
        EXPECT_EQ(s.lines[i].style, expected[i].style) << i;
    }
}

TEST(RouteRows, InsertShiftsDownAndRefusesToDropAFilledLastRow) {
    RouteData d;
    // Fills slots 0 to 498 and leaves slot 499 empty, so exactly one insert can succeed. It pushes
    // row "499" into the last slot, and the next insert has to refuse.
    for (int i = 0; i < 499; ++i) d.vertices[static_cast<std::size_t>(i)] = vertex(std::to_string(i + 1).c_str(), i, i);
    ASSERT_TRUE(InsertRow(d, RowTable::Vertices, 10));
    EXPECT_EQ(d.vertices[10].point.number, "");
    EXPECT_EQ(d.vertices[10].point.X, NoValue);
    EXPECT_EQ(d.vertices[11].point.number, "11");
    EXPECT_EQ(d.vertices[499].point.number, "499");  // the last slot, not shown by the grid
    // A further insert would lose row 500: refused, nothing moved.
    EXPECT_TRUE(RowHoldsData(d, RowTable::Vertices, 499));
    EXPECT_FALSE(InsertRow(d, RowTable::Vertices, 0));
    EXPECT_EQ(d.vertices[0].point.number, "1");
    EXPECT_EQ(d.vertices[499].point.number, "499");
    // Any value counts as data: a remark alone too.
    RouteData e;
    e.controlSections.back().spadekL = 2;
    EXPECT_FALSE(InsertRow(e, RowTable::ControlSections, 0));
    e.edgeDefinitions.back().marked = true;  // a mark alone is no data
    EXPECT_TRUE(InsertRow(e, RowTable::EdgeDefinitions, 0));
    // No table, or a row index equal to the capacity of 500, is refused and not clamped to a valid
    // one.
    EXPECT_FALSE(InsertRow(e, RowTable::None, 0));
    EXPECT_FALSE(InsertRow(e, RowTable::Vertices, 500));
}

TEST(RouteRows, DeleteMovesUpAndEmptiesTheLastSlot) {
    RouteData d;
    d.additional[0] = routePoint("A", 1, 1, 10);
    d.additional[1] = routePoint("B", 2, 2, 20);
    // A filled last slot shows both parts of a delete: "Z" moves from 4999 to 4998, and slot 4999
    // is then emptied, hekt included, so that "Z" does not stand there twice.
    d.additional.back() = routePoint("Z", 3, 3, 30);
    ASSERT_TRUE(DeleteRow(d, RowTable::Additional, 0));
    EXPECT_EQ(d.additional[0].point.number, "B");
    EXPECT_EQ(d.additional[4998].point.number, "Z");
    EXPECT_EQ(d.additional[4999].point.number, "");
    EXPECT_EQ(d.additional[4999].hekt, NoValue);
    EXPECT_EQ(RowCapacity(d, RowTable::Additional), AdditionalCapacity);
    EXPECT_FALSE(DeleteRow(d, RowTable::Additional, -1));
}

TEST(RouteRows, PasteFillsTheRowsAfterThoseInUse) {
    RouteData d;
    d.stationQueries[0].point = record("1", 1, 1, 1);
    d.stationQueries[1].point = record("2", 2, 2, 2);
    const std::vector<PointRecord> clip = {record("a", 10, 11, 12), record("b", 20, 21, 22), record("c", 30, 31, 32)};
    // Two rows are in use, so the clipboard goes to rows 2 to 4 and the return value tells how
    // many points were taken.
    EXPECT_EQ(PasteStationQueries(d, clip), 3);
    EXPECT_EQ(d.stationQueries[2].point.number, "a");
    EXPECT_EQ(d.stationQueries[4].point.number, "c");
    EXPECT_EQ(d.stationQueries[4].point.H, 32);
    EXPECT_EQ(d.stationQueries[4].point.code, "K");
    // Ninety-five rows are left: the 100th point and those after are dropped.
    EXPECT_EQ(PasteStationQueries(d, std::vector<PointRecord>(100, record("x", 1, 1, 1))), 95);
    // The table holds 100 rows: 2 + 3 + 95 fill it, so a further paste takes nothing and returns
    // 0.
    EXPECT_EQ(PasteStationQueries(d, clip), 0);

    d.controlPoints[0].point = record("K1", 1, 1, 1);
    d.controlPoints[1].hTeor = 5;  // a stale value of an unused row
    // A computed height alone does not put a row in use, so the paste lands in this row. It must
    // replace the whole row; otherwise the new point P would show the design height 5 of another
    // point.
    EXPECT_EQ(PasteControlPoints(d, {record("P", 7, 8, 9.5)}), 1);
    const ControlPoint& p = d.controlPoints[1];
    EXPECT_EQ(p.point.number, "P");
    EXPECT_EQ(p.point.H, 9.5);
    EXPECT_EQ(p.hTeor, NoValue);
    EXPECT_EQ(p.hekt, NoValue);
    EXPECT_EQ(p.odch, NoValue);
}

std::vector<std::string> numbers(const std::vector<RoutePoint>& rows) {
    std::vector<std::string> out;
    for (const RoutePoint& p : rows) out.push_back(p.point.number);
    return out;
}

RouteData toRenumber() {
    RouteData d;
    // Renumbering takes the element kind from the remark: "Prosta", "Łuk kołowy" or "Klotoida".
    // The point "x" has another remark and must keep its number.
    d.intermediate = {routePoint("0.00", 0, 0, 0, "Prosta"),         routePoint("50.00", 50, 0, 50, "Prosta"),
                      routePoint("KL1", 60, 0, 60, "Klotoida"),        routePoint("LK1", 70, 0, 70, "Łuk kołowy"),
                      routePoint("x", 75, 0, 75, "inny opis"),         routePoint("80.00", 80, 0, 80, "Łuk kołowy"),
                      routePoint("KL2", 90, 0, 90, "Klotoida")};
    // The main points repeat numbers of intermediate points, but at stations 0.004 and 0.006 m
    // away, one on each side of the 0.005 m limit.
    d.mainPoints = {routePoint("KL1", 60, 0, 60.004), routePoint("LK1", 70, 0, 70.006), routePoint("x", 75, 0, 75)};
    return d;
}

TEST(RouteRows, RenumberingByElementKind) {
    // The prefixes and starts stand in the order straight, arc, clothoid. With separate sequences
    // each kind counts by itself: P10, P11, then K30 and L20. In continuous mode a single counter
    // starts at 100 and the three starts are ignored; "x" uses up no number, so L103 is followed
    // by L104.
    const struct {
        const char* name;
        const char *p1, *p2, *p3;
        int s1, s2, s3;
        bool continuous;
        int start;
        std::vector<std::string> intermediate, main;
    } cases[] = {
        {"empty prefixes: three sequences from 1", "", "", "", 1, 1, 1, false, 0,
         {"1", "2", "1", "1", "x", "2", "2"}, {"1", "LK1", "x"}},
        {"prefixes and starts", "P", "L", "K", 10, 20, 30, false, 0,
         {"P10", "P11", "K30", "L20", "x", "L21", "K31"}, {"K30", "LK1", "x"}},
        {"continuous", "P", "L", "K", 10, 20, 30, true, 100,
         {"P100", "P101", "K102", "L103", "x", "L104", "K105"}, {"K102", "LK1", "x"}},
    };
    for (const auto& c : cases) {
        // Fresh data for each case, since RenumberPoints overwrites the numbers by which the main
        // points are matched.
        RouteData d = toRenumber();
        d.options.NumberingStraight = {c.p1, c.s1};
        d.options.NumberingArc = {c.p2, c.s2};
        d.options.NumberingClothoid = {c.p3, c.s3};
        d.options.ContinuousNumbering = c.continuous;
        d.options.ContinuousStart = c.start;
        RenumberPoints(d);
        EXPECT_EQ(numbers(d.intermediate), c.intermediate) << c.name;
        // Main points within 0.005 m of a renumbered point of their number
        // follow it; LK1 lies 0.006 m off.
        EXPECT_EQ(numbers(d.mainPoints), c.main) << c.name;
    }
}

TEST(RouteRows, RenumberingAsksWhenNeighbouringPrefixesMeet) {
    const struct {
        const char *p1, *p2, *p3;
        bool continuous, asks;
    } cases[] = {
        {"P", "P", "K", false, true}, {"P", "L", "P", false, false}, {"", "", "", false, true},
        {"P", "L", "L", false, true}, {"P", "P", "K", true, false},
    };
    for (const auto& c : cases) {
        RouteOptions o;
        o.NumberingStraight.prefix = c.p1;
        o.NumberingArc.prefix = c.p2;
        o.NumberingClothoid.prefix = c.p3;
        EXPECT_EQ(RenumberNeedsQuestion(o, c.continuous), c.asks) << c.p1 << c.p2 << c.p3 << c.continuous;
    }
}

TEST(RouteRows, AdditionalPointsNumberedByStation) {
    // The number is the total station, 27 * 100 + 18.456 = 2718.456, written without a plus sign,
    // with two decimals or with none.
    EXPECT_EQ(StationNumber(27, 18.456, true), "2718.46");
    EXPECT_EQ(StationNumber(27, 18.456, false), "2718");
    EXPECT_EQ(StationNumber(0, 1587.5, true), "1587.50");
    RouteData d;
    d.additional[0].hekt = 27;
    d.additional[0].metr = 18.456;
    // Copied before the numbering, so row 1 has the same station as row 0 and differs only in
    // having a number.
    d.additional[1] = d.additional[0];
    d.additional[1].point.number = "D7";
    d.options.nr_dok = false;
    EXPECT_TRUE(NumberAdditionalPoint(d, 0));
    EXPECT_EQ(d.additional[0].point.number, "2718");
    // A row that already has a number is refused and keeps it.
    EXPECT_FALSE(NumberAdditionalPoint(d, 1));
    EXPECT_EQ(d.additional[1].point.number, "D7");
    EXPECT_FALSE(NumberAdditionalPoint(d, 5000));
}

TEST(RouteRows, OptionSpinners) {
    RouteOptions o;
    // The call stores the typed offset for the edge it leaves, edge 1 in ODS_K[0], and returns the
    // edge to show next.
    EXPECT_EQ(EdgeSpin(o, 1, 3.5, true), 2);
    EXPECT_EQ(o.ODS_K[0], 3.5);
    EXPECT_EQ(EdgeSpin(o, 2, NoValue, true), 2);  // an empty offset stays on its edge
    // Going up from edge 9 leads back to 1, whereas going down from edge 1 stays there.
    EXPECT_EQ(EdgeSpin(o, 9, 1, true), 1);
    EXPECT_EQ(EdgeSpin(o, 1, 3.5, false), 1);
    EXPECT_EQ(EdgeSpin(o, 4, 2, false), 3);
    EXPECT_EQ(o.ODS_K[3], 2);
    // The number of decimals stops at 5 and at 1 and does not wrap round.
    const int up[][2] = {{1, 2}, {4, 5}, {5, 5}};
    for (const auto& c : up) EXPECT_EQ(DecimalsSpin(c[0], true), c[1]);
    const int down[][2] = {{5, 4}, {2, 1}, {1, 1}};
    for (const auto& c : down) EXPECT_EQ(DecimalsSpin(c[0], false), c[1]);
}

TEST(RouteRows, TypedNumbers) {
    const struct {
        const char* text;
        bool ok;
        // Typed text may use a comma or a point and may have spaces on both sides. An empty text
        // is valid and means NoValue, which is why success is returned apart from the value.
        double value;
    } cases[] = {{"2,5", true, 2.5},     {"2.5", true, 2.5},   {" -0,75 ", true, -0.75}, {"", true, NoValue},
                 {"+3", true, 3},        {"1,2,3", false, 0},  {"abc", false, 0},        {"1e30", false, 0}};
    for (const auto& c : cases) {
        // No case expects -1, so a call that reports success without storing a value would be
        // caught.
        double v = -1;
        EXPECT_EQ(ParseNumber(c.text, v), c.ok) << c.text;
        if (c.ok) EXPECT_EQ(v, c.value) << c.text;
    }
}

}  // namespace routeoutput_test
