// The transformer, pens, brushes, fonts, gradients, the air brush and the
// drawing preferences.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "platform/gdi/canvas.h"
#include "platform/testsupport/temp_folder.h"
#include "rastereditor/drawing/preferences.h"
#include "rastereditor/drawing/stream.h"
#include "rastereditor/drawing/styles.h"
#include "rastereditor/drawing/transformer.h"

using namespace kavro::rdraw;

namespace {

std::string Hex(const std::string& bytes) {
    std::string s;
    char buf[4];
    for (unsigned char c : bytes) {
        std::snprintf(buf, sizeof buf, "%02X ", c);
        s += buf;
    }
    if (!s.empty()) s.pop_back();
    return s;
}

}  // namespace

TEST(Transformer, StylishWindowAndZoom) {
    TSGStylishGraphicsTransformer t(false);
    t.SetDeviceRect(0, 0, 400, 400);
    t.SetWorldWindow(0, 200, 0, 100);
    EXPECT_EQ(t.HomeScale, 2);
    EXPECT_EQ(t.HomeX1, 0);
    EXPECT_EQ(t.HomeY1, -50);
    EXPECT_EQ(t.HomeX2, 200);
    EXPECT_EQ(t.HomeY2, 150);
    int changes = 0;
    t.OnChange = [&] { ++changes; };
    t.Zoom(0.5);
    EXPECT_EQ(t.Scale, 4);
    EXPECT_EQ(t.X1, 50);
    EXPECT_EQ(t.X2, 150);
    t.ZoomToRect({0, 0, 0, 0});  // the all-zero rectangle means (0, 0, 100, 100)
    EXPECT_EQ(t.X1, 0);
    EXPECT_EQ(t.Y1, 0);
    EXPECT_EQ(t.X2, 100);
    EXPECT_EQ(changes, 2);
}

TEST(Transformer, ImageWindowAndZoomSteps) {
    TSGImageGraphicsTransformer t(false);
    t.SetDeviceRect(0, 0, 250, 250);
    t.SetWorldWindow(10.7, 110.7, 0, 50);
    EXPECT_EQ(t.HomeScale, 2);        // 2.5 halves to even
    EXPECT_EQ(t.HomeCentreX, 60);     // the window moved onto X 10 .. 110
    struct Step {
        double from, factor, to;
    } steps[] = {{2, 0.8, 3}, {3, 1.25, 2}, {2, 1.25, 1}, {1, 0.5, 3}, {1, 2, 0.5}};
    for (const Step& s : steps) {
        t.Scale = s.from;
        t.Zoom(s.factor);
        EXPECT_EQ(t.Scale, s.to) << s.from << " x " << s.factor;
    }
    const double before = t.Scale;
    t.Zoom(0);
    t.Zoom(-1);
    EXPECT_EQ(t.Scale, before);
}

TEST(Transformer, LengthsAndPoints) {
    TSGImageGraphicsTransformer t(false, Resolutions{96, 96, 600, 600});
    t.SetDeviceRect(0, 0, 100, 100);
    t.SetWorldWindow(0, 100, 0, 100);
    EXPECT_DOUBLE_EQ(t.ResolveSize(-12), 16);  // 12 points at 96 dpi
    EXPECT_EQ(t.ResolveSize(2.5), 2.5);
    EXPECT_EQ(t.WorldToDevice({2.5, 3.5}).x, 2);  // halves to even
    EXPECT_EQ(t.WorldToDevice({2.5, 3.5}).y, 4);
    TSGImageGraphicsTransformer printer(true, Resolutions{96, 96, 600, 600});
    EXPECT_EQ(printer.DpiY(), 600);
    EXPECT_EQ(TSGImageGraphicsTransformer(true).DpiX(), 300);
}

TEST(Styles, PenStreamBytes) {
    TSGPen pen;
    pen.Style = 9;
    pen.Color = 0x0000FF;
    pen.Width = 0.5;
    pen.LineTypeOption = 0;
    ByteWriter w;
    pen.SaveToStream(w);
    EXPECT_EQ(Hex(w.Data()), "64 09 00 FF 00 00 00 00 00 00 00 00 00 E0 3F 00");
    TSGPen back;
    int changes = 0;
    back.OnChange = [&] { ++changes; };
    ByteReader r(w.Data());
    back.LoadFromStream(r);
    EXPECT_EQ(back.Style, 9);
    EXPECT_EQ(back.Width, 0.5);
    EXPECT_EQ(changes, 1);
}

TEST(Styles, BrushStream) {
    TSGBrush brush;
    brush.Style = 200;  // no pattern of its own: kept as it is
    brush.GetBitmap();  // asked for but never drawn on
    ByteWriter w;
    brush.SaveToStream(w);
    EXPECT_EQ(w.Data().size(), 14u);
    EXPECT_EQ(static_cast<unsigned char>(w.Data()[13]), 0);
    EXPECT_FALSE(brush.Bitmap);
    TSGBrush back;
    ByteReader r(w.Data());
    back.LoadFromStream(r);
    EXPECT_EQ(back.Style, 200);
    EXPECT_EQ(back.Color2, kNoColour);
    // A bitmap flag with a damaged picture behind it is refused.
    std::string bad = w.Data();
    bad[13] = 1;
    bad += "BM\x40\x00\x00\x00";
    ByteReader rb(bad);
    EXPECT_THROW(back.LoadFromStream(rb), SGError);
}

TEST(Styles, FontStream) {
    TSGFont f;
    f.Name = "Łódź";
    f.Size = -12;
    f.Style = 5;
    ByteWriter w;
    f.SaveToStream(w);
    // The name in code page 1250: four bytes.
    EXPECT_EQ(Hex(w.Data().substr(0, 8)), "04 00 00 00 A3 F3 64 9F");
    TSGFont back;
    ByteReader r(w.Data());
    back.LoadFromStream(r);
    EXPECT_EQ(back.Name, "Łódź");
    EXPECT_EQ(back.Size, -12);
    EXPECT_EQ(back.Style, 5);
    EXPECT_TRUE(r.AtEnd());
    // A negative length reads as the empty name.
    const std::string neg("\xFF\xFF\xFF\xFF", 4);
    ByteReader rn(neg);
    EXPECT_EQ(rn.SGString(), "");
}

TEST(Styles, GradientBands) {
    EXPECT_EQ(TSGGradient::BandCount(1000), 256);
    EXPECT_EQ(TSGGradient::BandCount(40), 40);
    auto canvas = kavro::gdi::Canvas::bitmap(10, 40);
    TSGGradient g;
    g.Style = 0;  // Color1 at the bottom, Color3 at the top
    g.Color1 = 0x0000FF;
    g.Color3 = 0xFF0000;
    g.Draw(*canvas, {0, 0, 10, 40});
    EXPECT_EQ(canvas->pixel(5, 39), 0x0000FFu);
    EXPECT_EQ(canvas->pixel(5, 0), 0xFF0000u);
    g.Color2 = 0x00FF00;  // three colours meet at the middle
    g.Draw(*canvas, {0, 0, 10, 40});
    EXPECT_EQ(canvas->pixel(5, 20), 0x00FF00u);
    EXPECT_EQ(canvas->pixel(5, 39), 0x0000FFu);
}

TEST(Styles, GradientEnds) {
    // Where Color1 (red) and Color3 (blue) land in a 20 x 10 rectangle.
    struct Case {
        int style;
        int x1, y1;  // a pixel of Color1
        int x3, y3;  // a pixel of Color3
    } cases[] = {
        {0, 10, 9, 10, 0}, {1, 10, 0, 10, 9}, {2, 19, 5, 0, 5}, {3, 0, 5, 19, 5},
        {4, 10, 5, 0, 0},  {5, 19, 9, 0, 0},  {6, 19, 0, 0, 9},
    };
    for (const Case& c : cases) {
        auto canvas = kavro::gdi::Canvas::bitmap(20, 10);
        TSGGradient g;
        g.Style = static_cast<std::uint8_t>(c.style);
        g.Color1 = 0x0000FF;
        g.Color3 = 0xFF0000;
        g.Draw(*canvas, {0, 0, 20, 10});
        EXPECT_EQ(canvas->pixel(c.x3, c.y3), 0xFF0000u) << "style " << c.style;
        // Rings and sweeps end a band or two short of Color1 itself.
        const kavro::gdi::Colour one = canvas->pixel(c.x1, c.y1);
        EXPECT_GE(kavro::gdi::redOf(one), 200) << "style " << c.style;
        EXPECT_LE(kavro::gdi::blueOf(one), 55) << "style " << c.style;
        if (c.style <= 3) EXPECT_EQ(one, 0x0000FFu) << "style " << c.style;
    }
}

TEST(Styles, AirBrush) {
    std::uint32_t now = 1000;
    TSGAirBrush a([&] { return now; });
    for (int v : {9, 201}) {
        a.SetSize(v);
        EXPECT_EQ(a.Size(), 40);
    }
    a.SetSize(10);
    EXPECT_EQ(a.Size(), 10);
    a.SetSize(200);
    EXPECT_EQ(a.Size(), 200);
    a.SetIntensity(0);
    EXPECT_EQ(a.Intensity(), 10);
    now += 10;
    EXPECT_FALSE(a.ReadyToSpray());
    now += 21;
    EXPECT_TRUE(a.ReadyToSpray());
    EXPECT_FALSE(a.ReadyToSpray());
    // A spray tints by the intensity and leaves what lies outside the shape.
    a.SetSize(20);
    a.SetIntensity(50);
    a.SetColor(0x000000);
    auto c = kavro::gdi::Canvas::bitmap(40, 40, 0xC8C8C8);
    a.Spray(*c, 20, 20);
    EXPECT_EQ(c->pixel(20, 20), 0x646464u);
    EXPECT_EQ(c->pixel(10, 10), 0xC8C8C8u);  // the round spray's corner
}

class PreferencesFile : public kavro::testing::TempFolderTest {};

TEST_F(PreferencesFile, ReadsWritesAndMends) {
    const std::string ini = path("gridell.cfg");
    {
        std::ofstream out(ini);
        out << "[General]\nArcSegs=abc\nCornerRoundnessReal=1e-12\nSimplifyPrecisionReal=2,5\n";
    }
    TSGPreferences p;
    p.LoadFromIni("General", ini);
    EXPECT_EQ(p.ArcSegs, 0);
    EXPECT_EQ(p.CornerRoundnessReal, 0);
    EXPECT_EQ(p.SimplifyPrecisionReal, 0);
    EXPECT_EQ(p.EllipseSegs, 50);  // a missing key keeps the value
    p.ArcSegs = 33;
    p.CurrentBlockHeightReal = 0.123456789012345;
    p.SelectionPen.width = 3;
    p.SelectionBrush.colour = 0x123456;
    p.SaveToIni("General", ini);
    TSGPreferences q;
    q.LoadFromIni("General", ini);
    EXPECT_EQ(q.ArcSegs, 33);
    EXPECT_DOUBLE_EQ(q.CurrentBlockHeightReal, 0.1234567890123450);
    EXPECT_EQ(q.SelectionPen.width, 3);
    EXPECT_EQ(q.SelectionBrush.colour, 0x123456u);
    EXPECT_EQ(FormatIniFloat(0.5), "0.5000000000000000");
    // Files written before kept the selection colour under the style key.
    {
        std::ofstream out(path("old.cfg"));
        out << "[General]\nSelectionbrushStyle=65280\n";
    }
    TSGPreferences old;
    old.LoadFromIni("General", path("old.cfg"));
    EXPECT_EQ(old.SelectionBrush.colour, 0x00FF00u);
    EXPECT_EQ(old.SelectionBrush.style, kavro::gdi::BrushStyle::Solid);
    EXPECT_EQ(FormatIniFloat(1e-12), "0.0000000000000000");
}
