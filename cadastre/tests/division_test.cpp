// The dividing-line solver and the division of an object by the six line
// modes: the solver's placements against shapely's half-plane cuts
// (make_divisions.py), the side areas of its lines against GEOS, the parts
// and new points of the cut and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "cadastre/divisionplan.h"
#include "core/edits/geoshandle.h"
#include "core/edits/tests/edits_fixture.h"

namespace {

using namespace kavro::cadastre;
using kavro::edits::detail::GeosHandle;

std::string divisionDataFile(const std::string& name) {
    return std::string(KAVRO_SOURCE_DIR) + "/cadastre/tests/data/" + name;
}

std::vector<DivisionVertex> poly(std::initializer_list<std::pair<double, double>> pts) {
    std::vector<DivisionVertex> out;
    std::int32_t id = 1;
    for (const auto& [x, y] : pts) out.push_back({x, y, id++});
    return out;
}

const std::vector<DivisionVertex> kSquare = poly({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
const std::vector<DivisionVertex> kStar =
    poly({{100, 50}, {67.321, 60}, {75, 93.301}, {50, 70}, {25, 93.301}, {32.679, 60}, {0, 50}, {32.679, 40},
          {25, 6.699}, {50, 30}, {75, 6.699}, {67.321, 40}});
const std::vector<DivisionVertex> kUShape =
    poly({{0, 0}, {0, 100}, {100, 100}, {100, 70}, {30, 70}, {30, 30}, {100, 30}, {100, 0}});

// GEOS's area of the polygon's part right of the line through p along d.
double geosRightArea(const std::vector<DivisionVertex>& p, double x0, double y0, double dx, double dy) {
    GeosHandle g;
    std::vector<kavro::edits::PlanePoint> ring;
    double span = 1;
    for (const DivisionVertex& v : p) {
        ring.push_back({v.X, v.Y});
        span = std::max({span, std::fabs(v.X - x0), std::fabs(v.Y - y0)});
    }
    const double len = std::hypot(dx, dy), ux = dx / len * span * 10, uy = dy / len * span * 10;
    // Right of a line along d (X north, Y east) is d turned clockwise: (-dY, dX) in (X, Y).
    const double rx = -uy, ry = ux;
    const std::vector<kavro::edits::PlanePoint> half = {
        {x0 - ux, y0 - uy}, {x0 + ux, y0 + uy}, {x0 + ux + rx, y0 + uy + ry}, {x0 - ux + rx, y0 - uy + ry}};
    auto a = g.polygon(ring);
    auto h = g.polygon(half);
    const std::optional<double> area = g.overlapArea(a.get(), h.get());
    EXPECT_TRUE(area.has_value()) << g.lastError();
    return area.value_or(-1);
}

TEST(DivisionSolver, PlacesParallelLinesOnTheTargetAndRefusesTargetsOutsideTheArea) {
    // The square with d north and S = 30: the line 3 m inside the east side.
    const ParallelDivision north = SolveParallelDivision(kSquare, 1, 0, 30);
    ASSERT_TRUE(north.Found());
    EXPECT_NEAR(north.Y0, 7, 1e-9);
    EXPECT_NEAR(geosRightArea(kSquare, north.X0, north.Y0, 1, 0), 30, 1e-9);
    // A target equal to a vertex's cut area (75 at vertex (0, 0) for d =
    // (1, 0.5)) puts the line through that vertex.
    const ParallelDivision atVertex = SolveParallelDivision(kSquare, 1, 0.5, 75);
    ASSERT_TRUE(atVertex.Found());
    EXPECT_NEAR(atVertex.X0 * 0.5 - atVertex.Y0 * 1, 0, 1e-9);
    // The whole area is accepted (the line touches the far side), nothing
    // and more than the whole are not.
    EXPECT_TRUE(SolveParallelDivision(kSquare, 1, 0, 100).Found());
    for (double s : {0.0, -5.0, 100.5}) EXPECT_FALSE(SolveParallelDivision(kSquare, 1, 0, s).Found()) << s;
    EXPECT_FALSE(SolveParallelDivision(kSquare, 0, 0, 30).Found());
}

TEST(DivisionSolver, ParallelPlacementsMatchShapelysHalfPlaneCuts) {
    std::ifstream in(divisionDataFile("divisions.txt"));
    ASSERT_TRUE(in) << "make_divisions.py writes it";
    std::string word;
    int cases = 0;
    while (in >> word) {
        ASSERT_EQ(word, "case");
        std::size_t n = 0;
        double dx, dy, s, c;
        in >> n >> dx >> dy >> s >> c;
        std::vector<DivisionVertex> p(n);
        for (DivisionVertex& v : p) in >> v.X >> v.Y;
        const ParallelDivision r = SolveParallelDivision(p, dx, dy, s);
        ASSERT_TRUE(r.Found()) << "case " << cases;
        const double len = std::hypot(dx, dy);
        // The reference offset is n.P0 with n = (-dY, dX) / |d|.
        EXPECT_NEAR((-dy * r.X0 + dx * r.Y0) / len, c, 1e-6) << "case " << cases;
        EXPECT_NEAR(TPodzial_obiektow::SideArea(p, r.X0, r.Y0, dx, dy), s, 1e-6 + 1e-10 * s) << "case " << cases;
        ++cases;
    }
    EXPECT_GE(cases, 15);
}

TEST(DivisionSolver, RotationHitsTheTargetAlsoOnANonConvexPolygon) {
    struct Case {
        const char* what;
        const std::vector<DivisionVertex>* p;
        double x0, y0, s;
        bool reverse;
    };
    const Case cases[] = {
        {"square about a vertex", &kSquare, 0, 0, 25, false},
        {"square about a vertex, reversed", &kSquare, 0, 0, 25, true},
        // The solution runs through the side from the last to the first vertex.
        {"square about (10, 10), closing side", &kSquare, 10, 10, 20, false},
        {"star about (67.321, 40)", &kStar, 67.321, 40, 600, false},
        {"star about (67.321, 40), reversed", &kStar, 67.321, 40, 600, true},
    };
    for (const Case& c : cases) {
        const RotatedDivision r = SolveDivisionThroughPoint(*c.p, c.x0, c.y0, c.s, c.reverse);
        if (!r.Found()) {
            ADD_FAILURE() << c.what << ": no direction";
            continue;
        }
        EXPECT_EQ(r.Warning, DivisionWarning::None) << c.what;
        EXPECT_NEAR(geosRightArea(*c.p, c.x0, c.y0, r.dX, r.dY), c.s, 1e-6) << c.what;
    }
    // The whole area, nothing, and a bracket that is no side give none.
    EXPECT_FALSE(SolveDivisionThroughPoint(kSquare, 0, 0, 100, false).Found());
    EXPECT_FALSE(SolveDivisionThroughPoint(kSquare, 0, 0, 0, false).Found());
}

TEST(DivisionSolver, PolygonAreaIsTheFanFromTheFirstVertex) {
    EXPECT_DOUBLE_EQ(TPodzial_obiektow::PolygonArea(kSquare), 100);
    EXPECT_DOUBLE_EQ(TPodzial_obiektow::PolygonArea(std::span(kSquare).first(2)), 0);
    EXPECT_DOUBLE_EQ(TPodzial_obiektow::TotalArea(kUShape), 100 * 100 - 70 * 40);
}

DivisionObject object(const std::vector<DivisionVertex>& ring) {
    DivisionObject o;
    o.IdO = 7;
    o.Kind = 'd';
    o.Layer = 4;
    o.Ring = ring;
    o.Numbers.assign(ring.size(), "");
    return o;
}

TEST(DivisionPlan, EachModeCutsTheSquareIntoTheTargetAndTheRest) {
    struct Case {
        const char* what;
        DivisionLine line;
        double part1;
    };
    const auto line = [](int mode, double x1, double y1, double x2, double y2, double s) {
        DivisionLine l;
        l.Mode = mode;
        l.X1 = x1, l.Y1 = y1, l.X2 = x2, l.Y2 = y2;
        l.TargetArea = s;
        return l;
    };
    DivisionLine angle = line(2, 0, 0, 10, 0, 40);
    angle.AngleGrads = 100;  // north turned to east
    DivisionLine azimuth = line(3, DivisionNoValue, DivisionNoValue, DivisionNoValue, DivisionNoValue, 40);
    azimuth.AngleGrads = 100;
    DivisionLine reversed = line(0, 0, 0, 10, 0, 30);
    reversed.Reverse = true;
    DivisionLine offset = line(5, 0, 5, 10, 5, DivisionNoValue);
    DivisionLine offsetBy = offset;
    offsetBy.Offset = 2;
    const Case cases[] = {
        {"równoległa", line(0, 0, 0, 10, 0, 30), 30},
        {"równoległa odwrotnie", reversed, 30},
        {"prostopadła", line(1, 0, 0, 0, 10, 30), 30},
        {"pod kątem", angle, 40},
        {"pod azymutem", azimuth, 40},
        {"przez punkt", line(4, 0, 0, DivisionNoValue, DivisionNoValue, 25), 25},
        // Without an offset the line runs along P1-P2, with one it moves left of the reversed direction.
        {"równoległa odsunięta", offset, 50},
        {"równoległa odsunięta o 2 m", offsetBy, 70},
    };
    for (const Case& c : cases) {
        const DivisionResult r = ComputeDivision(object(kSquare), c.line);
        ASSERT_TRUE(r.Computed && r.HasLine) << c.what;
        EXPECT_TRUE(DivisionDivides(r)) << c.what;
        EXPECT_FALSE(r.CrossingFlag) << c.what;
        EXPECT_NEAR(TPodzial_obiektow::PolygonArea(r.Part1), c.part1, 1e-6) << c.what;
        EXPECT_NEAR(TPodzial_obiektow::PolygonArea(r.Part1) + TPodzial_obiektow::PolygonArea(r.Part2), 100, 1e-6)
            << c.what;
        // Each new point stands once in both parts.
        for (std::size_t k = 0; k < r.Crossings.size(); ++k) {
            const int id = static_cast<int>(k);
            EXPECT_EQ(std::count_if(r.Part1.begin(), r.Part1.end(), [&](auto& v) { return v.Crossing == id; }), 1);
            EXPECT_EQ(std::count_if(r.Part2.begin(), r.Part2.end(), [&](auto& v) { return v.Crossing == id; }), 1);
            EXPECT_TRUE(r.Crossings[k].PointA < r.Crossings[k].PointB);
        }
    }
    // "równoległa odsunięta" without offset: the new points are where P1-P2 meets the sides.
    const DivisionResult along = ComputeDivision(object(kSquare), offset);
    ASSERT_EQ(along.Crossings.size(), 2u);
    EXPECT_NEAR(along.Crossings[0].X + along.Crossings[1].X, 10, 1e-9);
    EXPECT_NEAR(along.Crossings[0].Y, 5, 1e-9);
    EXPECT_NEAR(along.Crossings[1].Y, 5, 1e-9);
}

TEST(DivisionPlan, StopsOrRefusesWhereNoSoundDivisionExists) {
    DivisionLine missingP2;
    missingP2.Mode = 0;
    missingP2.X1 = 0, missingP2.Y1 = 0;
    missingP2.TargetArea = 30;
    EXPECT_FALSE(ComputeDivision(object(kSquare), missingP2).Computed);
    DivisionLine negative = missingP2;
    negative.X2 = 10, negative.Y2 = 0, negative.TargetArea = -1;
    EXPECT_FALSE(ComputeDivision(object(kSquare), negative).Computed);

    // S = 0: no line, nothing to store.
    DivisionLine zero = negative;
    zero.TargetArea = 0;
    const DivisionResult none = ComputeDivision(object(kSquare), zero);
    EXPECT_TRUE(none.Computed);
    EXPECT_FALSE(none.HasLine);
    EXPECT_FALSE(DivisionDivides(none));

    // S = T: the line touches the far side; part 2 has no area and is no object.
    DivisionLine whole = negative;
    whole.TargetArea = 100;
    const DivisionResult all = ComputeDivision(object(kSquare), whole);
    EXPECT_TRUE(all.HasLine);
    EXPECT_FALSE(DivisionDivides(all));

    // Through a point inside a side: two sides cut, the three-line message.
    DivisionLine inside;
    inside.Mode = 4;
    inside.X1 = 5, inside.Y1 = 0;
    inside.TargetArea = 30;
    const DivisionResult cut = ComputeDivision(object(kSquare), inside);
    EXPECT_TRUE(cut.CrossingFlag);
    EXPECT_EQ(DivisionRefusal(cut),
              "Nowa granica, przecina więcej niż\r\njeden bok działki, co nie pozwala\r\ndokonać poprawnego podziału.");
    EXPECT_FALSE(DivisionDivides(cut));

    // The U-shape cut east-west through both arms: four sides, refused.
    DivisionLine arms;
    arms.Mode = 3;
    arms.AngleGrads = 100;
    arms.TargetArea = 3600;
    const DivisionResult u = ComputeDivision(object(kUShape), arms);
    ASSERT_TRUE(u.HasLine);
    EXPECT_EQ(u.Crossings.size(), 4u);
    EXPECT_EQ(DivisionRefusal(u), DivisionCrossingMessage());
    EXPECT_FALSE(DivisionDivides(u));
}

TEST(DivisionPlan, ReportHasTheHeadingTheLineAndTheNewPoints) {
    DivisionReport rep;
    rep.TitleHeight = "14";
    rep.TextHeight = "10";
    rep.AreaText = "0.0100";
    rep.TargetText = "0.0050";
    rep.AreaUnit = "ha";
    rep.Mode = 0;
    rep.LinePoints = {{"101", "", 0, 0}, {"102", "", 0, 10}};
    rep.NewPoints = {{"900", "2", 5, 10}, {"", "", DivisionNoValue, DivisionNoValue}};
    const std::vector<ReportLine> lines = DivisionReportLines(rep);
    ASSERT_GE(lines.size(), 10u);
    EXPECT_EQ(lines[0], (ReportLine{10, "^j\"0\"b\"1\"h\"14\"t\"1\"^PODZIAŁ OBIEKTU", false}));
    EXPECT_EQ(lines[2].Text, "Powierzchnia obiektu:      0.0100 ha");
    EXPECT_EQ(lines[3].Text, "Powierzchnia projektowana: 0.0050 ha");
    EXPECT_EQ(lines[4].Text, "Linia podziału równoległa do linii:");
    int rows = 0;
    for (const ReportLine& l : lines)
        if (l.Text == "|         900|    2|         5.00|        10.00|") ++rows;
    EXPECT_EQ(rows, 1);
    // The azimuth mode has no line-point table; its angle follows the mode.
    rep.Mode = 3;
    rep.AngleText = "100.0000";
    const std::vector<ReportLine> az = DivisionReportLines(rep);
    EXPECT_EQ(az[4].Text, "Linia podziału pod azymutem 100.0000 do linii:");
    EXPECT_EQ(az.size(), lines.size() - 7);
}

// Objects read for the division: duplicates merged, the closing repetition
// dropped, the point numbers of the corners, and the limits of the lists.
class DivisionObjects : public edits_test::EditsFixture {
protected:
    std::int32_t circle(int n) {
        std::vector<VertexEntry> e;
        for (int i = 0; i < n; ++i) {
            const double a = 2 * M_PI * i / n;
            e.push_back(free(100 * std::cos(a), 100 * std::sin(a)));
        }
        return store('z', e);
    }
};

TEST_F(DivisionObjects, TheRingIsReadOnceWithItsNumbersAndTooManyVerticesAreRefused) {
    DivisionObject o;
    const std::int32_t parcel = ring('d', {1, 2, 5, 4}, 1);
    ASSERT_EQ(LoadDivisionObject(t(), parcel, o), DivisionLoad::Loaded);
    EXPECT_EQ(o.Kind, 'd');
    EXPECT_EQ(o.Ring.size(), 4u);
    // The ring may start at another corner; the order round it stays.
    std::vector<std::string> numbers = o.Numbers;
    std::rotate(numbers.begin(), std::find(numbers.begin(), numbers.end(), "1"), numbers.end());
    EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2", "5", "4"}));
    // Consecutive duplicates and the closing vertex go.
    const std::int32_t z = store('z', {at(1), at(2), at(2), at(5), at(4), at(1)});
    ASSERT_EQ(LoadDivisionObject(t(), z, o), DivisionLoad::Loaded);
    EXPECT_EQ(o.Ring.size(), 4u);
    // An open object is not divided; 511 distinct vertices are, 512 are refused with a message.
    EXPECT_EQ(LoadDivisionObject(t(), store('o', {at(1), at(2), at(5)}), o), DivisionLoad::Missing);
    EXPECT_EQ(LoadDivisionObject(t(), circle(511), o), DivisionLoad::Loaded);
    EXPECT_EQ(LoadDivisionObject(t(), circle(512), o), DivisionLoad::TooManyVertices);
    EXPECT_EQ(DivisionLoadMessage(DivisionLoad::TooManyVertices),
              "Obiekt ma więcej niż 511 wierzchołków i nie może być podzielony.");
}

}  // namespace
