// The memory plan: work tiles in every pixel format, whole steps kept as
// their changed tiles, the one undo budget and the reduced copies.
#include <gtest/gtest.h>

#include <cstdlib>

#include "rastereditor/drawing/effects.h"
#include "rastereditor/surface/rasterbox.h"
#include "rastereditor/surface/tests/fixtures.h"
#include "rastereditor/surface/tiles.h"

using namespace kavro::rsurface;
using namespace kavro::rsurface::testing;

namespace {

// The raster formats the box keeps, odd sizes so the last tiles are ragged.
QImage InFormat(QImage::Format f, int w = 601, int h = 299) {
    const QImage rgb = PatternRaster(w, h, QImage::Format_RGB32);
    if (f == QImage::Format_Mono) return rgb.convertToFormat(f, Qt::ThresholdDither);
    if (f == QImage::Format_Indexed8) {
        QList<QRgb> table;  // a 4-bit palette
        for (int i = 0; i < 16; ++i) table << qRgb(i * 17, 255 - i * 17, (i * 53) & 255);
        return rgb.convertToFormat(f, table);
    }
    return rgb.convertToFormat(f);
}

const QImage::Format kFormats[] = {QImage::Format_Mono,   QImage::Format_Indexed8, QImage::Format_RGB555,
                                   QImage::Format_RGB16,  QImage::Format_RGB888,   QImage::Format_RGB32};

QRgb Mean(const QImage& img, QRect block) {
    block = block.intersected(img.rect());
    long r = 0, g = 0, b = 0;
    for (int y = block.top(); y <= block.bottom(); ++y)
        for (int x = block.left(); x <= block.right(); ++x) {
            const QRgb c = img.pixel(x, y);
            r += qRed(c);
            g += qGreen(c);
            b += qBlue(c);
        }
    const long n = static_cast<long>(block.width()) * block.height();
    return qRgb(static_cast<int>((r + n / 2) / n), static_cast<int>((g + n / 2) / n), static_cast<int>((b + n / 2) / n));
}

// Means of means: each halving may round each channel once more.
::testing::AssertionResult Near(QRgb a, QRgb b, int tol) {
    if (std::abs(qRed(a) - qRed(b)) <= tol && std::abs(qGreen(a) - qGreen(b)) <= tol && std::abs(qBlue(a) - qBlue(b)) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hex << a << " vs " << b;
}

}  // namespace

TEST(SurfaceTiles, WorkTilesReadAndWriteBackEveryFormat) {
    for (auto f : kFormats) {
        const QImage src = InFormat(f);
        const QRect r(250, 10, 300, 289);  // across a tile edge, to the bottom
        const QImage work = ReadWorkTile(src, r);
        ASSERT_EQ(work.size(), r.size());
        EXPECT_EQ(work, src.copy(r).convertToFormat(QImage::Format_RGB32)) << f;
        // Written back unchanged, nothing moves; written elsewhere it lands there.
        QImage dst = src;
        WriteWorkTile(dst, work, r.topLeft());
        EXPECT_EQ(dst, src) << f;
        WriteWorkTile(dst, work, QPoint(-5, 3));
        EXPECT_EQ(dst.pixel(0, 3), src.pixel(r.left() + 5, r.top())) << f;
        EXPECT_EQ(dst.format(), f);
    }
    // Colours off the palette take the nearest entry.
    QImage indexed = InFormat(QImage::Format_Indexed8, 4, 1);
    QImage work(4, 1, QImage::Format_RGB32);
    const QList<QRgb> t = indexed.colorTable();
    work.setPixel(0, 0, qRgb(qRed(t[3]) + 4, qGreen(t[3]) - 3, qBlue(t[3])));
    work.setPixel(1, 0, qRgb(0, 255, 0));  // entry 0 is (0, 255, 0)
    work.setPixel(2, 0, qRgb(255, 0, 255));
    work.setPixel(3, 0, t[9]);
    WriteWorkTile(indexed, work, QPoint(0, 0));
    EXPECT_EQ(indexed.pixelIndex(0, 0), 3);
    EXPECT_EQ(indexed.pixelIndex(1, 0), 0);
    EXPECT_EQ(indexed.pixelIndex(2, 0), NearestIndex(t, qRgb(255, 0, 255)));
    EXPECT_EQ(indexed.pixelIndex(3, 0), 9);
    QImage mono = InFormat(QImage::Format_Mono, 9, 1);
    work = QImage(9, 1, QImage::Format_RGB32);
    for (int x = 0; x < 9; ++x) work.setPixel(x, 0, x % 2 ? qRgb(200, 190, 180) : qRgb(40, 60, 20));
    WriteWorkTile(mono, work, QPoint(0, 0));
    for (int x = 0; x < 9; ++x)
        EXPECT_EQ(mono.pixel(x, 0) | 0xFF000000u, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0)) << x;
}

TEST(SurfaceTiles, PixelEffectsKeepTheFormatAndAgreeAcrossThreads) {
    // 24/32 bits: bands of rows on several threads give what one pass gives.
    for (auto f : {QImage::Format_RGB888, QImage::Format_RGB32}) {
        QImage one = InFormat(f, 700, 1100), many = one;
        kavro::rdraw::GrayscaleBitmap(one);
        ApplyPixelEffect(many, [](QImage& img) { kavro::rdraw::GrayscaleBitmap(img); }, true);
        EXPECT_EQ(many, one) << f;
    }
    // Indexed and 16-bit rasters keep their format; the pixels are the effect's,
    // on indexed ones the nearest palette entry to it.
    for (auto f : {QImage::Format_Mono, QImage::Format_Indexed8, QImage::Format_RGB16}) {
        const QImage src = InFormat(f, 601, 1100);
        QImage img = src;
        ApplyPixelEffect(img, [](QImage& w) { kavro::rdraw::ChangeBrightness(w, 40); }, true);
        EXPECT_EQ(img.format(), f);
        QImage want = src.convertToFormat(QImage::Format_RGB32);
        kavro::rdraw::ChangeBrightness(want, 40);
        for (auto [x, y] : {std::pair{0, 0}, {600, 1099}, {255, 256}, {256, 255}, {333, 777}}) {
            const QRgb c = want.pixel(x, y);
            const QRgb got = img.pixel(x, y) | 0xFF000000u;
            if (f == QImage::Format_RGB16) {
                QImage one(1, 1, QImage::Format_RGB32);
                one.setPixel(0, 0, c);
                EXPECT_EQ(got, one.convertToFormat(f).pixel(0, 0) | 0xFF000000u) << x << "," << y;
            } else {
                EXPECT_EQ(got, src.colorTable()[NearestIndex(src.colorTable(), c)] | 0xFF000000u) << f << " " << x << "," << y;
            }
        }
    }
}

TEST(SurfaceTiles, WholeStepsThatChangeFewTilesKeepOnlyThose) {
    for (auto f : kFormats) {
        TSGDrawBox box;
        const QImage src = InFormat(f, 1300, 1030);  // 6 x 5 tiles, ragged at the right and bottom
        box.SetBitmap(src);
        box.PushRasterUndo();
        box.PaintPixel(1299, 1029, qRgb(255, 0, 0));
        box.PaintPixel(10, 10, qRgb(0, 0, 255));
        const QImage afterFirst = box.Raster;
        box.PushRasterUndo();  // the first step now holds two tiles
        EXPECT_EQ(box.WholeStepCount(), 1) << f;
        EXPECT_EQ(box.TileStepCount(), 1) << f;
        box.ApplyPixelEffect([](QImage& img) { kavro::rdraw::InvertBitmap(img); });
        box.BeginTileStep();  // the effect changed every tile: it stays whole
        EXPECT_EQ(box.WholeStepCount(), 1) << f;
        EXPECT_EQ(box.TileStepCount(), 3) << f;  // two kept as tiles (one empty), one open
        EXPECT_LT(box.UndoBytes(), 3 * src.sizeInBytes());
        EXPECT_EQ(box.RasterStepCount(), 4);
        ASSERT_TRUE(box.Undo());  // the empty tile step
        ASSERT_TRUE(box.Undo());
        EXPECT_EQ(box.Raster, afterFirst) << f;
        ASSERT_TRUE(box.Undo());
        ASSERT_TRUE(box.Undo());
        EXPECT_EQ(box.Raster, src) << f;
        EXPECT_FALSE(box.Undo());
    }
    // A step whose raster changed size stays whole.
    TSGDrawBox box;
    box.SetBitmap(InFormat(QImage::Format_RGB888, 1300, 1030));
    box.DefineSelection(0, 0, 700, 600);
    box.Crop();
    box.PushRasterUndo();
    EXPECT_EQ(box.WholeStepCount(), 2);
}

TEST(SurfaceTiles, OneBudgetForBothKindsDropsTheOldestAndKeepsTheNewest) {
    TSGDrawBox box;
    const QImage src = InFormat(QImage::Format_RGB888, 1024, 1024);  // 16 tiles
    box.SetBitmap(src);
    const std::int64_t tile = 256 * 256 * 3;
    box.SetUndoBudget(5 * tile);
    for (int i = 0; i < 4; ++i) {
        box.BeginTileStep();
        box.PaintLine(QPoint(0, i), QPoint(1023, i), qRgb(255, 0, 0));  // four tiles a step
    }
    EXPECT_EQ(box.RasterStepCount(), 1);
    EXPECT_LE(box.UndoBytes(), 5 * tile);
    box.SetUndoBudget(0);  // the newest step stays whatever the budget
    EXPECT_EQ(box.RasterStepCount(), 1);
    ASSERT_TRUE(box.Undo());
    EXPECT_EQ(box.Raster.pixel(5, 2), qRgb(255, 0, 0));
    EXPECT_EQ(box.Raster.pixel(5, 3), src.pixel(5, 3));
}

TEST(SurfaceTiles, MemTotalIsReadFromMeminfo) {
    struct Case {
        const char* text;
        std::int64_t bytes;
    };
    const Case cases[] = {
        {"MemTotal:       24518656 kB\nMemFree:  100 kB\n", 24518656LL * 1024},
        {"MemFree:  100 kB\nMemTotal: 16 kB\n", 16 * 1024},
        {"MemFree:  100 kB\n", -1},
        {"MemTotal: lots\n", -1},
        {"MemTotal: 9223372036854775807 kB\n", -1},  // beyond 64 bits in bytes
        {"", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(MemTotalBytes(c.text), c.bytes) << c.text;
    EXPECT_GT(DefaultUndoBudget(), 0);
}

TEST(SurfaceTiles, ReducedCopiesAreBlockMeansAndFollowTheRaster) {
    for (auto f : {QImage::Format_Mono, QImage::Format_RGB888}) {
        TSGDrawBox box;
        box.SetBitmap(InFormat(f, 1030, 700));
        int level = -1;
        EXPECT_TRUE(box.ReducedRaster(3.9, level).isNull());  // near 1:1 the raster itself is drawn
        EXPECT_EQ(level, 0);
        const QImage& r8 = box.ReducedRaster(8.5, level);
        ASSERT_EQ(level, 3);
        EXPECT_EQ(r8.size(), QSize(129, 88));
        for (auto [x, y] : {std::pair{0, 0}, {127, 86}, {40, 31}})
            EXPECT_TRUE(Near(r8.pixel(x, y), Mean(box.Raster, QRect(x * 8, y * 8, 8, 8)), 1)) << f << " " << x << "," << y;
        // The first copy is made from the raster itself, exact to the ragged edge.
        EXPECT_EQ(box.ReducedRaster(4.5, level).pixel(257, 174), Mean(box.Raster, QRect(1028, 696, 4, 4))) << f;
        EXPECT_EQ(level, 2);
        // Painted by the box: the tile is reduced again.
        for (int y = 16; y < 24; ++y)
            for (int x = 40; x < 48; ++x) box.PaintPixel(x, y, qRgb(0, 0, 0));
        EXPECT_EQ(box.ReducedRaster(8.5, level).pixel(5, 2), qRgb(0, 0, 0));
        // Changed behind the box's back: everything is made again.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) box.Raster.setPixel(x, y, f == QImage::Format_Mono ? 1u : qRgb(0, 0, 0));
        EXPECT_EQ(box.ReducedRaster(8.5, level).pixel(0, 0), box.Raster.pixel(0, 0) | 0xFF000000u);
        // Undone tile steps come back in the copies too.
        box.BeginTileStep();
        for (int x = 800; x < 816; ++x) box.PaintPixel(x, 600, ~box.Raster.pixel(x, 600) | 0xFF000000u);
        const QRect block(800, 592, 16, 16);
        EXPECT_TRUE(Near(box.ReducedRaster(16, level).pixel(50, 37), Mean(box.Raster, block), 2)) << f;
        const QRgb painted = Mean(box.Raster, block);
        ASSERT_TRUE(box.Undo());
        ASSERT_NE(Mean(box.Raster, block), painted);
        EXPECT_TRUE(Near(box.ReducedRaster(16, level).pixel(50, 37), Mean(box.Raster, block), 2)) << f;
        EXPECT_EQ(level, 4);
    }
}

TEST(SurfaceTiles, AFailingEffectOnAWorkerReachesTheCaller) {
    QImage img = InFormat(QImage::Format_RGB888, 300, 2000);
    // Thrown on every band: the threads are joined and the failure rethrown, not terminated.
    EXPECT_THROW(ApplyPixelEffect(img, [](QImage&) { throw std::runtime_error("Out of resources"); }, true),
                 std::runtime_error);
    QImage mono = InFormat(QImage::Format_Mono, 300, 2000);
    EXPECT_THROW(ApplyPixelEffect(mono, [](QImage&) { throw std::runtime_error("Out of resources"); }, true), std::runtime_error);
}

TEST(SurfaceTiles, ChangesMadeBehindTheBoxAreFoundWhenAWholeStepShrinks) {
    for (bool behind : {false, true}) {
        TSGDrawBox box;
        const QImage src = InFormat(QImage::Format_RGB888, 1300, 1030);
        box.SetBitmap(src);
        box.PushRasterUndo();
        box.PaintPixel(10, 10, qRgb(1, 2, 3));                           // the box's own write
        if (behind) box.Raster.setPixel(1200, 1000, qRgb(4, 5, 6));      // and one it did not see
        box.PushRasterUndo();
        EXPECT_EQ(box.TileStepCount(), 1) << behind;
        const std::int64_t tile = 256 * 256 * 3;  // both written tiles are whole ones
        EXPECT_EQ(box.UndoBytes() - box.RasterUndo.Bytes(), (behind ? 2 : 1) * tile) << behind;
        ASSERT_TRUE(box.Undo());
        ASSERT_TRUE(box.Undo());
        EXPECT_EQ(box.Raster, src) << behind;
    }
}
