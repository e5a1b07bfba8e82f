/*
 * Checks the way from a terrain model to its picture: the colours by height, the record built for
 * the OpenGL view, the keyed containers of ModelSet, and the projection and painting of SoftView.
 * Small helpers build the models in memory; tests of reading encode them into files in a temporary
 * folder, the others pass them straight to BuildViewModel or AddModel. A SoftView refers to its
 * ModelSet and takes its starting scale and centre from the loaded extent, so the set is filled
 * before the view is made. Painting goes into a QImage, whose pixels are then sampled or counted.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <cmath>
#include <set>

#include "compute/terrain/modelfile.h"
#include "compute/terrain/view3d/modelset.h"
#include "compute/terrain/view3d/softview.h"
#include "compute/terrain/view3d/viewmodel.h"
#include "platform/testsupport/qt_gui_environment.h"

using namespace kavro::terrain;
using namespace kavro::terrain::view3d;

namespace {

// nx and ny count cells, not nodes; i runs along X (northing) and j along Y (easting). Without a
// height function the surface rises 0.1 per node along X only, so all nodes of one i have equal
// height.
GridModel makeGrid(int nx, int ny, double x0 = 5500000, double y0 = 6500000, double step = 1,
                   double (*height)(int, int) = nullptr) {
    GridModel g;
    g.Header.Step = step;
    g.Header.Nx = nx;
    g.Header.Ny = ny;
    g.Header.Xmin = x0;
    g.Header.Xmax = x0 + nx * step;
    g.Header.Ymin = y0;
    g.Header.Ymax = y0 + ny * step;
    // There is one node more than cells in each direction: 4 x 4 cells have 25 nodes.
    g.Nodes.resize(static_cast<std::size_t>(nx + 1) * (ny + 1));
    for (int i = 0; i <= nx; ++i)
        for (int j = 0; j <= ny; ++j) g.Node(i, j).H = static_cast<float>(height ? height(i, j) : 100.0 + i * 0.1);
    g.Header.Hmin = 100;
    g.Header.Hmax = 100 + nx * 0.1;
    return g;
}

TinModel makeTin(std::vector<TinVertex> v, std::vector<std::array<std::int32_t, 3>> t) {
    TinModel m;
    m.Vertices = std::move(v);
    for (const auto& tr : t) m.Triangles.push_back({tr});
    for (const auto& tr : t)
        for (int k = 0; k < 3; ++k) {
            // The sides go round the triangle and are stored with the smaller index first: {1, 3,
            // 2} gives (1, 3), (2, 3), (1, 2).
            const std::int32_t a = tr[static_cast<std::size_t>(k)], b = tr[static_cast<std::size_t>((k + 1) % 3)];
            m.Edges.push_back({std::min(a, b), std::max(a, b), -2, -2});
        }
    // Called last, when the vertices, triangles and edges are all in place.
    FillTinHeader(m);
    return m;
}

// Returns the full path, so the call can stand inside the one that reads the file. EXPECT is used
// because ASSERT macros need a function returning void.
std::string writeBytes(const QTemporaryDir& dir, const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
    EXPECT_TRUE(WriteFileAtomically(path, bytes));
    return path;
}

QRgb centrePixel(const QImage& im) { return im.pixel(im.width() / 2, im.height() / 2) & 0xFFFFFF; }

}  // namespace

// Colours are in Windows order, blue in the high byte: the ramp goes from blue at the lowest
// height through green to red at the highest.
TEST(HeightRampTest, ColoursAlongTheRamp) {
    EXPECT_EQ(HeightRampColor(0), 0xFF0000u);
    EXPECT_EQ(HeightRampColor(0.5), 0x00FF00u);
    EXPECT_EQ(HeightRampColor(1), 0x0000FFu);
    EXPECT_EQ(HeightRampColor(256.0 / 1023), 0xFFFF00u);  // cyan
    // Steps 255 and 256 of 1023 give the same cyan: the first two stretches of the ramp meet
    // there.
    EXPECT_EQ(HeightRampColor(255.0 / 1023), 0xFFFFFFu - 0xFFu);
    // Positions outside 0 to 1, and NaN, give white.
    EXPECT_EQ(HeightRampColor(2), 0xFFFFFFu);
    EXPECT_EQ(HeightRampColor(-0.5), 0xFFFFFFu);
    EXPECT_EQ(HeightRampColor(std::nan("")), 0xFFFFFFu);
}

TEST(ViewModelTest, GridsAreThinnedForTheOpenGlView) {
    struct Case {
        // For 100 cells every third node is taken, 0, 3, ... 99, which makes 34 per side; node 100
        // falls off the raster. With 40 cells all 41 nodes stay.
        int n, vertices, faces;
    } cases[] = {{100, 34 * 34, 33 * 33}, {40, 41 * 41, 40 * 40}};
    for (const Case& c : cases) {
        ModelFile f;
        f.Grid = makeGrid(c.n, c.n);
        const TModelRec rec = BuildViewModel(f);
        EXPECT_EQ(rec.Vertices.size(), static_cast<std::size_t>(c.vertices)) << c.n;
        EXPECT_EQ(rec.Faces.size(), static_cast<std::size_t>(c.faces)) << c.n;
        for (const ModelFace& face : rec.Faces) {
            EXPECT_EQ(face.Count, 4);
            for (int v : face.V) ASSERT_LT(static_cast<std::size_t>(v), rec.Vertices.size());
        }
    }
    ModelFile f;
    f.Grid = makeGrid(100, 100);
    const TModelRec rec = BuildViewModel(f);
    // x easting, y northing; the last vertex is node (99, 99).
    EXPECT_DOUBLE_EQ(rec.Vertices.back().X, 6500000 + 99);
    EXPECT_DOUBLE_EQ(rec.Vertices.back().Y, 5500000 + 99);
    const double lo = rec.Vertices.front().Z, hi = rec.Vertices.back().Z;
    // Vertices 0 and 1 share the height of the first row, 34 and 35 that of the next one kept, so
    // two values counted twice give the mean of the face. Here that is about 100.15 in a range of
    // 100 to 109.9, near the blue end.
    const double mean = (rec.Vertices[0].Z * 2 + rec.Vertices[34].Z * 2) / 4;
    EXPECT_EQ(rec.Faces.front().Color, HeightRampColor((mean - lo) / (hi - lo)));
    // The corners go round the cell, not row by row; 0, 1, 34, 35 would make a crossed quad.
    EXPECT_EQ(rec.Faces.front().V, (std::array<std::int32_t, 4>{0, 1, 35, 34}));
}

TEST(ViewModelTest, TriangleModelsKeepEveryTriangle) {
    ModelFile f;
    f.Tin = makeTin({{5500000, 6500000, 10}, {5500010, 6500000, 20}, {5500000, 6500010, 30}, {5500010, 6500010, 20}},
                    {{0, 1, 2}, {1, 3, 2}});
    const TModelRec rec = BuildViewModel(f);
    ASSERT_EQ(rec.Faces.size(), 2u);
    EXPECT_EQ(rec.Faces[0].Count, 3);
    // The heights 10, 20 and 30 sum to 60. With this factor the mean falls just under 20 and the
    // ramp position just under 0.5, which an exact division by 3 would not give.
    EXPECT_EQ(rec.Faces[0].Color, HeightRampColor((60 * 0.333333333 - 10) / 20));
    // The axes change places: the second input vertex has X 5500010 as northing, which becomes Y
    // of the view.
    EXPECT_DOUBLE_EQ(rec.Vertices[1].X, 6500000);
    EXPECT_DOUBLE_EQ(rec.Vertices[1].Y, 5500010);

    ModelFile flat;
    flat.Tin = makeTin({{0, 0, 5}, {1, 0, 5}, {0, 1, 5}, {1, 1, 5}}, {{0, 1, 2}, {1, 3, 2}});
    // With all heights equal the range is zero and no ramp position can be computed, so a fixed
    // colour is expected.
    for (const ModelFace& face : BuildViewModel(flat).Faces) EXPECT_EQ(face.Color, FlatModelColor);
}

TEST(ModelSetTest, GridsAreThinnedAndKeyed) {
    QTemporaryDir dir;
    struct Case {
        // Nodes kept per side, by a coarser rule than for the OpenGL view: 100 cells keep every
        // fourth node, 0, 4, ... 100, which is 26, while 30 cells keep all 31.
        int n, kept;
    } cases[] = {{100, 26}, {30, 31}};
    for (const Case& c : cases) {
        ModelSet set;
        const GridModel g = makeGrid(c.n, c.n);
        ASSERT_TRUE(set.ReadModelFile(writeBytes(dir, "g" + std::to_string(c.n) + ".nmt", EncodeGridModel(g))));
        EXPECT_EQ(set.Vertices().size(), static_cast<std::size_t>(c.kept * c.kept));
        EXPECT_EQ(set.Faces().size(), static_cast<std::size_t>((c.kept - 1) * (c.kept - 1)));
        // Each of the kept rows has kept - 1 sides, and the same again across: 2 * 26 * 25 = 1300
        // for the thinned grid.
        EXPECT_EQ(set.Edges().size(), static_cast<std::size_t>(2 * c.kept * (c.kept - 1)));
        // The last node (index n) is kept: its key is the largest.
        const SetVertex* last = set.VertexByKey(c.kept * c.kept - 1);
        ASSERT_NE(last, nullptr);
        EXPECT_DOUBLE_EQ(last->X, g.Header.Xmax);
        EXPECT_DOUBLE_EQ(last->Y, g.Header.Ymax);
        EXPECT_FLOAT_EQ(static_cast<float>(set.Extent().Hmax), 100 + c.n * 0.1f);
        for (const auto& [key, f] : set.Faces())
            for (std::int32_t v : f.V) ASSERT_NE(set.VertexByKey(v), nullptr);
    }
}

TEST(ModelSetTest, TwoFilesShareTheContainersAndLabelsComeFromTheXyzFile) {
    QTemporaryDir dir;
    const TinModel t = makeTin({{5500000, 6500000, 10}, {5500010, 6500000, 20}, {5500000, 6500010, 30}}, {{0, 1, 2}});
    const std::string a = writeBytes(dir, "teren.nmt", EncodeTinModel(t));
    const std::string b = writeBytes(dir, "drugi.nmt", EncodeGridModel(makeGrid(2, 2, 5500100, 6500100)));
    PointRecord p;
    // Fifteen characters, to show below that a label keeps the first twelve.
    p.number = "1234567890ABCDE";
    p.X = 5500001;
    p.Y = 6500001;
    p.H = 11;
    // The labels are found by name: this file differs from teren.nmt only in its extension. The
    // second model has no such file, and that raises no warning.
    writeBytes(dir, "teren.xyz", EncodeXyz(std::span(&p, 1)));

    ModelSet set(a + "\n" + b + "\n");
    EXPECT_TRUE(set.Warnings().empty());
    EXPECT_EQ(set.Name(), "teren");
    EXPECT_EQ(set.Vertices().size(), 3u + 9u);
    EXPECT_EQ(set.Vertices().begin()->first, 0);
    // Keys run on through both files without a gap: 0 to 2 for the triangle's corners, 3 to 11 for
    // the nine grid nodes.
    EXPECT_EQ(MaxKey(set.Vertices()), 11);
    EXPECT_EQ(set.Faces().size(), 1u + 4u);
    EXPECT_EQ(set.Faces().at(0).V, (std::array<std::int32_t, 4>{0, 1, 2, 0}));
    EXPECT_EQ(set.Faces().at(1).V[0], 3);  // the grid's keys come after the triangles'
    EXPECT_EQ(set.Edges().size(), 3u + 12u);
    ASSERT_EQ(set.Labels().size(), 1u);
    EXPECT_EQ(set.Labels().at(0).Number, "1234567890AB");
    EXPECT_DOUBLE_EQ(set.Extent().Xmin, 5500000);
    // The extent covers both models: the triangle ends at 5500010, the grid at 5500100 + 2.
    EXPECT_DOUBLE_EQ(set.Extent().Xmax, 5500102);
    EXPECT_DOUBLE_EQ(set.Extent().Hmin, 10);
    // The name comes from the first line of the list, without its folder, and ends at the first
    // dot, not the last.
    EXPECT_EQ(ModelNameOfList("C:\\projekty\\p1\\model.v2.nmt\nx"), "model");
}

TEST(ModelSetTest, DamagedOrMissingFilesAreSkippedWithAWarning) {
    QTemporaryDir dir;
    std::vector<std::uint8_t> bytes = EncodeGridModel(makeGrid(10, 10));
    const std::string good = writeBytes(dir, "dobry.nmt", bytes);
    // Seven bytes short, so the header is whole but the nodes are cut off.
    bytes.resize(bytes.size() - 7);
    const std::string shortFile = writeBytes(dir, "krotki.nmt", bytes);
    const std::string header = writeBytes(dir, "naglowek.nmt", std::vector<std::uint8_t>(100, 0));
    ModelSet set(shortFile + "\n" + dir.filePath("brak.nmt").toStdString() + "\n" + header + "\n" + good);
    ASSERT_EQ(set.Warnings().size(), 3u);
    for (const std::string& w : set.Warnings()) EXPECT_EQ(w, BadModelFileText);
    EXPECT_EQ(set.Vertices().size(), 121u);
    // The good file comes last in the list and still starts at key 0: skipped files use up no
    // keys.
    EXPECT_EQ(set.Vertices().begin()->first, 0);
}

TEST(ModelSetTest, FacesAreOrderedFarthestFirst) {
    ModelSet set;
    ModelFile f;
    f.Tin = makeTin({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 2, 0}}, {{0, 1, 2}, {1, 3, 2}, {3, 4, 2}});
    set.AddModel(f, {});
    // Depths are set by hand through the vertex keys, so the order is tested without any
    // projection. A greater depth is farther away and is painted first, so that nearer faces cover
    // it.
    const double depth[] = {1, 5, 2, 3, 0};
    for (auto& [key, v] : set.Vertices()) v.Depth = depth[key];
    set.SortFacesByDepth();
    // Sums: face 0 = 8, face 1 = 10, face 2 = 5.
    EXPECT_EQ(set.FaceOrder(), (std::vector<std::int32_t>{1, 0, 2}));
    EXPECT_DOUBLE_EQ(set.Faces().at(1).DepthSum, 10);
}

TEST(SoftViewTest, ButtonsChangeTheViewWithinTheirLimits) {
    ModelSet set;
    ModelFile f;
    f.Grid = makeGrid(30, 30);
    set.AddModel(f, {});
    SoftView view(set);
    view.SetImageSize(400, 300);
    // The starting scale is 0.002 of the 30 m side, that is 0.06 m per pixel.
    EXPECT_DOUBLE_EQ(view.Scale(), 0.002 * 30);
    EXPECT_DOUBLE_EQ(view.Centre()[0], 5500015);
    // More presses than needed, to run into the limit. It is 1.5 rad, a little short of the
    // vertical at about 1.571.
    for (int i = 0; i < 20; ++i) view.TiltUp();
    EXPECT_DOUBLE_EQ(view.Elevation(), 1.5);
    for (int i = 0; i < 40; ++i) view.TiltDown();
    EXPECT_DOUBLE_EQ(view.Elevation(), -1.5);
    view.ScaleZUp();
    view.ScaleZUp();
    EXPECT_DOUBLE_EQ(view.ZScale(), 2.25);
    // Rows keep the length 1 / s.
    view.ZoomOut();
    // The scale is in metres per pixel, so a row that turns metres into pixels has the inverse as
    // its length.
    EXPECT_NEAR(std::hypot(view.RowH()[0], view.RowH()[1], view.RowH()[2]), 1 / view.Scale(), 1e-9);

    // A 10 by 10 rectangle halves s around its centre.
    const double s = view.Scale();
    // Taken before the zoom, while the old scale and centre still hold; (105, 85) is the middle of
    // the rectangle used next.
    const Vec3 under = view.ScreenToModel(105, 85);
    // The corners are passed with the larger values first, so a rectangle dragged up and to the
    // left must work as well.
    view.ZoomToRectangle(110, 90, 100, 80);
    EXPECT_DOUBLE_EQ(view.Scale(), s / 2);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(view.Centre()[static_cast<std::size_t>(k)], under[static_cast<std::size_t>(k)], 1e-6);
    // The new centre projects to the middle of the image.
    EXPECT_EQ(view.ProjectX(view.Centre(), 400), 200);
    EXPECT_EQ(view.ProjectY(view.Centre(), 300), 150);
    // A wide rectangle fits its width.
    view.ZoomToRectangle(0, 0, 200, 30);
    // The rectangle takes 200 / 400 = 0.5 of the width but only 30 / 300 = 0.1 of the height; the
    // larger share decides, so that all of it stays visible.
    EXPECT_DOUBLE_EQ(view.Scale(), s / 2 * 0.5);
}

TEST(SoftViewTest, ProjectionIsParallelAndClamped) {
    ModelSet set;
    SoftView view(set);
    view.SetImageSize(200, 100);
    EXPECT_DOUBLE_EQ(view.Scale(), 0.002);  // nothing loaded: extents count as 1
    // From the south-east with e = 0: +H goes up the screen, +X (north) away.
    EXPECT_LT(view.ProjectY({0, 0, 0.1}, 100), 50);
    // Offsets stop at 30000 pixels from the image centre. Unclamped, this point would lie some
    // 5e11 pixels away, beyond the range of int.
    EXPECT_EQ(view.ProjectY({0, 0, 1e9}, 100), 50 - 30000);
    // A pixel fixes only two coordinates; the point returned is the one at the depth of the view's
    // centre, hence the depth 0 below.
    const Vec3 p = view.ScreenToModel(120, 30);
    EXPECT_EQ(view.ProjectX(p, 200), 120);
    EXPECT_EQ(view.ProjectY(p, 100), 30);
    EXPECT_NEAR(view.ProjectDepth(p), 0, 1e-9);
}

TEST(SoftViewTest, FlatModelIsCyanOnScreenAndWhiteOnPaper) {
    ModelSet set;
    ModelFile f;
    f.Grid = makeGrid(4, 4, 5500000, 6500000, 10, [](int, int) { return 50.0; });
    set.AddModel(f, {});
    SoftView view(set);
    view.SetImageSize(200, 200);
    for (int i = 0; i < 10; ++i) view.TiltUp();  // look down on it
    QImage im(200, 200, QImage::Format_RGB32);
    {
        QPainter p(&im);
        view.Redraw(p);
    }
    // Inside a cell (the centre of the image is a node, on the outlines).
    const Vec3 cell{view.Centre()[0] + 5, view.Centre()[1] + 5, 50};
    EXPECT_EQ(im.pixel(view.ProjectX(cell, 200), view.ProjectY(cell, 200)) & 0xFFFFFF, 0xFFFF00u);  // $00FFFF (BGR) is yellow

    // The page is projected through the same set, which stores screen positions in its vertices.
    // The scale and one such position are remembered to show that both are restored.
    const double s = view.Scale();
    const int x0 = set.Vertices().begin()->second.Sx;
    QImage page(400, 600, QImage::Format_RGB32);
    // Grey marks what the painting leaves untouched, so white found later was really painted.
    page.fill(Qt::gray);
    {
        QPainter p(&page);
        view.PaintPage(p, 400, 600, false);
    }
    int white = 0, other = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QRgb c = page.pixel(x, y) & 0xFFFFFF;
            white += c == 0xFFFFFF;
            // Counts pixels that are neither white, black nor background. Expecting none also
            // rules out blended shades along the lines.
            other += c != 0xFFFFFF && c != 0 && c != (QColor(Qt::gray).rgb() & 0xFFFFFF);
        }
    EXPECT_GT(white, 1000);
    EXPECT_EQ(other, 0);
    EXPECT_DOUBLE_EQ(view.Scale(), s);
    EXPECT_EQ(set.Vertices().begin()->second.Sx, x0);
}

TEST(SoftViewTest, WorkingAreaOnlyHidesOutsideCellsAndCutsOneCornerCells) {
    // A 2 x 1 grid of cells; only node (0, 0) is inside.
    ModelSet set;
    ModelFile f;
    // Heights are 5, 6 and 7 along X, so the two cells lie at 0.25 and 0.75 of the range and get
    // clearly different colours.
    f.Grid = makeGrid(2, 1, 0, 0, 10, [](int i, int) { return 5.0 + i; });
    for (GridNode& n : f.Grid->Nodes) n.Inside = false;
    f.Grid->Node(0, 0).Inside = true;
    set.AddModel(f, {});
    SoftView view(set);
    view.SetImageSize(300, 300);
    view.ZoomOut();  // the whole model inside the image
    for (int i = 0; i < 15; ++i) view.TiltUp();
    const auto draw = [&] {
        QImage im(300, 300, QImage::Format_RGB32);
        QPainter p(&im);
        view.Redraw(p);
        // The painter must finish before the image is returned; otherwise it would still be active
        // on im while the result is handed over.
        p.end();
        return im;
    };
    // Cell means 5.5 and 6.5 of 5 .. 7: cyan and yellow.
    const auto count = [](const QImage& im, QRgb colour) {
        int n = 0;
        for (int y = 0; y < im.height(); ++y)
            for (int x = 0; x < im.width(); ++x) n += (im.pixel(x, y) & 0xFFFFFF) == colour;
        return n;
    };
    // QImage pixels have red in the high byte, the reverse of the ramp's order, so cyan is
    // 0x00FFFF here and 0xFFFF00 in the ramp test.
    const QRgb cyan = 0x00FFFF, yellow = 0xFFFF00;
    const QImage whole = draw();
    view.WorkingAreaOnly = true;
    const QImage part = draw();
    // Both colours must be present in the full picture; otherwise the ratio and the zero count
    // below would prove nothing.
    ASSERT_GT(count(whole, cyan), 100);
    ASSERT_GT(count(whole, yellow), 100);
    // The cell with one inside corner shows as the triangle of that corner,
    // half of it; the cell with none disappears.
    EXPECT_NEAR(static_cast<double>(count(part, cyan)) / count(whole, cyan), 0.5, 0.05);
    EXPECT_EQ(count(part, yellow), 0);
}
