// The DXF writer routines' exact output: group lines, number formats, the
// 3-D flags, inserts with and without the height attribute, texts, blocks
// and the symbols of a library turned into entities.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "exchange/dxf/dxfwriter.h"
#include "map/symbols/symbollibrary.h"

namespace {

using namespace kavro::dxf;

// The file's lines, CR LF checked and dropped.
std::vector<std::string> linesOf(const std::string& text) {
    // Splits strictly on CR LF. A tail without it fails the expectation and is dropped, so a bare
    // LF shows up as a failed check here and not only as a strange line in some later comparison.
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find("\r\n", at);
        EXPECT_NE(end, std::string::npos) << "every line ends with CR LF";
        if (end == std::string::npos) break;
        out.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return out;
}

// A writer over a string stream, by default with 3 decimals for coordinates, 2 for heights and the
// 3-D switch off. `out` has to stay declared before `f`: members are built in declaration order,
// and `f` is built on the stream.
struct Written {
    std::ostringstream out;
    DxfFile f;
    explicit Written(int xy = 3, int h = 2, bool threeD = false) : f(out, xy, h, threeD) {}
    std::vector<std::string> lines() const { return linesOf(out.str()); }
};

// Layer, colour and line type, as the tests below find them under groups 8, 62 and 6.
const atrybuty kAttr{"L1", "3", "DASHED"};

TEST(DxfWriter, NumbersFollowTheDecimalsAndGroupCodesTheirWidth) {
    // 506.4375 is exact in binary, so 3 decimals is a true tie and has to give 506.438; with 0
    // decimals the point goes too. 0.005 is stored slightly above its decimal value, so it rounds
    // up to 0.01.
    struct Case {
        int decimals;
        double value;
        const char* text;
    } cases[] = {{3, 506.4375, "506.438"}, {0, 506.4375, "506"}, {3, -12.5, "-12.500"}, {2, 0.005, "0.01"}};
    for (const Case& c : cases) {
        Written w(c.decimals);
        EXPECT_EQ(w.f.C(c.value), c.text) << c.value;
    }
    // Group codes are padded on the left to three characters, and a four-digit code such as 1111
    // is written whole, not cut.
    Written w;
    w.f.Pair(0, "A");
    w.f.Pair(62, "B");
    w.f.Pair(1111, "C");
    EXPECT_EQ(w.lines(), (std::vector<std::string>{"  0", "A", " 62", "B", "1111", "C"}));
}

TEST(DxfWriter, HeaderNamesVersionAndCodePageAndTextsAreWrittenIn1250) {
    Written w(2);
    DxfWriteHeader(w.f, 1, 2, 3, 4);
    const auto l = w.lines();
    ASSERT_GE(l.size(), 12u);
    EXPECT_EQ(std::vector<std::string>(l.begin(), l.begin() + 12),
              (std::vector<std::string>{"  0", "SECTION", "  2", "HEADER", "  9", "$ACADVER", "  1", "AC1009", "  9",
                                        "$DWGCODEPAGE", "  3", "ANSI_1250"}));
    // The second and fourth arguments, 2 and 4, come out as the x and y of $EXTMAX, while its z is
    // a fixed million. All three have the two decimals asked for in the constructor.
    EXPECT_EQ(std::vector<std::string>(l.begin() + 12, l.begin() + 20),
              (std::vector<std::string>{"  9", "$EXTMAX", " 10", "2.00", " 20", "4.00", " 30", "1000000.00"}));
    Written t;
    DxfWriteText(t.f, kAttr, "Łąka", 0, 0, 1, 1, 0, false);
    // The source text is UTF-8, and in code page 1250 Ł is the byte A3 and ą is B9. The letter k
    // is no hex digit, so it ends the second escape.
    EXPECT_NE(t.out.str().find("\xA3\xB9ka\r\n"), std::string::npos) << "code page 1250 bytes";
}

TEST(DxfWriter, InsertScaleHeightAndAttribute) {
    {
        Written w;
        // The scale is given in thousandths, so 500 becomes 0.50 on all three axes. In the block
        // name ł turns into l, and the space and both brackets into underscores. The last argument
        // asks for the attribute, but NoHeight overrides it.
        DxfWriteInsert(w.f, "Słup (E)", kAttr, 10, 20, 45, 500, NoHeight, true);
        const auto l = w.lines();
        EXPECT_EQ(l, (std::vector<std::string>{"  0", "INSERT", "  8", "L1", " 62", "3", "  2", "Slup__E_", " 10",
                                               "10.000", " 20", "20.000", " 50", "45.00", " 41", "0.50", " 42", "0.50",
                                               " 43", "0.50"}))
            << "no 30 group and no attribute without a height";
    }
    Written w;
    DxfWriteInsert(w.f, "B", kAttr, 1, 2, 0, 1000, 101.256, true);
    const auto l = w.lines();
    // The insert above takes 10 pairs; a height adds the 30 pair and 14 more for the attribute, 25
    // pairs in all. The assertion stops the test before the fixed indices below could run past the
    // end.
    ASSERT_EQ(l.size(), 2u * 25);
    EXPECT_EQ(l[12], " 30");
    EXPECT_EQ(l[13], "101.26");
    // Group 66 announces the attribute that SEQEND closes. The attribute H carries the height
    // twice, as its z coordinate and as its text, both rounded from 101.256 to 101.26.
    EXPECT_EQ(std::vector<std::string>(l.begin() + 22, l.end()),
              (std::vector<std::string>{" 66", "1", "  0", "ATTRIB", "  5", " 68", "  8", "L1", " 10", "1.000", " 20",
                                        "2.000", " 30", "101.26", " 40", "0.2", "  1", "101.26", "  2", "H", " 70",
                                        "  0", "  0", "SEQEND", "  5", "69", "  8", "0"}));
}

TEST(DxfWriter, PolylineAndVertexFlags) {
    // Closed counts 1 and 3-D counts 8 in group 70, so both give 9. The 3-D part needs the
    // writer's switch and the call's own flag together. Group 70 stands before 66 on a closed
    // line, after it on an open 3-D one, and is left out when it would be zero.
    struct Case {
        bool closed, mayBe3D, threeD;
        std::vector<std::string> tail;  // after the colour
    } cases[] = {
        {true, true, false, {" 70", "1", " 66", "1"}},
        {true, true, true, {" 70", "  9", " 66", "1"}},
        {false, true, true, {" 66", "1", " 70", "  8"}},
        {false, false, true, {" 66", "1"}},
        {true, false, true, {" 70", "1", " 66", "1"}},
    };
    for (const Case& c : cases) {
        Written w(3, 2, c.threeD);
        DxfWritePolyline(w.f, kAttr, c.closed, c.mayBe3D);
        auto l = w.lines();
        std::vector<std::string> head{"  0", "POLYLINE", "  8", "L1", "  6", "DASHED", " 62", "3"};
        head.insert(head.end(), c.tail.begin(), c.tail.end());
        // The whole list is compared, so a superfluous group 70 fails as surely as a wrong one.
        EXPECT_EQ(l, head) << c.closed << c.mayBe3D << c.threeD;
    }
    Written w(3, 2, true);
    // The vertex flag 32 depends on the 3-D switch and not on a height: with NoHeight the 30 group
    // is missing but the flag stays.
    DxfWriteVertex(w.f, kAttr, true, 1, 2, NoHeight);
    EXPECT_EQ(w.lines(), (std::vector<std::string>{"  0", "VERTEX", "  8", "L1", " 10", "1.000", " 20", "2.000", " 70",
                                                   " 32"}));
    Written h;
    DxfWriteVertex(h.f, kAttr, true, 1, 2, 5);
    EXPECT_EQ(h.lines().size(), 10u) << "a height, no 3-D flag with the switch off";
    EXPECT_EQ(h.lines()[9], "5.00");
}

TEST(DxfWriter, TextAngleSlantAndWidth) {
    Written w;
    // The text is 2.5 high and 5 wide, so the width factor in group 41 is 5 / 2.5 = 2.00. The
    // angle is in tenths of a degree, 900 giving 90.00, and the final true adds the slant of 16.67
    // in group 51.
    DxfWriteText(w.f, kAttr, "A", 1, 2, 2.5, 5, 900, true);
    EXPECT_EQ(w.lines(), (std::vector<std::string>{"  0", "TEXT", "  8", "L1", " 62", "3", " 10", "1.000", " 20",
                                                   "2.000", " 30", "0.00", "  1", "A", " 40", "2.50", " 50", "90.00",
                                                   " 51", "16.67", " 41", "2.00", "  7", "STANDARD"}));
    Written z;
    // With a height of zero the width factor cannot be had by division, and 0.00 is expected
    // instead. Without the slant the 51 pair is gone, which leaves 11 pairs and puts group 41 at
    // index 18.
    DxfWriteText(z.f, kAttr, "A", 1, 2, 0, 5, 0, false);
    const auto l = z.lines();
    ASSERT_EQ(l.size(), 22u);
    EXPECT_EQ(l[18], " 41");
    EXPECT_EQ(l[19], "0.00");
}

TEST(DxfWriter, LayerBlockPointCircleArc) {
    Written w;
    // The true flag writes the head of the layer table before the record; the second call passes
    // false and adds only its own record.
    DxfWriteLayer(w.f, "0", "1", true, "CONTINUOUS");
    DxfWriteLayer(w.f, "A", "5", false, "X");
    EXPECT_EQ(w.lines(), (std::vector<std::string>{"  2", "LAYER", " 70", "4", "  0",
                                                   "LAYER", "  2", "0", " 70", "64", " 62", "1", "  6", "CONTINUOUS",
                                                   "  0", "LAYER", "  2", "A", " 70", "64", " 62", "5", "  6", "X"}));
    Written b;
    // Group 2 holds the name reduced to plain characters, spelled as DxfWriteInsert spells it, so
    // that an insert finds its block.
    DxfWriteBlock(b.f, "Słup (E)", kAttr);
    EXPECT_EQ(b.lines(), (std::vector<std::string>{"  0", "BLOCK", "  8", "L1", " 62", "3", "  2", "Slup__E_", " 70",
                                                   " 64", " 10", " 0", " 20", " 0", " 30", " 0", "  1",
                                                   "S\xB3up (E)"}));
    const auto bl = b.lines();
    EXPECT_EQ(bl[7], "Slup__E_");
    EXPECT_EQ(bl[17], "S\xB3up (E)") << "group 1 keeps the name (code page 1250)";
    Written p;
    // The two texts go into groups 1111 and 1112, and NoHeight leaves out the 30 group.
    DxfWritePoint(p.f, "12", "7", 1, 2, NoHeight, kAttr, true);
    EXPECT_EQ(p.lines(), (std::vector<std::string>{"  0", "POINT", "  8", "L1", " 62", "3", " 10", "1.000", " 20",
                                                   "2.000", "1111", "12", "1112", "7"}));
    Written c;
    DxfWriteCircle(c.f, kAttr, 1, 2, 3.14159);
    EXPECT_EQ(c.lines().back(), "3.142") << "a circle's radius has the coordinate decimals";
    Written a;
    // Unlike the circle, an arc has its radius written with two decimals, 3.14. The angles are
    // plain degrees and keep their order even across zero, as with 350 to 10.
    DxfWriteArc(a.f, kAttr, 1, 2, 3.14159, 350, 10);
    const auto al = a.lines();
    EXPECT_EQ(std::vector<std::string>(al.end() - 8, al.end()),
              (std::vector<std::string>{" 30", " 0", " 40", "3.14", " 50", "350.00", " 51", "10.00"}));
}

TEST(DxfWriter, AngleDegrees) {
    // The arguments are the x and y differences, and the result lies in [0, 360). Two equal points
    // have no direction and give 0.
    EXPECT_EQ(DxfAngleDegrees(0, 0), 0);
    EXPECT_DOUBLE_EQ(DxfAngleDegrees(0, -1), 270);
    EXPECT_DOUBLE_EQ(DxfAngleDegrees(-1, 0), 180);
    EXPECT_DOUBLE_EQ(DxfAngleDegrees(1, 1), 45);
    // A tiny negative angle plus 360 rounds to exactly 360 in a double, which would break the
    // upper bound.
    EXPECT_GE(DxfAngleDegrees(1, -1e-300), 0);
    EXPECT_LT(DxfAngleDegrees(1, -1e-300), 360);
}

// A library with symbol 5 made of `elements`.
SymbolLibrary libraryWith(std::vector<SymbolElement> elements) {
    SymbolLibrary lib;
    lib.Elements = std::move(elements);
    // Symbol n sits at index n - 1. The size is read from `lib.Elements`, since `elements` has
    // been moved from by now.
    lib.Index[4] = {1, static_cast<std::int16_t>(lib.Elements.size()), 2.0};
    return lib;
}

int countOf(const std::vector<std::string>& l, const std::string& entity) {
    // Steps by pairs, so only group codes are compared with 0 and a value that looks like one is
    // not counted.
    int n = 0;
    for (std::size_t i = 0; i + 1 < l.size(); i += 2)
        if (l[i] == "  0" && l[i + 1] == entity) ++n;
    return n;
}

TEST(DxfWriter, SymbolElementsBecomeEntities) {
    {
        // Three single points and a line: one open polyline of five vertices.
        const SymbolLibrary lib = libraryWith({{0, 0, 0, 0, '1'}, {1, 0, 0, 0, '1'}, {1, 1, 0, 0, '1'},
                                               {2, 2, 3, 3, 'l'}});
        Written w;
        DxfWriteSymbol(w.f, kAttr, 5, lib);
        const auto l = w.lines();
        EXPECT_EQ(countOf(l, "POLYLINE"), 1);
        EXPECT_EQ(countOf(l, "VERTEX"), 5);
        EXPECT_EQ(countOf(l, "SEQEND"), 1);
        // The polyline's head takes 10 lines and each vertex 8, so the third vertex begins at
        // index 26 and its y is at 33. The element (1, 1) is written with y = -1.
        EXPECT_EQ(l[33], "-1.000") << "the library's y axis points down";
    }
    {
        // An arc after one point writes nothing and empties the buffer; a
        // polygon is closed; a masking polygon and disc write nothing; a
        // disc is a circle; an arc over two points.
        const SymbolLibrary lib = libraryWith({{1, 0, 0, 0, '1'},
                                               {0, 0, 1, 0, 'a'},
                                               {0, 0, 1, 0, 'l'},
                                               {0, 0, 1, 1, 'p'},
                                               {0, 0, 1, 1, 'r'},
                                               {0, 0, 1, 0, 'n'},
                                               {0, 0, 0.5, 0, 'k'},
                                               {1, 0, 0, -1, '2'},
                                               {0, 0, 1, 0, 'a'},
                                               {0, 0, 0, 0, 'x'}});
        Written w;
        DxfWriteSymbol(w.f, kAttr, 5, lib);
        const auto l = w.lines();
        // The line and the polygon each write a polyline of two vertices, four together. Had the
        // point before the first arc stayed in the buffer, the line would have had three.
        EXPECT_EQ(countOf(l, "POLYLINE"), 2);
        EXPECT_EQ(countOf(l, "VERTEX"), 4) << "the first arc emptied the buffer";
        EXPECT_EQ(countOf(l, "CIRCLE"), 1);
        EXPECT_EQ(countOf(l, "ARC"), 1);
        const std::string s = w.out.str();
        EXPECT_NE(s.find(" 70\r\n1\r\n"), std::string::npos) << "the polygon is closed";
        // (1, 0) is at 0 degrees, (0, 1) - the library's y down - at 90.
        EXPECT_NE(s.find(" 50\r\n0.00\r\n 51\r\n90.00\r\n"), std::string::npos) << s;
    }
    const SymbolLibrary lib = libraryWith({{0, 0, 1, 1, 'l'}});
    // Only symbol 5 has elements. Number 0 would fall before the first index entry, so the number
    // has to be checked before it is used.
    for (int symbol : {0, 1025, 6}) {
        Written w;
        DxfWriteSymbol(w.f, kAttr, symbol, lib);
        EXPECT_TRUE(w.out.str().empty()) << symbol;
    }
}

}  // namespace
