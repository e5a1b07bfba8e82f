// Drawing of figures, shapes, blocks and caps on a bitmap.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPdfWriter>
#include <cmath>
#include <functional>

#include "platform/gdi/canvas.h"
#include "platform/testsupport/qt_gui_environment.h"
#include "rastereditor/drawing/blocks.h"
#include "rastereditor/drawing/device.h"
#include "rastereditor/drawing/preferences.h"
#include "rastereditor/drawing/shapes.h"
#include "rastereditor/drawing/tests/fixtures.h"
#include "rastereditor/drawing/transformer.h"

using namespace kavro::rdraw;
namespace gdi = kavro::gdi;

namespace {

// Red sits in the lowest byte and blue in the highest, the reverse of a QRgb.
constexpr gdi::Colour kRed = 0x0000FF, kYellow = 0x00FFFF, kBlue = 0xFF0000, kGreen = 0x00FF00;

// A canvas showing world 0 .. 40 x 0 .. 30 at `scale` pixels per unit.
struct Sheet {
    // Device and world have the same proportions, so one world unit is exactly `scale` pixels both
    // ways: world (5,4) at scale 2 is pixel (10,8).
    explicit Sheet(int scale) : t(false), canvas(gdi::Canvas::bitmap(40 * scale, 30 * scale)) {
        t.SetDeviceRect(0, 0, 40 * scale, 30 * scale);
        t.SetWorldWindow(0, 40, 0, 30);
    }
    // The view is the whole world window and there is no raster image; tests that need either
    // build their own target.
    DrawTarget Target() { return DrawTarget{t, *canvas, nullptr, t.World()}; }
    TSGImageGraphicsTransformer t;
    std::unique_ptr<gdi::Canvas> canvas;
};

// Pixels of the canvas against a rule; returns the first few that differ.
std::string Mismatches(const gdi::Canvas& c, const std::function<gdi::Colour(int, int)>& want) {
    // An empty result means that every pixel matched. Only five positions are listed, which keeps
    // a failure message readable.
    std::string out;
    int n = 0;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            if (c.pixel(x, y) != want(x, y) && n++ < 5)
                out += "(" + std::to_string(x) + "," + std::to_string(y) + ") ";
    return out;
}

}  // namespace

TEST(Drawing, RectangleAtThreeZoomsInThreeModes) {
    for (int scale : {1, 2, 4}) {
        for (std::uint8_t mode : {kDrawNormal, kDrawFeedback, kDrawSelected}) {
            Sheet s(scale);
            TSGRectangle r({5, 4}, {15, 10});
            r.Pen.Color = kBlue;
            r.Brush.Color = kRed;
            // The canvas's own pen is what feedback draws with. Green differs from the figure's
            // colours, so the border shows which pen was used.
            s.canvas->setPen(gdi::Pen{kGreen, 1, gdi::PenStyle::Solid, gdi::PenMode::Copy});
            r.DrawState = 2;  // a moving copy: no dotted construction pen
            r.Draw(s.Target(), mode);
            const int x1 = 5 * scale, y1 = 4 * scale, x2 = 15 * scale, y2 = 10 * scale;
            // Normal mode uses the figure's pen and brush, feedback the canvas pen without a fill,
            // and selection a red border on yellow whatever the figure's colours are.
            const gdi::Colour border = mode == kDrawNormal ? kBlue : mode == kDrawFeedback ? kGreen : kRed;
            const gdi::Colour fill = mode == kDrawNormal ? kRed : mode == kDrawFeedback ? gdi::kWhite : kYellow;
            EXPECT_EQ(Mismatches(*s.canvas,
                                 [&](int x, int y) {
                                     if (x < x1 || x > x2 || y < y1 || y > y2) return gdi::kWhite;
                                     // The far edges belong to the figure: from 5 to 15 at scale 1
                                     // the border covers 11 columns.
                                     if (x == x1 || x == x2 || y == y1 || y == y2) return border;
                                     return fill;
                                 }),
                      "")
                << "scale " << scale << " mode " << int(mode);
        }
    }
}

TEST(Drawing, FeedbackRectangleIsDotted) {
    Sheet s(2);
    TSGRectangle r({5, 4}, {15, 10});
    s.canvas->setPen(gdi::Pen{kGreen, 1, gdi::PenStyle::Solid, gdi::PenMode::Copy});
    r.Draw(s.Target(), kDrawFeedback);
    int on = 0;
    // Pixel row 8 is the top edge, world y 4 at scale 2. The corners at 10 and 30 are left out,
    // which leaves 19 pixels.
    for (int x = 11; x < 30; ++x) on += s.canvas->pixel(x, 8) == kGreen;
    // The bounds tell a dotted line from a solid or a missing one without fixing the exact dot
    // pattern.
    EXPECT_GT(on, 5);
    EXPECT_LT(on, 15);
    EXPECT_EQ(s.canvas->pen().style, gdi::PenStyle::Solid);  // given back
}

TEST(Drawing, EllipseAndArcStayInTheirBoxes) {
    for (int scale : {1, 2, 4}) {
        Sheet s(scale);
        TSGEllipse e({4, 4}, {24, 14});
        e.Pen.Color = kBlue;
        e.Brush.Color = kRed;
        e.Draw(s.Target(), kDrawNormal);
        int fill = 0, outside = 0;
        for (int y = 0; y < s.canvas->height(); ++y)
            for (int x = 0; x < s.canvas->width(); ++x) {
                const gdi::Colour c = s.canvas->pixel(x, y);
                if (c == gdi::kWhite) continue;
                // Pixels on the far edges of the box still count as inside, as they do for the
                // rectangle.
                if (x < 4 * scale || x > 24 * scale || y < 4 * scale || y > 14 * scale) ++outside;
                if (c == kRed) ++fill;
            }
        EXPECT_EQ(outside, 0) << scale;
        // The box of 20 x 10 units gives half axes of 10 and 5: about 157 pixels at scale 1 and
        // 2513 at scale 4. The wide tolerance makes room for the blue border, which is not counted
        // as fill, and for coarse pixels.
        const double area = M_PI * 10 * 5 * scale * scale;
        EXPECT_NEAR(fill, area, 0.2 * area) << scale;
        // A pie fills through the centre; an open arc fills nothing.
        Sheet a(scale);
        // All three points lie 10 units from (20,10). The probe at (20,5) is halfway between that
        // centre and the arc's top, so it is coloured only if the area is filled.
        TSGArc pie({30, 10}, {20, 0}, {10, 10});
        pie.ArcStyle = 1;
        pie.Brush.Color = kRed;
        pie.Draw(a.Target(), kDrawNormal);
        EXPECT_EQ(a.canvas->pixel(20 * scale, 5 * scale), kRed) << scale;
        Sheet o(scale);
        // The brush stays red, so the style alone must stop the fill.
        pie.ArcStyle = 0;
        pie.Draw(o.Target(), kDrawNormal);
        EXPECT_EQ(o.canvas->pixel(20 * scale, 5 * scale), gdi::kWhite) << scale;
    }
}

TEST(Drawing, ClippedFigures) {
    Sheet s(1);
    // Much smaller than the sheet, so anything drawn past the view would show up on the canvas.
    const TSGRect view{10, 10, 20, 20};
    DrawTarget target{s.t, *s.canvas, nullptr, view};
    // Starts at 25, beyond the view's end at 20, so not even its border may appear.
    TSGRectangle outside({25, 25}, {35, 28});
    outside.Brush.Color = kRed;
    outside.Draw(target, kDrawNormal);
    EXPECT_EQ(Mismatches(*s.canvas, [](int, int) { return gdi::kWhite; }), "");
    TSGRectangle around({0, 0}, {40, 30});
    // Without a border only the fill is left, and the expected picture is a plain block.
    around.Pen.Style = 0;
    around.Brush.Color = kRed;
    around.Draw(target, kDrawNormal);
    EXPECT_EQ(Mismatches(*s.canvas,
                         [](int x, int y) { return x >= 10 && x < 20 && y >= 10 && y < 20 ? kRed : gdi::kWhite; }),
              "");
}

TEST(Drawing, BrushStylesWithoutPatternFillNothing) {
    for (int style : {0, 105, 200, 255}) {
        Sheet s(1);
        TSGRectangle r({5, 5}, {15, 15});
        // With no border, a coloured centre could only come from the brush.
        r.Pen.Style = 0;
        r.Brush.Style = static_cast<std::uint8_t>(style);
        r.Brush.Color = kRed;
        r.Draw(s.Target(), kDrawNormal);
        EXPECT_EQ(s.canvas->pixel(10, 10), gdi::kWhite) << style;
    }
    Sheet s(1);
    TSGRectangle r({5, 5}, {15, 15});
    r.Brush.Style = 30;  // a built-in two-colour pattern
    r.Brush.Color = kRed;
    r.Brush.Color3 = kBlue;
    r.Draw(s.Target(), kDrawNormal);
    int red = 0, blue = 0;
    // Pixels 6 to 14 lie inside the default border at 5 and 15, so only the pattern is counted.
    for (int y = 6; y < 15; ++y)
        for (int x = 6; x < 15; ++x) (s.canvas->pixel(x, y) == kRed ? red : blue) += 1;
    EXPECT_GT(red, 0);
    EXPECT_GT(blue, 0);
    // Style 16 repeats the brush's own picture from the figure's corner.
    Sheet own(1);
    TSGRectangle tiled({5, 5}, {15, 15});
    tiled.Pen.Style = 0;
    tiled.Brush.Style = 16;
    tiled.Brush.GetBitmap().bmp = fixtures::SmallBmp(3, 2);
    tiled.Draw(own.Target(), kDrawNormal);
    // The picture is 3 x 2, so its first pixel lands on the figure's corner (5,5) and its last on
    // (7,6). Three columns and two rows further on, (8,7) shows the first pixel again.
    EXPECT_EQ(own.canvas->pixel(5, 5), gdi::rgb(0, 0, 200));
    EXPECT_EQ(own.canvas->pixel(7, 6), gdi::rgb(80, 60, 200));
    EXPECT_EQ(own.canvas->pixel(8, 7), gdi::rgb(0, 0, 200));
    // Without a border the fill stops before the far edge, so column 15 stays white.
    EXPECT_EQ(own.canvas->pixel(15, 10), gdi::kWhite);
}

TEST(Drawing, FeedbackDrawnTwiceInXorLeavesTheImage) {
    for (int scale : {1, 2, 4}) {
        Sheet s(scale);
        s.t.SetWorldWindow(-5, 100, -5, 100);
        // Colouring the upper half makes the lines cross two different backgrounds, both of which
        // have to come back.
        s.canvas->fillSolidRect({0, 0, s.canvas->width(), s.canvas->height() / 2}, 0x336699);
        // A deep copy, so later drawing on the canvas cannot reach the reference picture.
        const QImage before = s.canvas->image()->copy();
        TSGElementList list;
        fixtures::FillEveryElement(list);
        // XOR with white flips every colour bit, and flipping them again restores them. This holds
        // only if both passes touch the same pixels equally often.
        s.canvas->setPen(gdi::Pen{0xFFFFFF, 1, gdi::PenStyle::Solid, gdi::PenMode::Xor});
        list.Draw(s.Target(), false, nullptr, true);
        // Without this check the test would also pass if nothing were drawn at all.
        EXPECT_NE(*s.canvas->image(), before) << scale;
        list.Draw(s.Target(), false, nullptr, true);
        EXPECT_EQ(*s.canvas->image(), before) << scale;
    }
}

TEST(Drawing, GroupsDrawTheirChildren) {
    Sheet s(2);
    TSGGroupElement g(2, true);
    auto r = std::make_unique<TSGRectangle>(TSGPoint{2, 2}, TSGPoint{6, 6});
    r->Brush.Color = kRed;
    g.AddElement(std::move(r));
    g.Draw(s.Target(), kDrawNormal);
    // World (4,4), the middle of the child, at scale 2.
    EXPECT_EQ(s.canvas->pixel(8, 8), kRed);
    Sheet f(2);
    // Moves the child's corner from (2,2) to (12,2), which is pixel (24,4) at scale 2; its former
    // place at (4,4) has to stay white.
    g.SetTransform(TranslationMatrix(10, 0));
    f.canvas->setPen(gdi::Pen{kGreen, 1, gdi::PenStyle::Solid, gdi::PenMode::Copy});
    g.Draw(f.Target(), kDrawFeedback);  // the children follow the group's transform
    EXPECT_EQ(f.canvas->pixel(24, 4), kGreen);
    EXPECT_EQ(f.canvas->pixel(4, 4), gdi::kWhite);
}

TEST(Caps, ScaleAndStyle) {
    TSGBlock cap;
    auto tri = std::make_unique<TSGPolygon>(4, true);
    // The first point is repeated to close the outline. The triangle is 2 units long and 1 high,
    // and the expected scales below depend on that.
    for (TSGPoint p : {TSGPoint{0, 0}, {2, 0.5}, {0, 1}, {0, 0}}) tri->Points.Add(p);
    tri->Pen.Color = kGreen;
    tri->Brush.Color = kGreen;
    cap.AddElement(std::move(tri));
    const TSGBlockInsert ins = MakeCapInsertion(cap, 0, {5, 5}, 0, 1.0 / 6);
    // The size of 1/6 is divided by the cap's own extent on each axis: by 2 along it and by 1
    // across it.
    EXPECT_DOUBLE_EQ(ins.ScaleX, 1.0 / 12);
    EXPECT_DOUBLE_EQ(ins.ScaleY, 1.0 / 6);

    // One collection shared by all code that draws lines, so the test empties it here and puts the
    // default caps back at the end.
    TSGBlocks& caps = SGLineCaps();
    caps.Clear();
    auto block = std::make_unique<TSGBlock>();
    auto arrow = std::make_unique<TSGPolygon>(4, true);
    for (TSGPoint p : {TSGPoint{0, 0}, {4, 2}, {0, 4}, {0, 0}}) arrow->Points.Add(p);
    arrow->Pen.Color = kGreen;
    arrow->Brush.Color = kGreen;
    block->AddElement(std::move(arrow));
    caps.AddBlock(std::move(block));
    // With the flag set the cap takes the line's blue; without it the cap keeps its own green.
    for (bool flags : {true, false}) {
        caps.GetBlock(0).LineStyleFlag1 = flags;
        caps.GetBlock(0).LineStyleFlag2 = false;
        Sheet s(4);
        TSGPolyLine line(2, true);
        line.Points.Add({2, 10});
        line.Points.Add({20, 10});
        line.Pen.Color = kBlue;
        line.EndCap = 0;  // the last cap of the collection is drawn too
        line.CapSize = 4;
        line.Draw(s.Target(), kDrawNormal);
        // The cap's middle lies on the line's end, pointing along it.
        EXPECT_EQ(s.canvas->pixel(20 * 4 - 2, 10 * 4 + 3), flags ? kBlue : kGreen);
        EXPECT_EQ(caps.GetBlock(0).GetElement(0)->GetPen()->Color, kGreen);  // given back
    }
    caps.Clear();
    // EXPECT does not leave the test on a failure, so this is reached even then and later tests
    // find the default caps.
    caps.EnsureDefault();
}

TEST(Drawing, TextAsGlyphsWhenTurned) {
    Sheet flat(4), turned(4);
    TSGText t({5, 5}, 6, 8, 30, "HH");
    t.Font.Color = kBlue;
    t.Draw(flat.Target(), kDrawNormal);
    // Turned letters are polygons with the default pen and brush of polygons.
    t.Angle = M_PI / 2;
    // Angle is a plain field that reports nothing when written, so the test announces the change
    // itself before drawing.
    t.PointsChanged(nullptr);
    t.Draw(turned.Target(), kDrawNormal);
    auto inked = [](const gdi::Canvas& c, int& minX, int& maxX, int& minY, int& maxY) {
        int n = 0;
        // The limits start outside any sheet used here, so the first inked pixel replaces all
        // four. On a blank canvas they keep these values and the count is 0.
        minX = minY = 1 << 20;
        maxX = maxY = -1;
        for (int y = 0; y < c.height(); ++y)
            for (int x = 0; x < c.width(); ++x)
                if (c.pixel(x, y) != gdi::kWhite) {
                    ++n;
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                    minY = std::min(minY, y);
                    maxY = std::max(maxY, y);
                }
        return n;
    };
    int ax, bx, ay, by, cx, dx, cy, dy;
    const int a = inked(*flat.canvas, ax, bx, ay, by);
    const int b = inked(*turned.canvas, cx, dx, cy, dy);
    // ASSERT, because the box comparisons below mean nothing if either canvas is blank.
    ASSERT_GT(a, 50);
    ASSERT_GT(b, 50);
    EXPECT_GT(bx - ax, by - ay);  // written across
    EXPECT_GT(dy - cy, dx - cx);  // turned a quarter: written down the page
    int black = 0;
    for (int y = cy; y <= dy; ++y)
        for (int x = cx; x <= dx; ++x) black += turned.canvas->pixel(x, y) == gdi::kBlack;
    // The font is blue, so black pixels show that the turned letters ignore its colour.
    EXPECT_GT(black, 20);
    Sheet tiny(1);
    TSGText small({5, 5}, 2, 8, 30, "H");
    small.Font.Color = kBlue;
    small.Draw(tiny.Target(), kDrawNormal);
    int tx, ux, ty, uy;
    // At one pixel per unit this small text is reduced to a single dot in the font colour at its
    // anchor point.
    EXPECT_EQ(inked(*tiny.canvas, tx, ux, ty, uy), 1);
    EXPECT_EQ(tiny.canvas->pixel(5, 5), kBlue);
}

TEST(Drawing, ImageBlendsIntoTheRaster) {
    Sheet s(1);
    // The raster is an image of its own, apart from the canvas, so the test can tell which of the
    // two an image was drawn on.
    QImage raster(40, 30, QImage::Format_RGB32);
    raster.fill(qRgb(0, 0, 0));
    TSGImage img(2, false);
    img.Points.Add({0, 0});
    // Three by two units at scale 1 puts one picture pixel on each screen pixel, so no resampling
    // blurs the colours.
    img.Points.Add({3, 2});
    img.Bitmap.bmp = fixtures::SmallBmp(3, 2);
    // About half of 255, so 80 over black becomes 40 and 200 becomes 100.
    img.Transparency = 128;
    img.PointsChanged(nullptr);
    DrawTarget target{s.t, *s.canvas, &raster, s.t.World()};
    img.Draw(target, kDrawNormal);
    // Halfway between the picture's (80, 60, 200) and the raster's black.
    EXPECT_EQ(qRed(raster.pixel(2, 1)), 40);
    EXPECT_EQ(qBlue(raster.pixel(2, 1)), 100);
    // The blend goes into the raster only and leaves the canvas untouched.
    EXPECT_EQ(s.canvas->pixel(2, 1), gdi::kWhite);
    // Without transparency the same target gets the picture on the canvas, in its full colours.
    img.Transparency = 0;
    img.Draw(target, kDrawNormal);
    EXPECT_EQ(s.canvas->pixel(2, 1), gdi::rgb(80, 60, 200));
}

TEST(Drawing, ControlPoints) {
    Sheet s(2);
    TSGRectangle r({5, 5}, {15, 10});
    r.DrawControlPoints(s.t, *s.canvas, true, false, s.t.World());
    // Handles at the corners and edge middles; no centre without asking.
    EXPECT_EQ(s.canvas->pixel(6, 10), gdi::kBlack);           // corner 0's square, 4 pixels about it
    EXPECT_EQ(s.canvas->pixel(10, 10), kavro::rdraw::kSilver);  // its inside
    // World (5,5) is pixel (10,10), and the square about it starts at 6, so column 5 lies just
    // outside.
    EXPECT_EQ(s.canvas->pixel(5, 10), gdi::kWhite);
    EXPECT_EQ(s.canvas->pixel(20, 15), gdi::kWhite);          // the centre is not drawn
    Sheet c(2);
    r.DrawControlPoints(c.t, *c.canvas, true, true, c.t.World());
    // The centre (10,7.5) is pixel (20,15) at scale 2, and it appears because the second flag is
    // now true.
    EXPECT_EQ(c.canvas->pixel(20, 15), gdi::kBlack);  // the centre's cross
    // Only the kinds asked for.
    Sheet k(2);
    // One bit for each kind of handle. Only bit 2 is set, which keeps the centre and hides the
    // corners.
    r.VisibleKinds = 1u << 2;
    r.DrawControlPoints(k.t, *k.canvas, true, true, k.t.World());
    EXPECT_EQ(k.canvas->pixel(6, 10), gdi::kWhite);
    EXPECT_EQ(k.canvas->pixel(20, 15), gdi::kBlack);
}

TEST(Drawing, OnImagesAndPrinters) {
    TSGElementList list;
    // Runs on a circle of radius 10 about (20,20), with its middle point at (20,10), the pixel
    // tested below.
    auto arc = std::make_unique<TSGArc>(TSGPoint{30, 20}, TSGPoint{20, 10}, TSGPoint{10, 20});
    arc->Pen.Color = kBlue;
    list.Add(std::move(arc));
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    TSGImageGraphicsTransformer t(false);
    t.SetDeviceRect(0, 0, 40, 30);
    t.SetWorldWindow(0, 40, 0, 30);
    DrawOnDevice(&image, list, t);
    // A plain image is not a paged device, so the transformer stays in screen mode.
    EXPECT_FALSE(t.Printing);
    // QImage keeps red in the high byte, so the pixel is converted before it is compared with
    // kBlue.
    EXPECT_EQ(gdi::fromQRgb(image.pixel(20, 10)), kBlue);
    // A paged device is a printer: the transformer prints at its resolution.
    QBuffer pdf;
    // The buffer has to be open before the writer starts painting into it.
    pdf.open(QIODevice::WriteOnly);
    QPdfWriter writer(&pdf);
    writer.setResolution(600);
    TSGStylishGraphicsTransformer p(false);
    p.SetDeviceRect(0, 0, 400, 300);
    p.SetWorldWindow(0, 40, 0, 30);
    DrawOnDevice(&writer, list, p);
    EXPECT_TRUE(p.Printing);
    // The resolution comes from the writer, not from the device rectangle of 400 x 300 set above.
    EXPECT_EQ(p.PrinterDpiY, 600);
    EXPECT_EQ(static_cast<TSGArc*>(list.Get(0))->Segments, 20);  // back to the screen's count
}
