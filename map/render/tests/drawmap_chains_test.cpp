// The outlines and lines of the whole-map pass against the same chains drawn
// segment by segment: one pixel and wider, vertices that fall on one pixel,
// chains the view cuts, at several scales.
#include <utility>
#include <vector>

#include "drawmap_fixture.h"

using namespace drawmap_test;

namespace {

// Width class 6 (1 mm = 10 pixels at 1:100).
constexpr std::int32_t kWidest = 0x0601;

struct ChainCase {
    char typ;
    std::int32_t lineType;
    std::vector<Px> pixels;
};

// Rings, zigzags, runs of vertices a fraction of a pixel apart, long wide
// segments, chains of one pixel and chains across the canvas's edges.
std::vector<ChainCase> chainCases() {
    std::vector<ChainCase> out;
    for (int k = 0; k < 3; ++k) {
        const std::int32_t lt = k == 0 ? kThin : k == 1 ? kWide : kWidest;
        std::vector<Px> ring, zigzag, creep;
        for (int i = 0; i < 10; ++i) {
            const double a = i * 0.6283 + k;
            ring.push_back({40 + 60.0 * k + 18 * std::cos(a), 40 + 18 * std::sin(a)});
            zigzag.push_back({10 + 60.0 * k + 4.3 * i, 90 + (i % 2 ? 6.4 : -5.2)});
            creep.push_back({15 + 60.0 * k + 0.31 * i, 120 + 0.27 * i * i});
        }
        out.push_back({'z', lt, ring});
        out.push_back({'o', lt, zigzag});
        out.push_back({'o', lt, creep});
        out.push_back({'z', lt, creep});
        // Segments longer than 64 pixels.
        out.push_back({'o', lt, {{5.0 + 7 * k, 150}, {190.0 - 9 * k, 160.4}, {20.0 + 11 * k, 196}}});
        // Every vertex on one pixel.
        out.push_back({'o', lt, {{170.2 + 8 * k, 20.1}, {170.4 + 8 * k, 20.3}, {170.1 + 8 * k, 19.9}}});
        out.push_back({'z', lt, {{170.2 + 8 * k, 30.1}, {170.4 + 8 * k, 30.3}, {170.1 + 8 * k, 29.9}}});
        // Across the edges, and on the last column and row.
        out.push_back({'o', lt, {{-30, 60.0 + 9 * k}, {30, 66.0 + 9 * k}, {230, 50.0 + 9 * k}}});
        out.push_back({'z', lt, {{180, 180.0 - 7 * k}, {200, 170.0 - 7 * k}, {215, 200}, {190, 200}}});
    }
    return out;
}

struct ChainView {
    const char* name;
    double scale;
    double shiftCol, shiftRow;  // pixels at 1:100
};

class DrawMapChains : public DrawMapFixture, public ::testing::WithParamInterface<ChainView> {};

TEST_P(DrawMapChains, MatchSegmentBySegment) {
    const ChainView v = GetParam();
    addLayer(1, 1, kBlue, kThin);
    const std::vector<ChainCase> all = chainCases();
    for (const ChainCase& c : all) ASSERT_GE(addObject(c.typ, 1, c.pixels, -1, c.lineType), 0);

    auto place = [&](Trysuj& r) {
        r.NominalScale = 100;
        r.SetScale(v.scale);
        r.OriginX = -v.shiftRow / 100.0;
        r.OriginY = v.shiftCol / 100.0;
    };
    Trysuj& r = renderer();
    place(r);
    draw();

    auto reference = kavro::gdi::Canvas::bitmap(canvas_->width(), canvas_->height(), kavro::gdi::kWhite, 254);
    Trysuj s(reference.get(), &table(), 254, 254, 0, TrysujOptionsFrom(options_, true));
    place(s);
    const kavro::gdi::Rect clip{0, 0, reference->width(), reference->height()};
    for (const ChainCase& c : all) {
        const std::size_t n = c.pixels.size(), segments = c.typ == 'z' ? n : n - 1;
        for (std::size_t i = 0; i < segments; ++i) {
            const Px a = c.pixels[i], b = c.pixels[(i + 1) % n];
            s.DrawSegment(kBlue, static_cast<std::uint16_t>(c.lineType), mapX(a), mapY(a), mapX(b), mapY(b), clip);
        }
    }

    int differ = 0, ink = 0;
    for (int y = 0; y < reference->height(); ++y)
        for (int x = 0; x < reference->width(); ++x) {
            const Colour want = reference->pixel(x, y);
            ink += want != kavro::gdi::kWhite;
            if (canvas_->pixel(x, y) != want && ++differ <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") " << std::hex << canvas_->pixel(x, y) << " instead of "
                              << want;
        }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(ink, 500);
}

INSTANTIATE_TEST_SUITE_P(Views, DrawMapChains,
                         ::testing::Values(ChainView{"AtScale", 100, 0, 0}, ChainView{"Shifted", 100, 23.5, -17.25},
                                           ChainView{"Zoomed", 37, 61.3, 48.7}, ChainView{"Far", 260, -40, -35},
                                           ChainView{"VeryFar", 900, -100, -90}),
                         [](const ::testing::TestParamInfo<ChainView>& i) { return std::string(i.param.name); });

}  // namespace
