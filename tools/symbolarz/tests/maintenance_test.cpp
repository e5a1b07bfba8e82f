/*
 * Builds small symbol stores in memory, runs the library-wide maintenance steps on them (text
 * import, renumbering, circle and width changes, overflow repair, export) and checks the resulting
 * index ranges and elements. An import goes through two stages: ParseImportText turns text into
 * blocks or an error naming the line, and ApplyImport puts the blocks into a store, returning an
 * empty string on success. In a store each symbol owns a run of the shared element list, so a
 * change to one symbol moves the First and Last of the symbols behind it. Many checks therefore
 * look at a neighbour as well as at the symbol that was changed. The export test is the one that
 * goes through library files on disk.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tools/symbolarz/maintenance.h"
#include "tools/symbolarz/tests/libraryfixture.h"

namespace {

using namespace kavro::symbolarz;
using kavro::symbolarz::testing::Lib;
using kavro::symbolarz::testing::LibraryFolder;

// Symbol numbers and element positions count from 1, and First..Last includes both ends. First has
// to be taken before the elements are appended and Last after. With {3: two, 7: one, 9: three} the
// entries become 1..2, 3..3 and 4..6. The pairs must come in ascending number order if the
// elements are to lie in symbol order.
SymbolStore storeWith(std::initializer_list<std::pair<int, std::vector<SymbolElement>>> symbols) {
    SymbolStore s;
    for (const auto& [n, el] : symbols) {
        StoreEntry& e = s.Index[static_cast<std::size_t>(n - 1)];
        e.First = static_cast<std::int16_t>(s.Total() + 1);
        s.Elements.insert(s.Elements.end(), el.begin(), el.end());
        e.Last = static_cast<std::int16_t>(s.Total());
    }
    return s;
}

// Copies the span into a vector, so that the result can be compared with a literal list and stays
// valid when the store changes.
std::vector<SymbolElement> of(const SymbolStore& s, int n) {
    const auto span = s.ElementsOf(n);
    return {span.begin(), span.end()};
}

const SymbolElement L {0, 0, 1, 1, 'l', 0};

// A block starts with symbol number, insertion point X and Y, and line count. X grows upwards in
// the text but Y grows downwards in the library, so (101, 203) seen from (100, 200) becomes (3,
// -1). The disc takes its radius from the fifth figure, 0.25, and its second point is not used.
// The line with code 11 is skipped, which leaves symbol 7 with two elements out of three lines.
TEST(SymbolImport, BlocksReplaceTheirSymbolsInLibraryCoordinates) {
    SymbolStore s = storeWith({{3, {L, L}}, {7, {L}}, {9, {L, L, L}}});
    // A block carries no flag, so a value set by hand beforehand shows whether the import leaves
    // it alone.
    s.Index[6].Flag = 0;
    // Insertion point X 100, Y 200: a point at X 101, Y 203 is 3 mm right and 1 mm up.
    const auto blocks = ParseImportText(
        "7 100 200 3\n"
        "101 203 100 200 0 0\n"
        "100 200 99 200 0.25 3 a disc\n"
        "1 1 1 1 0 11\n"
        "3 0 0 0\n");
    ASSERT_TRUE(blocks.ok()) << blocks.error();
    ASSERT_EQ(ApplyImport(s, blocks.value()), "");
    EXPECT_EQ(of(s, 7), (std::vector<SymbolElement> {{3, -1, 0, 0, 'l', 0}, {0, 0, 0.25, 0, 'k', 0}}));
    EXPECT_EQ(s.Index[6].Flag, 0);
    EXPECT_FALSE(s.HasElements(3));  // n = 0 empties it
    // Symbol 3 gave up elements 1..2 and symbol 7 grew from one to two, so 7 now holds 1..2 and 9
    // holds 3..5: 6 - 2 - 1 + 2 = 5 in total.
    EXPECT_EQ(s.Index[6].First, 1);
    EXPECT_EQ(s.Index[8].First, 3);
    EXPECT_EQ(s.Total(), 5);
}

// The block is well formed, so it still replaces symbol 5, but its single line yields no element.
// The two old elements go, and symbol 6 moves from position 4 to 2.
TEST(SymbolImport, AnOnlyUnknownCodeLeavesTheSymbolEmpty) {
    SymbolStore s = storeWith({{2, {L}}, {5, {L, L}}, {6, {L}}});
    ASSERT_EQ(ApplyImport(s, ParseImportText("5 0 0 1\n0 0 1 1 0.5 11\n").value()), "");
    EXPECT_FALSE(s.HasElements(5));
    EXPECT_EQ(s.Index[5].First, 2);
    EXPECT_EQ(s.Index[5].Last, 2);
    EXPECT_EQ(s.Total(), 2);
}

TEST(SymbolImport, ArcCentreSideFollowsTheRadiusSign) {
    // Chord from (0, 0) to (2, 0) in library coordinates, radius ±√2: the
    // centre 1 mm off the chord's middle.
    const double r = std::sqrt(2.0);
    SymbolStore s;
    // Half the chord is 1, so the centre lies sqrt(2 - 1) = 1 from its middle, at Y -1 for a
    // positive radius and Y 1 for a negative one. Both rounds use the same store, the second
    // import replacing the first arc.
    for (double e : {r, -r}) {
        char buf[128];
        // Seventeen significant digits bring a double back unchanged from text, which is what
        // allows the exact comparison of X2 further down.
        std::snprintf(buf, sizeof buf, "1 0 0 1\n0 0 0 2 %.17g 1\n", e);
        ASSERT_EQ(ApplyImport(s, ParseImportText(buf).value()), "");
        const auto el = of(s, 1);
        ASSERT_EQ(el.size(), 2u);
        // An arc takes two elements: a '2' with both end points, then an 'a' with the centre in
        // X1, Y1 and the signed radius in X2.
        EXPECT_EQ(el[0].Kind, '2');
        EXPECT_EQ(el[1].Kind, 'a');
        EXPECT_NEAR(el[1].X1, 1, 1e-12);
        EXPECT_NEAR(el[1].Y1, e > 0 ? -1 : 1, 1e-12);
        EXPECT_EQ(el[1].X2, e);
    }
}

// An import text and the part of the error message that names the faulty line.
struct Refused {
    const char* text;
    const char* says;
};

TEST(SymbolImport, FaultyBlocksAreRefusedWithTheirLineAndChangeNothing) {
    const std::vector<Refused> cases {
        {"1 0 0 1\n0 0 0 1 0 0\n1025 0 0 1\n0 0 0 1 0 0\n", "Wiersz 3"},
        {"0 0 0 1\n0 0 0 1 0 0\n", "Wiersz 1"},
        {"5 0 0 -1\n", "Wiersz 1"},
        {"5 0 0 2000\n", "Wiersz 1"},
        {"5 0 0 2\n0 0 0 1 0 0\n", "Wiersz 3"},                  // a line missing at the end
        {"5 0 0 1\n0 0 0 4 1.5 1\n", "Wiersz 2"},                 // radius shorter than half the chord
        {"5 0 0 1\n\n\n1 1 1 1 1 1\n", "Wiersz 4"},               // an empty chord
        {"5 0 0 1\n0 0 x 1 0 0\n", "Wiersz 2"},
        {"5 0 0 1\n0 0 nan 1 0 0\n", "Wiersz 2"},
        {"5 0 0 1\n0 0 1e300 1 0 0\n", "Wiersz 2"},
        {"5.5 0 0 1\n0 0 0 1 0 0\n", "Wiersz 1"},
        {"5 0 0 1\n0 0 0 1 0 0.5\n", "Wiersz 2"},
    };
    for (const Refused& c : cases) {
        const auto r = ParseImportText(c.text);
        ASSERT_FALSE(r.ok()) << c.text;
        EXPECT_NE(r.error().find(c.says), std::string::npos) << c.text << " -> " << r.error();
    }
    // A store that would overflow: refused as a whole, the blocks before included.
    SymbolStore s = storeWith({{5, {L}}, {6, std::vector<SymbolElement>(1800, L)}});
    const SymbolStore before = s;
    std::string text = "4 0 0 1\n0 0 0 1 0 0\n5 0 0 20\n";
    for (int i = 0; i < 20; ++i) text += "0 0 0 1 0 0\n";
    // Parsing succeeds because each block is valid by itself; the overflow shows only against the
    // store's contents.
    const auto blocks = ParseImportText(text);
    ASSERT_TRUE(blocks.ok()) << blocks.error();
    const std::string err = ApplyImport(s, blocks.value());
    EXPECT_NE(err.find("Wiersz 3"), std::string::npos) << err;
    EXPECT_EQ(s.Elements, before.Elements);
    EXPECT_EQ(s.Index, before.Index);
}

// A number counts as used if any scale has elements under it. Here 3, 7 and 900 are in use, so
// they become 1, 2 and 3 in all four stores, and a symbol keeps one number across its scales.
// Store 0 has nothing under 7 and so has a gap at 2.
TEST(SymbolRenumbering, KeepsTheOrderAndMovesAllScales) {
    std::array<SymbolStore, ScaleCount> stores {storeWith({{3, {L}}, {900, {L, L}}}), storeWith({{7, {L}}}),
                                                storeWith({}), storeWith({{900, {L}}})};
    // Symbol 900 gets a flag of 0 to show that the flag travels with the symbol to number 3.
    stores[0].Index[899].Flag = 0;
    Renumber(stores);
    EXPECT_EQ(stores[0].Index[0].First, 1);
    EXPECT_EQ(stores[0].Index[2].Last, 3);
    EXPECT_EQ(stores[0].Index[2].Flag, 0);
    EXPECT_FALSE(stores[0].HasElements(2));
    EXPECT_TRUE(stores[1].HasElements(2));
    EXPECT_TRUE(stores[3].HasElements(3));
    // The entries behind the last used number must be back at their defaults, or a moved symbol
    // would still be found under its old number.
    for (int n = 4; n <= SymbolCount; ++n)
        for (const SymbolStore& s : stores) ASSERT_EQ(s.Index[static_cast<std::size_t>(n - 1)], StoreEntry {}) << n;
}

TEST(SymbolBulkChanges, SmallCirclesAndWidths) {
    // The limit includes 0.15 and leaves out 0.16. Both the outline kind 'e' and the filled kind
    // 'n' are doubled.
    SymbolStore s = storeWith({{1, {{0, 0, 0.15, 0, 'e', 0}, {0, 0, 0.16, 0, 'k', 0}, {0, 0, 0.1, 0, 'a', 0},
                                    {0, 0, 0.05, 0, 'n', 0}}}});
    EXPECT_TRUE(DoubleSmallCircles(s));
    EXPECT_EQ(s.Elements[0].X2, 0.3);
    EXPECT_EQ(s.Elements[1].X2, 0.16);
    EXPECT_EQ(s.Elements[2].X2, 0.1);  // arcs stay
    EXPECT_EQ(s.Elements[3].X2, 0.1);

    SymbolDrawing d;
    const std::vector<Unit> pts {{0, 0}, {1, 1}};
    d.AddPolyline(pts, 'l', 0);
    d.AddCircle({1, 1}, 3, 'e', 0);
    d.AddCircle({1, 1}, 3, 'e', 2);
    d.AddArc(*ArcThrough({0, 0}, {4, 0}, {2, 2}, 0));
    SymbolDrawing w = d;
    // Width 0 becomes 1 in lines, circles and arcs alike; the circle of width 2 keeps its own.
    WidenThinLines(w);
    EXPECT_EQ(w.Polylines[0].Width, 1);
    EXPECT_EQ(w.Circles[0].Width, 1);
    EXPECT_EQ(w.Circles[1].Width, 2);
    EXPECT_EQ(w.Arcs[0].Width, 1);
    EXPECT_TRUE(w.Changed);
    SymbolDrawing z = d;
    // Replaces width 0 by 5. The three switches stand for polylines, circles and arcs, so with the
    // middle one off the circle stays at 0.
    ReplaceWidth(z, 0, 5, true, false, true);
    EXPECT_EQ(z.Polylines[0].Width, 5);
    EXPECT_EQ(z.Circles[0].Width, 0);
    EXPECT_EQ(z.Arcs[0].Width, 5);
}

class SymbolExport : public LibraryFolder {};

TEST_F(SymbolExport, RepairsOverflowedNumbersInTheStoreAndWritesTheText) {
    // The repair takes 107374182 off a figure that has run over, which brings this one back to
    // 100.5. The neighbouring 100000000.0 is large too, but stays as it is.
    const double big = 100.5 + 107374182.0;
    Lib lib;
    lib.put(2, {{big, 100000000.0, 1, 2, 'l', 3}}, 1);
    lib.scale(1).put(4, {{0, 0, 0.5, 0, 'e', 0}}, 0);
    write(lib);
    // An overflowed size at 1:1000 turned the symbol's flag.
    std::string index = read(folder() + ::SymbolIndexFileName(1));
    SymbolIndexTable t = ParseSymbolIndex(index).value();
    // The sign of Size carries the flag: a negative size loads as flag 0, and the repair turns it
    // back to 1.
    t[3].Size = -107374182.0 + 1.0;
    write(folder() + ::SymbolIndexFileName(1), EncodeSymbolIndex(t));
    const auto filesBefore = bytes();

    SymbolEditor ed = load();
    EXPECT_EQ(ed.Stores[1].Index[3].Flag, 0);
    EXPECT_TRUE(RepairOverflow(ed.Stores));
    EXPECT_EQ(ed.Stores[0].Elements[0].X1, big - 107374182.0);
    EXPECT_EQ(ed.Stores[0].Elements[0].Y1, 100000000.0);
    EXPECT_EQ(ed.Stores[1].Index[3].Flag, 1);
    // A second pass finds nothing to mend and says so by returning false.
    EXPECT_FALSE(RepairOverflow(ed.Stores));
    const std::string text = ExportText(ed.Stores);
    // Repair and export work on the loaded stores, so the files must still hold the overflowed
    // figures.
    EXPECT_EQ(kavro::symbolarz::testing::Differing(bytes(), filesBefore), "");
    // Figures are padded to eight characters with three decimals; longer ones such as
    // 100000000.000 simply run wider. Elements are numbered from 1 again in each scale.
    EXPECT_EQ(text.substr(0, text.find("plik 1")),
              "plik 0\r\nsr data\r\n2\t1\t1\t100000000.000\r\nsr1 data\r\n"
              "1\t 100.500\t100000000.000\t   1.000\t   2.000\tl\t3\r\n");
    EXPECT_NE(text.find("plik 1\r\nsr data\r\n4\t1\t1\t   1.000\r\nsr1 data\r\n1\t   0.000\t   0.000\t   0.500\t   0.000\te\t0\r\n"),
              std::string::npos)
        << text;
    // A scale without symbols still gets its headings.
    EXPECT_NE(text.find("plik 3\r\nsr data\r\nsr1 data\r\n"), std::string::npos);
}

}  // namespace
