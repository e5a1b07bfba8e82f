// The square grid, its labels and the sheet frames, at known map coordinates.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <vector>

#include "map/fonts/czcionka.h"
#include "map/render/tests/fixture.h"
#include "map/sheets/sheets.h"

using kavro::gdi::Colour;
using kavro::gdi::kBlack;
using kavro::gdi::kWhite;
using kavro::gdi::Rect;
using rendertest::Fixture;

namespace {

// 254 dpi (10000 pixels a metre) with a nominal scale of 1:100 viewed at
// 1:1000: 0.1 m a pixel, grid every 10 m = 100 pixels.
Fixture gridView(double originX, double originY, int w = 300, int h = 200) {
    Fixture f(w, h, 254, 100);
    f.r->SetScale(1000);
    f.r->OriginX = originX;
    f.r->OriginY = originY;
    return f;
}

std::vector<int> inkRows(const Fixture& f, int col) {
    std::vector<int> out;
    for (int y = 0; y < f.canvas->height(); ++y)
        if (f.ink(col, y)) out.push_back(y);
    return out;
}
std::vector<int> inkCols(const Fixture& f, int row) {
    std::vector<int> out;
    for (int x = 0; x < f.canvas->width(); ++x)
        if (f.ink(x, row)) out.push_back(x);
    return out;
}

using V = std::vector<int>;

}  // namespace

TEST(SquareGrid, LinesAtTheGridCoordinates) {
    // X 1000 at row 50, 990 at row 150; Y 2010 at column 70, 2020 at 170, 2030 at 270.
    // Black lines on a light background, white ones on a black background.
    for (bool dark : {false, true}) {
        Fixture f = gridView(1005, 2003);
        f.r->GridLines = true;
        const Colour paper = dark ? kBlack : kWhite, line = dark ? kWhite : kBlack;
        if (dark) {
            f.r->BackgroundColour = 0;
            f.canvas->fillRect({0, 0, 300, 200}, kavro::gdi::Brush::solid(kBlack));
        }
        f.r->DrawSquareGrid({0, 0, 300, 200});
        V rows, cols;
        int lines = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 300; ++x) {
                const Colour c = f.canvas->pixel(x, y);
                ASSERT_TRUE(c == paper || c == line) << x << "," << y;
                lines += c == line;
                if (c == line && x == 20) rows.push_back(y);
                if (c == line && y == 100) cols.push_back(x);
            }
        EXPECT_EQ(rows, (V{50, 150}));
        EXPECT_EQ(cols, (V{70, 170, 270}));
        EXPECT_EQ(lines, 2 * 300 + 3 * 200 - 6);
    }
}

TEST(SquareGrid, CrossesAndHalfCrossesAtTheEdges) {
    // Nodes at columns 0, 100, 200, 300 and rows 0, 100, 200 of a 300 x 200
    // view; on a mirrored view Y grows to the left, and the half crosses at
    // the edges still point into the view.
    for (bool mirrored : {false, true}) {
        Fixture f = gridView(1000, mirrored ? 2040 : 2010, 320, 220);
        if (mirrored) {
            f.r->Mirrored = true;
            f.r->SetScale(1000);
        }
        f.r->DrawSquareGrid({0, 0, 300, 200});
        auto run = [](int from, int to) {
            V v;
            for (int i = from; i <= to; ++i) v.push_back(i);
            return v;
        };
        auto join = [](std::initializer_list<V> parts) {
            V v;
            for (const V& p : parts) v.insert(v.end(), p.begin(), p.end());
            return v;
        };
        // Arms of 0.5 m = 5 pixels, their end pixels left out. On row 100: the
        // left node's arm pointing right, two whole crosses, the right node's arm
        // pointing left.
        EXPECT_EQ(inkCols(f, 100), join({run(0, 4), run(95, 104), run(195, 204), run(296, 300)}));
        // On column 100: the top node's arm pointing down, a whole cross, the
        // bottom node's arm pointing up.
        EXPECT_EQ(inkRows(f, 100), join({run(0, 4), run(96, 105), run(196, 200)}));
        // Nodes at the edges have no arm along the edge; corners have nothing.
        EXPECT_EQ(inkRows(f, 0), V{100});
        EXPECT_EQ(inkRows(f, 300), V{100});
        EXPECT_EQ(inkCols(f, 0), (V{100, 200}));
        EXPECT_EQ(inkCols(f, 200), (V{100, 200}));
        EXPECT_EQ(f.inkCount(), 2 * 19 + 6 * 5);  // two whole crosses, six half crosses
    }
}

TEST(SquareGrid, RotatedViewsDrawWholeCrosses) {
    Fixture f = gridView(1000, 2010, 320, 220);
    f.r->SetRotation(1e-9);
    f.r->DrawSquareGrid({0, 0, 300, 200});
    EXPECT_TRUE(f.ink(0, 100) && f.ink(0, 96) && f.ink(0, 104));
    EXPECT_TRUE(f.ink(100, 0));
}

TEST(SquareGrid, NothingBelowTheLeastSpacing) {
    // The grid follows the current scale: 10 cm of paper is always 1000
    // pixels at 254 dpi, so look at the nominal grid instead: s = 10 m.
    struct Case {
        bool lines;
        double scale;  // pixels between nodes: 100000 / scale
        bool drawn;
    };
    const Case cases[] = {
        {true, 34000, false}, {true, 33000, true}, {false, 10100, false}, {false, 9900, true}};
    for (const Case& c : cases) {
        Fixture f(300, 200, 254, 100);
        f.r->SetScale(c.scale);
        f.r->OriginX = 500, f.r->OriginY = 500;
        f.r->GridLines = c.lines;
        f.r->DrawSquareGrid({0, 0, 300, 200});
        EXPECT_EQ(f.inkCount() > 0, c.drawn) << c.scale;
    }
    // At 1:500 on 96 dpi the spacing is 50 m, about 378 pixels.
    Fixture f(800, 100, 96, 500);
    f.r->OriginX = 60, f.r->OriginY = 1;
    f.r->GridLines = true;
    f.r->DrawSquareGrid({0, 0, 800, 100});
    const std::vector<int> cols = inkCols(f, 50);
    ASSERT_EQ(cols.size(), 2u);
    EXPECT_NEAR(cols[1] - cols[0], 378, 1);
}

namespace {

// Bounding box of the ink.
Rect inkBox(const Fixture& f, const Rect& within) {
    Rect b{1 << 20, 1 << 20, -1, -1};
    for (int y = within.top; y < within.bottom; ++y)
        for (int x = within.left; x < within.right; ++x)
            if (f.ink(x, y)) {
                b.left = std::min(b.left, x), b.top = std::min(b.top, y);
                b.right = std::max(b.right, x + 1), b.bottom = std::max(b.bottom, y + 1);
            }
    return b;
}

}  // namespace

TEST(GridLabels, CoordinatesOfTheNodeNearTheLowerLeftCorner) {
    // The rectangle's lower left pixel (0, 120) is X 993, Y 2003: the node
    // inside the view is X 1000, Y 2010 at pixel (70, 50). Texts hang from
    // their insertion point: the X value upright, running right; the Y value
    // a quarter turn clockwise, running down.
    for (double zoom : {1000.0, 500.0}) {
        Fixture f(300, 200, 254, 100);
        f.r->SetScale(zoom);
        const double mpp = zoom / 10000;
        f.r->OriginX = 1000 + 50 * mpp;
        f.r->OriginY = 2010 - 70 * mpp;
        f.r->DrawGridLabels({0, 0, 300, 120});
        ASSERT_TRUE(f.r->LabelFont->HasGlyphs());
        const Rect x = inkBox(f, {71, 0, 300, 200});
        const Rect y = inkBox(f, {0, 0, 71, 200});
        EXPECT_NEAR(x.left, 71, 3) << zoom;
        EXPECT_NEAR(x.top, 50, 5) << zoom;
        EXPECT_GT(x.width(), 3 * x.height()) << zoom;
        EXPECT_NEAR(y.right, 70, 5) << zoom;
        EXPECT_NEAR(y.top, 51, 3) << zoom;
        EXPECT_GT(y.height(), 3 * y.width()) << zoom;
        // 2 mm (20 pixels) letters whatever the zoom: digits are most of that.
        EXPECT_GE(x.height(), 12) << zoom;
        EXPECT_LE(x.height(), 21) << zoom;
        EXPECT_GE(y.width(), 12) << zoom;
        EXPECT_LE(y.width(), 21) << zoom;
        // "1000.00" and "2010.00" are as long as each other.
        EXPECT_NEAR(x.width(), y.height(), 3) << zoom;
        EXPECT_EQ(inkBox(f, {0, 0, 300, 45}).right, -1) << zoom;
    }
}

TEST(GridLabels, SmallLabelsStayTurned) {
    // At 96 dpi the 2 mm labels are 8 pixels: the upright X value is written
    // with a system font, the Y value is still turned a quarter.
    Fixture f(300, 200, 96, 100);
    f.r->SetScale(400);
    const double mpp = f.r->MetresPerPixelY;
    f.r->OriginX = 1000 + 50 * mpp;
    f.r->OriginY = 2010 - 70 * mpp;
    f.r->DrawGridLabels({0, 0, 300, 120});
    const Rect x = inkBox(f, {71, 0, 300, 200});
    const Rect y = inkBox(f, {0, 0, 71, 200});
    EXPECT_NEAR(x.left, 71, 3);
    EXPECT_GT(x.width(), 3 * x.height());
    EXPECT_LE(x.height(), 10);
    EXPECT_NEAR(y.top, 51, 3);
    EXPECT_GT(y.height(), 3 * y.width());
    EXPECT_LE(y.width(), 10);
}

TEST(GridLabels, SheetDesignationOnlyWithAZoneAndAListedScale) {
    // At 1 m a pixel with the grid at the current scale 1:10000: nodes every
    // 1000 m; the label node X 5501000, Y 4401000 lies at pixel (100, 100),
    // the middle of its square 500 m north-east, and the designation hangs
    // from the pixel of (X + 50 m, Y + 50 m): (150, 50), above the X value.
    struct Case {
        int zone;
        double nominal;
        bool named;
    };
    const Case cases[] = {
        {0, 1000, false}, {1, 1000, true}, {1, 500, true}, {1, 1200, false}, {2, 300, false}};
    for (const Case& c : cases) {
        TrysujOptions o;
        o.Zone1965 = static_cast<std::int8_t>(c.zone);
        Fixture f(300, 200, 254, c.nominal, o);
        f.r->GridAtCurrentScale = true;
        f.r->SetScale(10000);
        f.r->OriginX = 5501000 + 100;
        f.r->OriginY = 4401000 - 100;
        f.r->DrawGridLabels({0, 0, 300, 200});
        const Rect name = inkBox(f, {0, 0, 300, 80});
        if (!c.named) {
            EXPECT_EQ(name.right, -1) << c.zone << " " << c.nominal;
            continue;
        }
        EXPECT_NEAR(name.left, 150, 3) << c.nominal;
        EXPECT_NEAR(name.top, 50, 5) << c.nominal;
        // Upright 2 mm letters, about as many as the designation has.
        const std::string text = kavro::map::SheetName1965('1', 5501500, 4401500, c.nominal);
        EXPECT_GE(name.width(), int(text.size()) * 5) << text;
        EXPECT_LE(name.height(), 21) << text;
    }
}

namespace {

// Frame colour of a pixel.
bool frame(const Fixture& f, int x, int y) { return f.canvas->pixel(x, y) == 8421504; }

}  // namespace

TEST(SheetFrames, FramesAtTheSheetCornersOfTheDivision) {
    // Zone 1 of the 1965 system, grid corner X 5680000, Y 4352000.
    struct Case {
        int scale;
        double mpp;     // metres a pixel
        double ns, ew;  // sheet extent
    };
    const Case cases[] = {{1000, 5, 500, 800}, {25000, 100, 10000, 16000}, {500, 2.5, 250, 400}};
    for (const Case& c : cases) {
        TrysujOptions o;
        o.Zone1965 = 1;
        Fixture f(400, 300, 254, c.scale, o);
        f.r->SetScale(c.mpp * 10000);
        // Sheet edges fall 140 pixels from the left and 40 from the top.
        const double north = 5680000 - 20 * c.ns, west = 4352000 + 12 * c.ew;
        f.r->OriginX = north + 40 * c.mpp;
        f.r->OriginY = west - 140 * c.mpp;
        f.r->DrawSheetGrid({0, 0, 400, 300});
        const int sheetW = static_cast<int>(std::lround(c.ew / c.mpp));  // 160
        const int sheetH = static_cast<int>(std::lround(c.ns / c.mpp));  // 100
        ASSERT_EQ(sheetW, 160);
        ASSERT_EQ(sheetH, 100);
        // Frame columns -20, 140, 300 on a row in the middle of a sheet; frame
        // rows 40, 140, 240 on a column near a sheet's east side (away from designations).
        for (int row : {90, 190}) {
            for (int x = 0; x < 400; ++x) {
                const bool edge = std::abs(x - 140) <= 2 || std::abs(x - 300) <= 2;
                if (!edge) {
                    EXPECT_FALSE(frame(f, x, row)) << c.scale << ": " << x << "," << row;
                }
            }
            EXPECT_TRUE(frame(f, 140, row) || frame(f, 139, row)) << c.scale;
            EXPECT_TRUE(frame(f, 300, row) || frame(f, 299, row)) << c.scale;
        }
        for (int col : {120, 280}) {
            for (int y = 0; y < 300; ++y) {
                const bool edge = std::abs(y - 40) <= 2 || std::abs(y - 140) <= 2 || std::abs(y - 240) <= 2;
                if (!edge) {
                    EXPECT_FALSE(frame(f, col, y)) << c.scale << ": " << col << "," << y;
                }
            }
            for (int y : {40, 140, 240})
                EXPECT_TRUE(frame(f, col, y) || frame(f, col, y - 1)) << c.scale << ": " << y;
        }
        // Each frame is the extent ParseSheetName gives for the sheet there.
        const std::string name = kavro::map::SheetNameAt(
            kavro::map::SheetScheme::Zones1965, north - 1.5 * c.ns, west + 0.5 * c.ew, c.scale, true, true);
        kavro::map::SheetExtent e;
        ASSERT_TRUE(kavro::map::ParseSheetName(kavro::map::SheetScheme::Zones1965, name, e));
        EXPECT_EQ(f.r->ScreenX(e.xNorth, e.yWest), 140);
        EXPECT_EQ(f.r->ScreenY(e.xNorth, e.yWest), 140);
        EXPECT_EQ(f.r->ScreenX(e.xSouth, e.yEast), 300);
        EXPECT_EQ(f.r->ScreenY(e.xSouth, e.yEast), 240);
        // Its designation in the frame colour, from 0.2 of the height down and 0.1 of the width in.
        const Rect nameBox{140 + 16 - 2, 140, 300, 140 + 20 + 2};
        int text = 0;
        for (int y = nameBox.top; y < nameBox.bottom; ++y)
            for (int x = nameBox.left; x < nameBox.right; ++x) text += frame(f, x, y) && y > 141;
        EXPECT_GT(text, 20) << c.scale;
    }
}

TEST(SheetFrames, NoFramesWhereTheyDoNotApply) {
    struct Case {
        const char* what;
        int scale;
        double mpp;
        double rotation;
    };
    const Case cases[] = {
        {"scale not in the list", 300, 1, 0},
        {"rotated view", 1000, 5, 0.1},
        {"sheets narrower than 60 pixels", 1000, 800.0 / 59, 0},
    };
    for (const Case& c : cases) {
        TrysujOptions o;
        o.Zone1965 = 1;
        Fixture f(400, 300, 254, c.scale, o);
        f.r->SetScale(c.mpp * 10000);
        f.r->SetRotation(c.rotation);
        f.r->OriginX = 5500000, f.r->OriginY = 4400000;
        f.r->DrawSheetGrid({0, 0, 400, 300});
        EXPECT_EQ(f.inkCount(), 0) << c.what;
    }
    // Exactly 60 pixels wide: frames at columns 30 and 90.
    TrysujOptions o;
    o.Zone1965 = 1;
    Fixture f(100, 300, 254, 1000, o);
    const double mpp = 800.0 / 60;
    f.r->SetScale(mpp * 10000);
    f.r->OriginX = 5500000 + 250, f.r->OriginY = 4400000 - mpp * 30;
    f.r->DrawSheetGrid({0, 0, 100, 300});
    EXPECT_TRUE(frame(f, 30, 150) || frame(f, 29, 150));
    EXPECT_TRUE(frame(f, 90, 150) || frame(f, 89, 150));
    for (int x = 33; x < 87; ++x) EXPECT_FALSE(frame(f, x, 150)) << x;
}

TEST(SheetFrames, NoDesignationsOnSheetsWiderThanTwiceTheView) {
    // Sheets 160 pixels wide: designations in a view of 81 pixels, none in one of 80.
    for (int width : {81, 80}) {
        TrysujOptions o;
        o.Zone1965 = 1;
        Fixture f(width, 300, 254, 1000, o);
        f.r->SetScale(50000);
        f.r->OriginX = 5670000 + 200, f.r->OriginY = 4361600 - 150;  // an edge at column 30, rows 40, 140, 240
        f.r->DrawSheetGrid({0, 0, width, 300});
        int off = 0;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < width; ++x)
                if (frame(f, x, y) && std::abs(x - 30) > 2 && std::abs(y - 40) > 2 && std::abs(y - 140) > 2 &&
                    std::abs(y - 240) > 2)
                    ++off;
        EXPECT_EQ(off > 0, width == 81) << width;
        EXPECT_TRUE(frame(f, 30, 90) || frame(f, 29, 90)) << width;
    }
}

TEST(SheetFrames, System2000Frames) {
    // Coordinate system 3: the sheets of the 2000 system; 1:10000 sheets of 5 x 8 km.
    TrysujOptions o;
    o.Projection = 3;
    Fixture f(400, 300, 254, 10000, o);
    f.r->SetScale(50 * 10000);  // 50 m a pixel: sheets 160 x 100 pixels
    f.r->OriginX = 4920000 + 5000 * 117 + 40 * 50;
    f.r->OriginY = 6332000 + 8000 * 10 - 140 * 50;
    f.r->DrawSheetGrid({0, 0, 400, 300});
    EXPECT_TRUE(frame(f, 140, 90) || frame(f, 139, 90));
    EXPECT_TRUE(frame(f, 300, 90) || frame(f, 299, 90));
    EXPECT_FALSE(frame(f, 220, 90));
    EXPECT_TRUE(frame(f, 280, 140) || frame(f, 280, 139));
}
