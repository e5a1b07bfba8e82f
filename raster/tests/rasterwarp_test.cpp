/*
 * Checks three ways of turning a bitmap into an RCF raster: resampling through a linear map,
 * conversion pixel for pixel with a side file for the place, and rotation by a fitted map. A
 * typical test builds a small bitmap in its scratch folder, runs the conversion, unpacks the RCF
 * with rcfValues and compares it with the formula that painted the bitmap. Row 0 is the top one
 * and X grows upward, so it lies at the largest X, while Y grows to the right. A non-bitmap or a
 * cancel comes back as a status; unreadable files and unusable maps throw RasterError.
 */
#include "raster/rasterwarp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/ui/ui.h"
#include "raster/bmpreader.h"
#include "raster/georef.h"
#include "raster/rcf.h"
#include "rasterfiles.h"

namespace fs = std::filesystem;
using rastertest::bmpBytes;

namespace {
const std::string kData = std::string(KAVRO_SOURCE_DIR) + "/raster/tests/data/";

// Red goes into the low byte, then green, then blue, so an entry of {255, 0, 0} would become
// 0x0000FF. Bitmaps painted with these colours hit an RCF colour exactly, which is why a type 4
// raster gives back the index i that was painted.
TColor pal16(int i) { return TColor(Rcf16Colours[i][0]) | TColor(Rcf16Colours[i][1]) << 8 | TColor(Rcf16Colours[i][2]) << 16; }

// Pixel values of an RCF of type 3, 4 or 5 (grey, 16-colour index, cube index).
std::vector<std::vector<int>> rcfValues(const std::string& file) {
    // EXPECT and not ASSERT, because a fatal gtest assertion needs a function that returns void.
    RcfReader r(file);
    EXPECT_TRUE(r.valid()) << r.error();
    std::vector<std::vector<int>> out;
    std::vector<std::uint8_t> row(std::size_t(r.rowBytes()));
    for (int y = 0; y < r.rows(); ++y) {
        r.readRow(y, row.data());
        std::vector<int> v(std::size_t(r.width()));
        for (int x = 0; x < r.width(); ++x) {
            // Type 1 holds eight pixels in a byte with the leftmost in the lowest bit, so pixel 9
            // is bit 1 of byte 1. Types 2 and 4 hold two, the even column in the low half, so
            // pixel 3 is the high half of byte 1. The others use a whole byte for a pixel.
            switch (r.rcfType()) {
            case 1: v[std::size_t(x)] = (row[std::size_t(x / 8)] >> (x % 8)) & 1; break;
            case 2: case 4: v[std::size_t(x)] = x % 2 ? row[std::size_t(x / 2)] >> 4 : row[std::size_t(x / 2)] & 15; break;
            default: v[std::size_t(x)] = row[std::size_t(x)];
            }
        }
        out.push_back(v);
    }
    return out;
}

// Gives a test a folder named after it, so that tests running side by side do not touch each
// other's files. The folder is emptied at the start and not at the end, so the files of a failed
// test stay there to be looked at.
class Warp : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(KAVRO_TEST_BINARY_DIR) / "rasterwarp-scratch" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    // The stream is a temporary and closes at the end of its statement, so the bytes are written
    // out before a converter opens the returned path. A file of the same name is replaced, which
    // the loops below use.
    std::string write(const std::string& name, const std::string& bytes) {
        const fs::path p = dir / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    fs::path dir;
};

// Colour index of a 16-colour pattern.
int pattern(int x, int y) { return (x * 5 + y * 3 + x * y) % 16; }

TEST_F(Warp, IdentityGivesTheSamePixelsInTheSamePlace) {
    std::vector<TColor> palette;
    for (int i = 0; i < 16; ++i) palette.push_back(pal16(i));
    struct Case {
        int bits, w, h;
        ResampleCoefficients k;
        double xTop, yLeft, height, width;
    };
    // The top edge is c[0] plus height times c[2]: in the third case 1000 + 5 * 0.25 = 1001.25.
    // The sizes leave padding at the end of the stored rows, which are filled up to four bytes: 33
    // pixels of 24 bits take 99 bytes and are stored in 100.
    const Case cases[] = {
        {24, 10, 10, {{0, 0, 1, 0, 0, 1}}, 10, 0, 10, 10},
        {8, 13, 7, {{0, 0, 1, 0, 0, 1}}, 7, 0, 7, 13},
        {4, 9, 5, {{1000, 2000, 0.25, 0, 0, 0.25}}, 1001.25, 2000, 1.25, 2.25},
        {24, 33, 17, {{5000.5, 7000.25, 2, 0, 0, 2}}, 5034.5, 7000.25, 34, 66},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits " << c.w << "x" << c.h);
        // A 24-bit bitmap stores the colour itself, the smaller depths store an index into the
        // palette.
        const std::string bmp = write("id.bmp", bmpBytes(c.w, c.h, c.bits, palette, [&](int x, int y) {
            return c.bits == 24 ? pal16(pattern(x, y)) : std::uint32_t(pattern(x, y));
        }));
        ResampleJob job;
        job.coefficients = c.k;
        job.rcfType = 4;
        ASSERT_EQ(ResampleBitmapToRcf(bmp, job, path("id.rcf")), WarpStatus::Done);
        RcfReader r(path("id.rcf"));
        // The sizes must stop the test when they differ, since the pixel loop below indexes v by
        // the bitmap's own sizes.
        ASSERT_EQ(r.width(), c.w);
        ASSERT_EQ(r.rows(), c.h);
        EXPECT_NEAR(r.placement().XTop, c.xTop, 1e-9);
        EXPECT_NEAR(r.placement().YLeft, c.yLeft, 1e-9);
        EXPECT_NEAR(r.placement().Height, c.height, 1e-9);
        EXPECT_NEAR(r.placement().Width, c.width, 1e-9);
        const auto v = rcfValues(path("id.rcf"));
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) ASSERT_EQ(v[std::size_t(y)][std::size_t(x)], pattern(x, y)) << x << "," << y;
    }
}

// A two-colour bitmap whose two palette entries are equal: the pixel-for-pixel
// conversion inverts the first entry so that the drawing shows, the
// resampler takes the palette as it stands.
TEST_F(Warp, EqualTwoEntryPaletteInvertedOnlyPixelForPixel) {
    for (TColor ink : {TColor(0x000000), TColor(0xFFFFFF)}) {
        SCOPED_TRACE(ink);
        const std::string bmp =
            write("two.bmp", bmpBytes(9, 2, 1, {ink, ink}, [](int x, int y) { return std::uint32_t((x + y) % 2); }));
        // The six lines are the pixel size along Y, two zero turns, the pixel size along X with a
        // minus, and the centre of the upper-left pixel as Y then X. With two rows and a centre at
        // X 1.5 the bitmap spans X 0 to 2.
        const std::string wld = write("two.wld", "1\n0\n0\n-1\n0.5\n1.5\n");
        ASSERT_EQ(BitmapToRcf(bmp, wld, path("p.rcf"), "", 256), WarpStatus::Done);
        ResampleJob job;
        job.coefficients = {{0, 0, 1, 0, 0, 1}};
        job.rcfType = 3;
        ASSERT_EQ(ResampleBitmapToRcf(bmp, job, path("r.rcf")), WarpStatus::Done);
        // With black ink p.rcf shows 255 where the index is 0 and 0 elsewhere, and with white ink
        // the reverse; r.rcf is one flat grey in both runs.
        const int inkGrey = ink ? 255 : 0;
        const auto p = rcfValues(path("p.rcf")), r = rcfValues(path("r.rcf"));
        ASSERT_EQ(p.size(), 2u);
        ASSERT_EQ(r.size(), 2u);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 9; ++x) {
                const bool first = (x + y) % 2 == 0;
                EXPECT_EQ(p[std::size_t(y)][std::size_t(x)], first ? 255 - inkGrey : inkGrey) << x << "," << y;
                EXPECT_EQ(r[std::size_t(y)][std::size_t(x)], inkGrey) << x << "," << y;
            }
    }
}

// The fixture warp_gdal.bmp was made by GDAL from warp_src40x20.bmp with the
// same map as control points (make_warp.sh).
TEST_F(Warp, AffineResamplingMatchesGdalNearestNeighbour) {
    ResampleJob job;
    // The map is X = c[0] + c[2] * i + c[4] * j and Y = c[1] + c[3] * i + c[5] * j, with i counted
    // in pixels up from the bottom edge and j from the left edge. Here the determinant is 0.4 *
    // 0.4 + 0.3 * 0.3 = 0.25, a turn that also halves lengths.
    job.coefficients = {{5000, 6000, 0.4, 0.3, -0.3, 0.4}};
    job.rcfType = 4;
    ResampleGrid g;
    ASSERT_EQ(ResampleBitmapToRcf(kData + "warp_src40x20.bmp", job, path("w.rcf"), {}, &g), WarpStatus::Done);

    BmpReader ref(kData + "warp_gdal.bmp");
    ASSERT_TRUE(ref.valid()) << ref.error();
    WorldFile wf;
    ASSERT_TRUE(ReadWorldFile(kData + "warp_gdal.wld", wf));
    RcfReader r(path("w.rcf"));
    ASSERT_EQ(r.width(), ref.width());
    ASSERT_EQ(r.rows(), ref.height());
    // F and C are compared with the outer edges as they stand, without a half-pixel step. E is
    // negative because X falls from one row to the next, hence the minus in the height.
    EXPECT_NEAR(r.placement().XTop, wf.F, 1e-6);
    EXPECT_NEAR(r.placement().YLeft, wf.C, 1e-6);
    EXPECT_NEAR(r.placement().Height, -wf.E * ref.height(), 1e-6);
    EXPECT_NEAR(r.placement().Width, wf.A * ref.width(), 1e-6);

    const auto v = rcfValues(path("w.rcf"));
    const double* c = job.coefficients.c;
    const double det = c[2] * c[5] - c[3] * c[4];
    int inside = 0, edgeDiffs = 0;
    for (int y = 0; y < ref.height(); ++y) {
        ASSERT_TRUE(ref.ReadRow(y));
        for (int x = 0; x < ref.width(); ++x) {
            // Where the centre of the pixel falls in the source, in pixels.
            const double dX = g.maxX - (y + 0.5) * g.PX - c[0], dY = g.minY + (x + 0.5) * g.PY - c[1];
            // This is the map solved for i and j; it undoes what the resampler's coefficients do.
            const double i = (c[5] * dX - c[4] * dY) / det, j = (c[2] * dY - c[3] * dX) / det;
            // The source is 20 rows by 40 columns. Within one pixel of its border, on both sides,
            // a rounding difference can decide between picture and background, so such pixels are
            // counted instead of compared strictly.
            const bool interior = i >= 1 && i <= 19 && j >= 1 && j <= 39;
            const bool outside = i < -1 || i > 21 || j < -1 || j > 41;
            const int want = RcfNearest16Index(ref.PixelColour(x));
            const int got = v[std::size_t(y)][std::size_t(x)];
            if (interior) ++inside;
            if (interior || outside) {
                ASSERT_EQ(got, want) << "pixel " << x << "," << y;
            } else if (got != want) {
                ++edgeDiffs;
            }
        }
    }
    // Without a floor on the interior pixels the loop could pass by comparing nothing but
    // background.
    EXPECT_GT(inside, 500);
    EXPECT_LT(edgeDiffs, 40);
}

TEST_F(Warp, GridSizesAndLimits) {
    struct Case {
        ResampleCoefficients k;
        int rows, cols, maxRows, maxCols;
        int wantRows, wantCols;
    };
    // In the first case X = -j runs from -30 to 0 and Y = i from 0 to 10, so a bitmap of 10 rows
    // and 30 columns needs 30 rows and 10 columns.
    const Case cases[] = {
        // A quarter turn swaps width and height.
        {{{0, 0, 0, 1, -1, 0}}, 10, 30, 16368, 32759, 30, 10},
        // Limits give larger cells rather than a wrapped size.
        {{{0, 0, 1, 0, 0, 1}}, 20000, 10, 16368, 32759, 16368, 10},
        {{{0, 0, 1, 0, 0, 1}}, 1, 70000, 65520, 65520, 1, 65520},
        // A half-pixel-wide image still has one row.
        {{{0, 0, 0.25, 0, 0, 1}}, 1, 4, 100, 100, 1, 5},
    };
    for (const Case& c : cases) {
        const ResampleGrid g = ComputeResampleGrid(c.k, c.rows, c.cols, c.maxRows, c.maxCols);
        EXPECT_EQ(g.rows, c.wantRows);
        EXPECT_EQ(g.cols, c.wantCols);
        // The cell size follows from the final counts, so the cells fill the extent without a gap:
        // 70000 columns held to 65520 make PY = 70000 / 65520, about 1.068.
        EXPECT_NEAR(g.PX * g.rows, g.maxX - g.minX, 1e-9);
        EXPECT_NEAR(g.PY * g.cols, g.maxY - g.minY, 1e-9);
    }
    // The determinant is 1 * 1 - 1 * 1 = 0, so the map flattens the bitmap onto a line and has no
    // inverse. A NaN needs its own refusal, since comparisons such as det == 0 are false for it.
    EXPECT_THROW(ComputeResampleGrid({{0, 0, 1, 1, 1, 1}}, 5, 5, 100, 100), kavro::RasterError);
    EXPECT_THROW(ComputeResampleGrid({{0, 0, NAN, 0, 0, 1}}, 5, 5, 100, 100), kavro::RasterError);
    // Halves go to the even neighbour, and a value too large for an int stops one below the
    // largest int instead of overflowing in the conversion.
    EXPECT_EQ(RoundClamp(2.5), 2);
    EXPECT_EQ(RoundClamp(3.5), 4);
    EXPECT_EQ(RoundClamp(1e12), 2147483646);
}

TEST_F(Warp, FailuresWriteNothing) {
    ResampleJob job;
    // Not a bitmap, and a bitmap of an unsupported depth.
    EXPECT_EQ(ResampleBitmapToRcf(write("a.bmp", "not a bitmap at all"), job, path("a.rcf")), WarpStatus::NotBitmap);
    EXPECT_EQ(ResampleBitmapToRcf(write("b.bmp", bmpBytes(3, 3, 32, {}, [](int, int) { return 0u; })), job,
                                  path("b.rcf")),
              WarpStatus::NotBitmap);
    EXPECT_FALSE(fs::exists(path("a.rcf")));
    EXPECT_FALSE(fs::exists(path("b.rcf")));
    // A file that is missing throws, whereas one that opens but is no usable bitmap is reported by
    // the status above.
    EXPECT_THROW(ResampleBitmapToRcf(path("missing.bmp"), job, path("c.rcf")), kavro::RasterError);
    // A cancel after some rows leaves the older file as it was.
    const std::string bmp = write("g.bmp", bmpBytes(8, 8, 24, {}, [](int x, int) { return x ? 0u : 0xFFFFFFu; }));
    write("old.rcf", "older");
    int calls = 0;
    // The callback sees the rows done so far, starting at 0: the answers for 0, 1 and 2 go on and
    // the one for 3 stops, which makes the four calls counted below.
    EXPECT_EQ(ResampleBitmapToRcf(bmp, job, path("old.rcf"), [&](int done, int total) {
                  ++calls;
                  EXPECT_EQ(total, 8);
                  return done < 3;
              }),
              WarpStatus::Cancelled);
    EXPECT_EQ(calls, 4);
    std::ifstream in(path("old.rcf"));
    std::string s;
    in >> s;
    EXPECT_EQ(s, "older");
    // A part-written output named after its target with a further ending, as old.rcf.tmp would be,
    // must be gone after the failures and the cancel.
    for (const auto& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path().string().find(".rcf."), std::string::npos);
}

TEST_F(Warp, SideFilesPlaceTheBitmap) {
    struct Case {
        const char* text;
        RasterPlacement want;
    };
    // A 400 x 200 bitmap; world files hold the centre of the upper-left pixel.
    const Case worlds[] = {
        {"0.25\n0\n0\n-0.25\n5000.125\n5999.875\n", {6000, 5000, 50, 100}},
        {"0.25 0 0 -0.25 5000.125 5999.875", {6000, 5000, 50, 100}},
        {"5100\r\n-1\r\n0\r\n5950\r\n5000\r\n6000\r\n", {6000, 5000, 50, 100}},
    };
    // First text: half a pixel is 0.125, so the top is 5999.875 + 0.125 = 6000, the left is
    // 5000.125 - 0.125 = 5000, and 200 rows of 0.25 are 50 high. The third text gives edges
    // instead of pixel sizes: the width is 5100 - 5000 = 100 and the height 6000 - 5950 = 50, with
    // no half-pixel step.
    for (const Case& c : worlds) {
        const RasterPlacement p = WorldTextIntoRcf(c.text, 400, 200);
        EXPECT_DOUBLE_EQ(p.XTop, c.want.XTop) << c.text;
        EXPECT_DOUBLE_EQ(p.YLeft, c.want.YLeft);
        EXPECT_DOUBLE_EQ(p.Height, c.want.Height);
        EXPECT_DOUBLE_EQ(p.Width, c.want.Width);
    }
    // Refused are an empty text, five numbers in place of six, a number with a letter before it
    // and a decimal comma.
    for (const char* bad : {"", "0.25 0 0 -0.25 5000", "0.25 0 0 -0.25 5000 x6000", "1,5 0 0 -1 0 0"})
        EXPECT_THROW(WorldTextIntoRcf(bad, 4, 4), kavro::RasterError) << bad;
    EXPECT_THROW(ReadWorldFileIntoRcf(path("none.tfw"), 4, 4), kavro::RasterError);

    // Corner file with X before Y: the answer Yes puts the values right.
    const std::string geo = "a\nb\nc\nd\n1000 2000\n1050 2000\n1050 2100\n1000 2100\n";
    int asked = 0;
    RasterPlacement yes = GeoTextIntoRcf(geo, [&] { ++asked; return true; });
    EXPECT_EQ(asked, 1);
    EXPECT_DOUBLE_EQ(yes.XTop, 1050);
    EXPECT_DOUBLE_EQ(yes.YLeft, 2000);
    EXPECT_DOUBLE_EQ(yes.Height, 50);
    EXPECT_DOUBLE_EQ(yes.Width, 100);
    // With No the first number of a line is Y, so the same second corner gives top 2000 and left
    // 1050, and height and width change places.
    RasterPlacement no = GeoTextIntoRcf(geo, [] { return false; });
    EXPECT_DOUBLE_EQ(no.XTop, 2000);
    EXPECT_DOUBLE_EQ(no.YLeft, 1050);
    EXPECT_DOUBLE_EQ(no.Height, 100);
    EXPECT_DOUBLE_EQ(no.Width, 50);
    // Tabs when line 5 holds no space.
    RasterPlacement tab = GeoTextIntoRcf("\n\n\n\n1000\t2000\n1050\t  2000\n1050\t2100\r\n", [] { return true; });
    // The text ends after the third corner, so a fourth one is not required, and spaces after the
    // tab do no harm.
    EXPECT_DOUBLE_EQ(tab.XTop, 1050);
    EXPECT_DOUBLE_EQ(tab.Width, 100);
    // An unreadable number and missing corner lines are errors whatever the answer would be, so no
    // question is passed in.
    EXPECT_THROW(GeoTextIntoRcf("\n\n\n\n1000 2000\n1050 x\n1050 2100\n", {}), kavro::RasterError);
    EXPECT_THROW(GeoTextIntoRcf("\n\n\n\n1000 2000\n", {}), kavro::RasterError);
}

TEST_F(Warp, BitmapToRcfPixelForPixel) {
    const std::string tfw = write("s.tfw", "0.5\n0\n0\n-0.5\n100.25\n199.75\n");
    const std::vector<TColor> grey{0x000000, 0x7F7F7F, 0x808080, 0xFFFFFF};
    // The four greys are the two ends of the scale and the two values on either side of the
    // bilevel limit, 127 and 128. The remaining entries stay black and are not used by the pixels.
    const std::vector<TColor> palette256 = [&] {
        std::vector<TColor> p(256, 0);
        for (int i = 0; i < 4; ++i) p[std::size_t(i)] = grey[std::size_t(i)];
        return p;
    }();
    const std::string bmp = write("s.bmp", bmpBytes(11, 3, 8, palette256, [](int x, int y) { return std::uint32_t((x + y) % 4); }));
    // Colours 2: bilevel, grey below 128 dark.
    ASSERT_EQ(BitmapToRcf(bmp, tfw, path("b.rcf"), "", 2), WarpStatus::Done);
    // A set bit means dark: indexes 0 and 1, greys 0 and 127, give 1, while 2 and 3, greys 128 and
    // 255, give 0.
    auto v = rcfValues(path("b.rcf"));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 11; ++x) EXPECT_EQ(v[std::size_t(y)][std::size_t(x)], (x + y) % 4 < 2 ? 1 : 0);
    RcfReader b(path("b.rcf"));
    EXPECT_EQ(b.rcfType(), 1);
    // Half a pixel is 0.25: the top is 199.75 + 0.25 = 200, the left 100.25 - 0.25 = 100, and
    // three rows of 0.5 are 1.5 high.
    EXPECT_DOUBLE_EQ(b.placement().XTop, 200);
    EXPECT_DOUBLE_EQ(b.placement().YLeft, 100);
    EXPECT_DOUBLE_EQ(b.placement().Height, 1.5);
    EXPECT_DOUBLE_EQ(b.placement().Width, 5.5);
    // Colours 256: 256 greys.
    ASSERT_EQ(BitmapToRcf(bmp, tfw, path("g.rcf"), "opis", 256), WarpStatus::Done);
    v = rcfValues(path("g.rcf"));
    for (int x = 0; x < 11; ++x) EXPECT_EQ(v[1][std::size_t(x)], RcfGrey(grey[std::size_t((x + 1) % 4)]));

    // The sign chooses between grey and colour for 16 and 256; numbers outside those four, 0 and
    // 17 among them, fall back to bilevel, type 1.
    const int types[][2] = {{16, 2}, {256, 3}, {-16, 4}, {-256, 5}, {2, 1}, {0, 1}, {17, 1}};
    for (const auto& t : types) EXPECT_EQ(RcfTypeForColours(t[0]), t[1]);
}

TEST_F(Warp, BitmapToRcfLimitsAndFailures) {
    // 20000 rows become 16368, each from the nearest row.
    const std::string tall = write("t.bmp", bmpBytes(1, 20000, 24, {}, [](int, int y) {
        // The grey repeats after 251 rows, so a raster row that took a neighbouring source row has
        // a different value.
        const std::uint32_t g = std::uint32_t(y % 251);
        return g | g << 8 | g << 16;
    }));
    const std::string tfw = write("t.tfw", "1 0 0 -1 0.5 -0.5");
    ASSERT_EQ(BitmapToRcf(tall, tfw, path("t.rcf"), "", 256), WarpStatus::Done);
    const auto v = rcfValues(path("t.rcf"));
    ASSERT_EQ(v.size(), 16368u);
    // Adding 8184, half of 16368, rounds to the nearest row: output row 2 reads source row 2
    // (48184 / 16368 = 2.94) and output row 3 reads row 4 (68184 / 16368 = 4.16), so row 3 drops
    // out. The last output row reads row 19999, still inside the bitmap.
    for (int y = 0; y < 16368; ++y)
        ASSERT_EQ(v[std::size_t(y)][0], int((std::int64_t(y) * 20000 + 8184) / 16368 % 251)) << y;
    RcfReader r(path("t.rcf"));
    // Dropping rows does not shrink the ground covered: 20000 rows of size 1 stay 20000 high.
    EXPECT_DOUBLE_EQ(r.placement().Height, 20000);

    // Wider than an RCF holds: an error, not a wrapped width.
    const std::string wide = write("w.bmp", bmpBytes(70000, 1, 1, {0, 0xFFFFFF}, [](int, int) { return 1u; }));
    EXPECT_THROW(BitmapToRcf(wide, tfw, path("w.rcf"), "", 2), kavro::RasterError);
    EXPECT_FALSE(fs::exists(path("w.rcf")));

    const std::string small = write("s.bmp", bmpBytes(2, 2, 24, {}, [](int, int) { return 0u; }));
    // The two letters BM alone do not make a bitmap. A missing side file or a missing bitmap
    // throws, and a cancel at the first call gives Cancelled; none of them leaves an output.
    EXPECT_EQ(BitmapToRcf(write("n.bmp", "BMnot really"), tfw, path("n.rcf"), "", 2), WarpStatus::NotBitmap);
    EXPECT_THROW(BitmapToRcf(small, path("none.tfw"), path("m.rcf"), "", 2), kavro::RasterError);
    EXPECT_THROW(BitmapToRcf(path("none.bmp"), tfw, path("m.rcf"), "", 2), kavro::RasterError);
    EXPECT_EQ(BitmapToRcf(small, tfw, path("c.rcf"), "", 2, [](int, int) { return false; }), WarpStatus::Cancelled);
    for (const char* f : {"n.rcf", "m.rcf", "c.rcf"}) EXPECT_FALSE(fs::exists(path(f))) << f;
}

TEST_F(Warp, ConvertBitmapToRcfReportsFailures) {
    // The scripted UI records messages and supplies answers in place of a person. It is declared
    // before the scope that installs it, so it is destroyed after that scope has ended.
    kavro::ui::ScriptedUi ui;
    kavro::ui::ScopedInstall scope(&ui);
    const std::string tfw = write("s.tfw", "1 0 0 -1 0.5 -0.5");
    // Not a bitmap: a failure with a message, never OK.
    EXPECT_FALSE(ConvertBitmapToRcf(write("x.bmp", "GIF89a"), tfw, path("x.rcf"), "", "Konwersja", 2));
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_NE(ui.shown()[0].message.text.find("nie jest mapą bitową"), std::string::npos);
    EXPECT_FALSE(fs::exists(path("x.rcf")));
    ui.clear();
    // A corner file asks its question; the answer Yes exchanges X and Y.
    const std::string bmp = write("s.bmp", bmpBytes(4, 2, 24, {}, [](int, int) { return 0xFFFFFFu; }));
    const std::string geo = write("s.GEO", "\n\n\n\n1000 2000\n1050 2000\n1050 2100\n");
    // The answer has to be queued before the call, because the question is asked inside it.
    ui.queueAnswer(kavro::ui::Button::Yes);
    EXPECT_TRUE(ConvertBitmapToRcf(bmp, geo, path("s.rcf"), "", "Konwersja", -16));
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_EQ(ui.shown()[0].message.text, kSwapXYQuestion);
    RcfReader r(path("s.rcf"));
    EXPECT_EQ(r.rcfType(), 4);
    EXPECT_DOUBLE_EQ(r.placement().XTop, 1050);
    EXPECT_FALSE(ui.progressVisible());
    // Cancel from the gauge: false, no file.
    ui.clear();
    ui.cancelAtProgress(0);
    EXPECT_FALSE(ConvertBitmapToRcf(bmp, tfw, path("c.rcf"), "", "Konwersja", 2));
    EXPECT_FALSE(fs::exists(path("c.rcf")));
    // A cancel is the user's own wish, so no message is shown, unlike the failure above.
    EXPECT_TRUE(ui.shown().empty());
}
}  // namespace

namespace {
TEST_F(Warp, RotationIntoRcf) {
    std::vector<TColor> palette;
    for (int i = 0; i < 16; ++i) palette.push_back(pal16(i));
    const std::string bmp = write("r.bmp", bmpBytes(12, 6, 4, palette, [](int x, int y) { return std::uint32_t(pattern(x, y)); }));
    RotationJob job;
    job.bitmapFile = bmp;
    job.colours = -16;
    job.description = "opis rastra";
    job.rasterFolder = path("raster");  // made when missing
    job.rasterName = "ark1";
    // The identity-like fit keeps every pixel in place.
    job.a1 = 100;
    job.b1 = 200;
    ASSERT_EQ(RotateRasterToRcf(job), WarpStatus::Done);
    ASSERT_EQ(RotatedRasterFile(job), path("raster") + "/ark1.rcf");
    {
        // The block closes this reader before the next rotation writes the same file again.
        RcfReader r(RotatedRasterFile(job));
        EXPECT_EQ(r.rcfType(), 4);
        EXPECT_EQ(r.width(), 12);
        EXPECT_EQ(r.rows(), 6);
        // The top is a1 plus six rows, 100 + 6 = 106, and the left edge is b1 itself.
        EXPECT_DOUBLE_EQ(r.placement().XTop, 106);
        EXPECT_DOUBLE_EQ(r.placement().YLeft, 200);
        const auto v = rcfValues(RotatedRasterFile(job));
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 12; ++x) ASSERT_EQ(v[std::size_t(y)][std::size_t(x)], pattern(x, y));
    }
    // A quarter turn (X = -y, Y = x): output (R, C) shows bitmap row 5 - C,
    // column R.
    job.a2 = 0; job.a3 = -1; job.b2 = 1; job.b3 = 0;
    ASSERT_EQ(RotateRasterToRcf(job), WarpStatus::Done);
    {
        const auto v = rcfValues(RotatedRasterFile(job));
        ASSERT_EQ(v.size(), 12u);
        ASSERT_EQ(v[0].size(), 6u);
        for (int R = 0; R < 12; ++R)
            for (int C = 0; C < 6; ++C) ASSERT_EQ(v[std::size_t(R)][std::size_t(C)], pattern(R, 5 - C)) << R << "," << C;
    }
    // Half a quarter turn: white corners outside the scan.
    const double h = std::sqrt(0.5);
    // The factors h keep lengths, since h * h + h * h = 1. The turned scan touches the sides of
    // its bounding box, which leaves the box's corners empty, and the first and last pixel lie in
    // two of them.
    job.a2 = h; job.a3 = -h; job.b2 = h; job.b3 = h;
    ASSERT_EQ(RotateRasterToRcf(job), WarpStatus::Done);
    {
        const auto v = rcfValues(RotatedRasterFile(job));
        EXPECT_EQ(v.front().front(), RcfNearest16Index(0xFFFFFF));
        EXPECT_EQ(v.back().back(), RcfNearest16Index(0xFFFFFF));
    }
    // With the gauge: one caption per row, "Czas : <time> - <percent>%", cleared at the end.
    kavro::ui::ScriptedUi ui;
    kavro::ui::ScopedInstall scope(&ui);
    job.rasterName = "ark2";
    ASSERT_TRUE(RotateRasterToRcfWithProgress(job));
    {
        const std::vector<std::string>& captions = ui.progressCaptions();
        RcfReader r(RotatedRasterFile(job));
        // The extra caption is the empty one that clears the gauge.
        ASSERT_EQ(captions.size(), std::size_t(r.rows()) + 1);
        EXPECT_EQ(captions.front().rfind("Czas : ", 0), 0u) << captions.front();
        // The ending is nine characters long: the percentage is padded to five places, so 0.00 has
        // two spaces before it.
        EXPECT_EQ(captions.front().substr(captions.front().size() - 9), " -  0.00%");
        EXPECT_EQ(captions.back(), "");
        EXPECT_FALSE(ui.progressVisible());
    }
    // Not a bitmap: nothing written, and reported.
    job.bitmapFile = write("x.bmp", "no bitmap");
    job.rasterName = "x";
    EXPECT_FALSE(RotateRasterToRcfWithProgress(job));
    EXPECT_EQ(ui.shown().size(), 1u);
    EXPECT_FALSE(fs::exists(RotatedRasterFile(job)));
}

TEST(RotationCaption, TimeAndPercent) {
    // Seconds are cut, not rounded: 3.9 shows as 3. 3723 s is 1 h, 2 min and 3 s. A negative time
    // shows as zero, and a total of 0 gives 0 percent instead of a division by zero.
    struct Case {
        double seconds;
        int done, total;
        const char* text;
    } cases[] = {
        {0, 0, 10, "Czas : 00:00:00 -  0.00%"},
        {3.9, 5, 10, "Czas : 00:00:03 - 50.00%"},
        {3723, 1, 3, "Czas : 01:02:03 - 33.33%"},
        {-1, 10, 10, "Czas : 00:00:00 - 100.00%"},
        {12, 0, 0, "Czas : 00:00:12 -  0.00%"},
    };
    for (const Case& c : cases) EXPECT_EQ(RotationCaption(c.seconds, c.done, c.total), c.text) << c.seconds;
}

TEST_F(Warp, RotationOfAWideRasterKeepsItsWidth) {
    // 70000 columns: more than 16 bits can count; limited, never wrapped.
    const std::string bmp = write("w.bmp", bmpBytes(70000, 1, 1, {0, 0xFFFFFF}, [](int x, int) {
        return x < 35000 ? 0u : 1u;
    }));
    RotationJob job;
    job.bitmapFile = bmp;
    job.rasterFolder = path("raster");
    job.rasterName = "wide";
    ResampleGrid g;
    ASSERT_EQ(RotateRasterToRcf(job, {}, &g), WarpStatus::Done);
    EXPECT_EQ(g.cols, kMaxRotatedSize);
    RcfReader r(RotatedRasterFile(job));
    EXPECT_EQ(r.width(), kMaxRotatedSize);
    EXPECT_EQ(r.rows(), 1);
    EXPECT_DOUBLE_EQ(r.placement().Width, 70000);
    // The middle of the raster still falls on the bitmap's change from black to white at column
    // 35000, which shows that the columns are spread evenly and not cut off on the right.
    const auto v = rcfValues(RotatedRasterFile(job));
    EXPECT_EQ(v[0][0], 1);                             // dark left half
    EXPECT_EQ(v[0][kMaxRotatedSize / 2 - 1], 1);
    EXPECT_EQ(v[0][kMaxRotatedSize / 2], 0);
    EXPECT_EQ(v[0][kMaxRotatedSize - 1], 0);
    // Cancel leaves the older file.
    const auto before = fs::file_size(RotatedRasterFile(job));
    // The fit is changed and the callback refuses at its first call, so the older raster must keep
    // its size.
    job.a2 = 2;
    EXPECT_EQ(RotateRasterToRcf(job, [](int, int) { return false; }), WarpStatus::Cancelled);
    EXPECT_EQ(fs::file_size(RotatedRasterFile(job)), before);
}
}  // namespace

namespace {
TEST_F(Warp, TopDownBitmapsAreReadTheRightWayUp) {
    // The same 24-bit picture stored bottom-up and top-down.
    const int w = 5, h = 4;
    const std::string up = bmpBytes(w, h, 24, {}, [](int x, int y) { return pal16(pattern(x, y)); });
    // Five pixels of 3 bytes take 15 bytes, filled up to a stride of 16. The pixels follow a
    // 14-byte file header and a 40-byte info header, 54 in all.
    const std::size_t stride = 16, data = 54;
    std::string down = up.substr(0, data);
    // The rows in up start with the bottom one, so copying them from last to first puts the top
    // row first.
    for (int y = 0; y < h; ++y) down += up.substr(data + std::size_t(h - 1 - y) * stride, stride);
    // A negative height marks a bitmap stored from the top. It is a little-endian 32-bit field at
    // offset 22: -4 is 0xFFFFFFFC, stored as FC FF FF FF.
    const std::uint32_t negative = std::uint32_t(-h);
    for (int i = 0; i < 4; ++i) down[std::size_t(22 + i)] = char((negative >> (8 * i)) & 0xFF);
    // The coefficients are left at their default, which maps the pixels onto themselves, so both
    // files must give the same picture.
    ResampleJob job;
    job.rcfType = 4;
    for (const std::string& bytes : {up, down}) {
        ASSERT_EQ(ResampleBitmapToRcf(write("p.bmp", bytes), job, path("p.rcf")), WarpStatus::Done);
        const auto v = rcfValues(path("p.rcf"));
        ASSERT_EQ(v.size(), std::size_t(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) EXPECT_EQ(v[std::size_t(y)][std::size_t(x)], pattern(x, y)) << x << "," << y;
    }
}
}  // namespace
