#pragma once
// A draw box at one world unit per pixel with the aids attached.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "rastereditor/aids/drawingaids.h"
#include "rastereditor/drawing/preferences.h"
#include "rastereditor/drawing/shapes.h"

namespace aids_test {

using kavro::rdraw::TSGPoint;

inline std::unique_ptr<kavro::rdraw::TSGElement> Line(const std::vector<TSGPoint>& pts, bool closed = false) {
    std::unique_ptr<kavro::rdraw::TSGElement> e;
    if (closed) e = std::make_unique<kavro::rdraw::TSGPolygon>(0, true);
    else e = std::make_unique<kavro::rdraw::TSGPolyLine>(0, true);
    e->BeginUpdate();
    for (const auto& p : pts) e->Points.Add(p);
    e->EndUpdate();
    return e;
}

class AidsBox : public ::testing::Test {
protected:
    // World x0 .. x0 + 1000 by y0 .. y0 + 1000 on 1000 x 1000 pixels.
    void SetWindow(double x0, double y0) {
        box.Transformer.SetDeviceRect(0, 0, 1000, 1000);
        box.Transformer.SetWorldWindow(x0, x0 + 1000, y0, y0 + 1000);
        ASSERT_DOUBLE_EQ(box.Transformer.PixelsToWorldX(1), 1.0);
        ASSERT_DOUBLE_EQ(box.Transformer.PixelsToWorldY(1), 1.0);
    }
    void SetUp() override {
        kavro::rdraw::SGPreferences() = kavro::rdraw::TSGPreferences{};
        SetWindow(-500, -500);
        kavro::raids::AttachDrawingAids(box, aids);
    }
    // A pointer move without a held button through the box's hook.
    TSGPoint Move(double x, double y, std::uint8_t shift = 0) { return box.FilterPoint(TSGPoint{x, y}, shift); }

    kavro::rsurface::TSGBaseDrawBox box;
    kavro::raids::TSGDrawingAids aids{box};
};

inline void ExpectPoint(const TSGPoint& p, double x, double y, double eps = 1e-9) {
    EXPECT_NEAR(p.X, x, eps);
    EXPECT_NEAR(p.Y, y, eps);
}

}  // namespace aids_test
