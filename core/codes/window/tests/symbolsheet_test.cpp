// The symbol chooser's sheet: box sizes from the symbols' extents, the
// packing widest first, scrolling, clicks, the number field and drawing.
#include <gtest/gtest.h>

#include <QImage>

#include <vector>

#include "core/codes/window/symbolsheet.h"
#include "map/symbols/symbollibrary.h"

using kavro::codes::SymbolSheet;

namespace {

SymbolElement el(char kind, double x1, double y1, double x2 = 0, double y2 = 0) {
    SymbolElement e;
    e.Kind = kind;
    e.X1 = x1, e.Y1 = y1, e.X2 = x2, e.Y2 = y2;
    return e;
}

void addSymbol(SymbolLibrary& lib, int n, std::vector<SymbolElement> els) {
    SymbolIndexEntry& e = lib.Index[static_cast<std::size_t>(n - 1)];
    e.First = static_cast<std::int16_t>(lib.Elements.size() + 1);
    lib.Elements.insert(lib.Elements.end(), els.begin(), els.end());
    e.Last = static_cast<std::int16_t>(lib.Elements.size());
    e.Size = 1;
}

// A bar from the origin `length` mm across.
std::vector<SymbolElement> bar(double length) { return {el('l', 0, 0, length, 0)}; }

struct Sheet {
    SymbolLibrary lib;
    SymbolSheet make(std::int32_t symbol = 0) {
        return SymbolSheet(symbol, [this](int) -> const SymbolLibrary& { return lib; });
    }
};

const SymbolSheet::Entry& entryOf(const SymbolSheet& s, int symbol) {
    for (const auto& e : s.Entries())
        if (e.Symbol == symbol) return e;
    static const SymbolSheet::Entry none;
    ADD_FAILURE() << "no entry for symbol " << symbol;
    return none;
}

TEST(SymbolSheet, BoxSizesFollowTheExtent) {
    struct Case {
        std::vector<SymbolElement> elements;
        int height, width;
    };
    const std::vector<Case> cases = {
        {bar(2.39), 1, 1},
        {bar(2.4), 1, 2},   // 2.4 mm: a half that goes to the even 2
        {bar(45), 1, 16},
        {bar(80), 1, 16},
        {{el('k', 0, 0, 5)}, 4, 4},                   // a disc of radius 5 at the origin: 10 x 10 mm
        {{el('1', 3, 3)}, 2, 2},                       // the origin is always inside: 3 x 3 mm
        {{el('l', 0, 0, 0, 6.2)}, 3, 1},
        {{el('Z', 40, 40)}, 1, 1},                     // unknown kinds add nothing
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        Sheet t;
        addSymbol(t.lib, 7, cases[i].elements);
        const SymbolSheet s = t.make();
        ASSERT_EQ(s.Entries().size(), 1u) << i;
        EXPECT_EQ(s.Entries()[0].Height, cases[i].height) << i;
        EXPECT_EQ(s.Entries()[0].Width, cases[i].width) << i;
    }
}

TEST(SymbolSheet, WidestBoxesArePlacedFirstAndEqualOnesInSymbolOrder) {
    Sheet t;
    addSymbol(t.lib, 1, bar(1));    // 1 wide
    addSymbol(t.lib, 2, bar(8));    // 3 wide
    addSymbol(t.lib, 3, bar(8));    // 3 wide
    addSymbol(t.lib, 4, {el('l', 0, 0, 8, 6)});  // 3 wide, 3 high
    addSymbol(t.lib, 6, bar(45));   // 16 wide
    // Symbol 5 is empty and left out.
    const SymbolSheet s = t.make();
    ASSERT_EQ(s.Entries().size(), 5u);
    struct Where {
        int symbol, row, column;
    };
    for (const Where w : {Where{6, 0, 0}, Where{4, 1, 0}, Where{2, 1, 3}, Where{3, 1, 6}, Where{1, 1, 9}}) {
        EXPECT_EQ(entryOf(s, w.symbol).Row, w.row) << w.symbol;
        EXPECT_EQ(entryOf(s, w.symbol).Column, w.column) << w.symbol;
    }
    EXPECT_EQ(s.RowsUsed(), 4);
    // Every cell of a box names its entry.
    EXPECT_EQ(s.CellAt(3, 2), s.CellAt(1, 0));
    EXPECT_NE(s.CellAt(1, 0), 0);
    EXPECT_EQ(s.CellAt(2, 3), 0);
}

TEST(SymbolSheet, ScrollBarFromNineRowsOn) {
    for (const int rows : {8, 9, 12}) {
        Sheet t;
        for (int k = 1; k <= rows; ++k) addSymbol(t.lib, k, bar(45));
        const SymbolSheet s = t.make();
        EXPECT_EQ(s.RowsUsed(), rows);
        EXPECT_EQ(s.ScrollShown(), rows >= 9) << rows;
        EXPECT_EQ(s.ScrollMaximum(), rows >= 9 ? rows - 8 : 0) << rows;
        EXPECT_EQ(s.PictureWidth(), rows >= 9 ? 492 : 508) << rows;
    }
}

TEST(SymbolSheet, ClicksSelectOnlyBoxes) {
    Sheet t;
    addSymbol(t.lib, 3, bar(8));  // row 0, columns 0..2
    addSymbol(t.lib, 9, bar(1));  // row 0, column 3
    SymbolSheet s = t.make(9);
    EXPECT_EQ(s.Selected(), 2);  // the caller's symbol is marked at the start
    const int ox = (508 - 480) / 2, oy = (286 - 270) / 2;
    struct Case {
        int x, y;
        std::int32_t symbol;  // 0: nothing selected, the old choice stays
    };
    const Case cases[] = {
        {ox + 5, oy + 5, 3},
        {ox + 95, oy + 29, 9},
        {ox + 30 * 16 + 2, oy + 5, 9},  // right of the sixteenth column
        {ox + 5, oy + 31, 9},           // below the last used row
        {ox + 30 * 5, oy + 5, 9},       // an empty cell
    };
    for (const Case& k : cases) {
        s.Click(k.x, k.y);
        EXPECT_EQ(s.Current(), k.symbol) << k.x << "," << k.y;
        EXPECT_EQ(s.NumberText(), std::to_string(k.symbol));
    }
}

TEST(SymbolSheet, TypedNumbersSelectAndScrollIntoView) {
    Sheet t;
    for (int k = 1; k <= 12; ++k) addSymbol(t.lib, k, bar(45));
    SymbolSheet s = t.make();
    s.SetNumberText("12");  // row 11: its box ends on the last visible row
    EXPECT_EQ(s.Current(), 12);
    EXPECT_EQ(s.TopRow(), 4);
    s.SetNumberText("2");
    EXPECT_EQ(s.TopRow(), 1);
    s.SetNumberText("5");  // already in view
    EXPECT_EQ(s.TopRow(), 1);
    for (const char* text : {"77", "x", ""}) {
        s.SetNumberText(text);
        EXPECT_EQ(s.Selected(), 0) << text;
        EXPECT_EQ(s.Current(), 0) << text;
    }
    s.Scroll(3);
    EXPECT_EQ(s.TopRow(), 3);
    s.SetScale(2);  // the layout anew, from the top
    EXPECT_EQ(s.TopRow(), 0);
    s.ChooseNone();
    EXPECT_EQ(s.Current(), 0);
}

int blackInside(const QImage& img, int l, int t, int r, int b) {
    int n = 0;
    for (int y = t; y <= b; ++y)
        for (int x = l; x <= r; ++x) n += (img.pixel(x, y) & 0xFFFFFFu) == 0;
    return n;
}

TEST(SymbolSheet, DrawsBoxesSymbolsAndTheMark) {
    Sheet t;
    addSymbol(t.lib, 1, {el('2', -1, -1, 1, -1), el('p', 1, 1, -1, 1)});
    addSymbol(t.lib, 2, {el('1', 1, 0), el('a', 0, 0, 1)});  // an arc after one point: nothing
    SymbolSheet s = t.make();
    QImage img;
    s.Draw(img);
    ASSERT_EQ(img.width(), 508);
    ASSERT_EQ(img.height(), 286);
    const int ox = 14, oy = 8;
    const auto& square = entryOf(s, 1);
    const auto& arc = entryOf(s, 2);
    const int sl = ox + 30 * square.Column, st = oy + 30 * square.Row;
    // The filled square's middle is black; the arc's box holds only its outline.
    EXPECT_EQ(img.pixel(sl + 15 * square.Width, st + 15 * square.Height) & 0xFFFFFFu, 0u);
    const int al = ox + 30 * arc.Column, at = oy + 30 * arc.Row;
    EXPECT_EQ(blackInside(img, al + 3, at + 3, al + 30 * arc.Width - 3, at + 30 * arc.Height - 3), 0);
    EXPECT_GT(blackInside(img, al + 2, at + 2, al + 30 * arc.Width - 2, at + 2), 0);
    // Selecting inverts the box's inside.
    s.SetNumberText("2");
    QImage marked;
    s.Draw(marked);
    EXPECT_EQ(marked.pixel(al + 10, at + 10) & 0xFFFFFFu, 0u);
    EXPECT_EQ(marked.pixel(al + 2, at + 2) & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_EQ(marked.pixel(5, 5), img.pixel(5, 5));
}

}  // namespace
