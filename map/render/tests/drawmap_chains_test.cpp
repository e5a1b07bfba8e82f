// The outlines and lines of the whole-map pass against the same chains drawn
// segment by segment: one pixel and wider, vertices that fall on one pixel,
// chains the view cuts, at several scales.
#include <cmath>
#include <random>
#include <string>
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

// The chains drawn by DrawSegment on a canvas of their own, the view set up by
// `place`, against the canvas of the map pass.
struct Comparison {
    int differ = 0, ink = 0;
};

class ChainsFixture : public DrawMapFixture {
protected:
    template <class Place>
    Comparison compareWithSegments(const std::vector<ChainCase>& all, Place place) {
        auto reference = kavro::gdi::Canvas::bitmap(canvas_->width(), canvas_->height(), kavro::gdi::kWhite, 254);
        Trysuj s(reference.get(), &table(), 254, 254, 0, TrysujOptionsFrom(options_, true));
        s.NominalScale = 100;
        s.SetScale(100);
        place(s);
        const kavro::gdi::Rect clip{0, 0, reference->width(), reference->height()};
        for (const ChainCase& c : all) {
            const std::size_t n = c.pixels.size(), segments = c.typ == 'z' ? n : n - 1;
            for (std::size_t i = 0; i < segments; ++i) {
                const Px a = c.pixels[i], b = c.pixels[(i + 1) % n];
                s.DrawSegment(kBlue, static_cast<std::uint16_t>(c.lineType), mapX(a), mapY(a), mapX(b), mapY(b),
                              clip);
            }
        }
        Comparison out;
        for (int y = 0; y < reference->height(); ++y)
            for (int x = 0; x < reference->width(); ++x) {
                const Colour want = reference->pixel(x, y);
                out.ink += want != kavro::gdi::kWhite;
                if (canvas_->pixel(x, y) != want && ++out.differ <= 5)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") " << std::hex << canvas_->pixel(x, y)
                                  << " instead of " << want;
            }
        return out;
    }
};

class DrawMapChains : public ChainsFixture, public ::testing::WithParamInterface<ChainView> {};
class DrawMapChainsWhole : public ChainsFixture {};

TEST_P(DrawMapChains, MatchSegmentBySegment) {
    const ChainView v = GetParam();
    addLayer(1, 1, kBlue, kThin);
    const std::vector<ChainCase> all = chainCases();
    for (const ChainCase& c : all) ASSERT_GE(addObject(c.typ, 1, c.pixels, -1, c.lineType), 0);

    auto place = [&](Trysuj& r) {
        r.SetScale(v.scale);
        r.OriginX = -v.shiftRow / 100.0;
        r.OriginY = v.shiftCol / 100.0;
    };
    place(renderer());
    draw();
    const Comparison c = compareWithSegments(all, place);
    EXPECT_EQ(c.differ, 0);
    EXPECT_GT(c.ink, 500);
}

// A map seen whole: 600 rings and zigzags a few pixels across (most of
// their vertices on a pixel of a neighbour), one and more pixels wide,
// against the same chains segment by segment.
TEST_F(DrawMapChainsWhole, SmallChainsMatchSegmentBySegment) {
    addLayer(1, 1, kBlue, kThin);
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> at(-5, 195), turn(0, 6.283185307179586), size(0.5, 4);
    std::vector<ChainCase> all;
    for (int o = 0; o < 600; ++o) {
        const double c = at(rng), w = at(rng), a = turn(rng), s = size(rng);
        const bool closed = o % 2 == 0;
        ChainCase k{closed ? 'z' : 'o', o % 3 == 0 ? kThin : o % 3 == 1 ? kWide : kWidest, {}};
        for (int i = 0; i < 10; ++i) {
            const double u = closed ? s * std::cos(a + i * 0.6283) : s * (-1.5 + 0.33 * i);
            const double v = closed ? s * std::sin(a + i * 0.6283) : (i % 2 ? 0.2 : -0.2) * s;
            k.pixels.push_back({c + u * std::cos(a) - v * std::sin(a), w + u * std::sin(a) + v * std::cos(a)});
        }
        all.push_back(std::move(k));
    }
    for (const ChainCase& k : all) ASSERT_GE(addObject(k.typ, 1, k.pixels, -1, k.lineType), 0);
    draw();
    const Comparison c = compareWithSegments(all, [](Trysuj&) {});
    EXPECT_EQ(c.differ, 0);
    EXPECT_GT(c.ink, 3000);
}

INSTANTIATE_TEST_SUITE_P(Views, DrawMapChains,
                         ::testing::Values(ChainView{"AtScale", 100, 0, 0}, ChainView{"Shifted", 100, 23.5, -17.25},
                                           ChainView{"Zoomed", 37, 61.3, 48.7}, ChainView{"Far", 260, -40, -35},
                                           ChainView{"VeryFar", 900, -100, -90}),
                         [](const ::testing::TestParamInfo<ChainView>& i) { return std::string(i.param.name); });

}  // namespace
