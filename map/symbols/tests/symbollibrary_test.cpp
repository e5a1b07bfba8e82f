/*
 * Checks the symbol library at the level of bytes: small files are built in memory, parsed, and
 * compared with the expected tables, elements or error texts. The parsers return a ReadResult, so
 * a test asserts ok() before it uses value(), and error() is examined after a failure. Encoders
 * serve both as the source of input and as the round-trip check. Symbols and elements are numbered
 * from 1 in the index and in messages but stored from 0, so entry 4 of a test input is reported as
 * "symbol 5". The last tests cover element kinds, pen widths and the lookup from a code to its
 * symbol.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/codes/tkodk.h"
#include "map/symbols/symbollibrary.h"
#include "symbols_fixture.h"

using symbols_test::indexOf;
using symbols_test::oldIndex;

namespace {

// Builds an index of zero bytes and overwrites one entry from its start. The entry number counts
// from 0, so entry 2 starts at byte 24 and belongs to symbol 3. Bytes that are not given stay
// zero, which leaves Size at 0.0 when just First and Last are listed.
std::string withEntryBytes(std::size_t entry, std::initializer_list<int> bytes) {
    std::string b(SymbolIndexBytes, '\0');
    std::size_t at = entry * 12;
    for (int v : bytes) b[at++] = static_cast<char>(v);
    return b;
}

// Takes the string by value, so the caller's buffer stays as it was and can serve several cases.
// The eight bytes from at must lie inside the string, because memcpy does not extend it.
std::string withDouble(std::string b, std::size_t at, double v) {
    std::memcpy(b.data() + at, &v, sizeof v);  // the test machine is little-endian
    return b;
}

// Assembles a library in memory without reading files. ElementBytes has to agree with the element
// vector: four elements of 36 bytes give 144.
SymbolLibrary library(SymbolIndexTable index, std::vector<SymbolElement> elements) {
    SymbolLibrary lib;
    lib.Index = index;
    lib.Elements = std::move(elements);
    lib.ElementBytes = static_cast<std::int32_t>(lib.Elements.size() * SymbolElementSize);
    return lib;
}

SymbolElement line(double x1, double y1, double x2, double y2) { return {x1, y1, x2, y2, 'l', 0}; }

}  // namespace

// The twelve bytes are two 16-bit numbers followed by an 8-byte double. The bytes 02 01 become
// 0x0102, so swapped byte order would show at once.
TEST(SymbolIndexFile, LittleEndianEntriesOfTwelveBytes) {
    // Symbol 3: First 0x0102, Last 0x0203, Size 1.5 (0x3FF8000000000000).
    const std::string b = withEntryBytes(2, {0x02, 0x01, 0x03, 0x02, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F});
    ReadResult<SymbolIndexTable> r = ParseSymbolIndex(b);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r.value()[2], (SymbolIndexEntry {0x0102, 0x0203, 1.5}));
    EXPECT_EQ(r.value()[0], SymbolIndexEntry {});
    // Encoding must give back the same bytes, including the zeros of the unused entries.
    EXPECT_EQ(EncodeSymbolIndex(r.value()), b);

    // Only the first 12288 bytes count.
    ReadResult<SymbolIndexTable> longer = ParseSymbolIndex(b + std::string(100, '\x7F'));
    ASSERT_TRUE(longer.ok());
    EXPECT_EQ(longer.value(), r.value());
}

// The bytes FF FF read as a signed First of -1, and 00 80 as a Last of -32768. Size starts 4 bytes
// into an entry, so offset 7 * 12 + 4 = 88 is the Size of symbol 8. Each message must name the
// actual byte count or the one-based symbol number.
TEST(SymbolIndexFile, DamagedIndexesAreErrors) {
    const std::string good(SymbolIndexBytes, '\0');
    const struct {
        const char* what;
        std::string bytes;
        const char* mentions;
    } cases[] = {
        {"empty", "", "0 bajtów"},
        {"old length", std::string(OldSymbolIndexBytes, '\0'), "4096 bajtów"},
        {"one byte short", good.substr(1), "12287 bajtów"},
        {"negative first", withEntryBytes(4, {0xFF, 0xFF, 0x01, 0x00}), "symbol 5"},
        {"negative last", withEntryBytes(4, {0x01, 0x00, 0x00, 0x80}), "symbol 5"},
        {"last before first", withEntryBytes(1023, {0x05, 0x00, 0x04, 0x00}), "symbol 1024"},
        {"size not a number", withDouble(good, 7 * 12 + 4, std::numeric_limits<double>::quiet_NaN()), "symbol 8"},
        {"infinite size", withDouble(good, 4, -std::numeric_limits<double>::infinity()), "symbol 1"},
    };
    // The case name is streamed into each assertion, since the cases share the same lines and a
    // failure would not tell them apart.
    for (const auto& c : cases) {
        ReadResult<SymbolIndexTable> r = ParseSymbolIndex(c.bytes);
        ASSERT_FALSE(r.ok()) << c.what;
        EXPECT_NE(r.error().find(c.mentions), std::string::npos) << c.what << ": " << r.error();
    }
    // An empty symbol's Last is not looked at; one element (First = Last) is fine.
    EXPECT_TRUE(ParseSymbolIndex(withEntryBytes(0, {0x00, 0x00, 0x07, 0x00})).ok());
    // First = Last = 7 is a range of one element, so the order check must reject Last < First but
    // not equality.
    EXPECT_TRUE(ParseSymbolIndex(withEntryBytes(0, {0x07, 0x00, 0x07, 0x00})).ok());
}

// A record holds four doubles in bytes 0 to 31, then the kind at 32 and the width at 33. The
// unknown kind 'x' and the width 255 must survive the round trip unchanged.
TEST(SymbolElementFile, RecordsOfThirtySixBytes) {
    const std::vector<SymbolElement> elements {{1, -2, 3.25, 4e-3, 'l', 2}, {0, 0, 1.5, 0, 'e', 6}, {0, 0, 0, 0, 'x', 255}};
    const std::string bytes = EncodeSymbolElements(elements);
    ASSERT_EQ(bytes.size(), 3 * SymbolElementSize);
    EXPECT_EQ(bytes[32], 'l');
    EXPECT_EQ(bytes[33], 2);
    double y1 = 0;
    std::memcpy(&y1, bytes.data() + 8, 8);
    EXPECT_EQ(y1, -2);

    // Seven extra bytes make 115, and 115 / 36 leaves three whole records.
    ReadResult<std::vector<SymbolElement>> r = ParseSymbolElements(bytes + "partial");
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r.value(), elements);  // the partial record does not exist
}

// 1819 records take 65484 bytes, and the 21 bytes left up to 65505 are too few for another.
TEST(SymbolElementFile, OnlyTheFirst65505BytesCount) {
    // 1820 elements are 65520 bytes: the last one is cut and does not exist.
    std::vector<SymbolElement> many(1820, line(0, 0, 1, 1));
    // The last element differs from the others, so back() shows that the cut record was dropped
    // and not an earlier one.
    many.back() = line(9, 9, 9, 9);
    ReadResult<std::vector<SymbolElement>> r = ParseSymbolElements(EncodeSymbolElements(many));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value().size(), 1819u);
    EXPECT_EQ(r.value().back(), line(0, 0, 1, 1));
}

// Which fields are checked depends on the kind: a NaN in a field the kind does not use is
// accepted. The value 2e6 is finite yet refused, so there is a limit on magnitude as well.
TEST(SymbolElementFile, CoordinatesThatAKindUsesMustBeNumbers) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        SymbolElement element;
        bool ok;
    };
    const Case cases[] = {
        {{0, 0, 0, nan, 'l', 0}, false},
        {{0, 0, 0, inf, 'p', 0}, false},
        {{2e6, 0, 0, 0, '2', 0}, false},
        {{0, 0, nan, 0, 'k', 0}, false},   // the radius
        {{0, 0, 1, nan, 'e', 0}, true},    // a circle has no Y2
        {{0, 0, nan, nan, '1', 0}, true},  // one vertex: X1, Y1 only
        {{nan, 0, 0, 0, '1', 0}, false},
        {{nan, nan, nan, nan, 'z', 0}, true},  // ignored when drawn
        {{0, 0, 0, nan, 'A', 0}, false},   // sizes the old index
    };
    for (const Case& c : cases) {
        // A valid line comes first, so the message must count to "element 2" and cannot pass by
        // naming the first record.
        const std::vector<SymbolElement> v {line(0, 0, 1, 1), c.element};
        ReadResult<std::vector<SymbolElement>> r = ParseSymbolElements(EncodeSymbolElements(v));
        EXPECT_EQ(r.ok(), c.ok) << c.element.Kind << " " << c.element.X1 << " " << c.element.X2 << " " << c.element.Y2;
        if (!r.ok()) {
            EXPECT_NE(r.error().find("element 2"), std::string::npos) << r.error();
        }
    }
}

// 1825 records of 34 bytes are 62050 bytes, below the 65505 of the newer format, so here it is the
// record count of 1819 that cuts the list.
TEST(OldSymbolElementFile, RecordsOfThirtyFourBytesAtMost1819) {
    std::vector<SymbolElement> many(1825, line(0, 0, 1, 1));
    many[1] = {0, 0, 1.5, 0, 'e', 6};
    const std::string bytes = EncodeOldSymbolElements(many);
    ASSERT_EQ(bytes.size(), 1825 * OldSymbolElementSize);
    EXPECT_EQ(bytes[34 + 32], 'e');
    EXPECT_EQ(bytes[34 + 33], 6);
    // The input is 122 bytes: three whole records and 20 bytes of a fourth, which is dropped.
    ReadResult<std::vector<SymbolElement>> r = ParseOldSymbolElements(bytes.substr(0, 3 * 34 + 20));
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r.value(), std::vector<SymbolElement>(many.begin(), many.begin() + 3));
    // As many as the main program reads of the newer file.
    ASSERT_TRUE(ParseOldSymbolElements(bytes).ok());
    EXPECT_EQ(ParseOldSymbolElements(bytes).value().size(), 1819u);
    // Index 2 is the third record, hence "element 3" in the message.
    many[2].Y2 = std::numeric_limits<double>::quiet_NaN();
    const auto bad = ParseOldSymbolElements(EncodeOldSymbolElements(many));
    ASSERT_FALSE(bad.ok());
    EXPECT_NE(bad.error().find("element 3"), std::string::npos) << bad.error();
    // The raw records are there for the editor to repair.
    EXPECT_TRUE(std::isnan(DecodeSymbolElementRecords(EncodeOldSymbolElements(many), 34, 5)[2].Y2));
}

// The block has four elements, and each range is clipped to them. Symbol 3 asks for 4 to 9 and
// gets just element 4; symbol 4 asks for 6 to 8 and gets nothing. IsEmpty looks at the entry and
// not at the clipped result, so the two can disagree.
TEST(SymbolLibrary, ElementsOfASymbolAreOnlyThoseThatExist) {
    const std::vector<SymbolElement> block {line(0, 0, 1, 0), line(1, 0, 1, 1), line(1, 1, 0, 1), line(0, 1, 0, 0)};
    const SymbolLibrary lib = library(indexOf({{1, 2, 1}, {3, 4, 1}, {4, 9, 1}, {6, 8, 1}, {0, 3, 0}}), block);

    EXPECT_EQ(lib.ElementsOf(1).size(), 2u);
    EXPECT_EQ(lib.ElementsOf(2).front(), block[2]);
    EXPECT_EQ(lib.ElementsOf(3).size(), 1u);  // elements 5..9 are not in the block
    EXPECT_TRUE(lib.ElementsOf(4).empty());
    EXPECT_TRUE(lib.ElementsOf(5).empty());   // First 0: empty whatever Last says
    EXPECT_TRUE(lib.IsEmpty(5));
    EXPECT_FALSE(lib.IsEmpty(4));              // listed, though nothing of it exists
    for (int outside : {0, -1, 1025}) {
        EXPECT_EQ(lib.Entry(outside), nullptr);
        EXPECT_TRUE(lib.ElementsOf(outside).empty());
        EXPECT_TRUE(lib.IsEmpty(outside));
    }
    // Comparing addresses shows that Entry points into the library's own table, so the pointer
    // must not outlive the library.
    EXPECT_EQ(lib.Entry(1024), &lib.Index[1023]);
}

// The extent starts at the point 0,0 and grows with each element. Symbol 2 spans x 0..6 and y
// -1..2, so its sides are 6 and 3 and Size is 3. Symbol 10 takes elements 1 to 6: x -3..6 and y
// -6..8 give sides 9 and 14, so 9.
TEST(OldSymbolIndex, SizeIsTheSmallerSideOfAnExtentHoldingTheInsertionPoint) {
    const std::vector<SymbolElement> block {
        line(1, 1, 3, 2),                 // 1: x 0..3, y 0..2
        {5, 0, 1, 0, 'e', 0},             // 2, with 1: x 0..6, y -1..2
        {-1, -4, 2, 0, 'a', 0},           // 3: x -3..1, y -6..0
        {0, 0, 10, 0, 'k', 0},            // 4: discs add nothing
        {2, 3, 4, 8, 'A', 0},             // 5: x 0..4, y 0..8
        line(-1, -1, -2, -5),             // 6: x -2..0, y -5..0
    };
    ReadResult<SymbolIndexTable> r = ConvertOldSymbolIndex(
        oldIndex({{1, 1}, {1, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {0, 0}, {6, 40}, {30, 40}, {1, 6}}), block);
    ASSERT_TRUE(r.ok()) << r.error();
    const SymbolIndexTable& t = r.value();
    // Symbol 8 lists elements 6 to 40, of which just element 6 exists, so it gets the same 2 as
    // symbol 6. Symbol 9 starts beyond the block and gets 0.
    const double want[] = {2, 3, 4, 0, 4, 2, 0, 2, 0, 9};
    for (std::size_t i = 0; i < std::size(want); ++i) EXPECT_DOUBLE_EQ(t[i].Size, want[i]) << "symbol " << i + 1;
    EXPECT_EQ(t[0].First, 1);
    EXPECT_EQ(t[7].Last, 40);  // element numbers are kept, even beyond the block
    EXPECT_EQ(t[10], SymbolIndexEntry {});
}

// The length must match exactly here: one byte more is an error, whereas ParseSymbolIndex ignores
// a longer tail.
TEST(OldSymbolIndex, DamagedOldIndexesAreErrors) {
    EXPECT_FALSE(ConvertOldSymbolIndex(oldIndex({{1, 1}}) + "x", {}).ok());
    EXPECT_FALSE(ConvertOldSymbolIndex(std::string(SymbolIndexBytes, '\0'), {}).ok());
    ReadResult<SymbolIndexTable> backwards = ConvertOldSymbolIndex(oldIndex({{0, 0}, {5, 2}}), {});
    ASSERT_FALSE(backwards.ok());
    EXPECT_NE(backwards.error().find("symbol 2"), std::string::npos) << backwards.error();
    EXPECT_FALSE(ConvertOldSymbolIndex(oldIndex({{-3, 2}}), {}).ok());
}

// Kinds are case-sensitive: 'l' is 0, while 'L' falls into the common value 11 together with '0',
// 'A' and the zero byte.
TEST(SymbolLookups, KindsOfElements) {
    const std::pair<char, int> kinds[] = {{'l', 0}, {'e', 1}, {'a', 2}, {'1', 3}, {'2', 4}, {'p', 5},
                                          {'q', 6}, {'r', 7}, {'k', 8}, {'m', 9}, {'n', 10}, {'A', 11},
                                          {'L', 11}, {'0', 11}, {'\0', 11}};
    for (auto [kind, op] : kinds) EXPECT_EQ(SymbolElementKind(kind), op) << kind;
}

// The high four bits are ignored: 0xF5 counts as 5 and gives 3 pixels, and 0x10 counts as 0 and
// gives 1.
TEST(SymbolLookups, PenPixelsFromTheLowFourBits) {
    const std::pair<int, int> widths[] = {{0, 1}, {3, 1}, {4, 2}, {5, 3}, {6, 3}, {7, 4},
                                          {15, 4}, {0x10, 1}, {0x14, 2}, {0x1F, 4}, {0xF5, 3}};
    for (auto [width, pixels] : widths) EXPECT_EQ(SymbolPenPixels(static_cast<std::uint8_t>(width)), pixels) << width;
}

// The lookup goes by the first field of the record. A symbol number outside 1 to 1024 comes back
// as 0, as does a code without a record, so 0 means there is no symbol to draw.
TEST(SymbolLookups, SymbolOfACode) {
    tkodk d;
    for (const CodeRecord& r : std::vector<CodeRecord>{
             {1, "BUD", 101, 1, "Budynek", 1},
             {2, "DRZ", 701, 7, "Drzewo", 1024},
             {3, "SLP", 301, 3, "Słup", 1025},
             {4, "HYD", 401, 4, "Hydrant", -1},
             {5, "PKT", 201, 2, "Punkt", 0},
             {6, "REP", 202, 2, "Reper", 17},
         }) {
        d.Current = r;
        d.Post();
    }
    // Starts from another index order on purpose: after the lookups the table must stand on
    // "id_k", so a caller cannot rely on its former order being kept.
    d.SetIndexfieldnames("kod_z");
    const std::pair<int, int> cases[] = {{1, 1}, {2, 1024}, {3, 0}, {4, 0}, {5, 0}, {6, 17}, {99, 0}, {-2, 0}};
    for (auto [code, symbol] : cases) EXPECT_EQ(SymbolOfCode(d, code), symbol) << code;
    EXPECT_EQ(d.GetIndexfieldnames(), "id_k");

    // A null table is accepted and yields 0.
    EXPECT_EQ(SymbolOfCode(nullptr, 6), 0);
    EXPECT_EQ(SymbolOfCode(&d, 6), 17);
}
