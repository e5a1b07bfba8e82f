// World geometry, clipping and point lists, partly against shapely and
// numpy answers kept in data/reference.txt (make_reference.py writes it).
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "rastereditor/drawing/geometry.h"
#include "rastereditor/drawing/lists.h"
#include "rastereditor/drawing/shapes.h"

using namespace kavro::rdraw;

namespace {

// The space after the kind keeps a kind from matching a longer word that starts with it. A file
// that cannot be opened gives an empty list, not an error, so the tests check the number of lines
// first; otherwise their loops would pass without comparing anything.
std::vector<std::string> ReferenceLines(const std::string& kind) {
    std::ifstream in(std::string(KAVRO_SOURCE_DIR) + "/rastereditor/drawing/tests/data/reference.txt");
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(kind + " ", 0) == 0) lines.push_back(line.substr(kind.size() + 1));
    return lines;
}

// Numbers of a reference line, read without the locale.
struct Numbers {
    explicit Numbers(const std::string& s) : text(s) {}
    std::string text;
    std::size_t pos = 0;
    // Skips spaces but leaves the word unread, so a line without it can go on with Next from the
    // same place.
    bool AtWord(const char* w) {
        while (pos < text.size() && text[pos] == ' ') ++pos;
        return text.compare(pos, std::strlen(w), w) == 0;
    }
    double Next() {
        while (pos < text.size() && text[pos] == ' ') ++pos;
        double v = 0;
        // from_chars does not skip leading spaces, hence the loop before it. If no number is
        // found, the expectation fails, 0 is returned and pos stays at the bad text.
        auto [p, ec] = std::from_chars(text.data() + pos, text.data() + text.size(), v);
        EXPECT_EQ(ec, std::errc()) << text.substr(pos, 20);
        pos = static_cast<std::size_t>(p - text.data());
        return v;
    }
    TSGPoint Point() {
        // Read into a variable of its own to make it plain that X comes before Y in the line.
        const double x = Next();
        return TSGPoint{x, Next()};
    }
};

// Half the absolute sum of the cross products, so the direction of the outline does not matter.
// The triangle (0, 0), (2, 0), (2, 1) sums to 2 and has area 1. An empty outline gives 0, which
// fits a polygon clipped away entirely.
double Shoelace(const std::vector<TSGPoint>& p) {
    double a = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const TSGPoint& u = p[i];
        const TSGPoint& v = p[(i + 1) % p.size()];
        a += u.X * v.Y - v.X * u.Y;
    }
    return std::fabs(a) / 2;
}

TSGRect ReferenceBox() {
    Numbers n(ReferenceLines("box").at(0));
    const double x1 = n.Next(), y1 = n.Next(), x2 = n.Next();
    return TSGRect{x1, y1, x2, n.Next()};
}

}  // namespace

TEST(Geometry, RectangleRoutines) {
    EXPECT_TRUE(IsZeroRect(IntersectSGRect({0, 0, 1, 1}, {2, 2, 3, 3})));
    EXPECT_TRUE(SameSGRect(IntersectSGRect({0, 0, 2, 2}, {1, 1, 3, 3}), TSGRect{1, 1, 2, 2}));
    // Rectangles that share just an edge do not overlap.
    EXPECT_FALSE(RectsOverlap({0, 0, 1, 1}, {1, 0, 2, 1}));
    EXPECT_TRUE(RectsOverlap({0, 0, 1.5, 1}, {1, 0, 2, 1}));
    EXPECT_TRUE(OutCode({10, 10, 0, 0}, {11, 5}) & 1);
    EXPECT_EQ(OutCode({0, 0, 10, 10}, {10, 0}), 0);  // edges are inside
    EXPECT_EQ(OutCode({0, 0, 10, 10}, {-1, 11}), 1 | 8);
    // The two zeros are equal under ==, so the exact comparison has to tell them apart in another
    // way.
    EXPECT_FALSE(SameSGPointExact({0.0, 1}, {-0.0, 1}));
    EXPECT_TRUE(PointsCoincide({0, 1}, {5e-7, 1}));
}

TEST(Geometry, SpectrumColor) {
    EXPECT_EQ(SpectrumColor(0), 97u | (97u << 16));
    EXPECT_EQ(SpectrumColor(1), 97u);
    // Equal values in the two lowest bytes, while both ends of the range leave the second byte at
    // 0.
    EXPECT_EQ(SpectrumColor(0.5), 255u | (255u << 8));
    // Arguments below the range count as 0.
    EXPECT_EQ(SpectrumColor(-3), SpectrumColor(0));
}

TEST(Geometry, Matrices) {
    EXPECT_TRUE(IsIdentity(BuildTransformMatrix({3, 4}, 1, 1, 0, 0, 0)));
    // Scaled about the centre, then turned, then moved.
    const TSGMatrix m = BuildTransformMatrix({1, 1}, 2, 3, M_PI / 2, 10, 0);
    const TSGPoint p = TransformSGPoint({2, 1}, m);  // scaled: (3, 1); turned: (1, 3); moved: (11, 3)
    EXPECT_NEAR(p.X, 11, 1e-12);
    EXPECT_NEAR(p.Y, 3, 1e-12);
    // The corner (2, 1) turns to (-1, 2), so the result is the upright box around the turned
    // corners, from -1 to 0 in X and 0 to 2 in Y.
    const TSGRect r = TransformSGRect({0, 0, 2, 1}, RotationMatrix({0, 0}, M_PI / 2));
    EXPECT_NEAR(r.X1, -1, 1e-12);
    EXPECT_NEAR(r.X2, 0, 1e-12);
    EXPECT_NEAR(r.Y2, 2, 1e-12);
    // A segment without length has no direction, and 0 is the agreed answer.
    EXPECT_EQ(SegmentAngle({0, 0}, {0, 0}), 0);
    EXPECT_EQ(SegmentAngle({0, 0}, {0, -2}), -M_PI / 2);
}

TEST(Clipping, EdgeCases) {
    const TSGRect box{0, 0, 10, 10};
    // The results are bits: a segment that crosses the whole box, from (-5, 5) to (15, 5), has
    // both ends moved and becomes (0, 5) to (10, 5). A segment of zero length is kept or rejected
    // like a point.
    struct Case {
        TSGPoint a, b;
        int result;
        TSGPoint ea, eb;
    } cases[] = {
        {{1, 1}, {9, 9}, kClipKept, {1, 1}, {9, 9}},
        {{5, 5}, {5, 5}, kClipKept, {5, 5}, {5, 5}},
        {{15, 5}, {15, 5}, kClipRejected, {15, 5}, {15, 5}},
        {{-5, 5}, {5, 5}, kClipStartMoved, {0, 5}, {5, 5}},
        {{5, 5}, {5, 20}, kClipEndMoved, {5, 5}, {5, 10}},
        {{-5, 5}, {15, 5}, kClipStartMoved | kClipEndMoved, {0, 5}, {10, 5}},
        {{-5, -5}, {-1, 20}, kClipRejected, {-5, -5}, {-1, 20}},
    };
    for (const Case& c : cases) {
        // ClipSegment moves the ends in place, so it works on copies and the case keeps its input
        // for the message.
        TSGPoint a = c.a, b = c.b;
        const int r = ClipSegment(a, b, box);
        EXPECT_EQ(r, c.result) << c.a.X << "," << c.a.Y;
        // For a rejected segment just the result is compared, not the ends.
        if (r != kClipRejected) {
            EXPECT_NEAR(a.X, c.ea.X, 1e-12);
            EXPECT_NEAR(a.Y, c.ea.Y, 1e-12);
            EXPECT_NEAR(b.X, c.eb.X, 1e-12);
            EXPECT_NEAR(b.Y, c.eb.Y, 1e-12);
        }
    }
}

TEST(Clipping, SegmentsAsShapely) {
    const TSGRect box = ReferenceBox();
    const auto lines = ReferenceLines("seg");
    ASSERT_EQ(lines.size(), 1000u);
    for (const std::string& line : lines) {
        Numbers n(line);
        TSGPoint a = n.Point(), b = n.Point();
        const int r = ClipSegment(a, b, box);
        if (n.AtWord("none")) {
            // shapely gives nothing or a single touching point.
            EXPECT_TRUE(r == kClipRejected || Distance(a, b) < 1e-9) << line;
            // No coordinates are read after "none", so the line is finished here.
            continue;
        }
        ASSERT_NE(r, kClipRejected) << line;
        const TSGPoint ea = n.Point(), eb = n.Point();
        EXPECT_NEAR(a.X, ea.X, 1e-9) << line;
        EXPECT_NEAR(a.Y, ea.Y, 1e-9) << line;
        EXPECT_NEAR(b.X, eb.X, 1e-9) << line;
        EXPECT_NEAR(b.Y, eb.Y, 1e-9) << line;
    }
}

TEST(Clipping, PolygonAreaAsShapely) {
    const TSGRect box = ReferenceBox();
    const auto lines = ReferenceLines("poly");
    ASSERT_GT(lines.size(), 900u);
    for (const std::string& line : lines) {
        Numbers n(line);
        const int count = static_cast<int>(n.Next());
        TSGPointsList l;
        for (int i = 0; i < count; ++i) l.Add(n.Point());
        const double area = n.Next();
        // Areas are compared instead of corners, because two correct clippers may start at
        // different corners or run the opposite way round.
        EXPECT_NEAR(Shoelace(l.ClipArea(box, IdentityMatrix())), area, 1e-9) << line;
    }
}

TEST(PointsList, HitInsideAsShapely) {
    const auto lines = ReferenceLines("inside");
    ASSERT_GT(lines.size(), 900u);
    for (const std::string& line : lines) {
        Numbers n(line);
        const int count = static_cast<int>(n.Next());
        TSGPointsList l;
        for (int i = 0; i < count; ++i) l.Add(n.Point());
        const TSGPoint p = n.Point();
        // The last number of the line is a flag, with 1 for inside.
        const bool inside = n.Next() == 1;
        double d = 0;
        // The points must be judged plainly inside or outside; any other hit result fails.
        EXPECT_EQ(l.HitInside(p, d, 0.5, IdentityMatrix()), inside ? kHitInside : kHitNothing) << line;
    }
}

// Counting one of two opposite edges means that two polygons sharing a horizontal edge do not both
// claim a point on it.
TEST(PointsList, HitInsideOnEdges) {
    TSGPointsList sq;
    for (TSGPoint p : {TSGPoint{0, 0}, {10, 0}, {10, 10}, {0, 10}}) sq.Add(p);
    double d;
    EXPECT_EQ(sq.HitInside({5, 0}, d, 1, IdentityMatrix()), kHitInside);     // smaller Y edge counts
    EXPECT_EQ(sq.HitInside({5, 10}, d, 1, IdentityMatrix()), kHitNothing);   // larger Y edge does not
}

TEST(Curves, BezierAsNumpy) {
    const auto lines = ReferenceLines("bezier");
    ASSERT_EQ(lines.size(), 50u);
    for (const std::string& line : lines) {
        Numbers n(line);
        const int segs = static_cast<int>(n.Next());
        const TSGPoint p0 = n.Point(), c1 = n.Point(), c2 = n.Point(), p3 = n.Point();
        TSGPointsList out;
        FlattenBezier(p0, c1, c2, p3, segs, out);
        // A curve of segs pieces has one point more than pieces, as both ends are included.
        ASSERT_EQ(out.Count(), segs + 1);
        for (int i = 0; i < out.Count(); ++i) {
            const TSGPoint e = n.Point();
            // The tolerance grows with the value, since rounding errors do: near 1000 it is about
            // 1e-9.
            EXPECT_NEAR(out[i].X, e.X, 1e-12 * (1 + std::fabs(e.X))) << line;
            EXPECT_NEAR(out[i].Y, e.Y, 1e-12 * (1 + std::fabs(e.Y))) << line;
        }
    }
}

TEST(Curves, ArcAsNumpy) {
    const auto lines = ReferenceLines("arc");
    ASSERT_EQ(lines.size(), 50u);
    for (const std::string& line : lines) {
        Numbers n(line);
        const int segs = static_cast<int>(n.Next());
        const TSGPoint a = n.Point(), b = n.Point(), c = n.Point();
        TSGArc arc(a, b, c);
        arc.SetSegments(segs);
        // For an arc the number set is that of the points, unlike the Bezier case above, where one
        // more is expected.
        ASSERT_EQ(arc.ArcPoints.Count(), segs);
        for (int i = 0; i < segs; ++i) {
            const TSGPoint e = n.Point();
            // The radius enters the tolerance because points are found from a centre that may be
            // far away. On a nearly straight arc the radius is huge, and its rounding error shows
            // even in small coordinates.
            EXPECT_NEAR(arc.ArcPoints[i].X, e.X, 1e-12 * (1 + arc.Radius + std::fabs(e.X))) << line << " #" << i;
            EXPECT_NEAR(arc.ArcPoints[i].Y, e.Y, 1e-12 * (1 + arc.Radius + std::fabs(e.Y))) << line << " #" << i;
        }
    }
}

TEST(Curves, EllipseAsNumpy) {
    const auto lines = ReferenceLines("ellipse");
    ASSERT_EQ(lines.size(), 50u);
    for (const std::string& line : lines) {
        Numbers n(line);
        const int segs = static_cast<int>(n.Next());
        const TSGPoint a = n.Point(), b = n.Point();
        const double angle = n.Next();
        TSGEllipse e(a, b);
        // Set before SetSegments so that the points it makes are already turned.
        e.Angle = angle;
        e.SetSegments(segs);
        for (int i = 0; i < e.EllipsePoints.Count(); ++i) {
            const TSGPoint r = n.Point();
            EXPECT_NEAR(e.EllipsePoints[i].X, r.X, 1e-12 * (1 + std::fabs(r.X))) << line;
            EXPECT_NEAR(e.EllipsePoints[i].Y, r.Y, 1e-12 * (1 + std::fabs(r.Y))) << line;
        }
    }
}

TEST(PointsList, IndexErrors) {
    // The 4 does not make four points: the list starts empty, so even Insert at 0 is refused, and
    // it is SetPoint at index 3 that raises the count to 4.
    TSGPointsList l(4);
    EXPECT_THROW(l.Insert(0, {1, 1}), SGError);
    l.SetPoint(3, {1, 2});
    EXPECT_EQ(l.Count(), 4);
    // Insert needs an existing index; a position equal to the count is refused too.
    EXPECT_THROW(l.Insert(4, {1, 1}), SGError);
    EXPECT_THROW(l.GetPoint(4), SGError);
    TSGPointsList fixed(2);
    fixed.CanGrow = false;
    // Three points do not fit into a fixed list of two. The count of 0 afterwards shows that the
    // two that would fit were not added either.
    EXPECT_THROW(fixed.AddPoints({{0, 0}, {1, 1}, {2, 2}}), SGError);
    EXPECT_EQ(fixed.Count(), 0);
    EXPECT_THROW(fixed.SetPoint(2, {0, 0}), SGError);
    TSGPointsList empty;
    const TSGRect e = empty.GetExtent();
    // The extent of an empty list is turned inside out, so that the first point merged into it by
    // minimum and maximum sets all four sides.
    EXPECT_TRUE(SameSGRect(e, TSGRect{1e100, 1e100, -1e100, -1e100}));
}

TEST(PointsList, DistanceCentroidAndRuns) {
    TSGPointsList l;
    for (TSGPoint p : {TSGPoint{0, 0}, {3, 0}, {3, 4}}) l.Add(p);
    TSGPoint p;
    int i0, i1;
    // The segments are 3 and 4 long, so a distance of 3 falls exactly on the corner.
    ASSERT_TRUE(l.PointAtDistance(p, i0, 3, i1));
    EXPECT_EQ(p.X, 3);
    EXPECT_EQ(p.Y, 0);
    // The whole line is 7 long. The remaining 2 go on past (3, 4) in the direction of the last
    // segment, giving Y = 6, and i0 names the point where that segment starts.
    ASSERT_TRUE(l.PointAtDistance(p, i0, 9, i1));  // extrapolated along the last segment
    EXPECT_NEAR(p.Y, 6, 1e-12);
    EXPECT_EQ(i0, 1);
    TSGPointsList flat;
    for (TSGPoint q : {TSGPoint{0, 0}, {1, 1}, {2, 2}, {0, 0}}) flat.Add(q);
    // The points lie on one line and enclose no area, which the usual centroid formula would
    // divide by. The expected answer is (0, 0), not the mean of the points, 0.75.
    const TSGPoint c = flat.Centroid(true);
    EXPECT_EQ(c.X, 0);
    EXPECT_EQ(c.Y, 0);
    // A line leaving and re-entering the box is drawn in two runs.
    TSGPointsList zig;
    for (TSGPoint q : {TSGPoint{1, 1}, {20, 1}, {20, 5}, {1, 5}}) zig.Add(q);
    const auto runs = zig.ClipRuns({0, 0, 10, 10}, IdentityMatrix());
    ASSERT_EQ(runs.size(), 2u);
    // The line leaves the box at (10, 1) and returns at (10, 5), so the cut ends of both runs lie
    // on the edge X = 10.
    EXPECT_EQ(runs[0].back().X, 10);
    EXPECT_EQ(runs[1].front().X, 10);
    EXPECT_EQ(runs[1].back().X, 1);
}
