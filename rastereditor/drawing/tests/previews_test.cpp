// List items of blocks and line styles.
#include <gtest/gtest.h>

#include <QImage>
#include <memory>
#include <string>

#include "platform/gdi/canvas.h"
#include "rastereditor/drawing/blocks.h"
#include "rastereditor/drawing/linetypes.h"
#include "rastereditor/drawing/previews.h"
#include "rastereditor/drawing/shapes.h"
#include "rastereditor/drawing/transformer.h"

using namespace kavro;
using namespace kavro::rdraw;

namespace {

// The canvas starts in a colour other than kBack, so pixels that an item did not fill can be told
// from those it did.
constexpr gdi::Colour kGrey = 0x303030;
constexpr gdi::Colour kBack = 0xE0F0FF;
constexpr gdi::Colour kLine = 0x0000C0;

std::unique_ptr<gdi::Canvas> Canvas() { return gdi::Canvas::bitmap(120, 40, kGrey); }

// Rows of the item where colour c shows in column x.
int CountInColumn(const gdi::Canvas& canvas, int x, gdi::Colour c) {
    // Counts matches over the whole column, not one unbroken stroke, so text in the same colour
    // adds to the result.
    int n = 0;
    for (int y = 0; y < canvas.height(); ++y) n += canvas.pixel(x, y) == c;
    return n;
}

// Height in rows of colour c in column x.
int Thickness(const gdi::Canvas& canvas, int x, gdi::Colour c) { return CountInColumn(canvas, x, c); }

// Pen and brush share one colour so that the whole square can be counted by it. The extent is
// updated after the element is added and before the list takes ownership of the block.
void AddSquareBlock(TSGBlocks& blocks) {
    auto b = std::make_unique<TSGBlock>(&blocks);
    auto r = std::make_unique<TSGRectangle>(TSGPoint{0, 0}, TSGPoint{10, 10});
    r->Brush.Color = 0x00C000;
    r->Pen.Color = 0x00C000;
    b->AddElement(std::move(r));
    b->UpdateExtent();
    blocks.AddBlock(std::move(b));
}

const gdi::Rect kItem{0, 0, 120, 40};

}  // namespace

TEST(BlockListItem, OutOfRangeDrawsNothing) {
    TSGBlocks blocks;
    TSGStylishGraphicsTransformer t(false);
    // These are the two indexes just outside the list. Not even the background may be filled for
    // them.
    for (int number : {-1, blocks.Count()}) {
        auto canvas = Canvas();
        const QImage before = *canvas->image();
        DrawBlockListItem(blocks, t, *canvas, ListItemLook{.drawEdge = true, .background = kBack}, kItem, number);
        EXPECT_TRUE(*canvas->image() == before) << number;
    }
}

TEST(BlockListItem, DrawsTheBlockInsideTheItem) {
    TSGBlocks blocks;
    AddSquareBlock(blocks);
    // The new block is the last one, so its index comes from the count and the test does not
    // assume that a new list starts empty.
    const int n = blocks.Count() - 1;
    TSGStylishGraphicsTransformer t(false);
    auto canvas = Canvas();
    DrawBlockListItem(blocks, t, *canvas, ListItemLook{.withNumber = false, .background = kBack}, kItem, n);
    // The square, grown by a twentieth each side, fills the item's height.
    int green = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x) green += canvas->pixel(x, y) == 0x00C000;
    // The square of 10 units grows to 11 with its margins and is fitted to 40 rows: 40 x 10 / 11
    // is about 36 pixels a side, or some 1300 in all, well above the limit of 900.
    EXPECT_GT(green, 30 * 30);
    EXPECT_EQ(canvas->pixel(60, 20), 0x00C000u);
    EXPECT_EQ(canvas->pixel(2, 20), kBack);
    // Selected: no fill, and the block is still drawn.
    auto selected = Canvas();
    DrawBlockListItem(blocks, t, *selected, ListItemLook{.withNumber = false, .selected = true}, kItem, n);
    EXPECT_EQ(selected->pixel(2, 20), kGrey);
    EXPECT_EQ(selected->pixel(60, 20), 0x00C000u);
}

TEST(BlockListItem, HexadecimalNumbersWidenFrom256Blocks) {
    const ListItemLook look{.withName = false, .hexadecimal = true, .background = kBack};
    // Block 11 is B in hexadecimal. The number of digits depends on how many blocks the list has,
    // not on the number shown: 255 blocks give "0B", 300 give "00B".
    for (int count : {255, 300}) {
        TSGBlocks blocks;
        while (blocks.Count() < count) blocks.AddBlock(std::make_unique<TSGBlock>());
        TSGStylishGraphicsTransformer t(false);
        auto canvas = Canvas();
        DrawBlockListItem(blocks, t, *canvas, look, kItem, 11);
        auto expected = Canvas();
        expected->fillSolidRect(kItem, kBack);
        expected->setTextColour(kListCaptionText);
        expected->textOut(1, 1, count >= 256 ? "00B" : "0B");
        EXPECT_TRUE(*canvas->image() == *expected->image()) << count;
    }
}

TEST(LineTypeListItem, NoneAndInsideFrame) {
    TSGStylishGraphicsTransformer t(false);
    const ListItemLook look{.withNumber = false, .background = kBack};
    auto none = Canvas();
    DrawLineTypeListItem(t, *none, 0, look, 3, kLine, kItem);
    auto expected = Canvas();
    expected->fillSolidRect(kItem, kBack);
    // The text is measured on a canvas of the same kind, so the expected position follows whatever
    // font is in use.
    const gdi::Size s = expected->textExtent("None");
    expected->setTextColour(kLine);
    expected->textOut((120 - s.cx) / 2, (40 - s.cy) / 2, "None");
    EXPECT_TRUE(*none->image() == *expected->image());

    auto frame = Canvas();
    DrawLineTypeListItem(t, *frame, 6, look, 3, kLine, kItem);
    // Near the ends, where no text is, a one-pixel line.
    EXPECT_EQ(Thickness(*frame, 8, kLine), 1);
    // Column 60 crosses the caption, which is drawn in the line's colour, so more than the single
    // line pixel is counted there.
    EXPECT_GT(Thickness(*frame, 60, kLine), 1);
}

TEST(LineTypeListItem, WidthsAreWholePointsAndDashesThin) {
    TSGStylishGraphicsTransformer t(false);
    const ListItemLook look{.withNumber = false, .background = kBack};
    auto draw = [&](int style, double width) {
        auto c = Canvas();
        DrawLineTypeListItem(t, *c, style, look, width, kLine, kItem);
        return c;
    };
    // Fractions of a point are dropped, so 2.7 draws as 2, and a width of 0 draws as 1.
    const auto w27 = draw(1, 2.7), w2 = draw(1, 2), w3 = draw(1, 3), w0 = draw(1, 0), w1 = draw(1, 1);
    EXPECT_TRUE(*w27->image() == *w2->image());
    EXPECT_FALSE(*w27->image() == *w3->image());
    EXPECT_TRUE(*w0->image() == *w1->image());
    // Two points at 96 dpi are three pixels.
    EXPECT_EQ(Thickness(*w2, 60, kLine), 3);
    const auto dot27 = draw(3, 2.7), dot1 = draw(3, 1);
    EXPECT_TRUE(*dot27->image() == *dot1->image());
    // One column may fall into a gap between dots, so two neighbours are added up; a line one
    // pixel thick gives at most 2.
    EXPECT_LE(Thickness(*dot27, 60, kLine) + Thickness(*dot27, 61, kLine), 2);
    // Selected: the line in the highlight text colour.
    auto sel = Canvas();
    DrawLineTypeListItem(t, *sel, 1, ListItemLook{.withNumber = false, .selected = true}, 1, kLine, kItem);
    // The selected look replaces kLine, which is passed in but must not be the colour of the line.
    EXPECT_EQ(Thickness(*sel, 60, kListHighlightText), 1);
}

TEST(LineTypeListItem, RasterLineTypes) {
    TSGRasterLineTypes& global = SGRasterLineTypes();
    global.Clear();
    QImage dash(6, 1, QImage::Format_RGB32);
    dash.fill(qRgb(255, 255, 255));
    for (int x = 0; x < 3; ++x) dash.setPixel(x, 0, qRgb(0, 0, 0));
    global.AddFromBitmap(dash, "dash");
    TSGStylishGraphicsTransformer t(false);
    const ListItemLook look{.withNumber = false, .background = kBack};
    auto c = Canvas();
    // Style 7 is the first global line type. The width of 5 must not thicken it, or the gaps of
    // three pixels below would close up.
    DrawLineTypeListItem(t, *c, 7, look, 5, kLine, kItem);
    int row = -1;
    for (int y = 0; y < 40 && row < 0; ++y)
        if (c->pixel(60, y) == kLine || c->pixel(61, y) == kLine || c->pixel(62, y) == kLine) row = y;
    // The row stays -1 when no line was found, and stopping here keeps the scan below from reading
    // outside the canvas.
    ASSERT_GE(row, 0);
    std::string scan;
    for (int x = 0; x < 120; ++x) scan += c->pixel(x, row) == kLine ? '#' : '.';
    // Searches for the dashes anywhere in the row, so the test does not depend on the margin at
    // which the line starts.
    EXPECT_NE(scan.find("###...###...###"), std::string::npos) << scan;
    // A style naming no line type: the fill only.
    auto missing = Canvas();
    DrawLineTypeListItem(t, *missing, 8, look, 1, kLine, kItem);
    auto filled = Canvas();
    filled->fillSolidRect(kItem, kBack);
    EXPECT_TRUE(*missing->image() == *filled->image());
    // Leaves the shared list empty, so that tests which run later in the same process do not find
    // this line type.
    global.Clear();
}
