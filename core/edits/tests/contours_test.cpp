#include "core/edits/contours.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "core/store/editscope.h"
#include "platform/db/query.h"

#include "core/edits/tests/edits_fixture.h"

namespace {

using kavro::edits::ChainContourSegments;
using kavro::edits::ContourClass;
using kavro::edits::ContourCrossing;
using kavro::edits::ContourCrossings;
using kavro::edits::ContourLine;
using kavro::edits::ContourRunResult;
using kavro::edits::ContourSegment;
using kavro::edits::ContourSettings;
using kavro::edits::ContourTriangle;
using kavro::edits::CutTriangles;
using kavro::edits::LevelsInTriangle;
using kavro::db::Value;

ContourTriangle tri(std::array<double, 3> x, std::array<double, 3> y, std::array<double, 3> h) {
    ContourTriangle t;
    t.X = x;
    t.Y = y;
    t.H = h;
    return t;
}

// P0 (0,0) h 10, P1 (0,10) h 11, P2 (10,0) h 12.
const ContourTriangle kRising = tri({0, 0, 10}, {0, 10, 0}, {10, 11, 12});

TEST(ContourLevels, EdgesFromTheirHigherEndDown) {
    struct Case {
        const char* what;
        std::array<double, 3> h;
        double interval;
        std::vector<double> levels;
    } cases[] = {
        // Edge 0-1 gives 11; 1-2 gives 12 (11 is not above 11); 2-0 nothing new.
        {"10 11 12 by 1", {10, 11, 12}, 1, {11, 12}},
        // Int(-0.5) is 0: above the edge's higher end, kept all the same.
        {"below zero", {-0.5, -2.5, -1.5}, 1, {0, -1, -2}},
        // 0.3 / 0.1 is 2.999...: the level 0.3 at the vertex is not lost.
        {"decimal interval at a vertex", {0.3, 0.1, 0.2}, 0.1, {0.3, 0.2}},
        {"flat", {5, 5, 5}, 1, {}},
        {"nothing between", {10.2, 10.4, 10.9}, 1, {}},
        {"interval 0", {10, 11, 12}, 0, {}},
        {"negative interval", {10, 11, 12}, -1, {}},
        {"256 levels fit", {0, 0, 256}, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto got = LevelsInTriangle(tri({0, 0, 1}, {0, 1, 0}, c.h), c.interval);
        ASSERT_TRUE(got.has_value());
        if (std::string(c.what) == "256 levels fit") {
            EXPECT_EQ(got->size(), 256u);
            EXPECT_EQ(got->front(), 256);
            EXPECT_EQ(got->back(), 1);
            continue;
        }
        EXPECT_EQ(*got, c.levels);
    }
    // The same level is the same number whichever edge or triangle makes it.
    const auto a = LevelsInTriangle(tri({0, 0, 1}, {0, 1, 0}, {0.05, 0.31, 0.7}), 0.1);
    ASSERT_TRUE(a);
    EXPECT_NE(std::find(a->begin(), a->end(), 0.3), a->end());
    EXPECT_NE(std::find(a->begin(), a->end(), 0.7), a->end());
}

TEST(ContourLevels, TooManyLevelsAreRefused) {
    EXPECT_FALSE(LevelsInTriangle(tri({0, 0, 1}, {0, 1, 0}, {0, 0, 257}), 1));
    EXPECT_FALSE(LevelsInTriangle(tri({0, 0, 1}, {0, 1, 0}, {10, 11, 13}), 0.001));
    // A span far beyond the limit is refused without being walked.
    EXPECT_FALSE(LevelsInTriangle(tri({0, 0, 1}, {0, 1, 0}, {-1e18, 0, 1e18}), 1e-6));
    // Far from zero whole steps of the interval are no longer numbers apart:
    // the walk ends all the same.
    const auto far = LevelsInTriangle(tri({0, 0, 1}, {0, 1, 0}, {1e17 - 100, 1e17, 1e17}), 1);
    ASSERT_TRUE(far);
    EXPECT_GE(far->size(), 1u);
    EXPECT_LE(far->size(), 16u);
    const ContourTriangle steep = tri({0, 0, 1}, {0, 1, 0}, {0, 0, 300});
    const ContourTriangle fine = tri({5, 5, 6}, {5, 6, 5}, {0, 1, 2});
    EXPECT_FALSE(CutTriangles(std::vector<ContourTriangle>{fine, steep}, 1));
}

TEST(ContourCrossingsTest, VerticesEdgesAndDegenerateLevels) {
    struct Case {
        const char* what;
        ContourTriangle t;
        double level;
        std::vector<ContourCrossing> expected;
    } cases[] = {
        // Edge 1-2 starts at P1 (h 11): P1 itself. Edge 2-0 from 12 to 10:
        // ((11-10) P2 + (12-11) P0) / 2 = (5, 0), downhill.
        {"through a vertex", kRising, 11, {{0, 10, false}, {5, 0, true}}},
        // Only P2 lies at 12.
        {"at the top vertex", kRising, 12, {{10, 0, false}}},
        // Edge 0-1: ((10.5-11) P0 + (10-10.5) P1) / (10-11) = (0, 5), uphill;
        // edge 2-0: (0.5 P2 + 1.5 P0) / 2 = (2.5, 0), downhill.
        {"inside", kRising, 10.5, {{0, 5, false}, {2.5, 0, true}}},
        {"below", kRising, 9, {}},
        {"two vertices on the level", tri({0, 0, 10}, {0, 10, 0}, {10, 10, 12}), 10, {}},
        {"flat", tri({0, 0, 10}, {0, 10, 0}, {7, 7, 7}), 7, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<ContourCrossing> got = ContourCrossings(c.t, c.level);
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_DOUBLE_EQ(got[i].X, c.expected[i].X);
            EXPECT_DOUBLE_EQ(got[i].Y, c.expected[i].Y);
            EXPECT_EQ(got[i].Downhill, c.expected[i].Downhill);
        }
    }
}

TEST(ContourCut, SegmentsOfATriangle) {
    const auto s = CutTriangles(std::vector<ContourTriangle>{kRising}, 1);
    ASSERT_TRUE(s);
    // Level 11: P1 to (5, 0); level 12: P2 alone, both ends equal.
    const std::vector<ContourSegment> expected{{0, 10, 5, 0, 11, true, false}, {10, 0, 10, 0, 12, true, false}};
    EXPECT_EQ(*s, expected);
    // No crossing ever lies outside the triangle or is not a number, also
    // for nearly flat and needle triangles.
    const ContourTriangle odd[] = {tri({0, 1e-12, 1}, {0, 0, 1e-12}, {1, 1 + 1e-15, 3}),
                                   tri({3, 3, 3}, {1, 2, 3}, {0.1, 0.2, 0.3}),
                                   tri({0, 0, 0}, {0, 0, 0}, {1, 2, 3})};
    for (const ContourTriangle& t : odd) {
        const auto cut = CutTriangles(std::vector<ContourTriangle>{t}, 0.1);
        ASSERT_TRUE(cut);
        for (const ContourSegment& g : *cut)
            for (double v : {g.X1, g.Y1, g.X2, g.Y2}) {
                EXPECT_TRUE(std::isfinite(v));
                EXPECT_GE(v, -1e-9);
                EXPECT_LE(v, 3 + 1e-9);
            }
    }
}

class ContourWorkFile : public ::testing::Test {
protected:
    std::string path() const { return std::string(::testing::TempDir()) + "/contour_work_" +
                                      ::testing::UnitTest::GetInstance()->current_test_info()->name(); }
    void TearDown() override { std::remove(path().c_str()); }
};

TEST_F(ContourWorkFile, RecordsOf44BytesRoundTrip) {
    const std::vector<ContourSegment> s{{1.5, -2.25, 3e6, 5.5e6, 105.5, true, true},
                                        {0, 0, 0, 0, -0.25, false, false}};
    ASSERT_TRUE(kavro::edits::WriteContourWorkFile(path(), s));
    std::ifstream in(path(), std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
    ASSERT_EQ(bytes.size(), 88u);
    // 1.5 is 0x3FF8000000000000, little-endian; the flags at 40 and 41.
    EXPECT_EQ(bytes[6], 0xF8);
    EXPECT_EQ(bytes[7], 0x3F);
    EXPECT_EQ(bytes[40], 1);
    EXPECT_EQ(bytes[41], 1);
    EXPECT_EQ(bytes[44 + 40], 0);
    EXPECT_EQ(bytes[44 + 41], 0);
    const auto back = kavro::edits::ReadContourWorkFile(path());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, s);
    // A write that cannot happen is reported.
    EXPECT_FALSE(kavro::edits::WriteContourWorkFile(path() + "/no/such/folder", s));
    EXPECT_FALSE(kavro::edits::ReadContourWorkFile(path() + ".missing"));
}

std::vector<std::array<double, 2>> pts(std::initializer_list<std::array<double, 2>> p) { return p; }

TEST(ContourChain, RingsRunsAndShortPieces) {
    // A square in file order: s0 reversed (its ends go west to east first,
    // flag flips), s1 joins its back, s2 its front, s3 its front turned.
    std::vector<ContourSegment> ring{{10, 0, 0, 0, 5, true, true},
                                     {10, 0, 10, 10, 5, true, false},
                                     {0, 10, 0, 0, 5, true, false},
                                     {0, 10, 10, 10, 5, true, true}};
    std::vector<ContourLine> lines = ChainContourSegments(ring);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].Closed);
    // Front to back: s3 turned (10,10)-(0,10), s2, s0 turned, s1.
    EXPECT_EQ(lines[0].Points, pts({{10, 10}, {0, 10}, {0, 0}, {10, 0}}));
    EXPECT_EQ(lines[0].Level, 5);
    EXPECT_FALSE(lines[0].Downhill);  // s1's own flag

    // An open run of three (the second turned), a vertex-only record beside
    // it and a lone segment (both dropped), a run of two (three vertices,
    // kept).
    std::vector<ContourSegment> open{{0, 0, 1, 0, 2, true, false},   {5, 5, 6, 5, 3, true, false},
                                     {2, 1, 1, 0, 2, true, true},    {1, 0, 1, 0, 2, true, false},
                                     {2, 1, 3, 0.5, 2, true, false}, {7, 6, 6, 5, 3, true, false},
                                     {40, 40, 41, 41, 4, true, false}};
    lines = ChainContourSegments(open);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_FALSE(lines[0].Closed);
    EXPECT_EQ(lines[0].Points, pts({{0, 0}, {1, 0}, {2, 1}, {3, 0.5}}));
    EXPECT_EQ(lines[0].Level, 2);
    EXPECT_EQ(lines[1].Points, pts({{5, 5}, {6, 5}, {7, 6}}));

    // Ends meet within 0.001 in X and in Y, not beyond.
    std::vector<ContourSegment> gap{{0, 0, 1, 0, 1, true, false},
                                    {1.0009, -0.0009, 2, 0, 1, true, false},
                                    {2.0011, 0, 3, 0, 1, true, false}};
    lines = ChainContourSegments(gap);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Points, pts({{0, 0}, {1, 0}, {2, 0}}));

    EXPECT_TRUE(ChainContourSegments({}).empty());
    // There and back along one piece closes on itself with two vertices:
    // no line.
    EXPECT_TRUE(ChainContourSegments({{0, 0, 1, 1, 3, true, false}, {1, 1, 0, 0, 3, true, false}}).empty());
}

namespace {

// The joining as written for the work file: from each free seed, the
// first later free segment meeting either end, scanned from the seed on
// after every attachment.
std::vector<ContourLine> chainByScanning(std::vector<ContourSegment> s) {
    const auto meets = [](double ax, double ay, double bx, double by) {
        return std::fabs(ax - bx) <= 0.001 && std::fabs(ay - by) <= 0.001;
    };
    const auto turn = [](ContourSegment& g) {
        std::swap(g.X1, g.X2);
        std::swap(g.Y1, g.Y2);
        g.Downhill = !g.Downhill;
    };
    std::vector<ContourLine> lines;
    for (std::size_t r = 0; r < s.size(); ++r) {
        if (!s[r].Free) continue;
        s[r].Free = false;
        if (s[r].X1 > s[r].X2) turn(s[r]);
        std::vector<std::size_t> front, back{r};
        for (std::size_t i = r + 1; i < s.size(); ++i) {
            ContourSegment& g = s[i];
            if (!g.Free) continue;
            const ContourSegment& f = s[front.empty() ? back.front() : front.back()];
            const ContourSegment& b = s[back.back()];
            if (meets(g.X1, g.Y1, f.X1, f.Y1) || meets(g.X2, g.Y2, f.X1, f.Y1)) {
                if (!meets(g.X2, g.Y2, f.X1, f.Y1)) turn(g);
                front.push_back(i);
            } else if (meets(g.X1, g.Y1, b.X2, b.Y2) || meets(g.X2, g.Y2, b.X2, b.Y2)) {
                if (!meets(g.X1, g.Y1, b.X2, b.Y2)) turn(g);
                back.push_back(i);
            } else {
                continue;
            }
            g.Free = false;
            i = r;
        }
        std::vector<std::size_t> chain(front.rbegin(), front.rend());
        chain.insert(chain.end(), back.begin(), back.end());
        ContourLine line;
        const auto add = [&](double x, double y) {
            if (line.Points.empty() || line.Points.back()[0] != x || line.Points.back()[1] != y) line.Points.push_back({x, y});
        };
        add(s[chain.front()].X1, s[chain.front()].Y1);
        for (std::size_t i : chain) add(s[i].X2, s[i].Y2);
        if (line.Points.size() < 3) continue;
        if (line.Points.back() == line.Points.front()) {
            line.Points.pop_back();
            line.Closed = true;
            if (line.Points.size() < 3) continue;
        }
        line.Level = s[chain.back()].Level;
        line.Downhill = s[chain.back()].Downhill;
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace

TEST(ContourChaining, EndsAcrossIndexCellsJoinAsTheScanJoinsThem) {
    // Ends on a lattice of 4 mm (the index's cell) moved by up to 1.2 mm
    // either way, so that meeting ends fall in neighbouring cells, at
    // national coordinates; some within the tolerance, some just beyond.
    unsigned seed = 17;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % 10000;
    };
    const double jitter[] = {0, 0.0004, -0.0004, 0.0009, -0.0009, 0.00199, -0.00199, 0.0012, -0.0012, 0.002};
    std::vector<ContourSegment> segs;
    for (int i = 0; i < 1500; ++i) {
        ContourSegment g;
        const double x = 5789000 + 0.004 * static_cast<double>(next() % 12), y = 4640000 + 0.004 * static_cast<double>(next() % 12);
        g.X1 = x + jitter[next() % 10];
        g.Y1 = y + jitter[next() % 10];
        g.X2 = x + 0.004 * static_cast<double>(next() % 3) + jitter[next() % 10];
        g.Y2 = y + 0.004 * static_cast<double>(next() % 3) + jitter[next() % 10];
        g.Level = static_cast<double>(next() % 3);
        g.Downhill = next() % 2 == 1;
        segs.push_back(g);
    }
    const std::vector<ContourLine> want = chainByScanning(segs);
    const std::vector<ContourLine> got = ChainContourSegments(segs);
    ASSERT_GT(want.size(), 10u);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].Points, want[i].Points) << "line " << i;
        EXPECT_EQ(got[i].Closed, want[i].Closed) << "line " << i;
        EXPECT_EQ(got[i].Level, want[i].Level) << "line " << i;
        EXPECT_EQ(got[i].Downhill, want[i].Downhill) << "line " << i;
    }
}

TEST(ContourClasses, LevelsTextsAndAngles) {
    ContourSettings s = ContourSettings::Defaults();
    EXPECT_EQ(kavro::edits::CuttingInterval(s), 0.5);
    struct Case {
        double level;
        int klass;
    } cases[] = {{10, 0}, {-5, 0}, {0, 0}, {11, 1}, {10.5, 2}, {10.25, -1}};
    for (const Case& c : cases) EXPECT_EQ(kavro::edits::ClassOfLevel(s, c.level), c.klass) << c.level;

    // Decimal intervals: 0.3 / 0.1 is not whole in binary, near enough.
    s.Classes[3] = {0.1, true, true, 4, 1};
    EXPECT_EQ(kavro::edits::CuttingInterval(s), 0.1);
    EXPECT_EQ(kavro::edits::ClassOfLevel(s, 0.3), 3);
    EXPECT_EQ(kavro::edits::ClassOfLevel(s, 0.7), 3);
    EXPECT_EQ(kavro::edits::ClassOfLevel(s, 1.5), 2);
    // A class whose interval is no positive number is off.
    s.Classes[3].Interval = 0;
    EXPECT_EQ(kavro::edits::CuttingInterval(s), 0.5);
    for (ContourClass& c : s.Classes) c.On = false;
    EXPECT_EQ(kavro::edits::CuttingInterval(s), 0);
    EXPECT_EQ(kavro::edits::ClassOfLevel(s, 10), -1);

    EXPECT_EQ(kavro::edits::ContourLabelText(105.5), "105.5");
    EXPECT_EQ(kavro::edits::ContourLabelText(100), "100.0");
    EXPECT_EQ(kavro::edits::ContourLabelText(0.25), "0.25");
    EXPECT_EQ(kavro::edits::ContourLabelText(-3), "-3.0");

    // 900 - 10 x round(A x 0.9), half a turn more when downhill, then
    // below zero.
    struct Angle {
        double azimuth;
        bool downhill;
        std::int32_t angle;
    } angles[] = {{0, false, -2700}, {100, false, -3600}, {100, true, -1800}, {300, false, -1800},
                  {50, true, -1350}, {250, true, -3150}};
    for (const Angle& a : angles)
        EXPECT_EQ(kavro::edits::ContourLabelAngle(a.azimuth, a.downhill), a.angle) << a.azimuth << " " << a.downhill;
}


// A fan of eight triangles around point 5 (10,10) of the 3 x 3 grid: 5 at
// h 12, the others at 10. Levels by 0.5: 10.5, 11 and 11.5 each cut the
// eight edges to 5 and close into a ring; 12 touches 5 alone (dropped).
class ContourRun : public edits_test::EditsFixture {
protected:
    void SetUp() override {
        EditsFixture::SetUp();
        addLayer(2, "siatka");
        addLayer(3, "pogrubione");
        addLayer(4, "warstwice");
        sql("UPDATE \"T1.db\" SET h = 10");
        sql("UPDATE \"T1.db\" SET h = 12 WHERE Id_p = 5");
        const int fan[8][2] = {{1, 2}, {2, 3}, {3, 6}, {6, 9}, {9, 8}, {8, 7}, {7, 4}, {4, 1}};
        for (const auto& f : fan) ring('z', {f[0], f[1], 5}, 2);
        settings_ = ContourSettings::Defaults();
        settings_.TriangleLayer = 2;
        settings_.Classes[0].Layer = 3;
        for (int i = 1; i < 4; ++i) settings_.Classes[static_cast<std::size_t>(i)].Layer = 4;
        settings_.TextFont = "DejaVu Sans";
    }
    std::string work() const { return std::string(::testing::TempDir()) + "/contour_run_" +
                                      ::testing::UnitTest::GetInstance()->current_test_info()->name(); }
    void TearDown() override {
        std::remove(work().c_str());
        EditsFixture::TearDown();
    }
    std::int64_t contours() { return sql("SELECT count(*) FROM \"T1.map/o.db\" WHERE Typ = 'h'"); }
    ContourSettings settings_;
};

TEST_F(ContourRun, StoresClosedRingsWithLabels) {
    const ContourRunResult r = kavro::edits::InterpolateContours(t(), settings_, work());
    ASSERT_EQ(r.State, ContourRunResult::Status::Done);
    EXPECT_EQ(r.Triangles, 8);
    ASSERT_EQ(r.Objects, 3);
    EXPECT_EQ(r.Labels, 3);
    // 8 triangles x 4 levels; 12 gives one vertex-only record per triangle.
    std::ifstream in(work(), std::ios::binary | std::ios::ate);
    EXPECT_EQ(static_cast<long>(in.tellg()), 32 * 44);

    kavro::db::Query q(project());
    q.exec("SELECT Id_o, Warstwa, Typ_l, Id FROM \"T1.map/o.db\" WHERE Typ = 'h' ORDER BY Id_o");
    std::vector<std::array<std::int64_t, 4>> rows;
    while (q.next()) rows.push_back({q.asInteger(0), q.asInteger(1), q.asInteger(2), q.asInteger(3)});
    q.close();
    ASSERT_EQ(rows.size(), 3u);
    std::map<std::int64_t, std::int64_t> lineTypes;
    for (const auto& row : rows) {
        EXPECT_EQ(row[1], 4);
        // A closed chain of eight rows: the last points back to the first.
        EXPECT_EQ(sql("SELECT count(*) FROM \"T1.map/l.db\" WHERE Id >= ? AND Id < ?",
                      {Value(row[3]), Value(row[3] + 8)}), 8);
        EXPECT_EQ(sql("SELECT Next FROM \"T1.map/l.db\" WHERE Id = ?", {Value(row[3] + 7)}), row[3]);
        // The ring's level from the distance of its vertices to point 5:
        // 10.5 at 7.5 m, 11 at 5 m, 11.5 at 2.5 m (on the diagonals as
        // far in X and in Y).
        const std::int64_t far = sql("SELECT CAST(round(max(abs(X - 10)) * 10) AS INTEGER) FROM \"T1.map/l.db\" "
                                     "WHERE Id >= ? AND Id < ?", {Value(row[3]), Value(row[3] + 8)});
        lineTypes[far] = row[2];
    }
    // Normal contour at 11 (line type 1), auxiliary at 10.5 and 11.5 (12).
    EXPECT_EQ(lineTypes, (std::map<std::int64_t, std::int64_t>{{25, 12}, {50, 1}, {75, 12}}));
    // The ring at 11: the midpoints of the edges to 5.
    std::vector<std::pair<double, double>> mid;
    q.exec("SELECT l.X, l.Y FROM \"T1.map/l.db\" l, \"T1.map/o.db\" o WHERE o.Typ = 'h' AND o.Typ_l = 1 "
           "AND l.Id >= o.Id AND l.Id < o.Id + 8 ORDER BY l.X, l.Y");
    while (q.next()) mid.emplace_back(q.asFloat(0), q.asFloat(1));
    q.close();
    EXPECT_EQ(mid, (std::vector<std::pair<double, double>>{
                       {5, 5}, {5, 10}, {5, 15}, {10, 5}, {10, 15}, {15, 5}, {15, 10}, {15, 15}}));
    // Labels: free texts on the contours' layer with the level.
    q.exec("SELECT Napis, Warstwa, Id_o FROM \"T1.map/n.db\" ORDER BY Napis");
    std::vector<std::string> texts;
    while (q.next()) {
        texts.push_back(q.asString(0));
        EXPECT_EQ(q.asInteger(1), 4);
        EXPECT_EQ(q.asInteger(2), 0);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"10.5", "11.0", "11.5"}));
}

TEST_F(ContourRun, SkipsWhatIsNoTriangleAndRefusesWithoutWriting) {
    // A square on the layer, a triangle with a point without height and one
    // with a missing point are no triangles.
    ring('z', {1, 2, 5, 4}, 2);
    sql("UPDATE \"T1.db\" SET h = 1e20 WHERE Id_p = 9");
    store('z', {at(1), at(2), {-1, 50, 50, 0}}, 2);
    ContourRunResult r = kavro::edits::InterpolateContours(t(), settings_, work());
    ASSERT_EQ(r.State, ContourRunResult::Status::Done);
    EXPECT_EQ(r.Triangles, 6);
    // Two triangles fewer: the rings are open runs now.
    EXPECT_EQ(contours(), 3);
    EXPECT_EQ(sql("SELECT count(*) FROM \"T1.map/o.db\" o WHERE Typ = 'h' AND EXISTS (SELECT 1 FROM "
                  "\"T1.map/l.db\" l WHERE l.Id >= o.Id AND l.Id < o.Id + 7 AND l.Next = 0)"), 3);

    const std::int64_t before = contours();
    const std::int64_t texts = count(mapFile("n"));
    settings_.Classes[3] = {0.001, true, true, 4, 4};
    r = kavro::edits::InterpolateContours(t(), settings_, work());
    EXPECT_EQ(r.State, ContourRunResult::Status::TooManyLevels);
    settings_.Classes[3].On = false;
    r = kavro::edits::InterpolateContours(t(), settings_, work() + "/no/such/folder");
    EXPECT_EQ(r.State, ContourRunResult::Status::DiskError);
    settings_.TriangleLayer = 0;
    EXPECT_EQ(kavro::edits::InterpolateContours(t(), settings_, work()).State, ContourRunResult::Status::Nothing);
    settings_.TriangleLayer = 2;
    for (ContourClass& c : settings_.Classes) c.On = false;
    EXPECT_EQ(kavro::edits::InterpolateContours(t(), settings_, work()).State, ContourRunResult::Status::Nothing);
    EXPECT_EQ(contours(), before);
    EXPECT_EQ(count(mapFile("n")), texts);
}

// The lines of a 50-triangle network every 0.5 m agree with matplotlib's
// tricontour on the same triangles to 1 mm (data/contours/reference.py
// writes expected.txt).
TEST(ContourReference, AgreesWithAnOutsideContourer) {
    const std::string dir = std::string(KAVRO_SOURCE_DIR) + "/core/edits/tests/data/contours/";
    const auto rows = [](const std::string& path) {
        std::vector<std::vector<double>> out;
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) {
            if (line.empty() || line[0] == '#') continue;
            for (char& c : line)
                if (c == ',') c = ' ';
            std::istringstream ls(line);
            std::vector<double> v;
            for (double d; ls >> d;) v.push_back(d);
            out.push_back(v);
        }
        return out;
    };
    const auto points = rows(dir + "points.csv");
    const auto indexes = rows(dir + "triangles.csv");
    ASSERT_EQ(points.size(), 36u);
    ASSERT_EQ(indexes.size(), 50u);
    std::vector<ContourTriangle> triangles;
    for (const auto& t : indexes) {
        ContourTriangle c;
        for (int k = 0; k < 3; ++k) {
            const auto& p = points.at(static_cast<std::size_t>(t.at(static_cast<std::size_t>(k))));
            c.X[k] = p[0];
            c.Y[k] = p[1];
            c.H[k] = p[2];
        }
        triangles.push_back(c);
    }
    struct Expected {
        double level = 0;
        bool closed = false;
        std::vector<std::array<double, 2>> points;
    };
    std::vector<Expected> expected;
    {
        std::ifstream in(dir + "expected.txt");
        for (std::string line; std::getline(in, line);) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream ls(line);
            std::string word;
            ls >> word;
            if (word == "line") {
                Expected e;
                int n = 0, closed = 0;
                ls >> e.level >> n >> closed;
                e.closed = closed != 0;
                expected.push_back(e);
            } else {
                ASSERT_FALSE(expected.empty());
                expected.back().points.push_back({std::stod(word), 0});
                ls >> expected.back().points.back()[1];
            }
        }
    }
    ASSERT_GT(expected.size(), 10u);
    const auto cut = CutTriangles(triangles, 0.5);
    ASSERT_TRUE(cut);
    std::vector<ContourLine> lines = ChainContourSegments(*cut);
    // Lines of two vertices are dropped here; the reference keeps them.
    std::erase_if(expected, [](const Expected& e) { return e.points.size() < 3; });
    ASSERT_EQ(lines.size(), expected.size());
    const auto within = [](const std::array<double, 2>& p, const std::vector<std::array<double, 2>>& set) {
        for (const auto& q : set)
            if (std::fabs(p[0] - q[0]) <= 0.001 && std::fabs(p[1] - q[1]) <= 0.001) return true;
        return false;
    };
    std::vector<bool> used(expected.size(), false);
    for (const ContourLine& l : lines) {
        bool matched = false;
        for (std::size_t i = 0; i < expected.size() && !matched; ++i) {
            const Expected& e = expected[i];
            if (used[i] || std::fabs(e.level - l.Level) > 1e-9 || e.closed != l.Closed ||
                e.points.size() != l.Points.size())
                continue;
            bool all = true;
            for (const auto& p : l.Points) all = all && within(p, e.points);
            for (const auto& p : e.points) all = all && within(p, l.Points);
            if (all) used[i] = matched = true;
        }
        EXPECT_TRUE(matched) << "level " << l.Level << " with " << l.Points.size() << " vertices from ("
                             << std::fixed << l.Points[0][0] << ", " << l.Points[0][1] << ")";
    }
}

// A contour longer than one object holds is stored in pieces that share
// their joints; no vertex is lost. A strip of 1100 x 1 cells with h 10
// along y = 0 and 12 along y = 1: level 11 crosses each of the 2198
// triangles, 2199 vertices at y = 0.5 from x = 0 to x = 1099.
class ContourLongLine : public edits_test::EditsFixture {};

TEST_F(ContourLongLine, IsStoredInPiecesSharingTheirJoints) {
    constexpr int kColumns = 1100;
    addLayer(2, "siatka");
    std::vector<store_test::PointRow> rows;
    for (int i = 0; i < kColumns; ++i)
        for (int j = 0; j < 2; ++j) rows.push_back({"S" + std::to_string(i * 2 + j), double(i), double(j), -1, 0, 2});
    addPoints(pointFile(), rows);
    sql("UPDATE \"T1.db\" SET h = 10 + 2 * y WHERE Numer LIKE 'S%'");
    const auto id = [&](int i, int j) { return idOf("S" + std::to_string(i * 2 + j)); };
    const std::int32_t first = id(0, 0);
    {
        // Ids follow the rows' order.
        ASSERT_EQ(id(kColumns - 1, 1), first + 2 * kColumns - 1);
    }
    const auto at2 = [&](int i, int j) { return VertexEntry{first + i * 2 + j, double(i), double(j), 0}; };
    {
        kavro::store::EditScope scope(t().Points, {&t().O, &t().L});
        for (int i = 0; i + 1 < kColumns; ++i) {
            store('z', {at2(i, 0), at2(i + 1, 0), at2(i + 1, 1)}, 2);
            store('z', {at2(i, 0), at2(i + 1, 1), at2(i, 1)}, 2);
        }
        scope.commit();
    }
    ContourSettings s = ContourSettings::Defaults();
    s.TriangleLayer = 2;
    s.Classes[2].On = false;  // by 1 m: level 11 alone
    s.TextFont = "DejaVu Sans";
    const std::string work = std::string(::testing::TempDir()) + "/contour_long";
    const ContourRunResult r = kavro::edits::InterpolateContours(t(), s, work);
    std::remove(work.c_str());
    ASSERT_EQ(r.State, ContourRunResult::Status::Done);
    EXPECT_EQ(r.Triangles, 2 * (kColumns - 1));
    ASSERT_EQ(r.Objects, 2);
    // 2048 vertices, then 152 more from the joint on: 2199 in all.
    std::vector<std::vector<double>> pieces;
    for (std::int32_t idO : r.ObjectIds) {
        const std::int32_t chain = objectId(idO);
        kavro::db::Query q(project());
        q.exec("SELECT X, Y, Next FROM \"T1.map/l.db\" WHERE Id >= ? ORDER BY Id", {Value(chain)});
        std::vector<double> xs;
        while (q.next()) {
            EXPECT_DOUBLE_EQ(q.asFloat(1), 0.5);
            xs.push_back(q.asFloat(0));
            if (q.asInteger(2) == 0) break;
        }
        pieces.push_back(xs);
    }
    ASSERT_EQ(pieces[0].size(), 2048u);
    ASSERT_EQ(pieces[1].size(), 152u);
    EXPECT_EQ(pieces[0].back(), pieces[1].front());
    std::vector<double> all = pieces[0];
    all.insert(all.end(), pieces[1].begin() + 1, pieces[1].end());
    ASSERT_EQ(all.size(), 2199u);
    for (std::size_t k = 0; k < all.size(); ++k) EXPECT_NEAR(std::fabs(all[k] - all.front()), 0.5 * double(k), 1e-9);
    EXPECT_EQ(r.Labels, 2);
}

}  // namespace
