// The metafile export of the view: a placeable Windows metafile whose one
// bitmap is the view drawn at k times its size, as a renderer drawing the
// view whole at that resolution draws it.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/store/Ttabele.h"
#include "map/render/trysuj.h"
#include "map/control/mapcontroller.h"
#include "map/control/tests/window_fixture.h"
#include "map/window/viewexport.h"
#include "platform/gdi/canvas.h"

using namespace kavro::mapwindow;
using window_test::WindowFixture;

namespace {

struct Bytes {
    std::vector<std::uint8_t> b;
    std::uint32_t u16(std::size_t at) const { return b.at(at) | (b.at(at + 1) << 8); }
    std::uint32_t u32(std::size_t at) const { return u16(at) | (u16(at + 2) << 16); }
};

Bytes readAll(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {})};
}

class Metafile : public WindowFixture {};

}  // namespace

TEST_F(Metafile, EnlargementKeepsTheBitmapBounded) {
    struct Case {
        int w, h;
        bool rasters;
        std::int64_t max;
        int k;
    };
    for (const Case& c : {Case{40, 30, false, 32 << 20, 16}, Case{40, 30, true, 32 << 20, 2},
                          Case{720, 480, false, 32 << 20, 9}, Case{3000, 100, false, 1ll << 40, 10},
                          Case{40, 30, false, 1, 1}}) {
        EXPECT_EQ(MetafileEnlargement(c.w, c.h, c.rasters, c.max), c.k) << c.w << "x" << c.h;
    }
}

TEST_F(Metafile, TheBitmapIsTheViewDrawnWholeAtKTimes) {
    addLayer(1, 1, drawmap_test::kRed, drawmap_test::kWide, "", true, false, 7);
    addObject('z', 1, {{20, 20}, {150, 30}, {60, 120}});
    addObject('o', 1, {{0, 150}, {290, 10}}, drawmap_test::kBlue);
    MapController& c = open(geometry(40, 30));
    const std::string file = project() + "/v.wmf";
    ASSERT_TRUE(ExportMetafile(c, file));
    const Bytes f = readAll(file);
    const int k = 16, w = 40 * k, h = 30 * k;
    ASSERT_GE(f.b.size(), 22u + 18u);
    // The placeable header and its checksum.
    EXPECT_EQ(f.u32(0), 0x9AC6CDD7u);
    EXPECT_EQ(f.u16(10), static_cast<std::uint32_t>(w));
    EXPECT_EQ(f.u16(12), static_cast<std::uint32_t>(h));
    EXPECT_EQ(f.u16(14), 254u * k);
    std::uint32_t sum = 0;
    for (int i = 0; i < 10; ++i) sum ^= f.u16(static_cast<std::size_t>(2 * i));
    EXPECT_EQ(f.u16(20), sum);
    // The metafile header: its size in words is the file's.
    EXPECT_EQ(f.u16(22), 1u);
    EXPECT_EQ(f.u16(24), 9u);
    EXPECT_EQ(f.u16(26), 0x0300u);
    EXPECT_EQ(f.u32(28) * 2 + 22, f.b.size());
    // Window origin and extent, then the bitmap record, then the end.
    std::size_t at = 40;
    EXPECT_EQ(f.u16(at + 4), 0x020Bu);
    at += 10;
    EXPECT_EQ(f.u16(at + 4), 0x020Cu);
    EXPECT_EQ(f.u16(at + 6), static_cast<std::uint32_t>(h));
    EXPECT_EQ(f.u16(at + 8), static_cast<std::uint32_t>(w));
    at += 10;
    const std::uint32_t words = f.u32(at);
    EXPECT_EQ(words, f.u32(34)) << "the largest record";
    ASSERT_EQ(f.u16(at + 4), 0x0F43u);
    const std::size_t dib = at + 28;
    EXPECT_EQ(f.u32(dib), 40u);
    EXPECT_EQ(f.u32(dib + 4), static_cast<std::uint32_t>(w));
    EXPECT_EQ(f.u32(dib + 8), static_cast<std::uint32_t>(h));
    EXPECT_EQ(f.u16(dib + 14), 24u);
    const std::size_t end = at + 2 * std::size_t{words};
    ASSERT_EQ(end + 6, f.b.size());
    EXPECT_EQ(f.u32(end), 3u);
    EXPECT_EQ(f.u16(end + 4), 0u);

    // The same view drawn whole by a renderer at k times the resolution.
    const Trysuj& main = c.Renderer();
    auto canvas = kavro::gdi::Canvas::bitmap(w, h, kavro::gdi::kWhite, 254 * k);
    Trysuj r(canvas.get(), &c.Table(), 254 * k, 254 * k, 0, main.Options);
    r.NominalScale = main.NominalScale;
    r.SetScale(main.Scale);
    r.OriginX = main.OriginX;
    r.OriginY = main.OriginY;
    r.DrawMap({0, 0, w, h});
    const std::size_t stride = (static_cast<std::size_t>(w) * 3 + 3) & ~std::size_t{3};
    int differ = 0, ink = 0;
    for (int y = 0; y < h; ++y) {
        const std::size_t row = dib + 40 + static_cast<std::size_t>(h - 1 - y) * stride;
        for (int x = 0; x < w; ++x) {
            const kavro::gdi::Colour want = canvas->pixel(x, y);
            const std::size_t p = row + 3 * static_cast<std::size_t>(x);
            const kavro::gdi::Colour got = f.b[p + 2] | (f.b[p + 1] << 8) | (f.b[p] << 16);
            differ += got != want;
            ink += want != kavro::gdi::kWhite;
        }
    }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(ink, 1000);
}

TEST_F(Metafile, AFileThatCannotBeWrittenIsReportedAndLeftOut) {
    MapController& c = open(geometry(40, 30));
    const std::string file = project() + "/no/such/v.wmf";
    EXPECT_FALSE(ExportMetafile(c, file));
    EXPECT_FALSE(std::filesystem::exists(file));
}
