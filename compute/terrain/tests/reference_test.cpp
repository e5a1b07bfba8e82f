// The models against outside references (data/terrain_reference.py): the
// spline nodes against scipy's RBFInterpolator, inverse distance against
// cKDTree, the triangle model against the convex hull, the triangle volume
// against exact integration, the grid volume against Gauss-Legendre, and
// contour lengths against tricontour and contourpy.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "compute/terrain/gridmodel.h"
#include "compute/terrain/modelcontours.h"
#include "compute/terrain/tin.h"
#include "compute/terrain/volume.h"

using namespace kavro::terrain;

namespace {

// The values stand in the order in which they are read. nx, ny and gx, gy count intervals, so each
// array has one more node each way. a, b and c describe a plane, and up and down are the volumes
// above and below the height level.
struct Reference {
    std::vector<PointRecord> points;
    int k = 0, nx = 0, ny = 0;
    std::vector<double> spline, idw;
    double hullArea = 0;
    int hullVertices = 0;
    double a = 0, b = 0, c = 0, level = 0, up = 0, down = 0;
    int gx = 0, gy = 0;
    double step = 0, bilinear = 0;
    std::vector<double> heights;
};

// The file is read on the first call and the result is shared by the tests, so it is handed out as
// const. A test that needs other heights copies the points first.
const Reference& reference() {
    static const Reference r = [] {
        Reference r;
        std::ifstream in(std::string(KAVRO_SOURCE_DIR) + "/compute/terrain/tests/data/terrain_reference.txt");
        std::string word;
        int n = 0;
        in >> word >> n;
        for (int i = 0; i < n; ++i) {
            PointRecord p;
            // Point i gets the number i + 1, which is what lets the breakline test turn a number
            // back into a vertex index.
            p.number = std::to_string(i + 1);
            in >> p.X >> p.Y >> p.H;
            r.points.push_back(p);
        }
        in >> word >> r.k >> r.nx >> r.ny;
        const int nodes = (r.nx + 1) * (r.ny + 1);
        r.spline.resize(nodes);
        r.idw.resize(nodes);
        for (double& v : r.spline) in >> v;
        in >> word;
        for (double& v : r.idw) in >> v;
        in >> word >> r.hullArea >> r.hullVertices;
        in >> word >> r.a >> r.b >> r.c >> r.level >> r.up >> r.down;
        in >> word >> r.gx >> r.gy >> r.step;
        r.heights.resize(static_cast<std::size_t>((r.gx + 1) * (r.gy + 1)));
        for (double& v : r.heights) in >> v;
        in >> r.bilinear;
        return r;
    }();
    return r;
}

// The fourth member keeps the position of the point in the input.
std::vector<TerrainPoint> terrain(const std::vector<PointRecord>& pts) {
    std::vector<TerrainPoint> out;
    for (std::size_t i = 0; i < pts.size(); ++i) out.push_back({pts[i].X, pts[i].Y, pts[i].H, static_cast<int>(i)});
    return out;
}

}  // namespace

TEST(TerrainReferenceTest, SplineAndInverseDistanceNodes) {
    const Reference& r = reference();
    // If the data file cannot be opened, the point list stays empty and the test stops here
    // instead of comparing zeros.
    ASSERT_EQ(r.points.size(), 300u);
    const std::vector<TerrainPoint> pts = terrain(r.points);
    const Extent e = ExtentOf(pts);
    ModelSettings s;
    s.SplinePoints = r.k;
    s.Spline = true;
    const GridBuild spline = BuildGrid(pts, {}, s, e, r.nx, r.ny);
    // A singular node would hold an inverse distance value, so the comparison with the spline
    // reference means something only when there are none.
    EXPECT_EQ(spline.SingularNodes, 0);
    s.Spline = false;
    const GridBuild idw = BuildGrid(pts, {}, s, e, r.nx, r.ny);
    // k runs through the reference in node order, j fastest, which is how the file lists the
    // values.
    int k = 0;
    for (int i = 0; i <= r.nx; ++i)
        for (int j = 0; j <= r.ny; ++j, ++k) {
            // The nodes hold single precision, so the reference is rounded the same way before the
            // two are compared.
            const float want = static_cast<float>(r.spline[k]);
            // Equal in single precision, to the last bit where the two solves round apart.
            EXPECT_LE(std::fabs(spline.Model.Node(i, j).H - want), std::nextafter(want, 1e9f) - want) << i << "," << j;
            EXPECT_NEAR(idw.Model.Node(i, j).H, r.idw[k], 1e-5) << i << "," << j;
        }
}

TEST(TerrainReferenceTest, TheTriangleModelCoversTheHullOnceAndIntegratesAPlaneExactly) {
    const Reference& r = reference();
    std::vector<PointRecord> pts = r.points;
    // The measured heights are replaced by a plane, whose volume does not depend on how the points
    // are joined into triangles. Taking the offsets from a nearby origin keeps the products small
    // and the rounding low.
    for (PointRecord& p : pts) p.H = r.a + r.b * (p.X - 5789000.0) + r.c * (p.Y - 4640000.0);
    // Two breaklines across the area.
    TinBuilder b;
    ASSERT_TRUE(b.Build(pts, {}, {{"1", "2"}, {"10", "40"}}));
    EXPECT_EQ(b.Error, "");
    const TinModel m = b.Model();
    const int n = static_cast<int>(pts.size());
    // Forcing a breakline exchanges edges but does not change their number, so the count is the
    // same as without breaklines.
    EXPECT_EQ(static_cast<int>(m.Triangles.size()), 2 * n - 2 - r.hullVertices);
    double area = 0;
    for (const TinTriangle& t : m.Triangles) {
        const TinVertex &p = m.Vertices[t.V[0]], &q = m.Vertices[t.V[1]], &s = m.Vertices[t.V[2]];
        const double a2 = (q.X - p.X) * (s.Y - p.Y) - (q.Y - p.Y) * (s.X - p.X);
        EXPECT_NE(a2, 0.0);
        area += std::fabs(a2) / 2;
    }
    // Overlapping triangles would make the sum too large and gaps would make it too small, because
    // the areas are added without their sign.
    EXPECT_NEAR(area, r.hullArea, 1e-9 * r.hullArea);
    // Each inner edge between two triangles, each hull edge on one.
    std::map<std::pair<int, int>, int> uses;
    // Ordering the two ends gives an edge the same key from both of its triangles, whichever way
    // each one runs.
    for (const TinTriangle& t : m.Triangles)
        for (int i = 0; i < 3; ++i) ++uses[std::minmax(t.V[i], t.V[(i + 1) % 3])];
    int outer = 0;
    for (const auto& [edge, count] : uses) {
        EXPECT_LE(count, 2);
        outer += count == 1;
    }
    // A closed border has as many edges as vertices. One more would point to a gap inside or a
    // notch in the hull.
    EXPECT_EQ(outer, r.hullVertices);
    EXPECT_EQ(uses.size(), m.Edges.size());
    for (const auto& [x, y] : {std::pair{"1", "2"}, std::pair{"10", "40"}}) {
        // Numbers start at 1 and vertices at 0, so the breakline "10" to "40" joins vertices 9 and
        // 39.
        const int u = std::stoi(x) - 1, v = std::stoi(y) - 1;
        EXPECT_TRUE(uses.count(std::minmax(u, v))) << "breakline " << x << "-" << y;
    }
    const VolumeResult vol = TinVolume(m, HorizontalPlane(r.level));
    // The level cuts through the plane, so this also covers triangles that lie partly above and
    // partly below it. Both volumes are given as positive numbers.
    EXPECT_NEAR(vol.V1, r.up, 1e-9 * r.up);
    EXPECT_NEAR(vol.V2, r.down, 1e-9 * r.down);
}

TEST(TerrainReferenceTest, GridVolumeIsTheIntegralOfTheBilinearSurface) {
    const Reference& r = reference();
    GridModel g;
    g.Header.Step = r.step;
    g.Header.Nx = r.gx;
    g.Header.Ny = r.gy;
    g.Header.Xmin = 5789000;
    g.Header.Xmax = 5789000 + r.gx * r.step;
    g.Header.Ymin = 4640000;
    g.Header.Ymax = 4640000 + r.gy * r.step;
    // The heights are appended in file order, which must be the node order with j fastest, and
    // each node counts as inside so that no cell is cut.
    for (double h : r.heights) g.Nodes.push_back({static_cast<float>(h), true});
    const VolumeResult v = GridVolume(g, HorizontalPlane(99.0));
    EXPECT_EQ(v.V2, 0);
    EXPECT_NEAR(v.V1, r.bilinear, 1e-9 * r.bilinear);
}

namespace {

// data/contour_reference.py: a triangle model with its tricontour lengths,
// a grid model with its contourpy lengths, level by level.
struct ContourReference {
    TinModel tin;
    GridModel grid;
    double tinStep = 0, gridStep = 0;
    // Whole numbers serve as keys because levels that reach the same height by different sums may
    // differ in their last bits. At a step of 0.5 the level 101.5 becomes 203.
    std::map<long, double> tinLengths, gridLengths;  // by level / step
};

const ContourReference& contourReference() {
    static const ContourReference r = [] {
        ContourReference r;
        std::ifstream in(std::string(KAVRO_SOURCE_DIR) + "/compute/terrain/tests/data/contour_reference.txt");
        std::string word;
        int n = 0, t = 0, levels = 0;
        in >> word >> n >> t >> r.tinStep;
        r.tin.Vertices.resize(static_cast<std::size_t>(n));
        for (TinVertex& v : r.tin.Vertices) in >> v.X >> v.Y >> v.H;
        r.tin.Triangles.resize(static_cast<std::size_t>(t));
        for (TinTriangle& tr : r.tin.Triangles) in >> tr.V[0] >> tr.V[1] >> tr.V[2];
        // The header is filled only after both arrays are loaded, because it is derived from the
        // model.
        FillTinHeader(r.tin);
        // Each call continues where the stream stands, so the calls have to follow the order of
        // the file: triangle levels, grid, grid levels.
        const auto readLevels = [&](double step, std::map<long, double>& out) {
            in >> word >> levels;
            for (int i = 0; i < levels; ++i) {
                double level = 0, length = 0;
                in >> level >> length;
                out[std::lround(level / step)] = length;
            }
        };
        readLevels(r.tinStep, r.tinLengths);
        NmtHeader& h = r.grid.Header;
        in >> word >> h.Nx >> h.Ny >> h.Xmin >> h.Xmax >> h.Ymin >> h.Ymax >> r.gridStep;
        // The file gives the extent and the number of intervals, and the cell size follows from
        // them.
        h.Step = (h.Xmax - h.Xmin) / h.Nx;
        r.grid.Nodes.resize(static_cast<std::size_t>(h.Nx + 1) * static_cast<std::size_t>(h.Ny + 1));
        for (GridNode& node : r.grid.Nodes) in >> node.H;
        readLevels(r.gridStep, r.gridLengths);
        return r;
    }();
    return r;
}

// The model through its file bytes, cut; the segment lengths and the
// chained lines' lengths by level.
struct CutLengths {
    std::map<long, double> segments, lines;
};
CutLengths cutLengths(const std::vector<std::uint8_t>& bytes, double step) {
    CutLengths out;
    const std::optional<ModelFile> model = DecodeModel(bytes);
    // Bytes that do not decode give empty maps. The comparison then reports each reference level
    // as having no length, so the failure still shows.
    if (!model) return out;
    ModelCut cut = CutModel(*model, step);
    EXPECT_EQ(cut.State, ModelCut::Status::Done);
    for (const kavro::edits::ContourSegment& s : cut.Segments)
        out.segments[std::lround(s.Level / step)] += std::hypot(s.X2 - s.X1, s.Y2 - s.Y1);
    // Chaining takes the segments over, so their lengths have to be summed before this line.
    for (const kavro::edits::ContourLine& l : kavro::edits::ChainContourSegments(std::move(cut.Segments))) {
        double len = 0;
        for (std::size_t i = 1; i < l.Points.size(); ++i)
            len += std::hypot(l.Points[i][0] - l.Points[i - 1][0], l.Points[i][1] - l.Points[i - 1][1]);
        // The loop covers only the pieces between stored points. For a closed line through (0, 0),
        // (3, 0) and (3, 4) it adds 3 + 4, and the way back adds 5 to make 12.
        if (l.Closed) len += std::hypot(l.Points.front()[0] - l.Points.back()[0], l.Points.front()[1] - l.Points.back()[1]);
        out.lines[std::lround(l.Level / step)] += len;
    }
    return out;
}

void expectLengths(const std::map<long, double>& got, const std::map<long, double>& want, double step, const char* what) {
    // With an empty reference the loops below would check nothing and pass.
    ASSERT_FALSE(want.empty());
    for (const auto& [k, length] : want) {
        const auto it = got.find(k);
        // A level that was not cut counts as length 0, so it fails with its height in the message
        // instead of being passed over.
        const double mine = it == got.end() ? 0.0 : it->second;
        EXPECT_NEAR(mine, length, 1e-6) << what << " at level " << k * step;
    }
    // The first loop sees only the levels of the reference, so contours at additional levels have
    // to be looked for from the other side.
    for (const auto& [k, length] : got) EXPECT_TRUE(want.count(k)) << what << ": a level the reference lacks, " << k * step;
}

}  // namespace

TEST(TerrainReferenceTest, ContourLengthsPerLevelEqualTricontourOnATriangleModel) {
    const ContourReference& r = contourReference();
    ASSERT_EQ(r.tin.Vertices.size(), 400u);
    const CutLengths c = cutLengths(EncodeTinModel(r.tin), r.tinStep);
    expectLengths(c.segments, r.tinLengths, r.tinStep, "segments");
    // The chained lines must have the same total as the loose segments. A segment lost or used
    // twice while joining would show only here.
    expectLengths(c.lines, r.tinLengths, r.tinStep, "lines");
}

// In a saddle cell, with high and low corners facing each other diagonally, the contour can be
// joined in two ways of different length. Without such cells the two programs have to agree.
TEST(TerrainReferenceTest, ContourLengthsPerLevelEqualContourpyOnAGridWithoutSaddles) {
    const ContourReference& r = contourReference();
    // 40 x 30 intervals, so 1271 nodes. The check also stops the test when the data could not be
    // read.
    ASSERT_EQ(r.grid.Nodes.size(), 41u * 31u);
    const CutLengths c = cutLengths(EncodeGridModel(r.grid), r.gridStep);
    expectLengths(c.segments, r.gridLengths, r.gridStep, "segments");
    expectLengths(c.lines, r.gridLengths, r.gridStep, "lines");
}
