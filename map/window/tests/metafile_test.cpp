// The metafile export of the view: a placeable Windows metafile of records
// drawn at k times the view's size, which play back as the view.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "core/store/Ttabele.h"
#include "map/render/trysuj.h"
#include "map/control/mapcontroller.h"
#include "map/control/tests/window_fixture.h"
#include "map/window/viewexport.h"
#include "platform/gdi/canvas.h"
#include "platform/metafile/metafile.h"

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

// The view at 16 times its size: the placeable header, line and polygon
// records and no bitmap; played back at the view's size it shows what the
// renderer draws on the view's own bitmap.
TEST_F(Metafile, TheViewIsWrittenAsRecordsThatPlayBackAsTheView) {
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
    // The metafile header: its size in words is the file's; the records
    // walk to the end record, the largest as the header says.
    EXPECT_EQ(f.u16(22), 1u);
    EXPECT_EQ(f.u16(24), 9u);
    EXPECT_EQ(f.u16(26), 0x0300u);
    EXPECT_EQ(f.u32(28) * 2 + 22, f.b.size());
    std::map<std::uint32_t, int> count;
    std::uint32_t largest = 0;
    std::size_t at = 40;
    while (at + 6 <= f.b.size()) {
        const std::uint32_t words = f.u32(at), fn = f.u16(at + 4);
        ASSERT_GE(words, 3u);
        largest = std::max(largest, words);
        ++count[fn];
        at += 2 * std::size_t{words};
        if (fn == 0) break;
    }
    EXPECT_EQ(at, f.b.size());
    EXPECT_EQ(largest, f.u32(34));
    EXPECT_EQ(count[0x020C], 1) << "the window extent";
    EXPECT_GE(count[0x0324], 1) << "the closed object's polygon";
    EXPECT_GE(count[0x0325], 2) << "outlines and the line";
    EXPECT_EQ(count[0x0F43], 0) << "no bitmap";

    // Played at the view's size, against the view drawn by the renderer.
    const Trysuj& main = c.Renderer();
    auto canvas = kavro::gdi::Canvas::bitmap(40, 30, kavro::gdi::kWhite, 254);
    Trysuj r(canvas.get(), &c.Table(), 254, 254, 0, main.Options);
    r.NominalScale = main.NominalScale;
    r.SetScale(main.Scale);
    r.OriginX = main.OriginX;
    r.OriginY = main.OriginY;
    r.DrawMap({0, 0, 40, 30});
    const std::string bytes(f.b.begin(), f.b.end());
    const QImage played = kavro::metafile::render(kavro::metafile::Format::Wmf, bytes, QSize(40, 30));
    ASSERT_FALSE(played.isNull());
    // Every inked pixel of the view has ink of its colour within a pixel in
    // the played picture, and the inside of the fill is its colour.
    int ink = 0, found = 0;
    const auto playedColour = [&](int x, int y) {
        const QRgb p = played.pixel(x, y);
        return qAlpha(p) < 128 ? kavro::gdi::kWhite : kavro::gdi::fromQRgb(p);
    };
    for (int y = 1; y < 29; ++y)
        for (int x = 1; x < 39; ++x) {
            const kavro::gdi::Colour want = canvas->pixel(x, y);
            if (want == kavro::gdi::kWhite) continue;
            ++ink;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) near = playedColour(x + dx, y + dy) == want;
            found += near;
        }
    EXPECT_GT(ink, 20);
    EXPECT_GE(found * 10, ink * 9) << found << " of " << ink;
}

TEST_F(Metafile, AFileThatCannotBeWrittenIsReportedAndLeftOut) {
    MapController& c = open(geometry(40, 30));
    const std::string file = project() + "/no/such/v.wmf";
    EXPECT_FALSE(ExportMetafile(c, file));
    EXPECT_FALSE(std::filesystem::exists(file));
}
