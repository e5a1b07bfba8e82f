// The 3-D view's triangulation against scipy.spatial.Delaunay
// (data/delaunay_reference.py) and on grids, duplicates and collinear points.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "compute/terrain/view3d/delaunay.h"

using kavro::terrain::view3d::DelaunayPoint;
using kavro::terrain::view3d::TDelaunay;

namespace {

using TriangleSet = std::set<std::array<std::int32_t, 3>>;

struct DelaunayCase {
    std::vector<std::array<double, 2>> Points;
    TriangleSet Triangles;
};

// Each case in the file is a word, a name and a point count, then that many x y pairs, then a
// word, a triangle count and that many index triples. The two words are read only to step over
// them. A file that cannot be opened gives an empty map, not an error.
std::map<std::string, DelaunayCase> readDelaunayReference() {
    std::ifstream in(std::string(KAVRO_SOURCE_DIR) + "/compute/terrain/view3d/tests/data/delaunay_reference.txt");
    std::map<std::string, DelaunayCase> out;
    std::string word, name;
    int n = 0;
    while (in >> word >> name >> n) {
        DelaunayCase& c = out[name];
        c.Points.resize(static_cast<std::size_t>(n));
        for (auto& p : c.Points) in >> p[0] >> p[1];
        int m = 0;
        in >> word >> m;
        for (int i = 0; i < m; ++i) {
            std::array<std::int32_t, 3> t{};
            in >> t[0] >> t[1] >> t[2];
            // The triple goes in as read, so the file must list each one in ascending order;
            // inputTriangles sorts its own and the two sets are compared directly.
            c.Triangles.insert(t);
        }
    }
    return out;
}

// Twice the signed area, positive when a, b, c run counter-clockwise with X to the right and Y up:
// (0,0), (1,0), (0,1) gives 1.
double doubleArea(const DelaunayPoint& a, const DelaunayPoint& b, const DelaunayPoint& c) {
    return (b.X - a.X) * (c.Y - a.Y) - (b.Y - a.Y) * (c.X - a.X);
}

// The triangles as sorted triples of input indices, found back by position.
TriangleSet inputTriangles(const TDelaunay& d, const std::vector<std::array<double, 2>>& input) {
    // The key is the exact pair of doubles, so the lookup works only while the triangulation keeps
    // coordinates bit for bit; at() throws on any other position. Going by position makes the
    // result independent of the order of d.Points().
    std::map<std::pair<double, double>, std::int32_t> index;
    for (std::size_t i = 0; i < input.size(); ++i) index[{input[i][0], input[i][1]}] = static_cast<std::int32_t>(i);
    TriangleSet out;
    for (const auto& t : d.Triangles()) {
        std::array<std::int32_t, 3> s{};
        for (int k = 0; k < 3; ++k) {
            const DelaunayPoint& p = d.Points()[static_cast<std::size_t>(t[static_cast<std::size_t>(k)])];
            s[static_cast<std::size_t>(k)] = index.at({p.X, p.Y});
        }
        // Sorting drops the starting corner and the winding, so equal triangles compare equal. The
        // winding is checked apart, by the sign of doubleArea.
        std::sort(s.begin(), s.end());
        out.insert(s);
    }
    return out;
}

}  // namespace

TEST(DelaunayTest, EqualsTheReferenceTriangulation) {
    const auto cases = readDelaunayReference();
    // Without this count a missing reference file would leave the loop below empty and the test
    // would pass.
    ASSERT_EQ(cases.size(), 4u);
    for (const auto& [name, c] : cases) {
        TDelaunay d;
        for (const auto& p : c.Points) ASSERT_TRUE(d.AddPoint(p[0], p[1], 0)) << name;
        d.Run();
        // The number is compared as well as the set, because a set would hide a triangle that was
        // produced twice.
        EXPECT_EQ(d.Triangles().size(), c.Triangles.size()) << name;
        EXPECT_EQ(inputTriangles(d, c.Points), c.Triangles) << name;
        for (const auto& t : d.Triangles())
            EXPECT_GT(doubleArea(d.Points()[static_cast<std::size_t>(t[0])], d.Points()[static_cast<std::size_t>(t[1])],
                                 d.Points()[static_cast<std::size_t>(t[2])]),
                      0)
                << name;
    }
}

TEST(DelaunayTest, GridsAreCoveredWholeWithoutDegenerateTriangles) {
    struct Case {
        // The four corners of a square lie on one circle, so either diagonal is a valid choice.
        // The test therefore checks numbers and areas, not particular triangles.
        double x0, y0, step;
    } cases[] = {{5500000, 6500000, 10}, {0.5, 0.5, 10}, {5512345.6789, 6498765.4321, 0.03}};
    for (const Case& c : cases) {
        TDelaunay d;
        for (int i = 0; i < 10; ++i)
            for (int j = 0; j < 10; ++j) d.AddPoint(c.x0 + i * c.step, c.y0 + j * c.step, i + j);
        d.Run();
        // 10 x 10 points enclose 9 x 9 = 81 cells of two triangles each.
        ASSERT_EQ(d.Triangles().size(), 162u) << c.step;
        double area = 0;
        for (const auto& t : d.Triangles()) {
            const double a = doubleArea(d.Points()[static_cast<std::size_t>(t[0])], d.Points()[static_cast<std::size_t>(t[1])],
                                        d.Points()[static_cast<std::size_t>(t[2])]) / 2;
            // With step 10 each triangle must have area 50 within 0.0001. The area is signed, so a
            // clockwise triangle fails too.
            EXPECT_NEAR(a, c.step * c.step / 2, 1e-6 * c.step * c.step) << c.step;
            area += a;
        }
        EXPECT_NEAR(area, 81 * c.step * c.step, 1e-6 * c.step * c.step) << c.step;
    }
}

TEST(DelaunayTest, SmallSetsDuplicatesAndCollinearPoints) {
    {
        TDelaunay d;  // four square corners
        for (auto [x, y] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}}) d.AddPoint(x, y, 0);
        d.Run();
        EXPECT_EQ(d.Triangles().size(), 2u);
    }
    {
        TDelaunay d;  // a repeated plan position keeps its first height
        EXPECT_TRUE(d.AddPoint(10, 10, 1));
        // An offset of 5e-7 in both axes still counts as the same position, while 2e-6 in x alone
        // makes a new point.
        EXPECT_FALSE(d.AddPoint(10 + 5e-7, 10 - 5e-7, 2));
        EXPECT_TRUE(d.AddPoint(10 + 2e-6, 10, 3));
        d.Run();
        ASSERT_EQ(d.Points().size(), 2u);
        EXPECT_EQ(d.Points()[0].Z, 1);
        EXPECT_TRUE(d.Triangles().empty());
    }
    {
        TDelaunay d;  // all on one line: nothing to triangulate
        // These whole numbers are exact in doubles, so the points are collinear without any
        // rounding.
        for (int i = 0; i < 20; ++i) d.AddPoint(5500000 + i, 6500000 + 2 * i, 0);
        d.Run();
        EXPECT_TRUE(d.Triangles().empty());
    }
    {
        TDelaunay d;  // a row of points with one beside it: a fan, none flat
        for (int i = 0; i < 10; ++i) d.AddPoint(i, 0, 0);
        d.AddPoint(4.5, 3, 0);
        d.Run();
        // Ten points in a row make nine segments, and each forms one triangle with the point
        // beside it.
        EXPECT_EQ(d.Triangles().size(), 9u);
    }
}
