#pragma once
// A map controller over the renderer tests' scratch map (layers and rows
// made by the test), on a small view image at 254 dpi.
#include <gtest/gtest.h>

#include <memory>

#include "map/interact/tests/interact_fixture.h"
#include "map/control/mapcontroller.h"

namespace window_test {

using drawmap_test::Px;

class WindowFixture : public interact_test::InteractFixture {
protected:
    void TearDown() override {
        controller_.reset();
        InteractFixture::TearDown();
    }
    static kavro::mapwindow::ViewGeometry geometry(int w = 200, int h = 160) { return {w, h, w, h, 0}; }
    kavro::mapwindow::MapWindowOptions windowOptions() {
        kavro::mapwindow::MapWindowOptions o;
        o.PixelsPerInch = 254;
        o.Renderer = TrysujOptionsFrom(options_, true);
        return o;
    }
    kavro::mapwindow::MapController& open(const kavro::mapwindow::ViewGeometry& g = geometry()) {
        controller_ = kavro::mapwindow::MapController::Create(list(), "T1", project(), windowOptions(), g);
        EXPECT_TRUE(controller_);
        return *controller_;
    }
    void close() { controller_.reset(); }

    std::unique_ptr<kavro::mapwindow::MapController> controller_;
};

}  // namespace window_test
