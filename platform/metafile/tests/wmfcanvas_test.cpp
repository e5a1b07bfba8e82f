// The WMF written through a canvas: each primitive drawn on a WmfCanvas and
// played back lands where the same primitive drawn on a bitmap canvas does;
// clip polygons cut lines and fills; coordinates beyond the file's 16-bit
// range are cut, not wrapped; set pixels and blits go as masked pictures.
#include <gtest/gtest.h>

#include <QImage>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/gdi/canvas.h"
#include "platform/metafile/metafile.h"
#include "platform/metafile/wmfcanvas.h"

namespace gdi = kavro::gdi;
namespace mf = kavro::metafile;

namespace wmfcanvas_test {

constexpr gdi::Colour kRed = gdi::rgb(255, 0, 0), kBlue = gdi::rgb(0, 0, 255);

using Draw = std::function<void(gdi::Canvas&)>;

std::string wmfOf(int w, int h, const Draw& draw) {
    mf::WmfCanvas wmf(w, h, 96);
    draw(wmf.canvas());
    return wmf.finish();
}

// The colour of a played pixel; white where nothing was drawn.
gdi::Colour at(const QImage& img, int x, int y) {
    const QRgb p = img.pixel(x, y);
    return qAlpha(p) < 128 ? gdi::kWhite : gdi::fromQRgb(p);
}

std::map<int, int> functions(const std::string& b) {
    std::map<int, int> n;
    const auto u16 = [&](std::size_t i) { return int(std::uint8_t(b[i])) | int(std::uint8_t(b[i + 1])) << 8; };
    std::size_t i = 40;
    while (i + 6 <= b.size()) {
        const std::size_t words = std::size_t(u16(i)) | std::size_t(u16(i + 2)) << 16;
        const int fn = u16(i + 4);
        if (words < 3) break;
        ++n[fn];
        i += 2 * words;
    }
    return n;
}

struct Probe {
    int x, y;
};

// Inside fills and on wide lines, the played picture has the colour the
// bitmap canvas paints; outside both it has nothing.
TEST(WmfCanvasTest, PrimitivesPlayBackWhereTheCanvasPaintsThem) {
    struct Case {
        const char* name;
        Draw draw;
        std::vector<Probe> ink, empty;
    };
    const std::vector<Case> cases = {
        {"polygon",
         [](gdi::Canvas& c) {
             c.setPen({kBlue, 1, gdi::PenStyle::Solid, gdi::PenMode::Copy});
             c.setBrush(gdi::Brush::solid(kRed));
             const gdi::Point p[] = {{10, 10}, {90, 10}, {10, 90}};
             c.polygon(p);
         },
         {{20, 20}, {30, 40}},
         {{80, 80}, {60, 60}}},
        {"rectangle and ellipse",
         [](gdi::Canvas& c) {
             c.setPen({kBlue, 1, gdi::PenStyle::Null, gdi::PenMode::Copy});
             c.setBrush(gdi::Brush::solid(kRed));
             c.rectangle(5, 5, 45, 45);
             c.ellipse(50, 50, 96, 96);
         },
         {{25, 25}, {73, 73}},
         {{48, 25}, {52, 52}}},
        {"wide polyline and lines",
         [](gdi::Canvas& c) {
             c.setPen({kBlue, 6, gdi::PenStyle::Solid, gdi::PenMode::Copy});
             const gdi::Point p[] = {{5, 50}, {95, 50}};
             c.polyline(p);
             c.moveTo(50, 5);
             c.lineTo(50, 30);
             c.lineTo(80, 30);
         },
         {{20, 50}, {90, 50}, {50, 20}, {70, 30}},
         {{20, 20}, {20, 80}}},
        {"solid fill of a rectangle",
         [](gdi::Canvas& c) { c.fillRect({10, 60, 40, 90}, gdi::Brush::solid(kRed)); },
         {{25, 75}},
         {{50, 75}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto bitmap = gdi::Canvas::bitmap(100, 100);
        k.draw(*bitmap);
        const std::string bytes = wmfOf(100, 100, k.draw);
        ASSERT_EQ(mf::detect(bytes), mf::Format::Wmf);
        EXPECT_EQ(functions(bytes)[0x0F43], 0) << "no picture";
        const QImage played = mf::render(mf::Format::Wmf, bytes, QSize(100, 100));
        ASSERT_FALSE(played.isNull());
        for (const Probe& p : k.ink) {
            EXPECT_NE(bitmap->pixel(p.x, p.y), gdi::kWhite) << p.x << "," << p.y;
            EXPECT_EQ(at(played, p.x, p.y), bitmap->pixel(p.x, p.y)) << p.x << "," << p.y;
        }
        for (const Probe& p : k.empty) EXPECT_EQ(at(played, p.x, p.y), gdi::kWhite) << p.x << "," << p.y;
    }
}

// Hatch lines drawn under a clip polygon, and a fill of the clip's box,
// stop at the polygon: a reader that knows no polygon clip shows them so.
TEST(WmfCanvasTest, ClipPolygonsCutLinesAndFills) {
    const gdi::Point triangle[] = {{10, 10}, {90, 10}, {10, 90}};
    const std::string lines = wmfOf(100, 100, [&](gdi::Canvas& c) {
        c.save();
        c.intersectClipPolygon(triangle);
        c.setPen({kBlue, 3, gdi::PenStyle::Solid, gdi::PenMode::Copy});
        for (int y = 0; y <= 100; y += 10) {
            c.moveTo(0, y);
            c.lineTo(100, y);
        }
        c.restore();
        c.moveTo(0, 95);
        c.lineTo(100, 95);
    });
    const QImage a = mf::render(mf::Format::Wmf, lines, QSize(100, 100));
    EXPECT_EQ(at(a, 20, 20), kBlue);
    EXPECT_EQ(at(a, 88, 20), gdi::kWhite) << "past the hypotenuse";
    EXPECT_EQ(at(a, 5, 20), gdi::kWhite) << "left of the polygon";
    EXPECT_EQ(at(a, 50, 95), gdi::kBlack) << "the clip and the pen are gone after restore";

    const std::string fill = wmfOf(100, 100, [&](gdi::Canvas& c) {
        c.intersectClipPolygon(triangle);
        c.fillRect(c.clipBox(), gdi::Brush::solid(kRed));
    });
    EXPECT_EQ(functions(fill)[0x0324], 1) << "the fill is the clip's polygon";
    EXPECT_EQ(functions(fill)[0x0F43], 0);
    const QImage b = mf::render(mf::Format::Wmf, fill, QSize(100, 100));
    EXPECT_EQ(at(b, 20, 20), kRed);
    EXPECT_EQ(at(b, 80, 80), gdi::kWhite);
}

// A line far beyond the device is cut to the file's range and still
// crosses the picture; a shape wholly beyond it leaves no wrapped record.
TEST(WmfCanvasTest, FarCoordinatesAreCutNotWrapped) {
    const std::string bytes = wmfOf(100, 100, [](gdi::Canvas& c) {
        c.setPen({kBlue, 4, gdi::PenStyle::Solid, gdi::PenMode::Copy});
        c.setBrush(gdi::Brush::solid(kRed));
        c.ellipse(-70000, -70000, 70000, 70000);
        const gdi::Point away[] = {{70000, 70000}, {70100, 70000}, {70000, 70100}};
        c.polygon(away);
        const gdi::Point far[] = {{-200000, 50}, {200000, 50}};
        c.polyline(far);
    });
    const QImage img = mf::render(mf::Format::Wmf, bytes, QSize(100, 100));
    EXPECT_EQ(at(img, 10, 50), kBlue);
    EXPECT_EQ(at(img, 90, 50), kBlue);
    // The huge circle covers the picture with its fill.
    EXPECT_EQ(at(img, 10, 10), kRed);
}

// Pixels set one by one and a blit of a small bitmap come out as pictures
// laid with a mask; texts as text records in the text colour.
TEST(WmfCanvasTest, PicturesAndTextsKeepTheirRecords) {
    auto dot = gdi::Canvas::bitmap(3, 3, kRed);
    const std::string sparse = wmfOf(100, 100, [&](gdi::Canvas& c) {
        c.setPixel(10, 10, kBlue);
        c.setPixel(20, 20, kBlue);
    });
    EXPECT_EQ(functions(sparse).at(0x0F43), 2) << "a mask laid with AND, the colours with OR";
    const std::string bytes = wmfOf(100, 100, [&](gdi::Canvas& c) {
        for (int x = 10; x < 20; ++x) c.setPixel(x, 10, kBlue);
        c.bitBlt(50, 50, 3, 3, *dot, 0, 0);
        c.setTextColour(kBlue);
        c.textOut(10, 70, "Łódź 12/3");
    });
    const std::map<int, int> n = functions(bytes);
    EXPECT_EQ(n.at(0x0F43), 2) << "the row of pixels (it fills its box: no mask), the blit";
    EXPECT_EQ(n.at(0x0A32), 1);
    EXPECT_EQ(n.count(0x041F), 0u) << "no record for each pixel";
    EXPECT_NE(bytes.find("\xA3\xF3" "d\x9F 12/3"), std::string::npos) << "code page 1250";
    const QImage img = mf::render(mf::Format::Wmf, bytes, QSize(100, 100));
    EXPECT_EQ(at(img, 51, 51), kRed);
}

}  // namespace wmfcanvas_test
