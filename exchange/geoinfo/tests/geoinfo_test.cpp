// Geo-Info exchange files: the point lines, the dispatch by extension, the
// points a .WSP adds, and the parcels of a .DZI with the areas shapely gives
// for the same rings (make_geoinfo_fixtures.py).
#include "exchange/geoinfo/geoinfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "core/datasets/objectlist.h"
#include "core/datasets/tests/datasets_fixture.h"
#include "core/store/Ttabele.h"

namespace geoinfo_test {
namespace {

using datasets_test::DataSetFixture;
using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::db::Value;
using namespace kavro::exchange::geoinfo;

std::string dataFile(const std::string& name) {
    return std::string(KAVRO_SOURCE_DIR) + "/exchange/geoinfo/tests/data/" + name;
}

// What a coordinate or height reads as when the line has none or it is not a number. It is
// compared exactly, so the parser must give this very value.
constexpr double kNo = 1e20;

// X, Y, H and the number count only when a semicolon closes them; the code is also taken from a
// line without one. Unread counts the fields that hold text but no number, not the empty or
// missing ones.
TEST(GeoInfoLines, FieldsUpToTheirSemicolon) {
    struct Case {
        const char* line;
        const char* code;
        const char* number;
        double x, y, h;
        int unread;
    };
    // In the second case 7.1 has no closing semicolon, so H is unset and Unread stays 0. In the
    // third, the blanks around 12 go, 100,5 fails on its decimal comma and makes Unread 1, and the
    // empty H adds nothing.
    const Case cases[] = {
        {"KO;12;100.5;200.25;7.1;", "KO", "12", 100.5, 200.25, 7.1, 0},
        {"KO;12;100.5;200.25;7.1", "KO", "12", 100.5, 200.25, kNo, 0},
        {"KO; 12 ;100,5;200;;", "KO", "12", kNo, 200, kNo, 1},
        {"PKT;A-7;-5.25;1e3;abc;", "PKT", "A-7", -5.25, 1000, kNo, 1},
        {";;;;;", "", "", kNo, kNo, kNo, 0},
        {"KO;12", "KO", "", kNo, kNo, kNo, 0},
        {"KO", "KO", "", kNo, kNo, kNo, 0},
        {"", "", "", kNo, kNo, kNo, 0},
        {"KO;7; 1.5 ;2;3;extra;", "KO", "7", 1.5, 2, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const GeoInfoPointLine p = ParseGeoInfoPointLine(c.line);
        EXPECT_EQ(p.Code, c.code);
        EXPECT_EQ(p.Number, c.number);
        EXPECT_EQ(p.X, c.x);
        EXPECT_EQ(p.Y, c.y);
        EXPECT_EQ(p.H, c.h);
        EXPECT_EQ(p.Unread, c.unread);
    }
}

TEST(GeoInfoLines, ExtensionsInLowerOrUpperCaseOnly) {
    // An extension in mixed case, as in c.Dzi, gives 0. A dot in a folder's name starts no
    // extension, the last dot of the file name decides, and a further letter, as in .WSPX, does
    // not spoil the match.
    const std::pair<const char*, char> withMap[] = {
        {"/x/a.wsp", 'w'}, {"/x/a.WSP", 'w'}, {"/x/b.DZI", 'd'}, {"/x/b.dzi", 'd'}, {"/x/c.Dzi", 0},
        {"/x/d.uzy", 'u'}, {"/x/e.BUD", 'b'}, {"/x/f.inn", 'i'}, {"/x/g.txt", 0},   {"/x.y/noext", 0},
        {"/x/a.b.WSP", 'w'}, {"/x/a.WSPX", 'w'}};
    for (auto [name, kind] : withMap) EXPECT_EQ(GeoInfoFileKind(name, true), kind) << name;
    // With false, only the point files keep their kind; the object lists give 0, and the dialog's
    // filter offers point files alone.
    EXPECT_EQ(GeoInfoFileKind("/x/a.wsp", false), 'w');
    EXPECT_EQ(GeoInfoFileKind("/x/b.DZI", false), 0);
    EXPECT_EQ(GeoInfoFileKind("/x/f.INN", false), 0);
    EXPECT_EQ(GeoInfoFileFilter(false).Caption, "Współrzędne Geo-Info ");
    EXPECT_EQ(GeoInfoFileFilter(false).Patterns, (std::vector<std::string>{"*.WSP", "*.wsp"}));
    EXPECT_EQ(GeoInfoFileFilter(true).Caption, "Obiekty Geo-Info ");
}

class GeoInfoImportTest : public DataSetFixture {
protected:
    struct P {
        std::string Numer;
        std::int64_t Kod = 0, Warstwa = 0;
        double X = 0, Y = 0, H = 0;
    };
    // Reads the point file through a table of its own, so it sees what was written and not what
    // t() holds. The tests count on rows in the order they were added: the second 12 is expected
    // at index 1.
    std::vector<P> pointsNamed(const std::string& number, const std::string& table = "T1") {
        std::vector<P> out;
        Table p = Table::open(pointFile(table), OpenMode::ReadOnly);
        p.setIndex("");
        for (p.first(); p.hasCurrent() && !p.eof(); p.next())
            if (p["Numer"].asString() == number)
                out.push_back({number, p["Kod"].asInteger(), p["warstwa"].asInteger(), p["x"].asFloat(),
                               p["y"].asFloat(), p["h"].asFloat()});
        return out;
    }
    std::int64_t pointCount(const std::string& table = "T1") {
        std::int64_t n = 0;
        Table p = Table::open(pointFile(table), OpenMode::ReadOnly);
        for (p.first(); p.hasCurrent() && !p.eof(); p.next()) ++n;
        return n;
    }
    // Binary mode keeps the line ends as given, which matters where a test mixes LF and CR LF.
    std::string file(const std::string& name, const std::string& text) {
        const std::string path = root_ + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::int32_t pkt() { return t().FindCodeId("PKT"); }
};

TEST_F(GeoInfoImportTest, PointsOnceByNumberAndCode) {
    // Two of these lines are points: the # line and the blank one are passed over and not counted
    // in Lines.
    const std::string a = file("a.wsp", "# komentarz\nPKT;12;100.5;200.25;7.1;\n\nPKT;13;1;2;3\r\n");
    GeoInfoPointsResult r = ImportGeoInfoPoints(t(), a);
    EXPECT_TRUE(r.Imported);
    EXPECT_EQ(r.Lines, 2);
    EXPECT_EQ(r.Added, 2);
    std::vector<P> p12 = pointsNamed("12");
    ASSERT_EQ(p12.size(), 1u);
    EXPECT_EQ(p12[0].X, 100.5);
    EXPECT_EQ(p12[0].Y, 200.25);
    EXPECT_EQ(p12[0].H, 7.1);
    EXPECT_EQ(p12[0].Kod, pkt());
    // No semicolon follows the 3, so it is not a height. That is not an unread field either, and
    // no message is shown.
    EXPECT_EQ(pointsNamed("13")[0].H, kNo);
    EXPECT_TRUE(ui_.shown().empty());

    // The same file again adds nothing; 12 under another code is a second 12.
    const std::int64_t before = pointCount();
    EXPECT_EQ(ImportGeoInfoPoints(t(), a).Added, 0);
    EXPECT_EQ(pointCount(), before);
    // REP;12 is new because the code differs. PKT;12 is there already, and its 9;9;9 must not
    // replace the stored 100.5;200.25;7.1.
    const std::string b = file("b.wsp", "REP;12;300;400;5;\nPKT;12;9;9;9;\n");
    EXPECT_EQ(ImportGeoInfoPoints(t(), b).Added, 1);
    p12 = pointsNamed("12");
    ASSERT_EQ(p12.size(), 2u);
    EXPECT_EQ(p12[1].Kod, t().FindCodeId("REP"));
    EXPECT_EQ(p12[1].X, 300);
    // Both lines of one file with the same number and code: the first only.
    const std::string c = file("c.wsp", "KO;40;1;1;1;\nKO;40;2;2;2;\n");
    EXPECT_EQ(ImportGeoInfoPoints(t(), c).Added, 1);
    ASSERT_EQ(pointsNamed("40").size(), 1u);
    // KO is stored as code -1, and the check for a repeated number and code still holds for it.
    EXPECT_EQ(pointsNamed("40")[0].Kod, -1);
    expectConsistent();
}

TEST_F(GeoInfoImportTest, DecimalCommasAreCountedAndTold) {
    // The third line has three decimal commas and the first has one, yet LinesWithUnread is 2: it
    // counts lines, not fields. The points are added all the same, with the unread values unset.
    const std::string a = file("a.wsp", "KO; 12 ;100,5;200;;\nKO;13;1;2;3;\nKO;14;1,5;2,5;3,5;\n");
    const GeoInfoPointsResult r = ImportGeoInfoPoints(t(), a);
    EXPECT_EQ(r.Added, 3);
    EXPECT_EQ(r.LinesWithUnread, 2);
    const std::vector<P> p = pointsNamed("12");
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].X, kNo);
    EXPECT_EQ(p[0].Y, 200);
    EXPECT_EQ(p[0].H, kNo);
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_NE(ui_.shown()[0].message.text.find("w 2 wierszach nie odczytano X, Y lub H"), std::string::npos);
}

TEST_F(GeoInfoImportTest, FilesInTheDialogsOrderByTheirExtension) {
    // b.DZI names the points of a.wsp: it works only after it.
    std::filesystem::copy_file(dataFile("points.wsp"), root_ + "/a.wsp");
    std::filesystem::copy_file(dataFile("parcels.DZI"), root_ + "/b.DZI");
    std::filesystem::copy_file(dataFile("parcels.DZI"), root_ + "/c.Dzi");
    // Two of the three files count: c.Dzi is passed over for its mixed case. The files are taken
    // in the order given here, so a.wsp is in before b.DZI asks for its points.
    EXPECT_EQ(ImportGeoInfoObjects(t(), {root_ + "/a.wsp", root_ + "/c.Dzi", root_ + "/b.DZI"}), 2);
    EXPECT_EQ(pointsNamed("21").size(), 1u);
    EXPECT_EQ(pointsNamed("21")[0].Warstwa, 1);  // PKT has no layer of its own: layer 1

    // The parcels with shapely's areas of the same rings.
    std::map<std::string, double> expected;
    {
        std::ifstream in(dataFile("parcel_areas.txt"));
        std::string number;
        double area;
        while (in >> number >> area) expected[number] = area;
    }
    // Without this check, a missing or empty list of areas would let the loop below pass with
    // nothing compared.
    ASSERT_EQ(expected.size(), 2u);
    const datasets_test::LayerState parcels = layer(2);
    ASSERT_TRUE(parcels.Zbior);
    // The layer itself tells which columns of its data set hold the area and the number; an empty
    // name would leave no area to read.
    ASSERT_FALSE(parcels.N_p.empty());
    std::map<std::string, double> stored;
    Table set = Table::open(setFile(2), OpenMode::ReadOnly);
    for (set.first(); set.hasCurrent() && !set.eof(); set.next())
        stored[set[parcels.N_n].asString()] = set[parcels.N_p].asFloat();
    ASSERT_EQ(stored.size(), 2u);
    // A number missing from `stored` reads as 0 here, so a lost parcel fails by its whole area.
    for (const auto& [number, area] : expected) EXPECT_NEAR(stored[number], area, 0.01) << number;
    expectConsistent();
}

TEST_F(GeoInfoImportTest, OtherObjectsGoOntoTheChosenLayerOrStop) {
    // The objects of others.INN need their vertices in the table first.
    ImportGeoInfoPoints(t(), dataFile("points.wsp"));
    ui_.clear();
    // The hook stands in for the layer dialog, and -1 means that no layer was chosen. The import
    // stops there, so the point file after it is not taken and the result is 0.
    kavro::datasets::ObjectListLayerChooser() = [](Ttabele&) { return -1; };
    EXPECT_EQ(ImportGeoInfoObjects(t(), {dataFile("others.INN"), dataFile("points.wsp")}), 0);
    ASSERT_FALSE(ui_.shown().empty());
    EXPECT_EQ(ui_.shown()[0].message.text, "Nie wybrano warstwy. Import przerwany");
    kavro::datasets::ObjectListLayerChooser() = [](Ttabele&) { return 5; };
    EXPECT_EQ(ImportGeoInfoObjects(t(), {dataFile("others.INN")}), 1);
    // The hook is shared state that outlives this test; left set, it would answer for the tests
    // that follow.
    kavro::datasets::ObjectListLayerChooser() = nullptr;
    Table o = Table::open(mapFile("o"), OpenMode::ReadOnly);
    int onFive = 0;
    for (o.first(); o.hasCurrent() && !o.eof(); o.next()) onFive += o["Warstwa"].asInteger() == 5;
    EXPECT_EQ(onFive, 1);
    expectConsistent();
}

// The points of the first file go back with the list whose layer was not
// chosen: the import is one edit.
TEST_F(GeoInfoImportTest, AStoppedImportKeepsNoneOfItsFiles) {
    const std::int64_t before = pointCount();
    kavro::datasets::ObjectListLayerChooser() = [](Ttabele&) { return -1; };
    EXPECT_EQ(ImportGeoInfoObjects(t(), {dataFile("points.wsp"), dataFile("others.INN")}), 0);
    kavro::datasets::ObjectListLayerChooser() = nullptr;
    // The point file was read first and its points were added within the edit, so an equal count
    // shows that they were taken back.
    EXPECT_EQ(pointCount(), before);
    EXPECT_TRUE(pointsNamed("21").empty());
    ASSERT_FALSE(ui_.shown().empty());
    EXPECT_EQ(ui_.shown().back().message.text, "Nie wybrano warstwy. Import przerwany");
    expectConsistent();
}

// T2 is a point table alone. The parcel file is passed over without a message, though it comes
// first, and the result counts the one point file.
TEST_F(GeoInfoImportTest, WithoutAMapOnlyPointsOnLayerZero) {
    ASSERT_TRUE(CreatePointTable(project(), "T2"));
    std::shared_ptr<Ttabele> table = list().AcquireTable("T2");
    ASSERT_TRUE(table);
    std::filesystem::copy_file(dataFile("points.wsp"), root_ + "/a.wsp");
    std::filesystem::copy_file(dataFile("parcels.DZI"), root_ + "/b.DZI");
    EXPECT_EQ(ImportGeoInfoObjects(*table, {root_ + "/b.DZI", root_ + "/a.wsp"}), 1);
    EXPECT_EQ(pointCount("T2"), 7);
    // Layer 0 here, where the same file gives layer 1 in a table with a map.
    for (const P& p : pointsNamed("25", "T2")) EXPECT_EQ(p.Warstwa, 0);
    EXPECT_TRUE(ui_.shown().empty());
    // Our hold on T2 ends before the fixture takes its list down.
    table.reset();
}

TEST_F(GeoInfoImportTest, AnUnreadableFileWritesNothing) {
    const std::int64_t before = pointCount();
    // Imported, not a zero count, is what marks a file that could not be read: a file whose points
    // are all present adds 0 too.
    EXPECT_FALSE(ImportGeoInfoPoints(t(), root_ + "/missing.wsp").Imported);
    EXPECT_EQ(pointCount(), before);
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_NE(ui_.shown()[0].message.text.find("nic nie zapisano"), std::string::npos);
}

}  // namespace
}  // namespace geoinfo_test
