// The background and raster pass of the renderer, on a table of a scratch
// project with rasters in a folder of their own.
#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>

#include "core/store/tests/store_fixture.h"
#include "map/render/trysuj.h"
#include "platform/gdi/canvas.h"
#include "raster/georef.h"
#include "raster/rasterchain.h"
#include "raster/tests/rasterfiles.h"

namespace fs = std::filesystem;
using kavro::gdi::Canvas;
using kavro::gdi::Colour;
using kavro::gdi::kWhite;

// The suppression of fontconfig's leaks at exit stands in view_test.cpp, which shares this executable.

namespace {

const fs::path kData = fs::path(KAVRO_SOURCE_DIR) / "raster/tests/data";
constexpr double kPi = std::numbers::pi;

class RasterPass : public store_test::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        makeTableWithMap();
        table_ = std::make_unique<ScopedTable>(list(), "T1");
        ASSERT_TRUE(*table_);
        kavro::raster::InstallRasterHooks();
        // The opening made the zero layer; the tests make their own.
        Ttabele& t = table();
        t.Opis.setIndex("");
        for (t.Opis.first(); t.Opis.hasCurrent() && !t.Opis.isEmpty();) t.Opis.deleteRow();
        folder_ = root_ + "/rasters/";
        fs::create_directories(folder_);
    }
    void TearDown() override {
        renderer_.reset();
        canvas_.reset();
        table_->reset();
        StoreFixture::TearDown();
    }
    Ttabele& table() { return **table_; }

    // A renderer at 254 dpi (10000 pixels a metre) on a white canvas.
    Trysuj& renderer(int w, int h, double scale, bool mirrored = false, double rotation = 0) {
        canvas_ = Canvas::bitmap(w, h, kWhite, 254);
        renderer_ = std::make_unique<Trysuj>(canvas_.get(), &table(), 254, 254, 0, TrysujOptionsFrom(options_, true));
        renderer_->Mirrored = mirrored;
        renderer_->NominalScale = scale;
        renderer_->SetScale(scale);
        renderer_->SetRotation(rotation);
        return *renderer_;
    }
    // Puts map point (x, y) at pixel (col, row).
    void centreOn(double x, double y, double col, double row) {
        renderer_->OriginX = x - renderer_->PixelDeltaToX(col, row);
        renderer_->OriginY = y - renderer_->PixelDeltaToY(col, row);
    }
    void draw() { renderer_->DrawBackground({0, 0, canvas_->width(), canvas_->height()}); }
    Colour at(double x, double y) const {
        return canvas_->pixel(int(std::floor(renderer_->ScreenXF(x, y))), int(std::floor(renderer_->ScreenYF(x, y))));
    }

    TLRaster* add(const std::string& name, int layer = 0) {
        return AddRasterToChain(table().RasterChain, name, 0, folder_, layer);
    }
    void copy(const std::string& from, const std::string& to) { fs::copy_file(kData / from, folder_ + to); }
    void addLayer(std::int32_t nr, std::int32_t colour, bool visible, bool leftOutOfPrint) {
        Ttabele& t = table();
        t.Opis.append();
        t.LayerFields.Nr->setInteger(nr);
        t.LayerFields.Nazwa->setString("W" + std::to_string(nr));
        t.LayerFields.Widoczna->setBool(visible);
        t.LayerFields.Kolor->setInteger(colour);
        t.Opis.field("print").setBool(leftOutOfPrint);
        t.Opis.post();
    }
    // A bilevel RCF of 4 x 2 black pixels whose top-left corner is at (x, y), 0.5 m pixels.
    void blackRcf(const std::string& name, double x, double y) {
        rastertest::writeRcf(folder_ + name + ".rcf", 1, 4, 2, [](int, int) { return 0u; }, x, y, 1, 2);
    }

    std::unique_ptr<ScopedTable> table_;
    std::unique_ptr<Canvas> canvas_;
    std::unique_ptr<Trysuj> renderer_;
    std::string folder_;
};

QImage load(const fs::path& p) {
    QImage img(p.string().c_str());
    return img.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

// At one raster pixel a view pixel the pass shows what GDAL cuts out of the
// same file for the same window: GeoTIFF (RGB strips, grey deflated tiles),
// BMP with its placement file (8 and 24 bits), palette TIFF with a world file.
TEST_F(RasterPass, OneToOneWindowEqualsGdal) {
    WriteRasFile(folder_ + "grey8_7x3.ras", {1001.5, 2000, 1.5, 3.5});
    WriteRasFile(folder_ + "rgb24_7x3.ras", {1001.5, 2000, 1.5, 3.5});
    copy("tfw7x3.tfw", "palette7x3.tfw");
    struct Case {
        const char* file;
        int kind;
        double xTop, yLeft, pixel;  // corner and pixel size of the raster
        int col, row, w, h;         // GDAL's window
    };
    for (Case c : {Case{"colour37x21.tif", 5, 6005.5, 5000.5, 0.25, 5, 3, 20, 12},
                   Case{"tiled37x21.tif", 5, 6005.5, 5000.5, 0.25, 5, 3, 20, 12},
                   Case{"grey8_7x3.bmp", 2, 1001.5, 2000, 0.5, 1, 1, 5, 2},
                   Case{"rgb24_7x3.bmp", 2, 1001.5, 2000, 0.5, 1, 1, 5, 2},
                   Case{"palette7x3.tif", 4, 1001.5, 2000, 0.5, 1, 1, 5, 2}}) {
        SCOPED_TRACE(c.file);
        const std::string base = fs::path(c.file).stem().string();
        table().RasterChain.clear();
        copy(c.file, c.file);
        ASSERT_NE(add(base), nullptr);
        ASSERT_EQ(GetRasterKind(*table().RasterChain.back()), c.kind);
        renderer(c.w, c.h, c.pixel * 10000);
        renderer_->OriginX = c.xTop - c.row * c.pixel;
        renderer_->OriginY = c.yLeft + c.col * c.pixel;
        draw();
        const QImage ref = load(kData / (base + "_win.png"));
        ASSERT_EQ(ref.width(), c.w);
        ASSERT_EQ(ref.height(), c.h);
        int differ = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) differ += canvas_->pixel(x, y) != kavro::gdi::fromQRgb(ref.pixel(x, y));
        EXPECT_EQ(differ, 0);
        ASSERT_TRUE(canvas_->image()->save(QString::fromStdString(std::string(KAVRO_TEST_BINARY_DIR) + "/" + base +
                                                                  "_pass.png")));
    }
}

// Source pixels land where the view transform puts their centres, for turned
// and mirrored views and for a raster placed by a turned world file.
TEST_F(RasterPass, PixelsLandWhereTheViewTransformSays) {
    const QImage src = load(kData / "colour37x21.ppm");
    ASSERT_EQ(src.width(), 37);
    copy("colour37x21.tif", "g.tif");                    // GeoTIFF, axis-parallel
    copy("colour37x21.tif", "w.tif");
    // Columns step 0.2 east and 0.1 north, rows 0.1 east and 0.2 south; pixel-centre convention.
    std::ofstream(folder_ + "w.tfw", std::ios::binary) << "0.2\n0.1\n0.1\n-0.2\n3000.15\n3999.95\n";
    // The same placement as a corner file: lower-left, upper-left, upper-right, lower-right, X then Y.
    copy("colour37x21.tif", "o.tif");
    std::ofstream(folder_ + "o.geo", std::ios::binary)
        << "o\nx\nx\nx\n3995.8 3002.1\n4000 3000\n4003.7 3007.4\n3999.5 3009.5\n";
    struct Case {
        const char* name;
        double rotation;
        bool mirrored;
        bool printing = false;  // through the print buffer at half the resolution
    };
    options_.RasterPrintMethod = 2;
    for (Case c : {Case{"g", 0, false}, Case{"g", kPi / 6, false}, Case{"g", 3.5, false}, Case{"g", 0, true},
                   Case{"g", kPi / 4, true}, Case{"w", 0, false}, Case{"w", -1.0, true}, Case{"g", 0, false, true},
                   Case{"g", 0.3, true, true}, Case{"w", 2.0, false, true}, Case{"o", 0.5, false},
                   Case{"o", 4.0, true, true}}) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.rotation << " " << c.mirrored << " " << c.printing);
        table().RasterChain.clear();
        TLRaster* r = add(c.name);
        ASSERT_NE(r, nullptr);
        ASSERT_TRUE(r->Georeferenced);
        // World-file geometry: map point of a raster position (column, row from the corner).
        const bool world = std::string(c.name) != "g";
        auto mapOf = [&](double col, double row) -> std::pair<double, double> {
            if (world) return {4000 + 0.1 * col - 0.2 * row, 3000 + 0.2 * col + 0.1 * row};
            return {6005.5 - 0.25 * row, 5000.5 + 0.25 * col};
        };
        // About 7 view pixels a raster pixel, the raster's middle at the canvas's middle.
        // Printing: twice the resolution, so that a raster pixel is as many buffer pixels.
        const int k = c.printing ? 2 : 1;
        renderer(360 * k, 360 * k, (world ? 285 : 357) / double(k), c.mirrored, c.rotation);
        renderer_->Printing = c.printing;
        auto [mx, my] = mapOf(18.5, 10.5);
        centreOn(mx, my, 180 * k, 180 * k);
        draw();
        int checked = 0;
        for (int row = 0; row < 21; ++row)
            for (int col = 0; col < 37; ++col) {
                auto [x, y] = mapOf(col + 0.5, row + 0.5);
                ASSERT_EQ(at(x, y), kavro::gdi::fromQRgb(src.pixel(col, row))) << col << "," << row;
                ++checked;
            }
        EXPECT_EQ(checked, 37 * 21);
        // Outside the raster's outline the background shows.
        for (auto [col, row] : {std::pair{-1.0, 5.0}, {38.0, 5.0}, {10.0, -1.0}, {10.0, 22.0}}) {
            auto [x, y] = mapOf(col, row);
            EXPECT_EQ(at(x, y), kWhite) << col << "," << row;
        }
    }
}

// A raster wider than the view is cut to it: the visible part starts at the
// source column under the view's left edge.
TEST_F(RasterPass, WideRasterIsCutToTheView) {
    rastertest::writeBmp24(folder_ + "wide.bmp", 1000, 3, [](int x, int y) { return TColor(x % 256) | TColor(x / 256 + 1) << 8 | TColor(y) << 16; });
    // 0.5 m pixels: the raster runs from Y 200 to 700.
    WriteRasFile(folder_ + "wide.ras", {100, 200, 1.5, 500});
    ASSERT_NE(add("wide"), nullptr);
    renderer(300, 5, 5000);
    renderer_->OriginX = 100;
    renderer_->OriginY = 200 + 250 * 0.5;
    draw();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 300; ++x)
            ASSERT_EQ(canvas_->pixel(x, y), TColor((x + 250) % 256) | TColor((x + 250) / 256 + 1) << 8 | TColor(y) << 16)
                << x << "," << y;
    for (int x = 0; x < 300; ++x) EXPECT_EQ(canvas_->pixel(x, 3), kWhite);
}

// Which rasters are drawn and in which ink: by their flags and their layer.
TEST_F(RasterPass, LayersDecideWhetherAndInWhichInk) {
    options_.RasterColour = 0x0000C0;
    addLayer(1, 0x00A000, true, false);   // shown, green
    addLayer(2, 0xA00000, false, false);  // hidden
    addLayer(3, 0x808000, true, true);    // left out of printouts
    // Rasters of 2 x 1 m side by side along Y, 0.5 m pixels.
    struct Case {
        const char* name;
        int layer;
        Colour screen, print;  // colour of its pixels, white when not drawn
    };
    const Case cases[] = {
        {"none", 0, 0x0000C0, 0x0000C0}, {"shown", 1, 0x00A000, 0x00A000}, {"hidden", 2, kWhite, kWhite},
        {"missing", 9, kWhite, kWhite},  {"noprint", 3, 0x808000, kWhite},
    };
    double y = 0;
    for (const Case& c : cases) {
        blackRcf(c.name, 0, y);
        TLRaster* r = add(c.name, c.layer);
        ASSERT_NE(r, nullptr);
        y += 3;
    }
    blackRcf("invisible", 0, y);
    add("invisible")->Visible = false;
    blackRcf("ungeoreferenced", 0, y + 3);
    add("ungeoreferenced")->Georeferenced = false;
    for (bool printing : {false, true}) {
        SCOPED_TRACE(printing);
        options_.RasterPrintMethod = 0;  // straight onto the canvas when printing, too
        renderer(200, 20, 5000);
        renderer_->Printing = printing;
        draw();
        int k = 0;
        for (const Case& c : cases) {
            EXPECT_EQ(canvas_->pixel(1 + 6 * k, 1), printing ? c.print : c.screen) << c.name;
            ++k;
        }
        EXPECT_EQ(canvas_->pixel(31, 1), kWhite);
        EXPECT_EQ(canvas_->pixel(37, 1), kWhite);
    }
}

// Printing through the buffer at 1/r of the resolution: blocks of r x r
// pixels, the ink shown as itself over white, black and grey backgrounds,
// the background kept where no raster pixel is.
TEST_F(RasterPass, PrintBufferReducesAndKeepsTheInk) {
    rastertest::writeRcf(folder_ + "b.rcf", 1, 8, 4, [](int x, int y) { return (x + y) % 2 ? 0xFFFFFFu : 0u; }, 0, 0,
                         2, 4);
    ASSERT_NE(add("b"), nullptr);
    options_.RasterColour = 0x3060C0;
    for (Colour background : {kWhite, Colour(0), Colour(0x808080)}) {
        SCOPED_TRACE(background);
        // Screen: one raster pixel a view pixel, the option has no effect.
        options_.RasterPrintMethod = 2;
        renderer(16, 8, 5000);
        renderer_->BackgroundColour = std::int32_t(background);
        draw();
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(canvas_->pixel(x, y), x < 8 && y < 4 && (x + y) % 2 == 0 ? 0x3060C0u : background)
                    << x << "," << y;
        // Printing with r = 2 at twice the resolution: each raster pixel is 2 x 2 printer pixels drawn
        // from one buffer pixel.
        renderer(32, 16, 2500);
        renderer_->BackgroundColour = std::int32_t(background);
        renderer_->Printing = true;
        draw();
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 32; ++x)
                ASSERT_EQ(canvas_->pixel(x, y), x < 16 && y < 8 && (x / 2 + y / 2) % 2 == 0 ? 0x3060C0u : background)
                    << x << "," << y;
    }
}

// The renderer's progress handler sees kind 1 and its Cancelled stops the
// raster after the line drawn.
TEST_F(RasterPass, CancelStopsTheRasterPromptly) {
    rastertest::writeRcf(folder_ + "c.rcf", 1, 40, 30, [](int, int) { return 0u; }, 0, 0, 15, 20);
    ASSERT_NE(add("c"), nullptr);
    renderer(40, 30, 5000);
    struct Seen {
        int calls = 0, kind = -1;
    } seen;
    renderer_->OnProgressObject = &seen;
    renderer_->OnProgress = [](void* o, Trysuj& r, std::int32_t kind) {
        auto& s = *static_cast<Seen*>(o);
        ++s.calls;
        s.kind = kind;
        r.Cancelled = true;
    };
    draw();
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.kind, 1);
    int rows = 0;
    for (int y = 0; y < 30; ++y) rows += canvas_->pixel(0, y) != kWhite;
    EXPECT_EQ(rows, 1);
}

// A damaged raster is named in RasterFaults and leaves the view to the others.
TEST_F(RasterPass, DamagedRasterIsReportedAndSkipped) {
    blackRcf("good", 0, 0);
    ASSERT_NE(add("good"), nullptr);
    blackRcf("bad", 0, 3);
    ASSERT_NE(add("bad"), nullptr);
    // Cut the file after the header: its row table is gone.
    fs::resize_file(folder_ + "bad.rcf", 42);
    renderer(20, 4, 5000);
    draw();
    EXPECT_EQ(canvas_->pixel(0, 0), 0u);
    for (int x = 6; x < 20; ++x) EXPECT_EQ(canvas_->pixel(x, 0), kWhite);
    ASSERT_EQ(renderer_->RasterFaults.size(), 1u);
    EXPECT_NE(renderer_->RasterFaults[0].find("bad.rcf"), std::string::npos);
    EXPECT_NE(renderer_->RasterFaults[0].find("Tablica wierszy"), std::string::npos);
}

// Too small to draw: an unturned box needs a pixel each way, a turned
// raster two pixels along each edge.
TEST_F(RasterPass, TinyRastersAreLeftOut) {
    blackRcf("t", 0, 0);  // 2 m x 1 m
    ASSERT_NE(add("t"), nullptr);
    struct Case {
        double metresPerPixel, rotation;
        bool drawn;
    };
    for (Case c : {Case{0.9, 0, true}, Case{1.2, 0, false}, Case{0.45, 0.1, true}, Case{0.6, 0.1, false}}) {
        SCOPED_TRACE(testing::Message() << c.metresPerPixel << " " << c.rotation);
        renderer(20, 20, c.metresPerPixel * 10000, false, c.rotation);
        centreOn(-0.5, 1, 10, 10);
        draw();
        int ink = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) ink += canvas_->pixel(x, y) != kWhite;
        EXPECT_EQ(ink > 0, c.drawn) << ink;
    }
}

// Zoomed in, with the raster cut by the view at a fraction of a source
// pixel: every source pixel still covers its own place, near its edges too.
TEST_F(RasterPass, ZoomedInRasterKeepsItsPlaceWhenCut) {
    const QImage src = load(kData / "colour37x21.ppm");
    copy("colour37x21.tif", "g.tif");
    ASSERT_NE(add("g"), nullptr);
    struct Case {
        double rotation;
        bool mirrored;
        double col, row;  // raster position put at the canvas's middle
    };
    for (Case c : {Case{0, false, 18.8, 10.7}, Case{0, true, 18.45, 10.55}, Case{0.4, false, 7.3, 5.6},
                   Case{-2.5, true, 30.55, 15.45}}) {
        SCOPED_TRACE(testing::Message() << c.rotation << " " << c.mirrored << " " << c.col << "," << c.row);
        // 21 view pixels a raster pixel.
        renderer(300, 300, 0.25 / 21 * 10000, c.mirrored, c.rotation);
        centreOn(6005.5 - 0.25 * c.row, 5000.5 + 0.25 * c.col, 150, 150);
        draw();
        int checked = 0;
        for (int row = 0; row < 21; ++row)
            for (int col = 0; col < 37; ++col)
                for (auto [dc, dr] : {std::pair{0.2, 0.2}, {0.8, 0.2}, {0.2, 0.8}, {0.8, 0.8}}) {
                    const double x = 6005.5 - 0.25 * (row + dr), y = 5000.5 + 0.25 * (col + dc);
                    const Colour got = at(x, y);
                    if (got == kavro::gdi::kInvalidColour) continue;  // off the canvas
                    ASSERT_EQ(got, kavro::gdi::fromQRgb(src.pixel(col, row))) << col << "+" << dc << "," << row << "+" << dr;
                    ++checked;
                }
        EXPECT_GT(checked, 500);
    }
}

// Far zoomed in, one source pixel covers the whole view: only the view is
// walked, and the pixel under it fills it.
TEST_F(RasterPass, OneSourcePixelFillsAFarZoomedView) {
    const QImage src = load(kData / "colour37x21.ppm");
    copy("colour37x21.tif", "g.tif");
    ASSERT_NE(add("g"), nullptr);
    for (double rotation : {0.0, 0.7}) {
        SCOPED_TRACE(rotation);
        // 100,000 view pixels a raster pixel; the view's middle in pixel (12, 7).
        renderer(40, 30, 0.25 / 100000 * 10000, false, rotation);
        centreOn(6005.5 - 0.25 * 7.5, 5000.5 + 0.25 * 12.5, 20, 15);
        draw();
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) ASSERT_EQ(canvas_->pixel(x, y), kavro::gdi::fromQRgb(src.pixel(12, 7))) << x << "," << y;
    }
}
