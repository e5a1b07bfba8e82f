// Runs one effect, with parameters taken from the input, on a small bitmap of
// any of the known forms, and checks what must hold whatever the pixels:
// mirror, flip and negative twice give the picture back, and 1-, 4- and 8-bit
// bitmaps keep their format.
#include <QGuiApplication>
#include <QImage>
#include <QRegion>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "platform/gdi/canvas.h"
#include "rastereditor/drawing/effects.h"
#include "rastereditor/drawing/patterns.h"

namespace {

// Hands out the fuzz data front to back. Once it runs out every read gives 0, so an input of any
// length, even an empty one, makes a complete run.
struct Input {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos = 0;
    std::uint8_t byte() { return pos < size ? data[pos++] : 0; }
    // Low byte first: 01 02 00 00 gives 513. The value is built unsigned so that shifting into the
    // top bit is well defined.
    std::int32_t int32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(byte()) << (8 * i);
        return static_cast<std::int32_t>(v);
    }
    // Takes the eight bytes as a raw bit pattern, so NaN, infinities and denormals can come out as
    // well.
    double real() {
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(byte()) << (8 * i);
        double d;
        std::memcpy(&d, &v, sizeof d);
        return d;
    }
};

const QImage::Format kFormats[] = {QImage::Format_Mono,   QImage::Format_MonoLSB, QImage::Format_Indexed8,
                                   QImage::Format_Grayscale8, QImage::Format_RGB16, QImage::Format_BGR888,
                                   QImage::Format_RGB888, QImage::Format_RGB32,   QImage::Format_ARGB32,
                                   QImage::Format_RGBA8888};

QImage bitmap(Input& in) {
    const QImage::Format f = kFormats[in.byte() % std::size(kFormats)];
    // Sides run from 1 to 40, never 0: a byte of 255 gives 16.
    const int w = 1 + in.byte() % 40, h = 1 + in.byte() % 40;
    QImage img(w, h, f);
    if (f == QImage::Format_Mono || f == QImage::Format_MonoLSB) {
        img.setColorTable({qRgb(in.byte(), in.byte(), in.byte()), qRgb(in.byte(), in.byte(), in.byte())});
    } else if (f == QImage::Format_Indexed8) {
        QList<QRgb> table;
        const int n = 1 + in.byte();
        for (int i = 0; i < n; ++i) table.append(qRgb(in.byte(), in.byte(), in.byte()));
        img.setColorTable(table);
    }
    // A new QImage has undefined pixels, so each row is filled over its full stride, padding
    // included, to keep runs repeatable.
    for (int y = 0; y < h; ++y) {
        uchar* p = img.scanLine(y);
        for (qsizetype i = 0; i < img.bytesPerLine(); ++i) p[i] = in.byte();
        // Random bytes may exceed the colour table, so indices are wrapped into it: with 10
        // colours, 37 becomes 7. The mono formats need no such step, as a bit can only pick one of
        // their two colours.
        if (f == QImage::Format_Indexed8)
            for (int x = 0; x < w; ++x) p[x] = static_cast<uchar>(p[x] % img.colorCount());
    }
    return img;
}

// Compares through pixel(), which resolves colour tables, so images of different formats can still
// match. The mask leaves alpha out.
bool sameColours(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if ((a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF)) return false;
    return true;
}

// Aborts instead of using assert, so the check also works in builds with NDEBUG, and the fuzzer
// records the input as a crash.
void check(bool ok) {
    if (!ok) std::abort();
}

bool keepsFormat(const QImage& img) {
    return img.format() == QImage::Format_Mono || img.format() == QImage::Format_MonoLSB ||
           img.format() == QImage::Format_Indexed8 || img.format() == QImage::Format_Grayscale8;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static int argc = 1;
    static char name[] = "effects_fuzz";
    static char* argv[] = {name, nullptr};
    // The fuzzer calls this function many times in one process, but Qt allows one application
    // object. It keeps references to argc and argv, which is why those are static too.
    static QGuiApplication* app = QGuiApplication::instance() ? nullptr : new QGuiApplication(argc, argv);
    (void)app;
    using namespace kavro::rdraw;
    namespace gdi = kavro::gdi;
    Input in{data, size};
    // Operation 15 has no case and only exercises the building of the bitmap.
    const int op = in.byte() % 16;
    // The parameters take 16 bytes ahead of the bitmap. Changing the order of these reads changes
    // what every saved input means.
    const double real = in.real();
    const int a = in.int32(), b = in.int32();
    QImage img = bitmap(in);
    // A deep copy, since the effects change img in place.
    const QImage before = img.copy();
    switch (op) {
    case 0:
    case 1: {
        const bool horizontal = op == 0;
        FlipBitmap(img, horizontal);
        // The format is checked after a single flip, because a second one could hide a change that
        // the first had made.
        if (keepsFormat(before)) check(img.format() == before.format());
        FlipBitmap(img, horizontal);
        check(sameColours(img, before));
        break;
    }
    case 2:
        InvertBitmap(img);
        if (keepsFormat(before)) check(img.format() == before.format());
        InvertBitmap(img);
        check(sameColours(img, before));
        break;
    case 3: {
        QImage target;
        QPoint out;
        // A runtime_error is an accepted outcome, as the angle can be any double. Other exceptions
        // escape and count as failures.
        try {
            // The remainder keeps its sign, so both coordinates run from -63 to 63 and can lie
            // outside the bitmap.
            RotateBitmap(img, target, QPoint(a % 64, b % 64), real, out, static_cast<gdi::Colour>(a));
        } catch (const std::runtime_error&) {
        }
        break;
    }
    case 4: {
        QImage source = bitmap(in);
        BlendBitmaps(img, source, QPoint(a % 64, b % 64), in.byte());
        break;
    }
    case 5: {
        QImage source = bitmap(in);
        const QRegion region(QRect(in.byte() % 40, in.byte() % 40, in.byte() % 40, in.byte() % 40));
        // An odd byte passes the region, an even one null, so both ways of calling are covered.
        // The region may be empty.
        AlphaBlendBitmap(img, source, QPoint(a % 64, b % 64), in.byte(), in.byte() & 1 ? &region : nullptr);
        break;
    }
    case 6: AntialiasBitmap(img, a % 1000); break;
    // b feeds both last arguments: 7 passes 1 and 7.
    case 7: AddNoise(img, a % 1000, b & 1, static_cast<std::uint32_t>(b)); break;
    case 8: ColorizeBitmap(img, static_cast<gdi::Colour>(a)); break;
    // Covers -99 to 99, so zero and negative sizes are tried too.
    case 9: MosaicBitmap(img, a % 100, b % 100); break;
    case 10: GrayscaleBitmap(img); break;
    case 11: ChangeBrightness(img, a); break;
    case 12:
    case 13:
    case 14: {
        auto canvas = gdi::Canvas::bitmap(48, 48, gdi::kWhite);
        // From 0 to 11 points, which includes empty lists and ones too short to enclose an area.
        std::vector<gdi::Point> pts(in.byte() % 12);
        for (gdi::Point& p : pts) {
            // Mostly near the canvas, now and then far out.
            const bool far = in.byte() < 16;
            // Near points fall between -8 and 55, just around the 48 pixel canvas. Far ones use
            // the full 32-bit range to strain the coordinate arithmetic.
            p.x = far ? in.int32() : in.byte() % 64 - 8;
            p.y = far ? in.int32() : in.byte() % 64 - 8;
        }
        if (op == 12) {
            // Asks for numbers 100 to 187. The result is dereferenced at once, so the range must
            // not grow beyond the numbers that have a pattern.
            const PatternBits* pat = PatternResource(100 + in.byte() % 88);
            FillPolygonPattern(*canvas, pts, *pat, static_cast<gdi::Colour>(a),
                               b & 1 ? kEffectNoColour : static_cast<gdi::Colour>(b));
        } else if (op == 13) {
            FillPolygonTiled(*canvas, pts, img);
        } else {
            // Target sizes run from -16 to 63 and source values from -5 to 44, so empty, negative
            // and overhanging rectangles all occur.
            DrawTransparent(*canvas, a % 64, b % 64, in.byte() % 80 - 16, in.byte() % 80 - 16, img, in.byte() % 50 - 5,
                            in.byte() % 50 - 5, in.byte() % 50 - 5, in.byte() % 50 - 5);
        }
        break;
    }
    default: break;
    }
    return 0;
}
