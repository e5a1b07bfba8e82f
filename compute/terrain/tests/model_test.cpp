/*
 * Checks the terrain models on small inputs whose results can be worked out by hand: file round
 * trips, grid interpolation, volumes and triangle networks. The helpers build points, random
 * clouds and level grids. Models then go through the encoders and back, or into the volume
 * functions, and the results are compared with exact counts or closed formulas. A height of 1e20
 * stands for a missing one throughout. The tests share no state, and the random clouds come from
 * fixed seeds, so a failing case can be run again with the same points.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <cmath>
#include <filesystem>
#include <random>
#include <set>

#include "compute/terrain/gridmodel.h"
#include "compute/terrain/modelfile.h"
#include "compute/terrain/objtask.h"
#include "compute/terrain/tin.h"
#include "compute/terrain/volume.h"

using namespace kavro::terrain;

namespace {

// Leaving out h gives a point without height. Several tests lean on this: GridAccuracy skips such
// a point, PlaneThrough refuses it and the triangle model stores 0 for it.
PointRecord pt(const std::string& n, double x, double y, double h = 1e20) {
    PointRecord r;
    r.number = n;
    r.X = x;
    r.Y = y;
    r.H = h;
    return r;
}

// Numbers run from "1" to n, so a breakline can name points directly. Heights spread over a tenth
// of size above 100: 100 to 110 for the default, 100 to 130 for size 300. The large X and Y
// offsets make the geometry work on small differences of big numbers.
std::vector<PointRecord> randomPoints(int n, unsigned seed, double size = 100) {
    std::mt19937 g(seed);
    std::uniform_real_distribution<double> u(0, size);
    std::vector<PointRecord> out;
    for (int i = 0; i < n; ++i) {
        // One draw after another, in a fixed order (arguments are evaluated in none).
        const double h = 100 + u(g) / 10;
        const double y = 6500000 + u(g);
        const double x = 5000000 + u(g);
        out.push_back(pt(std::to_string(i + 1), x, y, h));
    }
    return out;
}

// Twice the signed plan area. The sign depends on the direction in which the corners run, so
// callers take the absolute value before summing, and 0 means three collinear corners.
double area2(const TinModel& m, const TinTriangle& t) {
    const TinVertex &a = m.Vertices[t.V[0]], &b = m.Vertices[t.V[1]], &c = m.Vertices[t.V[2]];
    return (b.X - a.X) * (c.Y - a.Y) - (b.Y - a.Y) * (c.X - a.X);
}

// nx and ny count cells, so there is one node more each way: 3 x 2 cells give 4 x 3 = 12 nodes.
// All of them start inside, and a test that needs an outline switches single nodes off.
GridModel flatGrid(int nx, int ny, double step, float h) {
    GridModel g;
    g.Header.Step = step;
    g.Header.Nx = nx;
    g.Header.Ny = ny;
    g.Header.Xmin = 0;
    g.Header.Xmax = nx * step;
    g.Header.Ymin = 0;
    g.Header.Ymax = ny * step;
    g.Nodes.assign(static_cast<std::size_t>((nx + 1) * (ny + 1)), GridNode{h, true});
    return g;
}

}  // namespace

TEST(TerrainModelFileTest, GridAndTriangleModelsReadBackFieldByField) {
    // 101.5 and 99.25 have exact single precision forms, so the heights can be compared for
    // equality after the round trip.
    GridModel g = flatGrid(3, 2, 5, 101.5f);
    g.Node(1, 1).Inside = false;
    g.Node(2, 0).H = 99.25f;
    const auto bytes = EncodeGridModel(g);
    ASSERT_EQ(bytes.size(), NmtHeaderSize + 12 * GridNodeSize);
    // node (i, j) at 148 + 5 (i (ny + 1) + j)
    EXPECT_EQ(bytes[NmtHeaderSize + 5 * (1 * 3 + 1) + 4], 0);
    const auto back = DecodeModel(bytes);
    ASSERT_TRUE(back && back->Grid);
    EXPECT_EQ(back->Grid->Header.Nx, 3);
    EXPECT_EQ(back->Grid->Node(2, 0).H, 99.25f);
    EXPECT_FALSE(back->Grid->Node(1, 1).Inside);

    TinBuilder b;
    ASSERT_TRUE(b.Build({pt("1", 0, 0, 1), pt("2", 10, 0, 2), pt("3", 0, 10, 3)}, {}, {}));
    const TinModel m = b.Model();
    EXPECT_EQ(m.Header.Vertices, 3);
    EXPECT_EQ(m.Header.Edges, 3);
    EXPECT_EQ(m.Header.Triangles, 1);
    EXPECT_EQ(m.Header.Hmax, 3);
    const auto tb = EncodeTinModel(m);
    // Three vertices take 24 bytes each. The three edges and the one triangle take 16 bytes each,
    // hence 4 * 16.
    EXPECT_EQ(tb.size(), NmtHeaderSize + 3 * 24 + 4 * 16);
    const auto tback = DecodeModel(tb);
    ASSERT_TRUE(tback && tback->Tin);
    EXPECT_EQ(tback->Tin->Triangles.size(), 1u);
    // A triangle model carries a negative step in its header, while a grid has its positive cell
    // size there.
    EXPECT_LT(tback->Tin->Header.Step, 0);
}

TEST(TerrainModelFileTest, DamagedFilesAreRefusedBeforeAllocating) {
    TinBuilder b;
    ASSERT_TRUE(b.Build(randomPoints(10, 3), {}, {}));
    const auto good = EncodeTinModel(b.Model());
    // The unchanged bytes must decode first. Otherwise the refusals below could come from
    // something other than the damaged field.
    ASSERT_TRUE(DecodeModel(good));
    struct Case {
        const char* what;
        std::size_t offset;
        std::int32_t value;
    };
    // The offsets follow the layout: counts in the header, then 10 vertices of 24 bytes, the
    // edges, and the triangles last. Index 10 is the smallest invalid one for vertices 0 to 9, so
    // it catches a check that is off by one.
    const Case cases[] = {
        {"vertex count beyond the size", 64, 1 << 28},
        {"negative edge count", 68, -5},
        {"triangle count beyond the size", 72, 0x7fffffff},
        {"edge vertex outside", NmtHeaderSize + 10 * 24 + 4, 10},
        {"triangle vertex negative", good.size() - 16, -1},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh copy, so exactly one field is wrong at a time.
        auto bad = good;
        std::memcpy(&bad[c.offset], &c.value, 4);
        EXPECT_FALSE(DecodeModel(bad)) << c.what;
    }
    // The header takes 148 bytes, so 100 bytes end inside it and the counts alone cannot make this
    // readable.
    EXPECT_FALSE(DecodeModel(std::vector<std::uint8_t>(good.begin(), good.begin() + 100))) << "short header";
    GridModel g = flatGrid(4, 4, 1, 0);
    auto gb = EncodeGridModel(g);
    // 25 nodes of 5 bytes follow the header. With 124 bytes left, the last node lacks its flag
    // byte.
    gb.pop_back();
    EXPECT_FALSE(DecodeModel(gb)) << "grid body one byte short";
    std::int32_t huge = 0x7fffffff;
    gb = EncodeGridModel(g);
    // Bytes 8 to 11 hold Nx. At 2147483647 even Nx + 1 no longer fits a 32-bit int, so the size
    // comparison has to cope with that as well as with the huge product.
    std::memcpy(&gb[8], &huge, 4);
    EXPECT_FALSE(DecodeModel(gb)) << "nx beyond the size";
}

TEST(TerrainModelFileTest, FilesAreReadOnlyAsFarAsTheirHeaderAsks) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString();
    const GridModel g = flatGrid(4, 4, 1, 0);
    const auto bytes = EncodeGridModel(g);
    const std::string good = folder + "/good.nmt";
    ASSERT_TRUE(WriteFileAtomically(good, bytes));
    const auto back = ReadModelFile(good);
    ASSERT_TRUE(back && back->Grid);
    EXPECT_EQ(back->Grid->Nodes.size(), g.Nodes.size());

    // A model followed by 2 GB of nothing (a sparse file): read, the rest left alone.
    const std::string padded = folder + "/padded.nmt";
    ASSERT_TRUE(WriteFileAtomically(padded, bytes));
    // The shift is done in uintmax_t because 2 << 30 does not fit a 32-bit int. Growing the file
    // this way writes no data, so the test stays quick on file systems with sparse files.
    std::filesystem::resize_file(padded, bytes.size() + (std::uintmax_t{2} << 30));
    const auto paddedBack = ReadModelFile(padded);
    ASSERT_TRUE(paddedBack && paddedBack->Grid);
    EXPECT_EQ(paddedBack->Grid->Nodes.size(), g.Nodes.size());

    const std::string cut = folder + "/cut.nmt";
    ASSERT_TRUE(WriteFileAtomically(cut, std::span(bytes.data(), bytes.size() - 1)));
    EXPECT_FALSE(ReadModelFile(cut)) << "a body one byte short";

    // Not a file: a link to an endless device, a folder.
    const std::string zero = folder + "/zero.nmt";
    // Reading this device to its end would never finish, so the reader has to turn the path down
    // instead of waiting for an end of file.
    std::filesystem::create_symlink("/dev/zero", zero);
    EXPECT_FALSE(ReadModelFile(zero));
    EXPECT_FALSE(ReadModelFile(folder));
}

TEST(TerrainModelFileTest, NamesStayInsideTheProjectFolder) {
    // Both kinds of slash are refused whatever the platform, and so are control characters and the
    // empty name. "x..y" shows that two dots in a row are refused inside a name too, not only as
    // the whole name.
    for (const char* bad : {"", "a/b", "a\\b", "..", "x..y", "a\tb", "\x01"}) EXPECT_FALSE(IsSafeFileName(bad)) << bad;
    // Spaces and letters outside ASCII are allowed, since project names may be written in Polish.
    for (const char* good : {"BezNazwy", "teren 2", "Łąka"}) EXPECT_TRUE(IsSafeFileName(good)) << good;
}

TEST(TerrainModelFileTest, XyzRecordsAre52BytesWithShortStrings) {
    std::vector<PointRecord> pts{pt("101", 1.5, 2.5, 3.5), pt("Ż2", 4, 5)};
    pts[0].code = "skarpa";
    const auto bytes = EncodeXyz(pts);
    ASSERT_EQ(bytes.size(), 104u);
    // The first byte is the length of "101": the strings are stored with a length in front, not
    // with a terminator.
    EXPECT_EQ(bytes[0], 3);
    const auto back = DecodeXyz(bytes);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].code, "skarpa");
    EXPECT_EQ(back[1].number, "Ż2");
    // The missing height must come back as exactly 1e20, or later code would take it for a real
    // one.
    EXPECT_EQ(back[1].H, 1e20);
}

TEST(VolumeTaskFileTest, NumbersLoseTrailingZerosAndRowsComeBackInFileOrder) {
    // The second argument is the largest number of decimals. Zeros are dropped only after the
    // decimal point, so 6500 with 0 decimals keeps both of its zeros.
    EXPECT_EQ(FormatTaskNumber(12.50, 2), "12.5");
    EXPECT_EQ(FormatTaskNumber(6500, 0), "6500");
    EXPECT_EQ(FormatTaskNumber(7.0, 3), "7");
    // 0.125 is exact in binary, so this is a true tie. It goes away from zero to -0.13, where
    // rounding to even would give -0.12.
    EXPECT_EQ(FormatTaskNumber(-0.125, 2), "-0.13");

    VolumeTask t;
    t.Terrain = {pt("1", 10, 20, 100.5), pt("2", 11, 1e20)};
    t.Terrain[0].code = "12";
    t.Outline = {pt("1", 10, 20)};
    t.Section = {pt("S", 1, 2, 3)};
    t.Connections = {{"1", "2"}};
    const std::string text = WriteVolumeTaskText(t, 2, 2);
    // Keys 1 to 5 are number, code, X, Y and height. The 35 characters end just after 100.5, which
    // also shows that its second decimal was dropped.
    EXPECT_EQ(text.substr(0, 35), "[1]\r\n1=1\r\n2=12\r\n3=10\r\n4=20\r\n5=100.5");
    // Point 2 has no code, Y or height, so keys 2, 4 and 5 are left out instead of being written
    // as 1e20.
    EXPECT_NE(text.find("\r\n\r\n[2]\r\n1=2\r\n3=11\r\n\r\n[O1]"), std::string::npos);
    EXPECT_NE(text.find("[L1]\r\n1=1\r\n2=2\r\n"), std::string::npos);
    const VolumeTask back = ReadVolumeTaskText(text);
    ASSERT_EQ(back.Terrain.size(), 2u);
    // A key absent from the text is read as 1e20, which makes leaving it out on writing
    // reversible.
    EXPECT_EQ(back.Terrain[1].Y, 1e20);
    EXPECT_EQ(back.Terrain[0].code, "12");
    EXPECT_EQ(back.Outline.size(), 1u);
    EXPECT_EQ(back.Section[0].H, 3);
    EXPECT_EQ(back.Connections[0].second, "2");

    VolumeTask onlyOutline;
    onlyOutline.Outline = {pt("7", 1, 2)};
    // The blank line before the outline is written even when no terrain section comes before it.
    EXPECT_EQ(WriteVolumeTaskText(onlyOutline, 2, 2).substr(0, 6), "\r\n[O1]");
    // Section [5] stands before [2] and stays first, so the order in the file decides and not the
    // section number. Plain \n line ends are accepted as well.
    const VolumeTask swapped = ReadVolumeTaskText("[5]\n1=a\n\n[2]\n1=b\n");
    ASSERT_EQ(swapped.Terrain.size(), 2u);
    EXPECT_EQ(swapped.Terrain[0].number, "a");
    EXPECT_EQ(swapped.Terrain[1].number, "b");
}

TEST(GridModelTest, CellOfTheFarEdgeStaysInTheGrid) {
    const double dx = 305.0 / 13;
    ASSERT_GT(305.0 / dx, 13.0);  // the division rounds up
    // Cells are counted from 1. Rounding the quotient up would give cell 14 here and cell 0 for
    // the coordinate 0, so both ends have to be held within 1 to 13.
    EXPECT_EQ(CellIndex(305.0, dx, 13), 13);
    EXPECT_EQ(CellIndex(0.0, dx, 13), 1);
    GridModel g = flatGrid(13, 13, dx, 50);
    // 13 * dx need not come out as exactly 305, so the far edge is set by hand to make the query
    // lie on it.
    g.Header.Xmax = g.Header.Ymax = 305.0;
    const auto h = GridHeightAt(g, 305.0, 305.0);
    ASSERT_TRUE(h);
    EXPECT_NEAR(*h, 50, 1e-9);
    EXPECT_FALSE(GridHeightAt(g, 305.1, 0));
}

TEST(GridModelTest, InverseDistanceAndSplineHonourThePoints) {
    std::vector<TerrainPoint> pts;
    for (const PointRecord& r : randomPoints(60, 5)) pts.push_back({r.X, r.Y, r.H, 0});
    IdwInterpolator idw(pts);
    SplineInterpolator spl(pts, 20);
    for (int i = 0; i < 5; ++i) {
        // The weight of a point at distance zero is large but finite, so the other points still
        // pull the result slightly. The spline passes through its points and gets the much tighter
        // 1e-6.
        EXPECT_NEAR(idw.At(pts[i].X, pts[i].Y), pts[i].H, 0.01);
        const auto s = spl.At(pts[i].X, pts[i].Y);
        ASSERT_TRUE(s);
        EXPECT_NEAR(*s, pts[i].H, 1e-6);
    }
    // A linear surface is reproduced exactly by the spline's linear part.
    for (TerrainPoint& p : pts) p.H = 100 + 0.01 * (p.X - 5000000) - 0.02 * (p.Y - 6500000);
    SplineInterpolator lin(pts, 20);
    const auto s = lin.At(5000050.0, 6500050.0);
    ASSERT_TRUE(s);
    // At 50 m from both origins the surface is 100 + 0.01 * 50 - 0.02 * 50 = 99.5.
    EXPECT_NEAR(*s, 100 + 0.5 - 1.0, 1e-6);
}

TEST(GridModelTest, CollinearNeighboursFallBackToInverseDistance) {
    std::vector<TerrainPoint> pts;
    // All points lie on Y = X, so any five neighbours are collinear and the linear part of the
    // spline has no unique solution.
    for (int i = 0; i < 8; ++i) pts.push_back({static_cast<double>(i), static_cast<double>(i), 100.0 + i, i});
    ModelSettings s;
    s.Spline = true;
    s.SplinePoints = 5;
    s.Step = 1;
    const Extent e = ExtentOf(pts);
    const GridBuild b = BuildGrid(pts, {}, s, e, 7, 7);
    // 7 intervals each way make 8 x 8 = 64 nodes, and the spline fails at every one of them.
    EXPECT_EQ(b.SingularNodes, 64);
    // A failed solve must not leave NaN or infinity in a node, since it would spread into volumes
    // and contours.
    for (const GridNode& n : b.Model.Nodes) EXPECT_TRUE(std::isfinite(n.H));
    EXPECT_NEAR(b.Model.Node(0, 0).H, 100.0, 0.02) << "weight 100 for the point on the node";
}

TEST(GridModelTest, OutlineMarksNodesAndAStopEndsTheRun) {
    std::vector<TerrainPoint> pts{{0, 0, 1, 0}, {10, 0, 2, 1}, {10, 10, 3, 2}, {0, 10, 4, 3}, {5, 5, 2.5, 4}};
    // The first corner is repeated at the end, which closes the outline. With 10 intervals over 0
    // to 10, node (i, j) lies at X = i, Y = j.
    const std::vector<PlanePoint> square{{2, 2}, {8, 2}, {8, 8}, {2, 8}, {2, 2}};
    const Extent e = ExtentOf(pts);
    ModelSettings s;
    s.Spline = false;
    const GridBuild b = BuildGrid(pts, square, s, e, 10, 10);
    EXPECT_FALSE(b.Model.Node(0, 0).Inside);
    EXPECT_TRUE(b.Model.Node(5, 5).Inside);
    EXPECT_TRUE(b.Model.Node(5, 2).Inside) << "a node on the outline counts as inside";
    EXPECT_TRUE(b.Model.Node(5, 8).Inside);
    EXPECT_FALSE(b.Model.Node(9, 5).Inside);
    EXPECT_FALSE(b.Model.Node(5, 9).Inside);
    // A single outline row has no edge: every node is outside.
    const GridBuild one = BuildGrid(pts, {{5, 5}}, s, e, 4, 4);
    for (const GridNode& n : one.Model.Nodes) EXPECT_FALSE(n.Inside);
    // The callback returns false once column reaches 3, which ends the run early and sets Stopped.
    const GridBuild stopped = BuildGrid(pts, {}, s, e, 10, 10, [](int column, int) { return column < 3; });
    EXPECT_TRUE(stopped.Stopped);
    // Only whole intervals count: 10 m holds none of 20 m, and 2.5 m holds two of 1 m.
    EXPECT_EQ(GridIntervals(10, 20), 0);
    EXPECT_EQ(GridIntervals(2.5, 1), 2);
}

TEST(GridModelTest, ClippingAndAccuracy) {
    GridModel g = flatGrid(2, 2, 1, 10);
    g.Node(0, 0).H = 20;
    g.Node(2, 2).H = -5;
    ClipGrid(g, 0, 12);
    EXPECT_EQ(g.Node(0, 0).H, 12);
    EXPECT_EQ(g.Node(2, 2).H, 0);
    GridModel f = flatGrid(2, 2, 1, 10);
    // The differences from the level surface are +0.5 and -0.5, and the third point has no height
    // and is not counted. The deviation is sqrt((0.25 + 0.25) / 2) = 0.5, so the divisor is the
    // count, not the count less one.
    const Accuracy a = GridAccuracy(f, {pt("1", 0.5, 0.5, 10.5), pt("2", 1, 1, 9.5), pt("3", 1, 1)});
    EXPECT_EQ(a.Count, 2);
    EXPECT_NEAR(a.Mean, 0, 1e-12);
    EXPECT_NEAR(a.Deviation, 0.5, 1e-12);
    EXPECT_EQ(GridAccuracy(f, {pt("1", 1, 1)}).Count, 0);
}

TEST(VolumeTest, FlatGridOverAPlaneGivesThePlanArea) {
    const GridModel g = flatGrid(4, 3, 2.0, 101.0f);
    const VolumeResult r = GridVolume(g, HorizontalPlane(100));
    EXPECT_NEAR(r.V1, 8 * 6, 1e-9);
    EXPECT_EQ(r.V2, 0);
    EXPECT_NEAR(r.P2d, 48, 1e-9);
    EXPECT_NEAR(r.P3d, r.P2d, 1e-9);
    const VolumeResult below = GridVolume(g, HorizontalPlane(103));
    // The surface lies 2 m under the plane over 48 square metres, which gives 96.
    EXPECT_NEAR(below.V2, 96, 1e-9) << "below the plane shown positive";
    // Two corners inside, reduced +1 and +3: a to V1, a/2 to P2d.
    GridModel c = flatGrid(1, 1, 1.0, 0);
    c.Node(0, 0).H = 101;
    c.Node(1, 0).H = 103;
    c.Node(0, 1).Inside = c.Node(1, 1).Inside = false;
    const VolumeResult two = GridVolume(c, HorizontalPlane(100));
    // Half the cell with a mean reduced height of 2 gives 0.5 * 2 = 1.
    EXPECT_NEAR(two.V1, 1.0, 1e-12);
    EXPECT_NEAR(two.P2d, 0.5, 1e-12);
}

TEST(VolumeTest, TrianglePartsAndPlanes) {
    // The two parts add up to the sum of the heights, here 2 - 1 + 1 = 2. The lower one is (-1)^3
    // / ((-1 - 2) * (-1 - 1)) = -1/6, which leaves 13/6 above. A third of the plan area times each
    // part is a volume.
    const PrismParts p = SplitPrism(2, -1, 1);
    EXPECT_NEAR(p.Lower, -1.0 / 6, 1e-15);
    EXPECT_NEAR(p.Upper, 13.0 / 6, 1e-15);
    EXPECT_EQ(SplitPrism(0, 1, 2).Upper, 3);
    EXPECT_EQ(SplitPrism(-1, -1, -2).Lower, -4);
    EXPECT_FALSE(PlaneThrough(pt("a", 0, 0, 1), pt("b", 1, 1, 2), pt("c", 2, 2, 3))) << "collinear in plan";
    EXPECT_FALSE(PlaneThrough(pt("a", 0, 0, 1), pt("b", 1, 0, 2), pt("c", 0, 1)));
    const auto plane = PlaneThrough(pt("a", 0, 0, 100), pt("b", 10, 0, 101), pt("c", 0, 10, 102));
    ASSERT_TRUE(plane);
    // The plane rises 0.1 per metre of X and 0.2 per metre of Y, so at (10, 10) it is 100 + 1 + 2.
    EXPECT_NEAR(plane->HeightAt(10, 10), 103, 1e-12);

    TinModel m;
    // Reduced by 100 the corners are 2, -1 and 1, the case split above, now over a plan area of
    // 50.
    m.Vertices = {{0, 0, 102}, {10, 0, 99}, {0, 10, 101}};
    m.Triangles = {TinTriangle{{0, 1, 2}}};
    const VolumeResult r = TinVolume(m, HorizontalPlane(100));
    EXPECT_NEAR(r.V1, 50.0 / 3 * 13.0 / 6, 1e-12);
    EXPECT_NEAR(r.V2, 50.0 / 3 / 6, 1e-12) << "shown positive";
    EXPECT_NEAR(r.P2d, 50, 1e-12);
}

TEST(TriangleModelTest, CountsOfTheSmallestModels) {
    TinBuilder b;
    EXPECT_FALSE(b.Build({pt("1", 0, 0, 1), pt("2", 1, 1, 1)}, {}, {}));
    ASSERT_TRUE(b.Build({pt("1", 0, 0), pt("2", 1, 0, 5), pt("3", 0, 1, 2)}, {}, {}));
    const TinModel m = b.Model();
    EXPECT_EQ(m.Vertices.size(), 3u);
    EXPECT_EQ(m.Edges.size(), 3u);
    EXPECT_EQ(m.Triangles.size(), 1u);
    EXPECT_EQ(m.Header.Hmin, 0) << "a point without height gets 0";
    for (const TinEdge& e : m.Edges) {
        // -2 marks a side with no triangle on it. With a single triangle each edge has such a
        // side.
        EXPECT_TRUE(e.Right == -2 || e.Left == -2);
        EXPECT_LT(e.V1, e.V2);
    }
}

TEST(TriangleModelTest, RandomPointsMakeAValidNetworkOverTheHull) {
    for (unsigned seed : {1u, 2u, 3u}) {
        TinBuilder b;
        const auto pts = randomPoints(200, seed);
        ASSERT_TRUE(b.Build(pts, {}, {}));
        EXPECT_EQ(b.Error, "");
        const TinModel m = b.Model();
        int hullEdges = 0;
        for (const TinEdge& e : m.Edges) {
            // Each comparison adds 0 or 1, so this counts the edges on the border of the network.
            hullEdges += (e.Right == -2) + (e.Left == -2);
            EXPECT_NE(e.Right, -1);
            EXPECT_NE(e.Left, -1);
        }
        // Euler's formula for n points with h border edges gives 2n - 2 - h triangles and 3n - 3 -
        // h edges. For n = h = 3 that is 1 and 3. A hole or an overlap would upset these counts.
        EXPECT_EQ(static_cast<int>(m.Triangles.size()), 2 * 200 - 2 - hullEdges) << seed;
        EXPECT_EQ(static_cast<int>(m.Edges.size()), 3 * 200 - 3 - hullEdges) << seed;
        double sum = 0;
        for (const TinTriangle& t : m.Triangles) {
            EXPECT_NE(area2(m, t), 0.0);
            sum += std::fabs(area2(m, t)) / 2;
        }
        EXPECT_GT(sum, 0);
        // A plane through the points is integrated exactly.
        TinModel flat = m;
        // X lies within 100 m of 5000000, so the heights run from 100 to 101. Nothing falls below
        // the plane at 100, and V1 holds the whole volume.
        for (TinVertex& v : flat.Vertices) v.H = 100 + 0.01 * (v.X - 5000000);
        const VolumeResult r = TinVolume(flat, HorizontalPlane(100));
        double expected = 0;
        for (const TinTriangle& t : flat.Triangles) {
            // Over a flat triangle the mean of the corner heights is the exact mean height, so
            // area times h is exact up to rounding.
            const double h = (flat.Vertices[t.V[0]].H + flat.Vertices[t.V[1]].H + flat.Vertices[t.V[2]].H) / 3 - 100;
            expected += std::fabs(area2(flat, t)) / 2 * h;
        }
        EXPECT_NEAR(r.V1, expected, 1e-9 * expected);
        EXPECT_NEAR(r.P2d, sum, 1e-9 * sum);
    }
}

TEST(TriangleModelTest, OutlineLimitsTheModelAndBreaklinesBecomeEdges) {
    std::vector<PointRecord> terrain;
    for (int i = 0; i <= 4; ++i)
        for (int j = 0; j <= 4; ++j)
            terrain.push_back(pt("p" + std::to_string(i) + std::to_string(j), i * 10 + 0.3 * j, j * 10 + 0.2 * i, 100 + i + j));
    terrain.push_back(pt("far", 100, 100, 1));
    // The boundary of the 5 x 5 lattice, closed.
    std::vector<PointRecord> outline;
    for (int j = 0; j < 4; ++j) outline.push_back(terrain[j]);
    for (int i = 0; i < 4; ++i) outline.push_back(terrain[i * 5 + 4]);
    for (int j = 4; j > 0; --j) outline.push_back(terrain[20 + j]);
    // Counting down to 0 repeats terrain[0] as the last row, which closes the outline.
    for (int i = 4; i >= 0; --i) outline.push_back(terrain[i * 5]);
    TinBuilder b;
    ASSERT_TRUE(b.Build(terrain, outline, {{"p10", "p32"}}));
    EXPECT_EQ(b.Error, "");
    const TinModel m = b.Model();
    EXPECT_EQ(m.Vertices.size(), terrain.size()) << "the outside point stays a vertex";
    EXPECT_EQ(m.Header.Xmax, 100);
    std::set<int> used;
    for (const TinTriangle& t : m.Triangles)
        for (int v : t.V) used.insert(v);
    EXPECT_EQ(used.size(), 25u);
    // 25 points with 16 on the boundary give 2 * 25 - 2 - 16 = 32 triangles, two for each of the
    // 16 cells.
    EXPECT_EQ(m.Triangles.size(), 32u);
    int a = -1, c = -1;
    // The vertices are found by their number, so the test does not depend on the order in which
    // the builder keeps them.
    for (int v = 0; v < static_cast<int>(b.Numbers.size()); ++v) {
        if (b.Numbers[v] == "p10") a = v;
        if (b.Numbers[v] == "p32") c = v;
    }
    ASSERT_GE(a, 0);
    ASSERT_GE(c, 0);
    EXPECT_GE(b.FindEdge(a, c), 0) << "the breakline is an edge";
    EXPECT_EQ(b.Flags[b.FindEdge(a, c)], FlagBreakline);
}


TEST(TriangleModelTest, BucketsFindTheSameTrianglesAsTheScan) {
    for (unsigned seed : {11u, 12u}) {
        const auto pts = randomPoints(1500, seed, 300);
        TinBuilder fast, plain;
        plain.UseBuckets = false;
        ASSERT_TRUE(fast.Build(pts, {}, {{"1", "2"}}));
        ASSERT_TRUE(plain.Build(pts, {}, {{"1", "2"}}));
        const TinModel a = fast.Model(), b = plain.Model();
        ASSERT_EQ(a.Triangles.size(), b.Triangles.size());
        ASSERT_EQ(a.Edges.size(), b.Edges.size());
        // Both triangle order and corner order must agree, so the bucket search may only speed up
        // the search and not change which point is picked. The sizes are asserted first because
        // the loops index both models.
        for (std::size_t t = 0; t < a.Triangles.size(); ++t) EXPECT_EQ(a.Triangles[t].V, b.Triangles[t].V) << t;
        for (std::size_t e = 0; e < a.Edges.size(); ++e) {
            EXPECT_EQ(a.Edges[e].V1, b.Edges[e].V1);
            EXPECT_EQ(a.Edges[e].Right, b.Edges[e].Right);
        }
    }
}
