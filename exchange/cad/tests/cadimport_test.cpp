// The drawing import by extension: the kinds read and those refused by
// name, and a DXF whose blocks are expanded into the map with their scale
// reaching radii, text heights and arcs around a centre west and south of
// the origin.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <tuple>
#include <string>
#include <vector>

#include "core/edits/tests/edits_fixture.h"
#include "exchange/cad/cadimport.h"
#include "platform/db/query.h"
#include "platform/testsupport/qt_gui_environment.h"

namespace cadimport_test {

using kavro::cad::CadKind;
using kavro::db::Query;

TEST(CadKindTest, ExtensionsWithoutRegardToCase) {
    // The kind comes from the end of the last path component: "dir.dxf/plik" has its dot in the
    // folder's name and gives None, as does "bez" with no dot at all.
    const std::pair<const char*, CadKind> cases[] = {
        {"a/b.dxf", CadKind::Dxf},    {"RYS.DXF", CadKind::Dxf},     {"plot.PLT", CadKind::Hpgl},
        {"x.hpgl2", CadKind::Hpgl},   {"x.spl", CadKind::Hpgl},      {"m.dwg", CadKind::Dwg},
        {"s.Svg", CadKind::Svg},      {"c.cgm", CadKind::Cgm},       {"n.txt", CadKind::None},
        {"dir.dxf/plik", CadKind::None}, {"bez", CadKind::None},
    };
    for (const auto& [path, kind] : cases) EXPECT_EQ(kavro::cad::CadKindOfPath(path), kind) << path;
    const std::string filter = kavro::cad::CadFileFilter();
    // rfind with position 0 can match only at the start, so this is a test for the prefix.
    EXPECT_EQ(filter.rfind("Rysunki CAD (*.dxf *.DXF *.plt *.PLT", 0), 0u) << filter;
    for (const char* kind : {"*.dwg *.DWG", "*.svg *.SVG", "*.cgm *.CGM"}) EXPECT_NE(filter.find(kind), std::string::npos) << filter;
}

class CadImportTest : public edits_test::EditsFixture {
protected:
    // Writes the bytes under the fixture's root and imports them. The name matters, since its
    // extension picks the reader; the chooser takes every layer and notes that it was asked.
    bool import(const std::string& name, const std::string& bytes) {
        const std::string path = root_ + "/" + name;
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before the import opens it.
        std::ofstream(path, std::ios::binary) << bytes;
        chooserCalled = false;
        const auto choose = [&](const std::vector<std::string>& names) -> std::optional<std::vector<std::string>> {
            chooserCalled = true;
            return names;
        };
        return kavro::cad::RunCadImport(path, t(), choose, kavro::dxf::DxfImportOptions{"Arial"});
    }
    // Gives -1 when there is no row, a value that no expected count can equal.
    std::int64_t count(const std::string& sql) {
        Query q(project());
        q.exec(sql);
        return q.next() ? q.asInteger(0) : -1;
    }
    bool chooserCalled = false;
};

TEST_F(CadImportTest, FilesNotReadAreRefusedByNameAndStoreNothing) {
    // A complete DXF with one point at (1, 2). Under a foreign extension the same bytes have to be
    // refused, which shows that the contents don't override the extension.
    const std::string dxf = "0\nSECTION\n2\nENTITIES\n0\nPOINT\n10\n1\n20\n2\n0\nENDSEC\n0\nEOF\n";
    const std::pair<std::string, std::string> cases[] = {
        {"mapa.txt", "Nieznany rodzaj rysunku"},
        {"mapa.dwg", "nie jest rysunkiem DWG"},
        {"AC1018_signature.dwg", "Rysunki DWG w wersji R2004 (AC1018) nie są czytane"},
        {"mapa.svg", "Nie można odczytać rysunku SVG"},
        {"mapa.cgm", "nie jest metaplikiem CGM"},
    };
    for (const auto& [name, message] : cases) {
        SCOPED_TRACE(name);
        // Emptied for each case, so that the single message expected below is the one of this
        // file.
        ui_.clear();
        // The AC1018 case holds only the version signature and 100 zero bytes: the version alone
        // has to be enough for the refusal.
        EXPECT_FALSE(import(name, name.rfind("AC1018", 0) == 0 ? "AC1018" + std::string(100, '\0') : dxf));
        // The refusal comes before any layers are offered for choosing.
        EXPECT_FALSE(chooserCalled);
        ASSERT_EQ(ui_.shown().size(), 1u);
        const std::string& text = ui_.shown()[0].message.text;
        EXPECT_NE(text.find(message), std::string::npos) << text;
        if (name == "mapa.txt")
            EXPECT_NE(text.find("Czytane są rysunki DXF (.dxf), DWG R2000 (.dwg), HPGL/2 (.plt,"), std::string::npos)
                << text;
    }
    // Looked at once after the loop, which covers all five refusals.
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"T1.db\" WHERE Id_p > 9"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"T1.map/o.db\""), 0);
}

// A file that can't be opened gives an empty string, and the import of it then fails in the test.
std::string readData(const std::string& name) {
    std::ifstream in(std::string(KAVRO_SOURCE_DIR) + "/exchange/cad/tests/data/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// All four drawings go into one map and stay there, so the later queries pick their objects by
// Typ: 'e' circles, 'a' arcs, 'z' closed and 'o' open lines.
TEST_F(CadImportTest, DwgSvgAndCgmDrawingsLandInTheMap) {
    // Circles of a DWG: the first of radius 16.6 around the origin, the
    // second around x = 10, y = 10 (map X north = drawing y).
    ASSERT_TRUE(import("kola.DWG", readData("dwg/triple_circles.dwg")));
    EXPECT_TRUE(chooserCalled);
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"T1.map/o.db\" WHERE Typ = 'e'"), 3);
    {
        // The braces end the query before the next import writes to the same map.
        Query q(project());
        q.exec("SELECT Id_o FROM \"T1.map/o.db\" ORDER BY Id_o");
        ASSERT_TRUE(q.next());
        // The second step moves on to the second circle, the one checked below.
        ASSERT_TRUE(q.next());
        const MapExtent e = extentOf(static_cast<std::int32_t>(q.asInteger(0)));
        // Centre (10, 10) and radius 10 give 0 to 20 on both axes.
        EXPECT_NEAR(e.MinX, 0, 1e-9);
        EXPECT_NEAR(e.MaxX, 20, 1e-9);
        EXPECT_NEAR(e.MinY, 0, 1e-9);
        EXPECT_NEAR(e.MaxY, 20, 1e-9);
    }
    // An arc of a DWG from its start (100, 50) to its end, as ogrinfo
    // gives them.
    ASSERT_TRUE(import("luk.dwg", readData("dwg/1arc.dwg")));
    {
        Query q(project());
        q.exec("SELECT Id_o, Id FROM \"T1.map/o.db\" WHERE Typ = 'a'");
        ASSERT_TRUE(q.next());
        ASSERT_TRUE(t().LoadObject(static_cast<std::int32_t>(q.asInteger(0)), static_cast<std::int32_t>(q.asInteger(1)), 'a'));
        ASSERT_GE(t().VertexCount, 3);
        // The axes change places: the drawing's (100, 50) is X 50, Y 100. An arc is stored as
        // start, end and then a point between them, so the end is vertex 1 and the middle vertex
        // 2.
        EXPECT_NEAR(t().Vertices[0].X, 50, 1e-6);
        EXPECT_NEAR(t().Vertices[0].Y, 100, 1e-6);
        EXPECT_NEAR(t().Vertices[1].X, 29.9711841066542, 1e-6);
        EXPECT_NEAR(t().Vertices[1].Y, 60.0384982735536, 1e-6);
        EXPECT_NEAR(t().Vertices[2].X, 72.3499165900139, 1e-6);
        EXPECT_NEAR(t().Vertices[2].Y, 63.7981595967707, 1e-6);
    }
    // An SVG rectangle: a closed object, X = -y.
    ASSERT_TRUE(import("plan.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">
        <rect x="10" y="20" width="30" height="40" fill="none" stroke="black"/></svg>)"));
    // A CGM polygon and an open polyline.
    const auto word = [](int v) { return std::string{static_cast<char>((v >> 8) & 0xFF), static_cast<char>(v & 0xFF)}; };
    // The header word holds the class in 4 bits, the id in 7 and the parameter length in 5: class
    // 4, id 7 with 12 bytes is 0x40EC. There is no padding and no long form here, so the
    // parameters must be of even length and at most 30 bytes.
    const auto element = [&](int cls, int id, const std::string& p) { return word((cls << 12) | (id << 5) | static_cast<int>(p.size())) + p; };
    // A polygon (0, 0), (5, 0), (5, 5), then a polyline (1, 2), (3, 4), between the begin and the
    // end of the metafile.
    const std::string cgm = element(0, 1, std::string("\x01t", 2)) + element(4, 7, word(0) + word(0) + word(5) + word(0) + word(5) + word(5)) +
                            element(4, 1, word(1) + word(2) + word(3) + word(4)) + element(0, 2, "");
    ASSERT_TRUE(import("schemat.cgm", cgm));
    Query q(project());
    // In order of Id_o these are the SVG rectangle, the CGM polygon and the CGM polyline.
    q.exec("SELECT Id_o, Typ, Id FROM \"T1.map/o.db\" WHERE Typ IN ('z', 'o') ORDER BY Id_o");
    std::vector<std::tuple<std::int32_t, char, std::int32_t>> o;
    while (q.next())
        o.emplace_back(static_cast<std::int32_t>(q.asInteger(0)), q.asString(1)[0], static_cast<std::int32_t>(q.asInteger(2)));
    ASSERT_EQ(o.size(), 3u);
    ASSERT_EQ(std::get<1>(o[0]), 'z');
    ASSERT_TRUE(t().LoadObject(std::get<0>(o[0]), std::get<2>(o[0]), 'z'));
    // Four vertices: the closing point is not stored again.
    ASSERT_EQ(t().VertexCount, 4);
    // The rectangle's corner (10, 20) becomes X -20, Y 10, and the opposite one, (10 + 30, 20 +
    // 40) = (40, 60), becomes X -60, Y 40.
    EXPECT_NEAR(t().Vertices[0].X, -20, 1e-6);
    EXPECT_NEAR(t().Vertices[0].Y, 10, 1e-6);
    EXPECT_NEAR(t().Vertices[2].X, -60, 1e-6);
    EXPECT_NEAR(t().Vertices[2].Y, 40, 1e-6);
    ASSERT_EQ(std::get<1>(o[1]), 'z');
    ASSERT_TRUE(t().LoadObject(std::get<0>(o[1]), std::get<2>(o[1]), 'z'));
    ASSERT_EQ(t().VertexCount, 3);
    // In CGM y already runs north, so nothing changes sign: (5, 0) is X 0, Y 5, and below (3, 4)
    // is X 4, Y 3.
    EXPECT_NEAR(t().Vertices[1].X, 0, 1e-9);
    EXPECT_NEAR(t().Vertices[1].Y, 5, 1e-9);
    ASSERT_EQ(std::get<1>(o[2]), 'o');
    ASSERT_TRUE(t().LoadObject(std::get<0>(o[2]), std::get<2>(o[2]), 'o'));
    ASSERT_EQ(t().VertexCount, 2);
    EXPECT_NEAR(t().Vertices[1].X, 4, 1e-9);
    EXPECT_NEAR(t().Vertices[1].Y, 3, 1e-9);
}

TEST_F(CadImportTest, InsertedBlocksLandScaledInTheMap) {
    // Block "S" around its base (1, 1): a circle of radius 1, a quarter arc
    // and a text 2 high; inserted twice as large at (-100, -200), upper-case
    // extension.
    const std::string text =
        "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nS\n10\n1\n20\n1\n"
        "0\nCIRCLE\n8\n0\n10\n1\n20\n1\n40\n1\n"
        "0\nARC\n8\n0\n10\n1\n20\n1\n40\n1\n50\n0\n51\n90\n"
        "0\nTEXT\n8\n0\n10\n1\n20\n1\n40\n2\n1\nS1\n"
        "0\nENDBLK\n0\nENDSEC\n"
        "0\nSECTION\n2\nENTITIES\n0\nINSERT\n8\nBLOKI\n2\nS\n10\n-100\n20\n-200\n41\n2\n42\n2\n"
        "0\nINSERT\n8\nBLOKI\n2\nBRAK\n10\n0\n20\n0\n0\nENDSEC\n0\nEOF\n";
    ASSERT_TRUE(import("RYSUNEK.DXF", text));
    EXPECT_TRUE(chooserCalled);

    Query q(project());
    q.exec("SELECT Id_o, Typ, Id FROM \"T1.map/o.db\" ORDER BY Id_o");
    std::vector<std::tuple<std::int32_t, char, std::int32_t>> o;
    while (q.next())
        o.emplace_back(static_cast<std::int32_t>(q.asInteger(0)), q.asString(1)[0], static_cast<std::int32_t>(q.asInteger(2)));
    // The circle and the arc of block S. Its text goes to the other table, n.db, and the insert of
    // BRAK has no block to draw.
    ASSERT_EQ(o.size(), 2u);
    // The circle: radius 2 around map X -200, Y -100.
    ASSERT_EQ(std::get<1>(o[0]), 'e');
    const MapExtent e = extentOf(std::get<0>(o[0]));
    // The circle's centre is the block's base point, so it lands on the insertion point itself;
    // radius 1 times 2 gives 2 to each side.
    EXPECT_NEAR(e.MinX, -202, 1e-9);
    EXPECT_NEAR(e.MaxX, -198, 1e-9);
    EXPECT_NEAR(e.MinY, -102, 1e-9);
    EXPECT_NEAR(e.MaxY, -98, 1e-9);
    // The arc from east to north of its centre, its middle vertex at 45°
    // on the real (negative) centre.
    ASSERT_EQ(std::get<1>(o[1]), 'a');
    ASSERT_TRUE(t().LoadObject(std::get<0>(o[1]), std::get<2>(o[1]), 'a'));
    ASSERT_GE(t().VertexCount, 3);
    // A radius of 2 at 45° gives 2 * cos 45° = sqrt(2) along both axes.
    const double h = std::sqrt(2.0);
    EXPECT_NEAR(t().Vertices[0].X, -200, 1e-9);
    EXPECT_NEAR(t().Vertices[0].Y, -98, 1e-9);
    EXPECT_NEAR(t().Vertices[1].X, -198, 1e-9);
    EXPECT_NEAR(t().Vertices[1].Y, -100, 1e-9);
    EXPECT_NEAR(t().Vertices[2].X, -200 + h, 1e-9);
    EXPECT_NEAR(t().Vertices[2].Y, -100 + h, 1e-9);

    // The text 4 drawing units high: 4 * 1000 / scale on the sheet, its
    // anchor one height above the base point.
    q.exec("SELECT Napis, X, Y, W FROM \"T1.map/n.db\"");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.asString(0), "S1");
    // Height 2 times the scale 2 is 4, and north is map X, so the anchor is at -196.
    EXPECT_NEAR(q.asFloat(1), -200 + 4, 1e-9);
    EXPECT_NEAR(q.asFloat(2), -100, 1e-9);
    // At a map scale of 1:500, for example, this would be 8.
    EXPECT_NEAR(q.asFloat(3), 4 * 1000 / t().MapScale, 1e-9);
    // Exactly one text: the block is expanded once for its one insert.
    EXPECT_FALSE(q.next());
    // The unknown block is told in the totals.
    bool told = false;
    // The totals may come among other messages, so all of them are searched.
    for (const auto& s : ui_.shown())
        if (s.message.text.find("Pominięto INSERT nieznanego bloku : 1") != std::string::npos) told = true;
    EXPECT_TRUE(told);
}

TEST_F(CadImportTest, PlotsGoThroughTheSameImport) {
    // The pen goes down at (400, 800) and draws through two more points, which makes one open line
    // of three vertices and not two separate segments.
    ASSERT_TRUE(import("plot.hpgl", "IN;SP1;PU400,800;PD440,800,440,880;"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"T1.map/o.db\" WHERE Typ = 'o'"), 1);
}

}  // namespace cadimport_test
