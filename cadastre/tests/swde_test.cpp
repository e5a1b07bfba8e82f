// The centroid module's tasks, swd.INI and the SWDE, GEO and CTD files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cadastre/swdefiles.h"
#include "cadastre/swdetasks.h"
#include "platform/db/table.h"
#include "platform/ini/bigini.h"

namespace {

using namespace kavro::swde;
namespace fs = std::filesystem;

// A folder of its own for one test, removed when the object goes out of scope, even if an ASSERT
// has left the test early. Do not copy it: the copy's destructor would remove the folder while the
// original still uses it.
class Scratch {
public:
    Scratch() {
        static int n = 0;
        // The process id separates test programs running at the same time, and the static counter
        // separates the folders within one of them.
        dir_ = fs::path(testing::TempDir()) / ("swde-" + std::to_string(::getpid()) + "-" + std::to_string(++n));
        // A process id can come round again, so anything left under this name by an earlier run is
        // cleared first.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    ~Scratch() { fs::remove_all(dir_); }
    std::string path() const { return dir_.string(); }

private:
    fs::path dir_;
};

// Reads in binary mode, so CR LF and code page bytes arrive unchanged. A file that cannot be
// opened gives an empty string, not an error.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Ends each line with CR LF, the last one included. An empty list gives an empty string.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\r\n";
    return out;
}

// The first three numbers are padded to two digits and the district to four, and a longer district
// is kept whole: 123456 stays as it is. An empty sheet adds nothing, while "0" is a sheet and is
// appended. The table name is the identifier with its points turned into hyphens.
TEST(SwdeTasks, IdentifierAndTableName) {
    struct Case {
        int woj, powiat, gmina, rodz;
        long district;
        const char* sheet;
        const char* id;
        const char* table;
    };
    const Case cases[] = {
        {14, 65, 1, 1, 7, "", "146501_1.0007", "146501_1-0007"},
        {14, 65, 1, 1, 7, "3", "146501_1.0007.3", "146501_1-0007-3"},
        {14, 65, 1, 1, 7, "0", "146501_1.0007.0", "146501_1-0007-0"},
        {2, 1, 11, 3, 123456, "", "020111_3.123456", "020111_3-123456"},
        {14, 12, 1, 1, 1, "AR_2", "141201_1.0001.AR_2", "141201_1-0001-AR_2"},
    };
    for (const Case& c : cases) {
        const std::string id = TaskIdentifier(c.woj, c.powiat, c.gmina, c.rodz, c.district, c.sheet);
        EXPECT_EQ(id, c.id);
        EXPECT_TRUE(IsTaskIdentifier(id)) << id;
        EXPECT_EQ(TaskTableName(id), c.table);
    }
}

// The name later becomes part of file paths, so the whole text has to match: path pieces, a
// trailing blank and a second sheet number all fail, as does the lower-case "ar_2".
TEST(SwdeTasks, OnlyTheIdentifierFormIsATaskName) {
    for (const char* bad : {"", "146501_1", "146501_1.007", "14650_1.0007", "146501-1.0007", "146501_12.0007",
                            "146501_1.0007.", "146501_1.0007.3a", "146501_1.0007.AR_", "146501_1.0007.ar_2",
                            "146501_1.0007.3.4", "146501_1.0007/../../x", "../146501_1.0007", "146501_1.0007 ",
                            "146501_1.00a7"})
        EXPECT_FALSE(IsTaskIdentifier(bad)) << bad;
}

TEST(SwdeTasks, NextTokenTakesFieldsInOrder) {
    std::string text = "146501_1.0007; MAZOWIECKIE ;;Cegłów;";
    EXPECT_EQ(NextToken(text, ';'), "146501_1.0007");
    // The token is cut off the front of the text, and the blank after the separator goes with it.
    // A blank before a separator stays in its token, as in "MAZOWIECKIE ".
    EXPECT_EQ(text, "MAZOWIECKIE ;;Cegłów;");
    EXPECT_EQ(NextToken(text, ';'), "MAZOWIECKIE ");
    EXPECT_EQ(NextToken(text, ';'), "");
    EXPECT_EQ(NextToken(text, ';'), "Cegłów");
    EXPECT_EQ(NextToken(text, ';'), "");
    EXPECT_EQ(text, "");
    // An exhausted text keeps giving empty tokens, so a caller cannot tell a missing field from an
    // empty one.
    EXPECT_EQ(NextToken(text, ';'), "");

    const SwdTask t{"146501_1.0007.3", "MAZOWIECKIE", "miński", "Cegłów", "Obręb 7", "3"};
    const SwdTask back = TaskOfLine(TaskLine(t));
    EXPECT_EQ(TaskLine(back), "146501_1.0007.3;MAZOWIECKIE;miński;Cegłów;Obręb 7;3");
    EXPECT_EQ(back.Sheet, "3");
    // A line that stops after the fifth field gives an empty sheet, which follows from that
    // behaviour of NextToken.
    EXPECT_EQ(TaskOfLine("146501_1.0007;a;b;c;d;").Sheet, "");
}

TEST(SwdeTasks, TaskListWrittenWholeAndReadToTheEndMark) {
    Scratch s;
    const std::string ini = SwdIniPath(s.path());
    std::vector<SwdTask> five;
    for (int i = 1; i <= 5; ++i)
        five.push_back({TaskIdentifier(14, 65, 1, 1, i, ""), "MAZOWIECKIE", "miński", "Cegłów",
                        "Obręb " + std::to_string(i), ""});
    {
        TBigIniFile f(ini);
        WriteTasks(f, five);
        // UpdateFile is what brings the changes to disk. The next block opens a new object, so it
        // sees just what was written.
        f.UpdateFile();
    }
    {
        TBigIniFile f(ini);
        const TaskList l = ReadTasks(f);
        ASSERT_EQ(l.Tasks.size(), 5u);
        EXPECT_EQ(l.Skipped, 0);
        EXPECT_EQ(TaskLine(l.Tasks[4]), "146501_1.0005;MAZOWIECKIE;miński;Cegłów;Obręb 5;");
        // Shortened to three: task 4's name is the end mark, its companions stay.
        WriteTasks(f, {five.begin(), five.begin() + 3});
        f.UpdateFile();
    }
    {
        TBigIniFile f(ini);
        // Task 5 is still in the file, but the empty key 4 ends the reading before it.
        EXPECT_EQ(ReadTasks(f).Tasks.size(), 3u);
        // The default "x" tells an emptied key from a missing one: an empty answer means that the
        // key exists.
        EXPECT_EQ(f.ReadString("Zadania", "4", "x"), "");
        EXPECT_EQ(f.ReadString("Zadania", "5", ""), "146501_1.0005");
        EXPECT_EQ(f.ReadString("Zadania", "4o", ""), "Obręb 4");
        // Every task deleted: key 1 empty, nothing read.
        WriteTasks(f, {});
        EXPECT_EQ(f.ReadString("Zadania", "1", "x"), "");
        EXPECT_TRUE(ReadTasks(f).Tasks.empty());
    }
}

TEST(SwdeTasks, NamesThatAreNoIdentifierAreSkippedAndCounted) {
    Scratch s;
    const std::string ini = SwdIniPath(s.path());
    {
        std::ofstream out(ini, std::ios::binary);
        out << "[Zadania]\r\n1=146501_1.0007\r\n1o=A\r\n2=../../etc/x\r\n3=146501_1.0008.AR_2\r\n"
               "4=C:\\tmp\\a\r\n5=146501_1.0009\r\n7=146501_1.0010\r\n";
    }
    TBigIniFile f(ini);
    // Keys 1, 3 and 5 hold identifiers. Keys 2 and 4 are filled but have another form, so they are
    // counted and passed over. Key 6 is missing, which ends the list, so the valid task under 7 is
    // not read.
    const TaskList l = ReadTasks(f);
    ASSERT_EQ(l.Tasks.size(), 3u);
    EXPECT_EQ(l.Skipped, 2);
    EXPECT_EQ(l.Tasks[0].District, "A");
    EXPECT_EQ(l.Tasks[1].Identifier, "146501_1.0008.AR_2");
    EXPECT_EQ(l.Tasks[2].Identifier, "146501_1.0009");
}

TEST(SwdeTasks, TheListStopsAfterItsLastReadableNumber) {
    Scratch s;
    TBigIniFile f(SwdIniPath(s.path()));
    // All the keys hold the same valid identifier, so the limit alone can shorten the list.
    // Repeated identifiers are not dropped.
    for (int i = 1; i <= kMaxTasks + 1; ++i) f.WriteString("Zadania", std::to_string(i), "146501_1.0001");
    EXPECT_EQ(ReadTasks(f).Tasks.size(), static_cast<std::size_t>(kMaxTasks));
}

TEST(SwdeTasks, MetrykaRoundTripAndDefaults) {
    Scratch s;
    const std::string ini = SwdIniPath(s.path());
    {
        TBigIniFile f(ini);
        // With no section for the task the scale is 0, the coordinate system -1, and both dates
        // are unset rather than zero.
        const Metryka none = ReadMetryka(f, "146501_1.0007");
        EXPECT_EQ(none.Skala, 0);
        EXPECT_EQ(none.Cb, -1);
        EXPECT_FALSE(none.DataS);
        EXPECT_FALSE(none.DataK);
        Metryka m;
        m.Skala = 2000;
        // Dates are day counts from 30 December 1899. The file holds them as text with the day
        // first.
        m.DataS = 38840;  // 2006-05-03
        m.Cb = 2;
        WriteMetryka(f, "146501_1.0007", m);
        f.UpdateFile();
    }
    TBigIniFile f(ini);
    EXPECT_EQ(f.ReadString("146501_1.0007", "data_s", ""), "03-05-2006");
    const Metryka m = ReadMetryka(f, "146501_1.0007");
    EXPECT_EQ(m.Skala, 2000);
    ASSERT_TRUE(m.DataS);
    EXPECT_DOUBLE_EQ(*m.DataS, 38840);
    EXPECT_FALSE(m.DataK);
    EXPECT_EQ(m.Cb, 2);
    // Cb is an index from 0 into the list of coordinate systems, so 2 is the third. An index
    // outside the list, such as -1 or 9, gives an empty code instead of an error.
    EXPECT_EQ(CoordinateSystemCode(m.Cb), "PUWG2000S7");
    EXPECT_EQ(CoordinateSystemCaption(8), "PUWG1965S5  Państwowy Układ Współrzędnych Geodezyjnych 1965 Strefa 5");
    EXPECT_EQ(CoordinateSystemCode(-1), "");
    EXPECT_EQ(CoordinateSystemCode(9), "");
}

// A register table of the generated form, with the urban-rural commune of
// three rows of one name.
TEST(SwdeTasks, CommuneChooserShowsTheKindBesideTheName) {
    Scratch s;
    const std::string db = s.path() + "/teryt2.db";
    using kavro::db::FieldType;
    kavro::db::TableDef def;
    def.fields = {{"Id", FieldType::AutoInc},      {"poziom", FieldType::Int16},    {"woj", FieldType::Int16},
                  {"powiat", FieldType::Int16},    {"gmina", FieldType::Int16},     {"id_gminy", FieldType::Int16},
                  {"nazwa", FieldType::Text, 100}, {"nazwa_dod", FieldType::Text, 100}};
    def.indexes = {kavro::db::primaryIndex("Id", "Id")};
    kavro::db::createTable(db, def);
    {
        kavro::db::Table t = kavro::db::Table::open(db);
        // Adds one row. Here poziom 2 marks a voivodeship, 4 a county and 5 a commune, and the
        // codes of the lower levels are 0 in the upper rows.
        const auto add = [&](int poziom, int woj, int pow, int gmi, int rodz, const char* n, const char* d) {
            t.append();
            t.field("poziom").setInteger(poziom);
            t.field("woj").setInteger(woj);
            t.field("powiat").setInteger(pow);
            t.field("gmina").setInteger(gmi);
            t.field("id_gminy").setInteger(rodz);
            t.field("nazwa").setString(n);
            t.field("nazwa_dod").setString(d);
            t.post();
        };
        add(2, 14, 0, 0, 0, "MAZOWIECKIE", "województwo");
        add(4, 14, 12, 0, 0, "miński", "powiat");
        add(5, 14, 12, 1, 1, "Mińsk Mazowiecki", "gmina miejska");
        add(5, 14, 12, 3, 3, "Cegłów", "gmina miejsko-wiejska");
        add(5, 14, 12, 3, 4, "Cegłów", "miasto");
        add(5, 14, 12, 3, 5, "Cegłów", "obszar wiejski");
        add(4, 14, 65, 0, 0, "Warszawa", "miasto stołeczne, na prawach powiatu");
        add(5, 14, 65, 1, 1, "Warszawa", "gmina miejska, miasto stołeczne");
        add(2, 2, 0, 0, 0, "DOLNOŚLĄSKIE", "województwo");
    }
    const std::vector<TerytRow> woj = Voivodeships(db);
    ASSERT_EQ(woj.size(), 2u);
    // Rows come back in the order they were added: sorting by code or by name would have put this
    // one first.
    EXPECT_EQ(woj[1].Nazwa, "DOLNOŚLĄSKIE");
    ASSERT_EQ(Counties(db, 14).size(), 2u);
    EXPECT_TRUE(Counties(db, 2).empty());
    // The commune of county 65 in the same voivodeship is not among the four, so both codes take
    // part in the choice.
    const std::vector<TerytRow> gminy = Communes(db, 14, 12);
    ASSERT_EQ(gminy.size(), 4u);
    std::vector<std::string> captions;
    for (const TerytRow& r : gminy) captions.push_back(CommuneCaption(r));
    EXPECT_EQ(captions, (std::vector<std::string>{"Mińsk Mazowiecki (gmina miejska)", "Cegłów (gmina miejsko-wiejska)",
                                                  "Cegłów (miasto)", "Cegłów (obszar wiejski)"}));
    const TerytRow w = Communes(db, 14, 65).at(0);
    // The row picked in the chooser supplies the first four parts of the identifier: 14, 65, 01
    // and the kind 1.
    EXPECT_EQ(TaskIdentifier(w.Woj, w.Powiat, w.Gmina, w.IdGminy, 7, ""), "146501_1.0007");
    EXPECT_EQ(gminy[2].IdGminy, 4);
    // Rows with the same name are told apart by Id, and the kind in IdGminy then makes their
    // identifiers differ.
    EXPECT_NE(gminy[1].Id, gminy[2].Id);
    // A missing register is an error, not an empty list.
    EXPECT_THROW(Voivodeships(s.path() + "/none.db"), kavro::db::DbError);
}

TEST(SwdeFiles, NumbersAndTimestamp) {
    const std::pair<double, const char*> cases[] = {
        {5601789.678, "5601789.68"}, {12.5, "12.50"}, {0, "0.00"}, {-3.14159, "-3.14"}, {7500000.004, "7500000.00"}};
    for (const auto& [v, text] : cases) EXPECT_EQ(Fixed2(v), text) << v;
    // The parts of the timestamp are not padded with zeros: seven minutes past nine is written as
    // 9:7.
    EXPECT_EQ(TimestampText({2006, 5, 3, 9, 7, 5}), "2006.5.3-9:7:5");
    EXPECT_EQ(TimestampText({2024, 12, 31, 23, 59, 0}), "2024.12.31-23:59:0");
}

// The opening lines of a standard file. They are compared character by character, blanks included.
const std::vector<std::string> kStandardHeader = {
    "SWDE.w.2.00.(C) GUGiK 2000;", "SN;", "C;", "NS, ZD, Zapis reprezentacji centroidów w formacie SWDE", "SX;"};
// The section lines that follow either header, whatever the number of centroids. Their leading and
// double blanks are part of the expected text.
const std::vector<std::string> kSections = {"SP;",  "  C;",        "B, G5DTU, DH, ;",     "B, G5DTW, DH, ;",
                                            "B, G5IDD, ZN, ;", "SX;", "ST;", "C;", "TD,  G5GRP_DZE, RP;",
                                            "TP, G5IDD;", "TP, G5DTW;", "TP, G5DTU;", "X;", "SX;", "SO;", "C;"};

TEST(SwdeFiles, SwdeOfAnEmptySetAndOfCentroids) {
    const Timestamp at{2006, 5, 3, 9, 7, 5};
    std::vector<std::string> empty = kStandardHeader;
    empty.insert(empty.end(), kSections.begin(), kSections.end());
    // The closing lines come after the last record, so they are added separately and not kept in
    // kSections.
    empty.push_back("SX;");
    empty.push_back("SWDEX;");
    EXPECT_EQ(SwdeText("146501_1.0007", {}, false, at), joined(empty));

    const std::vector<Centroid> c = {{"42", 5601789.678, 7500012.1, "134/7"}};
    // The record of one centroid: its number, then the coordinates rounded to two decimals, the
    // task identifier joined to the parcel number by a point, and the same timestamp for both date
    // fields.
    std::vector<std::string> one = kStandardHeader;
    one.insert(one.end(), kSections.begin(), kSections.end());
    for (const char* l : {"RP, ,G5GRP_DZE,42,,11;", "P,G, 5601789.68,7500012.10,;", "D,G5IDD,D, 146501_1.0007.134/7",
                          "D,G5DTW,D, 2006.5.3-9:7:5", "D,G5DTU,D, 2006.5.3-9:7:5", "X;", "SX;", "SWDEX;"})
        one.push_back(l);
    EXPECT_EQ(SwdeText("146501_1.0007", c, false, at), joined(one));

    const std::string geoInfo = SwdeText("146501_1.0007", {}, true, at);
    // The comparison stops at the first section line, because this option is tested here for what
    // it does to the header.
    EXPECT_EQ(geoInfo.substr(0, geoInfo.find("SP;")),
              joined({"SWDE.w.2.00.(C) GUGiK 2000;", "SN;", "  NS, TR, ", "  NS, TO, ", "  NS, ZN, GEO-INFO",
                      "  NS, ZR, 2000", "  NS, UX, ", "  NS, OS, ", "  NS, NX, ", "  NS, NY, ", "  NS, NZ, ",
                      "  NS, UH, ", "  NS, HZ, ", "SX;"}));
}

TEST(SwdeFiles, CtdAndGeoLines) {
    // With neither a system nor centroids the first line is still written, empty, so the points
    // always start on the second line.
    EXPECT_EQ(CtdText("146501_1.0007", "", {}), "\r\n");
    EXPECT_EQ(CtdText("146501_1.0007", "PUWG2000S7", {{"1", 12.5, 7.004, "134/7"}, {"2", 1, 2, "8"}}),
              joined({"PUWG2000S7", "146501_1.0007.134/7\t12.50\t7.00", "146501_1.0007.8\t1.00\t2.00"}));

    Scratch s;
    TBigIniFile ini(SwdIniPath(s.path()));
    // The number passed to GeoDataOf below picks this key: task 2 has its district name under
    // "2o".
    ini.WriteString("Zadania", "2o", "Śródmieście");
    ini.WriteInteger("146501_1.0007", "cb", 0);
    // X runs north and Y east. Corner 1 is south-west, 2 south-east, 3 north-west and 4
    // north-east.
    const char* xy[] = {"5601000", "7500000", "5601000", "7501000", "5602000", "7500000", "5602000", "7501000"};
    for (int i = 0; i < 4; ++i) {
        ini.WriteString("146501_1.0007", "x" + std::to_string(i + 1), xy[2 * i]);
        ini.WriteString("146501_1.0007", "y" + std::to_string(i + 1), xy[2 * i + 1]);
    }
    // The file lists the corners around the sheet, not by number: 1, 3, 4, 2.
    const std::string geo = GeoText("146501_1.0007", GeoDataOf(ini, "146501_1.0007", 2));
    EXPECT_EQ(geo, joined({"146501_1.0007.tif", "PUWG2000S5", "146501_1.0007", "Śródmieście", "5601000 7500000",
                           "5602000 7500000", "5602000 7501000", "5601000 7501000"}));
    const GeoFile g = ParseGeo(geo);
    EXPECT_TRUE(g.HasCorners);
    EXPECT_EQ(g.Raster, "146501_1.0007.tif");
    EXPECT_EQ(g.DistrictName, "Śródmieście");
    EXPECT_DOUBLE_EQ(g.X1, 5602000);  // north
    EXPECT_DOUBLE_EQ(g.Y1, 7500000);  // west
    EXPECT_DOUBLE_EQ(g.X2, 5601000);  // south
    EXPECT_DOUBLE_EQ(g.Y2, 7501000);  // east

    // No corners and no system: single blanks and an empty line.
    EXPECT_EQ(GeoText("146501_1.0008", GeoDataOf(ini, "146501_1.0008", 3)),
              joined({"146501_1.0008.tif", "", "146501_1.0008", "", " ", " ", " ", " "}));
    // Blank corner lines are accepted when read back, and HasCorners is what tells the caller that
    // the coordinates mean nothing.
    EXPECT_FALSE(ParseGeo(joined({"a.tif", "", "a", "", " ", " ", " ", " "})).HasCorners);
}

TEST(SwdeFiles, ReadersFollowTheirSeparatorRules) {
    const std::string ctd = joined({"PUWG2000S7", "141201_1.0001.AR_2.134/7\t 5601789.68 \t7500012.10\t ",
                                    "146501_1.0007.12   1.5  2.5", "  146501_1.0007.13 3 4", "no_point 1 2",
                                    "146501_1.0007.14 x 2", "146501_1.0007.15 inf 2", ""});
    const std::vector<CentroidRecord> r = ParseCtd(ctd);
    // Two lines pass: one with tabs and blanks around its numbers, one separated by blanks alone.
    // The rest fall out for a leading blank, a name without a point, a coordinate that is no
    // number, and one that is not finite.
    ASSERT_EQ(r.size(), 2u);
    // The name is split at its last point, so a sheet such as AR_2 stays with the district. Its
    // number is also given separately in Sheet, which is 0 when there is none.
    EXPECT_EQ(r[0].District, "141201_1.0001.AR_2");
    EXPECT_EQ(r[0].Number, "134/7");
    EXPECT_DOUBLE_EQ(r[0].X, 5601789.68);
    EXPECT_DOUBLE_EQ(r[0].Y, 7500012.10);
    EXPECT_EQ(r[0].Sheet, 2);
    EXPECT_EQ(r[1].Number, "12");
    EXPECT_EQ(r[1].Sheet, 0);
    EXPECT_DOUBLE_EQ(r[1].Y, 2.5);

    // Blanks anywhere, a lower-case end, identifiers without a point ignored,
    // definitions outside records ignored; LF alone ends lines too.
    const std::string swde =
        "SWDE.w.2.00.(C) GUGiK 2000;\nST;\nTP, G5IDD;\nX;\n"
        "RP, ,G5GRP_DZE,1,,11;\n P , G , 10.25 , 20.5 ,;\n D , G5IDD , D , 146501_1.0007.134/7\nx;\n"
        "RP, ,G5GRP_DZE,2,,11;\nP,G, 1,2,;\nD,G5IDD,D, nopoint\nX;\n"
        "RP, ,G5GRP_DZE,3,,11;\nD,G5IDD,D, 146501_1.0007.9\nP,G, 3,4,;\n";
    const std::vector<CentroidRecord> s = ParseSwde(swde);
    // The last record has both a point and an identifier, but the text ends before its closing X,
    // so it is not taken.
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].District, "146501_1.0007");
    EXPECT_EQ(s[0].Number, "134/7");
    EXPECT_DOUBLE_EQ(s[0].X, 10.25);
    EXPECT_DOUBLE_EQ(s[0].Y, 20.5);
}

// The files of a sheet task from its centroid set, in code page 1250 with
// CR LF, read back to the same centroids.
TEST(SwdeFiles, WrittenFromTheCentroidSetAndReadBack) {
    Scratch s;
    const std::string task = "141201_1.0001.AR_2";
    const TaskFiles f = TaskFilesOf(s.path(), task);
    // The folder of the set uses the table name, with hyphens, while the files written use the
    // identifier, with points.
    EXPECT_EQ(f.CentroidSet, s.path() + "/141201_1-0001-AR_2.map/2.db");
    EXPECT_EQ(f.Swde, s.path() + "/SWDE/141201_1.0001.AR_2.SWDE");
    const Timestamp at{2006, 5, 3, 9, 7, 5};

    // No centroid set yet: the GEO file alone, a message for each other file.
    WrittenFiles w = WriteCentroidFiles(s.path(), task, 1, false, at);
    EXPECT_FALSE(w.Swde);
    EXPECT_FALSE(w.Ctd);
    EXPECT_EQ(w.Messages, (std::vector<std::string>{"Brak zbioru danych centroidow!", "Brak zbioru danych centroidow!"}));
    EXPECT_TRUE(fs::exists(f.Geo));
    EXPECT_FALSE(fs::exists(f.Swde));
    EXPECT_FALSE(fs::exists(f.Ctd));

    // The folder has to exist before the table is created in it.
    fs::create_directories(s.path() + "/141201_1-0001-AR_2.map");
    using kavro::db::FieldType;
    kavro::db::TableDef def;
    def.fields = {{"Id_o", FieldType::Int32},
                  {"numer", FieldType::Text, 20},
                  {"x", FieldType::Float},
                  {"y", FieldType::Float},
                  {"nr_dzialki", FieldType::Text, 20}};
    kavro::db::createTable(f.CentroidSet, def);
    {
        kavro::db::Table t = kavro::db::Table::open(f.CentroidSet);
        const auto add = [&](int id, const char* n, double x, double y, const char* p) {
            t.append();
            t.field("Id_o").setInteger(id);
            t.field("numer").setString(n);
            t.field("x").setFloat(x);
            t.field("y").setFloat(y);
            t.field("nr_dzialki").setString(p);
            t.post();
        };
        add(5, "42", 5601789.678, 7500012.1, "134/7");
        // Its X has a third decimal that rounds down, 5601790.004 to .00, while the first row's
        // rounds up, .678 to .68.
        add(6, "43", 5601790.004, 7500013.5, "134/8");
    }
    {
        TBigIniFile ini(SwdIniPath(s.path()));
        ini.WriteString("Zadania", "1", task);
        // The task is number 1 in the list and is passed as 1 to the call below, so this key
        // supplies the district name.
        ini.WriteString("Zadania", "1o", "Żółkiewka");
        ini.WriteInteger(task, "cb", 2);
        ini.UpdateFile();
    }
    w = WriteCentroidFiles(s.path(), task, 1, false, at);
    EXPECT_TRUE(w.Swde && w.Ctd);
    EXPECT_TRUE(w.Messages.empty());

    const std::string swde = fileBytes(f.Swde), ctd = fileBytes(f.Ctd), geo = fileBytes(f.Geo);
    // A hex escape in a string literal runs on over all hex digits that follow. It ends correctly
    // here because 'w' is not one.
    EXPECT_NE(swde.find("centroid\xf3w"), std::string::npos);  // ó in code page 1250
    EXPECT_NE(geo.find("\xaf\xf3\xb3kiewka\r\n"), std::string::npos);
    // Looks at each LF in the three files and demands a CR before it.
    for (const std::string* text : {&swde, &ctd, &geo})
        for (std::size_t i = text->find('\n'); i != std::string::npos; i = text->find('\n', i + 1))
            ASSERT_TRUE(i > 0 && (*text)[i - 1] == '\r');
    EXPECT_EQ(ctd.substr(0, ctd.find("\r\n")), "PUWG2000S7");
    EXPECT_NE(swde.find("D,G5DTW,D, 2006.5.3-9:7:5\r\n"), std::string::npos);

    // Both readers have to give the same records. The coordinates come back as written, with two
    // decimals, not as they stood in the table.
    for (const std::vector<CentroidRecord>& back : {ParseSwde(swde), ParseCtd(ctd)}) {
        ASSERT_EQ(back.size(), 2u);
        EXPECT_EQ(back[0].District, task);
        EXPECT_EQ(back[0].Number, "134/7");
        EXPECT_DOUBLE_EQ(back[0].X, 5601789.68);
        EXPECT_DOUBLE_EQ(back[0].Y, 7500012.10);
        EXPECT_EQ(back[1].Number, "134/8");
        EXPECT_DOUBLE_EQ(back[1].X, 5601790.00);
        EXPECT_DOUBLE_EQ(back[1].Y, 7500013.50);
    }
    EXPECT_EQ(ParseCtd(ctd)[0].Sheet, 2);
    // The bytes here are in code page 1250 and the name comes back in UTF-8. ParseGeo also took
    // the UTF-8 text of GeoText directly in the test above.
    EXPECT_EQ(ParseGeo(geo).DistrictName, "Żółkiewka");

    // A name of another form never becomes a path.
    EXPECT_THROW(WriteCentroidFiles(s.path(), "../x.0001", 1, false, at), std::runtime_error);
}

TEST(SwdeFiles, ReadingAFileIsBounded) {
    Scratch s;
    const std::string path = s.path() + "/big.ctd";
    {
        std::ofstream out(path, std::ios::binary);
        out << "x";
    }
    EXPECT_EQ(ReadCentroidFile(path), "x");
    // Enlarges the file to one byte over the limit without writing the contents out.
    fs::resize_file(path, kMaxCentroidFileBytes + 1);
    EXPECT_THROW(ReadCentroidFile(path), std::runtime_error);
    // A missing file throws as well, so empty contents never stand for a failed reading.
    EXPECT_THROW(ReadCentroidFile(s.path() + "/none.ctd"), std::runtime_error);
}

}  // namespace

namespace {

TEST(SwdeTasks, NewTaskNeedsACommuneADistrictAndItsName) {
    const TerytRow woj{1, 14, 0, 0, 0, "MAZOWIECKIE", ""}, pow{2, 14, 65, 0, 0, "Warszawa", ""},
        gmi{3, 14, 65, 1, 1, "Warszawa", "gmina miejska"};
    // A null pointer stands for no commune chosen. A district number of 0 and an empty district
    // name are refused in the same way, with an empty result and no exception.
    EXPECT_FALSE(NewTask(woj, pow, nullptr, 7, "Obręb 7", ""));
    EXPECT_FALSE(NewTask(woj, pow, &gmi, 0, "Obręb 7", ""));
    EXPECT_FALSE(NewTask(woj, pow, &gmi, 7, "", ""));
    const auto t = NewTask(woj, pow, &gmi, 7, "Obręb 7", "3");
    ASSERT_TRUE(t);
    EXPECT_EQ(TaskLine(*t), "146501_1.0007.3;MAZOWIECKIE;Warszawa;Warszawa;Obręb 7;3");
    // A sheet "0" ends up in the identifier, but the Sheet field of the task stays empty.
    const auto zero = NewTask(woj, pow, &gmi, 7, "Obręb 7", "0");
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero->Identifier, "146501_1.0007.0");
    EXPECT_EQ(zero->Sheet, "");
}

TEST(SwdeTasks, TaskListEditorWritesOnlyOnAccept) {
    Scratch s;
    {
        TBigIniFile f(SwdIniPath(s.path()));
        // The third entry is written as given, since WriteTasks does not check names. The editor
        // counts it as skipped when it loads the list.
        WriteTasks(f, {{"146501_1.0001", "W", "P", "G", "A", ""},
                       {"146501_1.0002", "W", "P", "G", "B", ""},
                       {"bad", "W", "P", "G", "C", ""}});
        f.UpdateFile();
    }
    TaskListEditor e(s.path(), "146501_1.0002");
    EXPECT_EQ(e.Skipped(), 1);
    // The editor starts on the task named to it, at its index from 0, and on the first task when
    // the name is not found.
    EXPECT_EQ(e.Selected, 1);
    EXPECT_EQ(TaskListEditor(s.path(), "").Selected, 0);
    e.Add({"146501_1.0003", "W", "P", "G", "C", ""});
    // An added task goes to the end and becomes the selected one.
    EXPECT_EQ(e.Selected, 2);
    e.Selected = 0;
    e.RemoveSelected();
    // Removing a task clears the selection instead of moving it to a neighbour, so Selected has to
    // be set again before the next removal.
    EXPECT_EQ(e.Selected, -1);
    e.RemoveSelected();  // none selected: nothing
    ASSERT_EQ(e.Tasks().size(), 2u);
    {
        TBigIniFile f(SwdIniPath(s.path()));
        EXPECT_EQ(ReadTasks(f).Tasks.size(), 2u);  // nothing written yet
        EXPECT_EQ(f.ReadString("Zadania", "1", ""), "146501_1.0001");
    }
    // The list is now 0002 and 0003, so this selects 0003.
    e.Selected = 1;
    const TaskListEditor::Choice c = e.Accept();
    EXPECT_EQ(c.Task, "146501_1.0003");
    // The index in the answer counts from 1, like the keys in the INI file, while Selected counts
    // from 0.
    EXPECT_EQ(c.Index, 2);
    {
        TBigIniFile f(SwdIniPath(s.path()));
        const TaskList l = ReadTasks(f);
        ASSERT_EQ(l.Tasks.size(), 2u);
        EXPECT_EQ(l.Tasks[0].Identifier, "146501_1.0002");
        // The shorter list has overwritten the entry that stood under key 3 with the empty end
        // mark.
        EXPECT_EQ(f.ReadString("Zadania", "3", "x"), "");
    }
    // Every task deleted: key 1 empty and no current task.
    e.Selected = 0;
    e.RemoveSelected();
    e.Selected = 0;
    e.RemoveSelected();
    // Accept works without a selection: it still writes the list, here an empty one, and returns
    // an empty task name.
    EXPECT_EQ(e.Accept().Task, "");
    TBigIniFile f(SwdIniPath(s.path()));
    EXPECT_EQ(f.ReadString("Zadania", "1", "x"), "");

    EnsureSwdeFolder(s.path());
    EXPECT_TRUE(fs::is_directory(s.path() + "/SWDE"));
    // The SWDE folder is made inside an existing folder. When that one is missing the call throws
    // and does not create it.
    EXPECT_THROW(EnsureSwdeFolder(s.path() + "/none"), std::runtime_error);
}

}  // namespace
