// Map texts: vector texts at their angle, size and placement, label texts,
// rich texts, and texts kept from overlapping labels.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <numbers>

#include "labelsfixture.h"

using kavro::gdi::Canvas;
using kavro::gdi::kBlack;
using kavro::gdi::kWhite;
using kavro::gdi::PenMode;
using kavro::gdi::Rect;
using labeltest::Ink;
using labeltest::inkOf;
using labeltest::kRed;

namespace {

class Texts : public labeltest::Renderer {
protected:
    // A text whose insertion point is pixel (col, row).
    void text(std::int32_t angle, const char* s, int col, int row, double w, double d = 0, const char* font = "@KAVROn",
              char owner = 'x', Trysuj::Colour colour = kRed) {
        const MapPoint p = at(col, row);
        r->DrawMapText(angle, s, p.X, p.Y, w, d, colour, PenMode::Copy, font, owner, 0);
    }
    // Width in pixels of a text at 1:100 (10 pixels a millimetre).
    double widthPx(const char* s, double w, double d = 0) {
        Tczcionka f;
        f.SetFontName("@KAVROn");
        f.SetHeight(w);
        f.Width = d;
        return f.TextWidth(s) * 10;
    }
};

}  // namespace

TEST_F(Texts, VectorTextAtItsAngleAndSize) {
    // "LL" 3 mm high hangs below its insertion point along the writing direction.
    const double len = widthPx("LL", 3);
    ASSERT_GT(len, 30);
    struct Case {
        int angle;
        double left, top, right, bottom;
    } cases[] = {
        {0, 100, 100, 100 + len, 130},
        {900, 100, 100 - len, 130, 100},    // writing upward, hanging to the right
        {1800, 100 - len, 70, 100, 100},    // upside down
        {2700, 70, 100, 100, 100 + len},    // writing downward
    };
    for (const Case& c : cases) {
        make(200, 200);
        text(c.angle, "LL", 100, 100, 3);
        const Ink ink = inkOf(*canvas, kRed);
        EXPECT_NEAR(ink.left, c.left, 2) << c.angle;
        EXPECT_NEAR(ink.top, c.top, 2) << c.angle;
        EXPECT_NEAR(ink.right, c.right, 2) << c.angle;
        EXPECT_NEAR(ink.bottom, c.bottom, 2) << c.angle;
    }
    // An em width of its own widens the text and keeps its height.
    make(200, 200);
    text(0, "LL", 20, 40, 3);
    const Ink normal = inkOf(*canvas, kRed);
    make(200, 200);
    text(0, "LL", 20, 100, 3, 6);
    const Ink wide = inkOf(*canvas, kRed);
    EXPECT_NEAR(wide.right - wide.left, widthPx("LL", 3, 6), 2);
    EXPECT_GT(widthPx("LL", 3, 6), 1.5 * len);
    EXPECT_EQ(wide.bottom - wide.top, normal.bottom - normal.top);
}

TEST_F(Texts, MirroredViewWritesToTheLeft) {
    r->Mirrored = true;
    r->SetScale(100);
    text(0, "LL", 150, 100, 3);
    const Ink ink = inkOf(*canvas, kRed);
    EXPECT_NEAR(ink.right, 150, 2);
    EXPECT_NEAR(ink.left, 150 - widthPx("LL", 3), 2);
    EXPECT_NEAR(ink.top, 100, 2);
}

TEST_F(Texts, AnglesTurningWithTheView) {
    // -100 on a view turned by 5 degrees is drawn at 3550; with the option
    // every text turns with the view.
    auto drawn = [&](int angle, bool option, double viewDegrees) {
        options.RotateAllTexts = option;
        make(200, 200);
        r->SetRotation(viewDegrees * std::numbers::pi / 180);
        text(angle, "LL", 100, 100, 3);
        auto image = Canvas::bitmap(200, 200, kWhite, 254);
        image->bitBlt(0, 0, 200, 200, *canvas, 0, 0);
        return image;
    };
    EXPECT_TRUE(labeltest::sameImage(*drawn(-100, false, 5), *drawn(3550, false, 5)));
    EXPECT_TRUE(labeltest::sameImage(*drawn(100, true, 5), *drawn(150, false, 5)));
    EXPECT_FALSE(labeltest::sameImage(*drawn(100, false, 5), *drawn(150, false, 5)));
    options.RotateAllTexts = false;
}

TEST_F(Texts, AtTheViewScaleTextsKeepTheirSizeAndTheirAnchor) {
    // Zoomed in twice: without the switch a 3 mm text grows to 60 pixels;
    // with it the text stays 30 pixels high and keeps the point it hangs
    // from: the middle of its foot for line texts, its middle for others,
    // and for point texts the point half a height left of and one and a half
    // heights below its start.
    struct Anchor {
        double x, y;
    };
    auto anchor = [](const Ink& ink, char owner) {
        const double h = ink.bottom - ink.top + 1;
        if (owner == 'o' || owner == 'L') return Anchor{(ink.left + ink.right) / 2.0, ink.bottom + 1.0};
        if (owner == 'p') return Anchor{ink.left - h / 2, ink.top + 1.5 * h};
        return Anchor{(ink.left + ink.right) / 2.0, (ink.top + ink.bottom) / 2.0};
    };
    for (char owner : {'o', 'L', 'p', 'x'}) {
        make(300, 300);
        r->SetScale(50);
        text(0, "LL", 100, 100, 3, 0, "@KAVROn", owner);
        const Ink grown = inkOf(*canvas, kRed);
        make(300, 300);
        r->TextsAtCurrentScale = true;
        r->SetScale(50);
        text(0, "LL", 100, 100, 3, 0, "@KAVROn", owner);
        const Ink kept = inkOf(*canvas, kRed);
        EXPECT_NEAR(grown.bottom - grown.top, 2 * (kept.bottom - kept.top), 3) << owner;
        EXPECT_NEAR(kept.right - kept.left, widthPx("LL", 3), 2) << owner;
        EXPECT_NEAR(anchor(grown, owner).x, anchor(kept, owner).x, 2.5) << owner;
        EXPECT_NEAR(anchor(grown, owner).y, anchor(kept, owner).y, 2.5) << owner;
    }
}

TEST_F(Texts, TinyTextIsADot) {
    // 1 mm at 1:500 is 0.5 m of ground, less than a pixel of 0.6 m.
    make(200, 200, kWhite, 500);
    r->SetScale(6000);
    ASSERT_NEAR(r->MetresPerPixelY, 0.6, 1e-9);
    text(0, "LL", 50, 60, 1);
    const Ink ink = inkOf(*canvas, kRed);
    EXPECT_EQ(ink.count, 4);
    EXPECT_EQ(ink.left, 49);
    EXPECT_EQ(ink.top, 59);
    // 1.5 mm is 0.75 m: glyphs.
    make(200, 200, kWhite, 500);
    r->SetScale(6000);
    text(0, "LL", 50, 60, 1.5);
    EXPECT_NE(inkOf(*canvas, kRed).count, 4);
}

TEST_F(Texts, OpaqueFrameTakesTheBackgroundColour) {
    const labeltest::Colour grey = 0x808080;
    make(200, 200, grey);
    text(0, "LL", 50, 100, 3, 0, "@KAVROp");  // style 16
    const Ink frame = inkOf(*canvas, kWhite);
    EXPECT_NEAR(frame.top, 100, 2);
    EXPECT_NEAR(frame.bottom, 130, 2);
    EXPECT_NEAR(frame.left, 50, 3);
    EXPECT_GT(inkOf(*canvas, kRed).count, 50);
    make(200, 200, grey);
    text(0, "LL", 50, 100, 3);
    EXPECT_TRUE(inkOf(*canvas, kWhite).empty());
    // Into a bitmap: the same glyphs, never a frame, the canvas untouched.
    make(200, 200, grey);
    text(0, "LL", 50, 100, 3, 0, "@KAVROp");
    auto bitmap = Canvas::bitmap(200, 200, grey, 254);
    r->DrawTextToBitmap(50, 100, *bitmap, "LL");
    EXPECT_TRUE(inkOf(*bitmap, kWhite).empty());
    EXPECT_EQ(inkOf(*bitmap, kRed).count, inkOf(*canvas, kRed).count);
    r->DrawTextToBitmap(50, 150, *bitmap, "LL");
    EXPECT_TRUE(inkOf(*canvas, kRed, false, {0, 140, 200, 200}).empty());
}

TEST_F(Texts, PointNumberTextsKeepClearOfLabels) {
    // Texts of the kinds H, P, X, Y go through the label register; others do not.
    for (char owner : {'P', 'p', 'H', 'X', 'y', 'o', 'L'}) {
        make(200, 200);
        r->AvoidLabelOverlap = true;
        text(0, "LL", 50, 100, 3, 0, "@KAVROn", owner);
        text(0, "LL", 60, 105, 3, 0, "@KAVROn", owner, 0x00FF00);
        text(0, "LL", 50, 150, 3, 0, "@KAVROn", owner, 0xFF0000);
        const bool registered = std::string("HPXYhpxy").find(owner) != std::string::npos;
        EXPECT_EQ(inkOf(*canvas, 0x00FF00).empty(), registered) << owner;
        EXPECT_FALSE(inkOf(*canvas, 0xFF0000).empty()) << owner;
        EXPECT_EQ(static_cast<bool>(r->LabelRegister), registered) << owner;
    }
}

TEST_F(Texts, RegisteredBoxesOfAMirroredViewLieLeftOfTheText) {
    // Across a mirrored view texts run to the left of their insertion point,
    // and so do their boxes: a text ending inside another is refused, one
    // clear of it is drawn.
    r->Mirrored = true;
    r->SetScale(100);
    r->AvoidLabelOverlap = true;
    text(0, "LL", 150, 100, 3, 0, "@KAVROn", 'P');
    text(0, "LL", 140, 104, 3, 0, "@KAVROn", 'P', 0x00FF00);
    text(0, "LL", 150 - static_cast<int>(widthPx("LL", 3)) - 10, 100, 3, 0, "@KAVROn", 'P', 0xFF0000);
    EXPECT_FALSE(inkOf(*canvas, kRed).empty());
    EXPECT_TRUE(inkOf(*canvas, 0x00FF00).empty());
    EXPECT_FALSE(inkOf(*canvas, 0xFF0000).empty());
}

TEST_F(Texts, PlacementAroundAPoint) {
    // The insertion point TextCorners gives puts the text centred on, above
    // or below the point, at either angle.
    struct Case {
        int placement, angle;
        double cx, cy;  // where the ink's centre lies from the point, pixels: half
                        // the 30 pixel height and 0.2 of a line (6) away for above and below
    } cases[] = {{1, 0, 0, 0}, {1, 900, 0, 0}, {0, 0, 0, -21}, {2, 0, 0, 21}, {0, 900, -21, 0}, {2, 900, 21, 0}};
    for (const Case& c : cases) {
        make(200, 200);
        r->SelectTextFont("@KAVROn", 3);
        MapPoint p = at(100, 100);
        const Trysuj::MapBox box = r->TextCorners(c.angle, "LL", c.placement, p.X, p.Y);
        EXPECT_NEAR(box.Xmax - box.Xmin, box.Ymax - box.Ymin, 1e-9);
        EXPECT_DOUBLE_EQ((box.Xmax + box.Xmin) / 2, p.X);
        r->DrawMapText(c.angle, "LL", p.X, p.Y, 3, 0, kRed, PenMode::Copy, "@KAVROn", 'x', 0);
        const Ink ink = inkOf(*canvas, kRed);
        EXPECT_NEAR((ink.left + ink.right) / 2.0, 100 + c.cx, 2) << c.placement << " at " << c.angle;
        EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 100 + c.cy, 2) << c.placement << " at " << c.angle;
    }
    // Any other placement leaves the point.
    r->SelectTextFont("@KAVROn", 3);
    double x = 10, y = 20;
    const Trysuj::MapBox box = r->TextCorners(0, "LL", 7, x, y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    const double t = r->TextFont->TextHeight("LL"), w = r->TextFont->TextWidth("LL");
    EXPECT_NEAR(box.Xmax - x, std::sqrt(t * t + w * w), 1e-12);
}

TEST_F(Texts, LabelTextsSmallThroughTheCanvasFontLargeAsVectors) {
    struct Case {
        double height;
        bool mirrored;
        bool canvasFont;
    } cases[] = {{11, false, true}, {2, false, true}, {12, false, false}, {40, false, false}, {11, true, false}};
    for (const Case& c : cases) {
        make(200, 100);
        r->Mirrored = c.mirrored;
        r->SetScale(100);
        r->SetUpLabelFont();
        r->LabelFont->SetHeight(c.height);
        r->LabelFont->Colour = kRed;
        r->DrawLabelText(100, 40, "123");

        auto expected = Canvas::bitmap(200, 100, kWhite, 254);
        if (c.canvasFont) {
            kavro::gdi::Font f;
            f.family = "KAVRO";
            f.height = -std::lround(c.height * 96 / 72);
            f.charset = 238;
            expected->setFont(f);
            expected->setTextColour(kRed);
            expected->textOut(100, 40 - static_cast<int>(c.height) / 4, "123");
        } else {
            expected->setPen({kRed, 1, kavro::gdi::PenStyle::Null, PenMode::Copy});
            expected->setBrush(kavro::gdi::Brush::solid(kRed));
            DrawFontText(*expected, *r->LabelFont, 100, 40, "123");
        }
        EXPECT_TRUE(labeltest::sameImage(*canvas, *expected)) << c.height << " mirrored " << c.mirrored;
        EXPECT_FALSE(inkOf(*canvas, kRed).empty()) << c.height;
    }
}

// ==================================================================== rich texts

namespace {

const char* kRightBold = "{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}{\\colortbl;\\red255\\green0\\blue0;}"
                         "\\pard\\qr\\f0\\fs10\\cf1\\b WW\\par}";
const char* kRightPlain = "{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}{\\colortbl;\\red255\\green0\\blue0;}"
                          "\\pard\\qr\\f0\\fs10\\cf1 WW\\par}";
const char* kCentre = "{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}{\\colortbl;\\red255\\green0\\blue0;}"
                      "\\pard\\qc\\f0\\fs10\\cf1 WW\\par}";

class RichTexts : public Texts {
protected:
    void SetUp() override {
        Texts::SetUp();
        make(200, 200);
        r->Printing = true;  // zoom 100 at 1:100 on 1:100
    }
    // A 10 x 5 mm rich text at pixel (40, 60): 100 x 50 pixels.
    void rich(const char* rtf, const char* font = "@RTFn", Trysuj::Colour colour = kRed) {
        text(0, rtf, 40, 60, 5, 10, font, 'x', colour);
    }
};

}  // namespace

TEST_F(RichTexts, AlignedInsideTheRectangleFromItsAnchor) {
    rich(kRightBold);
    labeltest::saveForReview(*canvas, "rtf-right-bold");
    const Ink bold = inkOf(*canvas, kRed);
    ASSERT_GT(bold.count, 20);
    // Everything drawn lies in the rectangle, the text against its right edge
    // and its top.
    EXPECT_EQ(inkOf(*canvas, 0, true).count, inkOf(*canvas, 0, true, {40, 60, 140, 110}).count);
    EXPECT_GE(bold.left, 90);  // a left-aligned text would start at 40
    EXPECT_GE(bold.right, 134);
    EXPECT_LT(bold.top, 75);

    make(200, 200);
    r->Printing = true;
    rich(kRightPlain);
    const Ink plain = inkOf(*canvas, kRed);
    EXPECT_LT(plain.count, bold.count);
    EXPECT_GE(plain.right, 134);

    make(200, 200);
    r->Printing = true;
    rich(kCentre);
    const Ink centre = inkOf(*canvas, kRed);
    EXPECT_NEAR((centre.left + centre.right) / 2.0, 90, 3);
}

// A printout draws a rich text at its size on paper, whatever the printer's
// resolution: as a view of the same resolution does.
TEST_F(RichTexts, PrintedAtTheSizeOnPaper) {
    auto drawAt = [&](int dpi, bool printing) {
        auto c = Canvas::bitmap(400, 300, kWhite, dpi);
        Trysuj v(c.get(), nullptr, dpi, dpi, 0, options);
        v.NominalScale = 100;
        v.SetScale(100);
        v.Printing = printing;
        const double X = v.OriginX + v.PixelDeltaToX(10, 10), Y = v.OriginY + v.PixelDeltaToY(10, 10);
        v.DrawMapText(0, kRightBold, X, Y, 8, 30, kRed, PenMode::Copy, "@RTFn", 'x', 0);
        return inkOf(*c, kRed);
    };
    const double screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->logicalDotsPerInch() : 96;
    const int fine = static_cast<int>(std::lround(screen * 3));
    const Ink coarse = drawAt(static_cast<int>(std::lround(screen)), true), printed = drawAt(fine, true),
              viewed = drawAt(fine, false);
    ASSERT_FALSE(coarse.empty());
    ASSERT_FALSE(printed.empty());
    // Three times the resolution, three times the pixels.
    EXPECT_NEAR(printed.bottom - printed.top, 3 * (coarse.bottom - coarse.top), 4);
    EXPECT_NEAR(printed.right - printed.left, 3 * (coarse.right - coarse.left), 6);
    EXPECT_NEAR(printed.left, viewed.left, 2);
    EXPECT_NEAR(printed.top, viewed.top, 2);
    EXPECT_NEAR(printed.bottom, viewed.bottom, 2);
}

TEST_F(RichTexts, FontNamesThatMeanRichText) {
    rich(kRightBold);
    auto reference = Canvas::bitmap(200, 200, kWhite, 254);
    reference->bitBlt(0, 0, 200, 200, *canvas, 0, 0);
    struct Case {
        const char* font;
        bool rich;
    } cases[] = {{"@rtfB", true}, {"@Rtfa", true}, {"@RTFxn", false}, {"RTFn", false}, {"@RTF", false}};
    for (const Case& c : cases) {
        make(200, 200);
        r->Printing = true;
        rich(kRightBold, c.font);
        EXPECT_EQ(labeltest::sameImage(*canvas, *reference), c.rich) << c.font;
    }
}

TEST_F(RichTexts, ZoomLimits) {
    // Printing: the zoom is 100 x nominal / view scale.
    struct Case {
        double scale;
        bool drawn;
    } cases[] = {{100.0 * 100 / 2.4, false}, {0.4, false}, {50, true}, {200, true}};
    for (const Case& c : cases) {
        make(200, 200);
        r->Printing = true;
        r->SetScale(c.scale);
        const MapPoint p = at(40, 60);
        r->DrawMapText(0, kRightBold, p.X, p.Y, 5, 10, kRed, PenMode::Copy, "@RTFn", 'x', 0);
        EXPECT_EQ(!inkOf(*canvas, kRed).empty(), c.drawn) << c.scale;
    }
    // Half the scale, twice the size.
    make(200, 200);
    r->Printing = true;
    r->SetScale(50);
    const MapPoint p = at(10, 10);
    r->DrawMapText(0, kRightBold, p.X, p.Y, 5, 10, kRed, PenMode::Copy, "@RTFn", 'x', 0);
    const Ink big = inkOf(*canvas, kRed);
    make(200, 200);
    r->Printing = true;
    rich(kRightBold);
    const Ink normal = inkOf(*canvas, kRed);
    EXPECT_NEAR(big.bottom - big.top, 2 * (normal.bottom - normal.top), 3);
}

TEST_F(RichTexts, OnTheScreenTheZoomFollowsTheDeviceResolution) {
    // A view that is not printed measures its zoom against the screen: a
    // 96 dpi renderer at its map scale draws what a printout does; one of
    // twice the resolution draws the text twice as large.
    if (!QGuiApplication::primaryScreen() || QGuiApplication::primaryScreen()->logicalDotsPerInch() != 96)
        GTEST_SKIP() << "the test screen is not 96 dpi";
    auto drawAt = [&](int dpi, bool printing) {
        auto c = Canvas::bitmap(400, 400, kWhite, dpi);
        Trysuj v(c.get(), nullptr, dpi, dpi, 0, options);
        v.NominalScale = 100;
        v.SetScale(100);
        v.Printing = printing;
        v.DrawMapText(0, kRightBold, 0, 0, 5, 10, kRed, PenMode::Copy, "@RTFn", 'x', 0);
        return c;
    };
    const auto printed = drawAt(96, true), screen = drawAt(96, false), fine = drawAt(192, false);
    EXPECT_TRUE(labeltest::sameImage(*printed, *screen));
    const Ink a = inkOf(*screen, kRed), b = inkOf(*fine, kRed);
    ASSERT_FALSE(a.empty());
    EXPECT_NEAR(b.bottom - b.top, 2 * (a.bottom - a.top), 3);
    EXPECT_NEAR(b.right, 2 * a.right, 4);
}

TEST_F(RichTexts, InvertedTextCombinesByXor) {
    // A text in the background colour: over white it shows as drawn; over a
    // black bar its pixels invert what lies there.
    auto bar = [&] {
        canvas->fillRect({110, 0, 200, 200}, kavro::gdi::Brush::solid(kBlack));
    };
    bar();
    rich(kRightBold);
    auto plain = Canvas::bitmap(200, 200, kWhite, 254);
    plain->bitBlt(0, 0, 200, 200, *canvas, 0, 0);

    make(200, 200);
    r->Printing = true;
    bar();
    rich(kRightBold, "@RTFn", static_cast<Trysuj::Colour>(kWhite));
    labeltest::saveForReview(*canvas, "rtf-inverted");
    int same = 0, inverted = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            const auto a = plain->pixel(x, y), b = canvas->pixel(x, y);
            if (x < 110) {
                EXPECT_EQ(a, b) << x << "," << y;
                same += a == kRed;
            } else if (a == kRed) {
                EXPECT_EQ(b, kBlack ^ kRed ^ kWhite) << x << "," << y;
                ++inverted;
            } else {
                EXPECT_EQ(b, kBlack) << x << "," << y;
            }
        }
    EXPECT_GT(same, 10);
    EXPECT_GT(inverted, 10);
}

TEST_F(RichTexts, IntoABitmapAtAZoom) {
    auto bitmap = Canvas::bitmap(300, 200, kWhite, 96);
    r->DrawRtfText(10, 20, *bitmap, kRightBold, 100, 50, 100);
    const Ink normal = inkOf(*bitmap, kRed);
    ASSERT_FALSE(normal.empty());
    EXPECT_GE(normal.left, 10);
    EXPECT_LE(normal.right, 109);
    EXPECT_GE(normal.top, 20);
    auto twice = Canvas::bitmap(300, 200, kWhite, 96);
    r->DrawRtfText(10, 20, *twice, kRightBold, 200, 100, 200);
    const Ink big = inkOf(*twice, kRed);
    EXPECT_NEAR(big.right - big.left, 2 * (normal.right - normal.left), 3);
    auto none = Canvas::bitmap(300, 200, kWhite, 96);
    r->DrawRtfText(10, 20, *none, kRightBold, 25001, 50, 100);
    EXPECT_TRUE(inkOf(*none, kRed).empty());
}
