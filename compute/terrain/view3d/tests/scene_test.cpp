// The OpenGL view's scene without a GL context: shared points, the fit into
// the cube at national coordinates, navigation and the arrays drawn.
#include <gtest/gtest.h>

#include <cmath>

#include "compute/terrain/view3d/pointmodel.h"
#include "compute/terrain/view3d/scene.h"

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
