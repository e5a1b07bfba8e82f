// The georeference dialog of a bare TIFF, reached as the user reaches it: a
// map whose raster list holds a TIFF without georeference is opened.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "core/store/tests/store_fixture.h"
#include "platform/ui/ui.h"
#include "raster/georefdialog.h"
#include "raster/rasterchain.h"
#include "raster/window/Trej_tif_dlg.h"

namespace fs = std::filesystem;

namespace {

// Opens a map whose raster list names a TIFF with no side file, so that loading the table raises
// the modal georeference dialog in the middle of the opening call. openMap queues the answer first
// and then builds the table; the queued call runs inside the dialog's event loop, fills the fields
// and presses a button. The dialog tests then compare the side file's exact text and the raster
// added to the table's chain. The dialog hook is set before each test and cleared after it.
std::vector<std::string> lines(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) {
        // getline splits at the line feed only and the binary stream translates nothing, so a CR
        // LF line still carries its CR.
        if (!l.empty() && l.back() == '\r') l.pop_back();
        out.push_back(l);
    }
    return out;
}

class TiffGeorefDialog : public store_test::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        makeTableWithMap();
        kavro::raster::InstallRasterHooks();
        kavro::rasterwindow::InstallTiffGeorefDialog();
        folder_ = root_ + "/rasters/";
        fs::create_directories(folder_);
        // copy_file without an overwrite option throws when the target exists, so each test needs
        // a folder that is still empty; the copy also keeps side files out of the source tree.
        fs::copy_file(fs::path(KAVRO_SOURCE_DIR) / "raster/tests/data/palette7x3.tif", folder_ + "bare.tif");
        std::ofstream(mapDir() + "/MAPA.INI", std::ios::binary) << "[Raster]\r\n1=bare.tif\r\n1p=" << folder_ << "\r\n";
    }
    void TearDown() override {
        kavro::raster::SetTiffGeorefDialog(nullptr);
        StoreFixture::TearDown();
    }
    // Opens the map; `answer` fills the dialog when it shows.
    void openMap(std::function<void(Trej_tif_dlg&)> answer) {
        shown_ = false;
        // A zero delay timer fires only once an event loop runs, which here is the dialog's own.
        // Queued after the table it would come too late, as the opening blocks until the dialog
        // closes.
        QTimer::singleShot(0, [this, answer] {
            auto* d = qobject_cast<Trej_tif_dlg*>(QApplication::activeModalWidget());
            if (!d) return;
            shown_ = true;
            caption_ = d->windowTitle().toStdString();
            answer(*d);
        });
        table_ = std::make_unique<ScopedTable>(list(), "T1");
        ASSERT_TRUE(*table_);
    }
    static void set(Trej_tif_dlg& d, const char* field, const char* value) {
        auto* e = d.findChild<QLineEdit*>(field);
        ASSERT_NE(e, nullptr) << field;
        e->setText(value);
    }
    std::string folder_, caption_;
    bool shown_ = false;
    std::unique_ptr<ScopedTable> table_;
};

TEST_F(TiffGeorefDialog, WorldFileFromTheUpperLeftCornerAndPixelSize) {
    QString sizeX, sizeY;
    openMap([&](Trej_tif_dlg& d) {
        set(d, "tfw_x", "5600000.5");
        set(d, "tfw_y", "7400000.25");
        set(d, "tfw_roz_x", "0.5");
        set(d, "tfw_roz_y", "-0.5");
        d.findChild<QPushButton*>("BitBtn1")->click();
        // Read after the click, because accepting rewrites the two sizes: 0.5 and -0.5 typed come
        // back as -0.5 and 0.5.
        sizeX = d.findChild<QLineEdit*>("tfw_roz_x")->text();
        sizeY = d.findChild<QLineEdit*>("tfw_roz_y")->text();
    });
    // X runs north here and Y east, while the world file puts east first: 7400000.25 + 0.5 / 2 =
    // 7400000.5 and 5600000.5 - 0.5 / 2 = 5600000.25.
    ASSERT_TRUE(shown_);
    EXPECT_EQ(caption_, "Połozenie pliku tiff");
    EXPECT_EQ(sizeX, "-0.5");
    EXPECT_EQ(sizeY, "0.5");
    // The world file holds the centre of the top-left pixel, a quarter metre inside the corner.
    EXPECT_EQ(lines(folder_ + "bare.tfw"),
              (std::vector<std::string>{"0.500000000000000", "0.000000000000000", "0.000000000000000",
                                        "-0.500000000000000", "7400000.500000000000000", "5600000.250000000000000"}));
    const TRasterChain& chain = (*table_)->RasterChain;
    ASSERT_EQ(chain.size(), 1u);
    const TLRaster& r = *chain[0];
    EXPECT_EQ(r.Kind, 4);
    ASSERT_TRUE(r.Georeferenced);
    EXPECT_DOUBLE_EQ(r.CornerX, 5600000.5);
    EXPECT_DOUBLE_EQ(r.CornerY, 7400000.25);
    // The picture is 7 by 3 pixels of 0.5: three rows give 1.5 along X, seven columns 3.5 along Y.
    EXPECT_DOUBLE_EQ(r.ExtentX, 1.5);
    EXPECT_DOUBLE_EQ(r.ExtentY, 3.5);
    EXPECT_FALSE(r.GeneralPlacement);
}

TEST_F(TiffGeorefDialog, CornerFileFromTwoCorners) {
    openMap([&](Trej_tif_dlg& d) {
        EXPECT_FALSE(d.findChild<QWidget*>("gb_geo")->isEnabled());
        d.findChild<QRadioButton*>("RadioButton2")->click();
        EXPECT_TRUE(d.findChild<QWidget*>("gb_geo")->isEnabled());
        EXPECT_FALSE(d.findChild<QWidget*>("gb_tfw")->isEnabled());
        set(d, "geo_x1", "1000");
        set(d, "geo_y1", "2000");
        set(d, "geo_x2", "1050");
        set(d, "geo_y2", "2100");
        d.findChild<QPushButton*>("BitBtn1")->click();
    });
    ASSERT_TRUE(shown_);
    EXPECT_EQ(lines(folder_ + "bare.geo"),
              (std::vector<std::string>{"bare", "x", "x", "x", "1000.000000000000000 2000.000000000000000",
                                        "1050.000000000000000 2000.000000000000000",
                                        "1050.000000000000000 2100.000000000000000",
                                        "1000.000000000000000 2100.000000000000000"}));
    const TRasterChain& chain = (*table_)->RasterChain;
    ASSERT_EQ(chain.size(), 1u);
    const TLRaster& r = *chain[0];
    EXPECT_EQ(r.Kind, 3);
    ASSERT_TRUE(r.Georeferenced);
    // X decreases down the picture, so the upper left corner takes the larger X, 1050, and the
    // smaller Y, 2000; the extents are 1050 - 1000 and 2100 - 2000.
    EXPECT_DOUBLE_EQ(r.CornerX, 1050);
    EXPECT_DOUBLE_EQ(r.CornerY, 2000);
    EXPECT_DOUBLE_EQ(r.ExtentX, 50);
    EXPECT_DOUBLE_EQ(r.ExtentY, 100);
    EXPECT_FALSE(r.GeneralPlacement);
}

TEST_F(TiffGeorefDialog, CancelledOrUnwritableAddsNoRaster) {
    // The side file's name taken by a folder: the error is shown, the dialog
    // stays open, and cancelling it then leaves the raster out.
    fs::create_directories(folder_ + "bare.tfw");
    kavro::ui::ScriptedUi ui;
    kavro::ui::ScopedInstall installed(&ui);
    bool stillOpen = false;
    openMap([&](Trej_tif_dlg& d) {
        set(d, "tfw_roz_x", "1");
        set(d, "tfw_roz_y", "1");
        d.findChild<QPushButton*>("BitBtn1")->click();
        stillOpen = d.isVisible();
        EXPECT_EQ(d.GeorefResult(), 1);
        // Without this second button the dialog would stay open and the opening of the map would
        // not return.
        d.findChild<QPushButton*>("BitBtn2")->click();
    });
    ASSERT_TRUE(shown_);
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_NE(ui.shown()[0].message.text.find("bare.tfw"), std::string::npos);
    EXPECT_TRUE((*table_)->RasterChain.empty());
    EXPECT_FALSE(fs::exists(folder_ + "bare.geo"));
}

// The value is first rounded to fifteen significant digits and then written with fifteen decimals:
// 123456789012345678 becomes 123456789012346000, and 5600000.3 shows no binary remainder. Negative
// zero loses its sign.
TEST(FloatToFixed15, FifteenDecimalsOfFifteenDigits) {
    struct Case { double v; const char* text; } cases[] = {
        {0, "0.000000000000000"},          {-0.0, "0.000000000000000"},
        {0.5, "0.500000000000000"},        {-0.1, "-0.100000000000000"},
        {7400000.25, "7400000.250000000000000"}, {5600000.3, "5600000.300000000000000"},
        {123456789012345678.0, "123456789012346000.000000000000000"},
    };
    for (const Case& c : cases) EXPECT_EQ(kavro::raster::FloatToFixed15(c.v), c.text) << c.v;
}

}  // namespace

int main(int argc, char** argv) {
    // The platform is read when QApplication is built, so the variable is set before; a value from
    // the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
