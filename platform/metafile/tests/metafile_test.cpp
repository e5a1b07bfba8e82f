// Metafiles played into images: shapes and fills checked by pixel, text with
// the program's fonts, and what damaged or absurd files do.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <QImage>

#include "platform/metafile/metafile.h"
#include "platform/metafile/tests/builders.h"
#include "platform/testsupport/qt_gui_environment.h"

namespace mf = kavro::metafile;
using mf::testing::Emf;
using mf::testing::rgbRef;
using mf::testing::Wmf;

namespace {

constexpr QRgb kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kBlack = 0xFF000000, kNone = 0;

struct Probe {
    int x, y;
    QRgb colour;
};

void expectPixels(const QImage& img, const std::vector<Probe>& probes, const std::string& what) {
    ASSERT_FALSE(img.isNull()) << what;
    for (const Probe& p : probes)
        EXPECT_EQ(img.pixel(p.x, p.y), p.colour) << what << " at " << p.x << "," << p.y;
}

// A red brush and no pen: fills only.
Wmf redFill() {
    Wmf w;
    w.brush(0, rgbRef(255, 0, 0)).select(0).pen(5, 0, 0).select(1);
    return w;
}

int countPixels(const QImage& img, const std::function<bool(QRgb)>& f, QRect in = {}) {
    if (in.isNull()) in = img.rect();
    int n = 0;
    for (int y = in.top(); y <= in.bottom(); ++y)
        for (int x = in.left(); x <= in.right(); ++x)
            if (f(img.pixel(x, y))) ++n;
    return n;
}

}  // namespace

TEST(WmfTest, ShapesLandWhereTheWindowMapsThem) {
    struct Case {
        const char* name;
        std::function<void(Wmf&)> draw;
        std::vector<Probe> probes;  // on a 100 x 100 image of the window (0,0)-(1000,1000)
    };
    const std::vector<Case> cases = {
        {"rectangle", [](Wmf& w) { w.rectangle(200, 100, 600, 300); },
         {{40, 20, kRed}, {21, 11, kRed}, {59, 29, kRed}, {19, 20, kNone}, {40, 31, kNone}}},
        {"ellipse", [](Wmf& w) { w.ellipse(0, 0, 1000, 1000); },
         {{50, 50, kRed}, {5, 50, kRed}, {2, 2, kNone}, {97, 97, kNone}}},
        {"polygon", [](Wmf& w) { w.poly(0x0324, {0, 0, 1000, 0, 0, 1000}); },
         {{10, 10, kRed}, {30, 60, kRed}, {90, 90, kNone}, {60, 60, kNone}}},
        {"polypolygon with a hole",
         [](Wmf& w) {
             std::string p;
             mf::testing::put16(p, 2);
             mf::testing::put16(p, 4);
             mf::testing::put16(p, 4);
             for (int v : {0, 0, 1000, 0, 1000, 1000, 0, 1000, 400, 400, 600, 400, 600, 600, 400, 600}) mf::testing::put16(p, v);
             w.raw(0x0538, p);
         },
         {{10, 10, kRed}, {50, 50, kNone}, {70, 50, kRed}}},
        {"pattern fill with the brush", [](Wmf& w) { w.rec(0x061D, {0x0021, 0x00F0, 200, 200, 500, 500}); },
         {{60, 60, kRed}, {45, 60, kNone}}},
        {"origin moved", [](Wmf& w) { w.rec(0x020B, {500, 500}).rectangle(500, 500, 700, 700); },
         {{10, 10, kRed}, {30, 30, kNone}}},
        {"window flipped upwards", [](Wmf& w) { w.window(0, 1000, 1000, -1000).rectangle(0, 1000, 1000, 800); },
         {{50, 5, kRed}, {50, 95, kNone}}},
    };
    for (const Case& c : cases) {
        Wmf w = redFill();
        w.window(0, 0, 1000, 1000);
        c.draw(w);
        expectPixels(mf::render(mf::Format::Wmf, w.bytes(), QSize(100, 100)), c.probes, c.name);
    }
}

TEST(WmfTest, PensSelectedFromTheLowestFreeSlotDrawLines) {
    // Slot 0: a red pen, deleted; the blue pen created next takes slot 0 and
    // the green one slot 1.
    Wmf w;
    w.window(0, 0, 100, 100)
        .pen(0, 1, rgbRef(255, 0, 0))
        .remove(0)
        .pen(0, 1, rgbRef(0, 0, 255))
        .pen(0, 1, rgbRef(0, 255, 0))
        .select(0)
        .rec(0x0214, {50, 0})
        .rec(0x0213, {50, 99})
        .select(1)
        .poly(0x0325, {20, 0, 20, 99});
    const QImage img = mf::render(mf::Format::Wmf, w.bytes(2), QSize(100, 100));
    expectPixels(img, {{50, 50, kBlue}, {20, 70, kGreen}, {70, 70, kNone}}, "lines");
    // A wide pen covers several pixels across.
    Wmf wide;
    wide.window(0, 0, 100, 100).pen(0, 9, rgbRef(0, 0, 0)).select(0).rec(0x0214, {50, 0}).rec(0x0213, {50, 99});
    const QImage img2 = mf::render(mf::Format::Wmf, wide.bytes(), QSize(100, 100));
    expectPixels(img2, {{50, 47, kBlack}, {50, 53, kBlack}, {50, 60, kNone}}, "wide pen");
}

TEST(WmfTest, PlaceableBoxAndDrawnExtentStandInForAMissingWindow) {
    Wmf w = redFill();
    w.rectangle(100, 100, 300, 200);
    // The placeable box (0,0)-(400,400): the rectangle keeps its place.
    expectPixels(mf::render(mf::Format::Wmf, w.placeable(0, 0, 400, 400, 1440), QSize(40, 40)),
                 {{20, 15, kRed}, {5, 5, kNone}, {35, 35, kNone}}, "placeable");
    // No box and no window: the drawing fills the picture.
    expectPixels(mf::render(mf::Format::Wmf, w.bytes(), QSize(40, 40)), {{1, 1, kRed}, {38, 38, kRed}}, "measured");

    // The placeable box gives the picture's own size; 1440 units an inch.
    const auto size = mf::naturalSize(mf::Format::Wmf, w.placeable(0, 0, 1440, 720, 1440));
    ASSERT_TRUE(size);
    EXPECT_DOUBLE_EQ(size->width(), 2540);
    EXPECT_DOUBLE_EQ(size->height(), 1270);
    EXPECT_FALSE(mf::naturalSize(mf::Format::Wmf, w.bytes()));
    EXPECT_EQ(mf::standardWmf(w.placeable(0, 0, 1, 1, 1440)), w.bytes());
    EXPECT_EQ(mf::detect(w.placeable(0, 0, 1, 1, 1440)), mf::Format::Wmf);
    EXPECT_EQ(mf::detect(w.bytes()), mf::Format::Wmf);
}

TEST(WmfTest, BitmapsAreStretchedIntoTheirRectangle) {
    // 2 x 2 pixels: red, green over blue, black; drawn over the whole window.
    const std::string dib = mf::testing::dib24(2, 2, {rgbRef(255, 0, 0), rgbRef(0, 255, 0), rgbRef(0, 0, 255), 0});
    std::string p;
    for (int v : {0x0020, 0x00CC, 0, 2, 2, 0, 0, 100, 100, 0, 0}) mf::testing::put16(p, v);  // StretchDIB
    Wmf w;
    w.window(0, 0, 100, 100).raw(0x0F43, p + dib);
    expectPixels(mf::render(mf::Format::Wmf, w.bytes(), QSize(100, 100)),
                 {{25, 25, kRed}, {75, 25, kGreen}, {25, 75, kBlue}, {75, 75, kBlack}}, "stretched DIB");
}

TEST(WmfTest, TextIsDrawnInTheTextColourAtItsPlace) {
    Wmf w;
    w.window(0, 0, 200, 100)
        .font(-40, 700, "Arial CE")
        .select(0)
        .rec(0x0102, {1})                       // transparent background
        .raw(0x0209, std::string("\xFF\x00\x00\x00", 4))  // red text
        .text(10, 10, "Mw\xB3");
    const QImage img = mf::render(mf::Format::Wmf, w.bytes(), QSize(200, 100));
    ASSERT_FALSE(img.isNull());
    auto reddish = [](QRgb c) { return qAlpha(c) > 128 && qRed(c) > 128 && qGreen(c) < 100; };
    // Inked below and right of the reference point (top alignment), within the font's height.
    EXPECT_GT(countPixels(img, reddish, QRect(10, 10, 150, 50)), 100);
    EXPECT_EQ(countPixels(img, [](QRgb c) { return qAlpha(c) != 0; }, QRect(0, 60, 200, 40)), 0);
    EXPECT_EQ(countPixels(img, [](QRgb c) { return qAlpha(c) != 0; }, QRect(0, 0, 200, 9)), 0);
}

TEST(WmfTest, DamagedAndAbsurdFilesAreRefusedOrCutShort) {
    Wmf good = redFill();
    good.window(0, 0, 10, 10).rectangle(0, 0, 10, 10);
    const std::string bytes = good.bytes();
    // Not a metafile, and image sizes out of range.
    EXPECT_TRUE(mf::render(mf::Format::Wmf, "not a metafile", QSize(10, 10)).isNull());
    EXPECT_TRUE(mf::render(mf::Format::Emf, bytes, QSize(10, 10)).isNull());
    EXPECT_TRUE(mf::render(mf::Format::Wmf, bytes, QSize(0, 10)).isNull());
    EXPECT_TRUE(mf::render(mf::Format::Wmf, bytes, QSize(mf::kMaxSide + 1, 10)).isNull());
    EXPECT_FALSE(mf::detect("\x01\x00\x09"));
    // Every cut of the file plays without reading past its end.
    for (std::size_t n = 0; n < bytes.size(); ++n) mf::render(mf::Format::Wmf, bytes.substr(0, n), QSize(8, 8));

    // Counts far beyond the record, a bitmap claiming 65535 x 65535 pixels, a
    // record claiming more words than the file holds: skipped, the rest drawn.
    Wmf bad = redFill();
    bad.window(0, 0, 10, 10);
    bad.rec(0x0324, {30000, 1, 2});
    bad.rec(0x0538, {30000, 5});
    std::string huge;
    for (int v : {0x0020, 0x00CC, 0, 1, 1, 0, 0, 10, 10, 0, 0}) mf::testing::put16(huge, v);
    huge += mf::testing::dib24(1, 1, {0});
    huge[22 + 4] = '\xFF', huge[22 + 5] = '\xFF', huge[22 + 8] = '\xFF', huge[22 + 9] = '\xFF';
    bad.raw(0x0F43, huge);
    bad.rec(0x012D, {60000});
    bad.rectangle(0, 0, 10, 10);
    expectPixels(mf::render(mf::Format::Wmf, bad.bytes(), QSize(10, 10)), {{5, 5, kRed}}, "after bad records");
    std::string overlong = bad.bytes();
    overlong[18] = '\xFF', overlong[19] = '\xFF', overlong[20] = '\xFF';
    mf::render(mf::Format::Wmf, overlong, QSize(10, 10));
}

TEST(EmfTest, ShapesTransformsAndMappingLandWhereExpected) {
    struct Case {
        const char* name;
        std::function<void(Emf&)> draw;
        std::vector<Probe> probes;  // on a 100 x 100 image of the frame 0..1000 px
    };
    const std::vector<Case> cases = {
        {"rectangle", [](Emf& e) { e.rectangle(200, 100, 600, 300); }, {{40, 20, kRed}, {19, 20, kNone}, {40, 31, kNone}}},
        {"ellipse", [](Emf& e) { e.ellipse(0, 0, 1000, 1000); }, {{50, 50, kRed}, {2, 2, kNone}}},
        {"polygon16", [](Emf& e) { e.poly16(86, {0, 0, 1000, 0, 0, 1000}); }, {{10, 10, kRed}, {90, 90, kNone}}},
        {"world transform moves and scales",
         [](Emf& e) { e.xform(35, 2, 0, 0, 2, 500, 0).rectangle(0, 0, 100, 100); },
         {{60, 10, kRed}, {40, 10, kNone}, {60, 30, kNone}}},
        {"modified transform multiplies",
         [](Emf& e) { e.xform(35, 1, 0, 0, 1, 500, 0).xform(36, 1, 0, 0, 1, 0, 500, 2).rectangle(0, 0, 100, 100); },
         {{55, 55, kRed}, {5, 5, kNone}}},
        {"anisotropic window onto viewport",
         [](Emf& e) {
             e.rec(17, {8}).rec(9, {10, 10}).rec(11, {1000, 1000}).rectangle(5, 5, 10, 10);
         },
         {{75, 75, kRed}, {25, 25, kNone}}},
        {"metric mapping points upwards",
         [](Emf& e) {
             // 0.1 mm units, y up, origin at the bottom left of the frame.
             e.rec(17, {2}).rec(12, {0, 1000}).rectangle(0, 0, 500, 500);
         },
         {{25, 75, kRed}, {25, 25, kNone}}},
        {"filled path",
         [](Emf& e) {
             e.rec(59, {}).poly16(89, {1000, 0, 1000, 1000}).rec(61, {}).rec(60, {}).rec(62, {0, 0, 0, 0});
         },
         {{90, 50, kRed}, {10, 50, kNone}}},
    };
    for (const Case& c : cases) {
        Emf e(0, 0, 10000, 10000);
        e.brush(1, rgbRef(255, 0, 0)).select(1).select(0x80000008);  // NULL_PEN
        c.draw(e);
        expectPixels(mf::render(mf::Format::Emf, e.bytes(), QSize(100, 100)), c.probes, c.name);
    }
}

TEST(EmfTest, FrameBitmapsPensAndTextAreDrawn) {
    // The frame covers only the right half of the device: the picture is that half.
    Emf half(5000, 0, 10000, 10000);
    half.brush(1, rgbRef(0, 0, 255)).select(1).select(0x80000008).rectangle(500, 0, 750, 1000);
    expectPixels(mf::render(mf::Format::Emf, half.bytes(), QSize(100, 100)), {{25, 50, kBlue}, {75, 50, kNone}}, "frame");
    const auto size = mf::naturalSize(mf::Format::Emf, half.bytes());
    ASSERT_TRUE(size);
    EXPECT_DOUBLE_EQ(size->width(), 5000);
    EXPECT_EQ(mf::detect(half.bytes()), mf::Format::Emf);

    std::string bits;
    const std::string info = mf::testing::dib24(2, 1, {rgbRef(255, 0, 0), rgbRef(0, 255, 0)}, &bits);
    Emf pic(0, 0, 10000, 10000);
    pic.stretchDib(0, 0, 1000, 500, 2, 1, info, bits)
        .pen(2, 0, 1, rgbRef(0, 0, 255))
        .select(2)
        .rec(27, {0, 750})
        .rec(54, {1000, 750});
    expectPixels(mf::render(mf::Format::Emf, pic.bytes(), QSize(100, 100)),
                 {{25, 25, kRed}, {75, 25, kGreen}, {50, 75, kBlue}, {50, 90, kNone}}, "bitmap and line");

    Emf text(0, 0, 20000, 10000);
    std::string font;
    mf::testing::put32(font, 3);
    mf::testing::put32(font, std::uint32_t(-300));
    for (int i = 0; i < 3; ++i) mf::testing::put32(font, 0);
    mf::testing::put32(font, 400);
    mf::testing::put32(font, 0);
    for (int i = 0; i < 8; ++i) mf::testing::put32(font, 0);
    for (char16_t c : std::u16string(u"Arial")) mf::testing::put16(font, c);
    font.resize(4 + 92, '\0');
    text.raw(82, font).select(3).rec(18, {1}).rec(24, {rgbRef(0, 0, 255)}).textW(100, 100, u"Łódź");
    const QImage img = mf::render(mf::Format::Emf, text.bytes(), QSize(200, 100));
    ASSERT_FALSE(img.isNull());
    auto bluish = [](QRgb c) { return qAlpha(c) > 128 && qBlue(c) > 128 && qRed(c) < 100; };
    EXPECT_GT(countPixels(img, bluish, QRect(10, 10, 120, 30)), 50);
    EXPECT_EQ(countPixels(img, [](QRgb c) { return qAlpha(c) != 0; }, QRect(0, 50, 200, 50)), 0);
}

TEST(EmfTest, DamagedRecordsAreSkipped) {
    Emf e(0, 0, 10000, 10000);
    e.brush(1, rgbRef(255, 0, 0)).select(1).select(0x80000008);
    e.rec(86, {0, 0, 0, 0, 0x7FFFFFFF});                    // a polygon of 2^31 points
    e.rec(91, {0, 0, 0, 0, 0xFFFFFFFF, 0xFFFFFFFF, 5});       // polypolygon counts
    e.rec(37, {0x7FFFFFFF});                                 // a missing object
    e.rec(38, {60000000, 0, 1, 0, 0});                       // an object index past the table
    e.xform(35, NAN, 0, 0, 1, 0, 0);                         // a transform that maps nothing
    e.xform(35, 1e30f, 0, 0, 1e30f, 0, 0);
    e.rec(34, {std::uint32_t(-5)});                          // restoring states never saved
    e.stretchDib(0, 0, 10, 10, 1, 1, std::string("\x28\0\0\0", 4), "");
    e.rectangle(0, 0, 1000, 1000);
    const std::string bytes = e.bytes();
    expectPixels(mf::render(mf::Format::Emf, bytes, QSize(10, 10)), {{5, 5, kRed}}, "after bad records");
    for (std::size_t n = 0; n < bytes.size(); n += 3) mf::render(mf::Format::Emf, bytes.substr(0, n), QSize(8, 8));
}

// Files another program wrote: data/shapes.svg (a red square on the left, a
// blue disc on the right, 200 x 100 mm) converted by LibreOffice with
//   soffice --headless --convert-to emf shapes.svg
//   soffice --headless --convert-to wmf shapes.svg
TEST(MetafileFiles, LibreOfficeConversionsDrawTheirShapes) {
    for (const char* name : {"shapes.emf", "shapes.wmf"}) {
        SCOPED_TRACE(name);
        std::ifstream in(std::string(std::getenv("KAVRO_SOURCE_DIR")) + "/platform/metafile/tests/data/" + name,
                         std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(bytes.empty());
        const auto format = mf::detect(bytes);
        ASSERT_TRUE(format);
        const auto size = mf::naturalSize(*format, bytes);
        ASSERT_TRUE(size);
        // LibreOffice keeps the drawing's extent with a small margin: 188 x 88 mm.
        EXPECT_NEAR(size->width(), 18800, 100);
        EXPECT_NEAR(size->height(), 8800, 100);
        // At one pixel a millimetre: the square at 4..84, the disc around (144, 44).
        const QImage img = mf::render(*format, bytes, QSize(188, 88));
        expectPixels(img, {{44, 44, kRed}, {8, 8, kRed}, {80, 80, kRed}, {144, 44, kBlue}, {144, 8, kBlue}, {108, 44, kBlue}},
                     name);
        for (const QPoint p : {QPoint(1, 1), QPoint(94, 44), QPoint(184, 4), QPoint(144, 87), QPoint(100, 80)}) {
            const QRgb c = img.pixel(p);
            EXPECT_TRUE(c != kRed && c != kBlue) << p.x() << "," << p.y();
        }
    }
}
