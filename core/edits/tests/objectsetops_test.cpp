// Set operations on two closed objects: the outlines that come out of each
// operation, refusals of outlines that are no polygons, and storing the
// result as closed objects.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/edits/objectedits.h"
#include "edits_fixture.h"

namespace edits_test {
namespace {

using namespace kavro::edits;

// Shoelace area, signed (counter-clockwise in X, Y positive).
double signedArea(const Contour& c) {
    // Taken about the first vertex, so that map coordinates of millions of
    // metres keep their precision.
    double s = 0;
    // An empty contour has no first vertex to measure from.
    if (c.Points.empty()) return 0;
    const PlanePoint o = c.Points.front();
    for (std::size_t i = 0; i < c.Points.size(); ++i) {
        const PlanePoint& a = c.Points[i];
        // The modulo closes the outline from the last vertex to the first, as contours carry no
        // closing point.
        const PlanePoint& b = c.Points[(i + 1) % c.Points.size()];
        // Cross product of the two vertices seen from o, twice the signed area of a triangle. For
        // square(0, 0, 20) the four terms are 0, -400, -400 and 0, so the result is -400: that
        // helper runs clockwise.
        s += (a.X - o.X) * (b.Y - o.Y) - (b.X - o.X) * (a.Y - o.Y);
    }
    return s / 2;
}
// The area the contours enclose: shells add, holes take away.
double areaOf(const std::vector<Contour>& contours) {
    double a = 0;
    // The sign comes from the Hole flag and not from the direction of the points, so a contour may
    // run either way.
    for (const Contour& c : contours) a += (c.Hole ? -1 : 1) * std::fabs(signedArea(c));
    return a;
}
Contour square(double x0, double y0, double side) {
    return {{{x0, y0}, {x0, y0 + side}, {x0 + side, y0 + side}, {x0 + side, y0}}, false};
}

TEST(CombineOutlines, EachOperationGivesItsPointSet) {
    const std::vector<Contour> a{square(0, 0, 20)}, b{square(10, 10, 20)};  // 400 and 400, 100 in common
    // Three relations to a: inner lies wholly within it, apart has no point in common with it, and
    // beside shares the full side at X = 20 but no area.
    const std::vector<Contour> inner{square(5, 5, 5)}, apart{square(100, 100, 10)}, beside{square(20, 0, 20)};
    struct Case {
        const char* what;
        // The operands are references, and the {} in some rows binds them to empty lists. Those
        // temporaries live as long as the array, because it is initialised with braces.
        const std::vector<Contour>& first;
        const std::vector<Contour>& second;
        SetOperation op;
        // The overlap is counted once or not at all: the union is 400 + 400 - 100 = 700 and the
        // complement 400 + 400 - 2 * 100 = 600. With a hole, the area is the shell less the hole,
        // 400 - 25 = 375.
        double area;
        // contours counts shells and holes together, so the square with a hole in it has 2
        // contours and 1 hole.
        std::size_t contours, holes;
    } cases[] = {
        {"common part", a, b, SetOperation::Intersection, 100, 1, 0},
        {"difference", a, b, SetOperation::Difference, 300, 1, 0},
        {"complement", a, b, SetOperation::SymDifference, 600, 2, 0},
        {"union", a, b, SetOperation::Union, 700, 1, 0},
        {"second inside: difference with a hole", a, inner, SetOperation::Difference, 375, 2, 1},
        {"second inside: common part", a, inner, SetOperation::Intersection, 25, 1, 0},
        {"disjoint: nothing in common", a, apart, SetOperation::Intersection, 0, 0, 0},
        {"disjoint: union of two", a, apart, SetOperation::Union, 500, 2, 0},
        {"touching along a side: no common area", a, beside, SetOperation::Intersection, 0, 0, 0},
        {"touching along a side: one union", a, beside, SetOperation::Union, 800, 1, 0},
        {"missing second: the first less nothing", a, {}, SetOperation::Difference, 400, 1, 0},
        {"missing second: nothing in common", a, {}, SetOperation::Intersection, 0, 0, 0},
        {"missing first: the union is the second", {}, b, SetOperation::Union, 400, 1, 0},
    };
    for (const Case& c : cases) {
        const SetOperationResult r = CombineOutlines(c.first, c.second, c.op);
        // An empty refusal also goes with an empty result: having nothing in common is an answer
        // and not an error.
        EXPECT_EQ(r.Refusal, "") << c.what;
        EXPECT_NEAR(areaOf(r.Contours), c.area, 1e-9) << c.what;
        EXPECT_EQ(r.Contours.size(), c.contours) << c.what;
        std::size_t holes = 0;
        for (const Contour& k : r.Contours) {
            holes += k.Hole;
            EXPECT_GE(k.Points.size(), 3u) << c.what;
            EXPECT_FALSE(k.Points.front().X == k.Points.back().X && k.Points.front().Y == k.Points.back().Y)
                << c.what << ": no closing point";
        }
        EXPECT_EQ(holes, c.holes) << c.what;
    }
}

TEST(CombineOutlines, OutlinesThatAreNoPolygonsAreRefused) {
    const std::vector<Contour> good{square(0, 0, 20)};
    // The sides (0, 0)-(10, 10) and (0, 10)-(10, 0) cross at (5, 5).
    const std::vector<Contour> bowTie{{{{0, 0}, {10, 10}, {0, 10}, {10, 0}}, false}};
    // Three points on one line: enough vertices, but no area between them.
    const std::vector<Contour> flat{{{{0, 0}, {5, 5}, {10, 10}}, false}};
    const std::vector<Contour> notFinite{{{{0, 0}, {0, 10}, {NAN, 10}}, false}};
    // Four entries, but the repeated point and the closing one fall away and leave two.
    const std::vector<Contour> twoPoints{{{{0, 0}, {5, 5}, {5, 5}, {0, 0}}, false}};
    // The outline goes from (10, 10) out to (20, 10) and back the same way. The spike adds no
    // area, yet it is refused and not trimmed.
    const std::vector<Contour> spike{{{{0, 0}, {0, 10}, {10, 10}, {20, 10}, {10, 10}, {10, 0}}, false}};
    struct Case {
        const char* what;
        const std::vector<Contour>& first;
        const std::vector<Contour>& second;
        const char* refusal;
    } cases[] = {
        {"first crosses itself", bowTie, good, "Obiekt I "},
        {"second crosses itself", good, bowTie, "Obiekt II "},
        {"second encloses nothing", good, flat, "Obiekt II "},
        {"first not finite", notFinite, good, "Obiekt I "},
        {"second of two distinct points", good, twoPoints, "Obiekt II "},
        {"second with a spike going out and back", good, spike, "Obiekt II "},
    };
    for (const Case& c : cases) {
        // Two operations are enough to show that the refusal depends on the outline and not on
        // what is asked of it.
        for (SetOperation op : {SetOperation::Intersection, SetOperation::Union}) {
            const SetOperationResult r = CombineOutlines(c.first, c.second, op);
            EXPECT_EQ(r.Refusal.rfind(c.refusal, 0), 0u) << c.what << ": " << r.Refusal;
            EXPECT_TRUE(r.Contours.empty()) << c.what;
        }
    }
}

// For the tests that read or write objects of a map. CombineOutlines by itself works on plain
// lists and needs no tables, so its tests use no fixture.
class ObjectSetOperations : public EditsFixture {};

TEST(CombineOutlines, RepeatedPointsAndAClosingPointAreOnePoint) {
    // The start is doubled, one corner is repeated and the last entry closes the ring. Reduced to
    // four corners it is the square of side 20, which shares 10 by 10 with the other operand.
    const std::vector<Contour> doubled{{{{0, 0}, {0, 0}, {0, 20}, {20, 20}, {20, 20}, {20, 0}, {0, 0}}, false}};
    const SetOperationResult r = CombineOutlines(doubled, {square(10, 10, 20)}, SetOperation::Intersection);
    EXPECT_EQ(r.Refusal, "");
    EXPECT_NEAR(areaOf(r.Contours), 100, 1e-9);
}

TEST_F(ObjectSetOperations, OutlinesOfClosedObjectsParcelsAndLandUse) {
    addLayer(3, "uzytki", "u");
    const std::int32_t z = ring('z', {1, 3, 9, 7});
    // The same four corners as z, taken in the other direction and on a layer of kind u. The areas
    // are therefore compared without their sign.
    const std::int32_t u = ring('u', {3, 1, 7, 9}, 3);
    const std::int32_t o = ring('o', {1, 3, 9});
    for (std::int32_t id : {z, u}) {
        const std::vector<Contour> c = ObjectOutline(t(), id);
        ASSERT_EQ(c.size(), 1u) << id;
        EXPECT_FALSE(c[0].Hole);
        EXPECT_EQ(c[0].Points.size(), 4u) << id;
        EXPECT_NEAR(std::fabs(signedArea(c[0])), 400, 1e-9) << id;
    }
    EXPECT_TRUE(ObjectOutline(t(), o).empty()) << "an open object bounds nothing";
    // An unknown id gives an empty outline, the same as an open object, so a caller can't tell the
    // two apart from this result.
    EXPECT_TRUE(ObjectOutline(t(), 9999).empty());
    // The common part of the z square and the land-use square is the square.
    const SetOperationResult r =
        CombineOutlines(ObjectOutline(t(), z), ObjectOutline(t(), u), SetOperation::Intersection);
    EXPECT_NEAR(areaOf(r.Contours), 400, 1e-9);
}

TEST_F(ObjectSetOperations, TheResultIsStoredAsClosedObjectsWithoutCoveringItsHoles) {
    addLayer(6, "wynik", "", true, false);
    addDataSet(6, {});
    const std::vector<Contour> outer{square(0, 0, 20)};
    const std::vector<Contour> inner{square(5, 5, 5)};
    // Two squares of 16 each, so 400 - 32 = 368 is left. Two holes show that the division into
    // pieces doesn't stop after the first.
    const std::vector<Contour> twoInner{square(2, 2, 4), square(12, 12, 4)};
    // Its side at X = 0 lies on the edge of the outer square, so 16 is cut from the outline itself
    // and 384 remains.
    const std::vector<Contour> innerAtEdge{square(0, 8, 4)};  // a notch, no hole
    struct Case {
        const char* what;
        const std::vector<Contour>& second;
        double area;
    } cases[] = {
        {"one hole", inner, 375},
        {"two holes", twoInner, 368},
        {"a notch in the side", innerAtEdge, 384},
    };
    for (const Case& c : cases) {
        const std::int64_t before = count(mapFile("o"));
        const std::vector<Contour> result = CombineOutlines(outer, c.second, SetOperation::Difference).Contours;
        const std::vector<std::int32_t> ids = StoreContours(t(), result, 6);
        ASSERT_FALSE(ids.empty()) << c.what;
        // Each returned id stands for one new object row, so no helper object may be left behind
        // by the division.
        EXPECT_EQ(count(mapFile("o")), before + std::int64_t(ids.size())) << c.what;
        double stored = 0;
        for (std::int32_t id : ids) {
            EXPECT_EQ(fieldOf(mapFile("o"), id, "Typ").asString(), "z");
            EXPECT_EQ(fieldOf(mapFile("o"), id, "Warstwa").asInteger(), 6);
            EXPECT_EQ(fieldOf(mapFile("o"), id, "Typ_l").asInteger(), 0);
            EXPECT_TRUE(hasRow(dataSetFile(6), id));
            const std::vector<Contour> back = ObjectOutline(t(), id);
            ASSERT_EQ(back.size(), 1u);
            // The sum of the pieces must equal the area of the difference. Together with the check
            // that no piece reaches into object II, this rules out gaps as well as overlaps
            // between the pieces.
            stored += std::fabs(signedArea(back[0]));
            // No stored piece covers any part of object II.
            for (const Contour& hole : c.second)
                EXPECT_NEAR(areaOf(CombineOutlines(back, {hole}, SetOperation::Intersection).Contours), 0, 1e-9)
                    << c.what;
        }
        EXPECT_NEAR(stored, c.area, 1e-6) << c.what;
    }
}

// Without a hole there is nothing to divide: two contours give two objects, each with its own four
// vertices, and 400 + 100 = 500 in area.
TEST_F(ObjectSetOperations, OutlinesWithoutHolesAreStoredAsTheyAre) {
    const std::vector<Contour> two = CombineOutlines({square(0, 0, 20)}, {square(100, 100, 10)}, SetOperation::Union).Contours;
    const std::vector<std::int32_t> ids = StoreContours(t(), two, 1);
    ASSERT_EQ(ids.size(), 2u);
    double stored = 0;
    for (std::int32_t id : ids) {
        const std::vector<Contour> back = ObjectOutline(t(), id);
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0].Points.size(), 4u);
        stored += std::fabs(signedArea(back[0]));
    }
    EXPECT_NEAR(stored, 500, 1e-9);
}

// Outlines of data/setops/outlines.txt against shapely's results in
// data/setops/reference.txt (make_setops_reference.py beside them).
struct SetOpsCase {
    std::string name;
    std::vector<Contour> first, second;
};
std::vector<SetOpsCase> setOpsCases() {
    std::ifstream in(std::string(KAVRO_SOURCE_DIR) + "/core/edits/tests/data/setops/outlines.txt");
    std::vector<SetOpsCase> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ls(line);
        std::string tag;
        ls >> tag;
        if (tag == "case") {
            out.emplace_back();
            ls >> out.back().name;
            continue;
        }
        Contour c;
        // Reads the rest of the line as X, Y pairs and stops when no full pair is left.
        for (double x = 0, y = 0; ls >> x >> y;) c.Points.push_back({x, y});
        (tag == "I" ? out.back().first : out.back().second).push_back(c);
    }
    return out;
}

TEST_F(ObjectSetOperations, TheFourOperationsAndTheStoredPiecesMatchShapely) {
    std::ifstream ref(std::string(KAVRO_SOURCE_DIR) + "/core/edits/tests/data/setops/reference.txt");
    ASSERT_TRUE(ref);
    // Keyed by case name and operation with a space between. The values are the number of shells
    // and the total area.
    std::map<std::string, std::pair<std::size_t, double>> expected;
    std::string line;
    while (std::getline(ref, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ls(line);
        std::string name, op;
        std::size_t n = 0;
        double area = 0;
        ls >> name >> op >> n >> area;
        expected[name + " " + op] = {n, area};
    }
    const std::vector<SetOpsCase> cases = setOpsCases();
    // Four results for each case. With the lookup of every key below, this shows that the two
    // files belong together and that no reference goes unused.
    ASSERT_EQ(cases.size() * 4, expected.size());
    const std::pair<const char*, SetOperation> ops[] = {{"intersection", SetOperation::Intersection},
                                                         {"difference", SetOperation::Difference},
                                                         {"symdifference", SetOperation::SymDifference},
                                                         {"union", SetOperation::Union}};
    for (const SetOpsCase& c : cases)
        for (const auto& [opName, op] : ops) {
            const std::string key = c.name + " " + opName;
            ASSERT_TRUE(expected.count(key)) << key;
            const SetOperationResult r = CombineOutlines(c.first, c.second, op);
            ASSERT_EQ(r.Refusal, "") << key;
            std::size_t shells = 0;
            // The reference counts shells alone, so holes are left out here; they still lower the
            // area compared next.
            for (const Contour& k : r.Contours) shells += !k.Hole;
            EXPECT_EQ(shells, expected[key].first) << key;
            EXPECT_NEAR(areaOf(r.Contours), expected[key].second, 1e-6) << key;
            // Stored, the pieces cover the same area and nothing of a hole.
            const std::vector<std::int32_t> ids = StoreContours(t(), r.Contours, 1);
            double stored = 0;
            for (std::int32_t id : ids) {
                const std::vector<Contour> back = ObjectOutline(t(), id);
                ASSERT_EQ(back.size(), 1u) << key;
                stored += std::fabs(signedArea(back[0]));
                // Checked for the difference because its result must keep clear of the second
                // operand. A union or a common part covers some of it by definition.
                if (op == SetOperation::Difference) {
                    EXPECT_NEAR(areaOf(CombineOutlines(back, c.second, SetOperation::Intersection).Contours), 0, 1e-6)
                        << key;
                }
            }
            EXPECT_NEAR(stored, expected[key].second, 1e-6) << key;
        }
}

TEST_F(ObjectSetOperations, AContourTooLongForAnObjectRefusesTheWholeBeforeWriting) {
    Contour big;
    // Runs to MaxVertices inclusive, which makes one vertex more than an object may have. They lie
    // evenly on a circle, so nothing but their number can be the cause of the refusal.
    for (int k = 0; k <= Ttabele::MaxVertices; ++k) {
        const double a = 2 * M_PI * k / (Ttabele::MaxVertices + 1);
        big.Points.push_back({100 * std::cos(a), 100 * std::sin(a)});
    }
    const std::int64_t objects = count(mapFile("o")), vertices = count(mapFile("l"));
    try {
        // The small square comes first and would fit. If the lengths were checked one contour at a
        // time while storing, it would already be in the tables when the long one fails, and the
        // counts below would show it.
        StoreContours(t(), {square(0, 0, 5), big}, 1);
        ADD_FAILURE() << "stored";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Range);
    }
    EXPECT_EQ(count(mapFile("o")), objects);
    EXPECT_EQ(count(mapFile("l")), vertices);
    // An empty result is no error: there is nothing to store and no id to return.
    EXPECT_TRUE(StoreContours(t(), {}, 1).empty());
}

}  // namespace
}  // namespace edits_test
