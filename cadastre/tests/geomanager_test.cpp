// The GEO, CTD and XML manager's districts: GEO files into tables, maps and
// geo.ini, centroids of CTD and SWDE files into the districts' tables, the
// district list and the table a district opens.
#include "cadastre/geomanager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "cadastre/swdetasks.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/maptables.h"
#include "core/store/pointtable.h"
#include "platform/db/table.h"
#include "platform/ini/bigini.h"
#include "platform/ui/ui.h"

namespace {

using namespace kavro::geo;
namespace fs = std::filesystem;

// Gives each test a project, a program and an input folder of its own under the test temp
// directory, with env pointing into them. Messages go to the scripted UI, so a test can count what
// the user would have been shown.
class GeoManagerTest : public testing::Test {
protected:
    GeoManagerTest() {
        static int n = 0;
        // The process id keeps parallel test processes apart and the counter the tests within one
        // process. A folder left by an earlier process with the same id is removed first.
        dir_ = fs::path(testing::TempDir()) / ("geo-" + std::to_string(::getpid()) + "-" + std::to_string(++n));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "projekt");
        fs::create_directories(dir_ / "program/bin");
        fs::create_directories(dir_ / "in");
        env.ProjectDir = (dir_ / "projekt").string();
        env.BinDir = (dir_ / "program/bin").string();
        // A fixed moment, so that nothing taken from env.Now differs between runs.
        env.Now = {2006, 5, 3, 9, 7, 5};
        tables = std::make_unique<Tlisttabele>(env.ProjectDir);
        // env gets a plain pointer; the fixture stays the owner of the list.
        env.Tables = tables.get();
    }
    ~GeoManagerTest() override {
        // The table list is destroyed while its project folder still exists; only then is the
        // folder removed.
        tables.reset();
        fs::remove_all(dir_);
    }
    // Binary mode keeps the \r\n of the texts as written. The stream is a temporary, so the file
    // is closed before its path is returned.
    std::string in(const std::string& name, const std::string& text) {
        const std::string p = (dir_ / "in" / name).string();
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    // A failed ASSERT here leaves only this helper, not the calling test, which then runs on
    // without the tables.
    void table(const std::string& name) {
        ASSERT_TRUE(CreatePointTable(env.ProjectDir, name));
        fs::create_directories(fs::path(env.ProjectDir) / (name + ".map"));
        ASSERT_TRUE(CreateMapTables(env.ProjectDir, name));
    }
    // (numer, h) -> (x, y) of a table's points.
    std::map<std::pair<std::string, double>, std::pair<double, double>> points(const std::string& name) {
        // The key holds h as well, because one number may stand on several sheets. Rows equal in
        // both would overwrite each other, so size() counts distinct pairs rather than rows.
        std::map<std::pair<std::string, double>, std::pair<double, double>> out;
        kavro::db::Table t = kavro::db::Table::open(env.ProjectDir + "/" + name + ".db");
        for (t.first(); !t.eof(); t.next())
            out[{t.field("Numer").asString(), t.field("h").asFloat()}] = {t.field("x").asFloat(),
                                                                         t.field("y").asFloat()};
        return out;
    }
    std::string ini(const std::string& section, const std::string& key) {
        TBigIniFile f(GeoIniPath(env.ProjectDir));
        return f.ReadString(section, key, "<none>");
    }
    // Texts of everything shown since the test began; the list grows over several calls, so a
    // count covers all of them.
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& s : ui.shown()) out.push_back(s.message.text);
        return out;
    }

    fs::path dir_;
    GeoEnv env;
    std::unique_ptr<Tlisttabele> tables;
    kavro::ui::ScriptedUi ui;
    // Declared after ui and so destroyed before it: the installed pointer never outlives the
    // object it points to.
    kavro::ui::ScopedInstall installed{&ui};
};

// Gives an acquired table back at the end of the scope, also when an ASSERT leaves the test early.
// The list is held by reference and must outlive this object; a null table is not released.
struct Held {
    Tlisttabele& list;
    std::shared_ptr<Ttabele> table;
    ~Held() {
        if (table) list.ReleaseTable(table.get());
    }
};

// A GEO file's text: raster name, coordinate system, district identifier, name, then the corner
// pairs X1 Y1 and X2 Y2, each after an empty line.
std::string geoText(const std::string& raster, const std::string& id, const std::string& name) {
    return raster + "\r\nPUWG2000S7\r\n" + id + "\r\n" + name + "\r\n\r\n5601800.5 7500000.25\r\n\r\n5601000 7500900.125\r\n";
}

// The dots of the identifier become hyphens in the table name: 141201_1.0001.AR_2 gives
// 141201_1-0001-AR_2. The section in geo.ini is named after the table but keeps the identifier
// with its dots in NR_OBR.
TEST_F(GeoManagerTest, GeoFileMakesTheSheetTableItsMapAndItsSection) {
    int converted = 0;
    std::string citSeen, progressSeen;
    // Stands in for the raster conversion and reports success. The arguments are kept for checks
    // after the call, when the outcome is known too.
    env.ConvertCit = [&](const std::string& cit, const std::string& table, const kavro::swde::GeoFile& g,
                         const std::string& progress) {
        ++converted;
        citSeen = cit;
        progressSeen = progress;
        EXPECT_EQ(table, "141201_1-0001-AR_2");
        EXPECT_DOUBLE_EQ(g.X2, 5601000);
        return true;
    };
    const std::string file = in("141201_1.0001.AR_2.geo", geoText("ark2.CIT", "141201_1.0001.AR_2", "Żółkiewka"));
    const GeoOutcome o = ReadGeoFile(env, file);
    ASSERT_TRUE(o.Read);
    EXPECT_TRUE(o.Created);
    EXPECT_TRUE(o.Cit);
    EXPECT_EQ(o.Table, "141201_1-0001-AR_2");
    EXPECT_EQ(converted, 1);
    // The GEO file names the raster without a folder; it is looked for beside the GEO file.
    EXPECT_EQ(citSeen, (dir_ / "in" / "ark2.CIT").string());
    EXPECT_EQ(progressSeen, "Konwersja rastra.\n\rPlik: ark2.CIT (1/1)\n\rProszę czekać!");
    EXPECT_TRUE(fs::exists(env.ProjectDir + "/141201_1-0001-AR_2.db"));
    EXPECT_EQ(ini(o.Table, "AM"), "2");
    EXPECT_EQ(ini(o.Table, "NR_OBR"), "141201_1.0001.AR_2");
    EXPECT_EQ(ini(o.Table, "NAZWA_OBR"), "Żółkiewka");
    EXPECT_EQ(ini(o.Table, "CIT"), "ark2.CIT");
    EXPECT_EQ(ini(o.Table, "X1"), "5601800.500000");
    EXPECT_EQ(ini(o.Table, "Y2"), "7500900.125000");
    TBigIniFile mapa(env.ProjectDir + "/141201_1-0001-AR_2.map/mapa.ini");
    // A converted CIT is entered under the table's name, with hyphens.
    EXPECT_EQ(mapa.ReadString("Raster", "1", ""), "141201_1-0001-AR_2");
    EXPECT_EQ(mapa.ReadString("Mapa", "widok", ""), "1.21654");
    TBigIniFile projekt(env.ProjectDir + "/projekt.ini");
    EXPECT_EQ(projekt.ReadString("Dane mapy", "141201_1-0001-AR_2", ""), "5000");

    // Read again: the table stays, the section is rewritten, nothing is made.
    const GeoOutcome again = ReadGeoFile(env, file);
    EXPECT_TRUE(again.Read);
    EXPECT_FALSE(again.Created);
    // Covers both reads: neither the first nor the repeated one shows a message.
    EXPECT_TRUE(messages().empty());
}

// A raster that is no CIT is not converted. The map then names it 146501_1.0007, with the dot and
// without an extension, and "1p" holds the GEO file's folder. The identifier has no AR_ part, so
// AM is written empty.
TEST_F(GeoManagerTest, RasterOfAnotherKindIsTheGeoFilesOwn) {
    const std::string file = in("146501_1.0007.geo", geoText("mapa.tif", "146501_1.0007", "Wola"));
    env.ConvertCit = [](const std::string&, const std::string&, const kavro::swde::GeoFile&,
                        const std::string&) -> bool {
        // Non-fatal, so an unwanted call is reported and the checks below still run.
        ADD_FAILURE() << "no CIT to convert";
        return false;
    };
    const GeoOutcome o = ReadGeoFile(env, file);
    ASSERT_TRUE(o.Created);
    EXPECT_FALSE(o.Cit);
    EXPECT_EQ(ini("146501_1-0007", "AM"), "");
    TBigIniFile mapa(env.ProjectDir + "/146501_1-0007.map/mapa.ini");
    EXPECT_EQ(mapa.ReadString("Raster", "1", ""), "146501_1.0007");
    EXPECT_EQ(mapa.ReadString("Raster", "1p", ""), (dir_ / "in").string());
}

// A CIT that cannot be converted, or one named with a folder, stops the
// file's raster steps: the map names no raster; the district is still read.
TEST_F(GeoManagerTest, RasterStepsStopWhenTheCitCannotBeTaken) {
    // converts is what the stubbed conversion answers, calls how often it may be asked. The names
    // with a folder have converts true and calls 0: the name alone stops them, before the
    // conversion. The failed conversion itself shows no message, hence three messages for four
    // cases.
    struct Case {
        const char* raster;
        bool converts;
        int calls;
    };
    int n = 0;
    for (const Case c : {Case{"ark.cit", false, 1}, Case{"../../etc/ark.cit", true, 0}, Case{"sub/ark.CIT", true, 0},
                         Case{"..\\ark.cit", true, 0}}) {
        // A new identifier for each case, 146501_1.0001 to 146501_1.0004; with a repeated one the
        // table would exist already and Created would be false.
        const std::string id = "146501_1.000" + std::to_string(++n);
        int calls = 0;
        env.ConvertCit = [&](const std::string&, const std::string&, const kavro::swde::GeoFile&, const std::string&) {
            ++calls;
            return c.converts;
        };
        const GeoOutcome o = ReadGeoFile(env, in(id + ".geo", geoText(c.raster, id, "D")));
        EXPECT_TRUE(o.Read) << c.raster;
        EXPECT_TRUE(o.Created) << c.raster;
        EXPECT_FALSE(o.RasterConverted) << c.raster;
        EXPECT_EQ(calls, c.calls) << c.raster;
        TBigIniFile mapa(env.ProjectDir + "/" + o.Table + ".map/mapa.ini");
        EXPECT_EQ(mapa.ReadString("Raster", "1", "<none>"), "<none>") << c.raster;
    }
    // The three names with a folder were each reported.
    EXPECT_EQ(messages().size(), 3u);
}

// Apart from the identifier the file is well formed. Table and file names are made from the
// identifier, so "../../x" must be refused before anything is written: not even geo.ini appears,
// and one message is shown.
TEST_F(GeoManagerTest, GeoFileOfNoDistrictIdentifierIsNotRead) {
    const GeoOutcome o = ReadGeoFile(env, in("x.geo", geoText("a.tif", "../../x", "D")));
    EXPECT_FALSE(o.Read);
    EXPECT_FALSE(fs::exists(GeoIniPath(env.ProjectDir)));
    EXPECT_EQ(messages().size(), 1u);
}

// The part after the last dot is the parcel number, the AR_ part before it the sheet, stored in h.
// Eight lines have content and each is counted once: 4 added, 1 present, 1 unassigned, 2 skipped.
// The empty last line counts nowhere.
TEST_F(GeoManagerTest, CtdCentroidsGoToTheirDistrictWithTheSheetInH) {
    table("141201_1-0001");
    table("146501_1-0007-AR_1");
    const std::string ctd =
        "PUWG2000S7\r\n"
        "141201_1.0001.AR_2.125 5000.00 6000.00\r\n"
        "141201_1.0001.AR_2.125 5001.00 6001.00\r\n"  // the same number and sheet
        "141201_1.0001.AR_3.125 5100.00 6100.00\r\n"  // another sheet
        "141201_1.0001.126 5200 6200\r\n"
        "146501_1.0007.AR_4.9 1 2\r\n"    // only the first sheet's table exists
        "146501_1.0009.9 1 2\r\n"         // no table
        "../../x.9 1 2\r\n"               // no identifier
        "bezkropki 1 2\r\n"               // no number
        "\r\n";
    const CentroidImport r = ReadCtdFile(env, in("a.ctd", ctd));
    EXPECT_EQ(r.Added, 4u);
    EXPECT_EQ(r.Present, 1u);
    EXPECT_EQ(r.Unassigned, 1u);
    EXPECT_EQ(r.Skipped, 2u);
    const auto p = points("141201_1-0001");
    ASSERT_EQ(p.size(), 3u);
    // The first line wins: the repeated 125 of sheet 2 with 5001, 6001 does not move the point.
    EXPECT_EQ(p.at({"125", 2.0}), std::make_pair(5000.0, 6000.0));
    EXPECT_EQ(p.at({"125", 3.0}), std::make_pair(5100.0, 6100.0));
    // A centroid without a sheet has 1e20 in h.
    EXPECT_EQ(p.at({"126", 1e20}), std::make_pair(5200.0, 6200.0));
    // Sheet 4 has no table, so the centroid went into the district's sheet 1 table, with its own
    // sheet number in h.
    EXPECT_EQ(points("146501_1-0007-AR_1").count({"9", 4.0}), 1u);
    EXPECT_NE(SkippedMessage("a.ctd", r).find(" 2 "), std::string::npos);

    // A second file adds nothing that is there.
    const CentroidImport again = ReadCtdFile(env, in("b.ctd", ctd));
    EXPECT_EQ(again.Added, 0u);
    // The four points added before and the line that repeats one of them within the file.
    EXPECT_EQ(again.Present, 5u);
    EXPECT_EQ(points("141201_1-0001").size(), 3u);
}

// Record 1 has its point before the identifier, record 2 after it, and both are added. Record 3
// lacks a point and record 4 has no valid identifier, so both are skipped; record 5 repeats parcel
// 7.
TEST_F(GeoManagerTest, SwdeCentroidsWhateverTheOrderOfTheirLines) {
    table("141201_1-0001");
    const std::string swde =
        "SWDE.w.2.00;\nRP, ,G5GRP_DZE,1,,11;\nP,G, 10.25, 20.5,;\nD,G5IDD,D, 141201_1.0001.AR_2.134/7\nX;\n"
        "RP, ,G5GRP_DZE,2,,11;\nD,G5IDD,D, 141201_1.0001.7\nP,G, 1,2,;\nX;\n"
        "RP, ,G5GRP_DZE,3,,11;\nD,G5IDD,D, 141201_1.0001.8\nX;\n"  // no point
        "RP, ,G5GRP_DZE,4,,11;\nP,G, 1,2,;\nD,G5IDD,D, ..\\..\\x.8\nX;\n"
        "RP, ,G5GRP_DZE,5,,11;\nP,G, 3,4,;\nD,G5IDD,D, 141201_1.0001.7\nX;\n";  // there already
    const CentroidImport r = ReadSwdeFile(env, in("a.swd", swde));
    EXPECT_EQ(r.Added, 2u);
    EXPECT_EQ(r.Present, 1u);
    EXPECT_EQ(r.Skipped, 2u);
    const auto p = points("141201_1-0001");
    ASSERT_EQ(p.size(), 2u);
    // Unlike a CTD line, the AR_2 of this identifier does not reach h, which stays 1e20.
    EXPECT_EQ(p.at({"134/7", 1e20}), std::make_pair(10.25, 20.5));
    // Still the point of record 2; the 3, 4 of record 5 did not replace it.
    EXPECT_EQ(p.at({"7", 1e20}), std::make_pair(1.0, 2.0));
}

// 530 districts, one more from two sheets sharing an identifier, and none for inna.db, which has
// no section: 531 in all, so 19 are dropped when 512 fit.
TEST_F(GeoManagerTest, DistrictListShowsEachIdentifierOnceAndHasRoomFor512) {
    {
        TBigIniFile f(GeoIniPath(env.ProjectDir));
        for (int i = 0; i < 530; ++i) {
            const std::string t = "t" + std::to_string(1000 + i);
            // An empty file is enough, since the listing needs only its name. The table name is
            // unlike the identifier on purpose of the case: the identifier shown comes from
            // NR_OBR.
            std::ofstream(env.ProjectDir + "/" + t + ".db") << "";
            f.WriteString(t, "NR_OBR", "146501_1." + std::to_string(1000 + i));
            f.WriteString(t, "NAZWA_OBR", "Obręb o bardzo długiej nazwie numer " + std::to_string(i));
        }
        // Two sheets of one district; a table without a section.
        for (const char* t : {"141201_1-0001-AR_1", "141201_1-0001-AR_2"}) {
            std::ofstream(env.ProjectDir + "/" + std::string(t) + ".db") << "";
            f.WriteString(t, "NR_OBR", "141201_1.0001");
            f.WriteString(t, "NAZWA_OBR", "Wola");
        }
        std::ofstream(env.ProjectDir + "/inna.db") << "";
        // Written out before ReadDistricts opens the file for itself.
        f.UpdateFile();
    }
    const DistrictList l = ReadDistricts(env.ProjectDir);
    ASSERT_EQ(l.Entries.size(), kMaxDistricts);
    EXPECT_EQ(l.Dropped, 531u - kMaxDistricts);
    // Written last but listed first: the entries are ordered by identifier, not by their place in
    // the file.
    EXPECT_EQ(l.Entries[0].Identifier, "141201_1.0001");
    EXPECT_EQ(l.Entries[0].Name, "Wola");
    EXPECT_EQ(l.Entries[1].Name, "Obręb o bardzo długiej nazwie ");  // 30 characters
    EXPECT_EQ(l.Entries[1].Identifier, "146501_1.1000");
}

// With no sheet asked for, a sheet's table serves when it is the one there. A sheet asked for is
// preferred, and without a table of its own the district's table is opened. An unusable identifier
// or sheet gives an empty name.
TEST_F(GeoManagerTest, DistrictOpensItsSheetTable) {
    struct Case {
        std::vector<std::string> tables;
        std::string id, am, expected;
    };
    int n = 0;
    for (const Case& c : std::vector<Case>{
             {{"141201_1-0001-AR_1"}, "141201_1.0001", "", "141201_1-0001-AR_1"},
             {{"141201_1-0001"}, "141201_1.0001", "", "141201_1-0001"},
             {{"141201_1-0001", "141201_1-0001-AR_3"}, "141201_1.0001", "3", "141201_1-0001-AR_3"},
             {{"141201_1-0001"}, "141201_1.0001", "4", "141201_1-0001"},
             {{}, "../../etc/x", "", ""},
             {{}, "141201_1.0001", "../1", ""},
         }) {
        // A folder for each case, so that the tables of one are not found by the next.
        const fs::path p = fs::path(env.ProjectDir) / ("p" + std::to_string(++n));
        fs::create_directories(p);
        for (const std::string& t : c.tables) std::ofstream(p / (t + ".db")) << "";
        EXPECT_EQ(DistrictTable(p.string(), c.id, c.am), c.expected) << c.id << " " << c.am;
    }
}

// The x values 1, 3, 5 and 7 differ so that X tells which centroid was found. Parcel objects come
// from the data set 2.db, where 134/7 stands on sheet 1 as object 4 and on sheet 2 as object 5.
TEST_F(GeoManagerTest, ParcelSearchTakesTheSheetThenTheNumberThenTheDataSet) {
    table("141201_1-0001");
    const std::string ctd =
        "PUWG2000S7\r\n141201_1.0001.AR_2.125 1 2\r\n141201_1.0001.AR_3.125 3 4\r\n141201_1.0001.12 5 6\r\n"
        "141201_1.0001.AR_2.77/1 7 8\r\n";
    ASSERT_EQ(ReadCtdFile(env, in("a.ctd", ctd)).Added, 4u);
    {
        using kavro::db::FieldType;
        kavro::db::TableDef def;
        def.fields = {{"id_o", FieldType::Int32}, {"AM", FieldType::Text, 5}, {"Numer_dzialki", FieldType::Text, 20}};
        kavro::db::createTable(env.ProjectDir + "/141201_1-0001.map/2.db", def);
        kavro::db::Table t = kavro::db::Table::open(env.ProjectDir + "/141201_1-0001.map/2.db");
        for (auto [id, am, nr] : {std::tuple{4, "1", "134/7"}, std::tuple{5, "2", "134/7"}}) {
            t.append();
            t.field("id_o").setInteger(id);
            t.field("AM").setString(am);
            t.field("Numer_dzialki").setString(nr);
            t.post();
        }
    }
    // The centroids and the data set are complete before the table is acquired for the search.
    Held held{*tables, tables->AcquireTable("141201_1-0001")};
    ASSERT_TRUE(held.table);
    Ttabele& t = *held.table;
    // point, x and exact describe the centroid found, object and idO the parcel object. exact
    // concerns centroids only: 134/7 matches its object in full, yet exact is false as no point
    // was found.
    struct Case {
        std::string nr, am;
        bool point;
        double x;
        bool exact, object;
        int idO;
    };
    // For 125 on sheet 3 the x of 3 shows that the sheet decides, since 125 of sheet 2 was stored
    // earlier with x 1. Without a sheet, 134/7 gives object 4, the first of its two rows.
    for (const Case& c : std::vector<Case>{
             {"125", "3", true, 3, true, false, 0},
             {"125", "", true, 1, true, false, 0},    // no point of no sheet: the number alone
             {"12", "", true, 5, true, false, 0},     // of no sheet, before 125 of sheet 2
             {"77", "2", true, 7, false, false, 0},   // the beginning of 77/1; no parcel object
             {"134/7", "2", false, 0, false, true, 5},
             {"134/7", "", false, 0, false, true, 4},
             {"999", "", false, 0, false, false, 0},
         }) {
        const ParcelFind f = FindParcel(t, c.nr, c.am);
        EXPECT_EQ(f.Point, c.point) << c.nr << "/" << c.am;
        // Compared only when a point is expected; otherwise there is no position to check.
        if (c.point) EXPECT_EQ(f.X, c.x) << c.nr << "/" << c.am;
        EXPECT_EQ(f.Exact, c.exact) << c.nr << "/" << c.am;
        EXPECT_EQ(f.Object, c.object) << c.nr << "/" << c.am;
        if (c.object) EXPECT_EQ(f.ObjectId, c.idO) << c.nr << "/" << c.am;
    }
}

// Plain functions on strings and structures, so no fixture with folders or messages is needed.
TEST(GeoManagerFiles, NamesAndFiles) {
    EXPECT_EQ(SheetOf("141201_1-0001-AR_2"), "2");
    // The sheet is cut to five characters, the width the AM field has in the parcel data set
    // above.
    EXPECT_EQ(SheetOf("141201_1-0001-AR_123456"), "12345");
    EXPECT_EQ(SheetOf("141201_1-0001"), "");
    for (const char* bare : {"a.cit", "ARK 1.CIT"}) EXPECT_TRUE(IsBareFileName(bare)) << bare;
    // Backslash and drive colon are refused as well as the slash, whatever system the test runs
    // on.
    for (const char* not_ : {"", ".", "..", "a/b.cit", "..\\b.cit", "c:x.cit"}) EXPECT_FALSE(IsBareFileName(not_)) << not_;

    kavro::swde::GeoFile g;
    // The fractions are multiples of 1/8, exact in a double, so the fifteen decimals expected
    // below end in plain zeros.
    g.X1 = 5601800.5, g.Y1 = 7500000.25, g.X2 = 5601000, g.Y2 = 7500900.125;
    EXPECT_EQ(CitWorldFileText(g),
              "7500900.125000000000000\r\n-1.000000000000000\r\n0.000000000000000\r\n5601000.000000000000000\r\n"
              "7500000.250000000000000\r\n5601800.500000000000000\r\n");

    // A bitmap with no colour table gets black and white; one with its own keeps it.
    std::string bmp(62, '\0');
    bmp[0] = 'B', bmp[1] = 'M';
    ASSERT_TRUE(AddBlackWhitePalette(bmp));
    // The count of colours used and, at 50, of important colours, both zero before the call. The
    // colour table follows the 54 bytes of headers.
    EXPECT_EQ(bmp[46], 2);
    EXPECT_EQ(bmp[50], 2);
    // The length is given because the literal starts with zero bytes and would otherwise end at
    // the first.
    EXPECT_EQ(bmp.substr(54, 8), std::string("\0\0\0\0\xFF\xFF\xFF\0", 8));
    std::string own = bmp;
    // A header that counts 16 colours has its own table: the call still succeeds, but the 7 in the
    // table's first byte must remain.
    own[46] = 16;
    own[54] = 7;
    ASSERT_TRUE(AddBlackWhitePalette(own));
    EXPECT_EQ(own[54], 7);
    std::string notBmp = "GIF89a";
    EXPECT_FALSE(AddBlackWhitePalette(notBmp));
}

}  // namespace
