// The OpenGL view's scene without a GL context: shared points, the fit into
// the cube at national coordinates, navigation and the arrays drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "compute/terrain/view3d/pointmodel.h"
#include "compute/terrain/view3d/scene.h"
#include "compute/terrain/view3d/scenefile.h"

using namespace kavro::terrain::view3d;

namespace {

TModelRec quadsAt(double x0, double y0, double step, int n, std::uint32_t color = 0x00FF00) {
    TModelRec m;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) m.Vertices.push_back({x0 + j * step, y0 + i * step, 100 + 0.01 * (i + j), 0});
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            ModelFace f;
            f.V = {(i - 1) * (n + 1) + j - 1, (i - 1) * (n + 1) + j, i * (n + 1) + j, i * (n + 1) + j - 1};
            f.Count = 4;
            f.Color = color;
            m.Faces.push_back(f);
        }
    return m;
}

}  // namespace

TEST(SceneTest, PointsAreSharedByPositionAndColour) {
    SceneEntity e;
    const std::int32_t a = e.SharedPoint({6500000.0, 5500000.0, 100.0}, 0xFF);
    EXPECT_EQ(e.SharedPoint({6500000.005, 5500000.0, 100.0}, 0xFF), a);
    EXPECT_NE(e.SharedPoint({6500000.005, 5500000.0, 100.0}, 0xFF00), a);
    EXPECT_NE(e.SharedPoint({6500000.02, 5500000.0, 100.0}, 0xFF), a);
    // Across a cell border too.
    const std::int32_t b = e.SharedPoint({0.0099, 0, 0}, 1);
    EXPECT_EQ(e.SharedPoint({0.0101, 0, 0}, 1), b);
    EXPECT_EQ(e.Points.size(), 4u);
}

TEST(SceneTest, NationalCoordinatesKeepTheirFacesAfterTheFit) {
    // Cells of 5 cm at X about 5 500 000: in 32-bit floats before the fit
    // they would merge onto a 0.5 m raster.
    Scene3D scene;
    scene.AddFrame(quadsAt(6543210.0, 5543210.0, 0.05, 20));
    ASSERT_EQ(scene.Entities().size(), 1u);
    const SceneEntity& e = scene.Entities()[0];
    EXPECT_EQ(e.Points.size(), 21u * 21u);
    EXPECT_EQ(e.Faces.size(), 2u * 400u);  // each face both ways
    scene.FitToCube();
    EXPECT_DOUBLE_EQ(scene.Min()[0], 6543210.0);
    const SceneEntity::Arrays a = scene.Entities()[0].Flatten();
    ASSERT_EQ(a.Positions.size(), 800u * 4u * 3u);
    for (std::size_t f = 0; f < a.FirstOfFace.size(); ++f) {
        const float* p = &a.Positions[static_cast<std::size_t>(a.FirstOfFace[f]) * 3];
        // Every quad keeps its 0.1 cube-unit sides (2 / 1 m).
        EXPECT_NEAR(std::fabs(p[3] - p[0]) + std::fabs(p[4] - p[1]), 0.1, 1e-4);
        for (int k = 0; k < 12; ++k) EXPECT_LE(std::fabs(p[k]), 1.0f + 1e-5f);
    }
    // Face normals of the slope 0.2 in x and y: the first face up, its copy down.
    const double nz = 1 / std::sqrt(1 + 0.2 * 0.2 * 2);
    EXPECT_NEAR(scene.Entities()[0].Faces[0].Normal[2], nz, 1e-5);
    EXPECT_NEAR(scene.Entities()[0].Faces[1].Normal[2], -nz, 1e-5);
    // Colours as the faces had them: Windows $00FF00 is green.
    EXPECT_EQ(a.Colors[0], 0);
    EXPECT_EQ(a.Colors[1], 255);
    EXPECT_EQ(a.Colors[2], 0);
}

TEST(SceneTest, StyleAndNavigation) {
    Scene3D scene;
    scene.AddFrame(quadsAt(0, 0, 1, 2, 0x123456));
    scene.FitToCube();
    scene.SetDrawStyle(3);
    EXPECT_EQ(scene.Entities()[0].Style, 3);
    for (const ScenePoint& p : scene.Entities()[0].Points) EXPECT_EQ(p.Color, 0x123456u);  // style leaves colours
    scene.ApplyAction(1, 3);
    scene.ApplyAction(5, 2);
    scene.ApplyAction(7, 0.1);
    EXPECT_DOUBLE_EQ(scene.Entities()[0].Rotation[1], 3);
    EXPECT_DOUBLE_EQ(scene.Entities()[0].Rotation[0], -2);
    EXPECT_DOUBLE_EQ(scene.Entities()[0].Translation[0], 0.1);
    for (int i = 0; i < 100; ++i) scene.ApplyAction(12, 0.1);
    EXPECT_GT(scene.Entities()[0].Scale[0], 0);  // never inside out
    for (int i = 0; i < 10000; ++i) scene.ApplyAction(11, 0.1);
    EXPECT_LE(scene.Entities()[0].Scale[0], 100);
    scene.ResetView();
    EXPECT_DOUBLE_EQ(scene.Entities()[0].Scale[2], 1);
    EXPECT_DOUBLE_EQ(scene.Entities()[0].Rotation[1], 0);

    // A flat model at height 0 rests on the cube's floor.
    TModelRec flat;
    flat.Vertices = {{0, 0, 0, 0}, {10, 0, 0, 0}, {0, 10, 0, 0}};
    flat.Faces = {{{0, 1, 2, 0}, 3, FlatModelColor}};
    Scene3D s2;
    s2.AddFrame(flat);
    s2.FitToCube();
    for (const ScenePoint& p : s2.Entities()[0].Points) EXPECT_DOUBLE_EQ(p.P[2], -1);
    // Faces naming missing vertices are left out.
    flat.Faces.push_back({{0, 1, 7, 0}, 3, 0});
    Scene3D s3;
    s3.AddFrame(flat);
    EXPECT_EQ(s3.Entities()[0].Faces.size(), 2u);
}

TEST(PointModelTest, RecordsAreFilteredAndTriangulated) {
    using R = SourceRecord;
    std::vector<R> recs = {
        {5500000.0, 6500000.0, 100.0, {}, "Dz_12", true, 0},  {5500000.0, 6500010.0, 110.0, {}, "Dz_12", true, 0},
        {5500010.0, 6500000.0, 105.0, {}, "Dz_12", true, 0},  {5500010.0, 6500010.0, 100.0, {}, "XDz_1", true, 0},
        {5500010.0, 6500010.0, 100.0, {}, "Dz12", true, 0},   {5500005.0, 6500005.0, 1e15, {}, "Dz_12", true, 0},
        {5500020.0, 6500020.0, 120.0, {}, "Pk_3", false, 0},  {5500030.0, 6500020.0, 120.0, {}, "Pk_3", true, HelperPointValue},
    };
    // The object filter "Dz" takes "Dz_12" (three points), not "XDz_1" or "Dz12".
    auto m = BuildPointModel(1, recs, "Dz", 2.0, false);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Counted, 3);
    ASSERT_EQ(m->Model.Faces.size(), 1u);
    EXPECT_DOUBLE_EQ(m->Lowest, 200);
    EXPECT_DOUBLE_EQ(m->Highest, 220);
    // x is the easting.
    EXPECT_DOUBLE_EQ(m->Model.Vertices[0].X, 6500000);
    // Kind 2 leaves out unmarked and helper points: 4 positions of 5 taken
    // (one repeated), the first height kept.
    m = BuildPointModel(2, recs, "", 1.0, false);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Counted, 5);
    EXPECT_EQ(m->Model.Vertices.size(), 4u);
    EXPECT_EQ(m->Model.Faces.size(), 2u);
    // Too few points.
    recs.resize(2);
    EXPECT_FALSE(BuildPointModel(2, recs, "", 1.0, false));
    // A flat set is coloured $00FFFF.
    std::vector<R> flat = {{0.0, 0.0, 5.0}, {0.0, 10.0, 5.0}, {10.0, 0.0, 5.0}};
    m = BuildPointModel(2, flat, "", 0.1, false);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Model.Faces[0].Color, FlatModelColor);
    // Kind 1 with a second column: the difference.
    std::vector<R> diff = {{0.0, 0.0, 5.0, 7.0}, {0.0, 10.0, 5.0, 8.0}, {10.0, 0.0, 5.0, 9.0}};
    m = BuildPointModel(1, diff, "", 1.0, true);
    ASSERT_TRUE(m);
    EXPECT_DOUBLE_EQ(m->Highest, 4);
}

namespace {

void putI32(std::vector<std::uint8_t>& b, std::size_t at, std::int32_t v) {
    for (int k = 0; k < 4; ++k) b[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * k));
}

}  // namespace

TEST(SceneFileTest, AModelFileReadsBackAsItWasWritten) {
    Scene3D scene;
    scene.AddFrame(quadsAt(6500000.0, 5500000.0, 10, 3, 0x00FF00));
    scene.AddFrame(quadsAt(0, 0, 1, 1, 0x0000FF));
    scene.FitToCube();
    scene.ApplyAction(1, 30);
    scene.AxisNames = {"Wschód", "Północ", "H"};
    scene.Background = 0x102030;
    const std::vector<std::uint8_t> bytes = EncodeSceneFile(scene);
    // Header: magic, 5 flags, frames, 4 colours, names with their lengths.
    ASSERT_GE(bytes.size(), 36u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 3), "3mf");
    EXPECT_EQ(bytes[8], 1);   // last frame index
    EXPECT_EQ(bytes[12], 0);  // current frame

    Scene3D back;
    std::string error;
    ASSERT_TRUE(DecodeSceneFile(bytes, back, error)) << error;
    EXPECT_EQ(back.AxisNames[1], "Północ");
    EXPECT_EQ(back.Background, 0x102030u);
    EXPECT_EQ(back.FaceColor, 0x0000FFu);
    EXPECT_EQ(back.LastFrame, 1);
    ASSERT_EQ(back.Entities().size(), 2u);
    const SceneEntity& a = scene.Entities()[0];
    const SceneEntity& b = back.Entities()[0];
    EXPECT_FALSE(back.Entities()[1].Visible);
    EXPECT_EQ(b.Points.size(), a.Points.size());
    ASSERT_EQ(b.Faces.size(), a.Faces.size());
    EXPECT_EQ(b.Faces[5].Points, a.Faces[5].Points);
    EXPECT_FLOAT_EQ(b.Faces[5].Normal[2], a.Faces[5].Normal[2]);
    EXPECT_FLOAT_EQ(static_cast<float>(b.Rotation[1]), 30.0f);
    for (std::size_t i = 0; i < a.Points.size(); ++i) {
        EXPECT_EQ(b.Points[i].Color, a.Points[i].Color);
        for (std::size_t k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(static_cast<float>(b.Points[i].P[k]), static_cast<float>(a.Points[i].P[k]));
    }
    // Written again, the same bytes.
    EXPECT_EQ(EncodeSceneFile(back), bytes);
}

// What the model window does on opening a file: the frames as they were
// saved, ranges from them, axes anew; the arrays drawn are those of the
// scene saved, also for models on the cube's floor.
TEST(SceneFileTest, AModelFileOpensWithTheFittedPointsItHolds) {
    TModelRec flat;
    flat.Vertices = {{0, 0, 0, 0}, {100, 0, 0, 0}, {50, 100, 0, 0}};
    flat.Faces = {{{0, 1, 2, 0}, 3, FlatModelColor}};
    TModelRec slope = quadsAt(0, 0, 10, 4);
    for (ModelVertex& v : slope.Vertices) v.Z = 0.2 * v.X + 0.1 * v.Y;  // from 0 up to 12
    const TModelRec national = quadsAt(6500000.0, 5500000.0, 10, 3);
    struct Case {
        const char* what;
        TModelRec model;
        bool symmetric;
    } cases[] = {{"flat at 0", flat, false}, {"slope from 0", slope, false}, {"national", national, false},
                 {"slope, symmetric", slope, true}};
    for (const Case& c : cases) {
        Scene3D saved;
        saved.AddFrame(c.model);
        saved.FitToCube(c.symmetric, true);
        Scene3D opened;
        std::string error;
        ASSERT_TRUE(DecodeSceneFile(EncodeSceneFile(saved), opened, error)) << c.what << ": " << error;
        opened.TakeFitted(opened.Symmetric, opened.Uniform);
        const SceneEntity::Arrays a = saved.Entities()[0].Flatten(true), b = opened.Entities()[0].Flatten(true);
        EXPECT_EQ(b.Positions, a.Positions) << c.what;
        EXPECT_EQ(b.Normals, a.Normals) << c.what;
        EXPECT_EQ(b.Colors, a.Colors) << c.what;
        ASSERT_EQ(opened.Decor().size(), saved.Decor().size()) << c.what;
        EXPECT_EQ(opened.Decor()[0].Flatten().Positions, saved.Decor()[0].Flatten().Positions) << c.what;
        // The ranges are those of the points as the file holds them.
        for (std::size_t k = 0; k < 3; ++k) {
            float lo = 1e30f, hi = -1e30f;
            for (const ScenePoint& p : opened.Entities()[0].Points) {
                lo = std::min(lo, static_cast<float>(p.P[k]));
                hi = std::max(hi, static_cast<float>(p.P[k]));
            }
            if (c.symmetric) lo = -(hi = std::max(std::fabs(lo), std::fabs(hi)));
            EXPECT_EQ(static_cast<float>(opened.Min()[k]), lo) << c.what << " axis " << k;
            EXPECT_EQ(static_cast<float>(opened.Max()[k]), hi) << c.what << " axis " << k;
        }
    }
    // The flat face lies on the floor of the cube, before and after.
    Scene3D s;
    s.AddFrame(flat);
    s.FitToCube();
    Scene3D back;
    std::string error;
    ASSERT_TRUE(DecodeSceneFile(EncodeSceneFile(s), back, error)) << error;
    back.TakeFitted(back.Symmetric, back.Uniform);
    for (const ScenePoint& p : back.Entities()[0].Points) EXPECT_DOUBLE_EQ(p.P[2], -1);
}

TEST(SceneFileTest, ADamagedFileIsRefusedAndTheSceneKept) {
    Scene3D scene;
    scene.AddFrame(quadsAt(0, 0, 1, 1));
    scene.FitToCube();
    const std::vector<std::uint8_t> good = EncodeSceneFile(scene);
    // Offsets in a file of one frame with names "X", "Y", "Z".
    const std::size_t names = 32, entity = names + 15, points = entity + 64;
    ASSERT_EQ(good.size(), points + 4 * 15 + 2 * (5 + 4 * 16));
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"no magic", [](auto& b) { b[0] = 'X'; }, "Invalid file format!"},
        {"cut in the header", [](auto& b) { b.resize(20); }, "za krótki"},
        {"frames beyond the file", [](auto& b) { putI32(b, 8, 1000000); }, "liczba ramek"},
        {"negative frame count", [](auto& b) { putI32(b, 8, -7); }, "liczba ramek"},
        {"current frame past the last", [](auto& b) { putI32(b, 12, 3); }, "bieżącej ramki"},
        {"name longer than the file", [](auto& b) { putI32(b, names, 0x7FFFFFF0); }, "nazwy osi"},
        {"negative name length", [](auto& b) { putI32(b, names, -1); }, "nazwy osi"},
        {"points beyond the file", [](auto& b) { putI32(b, entity, 100000000); }, "liczba punktów"},
        {"negative point count", [](auto& b) { putI32(b, entity, -1); }, "liczba punktów"},
        {"faces beyond the file", [](auto& b) { putI32(b, entity + 4, 1 << 30); }, "liczba ścian"},
        {"vertices beyond the file", [](auto& b) { b[points + 60 + 4] = 200; }, "wierzchołków"},
        {"point index past the points", [](auto& b) { putI32(b, points + 60 + 5 + 12, 4); }, "numer punktu"},
        {"negative point index", [](auto& b) { putI32(b, points + 60 + 5 + 12, -1); }, "numer punktu"},
        {"cut in the faces", [](auto& b) { b.resize(b.size() - 3); }, "wierzchołków"},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = good;
        c.damage(bytes);
        Scene3D kept;
        kept.AddFrame(quadsAt(0, 0, 1, 2));
        kept.AxisNames = {"a", "b", "c"};
        std::string error;
        EXPECT_FALSE(DecodeSceneFile(bytes, kept, error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(kept.Entities().size(), 1u) << c.what;
        EXPECT_EQ(kept.Entities()[0].Faces.size(), 8u) << c.what;
        EXPECT_EQ(kept.AxisNames[0], "a") << c.what;
    }
    // A name of 300 characters is kept to 255.
    Scene3D longName = scene;
    longName.AxisNames[0] = std::string(300, 'n');
    Scene3D back;
    std::string error;
    ASSERT_TRUE(DecodeSceneFile(EncodeSceneFile(longName), back, error)) << error;
    EXPECT_EQ(back.AxisNames[0].size(), 255u);
}

TEST(SceneTest, AxesTicksAndTheRangesCaption) {
    Scene3D scene;
    TModelRec m = quadsAt(6500000.0, 5500000.0, 10, 2);
    scene.AddFrame(m);
    scene.TickCounts = {3, 2, 2};
    scene.FitToCube();
    const auto& d = scene.Decor();
    // Axes, three names, 3 + 2 + 2 tick labels, the tick marks.
    ASSERT_EQ(d.size(), 1u + 3u + 7u + 1u);
    EXPECT_EQ(d[1].Text, "X");
    EXPECT_NEAR(d[1].Position[0], 1.3, 1e-12);
    EXPECT_NEAR(d[1].TextScale, 0.26, 1e-12);
    // Tick labels are the data values; the middle one of x half way.
    EXPECT_EQ(d[4].Text, "6500000.00");
    EXPECT_EQ(d[5].Text, "6500010.00");
    EXPECT_EQ(d[6].Text, "6500020.00");
    EXPECT_NEAR(d[5].Position[0], 0 + 0.075, 1e-12);
    EXPECT_DOUBLE_EQ(d[7].TextRotation[1], -45);
    EXPECT_NEAR(d[7].Position[0], -1.3, 1e-12);
    // Three walls both ways and three arrows of three strokes; 7 tick marks.
    EXPECT_EQ(d[0].Faces.size(), 6u + 9u);
    EXPECT_EQ(d.back().Faces.size(), 7u);
    const auto visible = [&] {
        std::string v;
        for (const SceneEntity& e : scene.Decor()) v += e.Visible ? '1' : '0';
        return v;
    };
    EXPECT_EQ(visible(), "111100000000");  // ticks hidden at start
    scene.SetTicksVisible(true);
    EXPECT_EQ(visible(), "111111111111");
    scene.SetAxesVisible(false);
    EXPECT_EQ(visible(), "000000000000");
    scene.SetAxesVisible(true);
    scene.SetTicksVisible(false);
    EXPECT_EQ(visible(), "111100000000");
    // Navigation moves the axes with the model.
    scene.ApplyAction(1, 10);
    EXPECT_DOUBLE_EQ(scene.Decor()[0].Rotation[1], 10);
    EXPECT_EQ(scene.RangesCaption(), "X: (6500000.00, 6500020.00)  Y: (5500000.00, 5500020.00)  Z:(100.000, 100.040)  ");
}

TEST(SceneTest, DrawingArraysMergeEachFaceWithItsReversedCopy) {
    Scene3D scene;
    scene.AddFrame(quadsAt(0, 0, 1, 2));  // 4 quads, each both ways
    SceneEntity& e = scene.Entities()[0];
    // One face without a copy, and a segment.
    e.Faces.push_back({{0, 1, 4}, {0, 0, 1}, 0x00FF00, 255});
    e.Faces.push_back({{0, 8}, {0, 0, 1}, 0x00FF00, 255});
    const SceneEntity::Arrays all = e.Flatten();
    EXPECT_EQ(all.FirstOfFace.size(), 10u);
    EXPECT_EQ(all.TwoSided, 0u);
    EXPECT_TRUE(all.EdgePositions.empty());
    const SceneEntity::Arrays a = e.Flatten(true);
    ASSERT_EQ(a.TwoSided, 4u);
    ASSERT_EQ(a.FirstOfFace.size(), 6u);
    EXPECT_EQ(a.CountOfFace[4], 3);  // the single faces after the pairs
    EXPECT_EQ(a.CountOfFace[5], 2);
    EXPECT_FLOAT_EQ(a.Normals[2], e.Faces[0].Normal[2]);
    // The 2 x 2 quads have 12 sides, each drawn once.
    EXPECT_EQ(a.EdgePositions.size(), 12u * 2u * 3u);
    EXPECT_EQ(a.EdgeNormals.size(), a.EdgePositions.size());
    EXPECT_EQ(a.EdgeColors.size(), 12u * 2u * 4u);
    // A copy in another colour is no copy.
    e.Faces[1].Color = 0x0000FF;
    EXPECT_EQ(e.Flatten(true).TwoSided, 3u);
}
