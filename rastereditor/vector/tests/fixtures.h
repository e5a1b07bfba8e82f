/*
 * Builds a drawing box with a one-to-one view and lets the tests drive it through the box's own
 * mouse and key events. Shapes go straight into the box's element list and come back as an index,
 * which El turns into the element. The preferences, options and construction element are shared by
 * the whole process, so the fixture resets them before and after each test.
 */
#pragma once
// A raster box of 200 x 160 pixels showing its world one unit a pixel, the
// select-and-move tool as its default action, and mouse and key helpers.
#include <gtest/gtest.h>

#include <memory>

#include "rastereditor/drawing/preferences.h"
#include "rastereditor/drawing/shapes.h"
#include "rastereditor/surface/rasterbox.h"
#include "rastereditor/vector/selecttool.h"

namespace kavro::rvector::testing {

using rsurface::Button;

// A test that sets a snapping aid or a rotation centre would otherwise hand it on to the next
// test.
inline void ResetGlobals() {
    auto& p = rdraw::SGPreferences();
    p.RotationCentre = rdraw::UnsetPoint();
    p.ApertureWidth = 8;
    p.SelectPickingInside = true;
    SGVectorOptions() = TSGVectorOptions{};
    ConstructionElement = nullptr;
}

struct BoxFixture : ::testing::Test {
    BoxFixture() {
        ResetGlobals();
        box.SetBitmap(QImage(200, 160, QImage::Format_RGB32));
        box.Transformer.SetDeviceRect(0, 0, 200, 160);
        box.Transformer.SetWorldWindow(0, 200, 0, 160);
        auto d = std::make_unique<TSGDefaultAction>(&box);
        // The raw pointer is taken before the move, since d is empty afterwards. The box owns the
        // tool, so this pointer is good only while the box keeps it.
        tool = d.get();
        box.SetDefaultAction(std::move(d));
    }
    ~BoxFixture() override { ResetGlobals(); }

    int AddLine(std::initializer_list<rdraw::TSGPoint> pts) {
        auto e = std::make_unique<rdraw::TSGPolyLine>(0, true);
        e->BeginUpdate();
        for (const auto& p : pts) e->Points.Add(p);
        e->EndUpdate();
        e->PointsChanged(&box.Transformer);
        return box.Elements.Add(std::move(e));
    }
    int AddPolygon(std::initializer_list<rdraw::TSGPoint> pts) {
        auto e = std::make_unique<rdraw::TSGPolygon>(0, true);
        e->BeginUpdate();
        for (const auto& p : pts) e->Points.Add(p);
        e->EndUpdate();
        e->PointsChanged(&box.Transformer);
        return box.Elements.Add(std::move(e));
    }
    int AddRectangle(double x1, double y1, double x2, double y2) {
        auto e = std::make_unique<rdraw::TSGRectangle>(rdraw::TSGPoint{x1, y1}, rdraw::TSGPoint{x2, y2});
        e->PointsChanged(&box.Transformer);
        return box.Elements.Add(std::move(e));
    }
    rdraw::TSGElement& El(int i) { return *box.Elements.Get(i); }

    void Press(int x, int y, std::uint8_t shift = 0, Button b = Button::Left) { box.MouseDown(b, shift, x, y); }
    void Move(int x, int y, std::uint8_t shift = 0) { box.MouseMove(shift, x, y); }
    void Release(int x, int y, std::uint8_t shift = 0, Button b = Button::Left) { box.MouseUp(b, shift, x, y); }
    void Click(int x, int y, std::uint8_t shift = 0, Button b = Button::Left) {
        Press(x, y, shift, b);
        Release(x, y, shift, b);
    }
    // Two moves are sent, the first to the midpoint in whole pixels: (80, 60) to (120, 70) passes
    // through (100, 65).
    void Drag(int x0, int y0, int x1, int y1, std::uint8_t shift = 0) {
        Press(x0, y0, shift);
        Move((x0 + x1) / 2, (y0 + y1) / 2, shift);
        Move(x1, y1, shift);
        Release(x1, y1, shift);
    }
    void Key(char c) { box.KeyPress(c); }
    void KeyDown(int k, std::uint8_t shift = 0) { box.KeyDown(k, shift); }
    std::vector<std::int32_t> Selected() const { return box.Selection.Values(); }

    rsurface::TSGDrawBox box;
    TSGDefaultAction* tool = nullptr;
};

// X and Y are checked apart, so a failure tells which coordinate is off.
inline void ExpectPoint(const rdraw::TSGPoint& p, double x, double y, double tol = 1e-9) {
    EXPECT_NEAR(p.X, x, tol);
    EXPECT_NEAR(p.Y, y, tol);
}

}  // namespace kavro::rvector::testing
