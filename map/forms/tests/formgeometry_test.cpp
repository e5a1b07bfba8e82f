/*
 * Checks the arithmetic that carries form sheet millimetres to map metres, printer dots, screen
 * pixels and raster pixels. Points are given as X then Y, with X up the page and Y to the right;
 * on the map X runs north and Y east. Many cases share the work field built by field(), where 1 mm
 * on the sheet is 1 m on the map, so expected values can be worked out by hand. Several cases feed
 * one function's result to another, such as PrintScalesFor to PrintPageMapping, so that the two
 * must agree.
 */
#include "map/forms/formgeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace kavro::forms {
namespace {

// The box reads bottom X, left Y, top X, right Y: 100 mm high and 200 mm wide, with its lower-left
// corner on map point (5000, 3000). The rotation is in radians. Height and width differ on purpose
// of the checks, since a swap of the axes would not show in a square field.
WorkField field(double rotation = 0) {
    WorkField f;
    f.Box = {10, 10, 110, 210};
    f.MapX = 5000;
    f.MapY = 3000;
    f.Scale = 1000;
    f.Rotation = rotation;
    f.TableName = "sample";
    return f;
}

TEST(FormGeometry, WorkFieldMapsOntoTheMap) {
    const auto t = FitFieldTransform(field(), 1000);
    ASSERT_TRUE(t);
    const MapXY a = t->Apply(10, 10), b = t->Apply(110, 210);
    EXPECT_NEAR(a.X, 5000, 1e-9);
    EXPECT_NEAR(a.Y, 3000, 1e-9);
    EXPECT_NEAR(b.X, 5100, 1e-9);
    EXPECT_NEAR(b.Y, 3200, 1e-9);
    // A quarter turn takes the offset (100, 200) to (-200, 100): X = 5000 + 100 cos - 200 sin =
    // 4800, Y = 3000 + 100 sin + 200 cos = 3100.
    const MapXY far = FarCorner(field(std::numbers::pi / 2), 1000);
    EXPECT_NEAR(far.X, 4800, 1e-9);
    EXPECT_NEAR(far.Y, 3100, 1e-9);
    // The rotated transform lands on the same far corner.
    const auto r = FitFieldTransform(field(std::numbers::pi / 2), 1000);
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->Apply(110, 210).X, 4800, 1e-9);
    EXPECT_NEAR(r->Apply(110, 210).Y, 3100, 1e-9);
    WorkField flat = field();
    // A box without height and width yields no transform, so a caller has to test the result
    // before applying it.
    flat.Box = {10, 10, 10, 10};
    EXPECT_FALSE(FitFieldTransform(flat, 1000));
}

TEST(FormGeometry, RendererOriginIsTheMapPointAtPixelZero) {
    // Sheet point (210, -20) at pixel (0, 0): 100 mm above and 30 mm left of
    // the field's corner, at 1:1000 100 m north and 30 m west.
    const MapXY o = RendererOrigin(field(), 1000, 110, -20);
    EXPECT_NEAR(o.X, 5100, 1e-9);
    EXPECT_NEAR(o.Y, 2970, 1e-9);
    // The offset (100, -30) from the field's corner turns into (30, 100).
    const MapXY turned = RendererOrigin(field(std::numbers::pi / 2), 1000, 110, -20);
    EXPECT_NEAR(turned.X, 5030, 1e-9);
    EXPECT_NEAR(turned.Y, 3100, 1e-9);
}

TEST(FormGeometry, PageGridAndPrintOrder) {
    FormChain::Extent tall{0, 0, 300, 100};
    // Page counts round up: 300 mm on pages of 287 mm needs 2 rows, 100 mm on 200 mm needs 1
    // column. With splitting off, or with no extent to measure, one row remains.
    EXPECT_EQ(PagesFor(tall, true, 287, 200).Rows, 2);
    EXPECT_EQ(PagesFor(tall, true, 287, 200).Columns, 1);
    EXPECT_EQ(PagesFor(tall, false, 287, 200).Rows, 1);
    EXPECT_EQ(PagesFor(std::nullopt, true, 287, 200).Rows, 1);
    FormChain::Extent half{0, 0, 1.5 * 287, 10};
    EXPECT_EQ(PagesFor(half, true, 287, 200).Rows, 2);
    const auto order = PrintOrder({2, 2});
    ASSERT_EQ(order.size(), 4u);
    // The pairs are row, column. Row 1 lies above row 0 because X grows upward, and one column is
    // finished before the next begins.
    EXPECT_EQ(order[0], std::make_pair(1, 0)) << "top row first";
    EXPECT_EQ(order[1], std::make_pair(0, 0));
    EXPECT_EQ(order[2], std::make_pair(1, 1));
}

TEST(FormGeometry, PrintScalesCarryTheCalibration) {
    // A4 at 600 dpi, factors 1.0 vertical and 1.02 horizontal in portrait: a
    // 100 mm horizontal line takes 102 mm of dots.
    const PrintScales s = PrintScalesFor(4960, 7016, 4960 * 25.4 / 600, 7016 * 25.4 / 600, 1.0, 1.02, false, false);
    EXPECT_NEAR(100 * s.Y / (600 / 25.4), 102, 1e-9);
    EXPECT_NEAR(100 * s.X / (600 / 25.4), 100, 1e-9);
    // The two factors belong to directions of the paper, not of the sheet. In landscape, sheet X
    // runs along the 210 mm side and so takes the 1.02.
    const PrintScales l = PrintScalesFor(7016, 4960, 297, 210, 1.0, 1.02, true, true);
    EXPECT_NEAR(l.X, 4960 * 1.02 / 210, 1e-9);
    EXPECT_LT(l.Y, 0) << "mirrored";
    // The dot rule: X up from the page's bottom row, Y right.
    SheetMapping m{7016, 0, s.X, s.Y};
    EXPECT_EQ(m.Row(0, 0), 7016);
    EXPECT_EQ(m.Column(100, 0), static_cast<int>(std::lround(100 * s.Y)));
}

TEST(FormGeometry, TallSheetPrintsOnTwoPagesTopFirst) {
    // 287 mm of printable height in 2870 dots; a sheet 300 mm high.
    const PrintScales s = PrintScalesFor(2000, 2870, 200, 287, 1, 1, false, false);
    const PageGrid grid = PagesFor(FormChain::Extent{0, 0, 300, 150}, true, 287, 200);
    const auto order = PrintOrder(grid);
    ASSERT_EQ(order.size(), 2u);
    // At 10 dots per mm the bottom edge of page row 1 stands for X 287, so X 295 falls on 2870 -
    // 80 = 2790. On page row 0 the same point falls on 2870 - 2950 = -80, off the top of the page.
    const SheetMapping top = PrintPageMapping(s, 2000, 2870, order[0].first, order[0].second, false);
    const SheetMapping bottom = PrintPageMapping(s, 2000, 2870, order[1].first, order[1].second, false);
    // X = 295 mm lies on the first page printed (X 287 to 574), 8 mm above its bottom edge.
    EXPECT_EQ(top.Row(295, 0), 2790);
    EXPECT_LT(bottom.Row(295, 0), 0);
    EXPECT_EQ(bottom.Row(10, 0), 2770);
    EXPECT_EQ(top.Column(10, 0), 100);
    // Page column 1 starts 200 mm to the right; mirrored pages count from the right.
    EXPECT_EQ(PrintPageMapping(s, 2000, 2870, 0, 1, false).Column(210, 0), 100);
    const PrintScales m = PrintScalesFor(2000, 2870, 200, 287, 1, 1, false, true);
    EXPECT_EQ(PrintPageMapping(m, 2000, 2870, 0, 0, true).Column(10, 0), 1900);
}

TEST(FormGeometry, FitViewCentresThePageAndZoomsByClicks) {
    SheetView v;
    FitView(v, 1920, 1080, 800, 635, 200, 287, 4724, 6779, {});
    EXPECT_NEAR(v.Zoom, 600.0 / 287, 1e-12);
    EXPECT_EQ(v.PageFrame.Bottom - v.PageFrame.Top, static_cast<int>(std::lround(287 * v.Zoom)));
    // Adding 1 before halving accepts an edge sum of 1919 as well as 1920, so rounding the frame
    // to whole pixels does not fail the check.
    EXPECT_EQ((v.PageFrame.Left + v.PageFrame.Right + 1) / 2, 960);
    const double fitted = v.Zoom;
    ClickZoom(v, 1920, 1080, 960, 540, true);
    ClickZoom(v, 1920, 1080, 960, 540, true);
    // One click doubles the zoom, so two give a factor of 4.
    EXPECT_DOUBLE_EQ(v.Zoom, 4 * fitted);
    // "Całość": back to the fitted view.
    v.Zoom = v.PreviousZoom = 0;
    FitView(v, 1920, 1080, 800, 635, 200, 287, 4724, 6779, {});
    EXPECT_DOUBLE_EQ(v.Zoom, fitted);
    // Never above the printer's resolution.
    SheetView tiny;
    // With 100 printer dots in both directions the height sets the limit: 100 / 287 is less than
    // 100 / 200.
    FitView(tiny, 1920, 1080, 800, 635, 200, 287, 100, 100, {});
    EXPECT_NEAR(tiny.Zoom, 100.0 / 287, 1e-12);
}

TEST(FormGeometry, TextAnglesAndReach) {
    // Text angles are tenths of a degree while the rotation is in radians: 0.1 rad is 57.3 tenths,
    // and 900 - 57.3 rounds to 843.
    EXPECT_EQ(InsertedTextAngle(900, 0.1), 843);
    EXPECT_EQ(InsertedTextAngle(0, 0), 0);
    const TextReach up = TextReachOf(TextVertical, 3, 20);
    EXPECT_EQ(up.Angle, 900);
    TextItem t;
    t.Box = {0, 0, 50, 40};
    t.Flags = TextVertical;
    t.HAlign = 2;
    t.VAlign = 2;
    EXPECT_DOUBLE_EQ(TextReference(t, up).Y, 40 - 3) << "right edge less the text height";
    EXPECT_DOUBLE_EQ(TextReference(t, up).X, 0);
    const TextReach down = TextReachOf(TextVertical | TextDownward, 3, 20);
    EXPECT_EQ(down.Angle, -900);
    t.VAlign = 0;
    t.HAlign = 0;
    // Downward text lies to the left of its reference point, so left alignment puts that point one
    // text height, 3 mm, inside the left edge.
    EXPECT_DOUBLE_EQ(TextReference(t, down).Y, 3);
    const TextReach flat = TextReachOf(0, 3, 20);
    t.HAlign = 1;
    t.VAlign = 1;
    // Centring the 20 mm length in 40 mm gives Y = (40 - 20) / 2 = 10. X marks the top of the
    // text, so the 3 mm height gives (50 + 3) / 2 = 26.5.
    EXPECT_DOUBLE_EQ(TextReference(t, flat).Y, 10);
    EXPECT_DOUBLE_EQ(TextReference(t, flat).X, 26.5);
}

TEST(FormGeometry, ExportSizesAndDpi) {
    // Input that is no number or lies below 10 falls back to 100; 10 itself is accepted.
    EXPECT_EQ(ExportDpiFrom("5"), 100);
    EXPECT_EQ(ExportDpiFrom("abc"), 100);
    EXPECT_EQ(ExportDpiFrom("9"), 100);
    EXPECT_EQ(ExportDpiFrom("10"), 10);
    EXPECT_EQ(ExportDpiFrom("254"), 254);
    // 254 dpi is 10 pixels per mm. The field of 200 by 100 mm with 10 mm around it makes 2200 by
    // 1200 pixels. The margin reaches sheet point (0, 0), hence the origin in row 1200, column 0.
    const ExportGeometry g = ExportGeometryFor({10, 10, 110, 210}, 254, 10);
    EXPECT_EQ(g.Width, 2200);
    EXPECT_EQ(g.Height, 1200);
    EXPECT_EQ(g.Margin, 100);
    EXPECT_EQ(g.OriginRow, 1200);
    EXPECT_EQ(g.OriginColumn, 0);
}

TEST(FormGeometry, WorldFileHoldsThePixelCentreAndRotationTerms) {
    const ExportGeometry g = ExportGeometryFor({10, 10, 110, 210}, 254, 10);
    const auto t = FitFieldTransform(field(), 1000);
    const auto w = SheetWorldFile(*t, g);
    // The terms follow the world file order: east and north change per column, east and north
    // change per row, then east and north of the first pixel. East is map Y, so the Y values come
    // first.
    EXPECT_NEAR(w[0], 0.1, 1e-12);
    EXPECT_NEAR(w[1], 0, 1e-12);
    EXPECT_NEAR(w[2], 0, 1e-12);
    EXPECT_NEAR(w[3], -0.1, 1e-12);
    // The raster's upper-left corner is sheet point (120, 0), on the map (5110, 2990). Half a
    // pixel, 0.05 m, leads from there to the pixel's centre.
    EXPECT_NEAR(w[4], 2990.05, 1e-9);
    EXPECT_NEAR(w[5], 5109.95, 1e-9);
    // Turned by 90 degrees the raster's columns run south on the map.
    const auto r = SheetWorldFile(*FitFieldTransform(field(std::numbers::pi / 2), 1000), g);
    EXPECT_NEAR(r[0], 0, 1e-12);
    EXPECT_NEAR(r[1], -0.1, 1e-12);
    EXPECT_NEAR(r[2], -0.1, 1e-12);
    EXPECT_NEAR(r[3], 0, 1e-12);
    // The lower-right pixel's centre through the terms is the transform's.
    const double col = g.Width - 1, row = g.Height - 1;
    const MapXY want = FitFieldTransform(field(std::numbers::pi / 2), 1000)->Apply(0.05, 219.95);
    EXPECT_NEAR(r[4] + r[0] * col + r[2] * row, want.Y, 1e-9);
    EXPECT_NEAR(r[5] + r[1] * col + r[3] * row, want.X, 1e-9);
}

TEST(FormGeometry, CornerFromInsertionTurnsWithTheField) {
    const MapXY c = CornerFromInsertion(1000, 2000, 4, 100, 50, 1000, 0);
    EXPECT_NEAR(c.X, 1000 - 25, 1e-9) << "25 m south";
    EXPECT_NEAR(c.Y, 2000 - 50, 1e-9) << "50 m west";
    // Insertion 0 means the typed point is the corner itself, so the rotation has no offset to
    // turn.
    EXPECT_NEAR(CornerFromInsertion(1000, 2000, 0, 100, 50, 1000, 0.3).X, 1000, 1e-12);
    // Turned by 90 degrees the field's right runs south and its up east: the
    // corner lies 50 m north and 25 m west of the centre.
    const MapXY t = CornerFromInsertion(1000, 2000, 4, 100, 50, 1000, std::numbers::pi / 2);
    EXPECT_NEAR(t.X, 1050, 1e-9);
    EXPECT_NEAR(t.Y, 1975, 1e-9);
    // The stored corner puts the field's centre back on the typed point.
    WorkField f;
    f.Box = {0, 0, 50, 100};
    f.MapX = t.X;
    f.MapY = t.Y;
    f.Rotation = std::numbers::pi / 2;
    const MapXY centre = FitFieldTransform(f, 1000)->Apply(25, 50);
    EXPECT_NEAR(centre.X, 1000, 1e-9);
    EXPECT_NEAR(centre.Y, 2000, 1e-9);
}

TEST(FormGeometry, Placeholders) {
    PlaceholderContext c;
    c.Date = "2024-05-06";
    c.XYDecimals = 2;
    c.Last = LastWorkFieldOf(field(), 1000);
    c.Neighbour = [](const std::string& d, int n, int e) { return d + ":" + std::to_string(n) + "," + std::to_string(e); };
    c.DescriptionLine = [](int n) { return "line " + std::to_string(n); };
    // This has to follow the assignment to Last, which replaces the whole value including the
    // designation.
    c.Last.Designation = "A";
    // A doubled $X or $Y asks for the far corner. After $G the letters are steps to a neighbouring
    // sheet and repeats add up, so DLL gives -1 and -2. An unknown letter loses just its $, and $P
    // without a digit leaves what follows it.
    struct Case {
        const char* text;
        std::string want;
    } cases[] = {
        {"$d", "2024-05-06"},
        {"$X", "5000.00"},
        {"$XX", "5100.00"},
        {"$y", "3000.00"},
        {"$YY", "3200.00"},
        {"$S", "1000"},
        {"$G", "A"},
        {"$GG", "A:1,0"},
        {"$GDLL", "A:-1,-2"},
        {"$P3", "line 3"},
        {"$Px", "x"},
        {"$Q", "Q"},
        {"$", ""},
        {"plain", "plain"},
    };
    for (const Case& k : cases) EXPECT_EQ(ExpandPlaceholder(k.text, c), k.want) << k.text;
    PlaceholderContext none;
    EXPECT_EQ(ExpandPlaceholder("$S", none), "0") << "before any work field";
}

}  // namespace
}  // namespace kavro::forms
