// The view transform, scale classes, rounding of map coordinates and the colour rule.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>

#include "fixture.h"
#include "map/graphics/graphics.h"
#include "map/render/pixelround.h"
#include "settings/options.h"

using rendertest::Fixture;

// Fontconfig keeps its configuration for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

// The limits 700, 1500 and 3000 belong to the lower class: 700 still gives class 0 and 701 gives
// class 1.
TEST(ScaleClass, StrictThresholds) {
    struct { double s; int cls; } cases[] = {{500, 0}, {700, 0}, {701, 1}, {1500, 1}, {1501, 2},
                                             {3000, 2}, {3001, 3}, {10000, 3}};
    for (auto c : cases) EXPECT_EQ(ScaleClassOf(c.s), c.cls) << c.s;
}

// Nominal scale 2000 lies above 1500 and not above 3000, hence class 2 whatever the zoom. Once
// SymbolsAtCurrentScale is set, the scale passed to SetScale decides: 5000 gives 3 and 600 gives
// 0.
TEST(ScaleClass, FollowsNominalScaleUnlessSymbolsAtCurrentScale) {
    Fixture f(10, 10, 96, 500);
    f.r->NominalScale = 2000;
    f.r->SetScale(500);
    EXPECT_EQ(f.r->ScaleClass, 2);
    f.r->SetScale(5000);  // zooming keeps the class
    EXPECT_EQ(f.r->ScaleClass, 2);
    f.r->SymbolsAtCurrentScale = true;
    f.r->SetScale(5000);
    EXPECT_EQ(f.r->ScaleClass, 3);
    f.r->SetScale(600);
    EXPECT_EQ(f.r->ScaleClass, 0);
}

TEST(Rounding, RoundToPixelAndFloorValue) {
    // The step is a power of ten no larger than the pixel, not the pixel size itself: 0.26 rounds
    // in steps of 0.1 and 2.6 in steps of 1. Multiples of 2.6 would turn -12.5 into -13, not -12.
    EXPECT_NEAR(RoundToPixel(0.26, 12.34), 12.3, 1e-12);
    EXPECT_DOUBLE_EQ(RoundToPixel(2.6, 12.5), 13);
    EXPECT_DOUBLE_EQ(RoundToPixel(2.6, -12.5), -12);  // halves upward
    EXPECT_DOUBLE_EQ(FloorValue(-1.5), -2);
    EXPECT_DOUBLE_EQ(FloorValue(-2), -2);
    EXPECT_DOUBLE_EQ(FloorValue(2.7), 2);
    // Unlike RoundToPixel, halves go to the even neighbour here, and a value beyond the range
    // stops at 2147483646, one short of the largest int.
    EXPECT_EQ(RoundToInt(2.5), 2);
    EXPECT_EQ(RoundToInt(3.5), 4);
    EXPECT_EQ(RoundToInt(1e20), 2147483646);
}

TEST(Rounding, RoundPixelGivesWhatRoundToIntGives) {
    using kavro::render::RoundPixel;
    const double inf = std::numeric_limits<double>::infinity();
    // 0.49999999999999994 is the largest double below a half; adding 0.5 and taking the floor
    // would wrongly give 1. The rest covers signed zero, halves around the clamping limits,
    // infinities and NaN, where the two functions only have to agree with each other.
    const double cases[] = {0.0, -0.0, 0.5, -0.5, 1.5, -1.5, 2.5, -2.5, 0.49999999999999994, -0.49999999999999994,
                            4503599627370495.5, 1e-300, -1e-300, 2147483645.5, 2147483646.0, 2147483646.5,
                            -2147483645.5, -2147483646.0, -2147483646.5, 2147483647.0, 1e20, -1e20, inf, -inf,
                            std::numeric_limits<double>::quiet_NaN(), 123456.49999999999, 1919.5, 1080.5};
    for (double v : cases) EXPECT_EQ(RoundPixel(v), RoundToInt(v)) << v;
    // Pixel-sized values with every kind of fraction, halves included.
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> any(-70000, 70000);
    int wrong = 0;
    for (int i = 0; i < 200000; ++i) {
        // Random draws practically never hit an exact half, so each fourth value is forced onto
        // one. The fixed seed repeats the same values on each run.
        const double v = i % 4 == 0 ? std::floor(any(rng)) + 0.5 : any(rng);
        wrong += RoundPixel(v) != RoundToInt(v);
    }
    EXPECT_EQ(wrong, 0);
}

// X is the northing and Y the easting, so a screen column follows mainly from Y and a row from X.
// At 96 dpi and 1:500 a pixel covers 500 x 0.0254 / 96 = 0.1323 m.
TEST(View, NorthUpEastRightAt96Dpi) {
    Fixture f(10, 10, 96, 500);
    f.r->OriginX = 1000;
    f.r->OriginY = 2000;
    f.r->SetScale(500);
    EXPECT_EQ(f.r->PixelsPerMetre, 3780);
    EXPECT_NEAR(f.r->MetresPerPixelX, 0.1323, 1e-4);
    // 13.23 m east and 26.46 m south of the origin: column 100, row 200.
    EXPECT_EQ(f.r->ScreenX(1000 - 26.46, 2013.23), 100);
    EXPECT_EQ(f.r->ScreenY(1000 - 26.46, 2013.23), 200);
    // Map coordinates read from a pixel are rounded to 0.1 m.
    const double x = f.r->MapX(7, 3), y = f.r->MapY(7, 3);
    EXPECT_NEAR(x, 999.6, 1e-9);  // 1000 - 3 x 0.1323 = 999.603
    EXPECT_NEAR(y, 2000.9, 1e-9); // 2000 + 7 x 0.1323 = 2000.926
    // Deltas are not rounded to 0.1 m. They also come from the unrounded resolution: 500 / 3780 x
    // 10 = 1.32275 would miss the tolerance around 1.3229.
    EXPECT_NEAR(f.r->PixelDeltaToY(10, 0), 1.3229, 1e-4);
    EXPECT_NEAR(f.r->PixelDeltaToX(0, 10), -1.3229, 1e-4);
}

TEST(View, RotationTurnsTheMapCounterClockwiseAndInvertsExactly) {
    Fixture f(10, 10, 254, 100);  // 1 cm a pixel
    f.r->SetRotation(std::numbers::pi / 2);
    // The angle is given in radians and also kept in tenths of a degree, so pi / 2 reads 900. No
    // SetScale is needed for the turn to take effect.
    EXPECT_EQ(f.r->RotationTenths, 900);
    // The screen's up direction points east: a point 1 m north lies 100 px to the left.
    EXPECT_EQ(f.r->ScreenX(1, 0), -100);
    EXPECT_EQ(f.r->ScreenY(1, 0), 0);
    EXPECT_EQ(f.r->ScreenX(0, 1), 0);
    EXPECT_EQ(f.r->ScreenY(0, 1), -100);
    f.r->SetRotation(0.3);
    const double X = 12.345, Y = -7.89;
    // The unrounded screen position is needed here: whole pixels could be off by half a
    // centimetre, far beyond the 1e-9 tolerance.
    const double c = f.r->ScreenXF(X, Y), r = f.r->ScreenYF(X, Y);
    EXPECT_NEAR(f.r->PixelDeltaToX(c, r) + f.r->OriginX, X, 1e-9);
    EXPECT_NEAR(f.r->PixelDeltaToY(c, r) + f.r->OriginY, Y, 1e-9);
}

TEST(View, MirroringTakesEffectAtTheNextSetScale) {
    Fixture f(10, 10, 254, 100);
    f.r->Mirrored = true;
    // The flag alone changes nothing yet: one metre east is still 100 columns to the right.
    EXPECT_EQ(f.r->ScreenX(0, 1), 100);
    f.r->SetScale(100);
    EXPECT_EQ(f.r->ScreenX(0, 1), -100);  // Y grows to the left
    EXPECT_EQ(f.r->ScreenY(-1, 0), 100);  // north still up
    EXPECT_NEAR(f.r->MapY(-100, 0), 1, 1e-12);
}

TEST(View, NoValueClampsAndABadScaleKeepsTheView) {
    Fixture f(10, 10, 96, 500);
    // Zero, negative and NaN scales are refused, leaving both Scale and the transform as they
    // were: 13.23 m is still column 100.
    for (double bad : {0.0, -100.0, std::nan("")}) {
        f.r->SetScale(bad);
        EXPECT_EQ(f.r->Scale, 500);
        EXPECT_EQ(f.r->ScreenX(0, 13.23), 100);
    }
    EXPECT_EQ(f.r->ScreenX(0, 1e20), 2147483646);
    EXPECT_EQ(f.r->ScreenY(1e20, 0), -2147483646);
}

// The value -1 passes through unchanged, even in monochrome. White becomes black on white or grey,
// black becomes white on black, and monochrome turns the other tested colours into black, or into
// white on a black background.
TEST(Colours, DrawColourRule) {
    Fixture f(10, 10);
    struct { bool mono; int bg; int in; int out; } cases[] = {
        {false, 0xFFFFFF, -1, -1},       {false, 0xFFFFFF, 0xFF, 0xFF},
        {false, 0xFFFFFF, 0, 0},         {false, 0xFFFFFF, 0xFFFFFF, 0},
        {false, 0, 0, 0xFFFFFF},         {false, 0, 0xFFFFFF, 0xFFFFFF},
        {false, 0x808080, 0xFFFFFF, 0},  {true, 0xFFFFFF, 0xFF, 0},
        {true, 0, 0x123456, 0xFFFFFF},   {true, 0, -1, -1},
    };
    for (auto c : cases) {
        f.r->Monochrome = c.mono;
        f.r->BackgroundColour = c.bg;
        EXPECT_EQ(f.r->DrawColour(c.in), c.out) << c.mono << " " << c.bg << " " << c.in;
    }
    f.r->BackgroundColour = 0x123;
    EXPECT_TRUE(f.r->IsBackground(0x123));
    EXPECT_FALSE(f.r->IsBackground(0x124));
}

// The angle runs from the first argument's axis (north) towards the second's (east) and stays
// within 0 to 2 pi: (1, -2) gives 2 pi - 1.107 = 5.176, not a negative angle. The zero vector
// gives 0.
TEST(Azimuth, Quadrants) {
    const double pi = std::numbers::pi;
    struct { double dx, dy, a; } cases[] = {{0, 0, 0},      {1, 0, 0},          {0, 1, pi / 2}, {-1, 0, pi},
                                            {0, -1, 1.5 * pi}, {1, 1, pi / 4}, {1, -2, 2 * pi - std::atan(2.0)}};
    for (auto c : cases) EXPECT_NEAR(Azimuth(c.dx, c.dy), c.a, 1e-12) << c.dx << "," << c.dy;
}

TEST(Creation, DefaultsAndOptions) {
    Topcja options;
    options.XYDecimals = 3;
    options.HDecimals = 1;
    options.SelectiveNumbers = true;
    auto canvas = kavro::gdi::Canvas::bitmap(8, 8);
    Trysuj r(canvas.get(), nullptr, 96, 120, 9, TrysujOptionsFrom(options, false));
    EXPECT_EQ(r.CoordDecimals, 3);
    EXPECT_EQ(r.HeightDecimals, 1);
    EXPECT_TRUE(r.AvoidLabelOverlap);
    EXPECT_EQ(r.Tag, 9);
    // With unequal resolutions the single figure is their geometric mean: 3779.5 and 4724.4 pixels
    // a metre give 4226.
    EXPECT_EQ(r.PixelsPerMetre, RoundToInt(std::sqrt(96 / 0.0254 * 120 / 0.0254)));
    EXPECT_EQ(r.LabelItems, 13);
    EXPECT_DOUBLE_EQ(r.DashPhase, -1.0);
    EXPECT_TRUE(r.StylesAtCurrentScale);
    EXPECT_EQ(r.BackgroundColour, 0xFFFFFF);
    // An assertion that stops the test, because the next line dereferences the bitmap.
    ASSERT_TRUE(r.PointBitmap);
    EXPECT_EQ(r.PointBitmap->pixel(1, 1), kavro::gdi::kBlack);
    EXPECT_EQ(canvas->font().family, "Arial");
}
