// The magnifier's picture: the pixels around the pointer enlarged, the
// cross-hair, and the notice outside the raster.
#include <gtest/gtest.h>

#include <QImage>

#include "rastereditor/overview/blowup.h"

using namespace kavro;
using roverview::RenderBlowup;

namespace {

QImage Pattern(int w, int h, QImage::Format f = QImage::Format_RGB888) {
    QImage img(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb((x * 13) & 255, (y * 29) & 255, ((x + y) * 7) & 255));
    return img.convertToFormat(f);
}

// A box 100 x 80 pixels on the screen showing its raster 1:1 from (0, 0).
struct Box1to1 {
    rsurface::TSGDrawBox box;
    explicit Box1to1(QImage raster) {
        box.ClientWidth = 100;
        box.ClientHeight = 80;
        box.SetBitmap(std::move(raster));
        box.Transformer.SetDeviceRect(0, 0, 100, 80);
        box.Transformer.SetWorldWindow(0, 100, 0, 80);
    }
};

}  // namespace

TEST(Blowup, ShowsFactorTimesEnlargedPixelsAroundThePointerWithTheCrossHair) {
    for (QImage::Format format : {QImage::Format_RGB888, QImage::Format_RGB32, QImage::Format_Indexed8}) {
        const QImage raster = Pattern(60, 50, format);
        Box1to1 b(raster);
        struct Case {
            int factor;
        } cases[] = {{1}, {2}, {5}, {10}};
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "factor " << c.factor << " format " << format);
            QImage buffer(40, 30, QImage::Format_RGB32);
            const auto r = RenderBlowup(b.box, c.factor, 30, 25, buffer);
            ASSERT_TRUE(r.Inside);
            const int hw = 20, hh = 15;
            EXPECT_EQ(r.Source, QRect(30 - hw / c.factor, 25 - hh / c.factor, 2 * (hw / c.factor), 2 * (hh / c.factor)));
            // Window pixel (x, y) shows raster pixel (left + x * width / 40, top + y * height / 30).
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 40; ++x) {
                    if (x == hw || y == hh) continue;
                    const int sx = r.Source.left() + x * r.Source.width() / 40;
                    const int sy = r.Source.top() + y * r.Source.height() / 30;
                    ASSERT_EQ(buffer.pixel(x, y), raster.pixel(sx, sy) | 0xFF000000u) << x << "," << y;
                }
            for (int y = 0; y < 30; ++y) EXPECT_EQ(buffer.pixel(hw, y), qRgb(0, 0, 0));
            for (int x = 0; x < 40; ++x) EXPECT_EQ(buffer.pixel(x, hh), qRgb(0, 0, 0));
        }
    }
    // Factor 1 is one window pixel a raster pixel, factor 10 ten.
    Box1to1 b(Pattern(60, 50));
    QImage buffer(40, 30, QImage::Format_RGB32);
    RenderBlowup(b.box, 1, 30, 25, buffer);
    EXPECT_NE(buffer.pixel(3, 3), buffer.pixel(4, 3));
    RenderBlowup(b.box, 10, 30, 25, buffer);
    EXPECT_EQ(buffer.pixel(0, 0), buffer.pixel(9, 9));
    EXPECT_NE(buffer.pixel(9, 0), buffer.pixel(10, 0));
}

TEST(Blowup, OutsideTheRasterOrWithoutOneOnlyTheBrushIsShown) {
    Box1to1 b(Pattern(60, 50));
    // The pointer over pixel 60 or 50 is past the last one; -1 before the first.
    const QPoint outside[] = {{60, 10}, {10, 50}, {-1, 10}, {10, -1}, {99, 79}};
    for (const QPoint p : outside) {
        QImage buffer(40, 30, QImage::Format_RGB32);
        buffer.fill(Qt::black);
        EXPECT_FALSE(RenderBlowup(b.box, 2, p.x(), p.y(), buffer).Inside) << p.x() << "," << p.y();
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) ASSERT_EQ(buffer.pixel(x, y), qRgb(255, 255, 255));
    }
    QImage buffer(40, 30, QImage::Format_RGB32);
    EXPECT_TRUE(RenderBlowup(b.box, 2, 59, 49, buffer).Inside);
    // Near the edge the part past the raster stays the brush's colour.
    EXPECT_EQ(buffer.pixel(39, 29), qRgb(255, 255, 255));
    b.box.Raster = QImage();
    EXPECT_FALSE(RenderBlowup(b.box, 2, 10, 10, buffer).Inside);
    EXPECT_STREQ(roverview::kOutsideRaster, "Kursor poza obazem");
}

TEST(Blowup, FollowsTheMainViewsZoom) {
    // Two screen pixels a raster pixel: device 40 is raster pixel 20.
    Box1to1 b(Pattern(60, 50));
    b.box.Transformer.SetWorldWindow(0, 50, 0, 40);
    QImage buffer(40, 30, QImage::Format_RGB32);
    const auto r = RenderBlowup(b.box, 2, 40, 30, buffer);
    ASSERT_TRUE(r.Inside);
    EXPECT_EQ(r.Source, QRect(20 - 10, 15 - 7, 20, 14));
}
