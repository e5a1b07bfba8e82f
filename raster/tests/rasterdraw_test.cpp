/*
 * Draws small raster files into an in-memory canvas or a 24-bit buffer and compares the resulting
 * pixels with computed ones. A test writes its file to a scratch folder, describes it with a
 * TLRaster holding just path and kind, and builds a RasterDrawing on that. A target has to be set
 * before DrawInRect or DrawSkewed can draw; their DrawResult and error() tell how it went.
 * Canvases start in one known background colour, so a pixel still in that colour counts as not
 * drawn, and image colours are mostly chosen to differ from it.
 */
#include "raster/rasterdraw.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <filesystem>
#include <vector>

#include "core/store/neighbours.h"
#include "platform/gdi/canvas.h"
#include "raster/tests/rasterfiles.h"

namespace fs = std::filesystem;
using kavro::gdi::Canvas;
using kavro::gdi::Rect;
using kavro::gdi::kWhite;
using namespace kavro::raster;
using namespace rastertest;

namespace {

class Draw : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(KAVRO_TEST_BINARY_DIR) / "rasterdraw-scratch" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    // No chain and no georeference are involved: drawing needs the path and the kind alone, here 1
    // for RCF, 2 for BMP and 5 for TIFF.
    TLRaster raster(const std::string& file, int kind) {
        TLRaster r;
        r.FullFileName = (dir / file).string();
        r.Kind = std::uint8_t(kind);
        return r;
    }
    fs::path dir;
};

// Gives each of the eight columns its own colour, none of them white. Column 1 is 0x1B2037 and
// column 7 is 0x5D2061; no byte carries into the next.
TColor column(int x, int) { return TColor(0x102030 + 0x0B0000 * x + 7 * x); }

// Returns the full canvas width, so comparing a row also catches pixels drawn left or right of the
// target rectangle.
std::vector<TColor> rowOf(const Canvas& c, int y) {
    std::vector<TColor> out;
    for (int x = 0; x < c.width(); ++x) out.push_back(c.pixel(x, y));
    return out;
}

}  // namespace

// Depths with odd widths, drawn 1:1, match Qt's own reading of the same file.
TEST_F(Draw, BmpOfEveryDepthDrawsPixelExact) {
    struct Case {
        int bits, w, h;
    };
    const std::vector<TColor> pal16 = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                       0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFFFF, 0x123456};
    // Each width leaves part of the padded row unused: 13 of 32 bits, 28 of 32, 40 of 64, 72 of 96
    // and 24 of 32. At 1 and 4 bits the last pixel also ends inside a byte.
    for (Case c : {Case{1, 13, 3}, Case{4, 7, 4}, Case{8, 5, 3}, Case{24, 3, 5}, Case{24, 1, 1}}) {
        SCOPED_TRACE(c.bits);
        std::vector<TColor> pal;
        if (c.bits == 1) pal = {0x204080, 0xFFFFFF};
        if (c.bits == 4) pal = pal16;
        // Red equals the index, so all 256 entries differ and a wrong index shows up as a wrong
        // colour.
        if (c.bits == 8)
            for (int i = 0; i < 256; ++i) pal.push_back(TColor(i) | TColor(255 - i) << 8 | TColor((i * 37) & 0xFF) << 16);
        const std::string name = "d" + std::to_string(c.bits) + ".bmp";
        writeFile(dir / name, bmpBytes(c.w, c.h, c.bits, pal, [&](int x, int y) -> std::uint32_t {
                      // Red depends on x, green on y and blue on both, so swapped axes or swapped
                      // channels change the picture. The largest values, 121, 162 and 11, fit in a
                      // byte.
                      if (c.bits == 24) return TColor(x * 60 + 1) | TColor(y * 40 + 2) << 8 | TColor(x * y + 3) << 16;
                      // The x * y term keeps rows from being plain shifts of each other. At 4
                      // bits, pixel (6, 3) gets 18 + 15 + 18 = 51, and 51 % 16 = 3.
                      return std::uint32_t(x * 3 + y * 5 + x * y) % (1u << c.bits);
                  }));
        QImage ref((dir / name).string().c_str());
        ASSERT_FALSE(ref.isNull());
        ASSERT_EQ(ref.width(), c.w);

        auto canvas = Canvas::bitmap(20, 8, kWhite);
        TLRaster r = raster(name, 2);
        RasterDrawing d(r);
        d.SetTargetDC(canvas.get());
        // Four zeros for the source window select the whole image, so with the target size equal
        // to the image size the scale is 1:1.
        EXPECT_EQ(d.DrawInRect(2, 1, c.w, c.h, 0, 0, 0, 0, false), DrawResult::Drawn);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 20; ++x) {
                const bool inside = x >= 2 && x < 2 + c.w && y >= 1 && y < 1 + c.h;
                const TColor want = inside ? kavro::gdi::fromQRgb(ref.pixel(x - 2, y - 1)) : kWhite;
                // The loop covers the entire canvas, so the margin around the image is checked to
                // be still white.
                ASSERT_EQ(canvas->pixel(x, y), want) << x << "," << y;
            }
    }
}

// A rectangle twice as wide repeats every column; half as wide drops every
// other; a source window starts where it says; mirroring reverses.
// Each target pixel shows the source pixel under its centre.
TEST_F(Draw, ColumnsFollowTheScaleWindowAndMirror) {
    writeBmp24(dir / "c.bmp", 8, 2, column);
    TLRaster r = raster("c.bmp", 2);
    struct Case {
        int w, srcX, srcW;
        bool mirror;
        std::function<int(int)> sourceOf;  // target column -> source column
    };
    // A source width of 0 means all eight columns. Halving takes column floor((k + 0.5) * 2), that
    // is 1, 3, 5, 7. With mirroring the window counts from the right edge: srcX 2 starts at column
    // 7 - 2 = 5 and yields 5, 4, 3, not the reversed window 4, 3, 2.
    const Case cases[] = {
        {8, 0, 0, false, [](int k) { return k; }},
        {16, 0, 0, false, [](int k) { return k / 2; }},
        {4, 0, 0, false, [](int k) { return 2 * k + 1; }},  // the column under each target pixel's centre
        {3, 2, 3, false, [](int k) { return 2 + k; }},
        {8, 0, 0, true, [](int k) { return 7 - k; }},
        {3, 2, 3, true, [](int k) { return 5 - k; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " " << c.srcX << " " << c.mirror);
        auto canvas = Canvas::bitmap(20, 3, kWhite);
        RasterDrawing d(r);
        d.SetTargetDC(canvas.get());
        d.DrawInRect(1, 0, c.w, 2, c.srcX, 0, c.srcW, 0, c.mirror);
        for (int y = 0; y < 2; ++y) {
            std::vector<TColor> got = rowOf(*canvas, y), want(20, kWhite);
            for (int k = 0; k < c.w; ++k) want[std::size_t(1 + k)] = column(c.sourceOf(k), 0);
            EXPECT_EQ(got, want);
        }
        // The rectangle is two rows high, so row 2 must stay untouched.
        EXPECT_EQ(rowOf(*canvas, 2), std::vector<TColor>(20, kWhite));
    }
}

// Turned parallelograms are filled without holes and stay inside their
// outline; corners show the source's corners.
TEST_F(Draw, TurnedParallelogramHasNoGapsAndKeepsItsCorners) {
    // Corners red, green (top right), blue (bottom left), yellow; the rest grey.
    writeBmp24(dir / "q.bmp", 10, 10, [](int x, int y) -> TColor {
        if (x < 2 && y < 2) return 0x0000FF;
        if (x >= 8 && y < 2) return 0x00FF00;
        if (x < 2 && y >= 8) return 0xFF0000;
        if (x >= 8 && y >= 8) return 0x00FFFF;
        return 0x808080;
    });
    TLRaster r = raster("q.bmp", 2);
    struct Case {
        int ax, ay, bx, by;
    };
    // Edge a leads from the top left corner to the top right, edge b to the bottom left. The cases
    // are a diamond, an upright rectangle, a skewed shape, one turned almost half way round and
    // one turned slightly the other way.
    for (Case c : {Case{10, 10, -10, 10}, Case{30, 0, 0, 20}, Case{24, 10, -8, 19}, Case{-20, 7, -7, -20},
                   Case{25, -9, 9, 25}}) {
        SCOPED_TRACE(testing::Message() << c.ax << "," << c.ay << " " << c.bx << "," << c.by);
        auto canvas = Canvas::bitmap(100, 100, kWhite);
        RasterDrawing d(r);
        d.SetTargetDC(canvas.get());
        // Starting in the middle of the canvas leaves room for edges with negative components; no
        // corner lies more than 34 pixels away along an axis.
        const int x0 = 50, y0 = 50;
        EXPECT_EQ(d.DrawSkewed(x0, y0, c.ax, c.ay, c.bx, c.by, Rect{0, 0, 100, 100}, 0, 0, 0, 0, false),
                  DrawResult::Drawn);
        // Parallelogram coordinates (s along the top edge, t along the left edge) of a pixel.
        const double det = double(c.ax) * c.by - double(c.ay) * c.bx;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) {
                const double px = x - x0, py = y - y0;
                // Solves (px, py) = s * a + t * b by Cramer's rule. With a = (30, 0), b = (0, 20)
                // and the point (15, 5), det is 600, s = 15 * 20 / 600 = 0.5 and t = 5 * 30 / 600
                // = 0.25.
                const double s = (px * c.by - py * c.bx) / det, t = (py * c.ax - px * c.ay) / det;
                // Distances in pixels from the lines of the two pairs of sides.
                const double ds = std::fabs(det) / std::hypot(c.bx, c.by), dt = std::fabs(det) / std::hypot(c.ax, c.ay);
                // Pixels between 1 outside and 2 inside an outline are not judged, since rounding
                // at the edge may go either way. Deeper pixels must be drawn, and those farther
                // out must be white.
                const bool deep = s * ds > 2 && (1 - s) * ds > 2 && t * dt > 2 && (1 - t) * dt > 2;
                const bool far = s * ds < -1 || (1 - s) * ds < -1 || t * dt < -1 || (1 - t) * dt < -1;
                if (deep) {
                    ASSERT_NE(canvas->pixel(x, y), kWhite) << x << "," << y;
                }
                if (far) {
                    ASSERT_EQ(canvas->pixel(x, y), kWhite) << x << "," << y;
                }
            }
        // The coloured corners take up two of ten source pixels, so they reach to 0.2 and start
        // again at 0.8 along each edge. The sample points 0.1 and 0.85 fall on source pixels 1 and
        // 8, inside them.
        auto at = [&](double s, double t) {
            return canvas->pixel(int(std::floor(x0 + s * c.ax + t * c.bx)), int(std::floor(y0 + s * c.ay + t * c.by)));
        };
        EXPECT_EQ(at(0.1, 0.1), 0x0000FFu);
        EXPECT_EQ(at(0.85, 0.1), 0x00FF00u);
        EXPECT_EQ(at(0.1, 0.85), 0xFF0000u);
        EXPECT_EQ(at(0.85, 0.85), 0x00FFFFu);
    }
}

// The parallelogram has corners (5, 5), (35, 15), (30, 45) and (0, 35), so it extends beyond the
// clip rectangle and even below the canvas. Nothing outside the clip may change.
TEST_F(Draw, ClipKeepsEveryPixelInside) {
    writeBmp24(dir / "k.bmp", 5, 5, [](int, int) { return TColor(0x334455); });
    TLRaster r = raster("k.bmp", 2);
    auto canvas = Canvas::bitmap(40, 40, kWhite);
    RasterDrawing d(r);
    d.SetTargetDC(canvas.get());
    const Rect clip{10, 12, 25, 20};
    d.DrawSkewed(5, 5, 30, 10, -5, 30, clip, 0, 0, 0, 0, false);
    int inside = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if (canvas->pixel(x, y) != kWhite) {
                ASSERT_TRUE(clip.contains(x, y)) << x << "," << y;
                ++inside;
            }
    // Without a lower bound the test would also pass if nothing had been drawn.
    EXPECT_GT(inside, 50);
}

// The buffer target: not (old xor colour) per byte, bottom-up rows, pixels
// outside the buffer dropped.
TEST_F(Draw, BufferTargetCombinesAndDropsOutside) {
    const TColor c = 0x3080C0;
    writeBmp24(dir / "p.bmp", 1, 1, [&](int, int) { return c; });
    TLRaster r = raster("p.bmp", 2);
    const int w = 3, h = 2;
    // A row of three pixels takes 9 bytes, padded to 12, so the buffer holds 24 bytes, all 0xFF
    // and therefore white.
    std::vector<std::uint8_t> buf(Bitmap24::Stride(w) * h, 0xFF);
    // Bottom row (the first in memory): pixel 1 black.
    std::fill_n(buf.begin() + 3, 3, 0);
    RasterDrawing d(r);
    // The last two arguments are the drawing coordinates of the buffer's top left pixel: drawing
    // at (10, 20) reaches buffer pixel (0, 0), and (11, 21) reaches (1, 1).
    d.SetTargetBitmap({w, h, buf.data(), buf.size()}, 10, 20);
    // Reads a pixel by its top-down row. Row 0 is the last one in memory, and the bytes are stored
    // blue, green, red.
    auto bgr = [&](int x, int y) {
        const std::uint8_t* p = buf.data() + std::size_t(h - 1 - y) * Bitmap24::Stride(w) + 3 * std::size_t(x);
        return TColor(p[2]) | TColor(p[1]) << 8 | TColor(p[0]) << 16;
    };
    d.DrawInRect(10, 20, 1, 1, 0, 0, 0, 0, false);  // top-left, white
    d.DrawInRect(11, 21, 1, 1, 0, 0, 0, 0, false);  // bottom middle, black
    d.DrawInRect(9, 20, 1, 1, 0, 0, 0, 0, false);   // left of the buffer
    d.DrawInRect(10, 22, 1, 1, 0, 0, 0, 0, false);  // below it
    // Over white, not (0xFF xor v) gives v back, so the colour appears unchanged. Over black, not
    // (0 xor v) gives its complement, 0xCF7F3F for this colour.
    EXPECT_EQ(bgr(0, 0), c);
    EXPECT_EQ(bgr(1, 1), 0xFFFFFF ^ c);
    EXPECT_EQ(bgr(1, 0), 0xFFFFFFu);
    EXPECT_EQ(bgr(0, 1), 0xFFFFFFu);
    EXPECT_EQ(bgr(2, 0), 0xFFFFFFu);
    d.DrawInRect(10, 20, 1, 1, 0, 0, 0, 0, false);
    EXPECT_EQ(bgr(0, 0), 0xFFFFFFu);  // the second drawing restores white
    // A buffer too short for its rows is never written.
    std::vector<std::uint8_t> shortBuf(Bitmap24::Stride(w) * h - 1, 0x11);
    d.SetTargetBitmap({w, h, shortBuf.data(), shortBuf.size()}, 0, 0);
    EXPECT_EQ(d.DrawInRect(0, 0, 3, 2, 0, 0, 0, 0, false), DrawResult::Nothing);
    EXPECT_EQ(shortBuf, std::vector<std::uint8_t>(shortBuf.size(), 0x11));
}

// RCF palettes: bilevel 0 transparent and 1 in the raster colour; greys
// blended from the raster colour toward white.
TEST_F(Draw, RcfPalettesUseTheRasterColour) {
    const TColor ink = 0x2060A0;
    writeRcf(dir / "b.rcf", 1, 9, 1, [](int x, int) { return x % 3 ? 0xFFFFFFu : 0u; });
    writeRcf(dir / "g.rcf", 3, 3, 1, [](int x, int) { return std::vector<TColor>{0, 0x7F7F7F, 0xFFFFFF}[std::size_t(x)]; });
    {
        // The background is not white, so a pixel left undrawn can be told from one painted white.
        auto canvas = Canvas::bitmap(9, 1, 0x00FFFF);
        TLRaster r = raster("b.rcf", 1);
        RasterDrawing d(r);
        d.RasterColour = ink;
        d.SetTargetDC(canvas.get());
        EXPECT_EQ(d.DrawInRect(0, 0, 9, 1, 0, 0, 0, 0, false), DrawResult::Drawn);
        // The writer got black at every third column; those pixels take the raster colour and the
        // white ones let the background through.
        for (int x = 0; x < 9; ++x) EXPECT_EQ(canvas->pixel(x, 0), x % 3 ? 0x00FFFFu : ink) << x;
    }
    {
        auto canvas = Canvas::bitmap(3, 1, 0x00FFFF);
        TLRaster r = raster("g.rcf", 1);
        RasterDrawing d(r);
        d.RasterColour = ink;
        d.SetTargetDC(canvas.get());
        d.DrawInRect(0, 0, 3, 1, 0, 0, 0, 0, false);
        EXPECT_EQ(canvas->pixel(0, 0), ink);                          // grey 0
        // Worked per byte: 0xA0 + floor(127 * 96 / 256) = 0xCF, 0x60 + floor(127 * 160 / 256) =
        // 0xAF and 0x20 + floor(127 * 224 / 256) = 0x8F, together 0x8FAFCF.
        EXPECT_EQ(canvas->pixel(1, 0), BlendTowardWhite(ink, 127));  // grey 127
        EXPECT_EQ(canvas->pixel(2, 0), 0x00FFFFu);                    // grey 255: white, not drawn
    }
    EXPECT_EQ(BlendTowardWhite(0x804020, 0), 0x804020u);
    // At 255 every byte reaches 255 despite the rounding down: 0x80 + floor(255 * 128 / 256) = 128
    // + 127.
    EXPECT_EQ(BlendTowardWhite(0x804020, 255), 0xFFFFFFu);
    // x + floor(k (256 - x) / 256): 0x20 + floor(128 * 224 / 256) = 0x90.
    EXPECT_EQ(BlendTowardWhite(0x000020, 128) & 0xFF, 0x90u);
}

// The callback gets progress in thousandths, once for each target row: the 4 x 4 image stretched
// to eight rows gives eight calls, the last with 1000. Returning true stops the drawing.
TEST_F(Draw, ProgressReportsTheLeftEdgeAndStops) {
    writeBmp24(dir / "s.bmp", 4, 4, [](int, int) { return TColor(0x101010); });
    TLRaster r = raster("s.bmp", 2);
    {
        auto canvas = Canvas::bitmap(10, 10, kWhite);
        RasterDrawing d(r);
        d.SetTargetDC(canvas.get());
        std::vector<int> seen;
        d.OnProgress = [&](int p) {
            seen.push_back(p);
            return false;
        };
        EXPECT_EQ(d.DrawInRect(0, 0, 8, 8, 0, 0, 0, 0, false), DrawResult::Drawn);
        ASSERT_EQ(seen.size(), 8u);
        EXPECT_EQ(seen.back(), 1000);
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    }
    {
        auto canvas = Canvas::bitmap(10, 10, kWhite);
        RasterDrawing d(r);
        d.SetTargetDC(canvas.get());
        int calls = 0;
        // True from the first call on, so drawing ends there.
        d.OnProgress = [&](int) { return ++calls > 0; };
        EXPECT_EQ(d.DrawInRect(0, 0, 8, 8, 0, 0, 0, 0, false), DrawResult::Stopped);
        EXPECT_EQ(calls, 1);
        // Row 0 is complete although the first call asked to stop: the callback comes after its
        // row has been drawn.
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) EXPECT_EQ(canvas->pixel(x, y) != kWhite, y == 0 && x < 8) << x << "," << y;
    }
}

// Damaged files: a clear error, and a damaged header draws nothing.
TEST_F(Draw, DamagedFilesReportAndDrawNothing) {
    // The greys stay below 200, so no pixel is white, which would be left undrawn.
    writeRcf(dir / "ok.rcf", 3, 40, 6, [](int x, int y) { return TColor((x * 7 + y * 31) % 200) * 0x010101; });
    std::string bytes;
    {
        std::ifstream in(dir / "ok.rcf", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    struct Case {
        std::string name;
        int kind;
        std::string bytes;
        DrawResult result;
    };
    // Keeps the first 40 bytes and three of the four-byte row offsets that follow them; six rows
    // need six, up to byte 64.
    std::string cutTable = bytes.substr(0, 40 + 4 * 3);
    std::string badRun = bytes;
    // Row 3: a packed count of zero.
    const std::size_t row3 = std::uint8_t(badRun[52]) | std::uint8_t(badRun[53]) << 8 | std::uint8_t(badRun[54]) << 16;
    // The offset of row 3 stands at 40 + 4 * 3 = 52, low byte first, and leads to the start of
    // that row's packed data.
    badRun[row3] = 0;
    std::string tiff;
    {
        std::ifstream in(fs::path(KAVRO_SOURCE_DIR) / "raster/tests/data/tiled37x21.tif", std::ios::binary);
        tiff.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string tiffCut = tiff.substr(0, tiff.size() - 20);
    std::string bmp = bmpBytes(5, 4, 8, std::vector<TColor>(256, 0x112233), [](int, int) { return 1u; });
    // Five 8-bit pixels are padded to 8 bytes, so the three bytes cut off are just the padding of
    // the last stored row. The file is refused all the same.
    std::string bmpCut = bmp.substr(0, bmp.size() - 3);
    std::string bmpPal = bmp;
    // The count is stored low byte first at 14 + 32 = 46. An 8-bit image can address no more than
    // 256 colours.
    bmpPal[46] = char(0x01), bmpPal[47] = char(0x02);  // colours used 513
    for (const Case& c : {Case{"cut.rcf", 1, cutTable, DrawResult::NotOpened},
                          Case{"run.rcf", 1, badRun, DrawResult::Damaged},
                          Case{"cut.bmp", 2, bmpCut, DrawResult::NotOpened},
                          Case{"pal.bmp", 2, bmpPal, DrawResult::NotOpened},
                          Case{"none.tif", 5, "II*\0garbage", DrawResult::NotOpened},
                          Case{"cut.tif", 5, tiffCut, DrawResult::NotOpened}}) {
        SCOPED_TRACE(c.name);
        writeFile(dir / c.name, c.bytes);
        TLRaster r = raster(c.name, c.kind);
        auto canvas = Canvas::bitmap(50, 8, kWhite);
        RasterDrawing d(r);
        d.SetTargetDC(canvas.get());
        // The constructor reports nothing; a file that cannot be used shows up in the result of
        // the drawing call and in error().
        EXPECT_EQ(d.DrawInRect(0, 0, 50, 8, 0, 0, 0, 0, false), c.result);
        EXPECT_FALSE(d.error().empty());
        if (c.name == "cut.tif") {
            EXPECT_NE(d.error().find("ucięte"), std::string::npos) << d.error();
        }
        // This holds for run.rcf too: its rows 0 to 2 are intact, yet they must not appear when
        // row 3 is damaged.
        for (int y = 0; y < 8; ++y) EXPECT_EQ(rowOf(*canvas, y), std::vector<TColor>(50, kWhite));
    }
    // The sound file draws all its rows.
    TLRaster r = raster("ok.rcf", 1);
    auto canvas = Canvas::bitmap(40, 6, kWhite);
    RasterDrawing d(r);
    d.SetTargetDC(canvas.get());
    EXPECT_EQ(d.DrawInRect(0, 0, 40, 6, 0, 0, 0, 0, false), DrawResult::Drawn);
    // No raster colour was set, so the default has to be black. The grey is 31 * 5 % 200 = 155,
    // which blends from 0 to 155 in each byte.
    EXPECT_EQ(canvas->pixel(0, 5), BlendTowardWhite(0, TColor(31 * 5 % 200)));
}

TEST_F(Draw, ZeroEdgeOrNoTargetDrawsNothing) {
    writeBmp24(dir / "z.bmp", 2, 2, [](int, int) { return TColor(0); });
    TLRaster r = raster("z.bmp", 2);
    RasterDrawing d(r);
    // No target has been set yet, so even a good file and rectangle give Nothing.
    EXPECT_EQ(d.DrawInRect(0, 0, 2, 2, 0, 0, 0, 0, false), DrawResult::Nothing);
    auto canvas = Canvas::bitmap(4, 4, kWhite);
    d.SetTargetDC(canvas.get());
    // First the width edge and then the height edge has zero length; either way the parallelogram
    // has no area to map pixels from.
    EXPECT_EQ(d.DrawSkewed(0, 0, 0, 0, 0, 2, Rect{0, 0, 4, 4}, 0, 0, 0, 0, false), DrawResult::Nothing);
    EXPECT_EQ(d.DrawSkewed(0, 0, 2, 0, 0, 0, Rect{0, 0, 4, 4}, 0, 0, 0, 0, false), DrawResult::Nothing);
    for (int y = 0; y < 4; ++y) EXPECT_EQ(rowOf(*canvas, y), std::vector<TColor>(4, kWhite));
}
