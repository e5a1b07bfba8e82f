// The blend modes, BlendBitmaps' pairing of pixels and the transparency blend.
#include <gtest/gtest.h>

#include <QImage>
#include <QRegion>

#include <string>

#include "rastereditor/drawing/effects.h"
#include "rastereditor/drawing/tests/effects_testutil.h"

namespace kavro::rdraw::effects_test {

// Pins exact results, so a changed rounding or shift shows at once. Rows that swap a and b tie
// modes together: bmReflect of (100, 155) and bmGlow of (155, 100) both give 100, which is 100 x
// 100 / (255 - 155).
TEST(BlendChannel, ModeTable) {
    struct Case {
        int mode, a, b, expected;
    };
    // Where a mode switches formula or clamps, there are rows for either side. bmColorDodge of
    // (50, 155) is 50 x 256 / 100 = 128, while (100, 155) would reach 256 and must stop at 255.
    // bmSubtractive of (200, 100) is 300 - 256 = 44, while (100, 100) falls below zero and gives
    // 0. The last two rows, modes 30 and -1, lie outside the name list and must give 0.
    const Case cases[] = {
        {bmMultiply, 255, 255, 254},  {bmScreen, 0, 0, 1},          {bmAverage, 255, 0, 127},
        {bmSoftLight, 77, 200, 77},   {bmColorDodge, 10, 255, 255}, {bmColorBurn, 10, 0, 0},
        {bmExclusion, 255, 255, 2},   {bmNegation, 200, 100, 210},  {bmStamp, 10, 10, 0},
        {bmStamp, 200, 200, 255},     {bmOverlay, 100, 200, 156},   {bmOverlay, 200, 100, 189},
        {bmHardLight, 200, 100, 156}, {bmSoftLight, 64, 0, 16},     {bmInterpolation, 0, 0, 0},
        {bmInterpolation, 255, 255, 255}, {bmSoftDodge, 100, 100, 82}, {bmSoftDodge, 200, 100, 156},
        {bmSoftBurn, 100, 100, 82},   {bmSoftBurn, 100, 200, 156},  {bmReflect, 100, 255, 255},
        {bmReflect, 100, 155, 100},   {bmGlow, 255, 3, 255},        {bmGlow, 155, 100, 100},
        {bmFreeze, 100, 0, 0},        {bmFreeze, 200, 100, 225},    {bmHeat, 0, 9, 0},
        {bmHeat, 100, 200, 225},      {bmDarken, 3, 9, 3},          {bmLighten, 3, 9, 9},
        {bmColorBurn, 200, 100, 115}, {bmInverseColorBurn, 0, 9, 0}, {bmInverseColorBurn, 100, 200, 115},
        {bmSubtractive, 200, 100, 44}, {bmSubtractive, 100, 100, 0}, {bmColorDodge, 100, 155, 255},
        {bmColorDodge, 50, 155, 128}, {bmInverseColorDodge, 255, 1, 255}, {bmInverseColorDodge, 155, 50, 128},
        {bmAdditive, 200, 100, 255},  {bmDifference, 30, 100, 70},  {bmXor, 0xF0, 0x3C, 0xCC},
        {bmNormal, 1, 2, 2},          {30, 100, 100, 0},            {-1, 100, 100, 0},
    };
    // Screen of 0 and 0 is 255 - (65025 shr 8) = 1, as Multiply of 255 and 255 is 254.
    for (const Case& c : cases)
        EXPECT_EQ(BlendChannel(c.mode, c.a, c.b), c.expected) << BlendModeNames()[c.mode >= 0 && c.mode < 30 ? c.mode : 0]
                                                              << " mode " << c.mode << " a " << c.a << " b " << c.b;
}

// The steps 3 and 5 both divide 255 (85 x 3 and 51 x 5), so the grid includes the extremes 0 and
// 255, where divisors such as 255 - b become zero.
TEST(BlendChannel, EveryModeStaysInAByte) {
    for (int mode = 0; mode <= bmXor; ++mode)
        for (int a = 0; a < 256; a += 3)
            for (int b = 0; b < 256; b += 5) {
                const int v = BlendChannel(mode, a, b);
                // The fatal form ends the test at the first bad value; otherwise a broken mode
                // could report up to 86 x 52 = 4472 pairs.
                ASSERT_TRUE(v >= 0 && v <= 255) << mode << " " << a << " " << b << " -> " << v;
            }
}

TEST(BlendModeNames, ThirtyInDialogOrder) {
    // Fatal because the lines below index up to entry 29. The position is the mode number:
    // ModeTable looks up its failure text the same way, so inserting a name in the middle would
    // mislabel the modes after it.
    ASSERT_EQ(BlendModeNames().size(), 30u);
    EXPECT_STREQ(BlendModeNames()[0], "Normal");
    EXPECT_STREQ(BlendModeNames()[13], "Multiply");
    EXPECT_STREQ(BlendModeNames()[29], "Blue");
}

namespace blend_detail {

// Red carries the source column, so a pixel taken from the wrong column shows in the result. It
// holds for columns 0 to 25; at column 26 the value 260 no longer fits the byte and qRgb keeps 4.
QRgb columnColour(int x, int) { return qRgb(x * 10, 100, 200); }

}  // namespace blend_detail

TEST(BlendBitmaps, NegativeOriginTakesSourceColumnFiveIntoColumnZero) {
    QImage target = makeBitmap(QImage::Format_BGR888, 8, 3, [](int, int) { return qRgb(1, 2, 3); });
    const QImage source = makeBitmap(QImage::Format_RGB32, 10, 3, blend_detail::columnColour);
    // With origin -5, target column x takes source column x + 5. The source has columns 0 to 9, so
    // target column 4 gets column 9 (red 90) and columns 5 to 7 have no partner and keep their
    // colour.
    BlendBitmaps(target, source, QPoint(-5, 0), bmNormal);
    for (int x = 0; x < 8; ++x) {
        const QRgb expected = x < 5 ? qRgb((x + 5) * 10, 100, 200) : qRgb(1, 2, 3);
        // The mask drops the top byte, so the comparison covers red, green and blue alone.
        EXPECT_EQ(target.pixel(x, 1) & 0xFFFFFF, expected & 0xFFFFFF) << x;
    }
}

TEST(BlendBitmaps, RowsAndColumnsOutsideEitherBitmapAreSkipped) {
    QImage target = makeBitmap(QImage::Format_RGB32, 5, 5, [](int, int) { return qRgb(0, 0, 0); });
    const QImage source = makeBitmap(QImage::Format_BGR888, 2, 2, [](int, int) { return qRgb(50, 60, 70); });
    // The source would cover columns 4 and 5 and rows -1 and 0. Just one pair lies in both
    // bitmaps: target (4, 0) with source (0, 1). Over black, bmAdditive gives the source colour
    // itself.
    BlendBitmaps(target, source, QPoint(4, -1), bmAdditive);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(target.pixel(x, y) & 0xFFFFFF, (x == 4 && y == 0 ? qRgb(50, 60, 70) : qRgb(0, 0, 0)) & 0xFFFFFF)
                << x << "," << y;
}

TEST(BlendBitmaps, ChannelModesUnknownModesAndTheFourthByte) {
    const QImage source = makeBitmap(QImage::Format_BGR888, 1, 1, [](int, int) { return qRgb(10, 20, 30); });
    struct Case {
        int mode;
        QRgb expected;
    };
    // The channel modes replace one component with the source's and keep the target's other two:
    // bmRed over (200, 200, 200) gives (10, 200, 200). Mode 77 is unknown and blackens the three
    // colour bytes, in line with the 0 that BlendChannel gives for unknown modes.
    for (const Case c : {Case{bmRed, qRgb(10, 200, 200)}, Case{bmGreen, qRgb(200, 20, 200)},
                         Case{bmBlue, qRgb(200, 200, 30)}, Case{77, qRgb(0, 0, 0)}}) {
        // Format_ARGB32 stores the colour without premultiplying it, so the 0x40 set here can be
        // read back exactly and must survive the blend, for mode 77 too.
        QImage target(1, 1, QImage::Format_ARGB32);
        target.setPixel(0, 0, qRgba(200, 200, 200, 0x40));
        BlendBitmaps(target, source, QPoint(0, 0), c.mode);
        EXPECT_EQ(target.pixel(0, 0), (c.expected & 0xFFFFFF) | 0x40000000u) << c.mode;
    }
}

TEST(BlendBitmaps, NothingOnIndexedBitmaps) {
    QImage target = makeBitmap(QImage::Format_Indexed8, 3, 3, [](int x, int) { return qRgb(x, x, x); });
    const QImage before = target.copy();
    const QImage source = makeBitmap(QImage::Format_BGR888, 3, 3, [](int, int) { return qRgb(200, 0, 0); });
    // An indexed bitmap on either side turns the call into a no-op: here it is the target, below
    // it is the source.
    BlendBitmaps(target, source, QPoint(0, 0), bmNormal);
    EXPECT_EQ(target, before);
    QImage rgb = source.copy();
    BlendBitmaps(rgb, before, QPoint(0, 0), bmNormal);
    EXPECT_EQ(rgb, source);
}

TEST(AlphaBlendBitmap, AlphaZeroCopiesAndLargerAlphaShowsMoreTarget) {
    const QImage source = makeBitmap(QImage::Format_BGR888, 2, 1, [](int, int) { return qRgb(200, 100, 0); });
    struct Case {
        int alpha;
        QRgb expected;  // s + floor((p - s) * alpha / 256) over target (0, 100, 200)
    };
    // Alpha 255 is still not the pure target, because the divisor is 256: blue is 0 + floor(200 x
    // 255 / 256) = 199. Red shows that the division rounds down: -200 x 255 / 256 = -199.2 becomes
    // -200 and gives 0, where cutting towards zero would leave 1.
    for (const Case c : {Case{0, qRgb(200, 100, 0)}, Case{128, qRgb(100, 100, 100)}, Case{255, qRgb(0, 100, 199)},
                         Case{64, qRgb(150, 100, 50)}}) {
        QImage target = makeBitmap(QImage::Format_RGB32, 2, 1, [](int, int) { return qRgb(0, 100, 200); });
        AlphaBlendBitmap(target, source, QPoint(0, 0), static_cast<std::uint8_t>(c.alpha));
        // The second pixel is read because it starts at byte 3 in the 24-bit source but at byte 4
        // in the 32-bit target, so using one pixel size for both would show here.
        EXPECT_EQ(target.pixel(1, 0) & 0xFFFFFF, c.expected & 0xFFFFFF) << c.alpha;
    }
}

TEST(AlphaBlendBitmap, RegionLimitsTheTargetWithoutShiftingTheSource) {
    QImage target = makeBitmap(QImage::Format_BGR888, 6, 2, [](int, int) { return qRgb(0, 0, 0); });
    const QImage source = makeBitmap(QImage::Format_BGR888, 6, 2, blend_detail::columnColour);
    const QRegion region = QRegion(QRect(1, 0, 1, 2)) + QRegion(QRect(4, 1, 2, 1));
    // Alpha 0 makes this a plain copy, which leaves just the pairing to check. The region selects
    // target pixels and does not move the source: target (1, 0) takes source column 2, red 20, as
    // it would without a region.
    AlphaBlendBitmap(target, source, QPoint(-1, 0), 0, &region);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 6; ++x) {
            // Column 5 of row 1 is in the region, but its partner would be source column 6, which
            // does not exist, so it stays black.
            const bool inside = region.contains(QPoint(x, y)) && x + 1 < 6;
            const QRgb expected = inside ? qRgb((x + 1) * 10, 100, 200) : qRgb(0, 0, 0);
            EXPECT_EQ(target.pixel(x, y) & 0xFFFFFF, expected & 0xFFFFFF) << x << "," << y;
        }
}

}  // namespace kavro::rdraw::effects_test
