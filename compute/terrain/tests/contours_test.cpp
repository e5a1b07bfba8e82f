/*
 * Tests contour cutting and thinning, height classes, the transfer of contours and triangles to
 * the map, and the triangle drawing window. The plain tests call the functions directly on small
 * models, mostly built by gridOf and fileOf. The fixture tests drive a VolumeFrame from a model
 * file in the project through to the database rows: ModelContourRun answers its dialogs with
 * callbacks, and MeshToMapRun builds on that with a triangle model. Tests change the frame's
 * parameters or the callbacks' answers after SetUp and before the run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>

#include "compute/terrain/modelcontours.h"
#include "compute/terrain/tindrawing.h"
#include "compute/terrain/volumeframe.h"
#include "core/edits/tests/edits_fixture.h"
#include "platform/db/query.h"

using namespace kavro::terrain;
using kavro::db::Value;
using kavro::edits::ContourSegment;

namespace {

// A grid over (0,0)-(nx*step, ny*step) with heights from f(x, y).
template <class F>
GridModel gridOf(int nx, int ny, double step, F f) {
    GridModel g;
    g.Header.Step = step;
    g.Header.Nx = nx;
    g.Header.Ny = ny;
    g.Header.Xmin = 0;
    g.Header.Xmax = nx * step;
    g.Header.Ymin = 0;
    g.Header.Ymax = ny * step;
    // Cells need one more node than their count in each direction: 1 by 1 cells have 4 nodes.
    g.Nodes.resize(static_cast<std::size_t>(nx + 1) * (ny + 1));
    double lo = 1e20, hi = -1e20;
    for (int i = 0; i <= nx; ++i)
        for (int j = 0; j <= ny; ++j) {
            // Heights are stored as float, so the header's range is taken from the rounded value
            // and agrees with the nodes.
            const float h = static_cast<float>(f(i * step, j * step));
            g.Node(i, j) = {h, true};
            lo = std::min(lo, static_cast<double>(h));
            hi = std::max(hi, static_cast<double>(h));
        }
    g.Header.Hmin = lo;
    g.Header.Hmax = hi;
    return g;
}

// Takes the grid by value and leaves Tin unset, so the caller's grid can be used again.
ModelFile fileOf(GridModel g) {
    ModelFile m;
    m.Grid = std::move(g);
    return m;
}

}  // namespace

// Cuts a single cell whose four corner heights and valid flags come from a table. Levels are
// multiples of the step, and a segment joins the points where one level crosses two sides.
TEST(ModelContourCut, GridCellsAreCutAsQuadrilaterals) {
    struct Case {
        const char* what;
        // Corners run round the cell, so neighbours in the array share a side; the table `at`
        // below maps them to nodes in the same order.
        std::array<float, 4> h;  // (0,0) (1,0) (1,1) (0,1)
        std::array<bool, 4> valid;
        double step;
        std::vector<ContourSegment> expected;
    };
    // In the first case 11 lies half-way between 10 and 12, so it crosses the bottom and the top
    // side at 0.5. In the saddle all four sides are crossed at their middles, and the crossings
    // are joined bottom to right and top to left. A level touching one node alone is expected as a
    // segment of zero length.
    const Case cases[] = {
        {"a level across two sides; the top side on the level gives nothing", {10, 12, 12, 10},
         {true, true, true, true}, 1, {{0.5, 0, 0.5, 1, 11, true, false}}},
        {"a level through one node only", {11, 10, 10, 10}, {true, true, true, true}, 1,
         {{0, 0, 0, 0, 11, true, false}}},
        {"a level through two nodes gives nothing", {11, 11, 10, 10}, {true, true, true, true}, 1, {}},
        {"a saddle: two segments", {10, 12, 10, 12}, {true, true, true, true}, 1,
         {{0.5, 0, 1, 0.5, 11, true, false}, {0.5, 1, 0, 0.5, 11, true, false}}},
        {"three valid nodes: the fourth's stored height is used", {10, 12, 12, 10}, {true, true, false, true}, 1,
         {{0.5, 0, 0.5, 1, 11, true, false}}},
        {"two valid nodes: skipped", {10, 12, 12, 10}, {true, false, false, true}, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The zero heights are placeholders replaced just below. The header keeps Hmin = Hmax = 0,
        // so a cut that relied on the header's range would find none of the expected levels.
        GridModel g = gridOf(1, 1, 2, [](double, double) { return 0.0; });
        const int at[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int k = 0; k < 4; ++k) g.Node(at[k][0], at[k][1]) = {c.h[k], c.valid[k]};
        const ModelCut cut = CutModel(fileOf(g), c.step);
        ASSERT_EQ(cut.State, ModelCut::Status::Done);
        // The expected ends are in cell units; the cell is 2 m.
        std::vector<ContourSegment> want = c.expected;
        for (ContourSegment& s : want) {
            s.X1 *= 2, s.Y1 *= 2, s.X2 *= 2, s.Y2 *= 2;
        }
        // Must stop the test on a mismatch, since the loop below indexes both vectors by the
        // expected size.
        ASSERT_EQ(cut.Segments.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            const ContourSegment& s = cut.Segments[i];
            EXPECT_NEAR(s.X1, want[i].X1, 1e-12);
            EXPECT_NEAR(s.Y1, want[i].Y1, 1e-12);
            EXPECT_NEAR(s.X2, want[i].X2, 1e-12);
            EXPECT_NEAR(s.Y2, want[i].Y2, 1e-12);
            EXPECT_EQ(s.Level, want[i].Level);
        }
    }
}

// Checks that neighbouring cells get the very same level value, without which their segments could
// not be chained, and that a cut with too many levels is refused as a whole.
TEST(ModelContourCut, LevelsAreWholeStepsOnBothSidesOfACellSide) {
    // Two cells one above the other whose sides reach different heights
    // (93.57 .. 93.59): stepping down from each side's top drifts apart
    // near 93.5; whole steps give one level and one line through both.
    const GridModel g = gridOf(1, 2, 1, [](double x, double y) { return 93.43 + 0.14 * x + 0.01 * y; });
    const ModelCut cut = CutModel(fileOf(g), 0.1);
    ASSERT_EQ(cut.State, ModelCut::Status::Done);
    std::set<double> levels;
    for (const ContourSegment& s : cut.Segments) levels.insert(s.Level);
    // The left side runs from 93.43 to 93.45 and the right from 93.57 to 93.59, so 93.5 is the
    // only multiple of 0.1 between them. The set compares exactly: a level differing in its last
    // bits would appear as a second entry.
    EXPECT_EQ(levels, (std::set<double>{93.5}));
    const auto lines = kavro::edits::ChainContourSegments(cut.Segments);
    ASSERT_EQ(lines.size(), 1u);
    // Two segments have four ends; the crossing at y = 1 is shared and must be merged, which
    // leaves y = 0, 1 and 2.
    EXPECT_EQ(lines[0].Points.size(), 3u);
    // Too many levels on one side end the cut with nothing.
    const GridModel steep = gridOf(1, 1, 1, [](double x, double) { return 100 + 30 * x; });
    // A rise of 30 within one cell at a step of 0.1 means about 300 levels on a side.
    const ModelCut refused = CutModel(fileOf(steep), 0.1);
    EXPECT_EQ(refused.State, ModelCut::Status::TooManyLevels);
    EXPECT_TRUE(refused.Segments.empty());
}

// Cuts one triangle and checks the direction of its segment, then stops a grid cut through the
// progress callback.
TEST(ModelContourCut, TrianglesAndStops) {
    ModelFile m;
    m.Tin = TinModel{};
    m.Tin->Vertices = {{0, 0, 10}, {10, 0, 12}, {0, 10, 12}};
    m.Tin->Triangles = {TinTriangle{{0, 1, 2}}};
    const ModelCut cut = CutModel(m, 1);
    // A, C, B: the level 11 enters on A-C first.
    // 12 lies on B and C (nothing); 11 crosses A-C, then B-A.
    ASSERT_EQ(cut.Segments.size(), 1u);
    EXPECT_EQ(cut.Segments[0].Level, 11);
    EXPECT_NEAR(cut.Segments[0].X1, 0, 1e-12);
    EXPECT_NEAR(cut.Segments[0].Y1, 5, 1e-12);
    EXPECT_NEAR(cut.Segments[0].X2, 5, 1e-12);
    EXPECT_NEAR(cut.Segments[0].Y2, 0, 1e-12);

    const GridModel g = gridOf(5, 5, 1, [](double x, double y) { return x + y; });
    int calls = 0;
    // The callback gets the column, counted from 1, and the number of columns. Returning false at
    // column 2 must end the cut there, so exactly two calls are expected out of five.
    const ModelCut stopped = CutModel(fileOf(g), 1, [&](int column, int columns) {
        EXPECT_EQ(columns, 5);
        EXPECT_EQ(column, ++calls);
        return column < 2;
    });
    EXPECT_EQ(stopped.State, ModelCut::Status::Stopped);
    EXPECT_EQ(calls, 2);
}

// The factor is an angle in grads: an inner vertex goes when the line bends there by less. Factor
// 5 removes the bend of about 2.5 grads and factor 2 keeps it. On a closed line the first point is
// not repeated at the end.
TEST(ModelContourGeneralise, RemovesNearlyStraightVerticesOnly) {
    using Pts = std::vector<std::array<double, 2>>;
    struct Case {
        const char* what;
        Pts in;
        bool closed;
        int grads;
        Pts out;
    };
    // 0.2 m off two 10 m legs: about 2.5 grads from straight.
    const Case cases[] = {
        {"factor 0 removes nothing", {{0, 0}, {10, 0}, {20, 0}, {30, 0}}, false, 0, {{0, 0}, {10, 0}, {20, 0}, {30, 0}}},
        {"straight inner vertices go; the last but one stays", {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}}, false, 5,
         {{0, 0}, {30, 0}, {40, 0}}},
        {"a bend above the factor stays", {{0, 0}, {10, 0}, {10, 10}, {20, 10}, {30, 10}}, false, 5,
         {{0, 0}, {10, 0}, {10, 10}, {20, 10}, {30, 10}}},
        {"a small bend below the factor goes", {{0, 0}, {10, 0.2}, {20, 0}, {30, 0}}, false, 5, {{0, 0}, {20, 0}, {30, 0}}},
        {"the same bend stays with a smaller factor", {{0, 0}, {10, 0.2}, {20, 0}, {30, 0}}, false, 2,
         {{0, 0}, {10, 0.2}, {20, 0}, {30, 0}}},
        {"a closed square keeps its corners", {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}, true, 5,
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // GeneraliseContour works in place, so it gets a copy. The exact comparison holds because
        // vertices are only dropped, never moved.
        Pts p = c.in;
        GeneraliseContour(p, c.closed, c.grads);
        EXPECT_EQ(p, c.out);
    }
}

namespace {

// The volume window over table T1 of the edit fixture, with a grid model
// "teren" written into the project.
class ModelContourRun : public edits_test::EditsFixture {
protected:
    // The base fixture comes first, as the layers and paths below need its project. The work
    // table's name is set before AttachPointTables; the test without a work table likewise
    // releases the tables, changes the name and attaches again.
    void SetUp() override {
        EditsFixture::SetUp();
        addLayer(2, "dzialki", "d");
        addLayer(3, "opisy");
        f.Env.Options = options_;
        f.Env.Options.WorkTableName = "T1";
        f.Env.ProjectsDir = ProjectsDir;
        f.AttachPointTables(&list());
        f.ContourWorkFile = work();
        f.Params.ModelName = "teren";
        f.Params.Generalisation = 0;
        // Accepts the dialog without touching the parameters, so a test's own settings in f.Params
        // are what the run uses.
        f.AskContourParameters = [](VolumeParams&) { return true; };
        // Records what was offered and reads `chosen` at the time of the call, so a test can still
        // change the answer after SetUp.
        f.ChooseContourLayer = [this](const std::vector<LayerChoice>& layers) {
            offered = layers;
            return chosen;
        };
        f.RedrawMap = [this] { ++redraws; };
    }
    // Undoes SetUp in reverse: the tables are released before the base fixture goes. Removing a
    // work file that was never written merely fails, and the result is ignored.
    void TearDown() override {
        f.ReleasePointTables();
        std::remove(work().c_str());
        EditsFixture::TearDown();
    }
    std::string work() const { return root_ + "/warstw.rys"; }
    // The file name must match the "teren" in Params.ModelName. A failed ASSERT here leaves only
    // this helper; the calling test runs on.
    void writeGrid(const GridModel& g) { ASSERT_TRUE(WriteFileAtomically(project() + "/teren.nmt", EncodeGridModel(g))); }
    std::vector<std::string> shown() const {
        std::vector<std::string> out;
        for (const auto& s : ui_.shown()) out.push_back(s.message.text);
        return out;
    }
    // Counts the stored contour objects; `where` is appended to an existing condition and so has
    // to begin with " AND".
    std::int64_t contours(const std::string& where = "") {
        return sql("SELECT count(*) FROM \"T1.map/o.db\" WHERE Typ IN ('h', 'H')" + where);
    }
    VolumeFrame f;
    std::vector<LayerChoice> offered;
    // Layer 3 is "opisy" from SetUp; -1 stands for a cancelled chooser.
    std::int32_t chosen = 3;
    int redraws = 0;
};

}  // namespace

// Follows closed contours from the model file to the objects, the vertices and the label in the
// database.
TEST_F(ModelContourRun, ACircularHillGoesOnTheChosenLayerByClass) {
    // A cone 110 at (10,10) falling 1 m per metre onto a plain at 100.5, cut
    // by 1 m: rings 101 .. 109 (110 touches the apex alone).
    writeGrid(gridOf(40, 40, 0.5, [](double x, double y) { return std::max(100.5, 110 - std::hypot(x - 10, y - 10)); }));
    f.Params.Thick = true;
    f.Params.ThickInterval = 5;
    f.Params.Continuous = true;
    f.Params.ContinuousInterval = 1;
    f.Params.ContourLabels = {true, false, false, false};
    // On failure the last message shown to the user is printed; the check for empty keeps back()
    // off an empty vector.
    ASSERT_TRUE(f.ComputeContours()) << (shown().empty() ? "" : shown().back());
    // The parcel layer is not offered.
    std::set<std::string> names;
    for (const LayerChoice& l : offered) names.insert(l.Name);
    EXPECT_EQ(names.count("dzialki"), 0u);
    ASSERT_EQ(names.count("opisy"), 1u);
    EXPECT_EQ(f.LastContours.Objects, 9);
    EXPECT_EQ(contours(" AND Warstwa = 3"), 9);
    // In a closed contour one vertex points back to its object through Next, so nine rings give
    // nine such rows.
    EXPECT_EQ(sql("SELECT count(*) FROM \"T1.map/l.db\" l, \"T1.map/o.db\" o WHERE l.Next = o.Id"), 9)
        << "rings are closed contours";
    // With an index interval of 5, only 105 among 101 .. 109 is a multiple; the other eight fall
    // to the continuous class.
    EXPECT_EQ(contours(" AND Typ_l = 769"), 1) << "105 is the index contour";
    EXPECT_EQ(contours(" AND Typ_l = 1"), 8);
    // Only the index class is labelled.
    EXPECT_EQ(f.LastContours.Labels, 1);
    kavro::db::Query q(project());
    q.exec("SELECT Napis, Warstwa FROM \"T1.map/n.db\"");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.asString(0), "105.0");
    EXPECT_EQ(q.asInteger(1), 3);
    q.close();
    EXPECT_EQ(redraws, 1);
}

// The work file and the map are filled differently: the file holds each metre level, while the map
// gets only the levels of the classes switched on.
TEST_F(ModelContourRun, OnlyTheIndexClassCutsByOneMetreAndStoresItsOwn) {
    writeGrid(gridOf(20, 4, 1, [](double x, double) { return 100.5 + x; }));
    f.Params.Thick = true;
    f.Params.ThickInterval = 5;
    f.Params.Continuous = f.Params.Auxiliary = f.Params.Supplementary = false;
    ASSERT_TRUE(f.ComputeContours());
    // Levels 101 .. 120, half-way between the node columns.
    const auto segments = kavro::edits::ReadContourWorkFile(work());
    // Checked before it is dereferenced below, since the read may give no value.
    ASSERT_TRUE(segments);
    std::set<double> levels;
    for (const ContourSegment& s : *segments) levels.insert(s.Level);
    EXPECT_TRUE(levels.count(101) && levels.count(119)) << "the work file has every metre";
    // Stored: 105, 110, 115, 120.
    EXPECT_EQ(contours(), 4);
    EXPECT_EQ(contours(" AND Typ_l = 769"), 4);
}

// Runs the same model twice, without and with thinning, to show that a long line is split without
// losing vertices and that a thinned one no longer needs splitting.
TEST_F(ModelContourRun, LongLinesAreSplitAndGeneralisationThinsThem) {
    // Straight contours across 3000 cells: 3001 vertices each.
    writeGrid(gridOf(2, 3000, 0.1, [](double x, double) { return 100.5 + 10 * x; }));
    f.Params.Thick = false;
    f.Params.Continuous = true;
    f.Params.ContinuousInterval = 1;
    f.Params.ContourLabels = {false, false, false, false};
    ASSERT_TRUE(f.ComputeContours());
    // Levels 101 and 102, each in two pieces sharing a joint.
    ASSERT_EQ(f.LastContours.Objects, 4);
    // Each line stores its 3001 vertices plus one more, because the joint belongs to both pieces.
    EXPECT_EQ(sql("SELECT count(*) FROM \"T1.map/l.db\""), 2 * (3001 + 1));
    EXPECT_EQ(sql("SELECT count(DISTINCT round(Y, 6)) FROM \"T1.map/l.db\""), 3001) << "no vertex is lost";

    // Clears the first run's objects and vertices, or the vertex count below would include them.
    sql("DELETE FROM \"T1.map/o.db\"");
    sql("DELETE FROM \"T1.map/l.db\"");
    f.Params.Generalisation = 5;
    ASSERT_TRUE(f.ComputeContours());
    EXPECT_EQ(f.LastContours.Objects, 2);
    // A straight open line keeps its first, last but one and last vertex, as in the
    // GeneraliseContour cases, hence 3 rows for each of the two levels.
    EXPECT_EQ(sql("SELECT count(*) FROM \"T1.map/l.db\""), 2 * 3);
}

// Each case spoils one condition of an otherwise working run and checks the message and that no
// contour is stored.
TEST_F(ModelContourRun, RunsThatCannotGoOnSaySoAndStoreNothing) {
    writeGrid(gridOf(4, 4, 1, [](double x, double) { return 100 + x; }));
    struct Case {
        const char* what;
        std::function<void()> setUp;
        std::string message;  // "" none
    };
    const Case cases[] = {
        {"no model name", [this] { f.Params.ModelName = ""; }, "Brak pliku zawierającego dane modelu terenu"},
        {"a path for a name", [this] { f.Params.ModelName = "../teren"; }, "Błędna nazwa modelu lub błąd w czasie otwierania zbioru"},
        {"no such model", [this] { f.Params.ModelName = "inny"; }, "Błędna nazwa modelu lub błąd w czasie otwierania zbioru"},
        {"the layer chooser cancelled", [this] { chosen = -1; }, ""},
        {"the dialog cancelled", [this] { f.AskContourParameters = [](VolumeParams&) { return false; }; }, ""},
        {"too fine a step", [this] {
             f.Params.Supplementary = true;
             // The model rises 1 m per cell, so this interval would put about 1000 levels on one
             // cell side.
             f.Params.SupplementaryInterval = 0.001;
         }, "Za małe cięcie warstwicowe"},
        {"the work file cannot be written", [this] { f.ContourWorkFile = root_ + "/no/such/warstw.rys"; },
         "Błąd w czasie operacji dyskowych lub pełny dysk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one frame, so whatever a case may have changed is put back before its
        // setUp runs. Clearing the messages makes the count below that of this case alone.
        ui_.clear();
        f.Params.ModelName = "teren";
        f.Params.Supplementary = false;
        f.ContourWorkFile = work();
        f.AskContourParameters = [](VolumeParams&) { return true; };
        chosen = 1;
        c.setUp();
        EXPECT_FALSE(f.ComputeContours());
        const std::vector<std::string> texts = shown();
        // A dialog cancelled by the user ends the run silently; other failures show exactly one
        // message.
        if (c.message.empty()) EXPECT_TRUE(texts.empty());
        else {
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0], c.message);
        }
        EXPECT_EQ(contours(), 0);
    }
    // Without a work table.
    f.ReleasePointTables();
    f.Env.Options.WorkTableName = "";
    f.AttachPointTables(&list());
    ui_.clear();
    EXPECT_FALSE(f.ComputeContours());
    ASSERT_FALSE(shown().empty());
    EXPECT_EQ(shown().back(), "Brak zbioru roboczego. Opcja niedostępna !");
}

// Covers the choice of a class by height and the two ways of filling the class rows.
TEST(HeightClasses, ColoursAndDivisions) {
    const std::vector<HeightClass> classes = {{1, 100, 105, 0x0000FF}, {2, 105, 110, -1}, {3, 110, 115, 0x00FF00}};
    struct Case {
        double h;
        std::int32_t colour;
    };
    // A class includes its lower bound but not its upper: 104.99 is in the first, 105 in the
    // second. Heights below the first class take its colour, and those from the last upper bound
    // up take the last one's.
    for (const Case& c : {Case{99, 0x0000FF}, Case{100, 0x0000FF}, Case{104.99, 0x0000FF}, Case{105, -1},
                          Case{112, 0x00FF00}, Case{115, 0x00FF00}, Case{200, 0x00FF00}})
        EXPECT_EQ(ColourForHeight(classes, c.h), c.colour) << c.h;
    // With no classes the answer is -1, the same value as a class without a colour.
    EXPECT_EQ(ColourForHeight({}, 100), -1);

    using Rows = std::vector<std::array<double, 2>>;
    const auto bounds = [](const std::vector<HeightClass>& r) {
        Rows out;
        for (const HeightClass& c : r) out.push_back({c.H1, c.H2});
        return out;
    };
    std::vector<HeightClass> rows;
    // Splits the range evenly: (120 - 100) / 4 gives classes 5 high.
    DivideIntoClasses(rows, 4, 100, 120);
    EXPECT_EQ(bounds(rows), (Rows{{100, 105}, {105, 110}, {110, 115}, {115, 120}}));
    for (const HeightClass& c : rows) EXPECT_EQ(c.Colour, -1);
    rows.clear();
    // Bounds are multiples of the interval that enclose the range: 101.3 goes down to 100 and
    // 118.9 up to 120, which makes four rows.
    DivideByInterval(rows, 5, 101.3, 118.9);
    EXPECT_EQ(bounds(rows), (Rows{{100, 105}, {105, 110}, {110, 115}, {115, 120}}));
    // Existing rows keep their colours; surplus rows past the top become 0-0.
    rows[0].Colour = 0x123456;
    DivideByInterval(rows, 10, 101.3, 118.9);
    EXPECT_EQ(bounds(rows), (Rows{{100, 110}, {110, 120}, {0, 0}, {0, 0}}));
    EXPECT_EQ(rows[0].Colour, 0x123456);
    // Nothing for numbers that are no division.
    DivideIntoClasses(rows, 0, 100, 120);
    DivideByInterval(rows, -5, 100, 120);
    EXPECT_EQ(bounds(rows), (Rows{{100, 110}, {110, 120}, {0, 0}, {0, 0}}));
}

namespace {

// Reuses the contour fixture's project, layers and frame, but stores a triangle model under the
// same name and answers the mesh dialogs.
class MeshToMapRun : public ModelContourRun {
protected:
    void SetUp() override {
        ModelContourRun::SetUp();
        f.HeightClassFile = root_ + "/trojk.db";
        f.AskModelChoice = [](VolumeParams&) { return true; };
        // Keeps the height range and layers the dialog was given; returning an empty `choice`
        // cancels it.
        f.AskMeshSettings = [this](double lo, double hi, const std::vector<LayerChoice>& layers) {
            range = {lo, hi};
            offered = layers;
            return choice;
        };
        // A square of two triangles whose corner (0.004, 0.003) is within
        // the tolerance (0.01) of point 1 at (0, 0).
        TinModel m;
        // The first corner is 0.005 from point 1 (a 3-4-5 triangle in millimetres), below the
        // tolerance, so it should be matched to that point. The triangles share the edge between
        // vertices 0 and 2.
        m.Vertices = {{0.004, 0.003, 100}, {5, 0, 101}, {5, 5, 102}, {0, 5, 103}};
        m.Triangles = {TinTriangle{{0, 1, 2}}, TinTriangle{{0, 2, 3}}};
        // The header is filled once the vertices and triangles are in place, and before encoding.
        FillTinHeader(m);
        EXPECT_TRUE(WriteFileAtomically(project() + "/teren.nmt", EncodeTinModel(m)));
    }
    std::optional<MeshChoice> choice = MeshChoice{3, true};
    std::array<double, 2> range{};
};

}  // namespace

// Follows two triangles to the map: corner points are reused or created, and each area is coloured
// by its mean height.
TEST_F(MeshToMapRun, TrianglesShareTheirCornersAndTakeTheirClassColours) {
    EnsureHeightClassTable(f.HeightClassFile);
    // The means are (100 + 101 + 102) / 3 = 101, below the bound 101.5, and (100 + 102 + 103) / 3
    // = 101.67, above it. The second class has -1, no colour.
    std::vector<HeightClass> classes = {{0, 100, 101.5, 0x0000FF}, {0, 101.5, 105, -1}};
    WriteHeightClasses(f.HeightClassFile, classes);
    EXPECT_EQ(ReadHeightClasses(f.HeightClassFile).size(), 2u);
    const std::int64_t pointsBefore = sql("SELECT count(*) FROM \"T1.db\"");
    ASSERT_TRUE(f.MeshToMap()) << (shown().empty() ? "" : shown().back());
    EXPECT_EQ(range, (std::array<double, 2>{100, 103}));
    ASSERT_EQ(f.LastMesh.ObjectIds.size(), 2u);
    // Six triangle corners are four distinct vertices; one matches point 1, which leaves three to
    // create.
    EXPECT_EQ(f.LastMesh.NewPoints, 3) << "the shared corners are made once, the first one is point 1";
    EXPECT_EQ(sql("SELECT count(*) FROM \"T1.db\"") - pointsBefore, 3);
    EXPECT_EQ(sql("SELECT count(*) FROM \"T1.db\" WHERE pomoc = 2147483647 AND warstwa = 3 AND Kod = -1 "
                  "AND Numer = '@' || Id_p AND h IS NOT NULL"), 3);
    EXPECT_EQ(sql("SELECT count(*) FROM \"T1.map/o.db\" WHERE Typ = 'z' AND Warstwa = 3 AND Typ_l = 0"), 2);
    // Both triangles use point 1 at its own coordinates.
    EXPECT_EQ(sql("SELECT count(*) FROM \"T1.map/l.db\" WHERE Id_p = 1 AND X = 0 AND Y = 0"), 2);
    // Mean 101 takes the first class's colour; mean 101.67 the unfilled class.
    EXPECT_EQ(sql("SELECT wzor_kolor FROM \"T1.map/o.db\" WHERE Id_o = ?", {Value(f.LastMesh.ObjectIds[0])}), 0x0000FF);
    EXPECT_EQ(sql("SELECT wzor FROM \"T1.map/o.db\" WHERE Id_o = ?", {Value(f.LastMesh.ObjectIds[0])}), 1);
    // A missing pattern reads as 0 here, so an object without one passes as unfilled.
    EXPECT_NE(sql("SELECT coalesce(wzor, 0) FROM \"T1.map/o.db\" WHERE Id_o = ?", {Value(f.LastMesh.ObjectIds[1])}), 1);
    EXPECT_EQ(redraws, 1);
    // Every layer is offered, in number order.
    ASSERT_GE(offered.size(), 2u);
    // The strict comparison also rules out a layer offered twice.
    for (std::size_t i = 1; i < offered.size(); ++i) EXPECT_LT(offered[i - 1].Nr, offered[i].Nr);
}

// Two refusals in one test: cancelling is silent, while a grid model gives a message.
TEST_F(MeshToMapRun, AGridModelOrACancelledDialogWritesNothing) {
    choice = std::nullopt;
    EXPECT_FALSE(f.MeshToMap());
    EXPECT_TRUE(shown().empty());
    EXPECT_TRUE(std::filesystem::exists(f.HeightClassFile)) << "the dialog's table is made when missing";
    writeGrid(gridOf(2, 2, 1, [](double x, double) { return 100 + x; }));
    // The choice is set again so that the second refusal comes from the model and not from a
    // cancelled dialog. No messages were cleared, so the single one must belong to this run.
    choice = MeshChoice{3, false};
    EXPECT_FALSE(f.MeshToMap());
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0], "Opcja dostępna tylko dla modelu zbudowanego na bazie trójkątów");
    EXPECT_EQ(sql("SELECT count(*) FROM \"T1.map/o.db\""), 0);
}

// Works the drawing by pixel clicks inside the builder's callback, while edges and flags can still
// be looked up and changed.
TEST(TinDrawingWindow, PicksFlipsAndDrawsBreaklines) {
    // The builder hands the drawing its arrays before they become triples.
    TinBuilder b;
    std::vector<PointRecord> pts = {{"1", 0, 0, 100, ""}, {"2", 0, 10, 101, ""}, {"3", 10, 10, 102, ""},
                                    {"4", 10, 0, 103, ""}, {"5", 5, 5.5, 104, ""}};
    std::vector<std::pair<std::string, std::string>> added, released;
    // Counts the callback's full runs. An ASSERT failing in the lambda leaves only the lambda, and
    // a callback never called would check nothing; either way the count stays 0.
    int checked = 0;
    ASSERT_TRUE(b.Build(pts, {}, {}, [&](TinBuilder& m) {
        TinDrawing d(m);
        const ScreenRect r{0, 0, 200, 200};
        // The points span 10 m and the window is 200 pixels, so 1 m is 20 pixels at the initial
        // zoom.
        EXPECT_DOUBLE_EQ(d.Scale(r), 20);
        // North up, east right: X grows upward, Y to the right.
        EXPECT_EQ(d.ToScreen(r, 10, 0), (std::pair<int, int>{0, 0}));
        EXPECT_EQ(d.ToScreen(r, 0, 10), (std::pair<int, int>{200, 200}));
        d.BreaklineAdded = [&](const std::string& a, const std::string& c) { added.emplace_back(a, c); };
        d.BreaklineReleased = [&](const std::string& a, const std::string& c) { released.emplace_back(a, c); };
        // Beside the end of an edge (outside its span) and far from all: nothing.
        EXPECT_EQ(d.PickEdge(r, -3, 100 + 103), -1);
        EXPECT_EQ(d.PickEdge(r, 30, 100), -1);
        // An outer edge (the hull) is never picked: the side X = 0 at Y = 5.
        const auto [ox, oy] = d.ToScreen(r, 0, 5);
        const int outer = d.PickEdge(r, ox, oy - 1);
        if (outer >= 0) {
            EXPECT_NE(m.Flags[static_cast<std::size_t>(outer)] & 3u, FlagOuter);
        }
        // A breakline from vertex 1 to 3 (the diagonal), then released.
        d.SetTool(TinDrawing::Tool::Line);
        const auto v0 = d.ToScreen(r, 0, 0), v2 = d.ToScreen(r, 10, 10);
        EXPECT_EQ(d.PickVertex(r, v0.first + 3, v0.second), 0);
        EXPECT_EQ(d.PickVertex(r, v0.first + 5, v0.second), -1) << "4 pixels at most";
        // The first click only remembers the start vertex in PendingStart; the second completes
        // the line and resets it to -1.
        EXPECT_TRUE(d.Click(r, v0.first, v0.second));
        EXPECT_EQ(d.PendingStart, 0);
        EXPECT_TRUE(d.Click(r, v2.first, v2.second));
        EXPECT_EQ(d.PendingStart, -1);
        // Indices count from 0, so the line between points 1 and 3 is edge 0-2. Point 5 lies just
        // off this diagonal.
        const int e = m.FindEdge(0, 2);
        ASSERT_GE(e, 0);
        EXPECT_TRUE(m.Flags[static_cast<std::size_t>(e)] & FlagBreakline);
        d.SetTool(TinDrawing::Tool::Select);
        const auto mid = d.ToScreen(r, 2.5, 2.5);
        EXPECT_EQ(d.PickEdge(r, mid.first, mid.second + 1), e);
        // In the Select tool a click on a breakline edge clears its flag; the edge is hit one
        // pixel beside its line.
        EXPECT_TRUE(d.Click(r, mid.first, mid.second + 1));
        EXPECT_FALSE(m.Flags[static_cast<std::size_t>(e)] & FlagBreakline);
        // Zoom stops at its limits.
        d.SetTool(TinDrawing::Tool::ZoomIn);
        // More clicks than needed to reach the limit. The bounds allow one last step of up to 1.5
        // times from just below 10000; zooming out is checked the same way around 0.1.
        for (int i = 0; i < 40; ++i) d.Click(r, 100, 100);
        EXPECT_GE(d.Zoom, 10000);
        EXPECT_LT(d.Zoom, 15000);
        d.SetTool(TinDrawing::Tool::ZoomOut);
        for (int i = 0; i < 60; ++i) d.Click(r, 100, 100);
        EXPECT_LE(d.Zoom, 0.1);
        EXPECT_GT(d.Zoom, 0.1 / 1.5);
        d.ShowAll();
        EXPECT_EQ(d.Zoom, 1.0);
        ++checked;
    }));
    EXPECT_EQ(checked, 1);
    // The callback gets point numbers, not indices, with the end clicked last first: the line was
    // drawn from 1 to 3.
    EXPECT_EQ(added, (std::vector<std::pair<std::string, std::string>>{{"3", "1"}}));
    EXPECT_EQ(released.size(), 1u);
}
