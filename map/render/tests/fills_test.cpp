// Hatch fills clipped to their polygons, the fill rules and mask fills.
#include <gtest/gtest.h>

#include <QImage>

#include <vector>

#include "map/render/tests/fixture.h"

using kavro::gdi::Point;
using rendertest::Fixture;

namespace {

// Colours keep red in the lowest byte, so 0x0000FF is red and 0x00FF00 is green, the reverse of
// the usual RRGGBB reading.
constexpr kavro::gdi::Colour kRed = 0x0000FF;
constexpr kavro::gdi::Colour kGreen = 0x00FF00;

// Renderer options with a hatch spacing factor.
TrysujOptions hatch(double factor) {
    TrysujOptions o;
    o.FillDensity = factor;
    return o;
}

// A 96 dpi view: 14 pixels a factor unit.
Fixture at96(const TrysujOptions& options = {}, int w = 160, int h = 120) {
    return Fixture(w, h, 96, 500, options);
}

// The pixels a solid fill of the polygon covers, on a canvas of the same size.
std::vector<bool> solidCover(std::span<const Point> poly, int w, int h) {
    // The canvas's own solid fill is the reference, so hatch tests compare against the edge pixels
    // it really covers and need no second polygon rule here.
    auto c = kavro::gdi::Canvas::bitmap(w, h);
    c->setBrush(kavro::gdi::Brush::solid(kavro::gdi::kBlack));
    c->fillPolygon(poly);
    // The mask is stored row by row, pixel (x, y) at y * w + x, and readers must index it with the
    // same width.
    std::vector<bool> in(std::size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) in[std::size_t(y) * w + x] = c->pixel(x, y) == kavro::gdi::kBlack;
    return in;
}

const std::vector<Point> kTriangle{{10, 10}, {150, 30}, {40, 110}};

}  // namespace

TEST(HatchFill, SpacingFollowsResolutionAndFactor) {
    struct Case {
        int dpi;
        double factor;
        int spacing;
    };
    // At 96 dpi 3780 pixels a metre: 14 pixels (3.7 mm) a factor unit; below 2 pixels, 2.
    // 10000 pixels a metre: 39 a unit; 58.5 rounds to the even 58.
    const Case cases[] = {{96, 1, 14}, {96, 2, 28},  {96, 0.5, 7},   {96, 0.1, 2},          {96, 0, 2},
                          {96, -3, 2}, {300, 1, 46}, {254, 1.5, 58}, {254, 1.5 + 1e-9, 59}, {600, 1, 93}};
    for (const Case& c : cases) {
        // The factor reaches the renderer through its options at construction, so each case needs
        // a new fixture. The row with 1.5 + 1e-9 lies just past the 58.5 tie and must give 59,
        // which tells ties-to-even from plain truncation; factors 0 and -3 land on the floor of 2.
        Fixture f(20, 20, c.dpi, 500, hatch(c.factor));
        EXPECT_EQ(f.r->HatchSpacing(), c.spacing) << c.dpi << " dpi, factor " << c.factor;
    }
}

// Each style is drawn on white paper and compared pixel by pixel with two predictions: the solid
// cover says where ink may be, and the style's formula says where a line must be.
TEST(HatchFill, LinesAtMultiplesOfTheSpacingInsideThePolygonOnly) {
    // Style, and which pixels a hatch line of spacing 14 passes through.
    struct Case {
        int style;
        // Lambdas without captures convert to this plain function pointer. x - y can be negative,
        // but testing the remainder against 0 still works: -28 % 14 is 0, while -15 % 14 is -1.
        bool (*on)(int x, int y);
    };
    const Case cases[] = {
        {2, [](int, int y) { return y % 14 == 0; }},
        {3, [](int x, int) { return x % 14 == 0; }},
        {4, [](int x, int y) { return (x - y) % 14 == 0; }},
        {5, [](int x, int y) { return (x + y) % 14 == 0; }},
        {6, [](int x, int y) { return x % 14 == 0 || y % 14 == 0; }},
        {7, [](int x, int y) { return (x - y) % 14 == 0 || (x + y) % 14 == 0; }},
    };
    // A triangle, and a tall thin bar whose top lies 13 rows below a
    // multiple of the spacing: its diagonals start above it and must still
    // reach its bottom rows.
    const std::vector<Point> bar{{26, 13}, {33, 13}, {33, 118}, {26, 118}};
    for (const std::vector<Point>* poly : {&kTriangle, &bar}) {
        const std::vector<bool> inside = solidCover(*poly, 160, 120);
        for (const Case& c : cases) {
            // A new canvas for each style, as ink left by the previous one would count as a spill
            // or a stray line.
            Fixture f = at96(hatch(1));
            f.r->FillPolygon(*f.canvas, *poly, 1, c.style, kRed, static_cast<std::int32_t>(poly->size()));
            int drawn = 0, missing = 0;
            for (int y = 0; y < 120; ++y)
                for (int x = 0; x < 160; ++x) {
                    const bool in = inside[std::size_t(y) * 160 + x];
                    const kavro::gdi::Colour px = f.canvas->pixel(x, y);
                    if (!in) {
                        // Fatal on the first spill, which avoids thousands of messages when the
                        // clip fails.
                        ASSERT_EQ(px, kavro::gdi::kWhite)
                            << "style " << c.style << " spills at " << x << "," << y;
                        continue;
                    }
                    if (c.on(x, y)) {
                        // Line pixels that are not red are summed up and reported once per style;
                        // drawn counts the expected line pixels, whether or not they were painted.
                        missing += px != kRed;
                        ++drawn;
                    } else {
                        EXPECT_EQ(px, kavro::gdi::kWhite) << "style " << c.style << " at " << x << "," << y;
                    }
                }
            // Guards against an empty comparison, since missing would also be 0 if no line crossed
            // the polygon. The bar with style 2 has eight rows, 14 to 112, of seven pixels: 56.
            EXPECT_GT(drawn, 30) << c.style;
            EXPECT_EQ(missing, 0) << "style " << c.style << " in " << poly->size() << " corners";
            // The hatch is confined to the polygon, but no clip may stay behind, or later drawing
            // on the same canvas would be cut off.
            EXPECT_FALSE(f.canvas->hasClip()) << c.style;
            EXPECT_EQ(f.canvas->pen().width, 1);
        }
    }
}

TEST(HatchFill, KeepsTheClipTheCanvasHad) {
    Fixture f = at96(hatch(1));
    const kavro::gdi::Rect window{30, 20, 90, 80};
    f.canvas->setClipRect(window);
    // The polygon spans the whole canvas, so what keeps ink inside the window can only be the clip
    // set beforehand.
    const Point whole[] = {{0, 0}, {160, 0}, {160, 120}, {0, 120}};
    // Solid, single and crossed hatches run in sequence on one canvas, so a style that dropped or
    // replaced the clip would also spoil the later ones.
    for (int style : {0, 3, 7}) f.r->FillPolygon(*f.canvas, whole, 3, style, kRed, 4);
    ASSERT_TRUE(f.canvas->hasClip());
    EXPECT_EQ(f.canvas->clipBox(), window);
    f.canvas->clearClip();
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x)
            if (!window.contains(x, y)) {
                ASSERT_FALSE(f.ink(x, y)) << x << "," << y;
            }
    // Without this check a fill that drew nothing would pass the loop above.
    EXPECT_TRUE(f.ink(50, 50));
}

TEST(HatchFill, WidePensAndOtherStyles) {
    const Point square[] = {{20, 20}, {100, 20}, {100, 100}, {20, 100}};
    {
        // Pens wider than 50 draw 50: with lines 140 pixels apart, the line
        // at column 140 covers columns 115 to 164 and the one at 0 up to 24.
        Fixture f = at96(hatch(10));
        const Point band[] = {{10, 20}, {160, 20}, {160, 100}, {10, 100}};
        f.r->FillPolygon(*f.canvas, band, 200, 3, kRed, 4);
        // 24 and 115 are the last and first columns of the two strokes, 10 is the left edge of the
        // band and 159 the last column of the canvas.
        for (int x : {10, 24, 115, 159}) EXPECT_EQ(f.canvas->pixel(x, 60), kRed) << x;
        for (int x : {26, 60, 113}) EXPECT_FALSE(f.ink(x, 60)) << x;
        // The stroke at column 0 reaches column 24 and so passes over column 9, but the band
        // starts at 10: the width of a pen is clipped too, not just its centre line.
        EXPECT_FALSE(f.ink(9, 60));
    }
    {
        Fixture f = at96(hatch(1));
        f.r->FillPolygon(*f.canvas, square, 1, 0, kRed, 4);  // solid
        // Corners at 20 and 100 cover pixels 20 to 99, so the right and bottom edges are left out
        // and the square is 80 by 80.
        EXPECT_EQ(f.inkCount(), 80 * 80);
    }
    {
        // A count beyond the points is cut; 0, negative counts and two points draw nothing.
        Fixture f = at96(hatch(1));
        f.r->FillPolygon(*f.canvas, square, 1, 0, kRed, 0);
        f.r->FillPolygon(*f.canvas, square, 1, 0, kRed, -3);
        f.r->FillPolygon(*f.canvas, square, 1, 0, kRed, 2);
        EXPECT_EQ(f.inkCount(), 0);
        // Runs after the check for no ink because it shares the canvas. With 99 given for four
        // points, the full square shows that the four corners are still used.
        f.r->FillPolygon(*f.canvas, square, 1, 0, kRed, 99);
        EXPECT_EQ(f.inkCount(), 80 * 80);
    }
}

TEST(FillRule, ClosedElementsOfOrdinaryAndBuildingLayers) {
    const Point square[] = {{20, 20}, {100, 20}, {100, 100}, {20, 100}};
    using F = Trysuj::ElementFill;
    struct Case {
        const char* what;
        // Values are given by position: own pattern, own colour, whether that colour applies, line
        // type, layer pattern, layer colour, building layer. The own pattern goes first; with 0
        // the layer's pattern and colour take over.
        F fill;
        kavro::gdi::Colour colour;  // of a hatch line pixel; white: unfilled
        bool (*on)(int x, int y);   // hatch lines of spacing 14
        bool mask;
    };
    auto vertical = [](int x, int) { return x % 14 == 0; };
    auto downLeft = [](int x, int y) { return (x + y) % 14 == 0; };
    // Serves the solid, background and unfilled cases. Where the expected colour is white the
    // formula has no effect, as both outcomes are compared with white.
    auto all = [](int, int) { return true; };
    const Case cases[] = {
        {"own vertical hatch in its own colour",
         {3, int(kRed), true, 1, 0, int(kGreen), false},
         kRed,
         vertical,
         false},
        {"own pattern, no colour column",
         {3, int(kRed), false, 1, 0, int(kGreen), false},
         kGreen,
         vertical,
         false},
        {"layer's down-left hatch", {0, int(kRed), true, 1, 5, int(kGreen), false}, kGreen, downLeft, false},
        {"layer pattern in the low byte",
         {0, int(kRed), true, 1, 0x105, int(kGreen), false},
         kGreen,
         downLeft,
         false},
        {"no pattern: outline only",
         {0, int(kRed), true, 1, 0, int(kGreen), false},
         kavro::gdi::kWhite,
         all,
         false},
        {"own pattern 9 counts as none",
         {9, int(kRed), true, 1, 0, int(kGreen), false},
         kavro::gdi::kWhite,
         all,
         false},
        {"solid", {1, int(kRed), true, 1, 0, int(kGreen), false}, kRed, all, false},
        {"mask", {8, int(kRed), true, 119, 0, int(kGreen), false}, kavro::gdi::kBlack, all, true},
        {"blank, not a mask",
         {8, int(kRed), true, 118, 0, int(kGreen), false},
         kavro::gdi::kBlack,
         all,
         false},
        {"building layer: background",
         {0, int(kRed), true, 1, 0, int(kGreen), true},
         kavro::gdi::kBlack,
         all,
         false},
        {"building layer, line type 119",
         {0, int(kRed), true, 119, 0, int(kGreen), true},
         kavro::gdi::kBlack,
         all,
         true},
        {"layer pattern 8, line type 119",
         {0, int(kRed), true, 119, 8, int(kGreen), false},
         kavro::gdi::kBlack,
         all,
         true},
        {"ordinary layer, line type 119",
         {0, int(kRed), true, 119, 0, int(kGreen), false},
         kavro::gdi::kWhite,
         all,
         false},
    };
    for (double factor : {1.0, -1.0}) {
        for (const Case& c : cases) {
            Fixture f = at96(hatch(factor));
            // A black background shows the background fill on white paper.
            f.r->BackgroundColour = 0;
            // The result tells a mask from a plain blank: line types 119 and 118 with pattern 8
            // both paint black here, but the first returns true and the second false.
            EXPECT_EQ(f.r->FillClosedElement(square, c.fill), c.mask) << c.what;
            if (factor == -1.0 && c.colour != kavro::gdi::kBlack && c.colour != kavro::gdi::kWhite &&
                c.fill.Pattern != 1) {
                // The canvas's own hatches (8 pixels apart), in the same colour.
                int hatch = 0, other = 0;
                for (int y = 20; y < 100; ++y)
                    for (int x = 20; x < 100; ++x) {
                        const kavro::gdi::Colour px = f.canvas->pixel(x, y);
                        hatch += px == c.colour;
                        other += px != c.colour && px != kavro::gdi::kWhite;
                    }
                EXPECT_EQ(hatch, 10 * 80) << c.what;
                EXPECT_EQ(other, 0) << c.what;
            } else {
                int wrong = 0;
                for (int y = 20; y < 100; ++y)
                    for (int x = 20; x < 100; ++x)
                        wrong += f.canvas->pixel(x, y) != (c.on(x, y) ? c.colour : kavro::gdi::kWhite);
                EXPECT_EQ(wrong, 0) << c.what << ", factor " << factor;
            }
            // Columns 19 and 100 are the nearest ones outside the square, which covers 20 to 99.
            EXPECT_FALSE(f.ink(19, 50)) << c.what;
            EXPECT_FALSE(f.ink(100, 50)) << c.what;
            // Unfilled cases stop here, so the brush and pen checks below cover just the elements
            // that were painted.
            if (c.colour == kavro::gdi::kWhite) continue;
            // Ready for the outline.
            EXPECT_EQ(f.canvas->brush().style, kavro::gdi::BrushStyle::Clear);
            EXPECT_EQ(f.canvas->brush().colour, kavro::gdi::kBlack);
            EXPECT_EQ(f.canvas->pen().style, kavro::gdi::PenStyle::Solid);
        }
    }
}

TEST(FillRule, ParcelsAndLandUse) {
    const Point square[] = {{20, 20}, {100, 20}, {100, 100}, {20, 100}};
    for (auto [background, blank] :
         {std::pair{0xFFFFFF, kavro::gdi::kWhite}, std::pair{0, kavro::gdi::kBlack}}) {
        Fixture f = at96(hatch(1));
        // Green paper makes a white fill visible; on the fixture's white canvas it could not be
        // told from no fill.
        f.canvas->fillRect({0, 0, 160, 120}, kavro::gdi::Brush::solid(kGreen));
        f.r->BackgroundColour = background;
        // Pattern 8 is white (black on a black background), never the background itself.
        f.r->FillAreaElement(square, 8, int(kRed));
        EXPECT_EQ(f.canvas->pixel(50, 50), blank);
        EXPECT_EQ(f.canvas->pixel(10, 50), kGreen);
    }
    Fixture f = at96(hatch(1));
    f.r->FillAreaElement(square, 0, int(kRed));
    f.r->FillAreaElement(square, 9, int(kRed));
    EXPECT_EQ(f.inkCount(), 0);
    f.r->FillAreaElement(square, 2, int(kRed));
    // Row 28 is twice the spacing of 14 and carries a horizontal line; row 29 is white, so the
    // line is one pixel thick there.
    EXPECT_EQ(f.canvas->pixel(50, 28), kRed);
    EXPECT_EQ(f.canvas->pixel(50, 29), kavro::gdi::kWhite);
}

TEST(Masks, MaskFillHidesWhatLiesUnder) {
    // A mask needs three things together: the letter z in either case, line type 119 and pattern
    // 8. Each false case below changes one of them.
    EXPECT_TRUE(Trysuj::IsMask('z', 119, 8));
    EXPECT_TRUE(Trysuj::IsMask('Z', 119, 8));
    EXPECT_FALSE(Trysuj::IsMask('z', 119, 0));
    EXPECT_FALSE(Trysuj::IsMask('z', 120, 8));
    EXPECT_FALSE(Trysuj::IsMask('d', 119, 8));

    // The second background differs from the white paper, which proves that the mask paints the
    // background colour and does not merely erase to white.
    for (int background : {0xFFFFFF, 0x203040}) {
        Fixture f = at96();
        f.r->BackgroundColour = background;
        // Something drawn under the mask and beside it.
        f.canvas->setPen({kRed, 3});
        f.canvas->moveTo(0, 60);
        f.canvas->lineTo(160, 60);
        const Point mask[] = {{40, 30}, {120, 30}, {120, 90}, {40, 90}};
        f.r->FillMask(mask);
        // The red line ran through these columns, so each must now show the background; 20 and 130
        // lie beside the mask and keep their red.
        for (int x = 40; x < 120; ++x) EXPECT_EQ(f.canvas->pixel(x, 60), kavro::gdi::Colour(background)) << x;
        EXPECT_EQ(f.canvas->pixel(20, 60), kRed);
        EXPECT_EQ(f.canvas->pixel(130, 60), kRed);
        // No outline of its own, and ready for the next outline.
        EXPECT_EQ(f.canvas->pixel(80, 29), kavro::gdi::kWhite);
        EXPECT_EQ(f.canvas->brush().style, kavro::gdi::BrushStyle::Clear);
        EXPECT_EQ(f.canvas->pen().style, kavro::gdi::PenStyle::Solid);
    }
}
