// The raster undo list and the vector undo pool with its file.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

#include "rastereditor/drawing/stream.h"
#include "rastereditor/surface/tests/fixtures.h"
#include "rastereditor/surface/drawbox.h"
#include "rastereditor/surface/undo.h"

using namespace kavro::rsurface;

using namespace kavro::rsurface::testing;

namespace {

// The mark sits in the red channel, so an image popped later tells which push it came from. qRgb
// keeps eight bits a channel, so marks must stay within 0 to 255 to be told apart.
QImage Marked(int v) {
    QImage img(2, 2, QImage::Format_RGB32);
    img.fill(qRgb(v, 0, 0));
    return img;
}

// A file that cannot be opened gives an empty array, which differs from a new pool's file, as that
// already holds four bytes.
QByteArray FileBytes(const std::string& name) {
    QFile f(QString::fromStdString(name));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// The reader works on a view of b's own buffer, so b has to stay alive and unchanged while it
// reads.
std::int32_t Header(const QByteArray& b) {
    kavro::rdraw::ByteReader r(std::string_view(b.constData(), static_cast<std::size_t>(b.size())));
    return r.I32();
}

}  // namespace

TEST(SurfaceUndoImages, CapacityDropsTheOldestOnePerPush) {
    TSGUndoImageList list(10);
    for (int i = 0; i < 11; ++i) list.Push(Marked(i));
    EXPECT_EQ(list.Count(), 10);
    EXPECT_EQ(list.Pop().pixel(0, 0), qRgb(10, 0, 0));
    list.Push(Marked(10));
    // Nine images are left after the pop, and the push above makes ten again. Lowering the
    // capacity to 3 does not cut the list down to three, neither here nor at the next push.
    list.SetCapacity(3);
    list.Push(Marked(11));  // one image dropped, ten kept
    EXPECT_EQ(list.Count(), 10);
    // Zero and negative capacities are both raised to 1, so there is room for one image at the
    // least.
    list.SetCapacity(0);
    EXPECT_EQ(list.Capacity, 1);
    list.SetCapacity(-4);
    EXPECT_EQ(list.Capacity, 1);
}

TEST(SurfaceUndoImages, PopOfEmptyIsNullAndCaptionFollows) {
    TSGUndoImageList list;
    EXPECT_EQ(list.Capacity, 5);
    EXPECT_EQ(list.Caption(), "Cannot Undo");
    EXPECT_TRUE(list.Pop().isNull());
    QImage img = Marked(7);
    list.Push(img);
    img.fill(qRgb(0, 0, 0));  // the list keeps its own copy
    EXPECT_EQ(list.Caption(), "Undo");
    EXPECT_EQ(list.Pop().pixel(1, 1), qRgb(7, 0, 0));
}

TEST(SurfaceUndoPool, NewFileHoldsTheHeaderFourAndIsRemovedWithThePool) {
    std::string name;
    {
        TSGUndoPool pool("~UN");
        name = pool.FileName();
        const QByteArray b = FileBytes(name);
        ASSERT_EQ(b.size(), 4);
        EXPECT_EQ(Header(b), 4);
    }
    EXPECT_FALSE(QFile::exists(QString::fromStdString(name)));
}

TEST(SurfaceUndoPool, DeletionStepRecordsInSelectionOrderAndReadsBack) {
    TSGBaseDrawBox box;
    for (int i = 0; i < 9; ++i) box.Elements.Add(TaggedLine(i));
    box.Selection.Add(7);
    box.Selection.Add(3);
    box.Selection.Add(40);  // outside the list: skipped
    box.DeleteSelection();
    EXPECT_EQ(box.Elements.Count(), 7);
    const QByteArray b = FileBytes(box.UndoPool.FileName());
    // The header holds the offset where the records end. With the step just written that is the
    // file's size, and once the step is undone it is back at 4, the header's own length.
    EXPECT_EQ(Header(b), b.size());
    kavro::rdraw::ByteReader r(std::string_view(b.constData(), static_cast<std::size_t>(b.size())));
    r.I32();
    for (int expect : {7, 3}) {
        // A record is read as one byte, the element's index, then the element. Lines were added
        // with tags 0 to 8, so index and tag agree.
        EXPECT_EQ(r.U8(), 0);
        EXPECT_EQ(r.I32(), expect);
        auto e = kavro::rdraw::ReadElement(r, 0);
        EXPECT_EQ(e->Tag, expect);
    }
    EXPECT_TRUE(r.AtEnd());
    // Taking it back restores the list as it was.
    ASSERT_TRUE(box.UndoVectorStep());
    ASSERT_EQ(box.Elements.Count(), 9);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(box.Elements.Get(i)->Tag, i);
    EXPECT_EQ(Header(FileBytes(box.UndoPool.FileName())), 4);
    EXPECT_FALSE(box.UndoVectorStep());
}

TEST(SurfaceUndoPool, RecordingEmptiesTheRedoPool) {
    TSGBaseDrawBox box;
    box.Elements.Add(TaggedLine(1));
    // A step is put into the redo pool by hand, so that the deletion below has something to empty.
    box.RedoPool.Record(2, box.Elements, {0});
    ASSERT_GT(FileBytes(box.RedoPool.FileName()).size(), 4);
    box.Selection.Add(0);
    box.DeleteSelection();
    EXPECT_EQ(FileBytes(box.RedoPool.FileName()).size(), 4);
    EXPECT_EQ(box.RedoPool.StepCount(), 0);
}

TEST(SurfaceUndoPool, BeyondCapacityOnlyTheOldestIsForgotten) {
    kavro::rdraw::TSGElementList list;
    list.Add(TaggedLine(1));
    TSGUndoPool pool;
    pool.Capacity = 3;
    for (int i = 0; i < 4; ++i) pool.Record(2, list, {0});
    // With a capacity of 3 the fourth step still fits; the fifth pushes out the oldest and the
    // count stays at 4.
    EXPECT_EQ(pool.StepCount(), 4);
    pool.Record(2, list, {0});
    EXPECT_EQ(pool.StepCount(), 4);
    // The forgotten step's records stay in the file.
    pool.Clear(false);
    EXPECT_GT(pool.EndOffset(), 4);
}

TEST(SurfaceUndoImages, MemoryBudgetDropsTheOldestButKeepsTheNewest) {
    TSGUndoImageList list(10);
    QImage big(100, 100, QImage::Format_RGB32);  // 40,000 bytes
    list.MemoryBudget = 100000;
    for (int i = 0; i < 5; ++i) {
        big.fill(qRgb(i, 0, 0));
        list.Push(big);
    }
    // Two images take 80,000 bytes and a third would make 120,000, over the budget of 100,000. So
    // marks 3 and 4 remain, with 4 on top.
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Pop().pixel(0, 0), qRgb(4, 0, 0));
    list.MemoryBudget = 10;
    list.Push(big);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_GT(DefaultUndoBudget(), 0);
}
