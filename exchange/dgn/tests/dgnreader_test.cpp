// Designs read into items: what is refused, the coordinates of GDAL's
// designs where ogrinfo reads them (data/gdal_2000_reference.txt, written by
// make_references.py), complex chains joined, counts checked, the end of
// the elements, colours and texts.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "exchange/dgn/dgnreader.h"
#include "exchange/dgn/tests/dgnbuild.h"

namespace dgnreader_test {

using namespace dgn_test;

// A file that cannot be opened gives an empty string, which the reader refuses, so a missing data
// file shows up as a failed error check in the test.
std::string readData(const std::string& name) {
    std::ifstream in(std::string(KAVRO_SOURCE_DIR) + "/exchange/dgn/tests/data/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The default palette of these tests: entry i is i x 0x010101, so a colour shows which entry it
// was taken from; entry 4 is 0x040404.
const std::array<std::uint32_t, 256> kGrey = [] {
    std::array<std::uint32_t, 256> t{};
    for (int i = 0; i < 256; ++i) t[i] = static_cast<std::uint32_t>(i) * 0x010101u;
    return t;
}();

DgnDesign read(const std::string& bytes) { return ReadDgn(bytes, kGrey); }

// n vertices 1000 UOR apart in x, which is 0.1 master unit at 10000 UOR. Since x keeps rising, no
// two vertices coincide and a run is never closed by accident; x0 shifts the whole run.
std::vector<Xy> run(int n, std::int32_t x0 = 0) {
    std::vector<Xy> v;
    for (int i = 0; i < n; ++i) v.push_back({x0 + i * 1000, (i % 7) * 500});
    return v;
}

TEST(DgnReaderTest, RefusesWhatIsNoV7Design) {
    // UORs per master unit are the product of the two arguments, so a zero in either one leaves no
    // scale and leads to the same refusal.
    std::string zeroUor = Tcb(0, 10);
    std::string noSub = Tcb(1000, 0);
    std::string ole("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    ole += std::string(1600, '\0');
    std::string type8 = Tcb();
    // The low seven bits of byte 1 are the element type. The control block has type 9, so 8 makes
    // the first element something else.
    type8[1] = 0x08;
    struct Case {
        const char* what;
        std::string bytes;
        const char* error;
    };
    for (const Case& c : {Case{"V8", ole, "Plik jest projektem DGN V8; czytane są tylko projekty DGN V7"},
                          Case{"text", "0\r\nSECTION\r\n", "Plik nie jest projektem DGN V7"},
                          Case{"empty", "", "Plik nie jest projektem DGN V7"},
                          Case{"not a TCB", type8, "Plik nie jest projektem DGN V7"},
                          Case{"cut TCB", Tcb().substr(0, 1200), "Projekt DGN jest ucięty w bloku sterującym"},
                          Case{"0 sub-units", zeroUor, "Projekt DGN nie ma jednostek roboczych (0 UOR na jednostkę główną)"},
                          Case{"0 UOR", noSub, "Projekt DGN nie ma jednostek roboczych (0 UOR na jednostkę główną)"}}) {
        SCOPED_TRACE(c.what);
        // A good chain follows each refused start, so the empty item list shows that the reader
        // stops at the error and does not go on to the elements behind it.
        const DgnDesign d = read(c.bytes + Chain(4, 1, run(3)) + End());
        EXPECT_EQ(d.error, c.error);
        EXPECT_TRUE(d.items.empty());
    }
    // A 3-D control block (C8) and GDAL's seed are designs.
    EXPECT_EQ(read(Tcb(1000, 10, 0, 0, true) + End()).error, "");
    const DgnDesign seed = read(readData("seed_2d.dgn"));
    EXPECT_EQ(seed.error, "");
    EXPECT_GT(seed.uorPerMaster, 0);
}

TEST(DgnReaderTest, GdalDesignIn2000SystemReadsAsOgrinfo) {
    const DgnDesign d = read(readData("gdal_2000.dgn"));
    ASSERT_EQ(d.error, "");
    std::istringstream ref(readData("gdal_2000_reference.txt"));
    std::size_t k = 0;
    int type, level, colour, weight, style;
    std::size_t n;
    // The reference is a stream of records: six numbers, the last of them the vertex count n, then
    // n pairs of east and north. The inner loop has to use up exactly n pairs, or the next header
    // would be read from coordinates.
    while (ref >> type >> level >> colour >> weight >> style >> n) {
        SCOPED_TRACE(k);
        ASSERT_LT(k, d.items.size());
        const DgnItem& it = d.items[k++];
        // Types 6 and 14, the simple and the complex shape, both come out as Shape; the other
        // records are expected as LineString.
        const bool closed = type == 6 || type == 14;
        EXPECT_EQ(it.kind, closed ? DgnKind::Shape : DgnKind::LineString);
        EXPECT_EQ(it.level, level);
        EXPECT_EQ(it.colour, colour);
        EXPECT_EQ(it.weight, weight);
        EXPECT_EQ(it.style, style);
        // Fatal, because the loop below indexes the points by the reference's count.
        ASSERT_EQ(it.points.size(), n);
        for (std::size_t i = 0; i < n; ++i) {
            double e, north;
            ref >> e >> north;
            EXPECT_NEAR(it.points[i].x, e, 1e-4) << i;
            EXPECT_NEAR(it.points[i].y, north, 1e-4) << i;
        }
    }
    // Fixes the number of records as well: with an empty reference the loop above would not run
    // and nothing would be compared.
    EXPECT_EQ(k, 5u);
    EXPECT_EQ(d.items.size(), k);
}

TEST(DgnReaderTest, CoordinatesTakeTheUorsAndTheGlobalOrigin) {
    // Origin at 2000-system coordinates: 7.5e10 UOR would not fit the plane.
    const DgnDesign d = read(Tcb(1000, 10, -7500000.0 * 10000, -5600000.0 * 10000) +
                             Line(3, {27182, -2147483647}, {2147483647, 0}) + End());
    ASSERT_EQ(d.error, "");
    ASSERT_EQ(d.items.size(), 1u);
    const DgnItem& it = d.items[0];
    EXPECT_EQ(it.kind, DgnKind::Line);
    EXPECT_DOUBLE_EQ(it.points[0].x, 7500002.7182);
    EXPECT_DOUBLE_EQ(it.points[0].y, 5600000 - 214748.3647);
    EXPECT_DOUBLE_EQ(it.points[1].x, 7500000 + 214748.3647);
    // 1e20 stands for a vertex without a height, as in a 2-D design.
    EXPECT_EQ(it.points[0].z, 1e20);
    EXPECT_EQ(it.colour, 3);
    EXPECT_EQ(it.weight, 2);
    EXPECT_EQ(it.style, 1);
    // UORs per master unit = sub-units x UORs per sub-unit.
    EXPECT_DOUBLE_EQ(read(Tcb(100, 1) + Line(1, {250, 0}, {0, 0})).items[0].points[0].x, 2.5);
}

TEST(DgnReaderTest, ComplexChainsAndShapesJoinTheirComponents) {
    // 102 vertices: a chain of 101 + 2 sharing one.
    std::vector<Xy> v = run(102);
    // Vertex 100 ends a and begins b; the join has to drop one of the two copies to come back to
    // 102.
    std::vector<Xy> a(v.begin(), v.begin() + 101), b(v.begin() + 100, v.end());
    DgnDesign d = read(Tcb() + ComplexHeader(12, 4, 2) + Chain(4, 4, a, true) + Chain(4, 4, b, true) + End());
    ASSERT_EQ(d.items.size(), 1u);
    EXPECT_EQ(d.items[0].kind, DgnKind::LineString);
    EXPECT_EQ(d.items[0].level, 4);
    ASSERT_EQ(d.items[0].points.size(), 102u);
    EXPECT_DOUBLE_EQ(d.items[0].points[101].x, 101 * 0.1);
    // The count is 2 for a header and two components; the joined item does not add one.
    EXPECT_EQ(d.elements, 2);
    // Components on level 0 (as GDAL writes them) count on the chain's level.
    d = read(Tcb() + ComplexHeader(12, 4, 2) + Chain(4, 0, a, true) + Chain(4, 0, b, true) + End());
    ASSERT_EQ(d.items.size(), 1u);
    EXPECT_EQ(d.items[0].level, 4);
    // The components' own level 0 must not appear in the list, or the import would offer a level
    // without any item.
    ASSERT_EQ(d.levels.size(), 1u);
    EXPECT_EQ(d.levels.begin()->first, 4);

    // A complex shape of shapes back on the first vertex: one ring.
    std::vector<Xy> ring = run(150);
    ring.push_back(ring[0]);
    std::vector<Xy> r1(ring.begin(), ring.begin() + 101), r2(ring.begin() + 100, ring.end());
    d = read(Tcb() + ComplexHeader(14, 2, 2) + Chain(6, 2, r1, true) + Chain(6, 2, r2, true) + End());
    ASSERT_EQ(d.items.size(), 1u);
    EXPECT_EQ(d.items[0].kind, DgnKind::Shape);
    EXPECT_EQ(d.items[0].points.size(), 150u);

    // Fewer components than the header counts, or a cell's element among
    // them: the chain is left out; the element after it is read.
    for (const std::string& broken :
         {ComplexHeader(12, 4, 3) + Chain(4, 4, a, true) + Chain(4, 4, b, true),
          ComplexHeader(12, 4, 2) + Chain(4, 4, a, true) + Text(4, "x", 100, 0, {0, 0}).replace(0, 1, "\x84")}) {
        d = read(Tcb() + broken + Line(5, {0, 0}, {1, 1}) + End());
        ASSERT_EQ(d.items.size(), 1u);
        EXPECT_EQ(d.items[0].kind, DgnKind::Line);
        EXPECT_EQ(d.skipped.size(), 1u);
    }
}

TEST(DgnReaderTest, CountsAreCheckedAgainstTheElement) {
    struct Case {
        const char* what;
        std::string element;
        const char* skipped;
    };
    std::string cutText = Text(1, "abcd", 100, 0, {0, 0});
    // Byte 58 of the text element holds the number of characters; 40 reaches far beyond the four
    // that are there.
    cutText[58] = 40;
    std::string header = ComplexHeader(12, 1, 60);
    std::string parts;
    // Each part starts at a new x, so no vertex is shared and none is dropped: 60 x 90 = 5400
    // vertices. The limit of 5117 is passed in the 57th part (57 x 90 = 5130).
    for (int i = 0; i < 60; ++i) parts += Chain(4, 1, run(90, i * 90000), true);
    // Counts are compared with the vertices that remain: the shape has three, but the last repeats
    // the first, so two are left. A chain that declares 4 vertices and holds 3 is left out whole,
    // not shortened.
    for (const Case& c : {Case{"vertex count", Chain(4, 1, run(3), false, 4), "liczba wierzchołków ponad długość elementu"},
                          Case{"one vertex", Chain(4, 1, run(1)), "linia łamana bez dwóch wierzchołków"},
                          Case{"two-vertex shape", Chain(6, 1, {{0, 0}, {5, 5}, {0, 0}}), "kształt bez trzech wierzchołków"},
                          Case{"text length", cutText, "liczba znaków ponad długość elementu"},
                          Case{"ellipse", Ellipse(1, 100, 50, 0, 0), "elipsa o różnych osiach"},
                          Case{"zero circle", Ellipse(1, 0, 0, 0, 0), "okrąg bez promienia"},
                          Case{"cut line", Element(3, 1, Word(1)), "linia bez wierzchołków"},
                          Case{"joined beyond the buffer", header + parts, "obiekt ponad 5117 wierzchołków"}}) {
        SCOPED_TRACE(c.what);
        const DgnDesign d = read(Tcb() + c.element + Line(2, {0, 0}, {9, 9}) + End());
        ASSERT_EQ(d.error, "");
        // The one item is the line behind the bad element: skipping goes by the element's length,
        // so the reader finds the next header in spite of a wrong count inside.
        ASSERT_EQ(d.items.size(), 1u);
        EXPECT_EQ(d.items[0].level, 2);
        ASSERT_EQ(d.skipped.size(), 1u);
        EXPECT_EQ(d.skipped.begin()->first, c.skipped);
    }
}

TEST(DgnReaderTest, TheElementsEndAtTheMarkerZeroWordsOrTheFileEnd) {
    const std::string line = Line(1, {0, 0}, {10, 10});
    std::string zero = line;
    // Bytes 2 and 3 hold the number of words that follow the first four bytes. With zero there the
    // elements end, and the good line behind is not read.
    zero[2] = zero[3] = 0;
    struct Case {
        const char* what;
        std::string tail;
        std::size_t items;
        bool cut;
    };
    // The line ahead of the tail gives the first item in each case. A single byte is too short for
    // an element header and ends the file without a report, while 30 bytes of a line have a header
    // that promises more and are reported as cut.
    for (const Case& c : {Case{"marker", End() + line, 1, false},
                          Case{"zero words to follow", zero + line, 1, false},
                          Case{"file end", "", 1, false},
                          Case{"cut element", line.substr(0, 30), 1, true},
                          Case{"odd byte", "\x01", 1, false},
                          Case{"FF alone is no end", std::string("\xFF\x00", 2) + line.substr(2) + line, 2, false}}) {
        SCOPED_TRACE(c.what);
        const DgnDesign d = read(Tcb() + line + c.tail);
        EXPECT_EQ(d.items.size(), c.items);
        EXPECT_EQ(d.skipped.count("element ucięty na końcu pliku"), c.cut ? 1u : 0u);
    }
}

TEST(DgnReaderTest, DeletedElementsAreCountedNotRead) {
    std::string deleted = Line(1, {0, 0}, {10, 10});
    // 0x83 is type 3, a line, with the deleted bit 0x80 set.
    deleted[1] = static_cast<char>(0x83);
    const DgnDesign d = read(Tcb() + deleted + Line(2, {0, 0}, {5, 5}) + End());
    EXPECT_EQ(d.elements, 2);
    ASSERT_EQ(d.items.size(), 1u);
    EXPECT_EQ(d.items[0].level, 2);
    // The deleted line's level 1 is listed too, although it has no item.
    EXPECT_EQ(d.levels.size(), 2u);
}

TEST(DgnReaderTest, LevelsTakeTheColourTableCurrentWhenFirstMet) {
    // 256 entries of three bytes. A colour index is one lower than its entry, so index 3 takes
    // bytes 12 to 14.
    std::string table(768, '\0');
    table[3 * 4] = '\x11';  // entry 4: colour index 3
    table[3 * 4 + 1] = '\x22';
    table[3 * 4 + 2] = '\x33';
    std::string colours = Element(5, 1, Word(0) + table);
    const DgnDesign d = read(Tcb() + Line(1, {0, 0}, {1, 1}) + colours + Line(2, {0, 0}, {1, 1}) +
                             Line(1, {0, 0}, {1, 1}) + End());
    ASSERT_EQ(d.levels.size(), 2u);
    // Level 1 was met before the table and keeps the default palette, even though another line on
    // it follows the table.
    EXPECT_EQ(d.levels.at(1).rgb, kGrey[4]);
    // The first byte of an entry goes to the lowest byte of rgb: 0x11, 0x22, 0x33 become 0x332211.
    EXPECT_EQ(d.levels.at(2).rgb, 0x332211u);
    EXPECT_EQ(d.levels.at(2).colour, 3);
    EXPECT_EQ(d.items.size(), 3u);
}

TEST(DgnReaderTest, TextsCirclesAndArcs) {
    // 2.5 master units at 10000 UOR: height multiplier 2.5 x 10000 x 1000 / 6.
    const DgnDesign d = read(Tcb() + Text(3, "\xA3\xF3" "d\x9F", 4166667, 16416000, {10000, 20000}) +
                             Ellipse(3, 25000, 25000, 50000, 60000) +
                             Arc(3, 0, 90 * 360000, 10000, 0, 0) + Arc(3, 90 * 360000, -90 * 360000, 10000, 0, 0) +
                             End());
    ASSERT_EQ(d.items.size(), 4u);
    const DgnItem& t = d.items[0];
    EXPECT_EQ(t.kind, DgnKind::Text);
    EXPECT_EQ(t.text, "Łódź");
    EXPECT_NEAR(t.height, 2.5, 1e-6);
    EXPECT_EQ(t.angle, 46);  // 45.6 degrees, whole degrees
    const double a = 46 * 3.14159265358979323846 / 180;
    // The text's origin (1, 2) is moved by its height at a right angle to the baseline, up to the
    // top of the text. The move uses the rounded 46 degrees, not 45.6.
    EXPECT_NEAR(t.points[0].x, 1 - std::sin(a) * t.height, 1e-9);
    EXPECT_NEAR(t.points[0].y, 2 + std::cos(a) * t.height, 1e-9);
    const DgnItem& c = d.items[1];
    EXPECT_EQ(c.kind, DgnKind::Circle);
    EXPECT_DOUBLE_EQ(c.radius, 2.5);
    EXPECT_DOUBLE_EQ(c.points[0].x, 5);
    EXPECT_DOUBLE_EQ(c.points[0].y, 6);
    // Start, end, middle; a negative sweep in sign and magnitude.
    for (const DgnItem* arc : {&d.items[2], &d.items[3]}) {
        EXPECT_EQ(arc->kind, DgnKind::Arc);
        ASSERT_EQ(arc->points.size(), 3u);
    }
    // Centre 0 and radius 1: the first arc runs from (1, 0) to (0, 1), the second back from (0, 1)
    // to (1, 0). Both have their middle at 45 degrees, sqrt(0.5) on each axis.
    EXPECT_NEAR(d.items[2].points[0].x, 1, 1e-12);
    EXPECT_NEAR(d.items[2].points[1].y, 1, 1e-12);
    EXPECT_NEAR(d.items[2].points[2].x, std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(d.items[3].points[0].y, 1, 1e-12);
    EXPECT_NEAR(d.items[3].points[1].x, 1, 1e-12);
    EXPECT_NEAR(d.items[3].points[2].y, std::sqrt(0.5), 1e-12);
    // Four elements with the same style give one entry.
    EXPECT_EQ(d.styles, std::vector<int>{1});
}

TEST(DgnReaderTest, ThreeDVerticesKeepTheirHeight) {
    // Two vertices of three coordinates each. Read in pairs, the second vertex would begin at
    // 30000 and have x = 3 instead of 4.
    std::string d3 = Word(2) + Int32(10000) + Int32(20000) + Int32(30000) + Int32(40000) + Int32(50000) + Int32(-6000);
    const DgnDesign d = read(Tcb(1000, 10, 0, 0, true) + Element(4, 1, d3) + End());
    ASSERT_EQ(d.items.size(), 1u);
    EXPECT_TRUE(d.threeD);
    EXPECT_DOUBLE_EQ(d.items[0].points[0].z, 3);
    EXPECT_DOUBLE_EQ(d.items[0].points[1].x, 4);
    EXPECT_DOUBLE_EQ(d.items[0].points[1].z, -0.6);
}

}  // namespace dgnreader_test
