// The raster box: floating selection, merging, layers, the clipboard
// block and the one history of raster and vector steps.
#include <gtest/gtest.h>

#include "rastereditor/surface/tests/fixtures.h"
#include "rastereditor/surface/rasterbox.h"

#include <QDir>
#include <QTemporaryDir>

using namespace kavro::rsurface;

using namespace kavro::rsurface::testing;

namespace {

}  // namespace

TEST(SurfaceRasterBox, DefineSelectionCutsToTheRaster) {
    struct Case {
        int x, y, w, h;
        bool made;
        QRect bounds;
    };
    // On a raster of 20 by 20 a start at 15, 12 leaves 20 - 15 = 5 columns and 20 - 12 = 8 rows of
    // the 20 asked for. A rectangle with no width or wholly outside makes no selection at all, so
    // callers must expect a null FloatSel.
    const Case cases[] = {
        {0, 0, 10, 10, true, QRect(0, 0, 10, 10)},
        {15, 12, 20, 20, true, QRect(15, 12, 5, 8)},
        {3, 3, 0, 5, false, {}},
        {30, 30, 5, 5, false, {}},
    };
    for (const auto& c : cases) {
        TSGDrawBox box;
        box.SetBitmap(PatternRaster(20, 20));
        box.DefineSelection(c.x, c.y, c.w, c.h);
        ASSERT_EQ(box.FloatSel != nullptr, c.made) << c.x;
        // Nothing below may touch FloatSel when none was made.
        if (!c.made) continue;
        EXPECT_EQ(box.FloatSel->Bounds(), c.bounds);
        EXPECT_TRUE(box.FloatSel->OriginRect.isNull());
        // The corner asked for lies inside the raster in these cases, so the first pixel of the
        // selection is the raster's pixel at x, y.
        EXPECT_EQ(box.FloatSel->Bitmap.pixel(0, 0), box.Raster.pixel(c.x, c.y));
    }
}

TEST(SurfaceRasterBox, MergeAtAlpha128TakesHalfTheDifferenceRoundedDown) {
    TSGDrawBox box;
    QImage base(4, 1, QImage::Format_RGB888);
    base.fill(qRgb(101, 0, 255));
    box.SetBitmap(base);
    box.MakeSelection(QRect(0, 0, 4, 1), {});
    box.FloatSel->Bitmap.fill(qRgb(0, 101, 10));
    box.SelectionAlphaChannel = 128;
    // Called directly, because CommitSelection discards a selection that has not been moved.
    box.MergeSelection();
    // s + floor((p - s) / 2): 0 + 50, 101 + floor(-50.5), 10 + 122
    EXPECT_EQ(box.Raster.pixel(2, 0), qRgb(50, 50, 132));
    // At alpha 0 the first colour must come back exactly, with no rounding loss.
    EXPECT_EQ(BlendPixel(qRgb(9, 9, 9), qRgb(0, 255, 9), 0), qRgb(9, 9, 9));
    EXPECT_EQ(box.RasterStepCount(), 1);
}

TEST(SurfaceRasterBox, CtrlMoveLiftsOnceAndPlainMoveCopies) {
    // Shared by both halves: the first lifts the pixels out of the raster, the second floats a
    // copy.
    const QImage src = PatternRaster(30, 20);
    {
        TSGDrawBox box;
        box.SetBitmap(src);
        box.MakeSelection(QRect(2, 2, 5, 4), {});
        box.SetSelectionPosition(QPoint(10, 10), true);
        // The second Ctrl move finds the selection already lifted. Erasing again would cost a
        // second undo step, and undo would then need one press more than the user made edits.
        box.SetSelectionPosition(QPoint(12, 11), true);
        EXPECT_TRUE(box.FloatSel->Lifted);
        EXPECT_EQ(box.RasterStepCount(), 1);  // the origin erased once
        // Pixel 3, 3 lies in the origin, columns 2 to 6 and rows 2 to 5, which is left white by
        // the lift.
        EXPECT_EQ(box.Raster.pixel(3, 3), qRgb(255, 255, 255));
        box.CommitSelection();
        // The selection's first pixel came from 2, 2 and lands at its last position, 12, 11; the
        // stop at 10, 10 leaves no trace of its own.
        EXPECT_EQ(box.Raster.pixel(12, 11), src.pixel(2, 2));
        EXPECT_EQ(box.Raster.pixel(3, 3), qRgb(255, 255, 255));
        // Two steps back give the first pixels.
        EXPECT_TRUE(box.Undo());
        EXPECT_TRUE(box.Undo());
        // Converted first, since QImage treats images of different formats as unequal.
        EXPECT_EQ(box.Raster, src.convertToFormat(box.Raster.format()));
        EXPECT_FALSE(box.Undo());
    }
    {
        TSGDrawBox box;
        box.SetBitmap(src);
        box.MakeSelection(QRect(2, 2, 5, 4), {});
        box.SetSelectionPosition(QPoint(10, 10), false);
        // A plain move floats above the raster and writes nothing until it is committed.
        EXPECT_EQ(box.Raster, src);
        box.ClearSelection();  // discarded without merging
        EXPECT_EQ(box.Raster, src);
    }
}

// Selecting something and letting it go again must not cost an undo step, as the pixels would only
// be written back where they came from.
TEST(SurfaceRasterBox, UnmovedSelectionIsDiscardedOnCommit) {
    TSGDrawBox box;
    box.SetBitmap(PatternRaster(10, 10));
    box.MakeSelection(QRect(1, 1, 3, 3), {});
    box.CommitSelection();
    EXPECT_EQ(box.RasterStepCount(), 0);
    EXPECT_EQ(box.FloatSel, nullptr);
}

TEST(SurfaceRasterBox, ShapedSelectionMergesOnlyInsideItsOutline) {
    TSGDrawBox box;
    QImage base(20, 20, QImage::Format_RGB888);
    base.fill(qRgb(0, 0, 0));
    box.SetBitmap(base);
    // A triangle over the top-left half of the rectangle 0..10.
    box.MakeSelection(QRect(0, 0, 10, 10), {{0, 0}, {10, 0}, {0, 10}});
    box.FloatSel->Bitmap.fill(qRgb(255, 0, 0));
    // The outline travels with the selection. After the move, raster pixel 6, 6 is 1, 1 of the
    // selection and inside the triangle, while 14, 14 is 9, 9 and beyond its slanted edge, though
    // still inside the bounding rectangle.
    box.SetSelectionPosition(QPoint(5, 5), false);
    box.CommitSelection();
    EXPECT_EQ(box.Raster.pixel(6, 6), qRgb(255, 0, 0));
    EXPECT_EQ(box.Raster.pixel(14, 14), qRgb(0, 0, 0));
}

TEST(SurfaceRasterBox, IndexedRasterKeepsItsFormatAndPalette) {
    TSGDrawBox box;
    QImage mono(9, 5, QImage::Format_Mono);
    mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    mono.fill(1);
    box.SetBitmap(mono);
    box.MakeSelection(QRect(0, 0, 3, 3), {});
    box.FloatSel->Bitmap.fill(0);
    // The 3 by 3 selection now covers columns 5 to 7 and rows 1 to 3, so 6, 2 turns black. The
    // origin keeps its white because this is a move without Ctrl.
    box.SetSelectionPosition(QPoint(5, 1), false);
    box.CommitSelection();
    EXPECT_EQ(box.Raster.format(), QImage::Format_Mono);
    EXPECT_EQ(box.Raster.pixel(6, 2), qRgb(0, 0, 0));
    EXPECT_EQ(box.Raster.pixel(1, 1), qRgb(255, 255, 255));
}

TEST(SurfaceRasterBox, CopySpecialBlockPastesBackTheSameOutlineAndPixels) {
    TSGDrawBox box;
    box.SetBitmap(PatternRaster(30, 30));
    // The outline is given in raster coordinates, not relative to the rectangle; its least corner
    // is 5, 6, where the pasted copy is expected.
    box.MakeSelection(QRect(5, 6, 8, 7), {{5, 6}, {13, 6}, {9, 13}});
    EXPECT_FALSE(TSGDrawBox().CopySpecialBlock());  // no selection
    const auto block = box.CopySpecialBlock();
    ASSERT_TRUE(block);
    const auto outline = box.FloatSel->Outline;
    const QImage pixels = box.FloatSel->Bitmap;
    TSGDrawBox other;
    other.SetBitmap(PatternRaster(30, 30));
    ASSERT_TRUE(other.PasteSpecialBlock(*block));
    ASSERT_EQ(other.FloatSel->Outline.size(), outline.size());
    for (std::size_t i = 0; i < outline.size(); ++i) {
        EXPECT_EQ(other.FloatSel->Outline[i].X, outline[i].X);
        EXPECT_EQ(other.FloatSel->Outline[i].Y, outline[i].Y);
    }
    EXPECT_EQ(other.FloatSel->Position, QPoint(5, 6));  // the outline's minimum corner
    // The block carries its pixels as a BMP, which may come back in another format, so both sides
    // are brought to RGB32 before comparing.
    EXPECT_EQ(other.FloatSel->Bitmap.convertToFormat(QImage::Format_RGB32),
              pixels.convertToFormat(QImage::Format_RGB32));
    // A rectangular selection is not a special block.
    box.MakeSelection(QRect(0, 0, 3, 3), {});
    EXPECT_FALSE(box.CopySpecialBlock());
    // Four bytes are enough to read a count, but that count is far larger than the block.
    EXPECT_FALSE(other.PasteSpecialBlock("junk"));
}

// Raster steps and element steps are kept apart but undone as one history. Undo has to pick
// whichever is newer; emptying one kind before the other would bring things back in the wrong
// order.
TEST(SurfaceRasterBox, UndoTakesTheNewestStepOfEitherKind) {
    TSGDrawBox box;
    const QImage src = PatternRaster(10, 10);
    box.SetBitmap(src);
    box.Elements.Add(TaggedLine(1));
    box.Elements.Add(TaggedLine(2));
    box.DefineSelection(0, 0, 2, 2);
    box.SetSelectionPosition(QPoint(4, 4), false);
    box.CommitSelection();  // raster step
    const QImage painted = box.Raster;
    box.Selection.Add(0);
    // The commit has dropped the floating selection, so this deletes the selected element and not
    // pixels.
    box.DeleteSelection();  // vector step, newer
    ASSERT_EQ(box.Elements.Count(), 1);
    ASSERT_TRUE(box.Undo());
    EXPECT_EQ(box.Elements.Count(), 2);  // the elements came back first
    EXPECT_EQ(box.Raster, painted);
    ASSERT_TRUE(box.Undo());
    EXPECT_EQ(box.Raster, src);
    EXPECT_FALSE(box.Undo());
}

TEST(SurfaceLayers, DeleteAndMoveRules) {
    TSGLayers layers;
    // The transparency serves as a name tag, 0 to 2, so that the order can be read after deletions
    // and moves.
    for (int i = 0; i < 3; ++i) layers.Add(TSGLayer{QImage(1, 1, QImage::Format_RGB32), static_cast<std::uint8_t>(i), true});
    layers.Current = 0;
    layers.Delete(0);
    // The first layer has no previous one, so Current stays at 0 and now means the layer tagged 1.
    EXPECT_EQ(layers.Current, 0);
    EXPECT_EQ(layers.Items[0].Transparency, 1);
    // Down means towards higher indexes. Layer 1 is the last of two and cannot go further, which
    // is reported as -1; a move that works returns the new index.
    EXPECT_EQ(layers.MoveLayerDown(1), -1);
    EXPECT_EQ(layers.MoveLayerUp(0), -1);
    EXPECT_EQ(layers.MoveLayerUp(1), 0);
    EXPECT_EQ(layers.Items[0].Transparency, 2);
    layers.Delete(0);
    layers.Delete(0);
    // With no layers left Current must be -1, since 0 would point at nothing.
    EXPECT_EQ(layers.Current, -1);
}

// A rectangle copied and pasted elsewhere, against ImageMagick's crop and
// composite (paste_make_refs.sh makes the files).
TEST(SurfaceRasterBox, CopyPasteAgreesWithImageMagick) {
    struct Case {
        const char* in;
        const char* ref;
        bool mono;
        QRect from;
        QPoint to;
    };
    const Case cases[] = {
        {"paste_in1.png", "paste_ref1.png", true, QRect(3, 5, 11, 7), QPoint(20, 13)},
        {"paste_in24.png", "paste_ref24.png", false, QRect(2, 4, 13, 9), QPoint(25, 17)},
    };
    const std::string dir = std::string(KAVRO_SOURCE_DIR) + "/rastereditor/surface/tests/data/";
    for (const auto& c : cases) {
        QImage in(QString::fromStdString(dir + c.in)), ref(QString::fromStdString(dir + c.ref));
        ASSERT_FALSE(in.isNull()) << c.in;
        ASSERT_FALSE(ref.isNull()) << c.ref;
        in = c.mono ? in.convertToFormat(QImage::Format_Mono, {qRgb(0, 0, 0), qRgb(255, 255, 255)})
                    : in.convertToFormat(QImage::Format_RGB888);
        TSGDrawBox box;
        box.SetBitmap(in);
        box.MakeSelection(c.from, {});
        // Moved without Ctrl, so the origin stays as it was, just as in a crop composited over its
        // own source.
        box.SetSelectionPosition(c.to, false);
        box.CommitSelection();
        EXPECT_EQ(box.Raster.format(), in.format());
        // Must hold before the loop, which reads both images at the same coordinates.
        ASSERT_EQ(box.Raster.size(), ref.size());
        // Differences are counted and checked once, so a misplaced paste gives one message and not
        // one for each pixel. Alpha is left out of the comparison.
        int differ = 0;
        for (int y = 0; y < ref.height(); ++y)
            for (int x = 0; x < ref.width(); ++x)
                if (qRgb(qRed(box.Raster.pixel(x, y)), qGreen(box.Raster.pixel(x, y)), qBlue(box.Raster.pixel(x, y))) !=
                    qRgb(qRed(ref.pixel(x, y)), qGreen(ref.pixel(x, y)), qBlue(ref.pixel(x, y))))
                    ++differ;
        EXPECT_EQ(differ, 0) << c.in;
    }
}

TEST(SurfaceRasterBox, StepsDroppedByTheBudgetLeaveTheHistory) {
    TSGDrawBox box;
    const QImage src = PatternRaster(50, 50);
    box.SetBitmap(src);
    // Room for two copies of the raster, so the third whole-raster step already pushes out the
    // oldest one.
    box.RasterUndo.MemoryBudget = static_cast<std::int64_t>(src.sizeInBytes()) * 2;
    for (int i = 0; i < 4; ++i) {
        // The step has to be taken before painting, as it holds the raster as it was.
        box.PushRasterUndo();
        box.PaintPixel(i, 0, qRgb(255, 0, 255));
    }
    EXPECT_EQ(box.RasterUndo.Count(), 2);
    EXPECT_TRUE(box.Undo());
    EXPECT_TRUE(box.Undo());
    // A step dropped for memory must leave the joint history too, or Undo would find an entry with
    // nothing behind it. The two that remain go back to the state before pixel 2 was painted, so
    // pixels 0 and 1 stay.
    EXPECT_FALSE(box.Undo());
    EXPECT_EQ(box.Raster.pixel(1, 0), qRgb(255, 0, 255));  // older steps are gone
    EXPECT_NE(box.Raster.pixel(2, 0), qRgb(255, 0, 255));
}

// Tile steps keep only what was painted, and share the step limit with
// whole-raster steps.
TEST(SurfaceRasterBox, TileStepsTakeBackWhatWasPaintedInEveryFormat) {
    for (auto f : {QImage::Format_Mono, QImage::Format_Indexed8, QImage::Format_RGB888, QImage::Format_RGB32}) {
        TSGDrawBox box;
        QImage src = f == QImage::Format_Mono ? PatternRaster(600, 300, QImage::Format_RGB32).convertToFormat(f, Qt::ThresholdDither)
                                              : PatternRaster(600, 300, f);
        box.SetBitmap(src);
        // Opens the step before the first stroke, so the tiles are kept with their old contents.
        box.BeginTileStep();
        box.PaintLine(QPoint(0, 0), QPoint(599, 299), qRgb(0, 0, 0));  // crosses tiles, ends in the ragged last one
        box.PushRasterUndo();
        box.PaintPixel(5, 5, qRgb(255, 255, 255));
        box.BeginTileStep();
        box.PaintPixel(590, 290, qRgb(255, 255, 255));
        // Tile, whole, tile: both kinds count, and undoing all three has to alternate between
        // them. In the wrong order an older copy would be written over by a newer one and the
        // comparison with src would fail.
        EXPECT_EQ(box.RasterStepCount(), 3);
        ASSERT_TRUE(box.Undo());
        ASSERT_TRUE(box.Undo());
        ASSERT_TRUE(box.Undo());
        EXPECT_EQ(box.Raster, src) << f;
        EXPECT_FALSE(box.Undo());
    }
    TSGDrawBox box;
    box.SetBitmap(PatternRaster(20, 20));
    // One whole step and three tile steps make four against a limit of three, so the oldest has to
    // go whatever its kind. Tile steps in which nothing was painted count as well.
    box.RasterUndo.SetCapacity(3);
    box.PushRasterUndo();
    for (int i = 0; i < 3; ++i) box.BeginTileStep();
    EXPECT_EQ(box.RasterStepCount(), 3);
    EXPECT_EQ(box.RasterUndo.Count(), 0);  // the whole step was the oldest
}

TEST(SurfaceRasterBox, DeleteCutAndCropOfTheFloatingSelection) {
    const QImage src = PatternRaster(30, 20);
    {
        TSGDrawBox box;  // moved without Ctrl: a copy, the raster stays
        box.SetBitmap(src);
        box.MakeSelection(QRect(2, 2, 5, 4), {});
        box.SetSelectionPosition(QPoint(10, 10), false);
        box.DeleteSelection();
        EXPECT_EQ(box.Raster, src);
        // Deleting the floating copy changes no pixel of the raster but still takes one undo step.
        EXPECT_EQ(box.RasterStepCount(), 1);
        EXPECT_EQ(box.FloatSel, nullptr);
    }
    {
        TSGDrawBox box;  // lifted with Ctrl: the origin stays erased
        box.SetBitmap(src);
        box.MakeSelection(QRect(2, 2, 5, 4), {});
        box.SetSelectionPosition(QPoint(10, 10), true);
        box.DeleteSelection();
        EXPECT_EQ(box.Raster.pixel(3, 3), qRgb(255, 255, 255));
        // The lifted pixels are thrown away and not merged at their last position, so the raster
        // there keeps its own.
        EXPECT_EQ(box.Raster.pixel(11, 11), src.pixel(11, 11));
    }
    {
        TSGDrawBox box;  // an unmoved selection is erased where it lies
        box.SetBitmap(src);
        box.MakeSelection(QRect(2, 2, 5, 4), {});
        // Hands the pixels back and erases them from the raster in one call.
        const QImage cut = box.CutSelection();
        EXPECT_EQ(cut, src.copy(2, 2, 5, 4));
        EXPECT_EQ(box.Raster.pixel(3, 3), qRgb(255, 255, 255));
    }
    {
        TSGDrawBox box;  // all of it: no origin to erase
        box.SetBitmap(src);
        box.SelectAll();
        EXPECT_EQ(box.CutSelection(), src);
        EXPECT_EQ(box.Raster, src);
        EXPECT_EQ(box.FloatSel, nullptr);
    }
    {
        TSGDrawBox box;
        box.SetBitmap(src);
        box.MakeSelection(QRect(4, 3, 7, 5), {});
        box.Crop();
        EXPECT_EQ(box.Raster, src.copy(4, 3, 7, 5));
        // One undo must restore the old size along with the pixels.
        ASSERT_TRUE(box.Undo());
        EXPECT_EQ(box.Raster, src);
    }
}

// The same commands serve two targets: the floating selection if there is one, otherwise the whole
// raster. Undo has to return each change to the target it was made on.
TEST(SurfaceRasterBox, EffectsWorkOnTheSelectionWhenThereIsOne) {
    const QImage src = PatternRaster(12, 8);
    TSGDrawBox box;
    box.SetBitmap(src);
    box.MakeSelection(QRect(0, 0, 4, 4), {});
    const QImage before = box.FloatSel->Bitmap;
    box.FlipHorizontal();
    // The selection is four columns wide, so flipping brings column 3 to column 0.
    EXPECT_EQ(box.FloatSel->Bitmap.pixel(0, 0), before.pixel(3, 0));
    EXPECT_TRUE(box.FloatSel->Edited);
    EXPECT_EQ(box.Raster, src);
    ASSERT_TRUE(box.Undo());  // the selection's own step
    EXPECT_EQ(box.FloatSel->Bitmap, before);
    // Without this the grey conversion would go to the selection and leave the raster in colour.
    box.ClearSelection();
    box.GrayScale();
    const QRgb g = box.Raster.pixel(5, 5);
    EXPECT_EQ(qRed(g), qGreen(g));
    EXPECT_EQ(qGreen(g), qBlue(g));
    ASSERT_TRUE(box.Undo());
    EXPECT_EQ(box.Raster, src);
}

TEST(SurfaceRasterBox, ZoomAllShowsASmallRasterOneToOneCentred) {
    TSGDrawBox box;
    box.SetBitmap(PatternRaster(100, 60));
    box.ClientWidth = 300;
    box.ClientHeight = 200;
    box.Transformer.SetDeviceRect(0, 0, 299, 199);
    // Starts from a window far from the expected one, so values left unchanged cannot pass for the
    // result.
    box.Transformer.SetWorldWindow(0, 1000, 0, 1000);
    box.ZoomAll();
    EXPECT_EQ(box.PixelSize(), 1);
    // One raster pixel for each screen pixel leaves 300 - 100 = 200 columns and 200 - 60 = 140
    // rows free. Half of that lies before the raster, hence -100 and -70.
    EXPECT_DOUBLE_EQ(box.Transformer.X1, -100);
    EXPECT_DOUBLE_EQ(box.Transformer.Y1, -70);
}

TEST(SurfaceLayers, DeletingTheCurrentLayerMakesThePreviousCurrent) {
    TSGLayers layers;
    for (int i = 0; i < 3; ++i) layers.Add(TSGLayer{});
    // The middle layer, so that the previous one, the next one and "none" would each give a
    // different answer.
    layers.Current = 1;
    layers.Delete(1);
    EXPECT_EQ(layers.Current, 0);
}

TEST(SurfaceRasterBox, IntegratingElementsDrawsThemIntoTheRaster) {
    struct Case {
        bool selectedOnly, keep;
        int left;           // elements left afterwards
        bool firstDrawn;    // the unselected line at row 4
    };
    // Without selectedOnly both lines are drawn, although only one is selected. Keeping copies
    // changes the number of elements left but not the pixels.
    const Case cases[] = {{false, false, 0, true}, {false, true, 2, true}, {true, false, 1, false}, {true, true, 2, false}};
    for (const auto& c : cases) {
        TSGDrawBox box;
        QImage white(20, 12, QImage::Format_RGB888);
        white.fill(Qt::white);
        box.SetBitmap(white);
        for (double y : {4.0, 8.0}) {
            auto e = kavro::rdraw::NewElement(kavro::rdraw::kTypePolyLine, 0, true);
            e->Points.AddXY(2, y);
            e->Points.AddXY(17, y);
            e->EndUpdate();
            box.Elements.Add(std::move(e));
        }
        // Index 1 is the line at row 8, which is drawn in all four cases; the one at row 4 shows
        // whether the unselected line was spared.
        box.Selection.Add(1);
        if (c.selectedOnly) {
            if (c.keep) box.IntegrateSelectedElementsKeepCopies();
            else box.IntegrateSelectedElements();
        } else {
            if (c.keep) box.IntegrateElementsKeepCopies();
            else box.IntegrateElements();
        }
        EXPECT_EQ(box.Elements.Count(), c.left);
        // The selection is emptied even when the elements stay.
        EXPECT_EQ(box.Selection.Count(), 0);
        EXPECT_EQ(box.Raster.format(), QImage::Format_RGB888);
        EXPECT_EQ(box.Raster.pixel(10, 8), qRgb(0, 0, 0));
        EXPECT_EQ(box.Raster.pixel(10, 4) == qRgb(0, 0, 0), c.firstDrawn);
        ASSERT_TRUE(box.Undo());
        EXPECT_EQ(box.Raster, white);
    }
}

TEST(SurfaceRasterBox, NewSelectionsStartTheirToolWhereThePartSays) {
    TSGDrawBox box;
    box.ClientWidth = 100;
    box.ClientHeight = 60;
    box.SetBitmap(PatternRaster(40, 30));
    // Shown 1:1 and centred.
    EXPECT_DOUBLE_EQ(box.Transformer.X1, -30);
    EXPECT_DOUBLE_EQ(box.Transformer.Y1, -15);
    EXPECT_EQ(box.PixelSize(), 1);
    box.SelectAll();
    ASSERT_NE(box.FloatSel, nullptr);
    EXPECT_EQ(box.StackDepth(), 1);
    box.DefineSelection(2, 2, 5, 5);
    EXPECT_EQ(box.FloatSel->Bounds(), QRect(2, 2, 5, 5));
    // The new selection starts its tool in place of the first one's; the two must not pile up.
    EXPECT_EQ(box.StackDepth(), 1);
    // A pasted bitmap is 24-bit, under the client's top-left pixel, at least at 0, 0.
    QImage mono(6, 4, QImage::Format_Mono);
    // The palette is reversed, so index 1 is black. A paste that took the indexes for colours, or
    // assumed the usual order, would show up as white.
    mono.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    mono.fill(1);
    box.PasteBitmap(mono);
    EXPECT_EQ(box.FloatSel->Bitmap.format(), QImage::Format_RGB888);
    // The client's top-left pixel is at -30, -15, outside the raster, so each coordinate is raised
    // to 0.
    EXPECT_EQ(box.FloatSel->Position, QPoint(0, 0));
    // Still 100 by 60, so the scale stays at one to one; only the corner moves, now to a place
    // inside the raster.
    box.Transformer.SetWorldWindow(5, 105, 7, 67);
    box.PasteBitmap(mono);
    EXPECT_EQ(box.FloatSel->Position, QPoint(5, 7));
    EXPECT_EQ(box.FloatSel->Bitmap.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(box.StackDepth(), 1);
    // A block pastes at its outline's rounded least corner, not before 0.
    BitmapPts b;
    // The least corner is -3.6, 4.4. It rounds to -4, 4, and the negative part is raised to 0.
    b.outline = {{-3.6, 4.4}, {8, 4.4}, {8, 12}, {-3.6, 4.4}};
    b.bitmap = PatternRaster(12, 8);
    ASSERT_TRUE(box.PasteSpecialBlock(WriteBitmapPts(b)));
    EXPECT_EQ(box.FloatSel->Position, QPoint(0, 4));
    EXPECT_TRUE(box.HasSelectionOutline());
    EXPECT_EQ(box.StackDepth(), 1);
}

TEST(SurfaceRasterBox, HandleRectsSitOnTheCornersAndMiddles) {
    // Built from two corners, so its right and bottom edges are 30 and 20 themselves. Given as a
    // position and a size of 20 by 10 they would be 29 and 19, and the handles would sit one pixel
    // off.
    const QRect r(QPoint(10, 10), QPoint(30, 20));
    struct Case {
        int k, dpi;
        QRect want;
    };
    // Of the handles checked, 1 is the top-left corner, 2 the middle of the top edge, 5 the middle
    // of the right edge and 8 the bottom-right corner. Numbers outside 1 to 8 give an empty
    // rectangle.
    const Case cases[] = {
        {1, 96, QRect(QPoint(8, 8), QPoint(12, 12))},  // 96 / 24 = 4: two pixels each way
        {2, 96, QRect(QPoint(18, 8), QPoint(22, 12))},
        {5, 96, QRect(QPoint(28, 13), QPoint(32, 17))},
        {8, 96, QRect(QPoint(28, 18), QPoint(32, 22))},
        {8, 120, QRect(QPoint(27, 17), QPoint(33, 23))},  // 5 is odd: 6, three each way
        {8, 20, QRect(QPoint(29, 19), QPoint(31, 21))},   // never below one
        {0, 96, QRect()},
        {9, 96, QRect()},
    };
    for (const auto& c : cases) EXPECT_EQ(TSGDrawBox::HandleRect(r, c.k, c.dpi), c.want) << c.k << " " << c.dpi;
}

TEST(SurfaceRasterBox, FileNameLoadsAnExistingPictureOnly) {
    QTemporaryDir dir;
    TSGDrawBox box;
    const QImage before = box.Raster;
    EXPECT_FALSE(box.SetFileName(QDir(dir.path()).filePath("missing.png").toStdString()));
    // A failed load must leave the picture in the box as it was.
    EXPECT_EQ(box.Raster, before);
    const QString path = QDir(dir.path()).filePath("sheet.png");
    ASSERT_TRUE(PatternRaster(17, 9).save(path));
    EXPECT_TRUE(box.SetFileName(path.toStdString()));
    EXPECT_EQ(box.Raster.size(), QSize(17, 9));
    EXPECT_EQ(box.FileName, path.toStdString());
    box.ZoomToImage();  // the whole picture in view
    // Compared with bounds and not exact values, because the window may be wider or higher than
    // the picture to keep its proportions.
    EXPECT_LE(box.Transformer.X1, 0);
    EXPECT_GE(box.Transformer.X2, 17);
    EXPECT_LE(box.Transformer.Y1, 0);
    EXPECT_GE(box.Transformer.Y2, 9);
}
