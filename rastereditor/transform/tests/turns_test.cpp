// Turning rasters: quarter turns pixel for pixel in every format with the
// palette kept, the turned size, the point mapping the elements follow, and
// the tiled bilinear turn against a whole-picture reference.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <functional>
#include <vector>

#include "rastereditor/transform/turns.h"

using namespace kavro::rastereditor;

namespace {

const QList<QRgb> kMonoPalette = {qRgb(0, 0, 0), qRgb(255, 255, 255)};

QImage MakeImage(int w, int h, QImage::Format f, const std::function<int(int, int)>& value) {
    QImage img(w, h, f);
    if (f == QImage::Format_Mono || f == QImage::Format_MonoLSB) {
        img.setColorTable(kMonoPalette);
        img.fill(0);
    } else if (f == QImage::Format_Indexed8) {
        QList<QRgb> table;
        for (int i = 0; i < 255; ++i) table.push_back(qRgb(i, 255 - i, (i * 7) & 255));
        table.push_back(qRgb(255, 255, 255));
        img.setColorTable(table);
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int v = value(x, y);
            if (img.depth() == 1) img.setPixel(x, y, static_cast<uint>(v & 1));
            else if (f == QImage::Format_Indexed8) img.setPixel(x, y, static_cast<uint>(v & 255));
            else img.setPixel(x, y, qRgb((v * 37) & 255, (v * 11) & 255, (v * 5 + 3) & 255));
        }
    return img;
}

// The pixel as an index for indexed images, as a colour otherwise.
uint Pixel(const QImage& img, int x, int y) {
    return img.colorCount() > 0 ? static_cast<uint>(img.pixelIndex(x, y)) : img.pixel(x, y);
}

const QImage::Format kFormats[] = {QImage::Format_Mono,   QImage::Format_MonoLSB,   QImage::Format_Indexed8,
                                   QImage::Format_RGB888, QImage::Format_RGB32,     QImage::Format_ARGB32,
                                   QImage::Format_RGB16,  QImage::Format_Grayscale8, QImage::Format_RGBA64};

}  // namespace

TEST(RasterTurns, QuarterTurnOfTwoRowsGivesThreeRows) {
    // Rows A B C over D E F become C F, B E, A D.
    for (QImage::Format f : kFormats) {
        const int A = 1, B = 2, C = 3, D = 4, E = 5, F = 6;
        const int grid[2][3] = {{A, B, C}, {D, E, F}};
        // One bit holds only parity: A C E odd, B D F even, which still tells the rows apart.
        const QImage src = MakeImage(3, 2, f, [&](int x, int y) { return grid[y][x]; });
        const QImage out = RotateBitmap90(src);
        ASSERT_EQ(out.size(), QSize(2, 3)) << f;
        EXPECT_EQ(out.format(), f);
        EXPECT_EQ(out.colorTable(), src.colorTable());
        const int want[3][2] = {{C, F}, {B, E}, {A, D}};
        const QImage ref = MakeImage(2, 3, f, [&](int x, int y) { return want[y][x]; });
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 2; ++x) EXPECT_EQ(Pixel(out, x, y), Pixel(ref, x, y)) << f << " at " << x << "," << y;
    }
}

TEST(RasterTurns, QuarterHalfAndThreeQuarterTurnsMoveEveryPixel) {
    // Widths off the byte and the 64-row band, sizes of one pixel.
    const QSize sizes[] = {{1, 1}, {13, 21}, {70, 9}, {64, 64}, {8, 131}, {129, 3}};
    for (QImage::Format f : kFormats) {
        for (QSize s : sizes) {
            const int w = s.width(), h = s.height();
            const QImage src = MakeImage(w, h, f, [](int x, int y) { return (x * 7 + y * 3 + x * y) % 13; });
            const QImage q = RotateBitmap90(src), half = RotateBitmap180(src), three = RotateBitmap270(src);
            ASSERT_EQ(q.size(), QSize(h, w));
            ASSERT_EQ(half.size(), s);
            ASSERT_EQ(three.size(), QSize(h, w));
            for (const QImage* o : {&q, &half, &three}) {
                EXPECT_EQ(o->format(), f);
                EXPECT_EQ(o->colorTable(), src.colorTable());
            }
            bool same = true;
            for (int y = 0; y < h && same; ++y)
                for (int x = 0; x < w && same; ++x) {
                    const uint p = Pixel(src, x, y);
                    same = Pixel(q, y, w - 1 - x) == p && Pixel(half, w - 1 - x, h - 1 - y) == p &&
                           Pixel(three, h - 1 - y, x) == p;
                }
            EXPECT_TRUE(same) << "format " << f << " size " << w << "x" << h;
            // A quarter turn each way gives the picture back unchanged.
            EXPECT_EQ(RotateBitmap270(q), src);
        }
    }
}

TEST(RasterTurns, TurnedSizeIsTheBoundingBoxInWholePixels) {
    struct Case {
        int w, h;
        double deg;
        QSize size;
    };
    const Case cases[] = {
        {100, 50, 0, {100, 50}},   {100, 50, 90, {50, 100}},  {100, 50, -90, {50, 100}},
        {100, 50, 180, {100, 50}}, {100, 50, 450, {50, 100}}, {100, 50, 30, {112, 94}},
        {10, 10, 45, {15, 15}},    {1, 1, 0.001, {2, 2}},     {2000000000, 2000000000, 45, {2147483647, 2147483647}},
    };
    for (const Case& c : cases) EXPECT_EQ(RotatedSize(c.w, c.h, c.deg), c.size) << c.deg;
}

TEST(RasterTurns, PointMappingFollowsThePixels) {
    // A quarter turn: pixel (x, y) lands at (y, w - 1 - x); its centre maps to that centre.
    const auto m90 = RotationPointMatrix(30, 20, 90);
    const auto p = kavro::rdraw::TransformSGPoint({4.5, 7.5}, m90);
    EXPECT_NEAR(p.X, 7.5, 1e-12);
    EXPECT_NEAR(p.Y, 30 - 4.5, 1e-12);
    const auto m270 = RotationPointMatrix(30, 20, 270);
    const auto q = kavro::rdraw::TransformSGPoint({4.5, 7.5}, m270);
    EXPECT_NEAR(q.X, 20 - 7.5, 1e-12);
    EXPECT_NEAR(q.Y, 4.5, 1e-12);

    // Any angle: one black pixel on white lands where the mapping puts its centre.
    for (double deg : {17.0, -33.0, 123.0, 250.5}) {
        QImage src(60, 40, QImage::Format_RGB32);
        src.fill(Qt::white);
        src.setPixel(50, 8, qRgb(0, 0, 0));
        const QImage out = RotateBilinear(src, deg, qRgb(255, 255, 255));
        int bx = -1, by = -1, best = 256;
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x)
                if (qRed(out.pixel(x, y)) < best) best = qRed(out.pixel(x, y)), bx = x, by = y;
        const auto c = kavro::rdraw::TransformSGPoint({50.5, 8.5}, RotationPointMatrix(60, 40, deg));
        EXPECT_LT(best, 200) << deg;
        EXPECT_LE(std::fabs(bx + 0.5 - c.X), 1.0) << deg;
        EXPECT_LE(std::fabs(by + 0.5 - c.Y), 1.0) << deg;
    }
}

TEST(RasterTurns, PositiveAnglesTurnCounterClockwise) {
    // A mark right of the centre goes up for +30 degrees and down for -30.
    QImage src(41, 41, QImage::Format_RGB32);
    src.fill(Qt::white);
    src.setPixel(38, 20, qRgb(0, 0, 0));
    for (double deg : {30.0, -30.0}) {
        const QImage out = RotateBilinear(src, deg, qRgb(255, 255, 255));
        int by = -1, best = 256;
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x)
                if (qRed(out.pixel(x, y)) < best) best = qRed(out.pixel(x, y)), by = y;
        if (deg > 0) EXPECT_LT(by, out.height() / 2 - 5);
        else EXPECT_GT(by, out.height() / 2 + 5);
    }
}

TEST(RasterTurns, TiledBilinearEqualsAWholePictureReference) {
    // Larger than one tile each way, so that tile seams would show; a grey
    // palette mixes to its own greys, not to a coarser grid.
    const int w = 300, h = 280;
    const double deg = 7.3;
    QList<QRgb> greys;
    for (int i = 0; i < 256; ++i) greys.push_back(qRgb(i, i, i));
    QImage grey(w, h, QImage::Format_Indexed8);
    grey.setColorTable(greys);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) grey.setPixel(x, y, static_cast<uint>((x * 5 + y * 3) % 256));
    const QImage colour = MakeImage(w, h, QImage::Format_RGB888, [](int x, int y) { return (x / 3 + y / 5) % 50; });
    for (const QImage& src : {colour, grey}) {
        const QRgb bg = src.colorCount() ? qRgb(255, 255, 255) : qRgb(10, 200, 30);
        const QImage out = RotateBilinear(src, deg, bg);
        ASSERT_EQ(out.format(), src.format());
        ASSERT_EQ(out.size(), RotatedSize(w, h, deg));
        const double c = std::cos(deg * M_PI / 180), s = std::sin(deg * M_PI / 180);
        int worst = 0;
        for (int Y = 0; Y < out.height(); ++Y)
            for (int X = 0; X < out.width(); ++X) {
                const double u = X + 0.5 - out.width() / 2.0, v = Y + 0.5 - out.height() / 2.0;
                const double fx = w / 2.0 + c * u - s * v - 0.5, fy = h / 2.0 + s * u + c * v - 0.5;
                const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
                const double ax = fx - x0, ay = fy - y0;
                auto px = [&](int x, int y) { return src.rect().contains(x, y) ? src.pixel(x, y) : bg; };
                double want[3] = {0, 0, 0};
                const double wts[4] = {(1 - ax) * (1 - ay), ax * (1 - ay), (1 - ax) * ay, ax * ay};
                const QRgb ps[4] = {px(x0, y0), px(x0 + 1, y0), px(x0, y0 + 1), px(x0 + 1, y0 + 1)};
                for (int k = 0; k < 4; ++k) {
                    want[0] += wts[k] * qRed(ps[k]);
                    want[1] += wts[k] * qGreen(ps[k]);
                    want[2] += wts[k] * qBlue(ps[k]);
                }
                const QRgb got = out.pixel(X, Y);
                worst = std::max({worst, std::abs(qRed(got) - static_cast<int>(std::lround(want[0]))),
                                  std::abs(qGreen(got) - static_cast<int>(std::lround(want[1]))),
                                  std::abs(qBlue(got) - static_cast<int>(std::lround(want[2])))});
            }
        EXPECT_LE(worst, 1) << src.format();
        // The corners outside the turned picture are background.
        EXPECT_EQ(out.pixel(0, 0), bg);
        EXPECT_EQ(out.pixel(out.width() - 1, out.height() - 1), bg);
    }
}

TEST(RasterTurns, IndexedRastersStayIndexedWithTheirPalette) {
    for (QImage::Format f : {QImage::Format_Mono, QImage::Format_MonoLSB, QImage::Format_Indexed8}) {
        // A band of ink on paper: the turned band keeps its inside and its palette.
        const int ink = f == QImage::Format_Indexed8 ? 200 : 0, paper = f == QImage::Format_Indexed8 ? 17 : 1;
        const QImage src = MakeImage(333, 270, f, [&](int, int y) { return y >= 100 && y < 160 ? ink : paper; });
        const QImage out = RotateBilinear(src, 12.0, qRgb(255, 255, 255));
        ASSERT_EQ(out.format(), f);
        EXPECT_EQ(out.colorTable(), src.colorTable());
        // The centre lies in the band; a point well above it on the turned band's normal is paper.
        const int cx = out.width() / 2, cy = out.height() / 2;
        EXPECT_EQ(out.pixelIndex(cx, cy), ink) << f;
        const double a = 12.0 * M_PI / 180;
        EXPECT_EQ(out.pixelIndex(cx - static_cast<int>(60 * std::sin(a)), cy - static_cast<int>(60 * std::cos(a))), paper) << f;
        // The uncovered corner takes the palette's white, the background.
        EXPECT_EQ(out.color(out.pixelIndex(0, 0)), qRgb(255, 255, 255)) << f;
    }
}

TEST(RasterTurns, NullRastersGiveNull) {
    EXPECT_TRUE(RotateBitmap90(QImage()).isNull());
    EXPECT_TRUE(RotateBitmap270(QImage()).isNull());
    EXPECT_TRUE(RotateBilinear(QImage(), 10, 0).isNull());
}
