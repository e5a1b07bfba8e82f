// The DXF reader on its own, and drawings imported into a table's map:
// GDAL's test drawings and one of ezdxf's where ogrinfo places them
// (data/ogrinfo_reference.txt, written by make_references.py), closed 2-D
// and 3-D polylines, the code pages, and what the totals tell the user.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <sqlite3.h>

#include "core/edits/drawedits.h"
#include "core/edits/tests/edits_fixture.h"
#include "core/store/testsupport/sweepmap.h"
#include "exchange/dxfimport/dxfimport.h"
#include "exchange/dxfimport/dxfreader.h"
#include "platform/db/query.h"

namespace dxfimport_test {

using namespace kavro::dxf;
using kavro::db::Query;
using kavro::store::HelperPointMark;

// The path starts from the source directory compiled in, so the tests do not depend on the
// directory they are run from.
std::string dataFile(const std::string& name) {
    return std::string(KAVRO_SOURCE_DIR) + "/exchange/dxfimport/tests/data/" + name;
}
// Read as binary so that CR LF and code page bytes arrive unchanged. A file that cannot be opened
// gives an empty string and no failure here; the callers' checks on counts or on emptiness have to
// catch it.
std::string readData(const std::string& name) {
    std::ifstream in(dataFile(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Group pairs as a DXF file has them, CR LF ends.
std::string dxf(std::initializer_list<std::pair<int, std::string>> pairs) {
    std::string out;
    for (const auto& [code, value] : pairs) {
        // Padded on the left to three characters: 8 becomes "  8", while 1111 stays as it is.
        std::string c = std::to_string(code);
        while (c.size() < 3) c = " " + c;
        out += c + "\r\n" + value + "\r\n";
    }
    return out;
}
// The body is text already made by dxf(). There is no HEADER, so a drawing wrapped here names
// neither a version nor a code page.
std::string entities(const std::string& body) {
    return dxf({{0, "SECTION"}, {2, "ENTITIES"}}) + body + dxf({{0, "ENDSEC"}, {0, "EOF"}});
}

// ---- the reader ------------------------------------------------------------

TEST(DxfReaderTest, PairsSkipCodeLinesThatAreNoNumbers) {
    // Neither "xx" nor "ignored" comes out as a pair, and at "  8" the reader is in step again.
    // The blanks around the layer name are dropped, those inside it kept.
    DxfPairReader r(" 0\r\nPOINT\r\nxx\r\nignored\r\n  8\r\n  Warstwa 1  \r\n 10\n");
    DxfPair p;
    ASSERT_TRUE(r.next(p));
    EXPECT_EQ(p.code, 0);
    EXPECT_EQ(p.value, "POINT");
    ASSERT_TRUE(r.next(p));
    EXPECT_EQ(p.code, 8);
    EXPECT_EQ(p.value, "Warstwa 1");
    EXPECT_FALSE(r.next(p));  // a code line without its value
    EXPECT_EQ(DxfNumber("672500."), 672500.0);
    EXPECT_EQ(DxfNumber("+1.5e2"), 150.0);
    // Text that is no number gives Absent and not 0, so that a missing coordinate can be told from
    // one that is zero.
    EXPECT_EQ(DxfNumber("abc"), Absent);
}

TEST(DxfReaderTest, PolylinesAreClosedByBitOneOfTheirFlags) {
    struct Case {
        const char* flags;
        bool closed;
        bool threeD;
    };
    // Bit 1 closes and bit 8 makes it 3-D: 9 is 8 + 1 and so both, while 129 is 128 + 1 and only
    // closed. Some flags carry leading blanks, as files pad their numbers.
    for (const Case c : {Case{"1", true, false}, Case{"  9", true, true}, Case{"  8", false, true},
                         Case{"129", true, false}, Case{"0", false, false}}) {
        SCOPED_TRACE(c.flags);
        const DxfDrawing d = ReadDxf(entities(dxf({{0, "POLYLINE"}, {8, "A"}, {66, "1"}, {70, c.flags},
                                                   {0, "VERTEX"}, {10, "1"}, {20, "2"}, {30, "3"},
                                                   {0, "VERTEX"}, {10, "4"}, {20, "5"},
                                                   {0, "VERTEX"}, {10, "6"}, {20, "9"}, {0, "SEQEND"}})));
        ASSERT_EQ(d.entities.size(), 1u);
        EXPECT_EQ(d.entities[0].closed, c.closed);
        EXPECT_EQ(d.entities[0].threeD, c.threeD);
        EXPECT_EQ(d.entities[0].vertices.size(), 3u);
        // VERTEX and SEQEND belong to the polyline and are not counted as kinds left out.
        EXPECT_TRUE(d.skippedKinds.empty());
    }
    // A light-weight polyline: closed by the same bit, its bulge vertices kept.
    const DxfDrawing d = ReadDxf(readData("closed_polyline_with_bulge.dxf"));
    ASSERT_EQ(d.entities.size(), 1u);
    EXPECT_TRUE(d.entities[0].closed);
    ASSERT_EQ(d.entities[0].vertices.size(), 8u);
    EXPECT_NEAR(d.entities[0].vertices[1].bulge, 0.2621272319479089, 1e-15);
    EXPECT_EQ(d.entities[0].layer, "test");
}

// Both spellings of a polyline get 6,000 vertices whose x is their own index, so the x of the last
// one kept shows where the cut fell.
TEST(DxfReaderTest, LongPolylinesAreCutAndCounted) {
    for (const bool lw : {false, true}) {
        SCOPED_TRACE(lw ? "LWPOLYLINE" : "POLYLINE");
        std::string body = lw ? dxf({{0, "LWPOLYLINE"}, {8, "A"}, {90, "6000"}, {70, "0"}})
                              : dxf({{0, "POLYLINE"}, {8, "A"}, {66, "1"}});
        for (int i = 0; i < 6000; ++i)
            body += lw ? dxf({{10, std::to_string(i)}, {20, "1"}})
                       : dxf({{0, "VERTEX"}, {8, "A"}, {10, std::to_string(i)}, {20, "1"}});
        if (!lw) body += dxf({{0, "SEQEND"}});
        const DxfDrawing d = ReadDxf(entities(body));
        ASSERT_EQ(d.entities.size(), 1u);
        EXPECT_EQ(d.entities[0].vertices.size(), MaxPolylineVertices);
        // The first 5,116 vertices stay, x from 0 to 5115, and the tail is dropped. The count next
        // to this is of polylines cut, not of vertices lost.
        EXPECT_EQ(d.entities[0].vertices.back().x, 5115.0);
        EXPECT_EQ(d.cutPolylines, 1);
    }
}

TEST(DxfReaderTest, KindsNotReadAreCountedBlocksAndInsertPartsAreNot) {
    // HATCH stands once in the block and twice among the entities, so the two tallies can be told
    // apart. The INSERT's flag 66 announces parts: ATTRIB and SEQEND belong to it and must show up
    // neither as entities nor as kinds left out.
    const std::string text =
        dxf({{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {8, "0"}, {2, "SLP"}, {0, "HATCH"}, {0, "LINE"},
             {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}, {0, "ENDBLK"}, {0, "ENDSEC"}}) +
        entities(dxf({{0, "HATCH"}, {8, "A"}, {0, "SPLINE"}, {0, "HATCH"}, {0, "INSERT"}, {8, "A"}, {66, "1"},
                      {2, "SLP"}, {10, "5"}, {20, "6"}, {50, "45"}, {0, "ATTRIB"}, {1, "12"}, {0, "SEQEND"},
                      {0, "MTEXT"}, {8, "A"}, {10, "1"}, {20, "2"}, {40, "2"}, {71, "7"},
                      {3, "{\\fArial|b1;Ala ma}\\P"}, {1, "kota \\S1^2;\\~i psa"}}));
    const DxfDrawing d = ReadDxf(text);
    ASSERT_EQ(d.blocks.size(), 1u);
    EXPECT_EQ(d.blocks[0].name, "SLP");
    ASSERT_EQ(d.blocks[0].entities.size(), 1u);
    EXPECT_EQ(d.blocks[0].entities[0].kind, DxfKind::Line);
    // What is left out inside a block is tallied with the block; the drawing's own map keeps to
    // the ENTITIES section.
    EXPECT_EQ(d.blocks[0].skippedKinds, (std::map<std::string, int>{{"HATCH", 1}}));
    EXPECT_EQ(d.skippedKinds, (std::map<std::string, int>{{"HATCH", 2}, {"SPLINE", 1}}));
    ASSERT_EQ(d.entities.size(), 2u);
    EXPECT_EQ(d.entities[0].kind, DxfKind::Insert);
    EXPECT_EQ(d.entities[0].block, "SLP");
    EXPECT_EQ(d.entities[0].angle1, 45.0);
    EXPECT_EQ(d.entities[1].kind, DxfKind::Text);
    // The parts in groups 3 and 1 are joined and the formatting is taken out: the braces and the
    // font go, \P and \~ each become a space, and the stacked 1^2 becomes 1/2.
    EXPECT_EQ(d.entities[1].text, "Ala ma kota 1/2 i psa");
    EXPECT_EQ(d.entities[1].attachment, 7);
}

TEST(DxfReaderTest, TextsAreDecodedByTheDrawingsCodePage) {
    // The d is written as \x64 because it is itself a hex digit: "\xf3d" would be read as one
    // escape, f3d.
    const std::string cp1250 = "\xa3\xb9ka \x9fr\xf3\x64\xb3o";  // Łąka źródło
    const std::string cp852 = "\x9d\xa5ka \xabr\xa2\x64\x88o";
    const std::string utf8 = "Łąka źródło";
    // The same bytes serve as layer name and as text, so each case checks the decoding of both. An
    // empty version or page leaves its variable out of the header.
    const auto drawing = [](const std::string& version, const std::string& page, const std::string& text) {
        std::string header = dxf({{0, "SECTION"}, {2, "HEADER"}});
        if (!version.empty()) header += dxf({{9, "$ACADVER"}, {1, version}});
        if (!page.empty()) header += dxf({{9, "$DWGCODEPAGE"}, {3, page}});
        header += dxf({{0, "ENDSEC"}});
        return header + entities(dxf({{0, "TEXT"}, {8, text}, {10, "1"}, {20, "2"}, {40, "1"}, {1, text}}));
    };
    struct Case {
        const char* version;
        const char* page;
        std::string bytes;
    };
    // The page named decides in the first and third case, and with nothing named 1250 is taken.
    // UTF-8 bytes come through although the header says ANSI_1252, in the newer version and in the
    // older one. In the last case \U+ escapes are mixed with a plain byte, f3, which is ó in 1252
    // as well.
    for (const Case& c : {Case{"AC1009", "ANSI_1250", cp1250}, Case{"", "", cp1250}, Case{"AC1009", "dos852", cp852},
                          Case{"AC1027", "ANSI_1252", utf8}, Case{"AC1009", "ANSI_1252", utf8},
                          Case{"AC1009", "ANSI_1252", "\\U+0141\\U+0105ka \\U+017Ar\xf3\x64\\U+0142o"}}) {
        SCOPED_TRACE(std::string(c.version) + " " + c.page);
        const DxfDrawing d = ReadDxf(drawing(c.version, c.page, c.bytes));
        ASSERT_EQ(d.entities.size(), 1u);
        EXPECT_EQ(d.entities[0].text, utf8);
        EXPECT_EQ(d.entities[0].layer, utf8);
    }
    // The codes %%d, %%p and %%c become signs, and of the three percent signs at the end one is
    // left.
    EXPECT_EQ(DecodeDxfText("%%d %%p %%c 100%%%", DxfEncoding::Cp1250), "° ± Ø 100%");
}

// ---- the import ------------------------------------------------------------

struct ObjectRow {
    // One row of the o file. As the tests below expect them, typ is 'z' for a closed line, 'o' for
    // an open one, 'e' for a circle, 'a' for an arc and 'd' for a parcel; id leads to the object's
    // rows in the l file.
    std::int32_t idO = 0;
    char typ = 0;
    std::int32_t layer = 0;
    std::int32_t id = 0;
};
struct TextRow {
    std::string text;
    // Map axes are crossed against the drawing's: X runs north and takes the drawing's y, Y runs
    // east and takes its x. The same holds for points and vertices throughout these tests.
    double x = 0, y = 0, w = 0;
    // The angle is in tenths of a degree: a text turned by 90° has 900.
    std::int32_t kat = 0, layer = 0;
};
struct PointRowRead {
    std::string numer, snum;
    double x = 0, y = 0, h = 0;
    // pomoc is HelperPointMark for helper points and 0 for a point made from a symbol; kod is -1
    // where there is no code.
    std::int32_t kod = 0, layer = 0, pomoc = 0;
};

// A feature of the reference: ogrinfo's vertices (x east, y north, z).
struct Feature {
    std::string file, layer, geometry, text;
    std::vector<std::array<double, 3>> points;
};
// Each line reads file|layer|geometry|vertices|text. It is split at the first four bars only, so a
// bar in the text stays part of the text. A missing file gives an empty list, which the callers'
// size checks catch.
std::vector<Feature> reference(const std::string& file) {
    std::vector<Feature> out;
    std::ifstream in(dataFile("ogrinfo_reference.txt"));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> parts;
        std::size_t from = 0;
        for (int i = 0; i < 4; ++i) {
            const std::size_t bar = line.find('|', from);
            parts.push_back(line.substr(from, bar - from));
            from = bar + 1;
        }
        // What follows the fourth bar is the text, whole.
        parts.push_back(line.substr(from));
        if (parts[0] != file) continue;
        Feature f{parts[0], parts[1], parts[2], parts[4], {}};
        std::stringstream points(parts[3]);
        std::string p;
        while (std::getline(points, p, ';')) {
            std::stringstream xyz(p);
            std::array<double, 3> v{0, 0, 0};
            xyz >> v[0] >> v[1];
            // A 2-D vertex has two numbers only; its height is then 0.
            if (!(xyz >> v[2])) v[2] = 0;
            f.points.push_back(v);
        }
        out.push_back(f);
    }
    return out;
}

// The tests import through RunDxfImport, as the user would, and then read the rows back from the
// table files with SQL, in the order of their ids. The newest row is therefore the last one.
class DxfImportTest : public edits_test::EditsFixture {
protected:
    // Imports the text as a file, the chooser answering `selected` (every
    // name it is offered when none).
    bool import(const std::string& text, std::optional<std::vector<std::string>> selected = std::nullopt,
                bool cancel = false) {
        const std::string path = root_ + "/drawing.dxf";
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before the import reads it. A second import in one test writes over the first one's
        // drawing.
        std::ofstream(path, std::ios::binary) << text;
        // Emptied first, so that it stays empty when the chooser is not asked or has no names to
        // offer; after two imports it holds the names of the second.
        offered.clear();
        const auto choose = [&](const std::vector<std::string>& names) -> std::optional<std::vector<std::string>> {
            offered = names;
            // No list at all means the user cancelled. The names offered are noted before that, so
            // a test can look at them either way.
            if (cancel) return std::nullopt;
            return selected ? *selected : names;
        };
        return RunDxfImport(path, t(), choose, DxfImportOptions{"Arial"});
    }

    std::vector<ObjectRow> objects() {
        std::vector<ObjectRow> out;
        Query q(project());
        q.exec("SELECT Id_o, Typ, Warstwa, Id FROM \"T1.map/o.db\" ORDER BY Id_o");
        while (q.next())
            out.push_back({static_cast<std::int32_t>(q.asInteger(0)), q.asString(1)[0],
                           static_cast<std::int32_t>(q.asInteger(2)), static_cast<std::int32_t>(q.asInteger(3))});
        return out;
    }
    std::vector<VertexEntry> vertices(const ObjectRow& o) {
        EXPECT_TRUE(t().LoadObject(o.idO, o.id, o.typ));
        // The table's vertex buffer is shared by its objects, so the first VertexCount entries are
        // copied out; the copy stays good when the next object is loaded.
        return {t().Vertices.begin(), t().Vertices.begin() + t().VertexCount};
    }
    std::vector<TextRow> texts() {
        std::vector<TextRow> out;
        Query q(project());
        q.exec("SELECT Napis, X, Y, W, Kat, Warstwa FROM \"T1.map/n.db\" ORDER BY Id_n");
        while (q.next())
            out.push_back({q.asString(0), q.asFloat(1), q.asFloat(2), q.asFloat(3),
                           static_cast<std::int32_t>(q.asInteger(4)), static_cast<std::int32_t>(q.asInteger(5))});
        return out;
    }
    // The points the import added (the fixture's grid has Id_p 1 to 9).
    std::vector<PointRowRead> newPoints() {
        std::vector<PointRowRead> out;
        Query q(project());
        q.exec("SELECT Numer, Snum, X, Y, H, Kod, Warstwa, pomoc FROM \"T1.db\" WHERE Id_p > 9 ORDER BY Id_p");
        while (q.next())
            out.push_back({q.asString(0), q.asString(1), q.asFloat(2), q.asFloat(3), q.asFloat(4),
                           static_cast<std::int32_t>(q.asInteger(5)), static_cast<std::int32_t>(q.asInteger(6)),
                           static_cast<std::int32_t>(q.asInteger(7))});
        return out;
    }
    std::int32_t layerNr(const std::string& name) {
        Query q(project());
        q.exec("SELECT Nr FROM \"T1.map/opis.db\" WHERE Nazwa = ?", {kavro::db::Value(name)});
        // Zero means there is no such layer. The drawing's layer "0" lands on number 1, so the
        // tests take a number above 1 as a layer of its own.
        return q.next() ? static_cast<std::int32_t>(q.asInteger(0)) : 0;
    }
    std::int64_t layerColour(const std::string& name) {
        Query q(project());
        q.exec("SELECT Kolor FROM \"T1.map/opis.db\" WHERE Nazwa = ?", {kavro::db::Value(name)});
        // A layer not found gives -999, as 0 is itself a colour.
        return q.next() ? q.asInteger(0) : -999;
    }
    // The totals message: its caption and text.
    std::pair<std::string, std::string> totals() {
        // Searched from the newest message back, so after several imports the last one's totals
        // are found. Only the start of the caption is compared, because its ending differs with
        // whether something was left out.
        for (auto it = ui_.shown().rbegin(); it != ui_.shown().rend(); ++it)
            if (it->message.caption.rfind("Import zakończono", 0) == 0) return {it->message.caption, it->message.text};
        return {};
    }

    std::vector<std::string> offered;
};

// The three drawings go one after another into the same map, so the later blocks count from what
// was there before them.
TEST_F(DxfImportTest, GdalDrawingsLandWhereOgrinfoPlacesThem) {
    {
        SCOPED_TRACE("circle.dxf");
        const std::vector<Feature> ref = reference("circle.dxf");
        ASSERT_EQ(ref.size(), 1u);
        // ogrinfo draws the circle as a closed line of evenly spread
        // vertices: their mean is the centre.
        std::vector<std::array<double, 3>> ring = ref[0].points;
        ASSERT_EQ(ring.front(), ring.back());
        // The last vertex repeats the first; left in, it would count twice and pull the mean away
        // from the centre.
        ring.pop_back();
        double east = 0, north = 0, r = 0;
        for (const auto& p : ring) {
            east += p[0] / static_cast<double>(ring.size());
            north += p[1] / static_cast<double>(ring.size());
        }
        for (const auto& p : ring) r = std::max(r, std::hypot(p[0] - east, p[1] - north));
        // North is compared with the map's X and east with its Y.
        const double minN = north - r, maxN = north + r, minE = east - r, maxE = east + r;
        ASSERT_TRUE(import(readData("circle.dxf")));
        const std::vector<ObjectRow> o = objects();
        ASSERT_EQ(o.size(), 1u);
        EXPECT_EQ(o[0].typ, 'e');
        EXPECT_EQ(o[0].layer, 1);  // layer "0"
        const MapExtent e = extentOf(o[0].idO);
        EXPECT_NEAR(e.MinX, minN, 1e-6);
        EXPECT_NEAR(e.MaxX, maxN, 1e-6);
        EXPECT_NEAR(e.MinY, minE, 1e-6);
        EXPECT_NEAR(e.MaxY, maxE, 1e-6);
        const std::vector<PointRowRead> centre = newPoints();
        // A circle brings one point of its own, a helper point at the centre.
        ASSERT_EQ(centre.size(), 1u);
        EXPECT_NEAR(centre[0].x, (minN + maxN) / 2, 1e-6);
        EXPECT_NEAR(centre[0].y, (minE + maxE) / 2, 1e-6);
        EXPECT_EQ(centre[0].pomoc, HelperPointMark);
    }
    {
        SCOPED_TRACE("entities_only.dxf");
        const std::vector<Feature> ref = reference("entities_only.dxf");
        ASSERT_EQ(ref.size(), 2u);
        const std::size_t before = newPoints().size();
        ASSERT_TRUE(import(readData("entities_only.dxf")));
        EXPECT_TRUE(offered.empty());  // no LAYER table
        const std::vector<PointRowRead> p = newPoints();
        ASSERT_EQ(p.size(), before + 2);
        const std::int32_t layer = layerNr("POINTS");
        // Above 1 means that the import made the layer by the name on the entities, though the
        // drawing declares none.
        EXPECT_GT(layer, 1);
        for (std::size_t i = 0; i < 2; ++i) {
            const PointRowRead& r = p[before + i];
            // Index 1 of a reference vertex is north and index 0 east, hence the crossed indexes.
            EXPECT_DOUBLE_EQ(r.x, ref[i].points[0][1]);
            EXPECT_DOUBLE_EQ(r.y, ref[i].points[0][0]);
            EXPECT_DOUBLE_EQ(r.h, ref[i].points[0][2]);
            EXPECT_EQ(r.layer, layer);
            EXPECT_EQ(r.pomoc, HelperPointMark);
            EXPECT_EQ(r.numer.substr(0, 1), "@");
        }
    }
    {
        SCOPED_TRACE("closed_polyline_with_bulge.dxf");
        const std::vector<Feature> ref = reference("closed_polyline_with_bulge.dxf");
        ASSERT_EQ(ref.size(), 1u);
        // ogrinfo closes the ring and draws the bulges' arcs between the
        // vertices: ours are the corners of its line, in its order.
        ASSERT_EQ(ref[0].points.front(), ref[0].points.back());
        const std::size_t before = objects().size();
        ASSERT_TRUE(import(readData("closed_polyline_with_bulge.dxf")));
        const std::vector<ObjectRow> o = objects();
        ASSERT_EQ(o.size(), before + 1);
        EXPECT_EQ(o.back().typ, 'z');
        const std::vector<VertexEntry> v = vertices(o.back());
        ASSERT_GE(v.size(), 8u);
        // The position in ogrinfo's line only moves forward, so the corners must lie on it in the
        // same order. One corner missing sends it to the end, and the corners after it fail too.
        std::size_t at = 0;
        for (std::size_t i = 0; i < 8; ++i) {
            while (at < ref[0].points.size() && !(std::fabs(ref[0].points[at][0] - v[i].Y) < 1e-6 &&
                                                  std::fabs(ref[0].points[at][1] - v[i].X) < 1e-6))
                ++at;
            EXPECT_LT(at, ref[0].points.size()) << "vertex " << i << " is not on ogrinfo's line in order";
        }
    }
    // The last drawing left nothing out, so the caption is the plain one.
    EXPECT_EQ(totals().first, "Import zakończono pomyślnie");
}

TEST_F(DxfImportTest, AnEzdxfDrawingImportsItsClosed2DAnd3DPolylinesClosed) {
    const std::vector<Feature> ref = reference("ezdxf_r12.dxf");
    ASSERT_EQ(ref.size(), 6u);
    ASSERT_TRUE(import(readData("ezdxf_r12.dxf")));
    // The chooser offers the declared layers in lower case.
    EXPECT_NE(std::find(offered.begin(), offered.end(), "budynki"), offered.end());
    EXPECT_NE(std::find(offered.begin(), offered.end(), "łąki"), offered.end());
    // Colours are stored with red in the lowest byte, so 255 is pure red and 32768, hex 8000, is a
    // half-bright green.
    EXPECT_EQ(layerColour("budynki"), 255);
    EXPECT_EQ(layerColour("łąki"), 32768);
    const std::int32_t budynki = layerNr("budynki"), laki = layerNr("łąki");
    std::vector<ObjectRow> o = objects();
    // Five of the six features become objects; the sixth is the text, checked further down. The
    // objects come in the order of the reference, so one index serves both.
    ASSERT_EQ(o.size(), 5u);
    // ezdxf's $EXTMIN / $EXTMAX (1e+20 / -1e+20) filter nothing out.
    const char typs[] = {'z', 'z', 'o', 'o', 'e'};
    const std::int32_t layers[] = {budynki, budynki, laki, laki, budynki};
    for (std::size_t i = 0; i < o.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(o[i].typ, typs[i]);
        EXPECT_EQ(o[i].layer, layers[i]);
        // A circle is not kept as the many vertices ogrinfo draws it with, so there is nothing to
        // compare one by one.
        if (o[i].typ == 'e') continue;
        std::vector<VertexEntry> v = vertices(o[i]);
        std::vector<std::array<double, 3>> want = ref[i].points;
        if (o[i].typ == 'z') {
            ASSERT_EQ(want.front(), want.back());
            // ogrinfo repeats the first vertex at the end of a ring. Ours may or may not do so,
            // and both lists are brought to the form without it.
            want.pop_back();
            if (v.size() == want.size() + 1) v.pop_back();  // the ring's closing vertex
        }
        ASSERT_EQ(v.size(), want.size());
        for (std::size_t k = 0; k < v.size(); ++k) {
            EXPECT_NEAR(v[k].X, want[k][1], 1e-9);
            EXPECT_NEAR(v[k].Y, want[k][0], 1e-9);
        }
    }
    // The LINE's ends keep their heights.
    Query q(project());
    // The object's first row in the l file has the object's id and the second the id after it;
    // each leads to a point of the table, which keeps the height. Object 3 is the LINE.
    q.exec("SELECT H FROM \"T1.db\" WHERE Id_p IN (SELECT Id_p FROM \"T1.map/l.db\" WHERE Id IN (?, ?)) ORDER BY Id_p",
           {kavro::db::Value(o[3].id), kavro::db::Value(o[3].id + 1)});
    std::vector<double> heights;
    while (q.next()) heights.push_back(q.asFloat(0));
    EXPECT_EQ(heights, (std::vector<double>{10.5, 12.25}));
    // The text: decoded, placed one height above its base line, 2.5 drawing
    // units high on a map of 1:500 making 5 mm.
    const std::vector<TextRow> n = texts();
    ASSERT_EQ(n.size(), 1u);
    // The words are stored decoded, whatever the drawing's encoding.
    EXPECT_EQ(n[0].text, "Łąka źródło");
    EXPECT_NEAR(n[0].x, ref[5].points[0][1] + 2.5, 1e-9);
    EXPECT_NEAR(n[0].y, ref[5].points[0][0], 1e-9);
    EXPECT_NEAR(n[0].w, 5.0, 1e-9);
    EXPECT_EQ(n[0].layer, laki);
}

TEST_F(DxfImportTest, PolishLettersInCodePage1250WithAndWithoutTheHeader) {
    const std::string name = "\xa3\xb9ki";  // Łąki
    const std::string body = dxf({{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LAYER"}, {70, "1"},
                                  {0, "LAYER"}, {2, name}, {70, "64"}, {62, "30"}, {6, "CONTINUOUS"},
                                  {0, "ENDTAB"}, {0, "ENDSEC"}}) +
                             entities(dxf({{0, "TEXT"}, {8, name}, {10, "10"}, {20, "20"}, {40, "1"},
                                           {1, "\xa3\xb9ka \x9fr\xf3\x64\xb3o"}}));
    const std::string header = dxf({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1009"},
                                    {9, "$DWGCODEPAGE"}, {3, "ANSI_1250"}, {0, "ENDSEC"}});
    ASSERT_TRUE(import(header + body));
    // The same drawing again without its header: the text has to come out the same, as 1250 is
    // what is taken when no code page is named.
    ASSERT_TRUE(import(body));
    // Lower case reaches the Polish letters too: Ł becomes ł. The list is the second import's
    // alone.
    EXPECT_EQ(offered, std::vector<std::string>{"łąki"});
    const std::vector<TextRow> n = texts();
    // An import adds to the map and replaces nothing, so the same text is there twice.
    ASSERT_EQ(n.size(), 2u);
    EXPECT_EQ(n[0].text, "Łąka źródło");
    EXPECT_EQ(n[1].text, "Łąka źródło");
    EXPECT_EQ(n[0].layer, layerNr("łąki"));
    EXPECT_EQ(n[1].layer, n[0].layer);  // the second import found the layer
    EXPECT_EQ(layerColour("łąki"), 65280);
}

TEST_F(DxfImportTest, LayersChosenRefusedAndUndeclared) {
    // Three layers are declared and a fourth, Inne, is only used. DROGI on the line is written
    // differently from Drogi in the table and must still be the same layer. Each line ends at
    // another point, so no two are alike.
    const std::string text =
        dxf({{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LAYER"}, {0, "LAYER"}, {2, "0"}, {62, "7"},
             {0, "LAYER"}, {2, "Drogi"}, {62, "5"}, {0, "LAYER"}, {2, "Rzeki"}, {62, "1"}, {0, "ENDTAB"},
             {0, "ENDSEC"}}) +
        entities(dxf({{0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"},
                      {0, "LINE"}, {8, "DROGI"}, {10, "0"}, {20, "0"}, {11, "2"}, {21, "2"},
                      {0, "LINE"}, {8, "Rzeki"}, {10, "0"}, {20, "0"}, {11, "3"}, {21, "3"},
                      {0, "LINE"}, {8, "Inne"}, {10, "0"}, {20, "0"}, {11, "4"}, {21, "4"}}));
    // A binary drawing is refused, not read as an empty one.
    EXPECT_FALSE(import(std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) + "\x01\x02"));
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_NE(ui_.shown()[0].message.text.find("binarnym plikiem DXF"), std::string::npos);
    // Cleared so that the check after cancelling sees only messages of its own run.
    ui_.clear();
    // Cancel changes nothing.
    EXPECT_FALSE(import(text, std::nullopt, true));
    EXPECT_TRUE(objects().empty());
    EXPECT_EQ(layerNr("drogi"), 0);
    EXPECT_TRUE(ui_.shown().empty());

    // The choice uses the lower-case names as offered. It covers declared layers only: Rzeki falls
    // away for not being chosen, while Inne was never on offer and comes in, which leaves three of
    // the four lines.
    ASSERT_TRUE(import(text, std::vector<std::string>{"0", "drogi"}));
    EXPECT_EQ(offered, (std::vector<std::string>{"0", "drogi", "rzeki"}));
    EXPECT_EQ(layerNr("rzeki"), 0);  // declared, not chosen
    EXPECT_EQ(layerColour("drogi"), 16711680);
    const std::vector<ObjectRow> o = objects();
    ASSERT_EQ(o.size(), 3u);
    EXPECT_EQ(o[0].layer, 1);  // "0" is Warstwa_zerowa
    EXPECT_EQ(o[1].layer, layerNr("drogi"));
    EXPECT_EQ(o[2].layer, layerNr("Inne"));  // undeclared: imported, its layer made
    EXPECT_GT(o[2].layer, 1);
}

TEST_F(DxfImportTest, ArcsTextsAndCodedPoints) {
    // The POINT with groups 1111 and 1112 comes right before the INSERT of the block that 1112
    // names, at the same place. The import takes the number 12 from the POINT over to the symbol.
    // The second INSERT names a block that is no code.
    const std::string text = entities(
        dxf({{0, "ARC"}, {8, "L"}, {10, "100"}, {20, "200"}, {40, "10"}, {50, "350"}, {51, "10"},
             {0, "TEXT"}, {8, "L"}, {10, "50"}, {20, "60"}, {40, "2.5"}, {50, "90"}, {1, "Napis"},
             {0, "POINT"}, {8, "L"}, {10, "5"}, {20, "6"}, {30, "7.5"}, {1111, "12"}, {1112, "SLP"},
             {0, "INSERT"}, {8, "L"}, {2, "SLP"}, {10, "5"}, {20, "6"}, {30, "7.5"}, {50, "30"},
             {0, "INSERT"}, {8, "L"}, {2, "NIEKOD"}, {10, "5"}, {20, "6"}}));
    ASSERT_TRUE(import(text));
    const std::vector<ObjectRow> o = objects();
    ASSERT_EQ(o.size(), 1u);
    ASSERT_EQ(o[0].typ, 'a');
    const std::vector<VertexEntry> v = vertices(o[0]);
    // An arc is held as start, end and middle, in that order.
    ASSERT_EQ(v.size(), 3u);
    // Start at 350°, end at 10°, the middle at 0° (east of the centre).
    EXPECT_NEAR(v[2].X, 200, 1e-9);
    EXPECT_NEAR(v[2].Y, 110, 1e-9);
    // The arc sweeps 20° across 0° and not the other 340°. Its centre is 200 north and 100 east
    // and its radius 10, so it starts at X 198.26 and ends at 201.74.
    EXPECT_NEAR(v[0].X, 200 - std::sin(10 * M_PI / 180) * 10, 1e-9);
    EXPECT_NEAR(v[1].X, 200 + std::sin(10 * M_PI / 180) * 10, 1e-9);
    // A text turned 90°: its anchor one height west of the base point.
    const std::vector<TextRow> n = texts();
    ASSERT_EQ(n.size(), 1u);
    EXPECT_NEAR(n[0].x, 60, 1e-9);
    // Up for a text turned by 90° is west, so the step of 2.5 comes off the easting, giving 47.5,
    // and the northing stays at 60.
    EXPECT_NEAR(n[0].y, 50 - 2.5, 1e-9);
    EXPECT_EQ(n[0].kat, 900);
    // The POINT: a helper point keeping number and code; the INSERT of the
    // code's block after it: a point of the code with that number in Snum
    // on the code's layer.
    const std::int32_t slp = t().FindCodeId("SLP");
    // The code has to be known to the fixture's map, as the points below are compared with its id.
    ASSERT_GE(slp, 0);
    std::vector<PointRowRead> p = newPoints();
    // The arc's points have neither code nor number and are taken out. The POINT has both and
    // stays, so what is left is the POINT and the symbol.
    std::erase_if(p, [](const PointRowRead& r) { return r.kod == -1 && r.snum.empty(); });  // the arc's
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].pomoc, HelperPointMark);
    EXPECT_EQ(p[0].snum, "12");
    EXPECT_EQ(p[0].kod, slp);
    EXPECT_EQ(p[0].h, 7.5);
    EXPECT_EQ(p[1].pomoc, 0);
    // A symbol has no number in Numer; the one from the drawing is only in Snum.
    EXPECT_EQ(p[1].numer, "");
    EXPECT_EQ(p[1].snum, "12");
    EXPECT_EQ(p[1].kod, slp);
    EXPECT_EQ(p[1].layer, kavro::edits::CodeLayer(t(), slp));
    // The block that is no code stored nothing, and the user is told.
    const auto [caption, lines] = totals();
    EXPECT_EQ(caption, "Import zakończono z pominięciami");
    // The one symbol is the INSERT of SLP; the other is counted among what was left out.
    EXPECT_NE(lines.find("Ilość symboli : 1"), std::string::npos) << lines;
    EXPECT_NE(lines.find("Pominięto INSERT bloku, który nie jest kodem : 1"), std::string::npos) << lines;
}

TEST_F(DxfImportTest, TheTotalsNameWhatWasLeftOut) {
    // The polyline is opened last, so the vertex pairs added by the loop belong to it.
    std::string body = dxf({{0, "HATCH"}, {8, "A"}, {0, "SPLINE"}, {8, "A"}, {0, "LWPOLYLINE"}, {8, "A"}, {70, "1"}});
    // Vertices run in rows of 100, so no two are the same: number 5,199 is at 99 / 51. The cut at
    // 5,116 drops the last 84.
    for (int i = 0; i < 5200; ++i) body += dxf({{10, std::to_string(i % 100)}, {20, std::to_string(i / 100)}});
    ASSERT_TRUE(import(entities(body)));
    const std::vector<ObjectRow> o = objects();
    ASSERT_EQ(o.size(), 1u);
    EXPECT_EQ(o[0].typ, 'z');
    // The closed polyline is cut to exactly the limit, with no closing vertex added on top.
    EXPECT_EQ(vertices(o[0]).size(), MaxPolylineVertices);
    const auto [caption, lines] = totals();
    EXPECT_EQ(caption, "Import zakończono z pominięciami");
    // The whole text is compared, so the order of its lines counts too: first the totals, then the
    // polylines cut, then the kinds left out, HATCH before SPLINE.
    EXPECT_EQ(lines, "Ilość symboli : 0\nIlość obiektów : 1\nIlość punktów : 0\nIlość napisów : 0\nNowe warstwy : 1\n"
                     "Polilinie obcięte do 5116 wierzchołków : 1\nPominięto HATCH : 1\nPominięto SPLINE : 1");
}

TEST_F(DxfImportTest, OnAParcelLayerOnlyClosedPolylinesBecomeParcels) {
    // The parcel layer is in the map beforehand and the drawing does not declare it, so its
    // entities find it by name, in capitals or not.
    addLayer(2, "dzialki", "d");
    const std::string text = entities(
        dxf({{0, "LWPOLYLINE"}, {8, "DZIALKI"}, {70, "1"}, {10, "0"}, {20, "0"}, {10, "10"}, {20, "0"}, {10, "10"},
             {20, "10"}, {0, "LWPOLYLINE"}, {8, "dzialki"}, {70, "0"}, {10, "0"}, {20, "0"}, {10, "5"}, {20, "5"},
             {0, "ARC"}, {8, "dzialki"}, {10, "0"}, {20, "0"}, {40, "1"}, {50, "0"}, {51, "90"}}));
    ASSERT_TRUE(import(text));
    const std::vector<ObjectRow> o = objects();
    ASSERT_EQ(o.size(), 1u);
    // The same closed polyline is a 'z' on an ordinary layer; here the layer makes it a parcel.
    EXPECT_EQ(o[0].typ, 'd');
    EXPECT_EQ(o[0].layer, 2);
    const std::string lines = totals().second;
    // Each shape that cannot be a parcel is left out with a reason of its own, so the open
    // polyline and the arc give two lines.
    EXPECT_NE(lines.find("Pominięto otwarta polilinia na warstwie działek lub użytków : 1"), std::string::npos);
    EXPECT_NE(lines.find("Pominięto łuk na warstwie działek lub użytków : 1"), std::string::npos);
}

// Every row of every table file after importing data/rows.dxf (each kind of
// entity, a parcel layer, a layer with an object data set, layers declared
// and not) against data/rows_reference.txt. KAVRO_DXF_ROWS_REFERENCE=<file>
// writes the rows there instead, to make the reference anew.
TEST_F(DxfImportTest, TheDrawingsRowsAreTheReferenceRows) {
    // These layers and the data set are part of what the reference was written with; another
    // number, name or field here changes the rows and calls for a new reference.
    addLayer(2, "dzialki", "d");
    addLayer(3, "zbior", "", true);
    addDataSet(3, {{"uwagi", kavro::db::FieldType::Text, 20}});
    ASSERT_TRUE(import(readData("rows.dxf")));
    const std::string rows = kavro::store::testing::MapRowsDigest(project());
    if (const char* out = std::getenv("KAVRO_DXF_ROWS_REFERENCE")) {
        std::ofstream(out, std::ios::binary) << rows;
        // Writing the reference ends in a skip, so such a run does not pass as a comparison.
        GTEST_SKIP() << "reference written to " << out;
    }
    const std::string reference = readData("rows_reference.txt");
    // A reference file that is missing reads as empty; this tells it apart from rows that differ.
    ASSERT_FALSE(reference.empty());
    EXPECT_EQ(rows, reference);
}

// The SQL indexes of a table file, name and statement, in name order.
std::string sqlIndexes(const std::string& file) {
    // Goes to SQLite directly, past the program's own table classes, so it shows what the file
    // itself holds. A file that does not open gives an empty string.
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT name, sql FROM sqlite_master WHERE type = 'index' ORDER BY name", -1, &s,
                           nullptr);
        // The statement stays null when it could not be prepared; the loop is then passed over,
        // and finalizing null does nothing.
        while (s && sqlite3_step(s) == SQLITE_ROW) {
            const auto* sql = sqlite3_column_text(s, 1);
            out += std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) + ": " +
                   (sql ? reinterpret_cast<const char*>(sql) : "-") + "\n";
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return out;
}

// Many more vertices than the tables have rows: their secondary indexes are
// made once at the end, and are there afterwards, whole, as they were.
TEST_F(DxfImportTest, ABulkLoadLeavesEveryIndexWithEveryRow) {
    const std::vector<std::string> files = {pointFile(), mapFile("l"), mapFile("o")};
    std::vector<std::string> before;
    for (const std::string& f : files) before.push_back(sqlIndexes(f));
    // Were the lists empty, the comparison after the import would hold without saying anything;
    // the index by number has to be there from the start.
    ASSERT_NE(before[0].find("numer"), std::string::npos) << before[0];
    std::string body;
    for (int i = 0; i < 5000; ++i) {
        body += dxf({{0, "LWPOLYLINE"}, {8, "w"}, {70, i % 2 ? "1" : "0"}});
        for (int k = 0; k < 5; ++k)
            body += dxf({{10, std::to_string(i % 70 * 3 + k)}, {20, std::to_string(i / 70 * 3 + k % 2)}});
    }
    // The POINT comes last and so gets the highest Id_p, right after the last polyline's fifth
    // vertex.
    body += dxf({{0, "POINT"}, {8, "w"}, {10, "1"}, {20, "2"}});
    ASSERT_TRUE(import(entities(body)));
    // Name and statement have to be the same, so an index left out or made in another way shows up
    // here.
    for (std::size_t i = 0; i < files.size(); ++i) EXPECT_EQ(sqlIndexes(files[i]), before[i]) << files[i];
    EXPECT_EQ(kavro::store::testing::TableFileFaults(project()), std::vector<std::string>{});
    EXPECT_EQ(objects().size(), 5000u);
    // Found through the index by number: the last vertex point and the POINT after it.
    const std::int64_t last = sql("SELECT MAX(Id_p) FROM \"T1.db\"");
    // The fixture's 9 points, one for each of the 25,000 vertices and one for the POINT. Closed
    // polylines add no extra point for closing the ring.
    EXPECT_EQ(sql("SELECT COUNT(*) FROM \"T1.db\""), 9 + 25000 + 1);
    kavro::db::Table points = kavro::db::Table::open(pointFile(), kavro::db::OpenMode::ReadOnly);
    // findKey searches by the index set here, so a row missing from the rebuilt index would not be
    // found even though the table has it.
    points.setIndex("numer");
    ASSERT_TRUE(points.findKey({kavro::db::Value("@" + std::to_string(last - 1))}));
    // This is vertex 4 of polyline 4999. As 4999 % 70 is 29, its easting is 29 * 3 + 4 = 91.
    EXPECT_EQ(points.field("y").asFloat(), 4999 % 70 * 3 + 4);
    ASSERT_TRUE(points.findKey({kavro::db::Value("@" + std::to_string(last))}));
    EXPECT_EQ(points.field("pomoc").asInteger(), HelperPointMark);
}

}  // namespace dxfimport_test
