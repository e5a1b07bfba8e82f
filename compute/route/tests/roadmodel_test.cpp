// The road model view: the strip built through the intermediate points, the
// turns, the tilt limit, the drawing modes, the drive, the colour of a flat
// road, and the screen positions against numpy's evaluation of the
// projection (make_roadview_reference.py beside this file).
#include "compute/route/roadmodel.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "compute/terrain/view3d/viewmodel.h"

namespace roadmodel_test {

using namespace kavro::route;
namespace tv = kavro::terrain::view3d;

RoutePoint at(const std::string& n, double x, double y, double h) {
    RoutePoint p;
    p.point = PointRecord{n, x, y, h, ""};
    return p;
}

TEST(RoadModel, ThreePointsInALineGiveThreeSectionsAndTwoFaces) {
    const std::vector<RoutePoint> points = {at("1", 0, 0, 10), at("2", 10, 0, 10), at("3", 20, 0, 10),
                                            at("", NoValue, NoValue, NoValue), at("after", 30, 0, 10)};
    tv::ModelSet set;
    EXPECT_EQ(BuildRoadModel(points, set), 3);
    EXPECT_EQ(set.Vertices().size(), 6u);
    EXPECT_EQ(set.Faces().size(), 2u);
    EXPECT_EQ(set.Edges().size(), 3u + 4u);
    for (int i = 0; i < 3; ++i) {
        const tv::SetVertex* a = set.VertexByKey(2 * i);
        const tv::SetVertex* b = set.VertexByKey(2 * i + 1);
        ASSERT_TRUE(a && b);
        EXPECT_DOUBLE_EQ(a->X, 10.0 * i);
        EXPECT_DOUBLE_EQ(std::hypot(a->X - b->X, a->Y - b->Y), 8);  // 8 m wide
        EXPECT_DOUBLE_EQ(a->Y, set.VertexByKey(0)->Y);                // first vertices on one side
        EXPECT_DOUBLE_EQ(a->H, 10);
    }
    const tv::SetFace& f = set.Faces().at(1);
    EXPECT_EQ(f.V, (std::array<std::int32_t, 4>{2, 3, 5, 4}));
    ASSERT_EQ(set.Labels().size(), 3u);
    EXPECT_EQ(set.Labels().at(2).Number, "3");
    // One point: no section.
    tv::ModelSet one;
    EXPECT_EQ(BuildRoadModel({at("1", 0, 0, 0)}, one), 0);
    EXPECT_TRUE(one.Faces().empty());
    // A point on the same place as its neighbours makes no section.
    tv::ModelSet same;
    EXPECT_EQ(BuildRoadModel({at("1", 0, 0, 0), at("2", 0, 0, 0)}, same), 0);
}

TEST(RoadModel, TurnsTiltAndDrawingModes) {
    RoadView v({at("1", 0, 0, 10), at("2", 10, 0, 10), at("3", 20, 0, 10)});
    EXPECT_EQ(v.Yaw(), 0);
    EXPECT_EQ(v.Pitch(), 0);
    for (int i = 0; i < 20; ++i) v.TiltUp();
    EXPECT_NEAR(v.Pitch(), 0.475 * M_PI, 1e-12);
    v.TiltUp();
    EXPECT_NEAR(v.Pitch(), 0.475 * M_PI, 1e-12);
    EXPECT_NEAR(v.View().Elevation(), v.Pitch(), 1e-15);
    for (int i = 0; i < 40; ++i) v.TiltDown();
    EXPECT_NEAR(v.Pitch(), -0.475 * M_PI, 1e-12);
    v.TurnLeft();
    EXPECT_NEAR(v.Yaw(), M_PI / 40, 1e-15);
    for (int i = 0; i < 80; ++i) v.TurnLeft();
    EXPECT_NEAR(v.Yaw(), M_PI / 40, 1e-9);  // past 2 pi it drops by 2 pi
    EXPECT_NEAR(v.View().Azimuth(), v.Yaw(), 1e-15);
    // "Typ modelu": lines, faces in perspective, lines in perspective, back.
    const std::pair<bool, bool> modes[] = {{true, false}, {false, true}, {true, true}, {false, false}};
    for (const auto& [wire, perspective] : modes) {
        v.NextDrawingMode();
        EXPECT_EQ(v.View().WireMode, wire);
        EXPECT_EQ(v.View().Perspective, perspective);
    }
}

TEST(RoadModel, DrivingAlongAStraightRoadMovesByTheStep) {
    std::vector<RoutePoint> points = {at("1", 0, 0, 10), at("2", 10, 0, 11), at("3", 20, 0, 12), at("4", 20, 10, 12)};
    RoadView v(points);
    points.clear();  // the view keeps its own copy
    EXPECT_EQ(v.PointCount(), 4);
    EXPECT_EQ(v.View().Centre(), (tv::Vec3{0, 0, 10}));
    ASSERT_TRUE(v.DriveTo(2));
    EXPECT_NEAR(v.Yaw(), 0, 1e-15);
    EXPECT_EQ(v.View().Centre(), (tv::Vec3{10, 0, 11}));
    EXPECT_EQ(v.CurrentPoint(), 2);
    // The road turns at point 3: the heading of 3 -> 4 against 2 -> 3.
    ASSERT_TRUE(v.DriveTo(3));
    EXPECT_NEAR(v.Yaw(), std::atan2(0.0, 10.0) - std::atan2(10.0, 0.0), 1e-12);
    EXPECT_FALSE(v.DriveTo(9));
    EXPECT_EQ(v.CurrentPoint(), 3);
    EXPECT_NEAR(RoadHeading(v.Points(), 4), std::atan2(0.0, 10.0), 1e-15);  // from the one before
    EXPECT_EQ(RoadHeading({at("1", 5, 5, 0), at("2", 5, 5, 0)}, 1), 0);  // coinciding points
}

TEST(RoadModel, AFlatRoadIsYellow) {
    RoadView v({at("1", 0, 0, 10), at("2", 10, 0, 10), at("3", 20, 0, 10)});
    for (int i = 0; i < 20; ++i) v.TiltUp();  // nearly a plan
    v.View().SetImageSize(200, 200);
    QImage image(200, 200, QImage::Format_RGB32);
    QPainter p(&image);
    v.View().Redraw(p);
    p.end();
    const std::uint32_t c = tv::FlatModelColor;
    const QColor yellow(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    // The centre is point 1: the strip lies to its side, on the road's middle.
    int yellowPixels = 0;
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 200; ++y) yellowPixels += image.pixelColor(x, y) == yellow;
    EXPECT_GT(yellowPixels, 1000);
    EXPECT_EQ(yellow, QColor(255, 255, 0));
}

// Must match the script's POINTS, TARGET, SCALE and CASES.
constexpr double kRoadPoints[][3] = {{100.0, 200.0, 10.0}, {110.0, 205.0, 10.5}, {120.0, 212.0, 11.0},
                                     {130.0, 221.0, 11.2}, {140.0, 232.0, 11.0}, {95.0, 190.0, 14.0}};
const tv::Vec3 kTarget{112.0, 208.0, 10.4};
constexpr double kScale = 0.05;
struct ViewCase {
    int yaw, pitch, zsteps;
    bool perspective;
    double eye;
};
const ViewCase kCases[] = {{0, 0, 0, false, 128},  {3, 2, 0, false, 128}, {-7, 5, 1, false, 128},
                           {11, -4, 2, false, 128}, {0, 0, 0, true, 128},  {5, 3, 0, true, 128},
                           {-9, 8, 1, true, 256},   {20, 19, 0, true, 64}};

TEST(RoadModel, ScreenPositionsAgreeWithNumpy) {
    std::ifstream in(std::string(KAVRO_SOURCE_DIR) + "/compute/route/tests/data/roadview_reference.txt");
    ASSERT_TRUE(in) << "roadview_reference.txt";
    std::vector<RoutePoint> points;
    for (const auto& p : kRoadPoints) points.push_back(at("", p[0], p[1], p[2]));
    int k, i, sx, sy, compared = 0;
    while (in >> k >> i >> sx >> sy) {
        ASSERT_LT(k, static_cast<int>(std::size(kCases)));
        const ViewCase& c = kCases[k];
        RoadView v(points);
        v.View().SetImageSize(1280, 1024);
        v.View().SetScale(kScale);
        for (int n = 0; n < std::abs(c.yaw); ++n) c.yaw > 0 ? v.TurnLeft() : v.TurnRight();
        for (int n = 0; n < std::abs(c.pitch); ++n) c.pitch > 0 ? v.TiltUp() : v.TiltDown();
        for (int n = 0; n < c.zsteps; ++n) v.View().ScaleZUp();
        v.View().Perspective = c.perspective;
        v.View().EyeDistance = c.eye;
        v.View().SetCentre(kTarget);
        const tv::Vec3 p{kRoadPoints[i][0], kRoadPoints[i][1], kRoadPoints[i][2]};
        EXPECT_NEAR(v.View().ProjectX(p, 1280), sx, 1) << "case " << k << " point " << i;
        EXPECT_NEAR(v.View().ProjectY(p, 1024), sy, 1) << "case " << k << " point " << i;
        ++compared;
    }
    EXPECT_EQ(compared, static_cast<int>(std::size(kCases) * std::size(kRoadPoints)));
}

}  // namespace roadmodel_test
