// Where the background picture goes, its settings and its painting.
#include <gtest/gtest.h>

#include <QPainter>
#include <algorithm>
#include <map>

#include "platform/testsupport/qt_gui_environment.h"
#include "shell/wallpaper/wallpaper.h"

namespace {

QImage solid(int w, int h, QColor c) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

// The x of the first tile at or right of 0 in each row, by the row's y.
std::map<int, int> rowStarts(const WallpaperPlacement& p) {
    std::map<int, int> out;
    for (const QRect& r : p.pictures) {
        // A shifted row begins with a tile left of the area, at shift - width; it is passed over
        // so that the result is the shift itself.
        if (r.x() < 0) continue;
        auto it = out.find(r.y());
        if (it == out.end() || r.x() < it->second) out[r.y()] = r.x();
    }
    return out;
}

// Every pixel of the area is covered exactly once by pictures (clipped to the
// area) and fills.
void expectCoveredOnce(const WallpaperPlacement& p) {
    const QRect area = p.area;
    std::vector<int> count(static_cast<std::size_t>(area.width() * area.height()), 0);
    auto add = [&](const QRect& r) {
        // Tiles may hang over the edges; unclipped, they would index outside `count`. A rectangle
        // wholly outside gives an empty QRect, and the loops do not run.
        const QRect c = r.intersected(area);
        for (int y = c.top(); y <= c.bottom(); ++y)
            for (int x = c.left(); x <= c.right(); ++x) ++count[static_cast<std::size_t>(y * area.width() + x)];
    };
    for (const QRect& r : p.pictures) add(r);
    for (const QRect& r : p.fills) add(r);
    EXPECT_TRUE(std::all_of(count.begin(), count.end(), [](int n) { return n == 1; }));
}

}  // namespace

// The right-hand positions are at 200 - 40 = 160, the bottom ones at 100 - 30 = 70, and the centre
// is at (160 / 2, 70 / 2) = (80, 35).
TEST(Wallpaper, CornerModesPlaceThePictureAndFillTheRest) {
    struct Case {
        TWallpaperMode mode;
        QPoint at;
    };
    // A 40 x 30 picture in a 200 x 100 area.
    const Case cases[] = {
        {TWallpaperMode::wpTopLeft, {0, 0}},     {TWallpaperMode::wpTopRight, {160, 0}},
        {TWallpaperMode::wpBottomLeft, {0, 70}}, {TWallpaperMode::wpBottomRight, {160, 70}},
        {TWallpaperMode::wpCenter, {80, 35}},
    };
    for (const Case& c : cases) {
        TMDIWallpaper w;
        w.SetPicture(solid(40, 30, Qt::red));
        w.SetMode(c.mode);
        WallpaperArea a;
        a.client = {200, 100};
        const WallpaperPlacement p = w.Place(a);
        ASSERT_EQ(p.pictures.size(), 1u) << static_cast<int>(c.mode);
        EXPECT_EQ(p.pictures[0], QRect(c.at, QSize(40, 30))) << static_cast<int>(c.mode);
        expectCoveredOnce(p);
    }
    // Stretching stands apart from the table: the picture takes the area's size instead of its
    // own, and nothing is left to fill.
    TMDIWallpaper w;
    w.SetPicture(solid(40, 30, Qt::red));
    w.SetMode(TWallpaperMode::wpStretch);
    WallpaperArea a;
    a.client = {200, 100};
    const WallpaperPlacement p = w.Place(a);
    ASSERT_EQ(p.pictures.size(), 1u);
    EXPECT_EQ(p.pictures[0], QRect(0, 0, 200, 100));
    EXPECT_TRUE(p.fills.empty());
}

// The shown vertical bar widens the area to 200 + 17 = 217, so the picture starts at 217 - 40 =
// 177. The height stays 100 while the horizontal bar is hidden.
TEST(Wallpaper, BottomRightKeepsToTheWindowEdgeUnderTheScrollBars) {
    TMDIWallpaper w;
    w.SetPicture(solid(40, 30, Qt::red));
    w.SetMode(TWallpaperMode::wpBottomRight);
    WallpaperArea a;
    a.client = {200, 100};
    a.vBarShown = true;
    a.vBarWidth = 17;
    a.hBarHeight = 15;  // not shown: does not count
    WallpaperPlacement p = w.Place(a);
    ASSERT_EQ(p.pictures.size(), 1u);
    EXPECT_EQ(p.pictures[0], QRect(177, 70, 40, 30));
    EXPECT_EQ(p.pictures[0].right() + 1, 217);
    expectCoveredOnce(p);

    // Now the height grows too: 100 + 15 = 115, and 115 - 30 = 85.
    a.hBarShown = true;
    p = w.Place(a);
    EXPECT_EQ(p.pictures[0], QRect(177, 85, 40, 30));
    // Tiles ignore the bars.
    w.SetMode(TWallpaperMode::wpTile);
    EXPECT_EQ(w.Place(a).area, QRect(0, 0, 200, 100));
}

// Row m starts at m * 10 modulo 64: row 6 at 60, row 7 at 70 - 64 = 6. The area is eight rows high
// so that this wrap comes into view.
TEST(Wallpaper, ShiftedRowsStartAtTheShiftModuloTheWidth) {
    TMDIWallpaper w;
    w.SetPicture(solid(64, 64, Qt::blue));
    w.SetShift(10);
    WallpaperArea a;
    a.client = {300, 64 * 8};
    const WallpaperPlacement p = w.Place(a);
    const std::map<int, int> starts = rowStarts(p);
    EXPECT_EQ(starts.at(0), 0);
    EXPECT_EQ(starts.at(64), 10);
    EXPECT_EQ(starts.at(6 * 64), 60);
    EXPECT_EQ(starts.at(7 * 64), 6);
    expectCoveredOnce(p);

    // Columns shifted downwards instead.
    w.SetShiftMode(TShiftMode::smColumns);
    const WallpaperPlacement c = w.Place(a);
    std::map<int, int> colStarts;
    // The smallest y that is not negative, by the column's x: rowStarts with the axes swapped.
    for (const QRect& r : c.pictures)
        if (r.y() >= 0 && (!colStarts.count(r.x()) || r.y() < colStarts[r.x()])) colStarts[r.x()] = r.y();
    EXPECT_EQ(colStarts.at(64), 10);
    EXPECT_EQ(colStarts.at(128), 20);
    expectCoveredOnce(c);
}

// Odd rows move by half the width, 64 / 2 = 32, and even rows stay at 0.
TEST(Wallpaper, ZigzagAndScrolling) {
    TMDIWallpaper w;
    w.SetPicture(solid(64, 40, Qt::blue));
    w.SetZigzag(true);
    WallpaperArea a;
    a.client = {200, 130};
    std::map<int, int> starts = rowStarts(w.Place(a));
    EXPECT_EQ(starts.at(0), 0);
    EXPECT_EQ(starts.at(40), 32);
    EXPECT_EQ(starts.at(80), 0);

    // Scrolled down by one and a half rows: the first visible row is row 1
    // (odd: half shifted), its top above the view.
    w.ScrollBy(0, -60);
    EXPECT_EQ(w.TileOrigin(), QPoint(0, -20));
    const WallpaperPlacement p = w.Place(a);
    starts = rowStarts(p);
    EXPECT_EQ(starts.at(-20), 32);
    EXPECT_EQ(starts.at(20), 0);
    expectCoveredOnce(p);
}

// A negative offset keeps its remainder, -70 giving -6. A positive one goes one picture further
// left, 10 giving 10 - 64 = -54 and 64 giving -64. A size of 0 gives 0 without dividing.
TEST(Wallpaper, TileOriginReducesTheOffsetIntoOnePicture) {
    struct Case {
        int offset, size, origin;
    };
    const Case cases[] = {{0, 64, 0}, {-10, 64, -10}, {-64, 64, 0}, {-70, 64, -6}, {10, 64, -54}, {64, 64, -64},
                          {5, 0, 0}};
    for (const Case& c : cases) EXPECT_EQ(WallpaperTileOrigin(c.offset, c.size), c.origin) << c.offset << " " << c.size;
}

TEST(Wallpaper, SettersAndTheirRepaints) {
    TMDIWallpaper w;
    int repaints = 0;
    w.Repaint = [&] { ++repaints; };
    w.SetPicture(solid(8, 8, Qt::red));
    EXPECT_EQ(repaints, 1);

    w.SetZigzag(true);
    EXPECT_EQ(repaints, 2);
    w.SetShift(10);
    EXPECT_FALSE(w.Zigzag());
    EXPECT_EQ(w.Shift(), 10u);
    EXPECT_EQ(repaints, 3);
    w.SetShift(10);  // unchanged
    EXPECT_EQ(repaints, 3);

    // Outside tiling the tiling settings do not repaint.
    w.SetMode(TWallpaperMode::wpCenter);
    EXPECT_EQ(repaints, 4);
    // The values are still stored in wpCenter; SetShift(3) is what turns the zigzag off again.
    w.SetZigzag(true);
    w.SetShiftMode(TShiftMode::smColumns);
    w.SetShift(3);
    EXPECT_EQ(repaints, 4);
    EXPECT_FALSE(w.Zigzag());
    w.SetEnabled(false);
    EXPECT_EQ(repaints, 5);

    w.SetInfo(true);
    EXPECT_FALSE(w.Info());
}

TEST(Wallpaper, TransparentColourInEffect) {
    // A colour bitmap: its bottom-left pixel's colour.
    QImage img = solid(4, 3, Qt::white);
    // The colours are 0x00BBGGRR: red 0x12 ends up in the lowest byte, so this pixel reads as
    // 0x563412.
    img.setPixelColor(0, 2, QColor(0x12, 0x34, 0x56));
    TMDIWallpaper w;
    w.SetPicture(img);
    EXPECT_EQ(w.TransparentColor(), WallpaperAutoColor);
    EXPECT_EQ(w.TransparentColorInEffect(), 0x00563412u | WallpaperPaletteBit);
    // Fixing the mode stores the colour then in effect, palette bit included; going back to
    // automatic puts the marker value back.
    w.SetTransparentMode(TTransparentMode::tmFixed);
    EXPECT_EQ(w.TransparentColor(), 0x00563412u | WallpaperPaletteBit);
    w.SetTransparentMode(TTransparentMode::tmAuto);
    EXPECT_EQ(w.TransparentColor(), WallpaperAutoColor);

    // Setting a colour fixes the mode; the automatic value frees it again.
    w.SetTransparentColor(0x000000FF);
    EXPECT_EQ(w.TransparentMode(), TTransparentMode::tmFixed);
    EXPECT_EQ(w.TransparentColorInEffect(), 0x000000FFu | WallpaperPaletteBit);
    w.SetTransparentColor(WallpaperAutoColor);
    EXPECT_EQ(w.TransparentMode(), TTransparentMode::tmAuto);

    // A monochrome bitmap: white, whatever its bottom-left pixel.
    QImage mono(8, 8, QImage::Format_Mono);
    mono.fill(1);
    // Makes the corner pixel differ from the rest, so the test shows that the format decides and
    // not the pixel.
    mono.setPixel(0, 7, 0);
    w.SetPicture(mono);
    EXPECT_EQ(w.TransparentColorInEffect(), 0x00FFFFFFu | WallpaperPaletteBit);
}

TEST(Wallpaper, PaintingShowsTheOwnerColourThroughTransparentPixels) {
    QImage pic = solid(4, 4, QColor(0, 255, 0));
    pic.setPixelColor(1, 1, QColor(255, 0, 255));
    pic.setPixelColor(0, 3, QColor(255, 0, 255));  // bottom-left: the automatic colour
    // The 4 x 4 picture lands at (10 - 4, 8 - 4) = (6, 4), so its pixel (1, 1) shows at (7, 5) and
    // its pixel (0, 3) at (6, 7).
    TMDIWallpaper w;
    w.SetPicture(pic);
    w.SetMode(TWallpaperMode::wpBottomRight);
    WallpaperArea a;
    a.client = {10, 8};

    QImage out(10, 8, QImage::Format_RGB32);
    out.fill(Qt::black);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter p(&out);
        ASSERT_TRUE(w.Paint(p, a, QBrush(QColor(0, 0, 200))));
    }
    EXPECT_EQ(out.pixelColor(0, 0), QColor(0, 0, 200));
    EXPECT_EQ(out.pixelColor(5, 7), QColor(0, 0, 200));
    EXPECT_EQ(out.pixelColor(9, 7), QColor(0, 255, 0));
    EXPECT_EQ(out.pixelColor(7, 5), QColor(255, 0, 255));  // opaque: the picture as it is

    // SetTransparent asks for no repaint, so Paint is called again; it covers the whole image, the
    // earlier result included.
    w.SetTransparent(true);
    {
        QPainter p(&out);
        ASSERT_TRUE(w.Paint(p, a, QBrush(QColor(0, 0, 200))));
    }
    EXPECT_EQ(out.pixelColor(7, 5), QColor(0, 0, 200));
    EXPECT_EQ(out.pixelColor(6, 7), QColor(0, 0, 200));
    EXPECT_EQ(out.pixelColor(8, 5), QColor(0, 255, 0));

    // An empty picture paints nothing.
    TMDIWallpaper empty;
    QPainter p(&out);
    EXPECT_FALSE(empty.Paint(p, a, QBrush(Qt::red)));
}

TEST(Wallpaper, TheProgramsPictureIsBuiltIn) {
    const QImage img = KavroWallpaperPicture();
    // A picture that failed to load would be null; the test stops here before its size is
    // compared.
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.size(), QSize(160, 112));
}
