// The labels of the road model: red over faces, blue over lines, red on
// paper. Text needs the application and the test fonts.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <string>
#include <utility>

#include "compute/route/roadmodel.h"
#include "platform/testsupport/qt_gui_environment.h"

namespace roadlabels_test {

using namespace kavro::route;
namespace tv = kavro::terrain::view3d;

RoutePoint at(const std::string& n, double x, double y, double h) {
    RoutePoint p;
    p.point = PointRecord{n, x, y, h, ""};
    return p;
}

// Labels are red over faces and blue over lines; the terrain view's labels
// stay red over lines.
TEST(RoadLabels, AreRedOverFacesAndBlueOverLines) {
    const QColor red(255, 0, 0), blue(0, 0, 255);
    // Pixels of the label's stem of point 1 (the centre) in red and blue.
    const auto stem = [&](tv::SoftView& view, tv::ModelSet& set) {
        view.SetImageSize(200, 200);
        QImage image(200, 200, QImage::Format_RGB32);
        QPainter p(&image);
        view.Redraw(p);
        p.end();
        const tv::LabelPoint& l = set.Labels().at(0);
        EXPECT_EQ(l.Sx, 100);
        EXPECT_EQ(l.Sy, 100);
        std::pair<int, int> counts{0, 0};
        for (int y = l.Sy - 75; y <= l.Sy - 10; ++y) {
            counts.first += image.pixelColor(l.Sx, y) == red;
            counts.second += image.pixelColor(l.Sx, y) == blue;
        }
        return counts;
    };
    for (const bool heights : {false, true}) {
        RoadView v({at("1", 0, 0, 10), at("2", 10, 0, 10.5), at("3", 20, 0, 11)});
        for (int i = 0; i < 20; ++i) v.TiltUp();
        (heights ? v.View().HeightsOn : v.View().NumbersOn) = true;
        const auto faces = stem(v.View(), v.Set());
        EXPECT_EQ(faces.first, 66) << heights;
        v.NextDrawingMode();
        ASSERT_TRUE(v.View().WireMode);
        const auto lines = stem(v.View(), v.Set());
        EXPECT_EQ(lines.first, 0) << heights;
        EXPECT_EQ(lines.second, 66) << heights;
        v.NextDrawingMode();
        v.NextDrawingMode();  // lines in perspective
        ASSERT_TRUE(v.View().WireMode && v.View().Perspective);
        EXPECT_EQ(stem(v.View(), v.Set()).second, 66) << heights;
        // On paper the labels are red whatever the mode.
        QImage page(200, 200, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter p(&page);
        v.View().PaintPage(p, 200, 200, false);
        p.end();
        int redOnPaper = 0;
        for (int y = 25; y <= 90; ++y) redOnPaper += page.pixelColor(100, y) == red;
        EXPECT_GT(redOnPaper, 50) << heights;
    }
    // The same lines without the road's setting: red, as the terrain view draws them.
    RoadView v({at("1", 0, 0, 10), at("2", 10, 0, 10.5), at("3", 20, 0, 11)});
    for (int i = 0; i < 20; ++i) v.TiltUp();
    v.View().NumbersOn = true;
    v.NextDrawingMode();
    v.View().BlueLabelsOverLines = false;
    EXPECT_EQ(stem(v.View(), v.Set()).first, 66);
}

}  // namespace roadlabels_test
