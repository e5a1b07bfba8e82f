// Rotation by quarter turns, mirror, flip and negative on every depth,
// against what ImageMagick makes of the same pictures (effects_make_refs.py),
// and rotation by other angles on small fixtures.
#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <tuple>

#include "rastereditor/drawing/effects.h"
#include "rastereditor/drawing/tests/effects_testutil.h"

namespace kavro::rdraw::effects_test {
namespace rotate_detail {

// One row pairs a stored picture with the QImage format it is turned into before the effect runs,
// so one file can serve several rows, as c24 does for four true colour layouts.
struct SourceCase {
    const char* name;
    const char* file;   // in effects_data
    const char* ext;
    QImage::Format format;
    int depth;          // BitmapDepth of the source
};

// The two Format_Indexed8 rows expect different depths, 4 and 8, although QImage stores a byte per
// pixel for both, so the expected depth cannot be worked out from the format alone. Tests address
// rows by index, and the first column goes into the test names, so it has to stay unique.
const SourceCase kSources[] = {
    {"mono", "mono", ".pbm", QImage::Format_Mono, 1},
    {"monolsb", "mono", ".pbm", QImage::Format_MonoLSB, 1},
    {"indexed16", "c16", ".ppm", QImage::Format_Indexed8, 4},
    {"indexed256", "grey", ".pgm", QImage::Format_Indexed8, 8},
    {"grey8", "grey", ".pgm", QImage::Format_Grayscale8, 8},
    {"bgr888", "c24", ".ppm", QImage::Format_BGR888, 24},
    {"rgb888", "c24", ".ppm", QImage::Format_RGB888, 24},
    {"rgb32", "c24", ".ppm", QImage::Format_RGB32, 32},
    {"argb32", "c24", ".ppm", QImage::Format_ARGB32, 32},
};

const char* const kOps[] = {"rot90", "rot180", "rot270", "mirror", "flip", "negate"};

QImage source(const SourceCase& c) {
    const QImage loaded = loadData(std::string(c.file) + c.ext);
    // A picture without a palette needs one built here. The two flags ask Qt to map each pixel to
    // the closest colour instead of dithering, because dithered pixels would differ from the
    // reference pictures whatever the effect does.
    if (c.format == QImage::Format_Indexed8 && loaded.format() != QImage::Format_Indexed8)
        return loaded.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    return loaded.convertToFormat(c.format);
}

// The rotations read `in` and write `img`, while mirror, flip and negate change `img` in place;
// QImage detaches on write, so the caller's picture survives both ways. A name that matches no
// branch returns an unchanged copy, so an entry added to kOps also needs a branch here.
QImage apply(const QImage& in, const std::string& op) {
    QImage img = in;
    QPoint out;
    // Angles are in radians. A quarter turn covers the whole target, so the white background
    // should not show in these three cases.
    if (op == "rot90") RotateBitmap(in, img, QPoint(0, 0), std::numbers::pi / 2, out, gdi::kWhite);
    if (op == "rot180") RotateBitmap(in, img, QPoint(0, 0), std::numbers::pi, out, gdi::kWhite);
    if (op == "rot270") RotateBitmap(in, img, QPoint(0, 0), 3 * std::numbers::pi / 2, out, gdi::kWhite);
    if (op == "mirror") FlipBitmap(img, true);
    if (op == "flip") FlipBitmap(img, false);
    if (op == "negate") InvertBitmap(img);
    return img;
}

}  // namespace rotate_detail

using rotate_detail::kOps;
using rotate_detail::kSources;

// The two parameters are indices into kSources and kOps, not the rows themselves.
class EffectsFormatTable : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(EffectsFormatTable, MatchesImageMagickAndKeepsTheFormat) {
    const auto& c = kSources[std::get<0>(GetParam())];
    const std::string op = kOps[std::get<1>(GetParam())];
    const QImage in = rotate_detail::source(c);
    // The three assertions check the fixture before the effect: a file that failed to load, or a
    // conversion that ended in another format or depth, stops the case here instead of looking
    // like a fault of the effect.
    ASSERT_FALSE(in.isNull());
    ASSERT_EQ(in.format(), c.format);
    ASSERT_EQ(BitmapDepth(in), c.depth);
    // The reference belongs to the file, not to the format: rgb888 with rot90 reads c24_rot90.ppm,
    // and so do bgr888, rgb32 and argb32. The four layouts must therefore agree in colour.
    const QImage expected = loadData(std::string(c.file) + "_" + op + c.ext);
    ASSERT_FALSE(expected.isNull());
    const QImage out = rotate_detail::apply(in, op);
    EXPECT_EQ(out.format(), c.format);
    EXPECT_EQ(BitmapDepth(out), c.depth);
    EXPECT_TRUE(sameColours(out, expected));
}

// Nine sources times six operations give 54 cases. Both ranges follow the array sizes, so a new
// row is picked up without a change here.
INSTANTIATE_TEST_SUITE_P(FormatsTimesEffects, EffectsFormatTable,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kSources))),
                                            ::testing::Range(0, static_cast<int>(std::size(kOps)))),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
                             // Names such as mono_rot90 keep to letters, digits and underscores,
                             // which is what GoogleTest accepts in a parameter name.
                             return std::string(kSources[std::get<0>(info.param)].name) + "_" +
                                    kOps[std::get<1>(info.param)];
                         });

namespace rotate_detail {

// Gives each pixel of a small picture its own colour, so a shift by one pixel shows up. The
// products stay within a byte up to x or y = 12; the 7 x 5 fixtures reach 120 and 80.
QRgb marker(int x, int y) { return qRgb(x * 20, y * 20, 100); }

}  // namespace rotate_detail

TEST(RotateBitmap, TinyAngleGivesAnUnrotatedCopy) {
    const QImage in = makeBitmap(QImage::Format_BGR888, 7, 5, rotate_detail::marker);
    // The target starts as a null image, so its size and pixels have to come from the call.
    QImage out;
    QPoint p;
    // |angle| x max(w, h) = 0.98: no turn at all.
    RotateBitmap(in, out, QPoint(3, 2), 0.14, p, gdi::kWhite);
    EXPECT_TRUE(sameColours(out, in));
    EXPECT_EQ(p, QPoint(3, 2));
}

TEST(RotateBitmap, AngleThatIsNoNumberGivesAnUnrotatedCopy) {
    const QImage in = makeBitmap(QImage::Format_RGB32, 7, 5, rotate_detail::marker);
    // NaN compares false with everything and infinity exceeds any limit, so a plain small-angle
    // check would not send both to the unrotated copy.
    for (double angle : {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
        QImage out;
        QPoint p;
        RotateBitmap(in, out, QPoint(1, 4), angle, p, gdi::kWhite);
        EXPECT_TRUE(sameColours(out, in)) << angle;
        EXPECT_EQ(p, QPoint(1, 4));
    }
}

TEST(RotateBitmap, SizeBackgroundAndNearestPixelsAtThirtyDegrees) {
    // A 9 x 5 bitmap turned by 30 degrees: W' = |round(5 sin)| + |round(9 cos)| = 2 + 8,
    // H' = |round(9 sin)| + |round(5 cos)| = 4 + 4 (2.5 and 4.5 round to even).
    const QImage in = makeBitmap(QImage::Format_BGR888, 9, 5, [](int, int) { return qRgb(10, 20, 30); });
    QImage out;
    QPoint p;
    // The source has one colour, so the checks depend on which target pixels it covers and not on
    // the direction of the turn.
    RotateBitmap(in, out, QPoint(4, 2), std::numbers::pi / 6, p, gdi::rgb(1, 2, 3));
    ASSERT_EQ(out.size(), QSize(10, 8));
    EXPECT_EQ(out.format(), QImage::Format_BGR888);
    // Corners lie outside the turned picture, the centre inside it.
    EXPECT_EQ(out.pixel(0, 0) & 0xFFFFFF, 0x010203u);
    EXPECT_EQ(out.pixel(9, 7) & 0xFFFFFF, 0x010203u);
    EXPECT_EQ(out.pixel(5, 4) & 0xFFFFFF, 0x0A141Eu);
    // The source centre (9 / 2, 5 / 2) = (4, 2) lands on the target centre (10 / 2, 8 / 2) = (5,
    // 4).
    EXPECT_EQ(p, QPoint(5, 4));
}

TEST(RotateBitmap, IndexedBackgroundIsTheBottomLeftPixel) {
    QImage in = makeBitmap(QImage::Format_RGB32, 6, 4, [](int x, int y) {
        return x == 0 && y == 3 ? qRgb(255, 0, 0) : qRgb(0, 0, 255);
    }).convertToFormat(QImage::Format_Indexed8);
    // Two colours in the palette already count as depth 4, not 1.
    ASSERT_EQ(BitmapDepth(in), 4);
    QImage out;
    QPoint p;
    // White is passed in, yet the corners are expected in the red of pixel (0, 3), so for this
    // source the background argument does not decide them. At 45 degrees the target is 7 x 7 (3 +
    // 4 each way) and its corners lie outside the turned picture.
    RotateBitmap(in, out, QPoint(0, 0), std::numbers::pi / 4, p, gdi::kWhite);
    ASSERT_EQ(out.format(), QImage::Format_Indexed8);
    EXPECT_EQ(out.pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(out.pixel(out.width() - 1, 0) & 0xFFFFFF, 0xFF0000u);
}

TEST(RotateBitmap, OutPointIsWhereThePixelLands) {
    // One marked pixel, off both axes through the centre; after each turn the
    // out point names the target pixel that holds it.
    const int w = 9, h = 7;
    // The mark lies (3, 2) from the centre (4, 3), so quarter, half and three-quarter turns put it
    // in different places and a wrong direction cannot pass.
    const QPoint mark(7, 5);
    const QImage in = makeBitmap(QImage::Format_BGR888, w, h, [&](int x, int y) {
        return QPoint(x, y) == mark ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
    });
    // The last two angles describe the same turn, once as a positive and once as a negative
    // number.
    for (double angle : {std::numbers::pi / 2, std::numbers::pi, 3 * std::numbers::pi / 2, -std::numbers::pi / 2}) {
        QImage out;
        QPoint p;
        RotateBitmap(in, out, mark, angle, p, gdi::kBlack);
        // Reading a pixel outside the image gives no usable colour, so a bad out point has to end
        // the test here.
        ASSERT_TRUE(out.valid(p)) << angle;
        EXPECT_EQ(out.pixel(p) & 0xFFFFFF, 0xFFFFFFu) << "angle " << angle << " out " << p.x() << "," << p.y();
    }
}

TEST(RotateBitmap, NullSourceGivesNullTarget) {
    // The target starts as a real 3 x 3 image, to show that a null source replaces it instead of
    // leaving the old picture in place.
    QImage out(3, 3, QImage::Format_RGB32);
    QPoint p;
    RotateBitmap(QImage(), out, QPoint(1, 1), 1.0, p, gdi::kWhite);
    EXPECT_TRUE(out.isNull());
}

}  // namespace kavro::rdraw::effects_test
