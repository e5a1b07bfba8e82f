// The pixel effects against ImageMagick and the split blur's own reference,
// the reduced preview copy and the undo step an applied effect makes.
#include <gtest/gtest.h>

#include <functional>

#include "rastereditor/dialogs/pixeleffects.h"
#include "rastereditor/dialogs/tests/fixtures.h"
#include "rastereditor/drawing/effects.h"
#include "rastereditor/surface/rasterbox.h"

using namespace kavro::rdialogs;
using kavro::rdialogs::testing::Difference;
using kavro::rdialogs::testing::Picture;

namespace {

// Arguments come in blue, green, red order, while qRgb takes red first, hence the swap.
QImage OnePixel(int b, int g, int r) {
    QImage image(1, 1, QImage::Format_BGR888);
    image.setPixel(0, 0, qRgb(r, g, b));
    return image;
}

struct RefCase {
    const char* name;
    std::function<void(QImage&)> effect;
    const char* reference;
};

}  // namespace

TEST(PixelEffects, ChannelValuesOfContrastAndSaturation) {
    struct Case {
        // For 250 on 100 the distance from 127 is 27, 27 * 250 / 255 gives 26, and 100 - 26 = 74.
        // For 150 it is 23, which gives 22 and 172. The ends 0 and 255 would move by 124 and 125
        // out of range and are clamped; 127 has distance 0 and stays at any amount.
        int amount, in, out;
    } cases[] = {{250, 100, 74}, {250, 150, 172}, {250, 0, 0}, {250, 255, 255}, {250, 127, 127}, {90, 127, 127}};
    for (const auto& c : cases) {
        QImage p = OnePixel(c.in, c.in, c.in);
        ContrastBitmap(p, c.amount);
        EXPECT_EQ(qBlue(p.pixel(0, 0)), c.out) << c.amount << " on " << c.in;
    }
    QImage p = OnePixel(30, 60, 90);
    // The mean of 30, 60 and 90 is 60. Red gets 10 * 30 / 255 = 1 above it and blue -300 / 255 =
    // -1, so 61 and 59; rounding down instead of toward zero would give 58 for blue.
    SaturateBitmap(p, 10);
    EXPECT_EQ(p.pixel(0, 0) & 0xFFFFFF, qRgb(61, 60, 59) & 0xFFFFFF);
}

TEST(PixelEffects, WholePicturesMatchTheirReferences) {
    // A repeated blur of 0 still makes one pass with offset 3, so its reference is blur3.ppm. A
    // split blur of 0 does nothing, and the fixture is its own reference.
    const RefCase cases[] = {
        {"contrast 250", [](QImage& i) { ContrastBitmap(i, 250); }, "contrast250.ppm"},
        {"contrast 120", [](QImage& i) { ContrastBitmap(i, 120); }, "contrast120.ppm"},
        {"lighten 70", [](QImage& i) { LightenBitmap(i, 70); }, "lighten70.ppm"},
        {"darken 130", [](QImage& i) { DarkenBitmap(i, 130); }, "darken130.ppm"},
        {"saturate 10", [](QImage& i) { SaturateBitmap(i, 10); }, "saturate10.ppm"},
        {"saturate 200", [](QImage& i) { SaturateBitmap(i, 200); }, "saturate200.ppm"},
        {"split blur 1", [](QImage& i) { SplitBlur(i, 1); }, "blur1.ppm"},
        {"split blur 2", [](QImage& i) { SplitBlur(i, 2); }, "blur2.ppm"},
        {"split blur 4", [](QImage& i) { SplitBlur(i, 4); }, "blur4.ppm"},
        {"repeated blur 0", [](QImage& i) { RepeatedBlur(i, 0); }, "blur3.ppm"},
        {"repeated blur 1", [](QImage& i) { RepeatedBlur(i, 1); }, "gauss1.ppm"},
        {"split blur 0", [](QImage& i) { SplitBlur(i, 0); }, "fixture.ppm"},
    };
    const QImage fixture = Picture("fixture.ppm");
    // Blue-first and red-first 24-bit layouts and 32-bit without and with alpha: an effect that
    // mixed up the channel order or the pixel width would fail in at least one of them.
    const QImage::Format formats[] = {QImage::Format_BGR888, QImage::Format_RGB888, QImage::Format_RGB32,
                                      QImage::Format_ARGB32};
    for (const auto& c : cases) {
        const QImage ref = Picture(c.reference);
        for (QImage::Format f : formats) {
            QImage work = fixture.convertToFormat(f);
            // The fourth byte gets 0x80, a value that neither clearing nor filling it with 255
            // would leave.
            if (f == QImage::Format_ARGB32)
                for (int y = 0; y < work.height(); ++y)
                    for (int x = 0; x < work.width(); ++x) work.setPixel(x, y, (work.pixel(x, y) & 0xFFFFFF) | 0x80000000u);
            c.effect(work);
            // These formats are worked in place, so the bitmap must not come back converted.
            EXPECT_EQ(work.format(), f) << c.name;
            EXPECT_EQ(Difference(work, ref), "") << c.name << " in format " << f;
            // Difference masks the top byte out, so alpha needs its own look, here at one pixel.
            if (f == QImage::Format_ARGB32) {
                EXPECT_EQ(qAlpha(work.pixel(3, 2)), 0x80) << c.name;
            }
        }
    }
}

TEST(PixelEffects, IndexedPicturesBecome24Bit) {
    QImage indexed = Picture("fixture.ppm").convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    const QImage asColour = indexed.convertToFormat(QImage::Format_BGR888);
    // This copy is made 24-bit first and then contrasted, while the indexed one goes in as it is.
    // Equal results show that the effect works on the colours from the table and not on the index
    // values.
    QImage expected = asColour;
    ContrastBitmap(expected, 250);
    ContrastBitmap(indexed, 250);
    EXPECT_EQ(indexed.format(), QImage::Format_BGR888);
    EXPECT_EQ(Difference(indexed, expected), "");
}

TEST(PixelEffects, RepeatedBlurLeavesSmallPictures) {
    // One picture is too narrow and the other too low, so the limit of 4 is tried on either side
    // alone.
    for (QSize s : {QSize(3, 9), QSize(9, 3)}) {
        QImage small = Picture("fixture.ppm").copy(QRect(QPoint(0, 0), s));
        const QImage before = small.copy();
        RepeatedBlur(small, 2);
        EXPECT_EQ(Difference(small, before), "") << s.width() << "x" << s.height();
    }
}

TEST(PreviewCopy, FitsTheBoxFromThePicturesOwnPixels) {
    const QImage fixture = Picture("fixture.ppm");
    EXPECT_EQ(Difference(ReducedCopy(fixture, QSize(20, 20)), fixture), "");
    EXPECT_DOUBLE_EQ(PreviewScale(fixture.size(), QSize(20, 20)), 1.0);

    // Each pixel holds its own position: red and blue give the column, green the row, so column
    // 300 has red 44 and blue 1. The copy is a quarter of the size, and its pixel (37, 11) must be
    // the source's (148, 44).
    QImage big(400, 100, QImage::Format_BGR888);
    for (int y = 0; y < big.height(); ++y)
        for (int x = 0; x < big.width(); ++x) big.setPixel(x, y, qRgb(x % 256, y, x / 256));
    const QImage small = ReducedCopy(big, QSize(100, 100));
    ASSERT_EQ(small.size(), QSize(100, 25));
    EXPECT_EQ(small.format(), QImage::Format_BGR888);
    for (const QPoint p : {QPoint(0, 0), QPoint(99, 24), QPoint(37, 11)})
        EXPECT_EQ(small.pixel(p), big.pixel(p.x() * 4, p.y() * 4)) << p.x() << "," << p.y();
    // 10 * 0.25 = 2.5 is rounded up to 3; 1 * 0.01 would vanish and is raised to 1; a length of 0
    // stays 0.
    EXPECT_EQ(ScaledLength(10, 0.25), 3);
    EXPECT_EQ(ScaledLength(1, 0.01), 1);
    EXPECT_EQ(ScaledLength(0, 0.5), 0);

    QImage mono(64, 8, QImage::Format_Mono);
    mono.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    mono.fill(0);
    // The marked pixels lie in row 3. At a quarter of the size row 0 of the copy comes from source
    // row 0, so it holds index 0 throughout.
    for (int x = 0; x < 64; x += 4) mono.setPixel(x, 3, 1);
    const QImage monoSmall = ReducedCopy(mono, QSize(16, 16));
    ASSERT_EQ(monoSmall.format(), QImage::Format_Mono);
    ASSERT_EQ(monoSmall.size(), QSize(16, 2));
    EXPECT_EQ(monoSmall.colorTable(), mono.colorTable());
    for (int x = 0; x < 16; ++x) EXPECT_EQ(monoSmall.pixelIndex(x, 0), 0);
}

TEST(PreviewCopy, QuarterTurnMatchesImageMagick) {
    const QImage fixture = Picture("fixture.ppm");
    EXPECT_EQ(Difference(TurnedPicture(fixture, 90, 0), Picture("rotate90.ppm")), "");
    // 450 degrees is a full turn and a quarter, and must take the exact path of 90.
    EXPECT_EQ(Difference(TurnedPicture(fixture, 450, 0), Picture("rotate90.ppm")), "");
    EXPECT_EQ(Difference(TurnedPicture(fixture, 0, 0), fixture), "");
    // A tilted picture needs a larger rectangle, whose corners it does not cover, so pixel (0, 0)
    // shows the background colour.
    const QImage tilted = TurnedPicture(fixture, 30, qRgb(1, 2, 3));
    EXPECT_GT(tilted.width(), fixture.width());
    EXPECT_EQ(tilted.pixel(0, 0) & 0xFFFFFF, qRgb(1, 2, 3) & 0xFFFFFF);
}

TEST(CommitEffect, RasterEffectIsOneUndoStep) {
    kavro::rsurface::TSGDrawBox box;
    box.SetBitmap(Picture("fixture.ppm"));
    const QImage before = box.Raster.copy();
    CommitEffect(box, [](QImage& i) { ContrastBitmap(i, 250); }, true);
    EXPECT_EQ(Difference(box.Raster, Picture("contrast250.ppm")), "");
    EXPECT_EQ(box.RasterStepCount(), 1);
    ASSERT_TRUE(box.Undo());
    EXPECT_EQ(Difference(box.Raster, before), "");
    EXPECT_EQ(box.RasterStepCount(), 0);
}

TEST(CommitEffect, SelectionEffectsStayInTheSelection) {
    // The first round leaves the selection on its origin, the second moves it away; the raster
    // gains a step only in the first.
    for (bool moved : {false, true}) {
        kavro::rsurface::TSGDrawBox box;
        box.SetBitmap(Picture("fixture.ppm"));
        const QImage before = box.Raster.copy();
        box.MakeSelection(QRect(2, 1, 5, 4), {});
        ASSERT_TRUE(box.FloatSel);
        if (moved) box.SetSelectionPosition(QPoint(4, 3), false);
        // Counted after selecting and moving, so that only the steps made by CommitEffect enter
        // the comparison below.
        const int stepsBefore = box.RasterStepCount();
        const QImage selBefore = box.FloatSel->Bitmap.copy();
        CommitEffect(box, [](QImage& i) { kavro::rdraw::InvertBitmap(i); }, true);
        QImage expected = selBefore.convertToFormat(QImage::Format_BGR888);
        kavro::rdraw::InvertBitmap(expected);
        EXPECT_EQ(Difference(box.FloatSel->Bitmap, expected), "") << moved;
        EXPECT_EQ(box.FloatSel->UndoList.Count(), 1) << moved;
        // A selection on its origin is drawn into the raster first: the same pixels.
        EXPECT_EQ(box.RasterStepCount(), stepsBefore + (moved ? 0 : 1)) << moved;
        if (!moved) {
            EXPECT_EQ(Difference(box.Raster, before), "");
        }
        // With a selection floating, Undo takes back the selection's own step.
        ASSERT_TRUE(box.Undo());
        EXPECT_EQ(Difference(box.FloatSel->Bitmap, selBefore), "") << moved;
    }
}
