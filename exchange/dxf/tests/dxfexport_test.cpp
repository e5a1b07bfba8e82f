// The DXF export of a small map: what goes to which layer, the symbol
// blocks and their inserts, objects, texts, the square grid and the fronts,
// the line-type file, valid layer names, and a run that cannot finish its
// file leaving the old one as it was.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "exchange/dxf/dxfexport.h"
#include "exchange/dxf/tests/dxf_reading.h"
#include "exchange/export/exportrows.h"
#include "exchange/export/tests/exportmap_fixture.h"
#include "map/symbols/symbollibrary.h"

namespace {

using namespace kavro::dxf;
using namespace dxf_test;
using kavro::exchange::ExportDialogState;
using kavro::exchange::MakeExportState;
using exportmap_test::ExportMapFixture;

// A map whose symbols come from a tiny hand-made library. The same library stands in all four
// places of env_.Libraries, so the symbols found do not depend on the scale of the export.
class DxfExportTest : public ExportMapFixture {
protected:
    void SetUp() override {
        ExportMapFixture::SetUp();
        lib_.Elements = {{-1, 0, 1, 0, 'l'}, {0, 0, 0.5, 0, 'e'}, {0, 0, 0, 1, 'l'}};
        // The index is the symbol number less one, and the first two values are the first and last
        // element, counted from 1: {1, 2} takes the 'l' and the 'e' above.
        lib_.Index[9] = {1, 2, 2.0};      // symbol 10: a line and a circle
        // Symbols 147 to 150 all share the third element. They need to be non-empty, since an
        // empty symbol writes no elements; the four linear blocks expected below rest on them.
        for (int s = 147; s <= 150; ++s) lib_.Index[static_cast<std::size_t>(s - 1)] = {3, 3, 1.0};
        env_.Libraries = {&lib_, &lib_, &lib_, &lib_};
        // Code 10 belongs to layer 2.
        Ttabele& t = table();
        t.Owik.append();
        t.CodeLayerFields.Kod->setInteger(10);
        t.CodeLayerFields.Id_w->setInteger(2);
        t.Owik.post();
    }
    // The range is worked out from the table as it is at this call, so tests that draw objects or
    // texts do that first. The square grid is off because its crosses are polylines too and would
    // upset the counts.
    ExportDialogState state() {
        ExportDialogState s = MakeExportState("dxf", table(), 60, std::nullopt);
        kavro::exchange::UpdateRangeFromLayers(s, table());
        s.OutputFile = root_ + "/out.dxf";
        // Index 1 belongs to layer 2: the expected layer list shows KAVRO_2 on Budynki_sciany_1,
        // while layer 1 goes to layer 0.
        s.DxfLineTypes[1] = "KAVRO_2";
        s.Options.SquareGrid = false;
        return s;
    }
    // EXPECT and not ASSERT, because a fatal gtest assertion cannot be used in a function that
    // returns a value. Repeated calls with the same state write the same path, so the pairs
    // returned are those of the latest run.
    Pairs exportNow(const ExportDialogState& s) {
        EXPECT_TRUE(ExportDxf(s, table(), env_));
        return pairsOf(readBytes(s.OutputFile));
    }
    SymbolLibrary lib_;
    DxfExportEnvironment env_;
};

TEST_F(DxfExportTest, LayersPointsAndSymbolBlocks) {
    fillMap();
    const Pairs p = exportNow(state());
    const auto tables = entitiesOf(p, "TABLES");
    std::vector<std::string> layers;
    for (const Entity& e : tables)
        if (e.type == "LAYER") layers.push_back(e.get(2) + "|" + e.get(62) + "|" + e.get(6));
    EXPECT_EQ(layers, (std::vector<std::string>{"0|1|CONTINUOUS", "Budynki_sciany_1|1|KAVRO_2", "Dzialki|3|CONTINUOUS",
                                                "Ukryta|30|CONTINUOUS"}))
        << "layer 1 has no entry of its own";

    const auto blocks = entitiesOf(p, "BLOCKS");
    std::vector<std::string> names;
    for (const Entity& e : blocks)
        if (e.type == "BLOCK") names.push_back(e.get(2) + "@" + e.get(8));
    EXPECT_EQ(names, (std::vector<std::string>{"PKT@Budynki_sciany_1", "PLT@Budynki_sciany_1", "PNN@Budynki_sciany_1",
                                               "PSN@Budynki_sciany_1", "PWN@Budynki_sciany_1"}))
        << "one block per code with a symbol, on the code's layer; then the linear symbols";

    const auto es = entitiesOf(p, "ENTITIES");
    EXPECT_EQ(count(es, "POINT"), 6) << "five points and the circle's centre";
    EXPECT_EQ(count(es, "POINT", "0"), 2) << "layer 1's points go to layer 0";
    const Entity* first = nullptr;
    // Coordinates are matched as text, so this also checks the three decimals; the height below
    // has two. In the drawing x10 runs east and y20 north, which swaps the map's X and Y.
    for (const Entity& e : es)
        if (e.type == "POINT" && e.get(10) == "2000.000" && e.get(20) == "1000.000") first = &e;
    ASSERT_NE(first, nullptr) << "map Y is x10, map X is y20";
    EXPECT_EQ(first->get(30), "101.25");
    EXPECT_EQ(first->get(62), "1");
    std::vector<const Entity*> inserts;
    for (const Entity& e : es)
        if (e.type == "INSERT") inserts.push_back(&e);
    // Must be fatal, since the lines below index into the vector.
    ASSERT_EQ(inserts.size(), 2u) << "a symbol insert for each point of code 10";
    EXPECT_EQ(inserts[0]->get(2), "PKT");
    EXPECT_EQ(inserts[0]->get(10), "2000.000");
    EXPECT_FALSE(inserts[0]->has(30)) << "no height without \"Wysyłaj bloki 3D\"";
    // The block is drawn in millimetres, and one millimetre at 1:500 is 500 / 1000 = 0.5 m on the
    // ground, hence the insert's scale.
    EXPECT_EQ(inserts[0]->get(41), "0.50");
}

TEST_F(DxfExportTest, PointOptions) {
    fillMap();
    ExportDialogState s = state();
    s.Options.PointsAsHeightBlocks = true;
    s.Options.Blocks3D = true;
    const Pairs p = exportNow(s);
    const auto blocks = entitiesOf(p, "BLOCKS");
    int pikieta = 0;
    for (const Entity& e : blocks) pikieta += e.type == "BLOCK" && e.get(2) == "pikieta";
    EXPECT_EQ(pikieta, 1);
    const auto es = entitiesOf(p, "ENTITIES");
    EXPECT_EQ(count(es, "POINT"), 0);
    // The circle's centre turns into a height block like the five map points, so no POINT is left
    // and 6 + 2 inserts remain.
    EXPECT_EQ(count(es, "INSERT"), 8) << "six height blocks and two symbols";
    int withHeight = 0;
    for (const Entity& e : es) withHeight += e.type == "INSERT" && e.has(30);
    // Group 30 tells the inserts with a height from the others: two of the eight have none. The
    // ATTRIB count must follow this number and not the number of inserts.
    EXPECT_EQ(withHeight, 6) << "the symbols carry the height too";
    EXPECT_EQ(count(es, "ATTRIB"), withHeight) << "every insert with a height has its attribute";
    // The state is reused with Blocks3D still on; only the form of the points changes, back to
    // POINT entities, now with the number in group 1111 and the code in 1112.
    s.Options.PointsAsHeightBlocks = false;
    s.Options.PointsWithNumbers = true;
    const auto numbered = entitiesOf(exportNow(s), "ENTITIES");
    const Entity* one = nullptr;
    for (const Entity& e : numbered)
        if (e.type == "POINT" && e.get(1111) == "1") one = &e;
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->get(1112), "PKT") << "the code's text, as the import reads it";
    const Entity* none = nullptr;
    for (const Entity& e : numbered)
        if (e.type == "POINT" && e.get(1111) == "2") none = &e;
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->has(1112));
    EXPECT_EQ(none->get(1112), "") << "no code";
}

TEST_F(DxfExportTest, ObjectsAndTexts) {
    fillMap();
    const auto es = entitiesOf(exportNow(state()), "ENTITIES");
    int closed = 0, open = 0;
    for (const Entity& e : es) {
        // Group 70 is compared as a whole. A closed 3-D polyline would have 9 (1 + 8) and be
        // counted as open here, so this holds only for the 2-D export.
        if (e.type != "POLYLINE") continue;
        (e.get(70) == "1" ? closed : open)++;
    }
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(open, 1);
    ASSERT_EQ(count(es, "CIRCLE"), 1);
    for (const Entity& e : es) {
        if (e.type == "CIRCLE") {
            EXPECT_EQ(e.get(10), "2030.000");
            EXPECT_EQ(e.get(40), "2.500");
        }
        if (e.type == "ARC") {
            EXPECT_EQ(e.get(10), "2040.000");
            EXPECT_EQ(e.get(20), "1040.000");
            EXPECT_EQ(e.get(40), "10.00");
            // DXF arcs run counter-clockwise from group 50 to group 51, so 350 to 10 spans 20
            // degrees across zero. With the two angles swapped the arc would be the other 340
            // degrees.
            EXPECT_EQ(e.get(50), "350.00") << "the arc runs counter-clockwise through its middle at 0 degrees";
            EXPECT_EQ(e.get(51), "10.00");
        }
    }
    std::vector<const Entity*> texts;
    for (const Entity& e : es)
        if (e.type == "TEXT") texts.push_back(&e);
    ASSERT_EQ(texts.size(), 2u);
    // The literal is split before the "d" because a hex escape takes every hex digit that follows
    // it: "\xF3d" would be read as one number.
    EXPECT_EQ(texts[0]->get(1), "\xA3\xB9ka \x9Fr\xF3" "d\xB3o") << "code page 1250";
    EXPECT_EQ(texts[0]->get(20), "1048.750") << "one text height below the reference point";
    // 1.5 heights are 1.5 * 1.25 = 1.875, and 1048.750 - 1.875 = 1046.875.
    EXPECT_EQ(texts[1]->get(20), "1046.875") << "the next line 1.5 heights lower";
    EXPECT_EQ(texts[0]->get(40), "1.25") << "2.5 mm at 1:500";
    EXPECT_EQ(texts[0]->get(41), "4.00");
    EXPECT_FALSE(texts[0]->has(51));
}

// A text 5 mm high at 1:500 is 2.5 m high, its base line 2.5 m below the
// reference point, the inverse of reading a TEXT of 2.5 back.
TEST_F(DxfExportTest, TextHeightFollowsTheScale) {
    // The position is given as map X 100, map Y 200. Y becomes group 10 unchanged, and X less the
    // height, 100 - 2.5, becomes group 20.
    addText(2, "H", 100, 200, 5, 5, 0, "Arialn");
    const auto es = entitiesOf(exportNow(state()), "ENTITIES");
    ASSERT_EQ(count(es, "TEXT"), 1);
    for (const Entity& e : es)
        if (e.type == "TEXT") {
            EXPECT_EQ(e.get(40), "2.50");
            EXPECT_EQ(e.get(20), "97.500");
            EXPECT_EQ(e.get(10), "200.000");
        }
}

TEST_F(DxfExportTest, SlantedTextsCollinearArcsAndLinearSymbols) {
    // The angle is in tenths of a degree: 900 gives 90.00 in group 50.
    addText(2, "A", 10, 20, 2, 2, 900, "Arialk");
    // The third point lies between the other two on one straight line. No circle passes through
    // such points, so there is no centre or radius to write and the export must fall back to a
    // polyline.
    addObject('a', 2, {{-1, 0, 0, 0}, {-1, 0, 10, 0}, {-1, 0, 5, 0}});
    // Style 31 (index 30): PSN at both ends of each segment; style 32 (index
    // 31): at the start only. The second runs west.
    addObject('o', 1, {{-1, 0, 0, 0}, {-1, 0, 10, 0}, {-1, 10, 10, 0}}, 31);
    addObject('o', 1, {{-1, 5, 10, 0}, {-1, 5, 0, 0}}, 32);
    const auto es = entitiesOf(exportNow(state()), "ENTITIES");
    std::vector<const Entity*> inserts;
    for (const Entity& e : es) {
        if (e.type == "TEXT") {
            EXPECT_EQ(e.get(51), "16.67");
            EXPECT_EQ(e.get(50), "90.00");
        }
        if (e.type == "INSERT") inserts.push_back(&e);
    }
    EXPECT_EQ(count(es, "ARC"), 0);
    ASSERT_EQ(count(es, "POLYLINE"), 1) << "the collinear arc becomes a polyline, the styled lines inserts";
    // Style 31 gives two inserts for each of its two segments and style 32 one for its single
    // segment: 2 * 2 + 1 = 5. They come in drawing order, which the indexes below rely on.
    ASSERT_EQ(inserts.size(), 5u);
    for (const Entity* e : inserts) EXPECT_EQ(e->get(2), "PSN");
    EXPECT_EQ(inserts[0]->get(50), "0.00") << "a segment running east";
    // The symbol at the far end is turned to look back along the segment: 0 + 180 here, and 90 +
    // 180 = 270 for the segment running north.
    EXPECT_EQ(inserts[1]->get(50), "180.00");
    EXPECT_EQ(inserts[2]->get(50), "90.00") << "a segment running north";
    EXPECT_EQ(inserts[3]->get(50), "270.00");
    EXPECT_EQ(inserts[4]->get(50), "180.00") << "a segment running west";
    EXPECT_EQ(inserts[4]->get(10), "10.000");
}

TEST_F(DxfExportTest, SquareGridAndScaleRows) {
    ExportDialogState s = state();
    s.Options.SquareGrid = true;
    // The limits are not multiples of the 50 m spacing on purpose: 1160 leads to a row at 1150,
    // and 1180 to a column at 1200.
    s.Options.MinX = 1160;
    s.Options.MaxX = 1200;
    s.Options.MinY = 1180;
    s.Options.MaxY = 1250;
    const auto es = entitiesOf(exportNow(s), "ENTITIES");
    // Rows at 1150 and 1200, columns at 1200 and 1250: four crosses.
    ASSERT_EQ(count(es, "POLYLINE", "0"), 8);
    // The map is empty, so the grid comes first: es[0] is the POLYLINE of the first arm and es[1]
    // its starting vertex, 2.5 m west of the cross at 1200.
    const Entity& v = es[1];
    EXPECT_EQ(v.type, "VERTEX");
    EXPECT_EQ(v.get(10), "1197.500") << "arms of 5 m at 1:500";
    EXPECT_EQ(v.get(20), "1150.000");
    EXPECT_EQ(es[0].get(62), "2");
    EXPECT_EQ(DxfScaleRow(500), 0);
    EXPECT_EQ(DxfScaleRow(1000), 1);
    EXPECT_EQ(DxfScaleRow(2000), 2);
    EXPECT_EQ(DxfScaleRow(5000), 3);
}

TEST_F(DxfExportTest, LayerNamesAreAlwaysValid) {
    struct Case {
        const char* name;
        bool noPolish;
        const char* out;
    } cases[] = {
        {"Budynki ściany", true, "Budynki_sciany"},
        {"Budynki/ściany:1", false, "Budynki_ściany_1"},
        {"a<b>c\"d?e*f=g|h`i;j\\k", false, "a_b_c_d_e_f_g_h_i_j_k"},
        {"", false, "_"},
    };
    // Each forbidden character becomes one underscore, so the length is kept. An empty name would
    // make an invalid layer and becomes a single underscore.
    for (const Case& c : cases) EXPECT_EQ(DxfLayerName(c.name, c.noPolish), c.out) << c.name;
    fillMap();
    ExportDialogState s = state();
    s.Options.NoPolishLetters = false;
    const auto es = entitiesOf(exportNow(s), "ENTITIES");
    // The reader does not convert text, so the layer is given in code page 1250 bytes. The literal
    // is split because "c" is a hex digit.
    EXPECT_GT(count(es, "POINT", "Budynki_\x9C" "ciany_1"), 0) << "Polish letters kept, code page 1250";
}

TEST_F(DxfExportTest, FrontsAreTheFreeSegmentsOfParcelLayers) {
    Ttabele& t = table();
    t.CZ.append();
    t.SegmentFields.Id_p1->setInteger(0);
    t.SegmentFields.Id_p2->setInteger(0);
    t.SegmentFields.x1->setFloat(1);
    t.SegmentFields.y1->setFloat(2);
    t.SegmentFields.x2->setFloat(3);
    t.SegmentFields.y2->setFloat(4);
    t.SegmentFields.Typ->setString("x");
    t.CZ.post();
    ExportDialogState s = state();
    // The segment is already in the table, so this shows that the option alone decides whether it
    // is drawn.
    EXPECT_EQ(count(entitiesOf(exportNow(s), "ENTITIES"), "POLYLINE"), 0);
    s.Options.Fronts = true;
    const auto es = entitiesOf(exportNow(s), "ENTITIES");
    ASSERT_EQ(count(es, "POLYLINE", "Dzialki"), 1);
    // The segment runs from map (1, 2) to (3, 4). es[1] is its first vertex, with y1 = 2 in group
    // 10, and es[2] its second, with x2 = 3 in group 20.
    EXPECT_EQ(es[1].get(10), "2.000");
    EXPECT_EQ(es[2].get(20), "3.000");
}

// Code/value pairs of the line-type file are copied whole, an empty
// description too.
TEST_F(DxfExportTest, LineTypeFileIsCopiedPairByPair) {
    const std::string file = root_ + "/linie.dxf";
    // The empty line after group 3 is a value and must be kept, or all later codes and values
    // would change places. The lone empty line at the very end is no pair and must not reach the
    // drawing. The temporary stream closes the file at the end of this statement, before the
    // export reads it.
    std::ofstream(file, std::ios::binary) << "  0\r\nTABLE\r\n  2\r\nLTYPE\r\n 70\r\n1\r\n  0\r\nLTYPE\r\n  2\r\n"
                                             "KAVRO_2\r\n 70\r\n64\r\n  3\r\n\r\n 72\r\n65\r\n 73\r\n2\r\n"
                                             " 40\r\n4.0\r\n 49\r\n3.0\r\n 49\r\n-1.0\r\n  0\r\nENDTAB\r\n\r\n";
    ExportDialogState s = state();
    s.Options.LineTypeFile = file;
    const Pairs p = exportNow(s);
    const auto tables = entitiesOf(p, "TABLES");
    ASSERT_GE(tables.size(), 3u);
    EXPECT_EQ(tables[1].type, "LTYPE");
    EXPECT_EQ(tables[1].get(3), "");
    EXPECT_EQ(tables[1].get(72), "65");
    EXPECT_EQ(tables[1].get(49, 1), "-1.0");
    EXPECT_EQ(tables[2].type, "ENDTAB");
    // A line-type file that does not exist is no failure: exportNow still expects success.
    s.Options.LineTypeFile = root_ + "/none.dxf";
    EXPECT_EQ(entitiesOf(exportNow(s), "TABLES")[0].type, "TABLE") << "no file, no line-type table";
}

// A file that cannot be made, or whose writing fails half-way, is reported
// and leaves what was there before.
TEST_F(DxfExportTest, FailuresAreReportedAndLeaveTheOldFile) {
    fillMap();
    ExportDialogState s = state();
    // The directory "none" does not exist, so the file cannot be made.
    s.OutputFile = root_ + "/none/out.dxf";
    EXPECT_FALSE(ExportDxf(s, table(), env_));
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_EQ(ui_.shown()[0].message.text, "Blad pliku");

    s = state();
    std::ofstream(s.OutputFile) << "old";
    // Even a POINT and one coordinate for each of 300 points are well over the 4096 bytes allowed
    // below, so the write fails after part of the file is out.
    for (int i = 0; i < 300; ++i) addPoint("P" + std::to_string(i), 1000 + i, 2000, 100, -1, 2);
    struct rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // Going over the file size limit raises SIGXFSZ, which by default ends the process. Ignored,
    // it leaves the write to fail with an error, as on a full disk.
    auto previous = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered; the hard one stays, so the old value can be set again
    // without privileges.
    small.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &small);
    // The result is kept and checked later, because the limit holds for the whole process and must
    // be lifted before anything else writes a file.
    const bool ok = ExportDxf(s, table(), env_);
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, previous);
    EXPECT_FALSE(ok) << "a full disk is no success";
    EXPECT_EQ(readBytes(s.OutputFile), "old");
    EXPECT_EQ(ui_.shown().size(), 2u);
    // rfind at position 0 tests for a prefix. The trailing dot keeps out.dxf itself from matching.
    for (const auto& f : std::filesystem::directory_iterator(root_))
        EXPECT_EQ(f.path().filename().string().rfind("out.dxf.", 0), std::string::npos) << "no temporary file left";
}

// A table whose name holds a double quote still gets its blocks.
TEST_F(DxfExportTest, TableNameWithAQuote) {
    makeTableWithMap("a\"b");
    ScopedTable other(list(), "a\"b");
    ASSERT_TRUE(other);
    kavro::db::Table p = other->Points.openAnother();
    p.append();
    p.field("Numer").setString("1");
    p.field("x").setFloat(1);
    p.field("y").setFloat(2);
    p.field("Kod").setInteger(10);
    p.field("warstwa").setInteger(1);
    p.post();
    ExportDialogState s = MakeExportState("dxf", *other, 10, std::nullopt);
    s.OutputFile = root_ + "/q.dxf";
    s.Options.SquareGrid = false;
    ASSERT_TRUE(ExportDxf(s, *other, env_));
    const auto blocks = entitiesOf(pairsOf(readBytes(s.OutputFile)), "BLOCKS");
    // Must be fatal: without the block of code 10 there would be no blocks[0] to read.
    ASSERT_FALSE(blocks.empty());
    EXPECT_EQ(blocks[0].get(2), "PKT");
}

}  // namespace
