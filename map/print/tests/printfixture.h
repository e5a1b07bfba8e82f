#pragma once
// The sample project with two points of no symbol 100 m apart (north of each
// other) in an empty part of the map, its map controller, and the page that
// holds both at 1:500 on an A4 sheet at 600 dpi.
#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <memory>
#include <string>

#include "core/edits/drawedits.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/tests/store_fixture.h"
#include "map/control/mapcontroller.h"
#include "map/symbols/defaultlibraries.h"
#include "map/symbols/drawinglibraries.h"
#include "platform/ui/ui.h"
#include "tools/sampleproject/sampleproject.h"

namespace print_test {

inline constexpr double kX0 = 5'789'200.0, kY0 = 7'503'400.0;  // the sample's origin
// The two points and the page's lower-left corner, 1 km north-east of the sample.
inline constexpr double kPointX1 = kX0 + 1020, kPointX2 = kX0 + 1120, kPointY = kY0 + 1050;
inline constexpr double kCornerX = kX0 + 1000, kCornerY = kY0 + 1000;

class PrintFixture : public store_test::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        previousUi_ = kavro::ui::install(&ui_);
        const std::string programDir = root_ + "/sample";
        std::filesystem::create_directories(programDir + "/bin");
        const SampleProjectReport report = MakeSampleProject(programDir);
        ASSERT_TRUE(report.ProjectCreated);
        folder_ = report.ProjectFolder;
        WriteDefaultDrawingLibraries(ProgramDir + "/bin");
        LoadDrawingLibraries();
        list_ = std::make_unique<Tlisttabele>(folder_, &options_, true, &codes_);
        kavro::mapwindow::MapWindowOptions o;
        o.Renderer = TrysujOptionsFrom(options_, true);
        map_ = kavro::mapwindow::MapController::Create(*list_, SampleTableName, folder_, o, {600, 400, 600, 400, 0});
        ASSERT_TRUE(map_);
        map_->Renderer().LabelsOn = false;
        for (double x : {kPointX1, kPointX2}) {
            kavro::edits::PlacedPoint p;
            p.Number = x == kPointX1 ? "P1" : "P2";
            p.X = x;
            p.Y = kPointY;
            kavro::edits::StorePlacedPoint(map_->Table(), p);
        }
        map_->Table().FlushTables();
    }
    void TearDown() override {
        map_.reset();
        list_.reset();
        FreeDrawingLibraries();
        kavro::ui::install(previousUi_);
        StoreFixture::TearDown();
    }
    std::string folder_;
    std::unique_ptr<Tlisttabele> list_;
    std::unique_ptr<kavro::mapwindow::MapController> map_;
    kavro::ui::ScriptedUi ui_;
    kavro::ui::UserInterface* previousUi_ = nullptr;
};

// Centres of the dark blobs of an image, left to right then top to bottom,
// found by flood fill of pixels darker than half grey.
struct Blob {
    double Column = 0, Row = 0;
    int Pixels = 0;
};
std::vector<Blob> DarkBlobs(const QImage& image);

}  // namespace print_test
