// The pixel effects: softening, noise, tint, negative, mirror and flip of
// 1-bit rows, mosaic, grey scale, brightness; and the fill patterns.
#include <gtest/gtest.h>

#include <QImage>

#include <set>
#include <vector>

#include "rastereditor/drawing/effects.h"
#include "rastereditor/drawing/patterns.h"
#include "rastereditor/drawing/tests/effects_testutil.h"

namespace kavro::rdraw::effects_test {

TEST(BitmapDepth, OfEachForm) {
    struct Case {
        QImage::Format format;
        int colours;
        int depth;
    };
    // Indexed bitmaps are rated by the size of their table, not by their storage: 16 colours count
    // as depth 4 and 17 as depth 8, though Format_Indexed8 uses a byte per pixel for both. A count
    // of 0 marks the formats tested without a table.
    for (const Case c : {Case{QImage::Format_Mono, 2, 1}, Case{QImage::Format_MonoLSB, 2, 1},
                         Case{QImage::Format_Indexed8, 16, 4}, Case{QImage::Format_Indexed8, 17, 8},
                         Case{QImage::Format_Grayscale8, 0, 8}, Case{QImage::Format_RGB16, 0, 16},
                         Case{QImage::Format_BGR888, 0, 24}, Case{QImage::Format_RGB888, 0, 24},
                         Case{QImage::Format_RGB32, 0, 32}, Case{QImage::Format_ARGB32, 0, 32}}) {
        QImage img(4, 4, c.format);
        if (c.colours) {
            QList<QRgb> table;
            for (int i = 0; i < c.colours; ++i) table.append(qRgb(i, i, i));
            img.setColorTable(table);
        }
        EXPECT_EQ(BitmapDepth(img), c.depth) << c.format;
    }
    // A null image has no format to rate and gives 0 instead of failing.
    EXPECT_EQ(BitmapDepth(QImage()), 0);
}

TEST(AntialiasBitmap, SoftensNeighboursOfInteriorPixelsInOrder) {
    // A white dot on black, 3 x 3: only the centre is interior; its four
    // neighbours move halfway (amount 50: 50 / 100) towards it.
    QImage img = makeBitmap(QImage::Format_BGR888, 3, 3, [](int x, int y) {
        return x == 1 && y == 1 ? qRgb(200, 100, 0) : qRgb(0, 0, 0);
    });
    AntialiasBitmap(img, 50);
    EXPECT_EQ(img.pixel(0, 1) & 0xFFFFFF, qRgb(100, 50, 0) & 0xFFFFFF);
    EXPECT_EQ(img.pixel(2, 1) & 0xFFFFFF, qRgb(100, 50, 0) & 0xFFFFFF);
    EXPECT_EQ(img.pixel(1, 0) & 0xFFFFFF, qRgb(100, 50, 0) & 0xFFFFFF);
    EXPECT_EQ(img.pixel(1, 2) & 0xFFFFFF, qRgb(100, 50, 0) & 0xFFFFFF);
    // A corner touches the centre diagonally and is not one of its four neighbours, so it stays
    // black. The centre pulls the others and keeps its own colour.
    EXPECT_EQ(img.pixel(0, 0) & 0xFFFFFF, 0u);
    EXPECT_EQ(img.pixel(1, 1) & 0xFFFFFF, qRgb(200, 100, 0) & 0xFFFFFF);
}

TEST(AntialiasBitmap, TiesRoundToEvenAndChangesAreSeenByLaterPixels) {
    // Row 0 .. 3 of a 4 x 3 bitmap, amount 150 (factor 1/4): pixel (1, 1)
    // pulls (2, 1) from 10 to 0 + 10 / 4 = 2.5 -> 2; then (2, 1), now 2,
    // pulls (3, 1) from 0 to 2 + (0 - 2) / 4 = 1.5 -> 2.
    QImage img = makeBitmap(QImage::Format_RGB32, 4, 3, [](int x, int y) {
        if (y != 1) return qRgb(0, 0, 0);
        return x == 2 ? qRgb(10, 10, 10) : qRgb(0, 0, 0);
    });
    AntialiasBitmap(img, 150);
    EXPECT_EQ(qRed(img.pixel(2, 1)), 2);
    // Both properties are needed for these numbers. Were the change to (2, 1) not seen, it would
    // pull with its old 10 and leave 10 - 10 / 4 = 7.5, rounded to 8, at (3, 1). Rounding ties
    // upward would already have made (2, 1) a 3.
    EXPECT_EQ(qRed(img.pixel(3, 1)), 2);
}

TEST(AntialiasBitmap, AmountZeroChangesNothingButTheFormat) {
    QImage img = makeBitmap(QImage::Format_Indexed8, 5, 5, [](int x, int y) { return qRgb(x * 40, y * 40, 0); });
    const QImage before = img.convertToFormat(QImage::Format_BGR888);
    AntialiasBitmap(img, 0);
    // The conversion to 24 bits happens even when there is nothing to soften, so a caller cannot
    // count on getting its indexed format back.
    EXPECT_EQ(img.format(), QImage::Format_BGR888);
    EXPECT_TRUE(sameColours(img, before));
}

TEST(AddNoise, StaysWithinTheAmountAndMonoKeepsGreysGrey) {
    // The greys run over the whole byte range, so some pixels lie close enough to 0 or 255 for the
    // clamping to matter.
    const QImage grey = makeBitmap(QImage::Format_Grayscale8, 40, 30, [](int x, int y) {
        const int v = (x * 7 + y * 3) % 256;
        return qRgb(v, v, v);
    });
    for (bool mono : {true, false}) {
        QImage img = grey;
        AddNoise(img, 20, mono, 12345);
        ASSERT_TRUE(IsTrueColour(img));
        int changed = 0;
        bool allGrey = true;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                const int v = qRed(grey.pixel(x, y));
                const QRgb p = img.pixel(x, y);
                for (int c : {qRed(p), qGreen(p), qBlue(p)}) {
                    // Amount 20 spans twenty offsets, from -10 to +9, so the range is not
                    // symmetric. The result is clamped to a byte: grey 4 may become 0 to 13.
                    EXPECT_GE(c, std::max(0, v - 10));
                    EXPECT_LE(c, std::min(255, v + 9));
                    changed += c != v;
                }
                allGrey = allGrey && qRed(p) == qGreen(p) && qGreen(p) == qBlue(p);
            }
        // There are 40 x 30 x 3 = 3600 components, so noise that hardly touched the bitmap would
        // fail here, although it would pass the range checks.
        EXPECT_GT(changed, 1000) << mono;
        // Works in both directions: mono noise shifts the three components of a pixel alike, and
        // colour noise must make at least one pixel coloured.
        EXPECT_EQ(allGrey, mono);
        QImage again = grey;
        AddNoise(again, 20, mono, 12345);
        EXPECT_EQ(again, img) << "the same seed gives the same noise";
    }
    QImage untouched = grey;
    // The seed is left out because amount 0 has to keep the colours whatever the random numbers
    // are.
    AddNoise(untouched, 0, false);
    EXPECT_TRUE(sameColours(untouched, grey));
}

TEST(ColorizeBitmap, WholeFactorsNeverWrap) {
    // Grey 100 (luminance 300 / 300 = 1) tinted with red components 0 .. 255:
    // red = clamp(round(c x 2.55)), never smaller for a larger c.
    int previous = -1;
    for (int c = 0; c <= 255; ++c) {
        QImage img = makeBitmap(QImage::Format_BGR888, 1, 1, [](int, int) { return qRgb(100, 100, 100); });
        ColorizeBitmap(img, gdi::rgb(c, 0, 255));
        const QRgb p = img.pixel(0, 0);
        // The result reaches 255 at c = 100 and has to stay there. Were the factor cut to a byte,
        // c = 101 would give 258, wrap to 2 and drop below the previous value.
        EXPECT_GE(qRed(p), previous) << c;
        previous = qRed(p);
        EXPECT_EQ(qGreen(p), 0);
        EXPECT_EQ(qBlue(p), 255) << "factor 650 x luminance 1";
    }
    EXPECT_EQ(previous, 255);
    QImage mid = makeBitmap(QImage::Format_Mono, 1, 1, [](int, int) { return qRgb(255, 255, 255); });
    // White has luminance 765 / 300 = 2.55, so red is 51 x 2.55 = 130.05, rounded to 130, and
    // green is 102 x 2.55 = 260.1, clamped to 255. The 1-bit bitmap has to become 24-bit, since
    // its two colours could not hold a tint.
    ColorizeBitmap(mid, gdi::rgb(20, 40, 0));  // factors 51, 102; luminance 2.55
    EXPECT_EQ(mid.format(), QImage::Format_BGR888);
    EXPECT_EQ(mid.pixel(0, 0) & 0xFFFFFF, qRgb(130, 255, 0) & 0xFFFFFF);
}

TEST(InvertBitmap, IndexedBitmapsKeepTheirFormatAndTable) {
    // Black and white mono: bits flip, the table stays.
    QImage mono = makeBitmap(QImage::Format_Mono, 11, 3, [](int x, int y) {
        return (x + y) % 3 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
    });
    const auto monoTable = mono.colorTable();
    const QImage monoBefore = mono.copy();
    // Black and white are each other's negative and both are in the table, so changing the indices
    // is enough.
    InvertBitmap(mono);
    EXPECT_EQ(mono.format(), QImage::Format_Mono);
    EXPECT_EQ(mono.colorTable(), monoTable);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 11; ++x) EXPECT_EQ(mono.pixel(x, y) & 0xFFFFFF, ~monoBefore.pixel(x, y) & 0xFFFFFF);

    // Red and yellow have no negative in the table: the table is inverted.
    QImage two(4, 1, QImage::Format_Indexed8);
    two.setColorTable({qRgb(255, 0, 0), qRgb(255, 255, 0)});
    for (int x = 0; x < 4; ++x) two.setPixel(x, 0, x % 2);
    InvertBitmap(two);
    EXPECT_EQ(two.format(), QImage::Format_Indexed8);
    // The index is unchanged, which shows that the table was rewritten and not the pixels: entry 0
    // goes from red to cyan and entry 1 from yellow to blue.
    EXPECT_EQ(two.pixelIndex(1, 0), 1);
    EXPECT_EQ(two.pixel(0, 0) & 0xFFFFFF, qRgb(0, 255, 255) & 0xFFFFFF);
    EXPECT_EQ(two.pixel(1, 0) & 0xFFFFFF, qRgb(0, 0, 255) & 0xFFFFFF);
}

TEST(InvertBitmap, SixteenBitBitmapsAreMadeTwentyFourBit) {
    // Full and zero components survive the rounding to 16 bits, so the negative can be compared
    // exactly.
    QImage img = makeBitmap(QImage::Format_RGB16, 2, 1, [](int, int) { return qRgb(255, 0, 0); });
    InvertBitmap(img);
    EXPECT_EQ(img.format(), QImage::Format_BGR888);
    EXPECT_EQ(img.pixel(0, 0) & 0xFFFFFF, qRgb(0, 255, 255) & 0xFFFFFF);
}

TEST(FlipBitmap, MonoRowsOfEveryWidthMirrorBitForBit) {
    // Widths around byte boundaries, both bit orders, against a per-pixel mirror.
    for (QImage::Format f : {QImage::Format_Mono, QImage::Format_MonoLSB}) {
        // Most of these widths leave spare bits in the last byte: width 9 uses one bit of its
        // second byte, and the other seven must not move into the picture when the row is
        // mirrored. Width 41 also goes past the 32-bit unit to which QImage pads its rows.
        for (int w = 1; w <= 41; ++w) {
            QImage img = makeBitmap(f, w, 2, [](int x, int y) {
                // The pattern repeats after 7 pixels, not 8, so neighbouring bytes differ and
                // bytes put back in the wrong order are noticed.
                return ((x * 5 + y) % 7) < 3 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
            });
            const QImage before = img.copy();
            FlipBitmap(img, true);
            ASSERT_EQ(img.format(), f);
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ(img.pixelIndex(x, y), before.pixelIndex(w - 1 - x, y)) << f << " w " << w << " x " << x;
        }
    }
}

TEST(MosaicBitmap, CellsOfTwoOnThreeByThree) {
    // Cell (0, 0) averages the window 0..2 x 0..2 (the whole bitmap) and fills
    // it; the later cells then average that one colour.
    QImage img = makeBitmap(QImage::Format_BGR888, 3, 3, [](int x, int y) { return qRgb(x * 30 + y * 90, 0, 9); });
    MosaicBitmap(img, 2, 2);
    // Sum of x*30 + y*90 over the nine pixels: 3 x 90 + 3 x 270 = 1080 -> 120.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(img.pixel(x, y) & 0xFFFFFF, qRgb(120, 0, 9) & 0xFFFFFF);
}

TEST(MosaicBitmap, CellWindowsReachIntoTheNextCell) {
    // 5 x 1 in cells of 2 x 1: cell 0 averages columns 0..2, cell 1 columns
    // 2..4 (column 2 already averaged), cell 2 column 4.
    QImage img = makeBitmap(QImage::Format_RGB32, 5, 1, [](int x, int) { return qRgb(x * 10, 0, 0); });
    MosaicBitmap(img, 2, 1);
    // The averages are cut, not rounded: cell 0 is (0 + 10 + 20) / 3 = 10, and cell 1 is (10 + 30
    // + 40) / 3 = 26.67, stored as 26. Reading column 2 from the untouched bitmap would give 30
    // instead. Cells must therefore be worked in place, from left to right.
    const int expected[5] = {10, 10, 26, 26, 26};
    for (int x = 0; x < 5; ++x) EXPECT_EQ(qRed(img.pixel(x, 0)), expected[x]) << x;
}

TEST(MosaicBitmap, OneByOneAndCellsBelowOneLeaveThePixels) {
    const QImage base = makeBitmap(QImage::Format_BGR888, 4, 4, [](int x, int y) { return qRgb(x * 50, y * 50, 1); });
    // Size 1 x 1 needs its own exit: windows reach one pixel past the cell, so running it through
    // the averaging would still blur. For the other two pairs, one size below 1 is enough to leave
    // the bitmap alone.
    for (auto [cw, ch] : {std::pair{1, 1}, std::pair{0, 3}, std::pair{3, -1}}) {
        QImage img = base;
        MosaicBitmap(img, cw, ch);
        EXPECT_EQ(img, base) << cw << "x" << ch;
    }
}

TEST(GrayscaleBitmap, WeightsAndIndexedLeftAlone) {
    QImage img = makeBitmap(QImage::Format_BGR888, 2, 1, [](int x, int) { return x ? qRgb(255, 0, 0) : qRgb(10, 20, 30); });
    GrayscaleBitmap(img);
    EXPECT_EQ(img.pixel(1, 0) & 0xFFFFFF, qRgb(76, 76, 76) & 0xFFFFFF);  // 0.3 x 255 lies just below 76.5
    EXPECT_EQ(img.pixel(0, 0) & 0xFFFFFF, qRgb(18, 18, 18) & 0xFFFFFF);  // 3 + 11.8 + 3.3
    QImage indexed = makeBitmap(QImage::Format_Indexed8, 2, 1, [](int x, int) { return qRgb(x * 200, 0, 0); });
    const QImage before = indexed.copy();
    // An indexed bitmap is not converted here, unlike in ChangeBrightness: its format, table and
    // indices stay equal to the copy.
    GrayscaleBitmap(indexed);
    EXPECT_EQ(indexed, before);
}

TEST(ChangeBrightness, IndexedIsMadeTwentyFourBitAndClamped) {
    QImage img = makeBitmap(QImage::Format_Indexed8, 3, 1, [](int x, int) { return qRgb(x * 120, 250, 5); });
    ASSERT_EQ(img.format(), QImage::Format_Indexed8);
    ChangeBrightness(img, 10);
    EXPECT_EQ(img.format(), QImage::Format_BGR888);
    // Pixel 2 starts as (240, 250, 5). Adding 10 gives (250, 260, 15), and green stops at 255.
    EXPECT_EQ(img.pixel(2, 0) & 0xFFFFFF, qRgb(250, 255, 15) & 0xFFFFFF);
    // A huge negative amount must clamp to black rather than wrap. This second call also covers a
    // bitmap that is already 24-bit.
    ChangeBrightness(img, -1000000);
    EXPECT_EQ(img.pixel(2, 0) & 0xFFFFFF, 0u);
}

TEST(Patterns, EightyEightDistinctResourcesReachedByStyles17To104) {
    std::set<PatternBits> seen;
    for (int r = 100; r <= 187; ++r) {
        const PatternBits* p = PatternResource(r);
        // Fatal because the next line dereferences the pointer.
        ASSERT_NE(p, nullptr) << r;
        seen.insert(*p);
        // Style and resource differ by 83: style 17 is resource 100 and style 104 is resource 187.
        // The pointers themselves are compared, so both functions must hand out the same stored
        // pattern, not an equal copy.
        EXPECT_EQ(BrushStylePattern(r - 83), p);
    }
    // The set drops duplicates, so 88 entries for the 187 - 100 + 1 resources means that no two
    // patterns are equal.
    EXPECT_EQ(seen.size(), 88u);
    EXPECT_EQ(seen.count(PatternBits{}), 0u) << "no pattern is blank";
    EXPECT_EQ(seen.count(PatternBits{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), 0u);
    // 16 and 105 are the nearest styles outside the valid range. With the offset of 83 they would
    // be resources 99 and 188, and style 120 would be 203; these three are checked directly below.
    for (int style : {0, 16, 105, 120, 255}) EXPECT_EQ(BrushStylePattern(style), nullptr) << style;
    EXPECT_EQ(PatternResource(99), nullptr);
    EXPECT_EQ(PatternResource(188), nullptr);
    EXPECT_EQ(PatternResource(203), nullptr);
}

}  // namespace kavro::rdraw::effects_test
