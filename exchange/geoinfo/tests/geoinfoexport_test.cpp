// GEO-INFO files out of a table: the "gi" batch files (points by class,
// structure files of parcels) and the "gi26" exchange file (section order,
// areas in the options' unit, vertex lines with sheet and precinct), all in
// code page 852.
#include "exchange/geoinfo/geoinfoexport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "core/codes/samplecodes.h"
#include "core/codes/tkodk.h"
#include "core/datasets/layerdatasets.h"
#include "core/datasets/tests/datasets_fixture.h"
#include "core/store/Ttabele.h"
#include "platform/text/codepage.h"

namespace geoinfoexport_test {
namespace {

using datasets_test::DataSetFixture;
using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::db::Value;
using namespace kavro::exchange::geoinfo;

const std::string kBanner = "#" + std::string(61, '-');
// Kept without a semicolon at the end, so that further columns can be joined to it.
const std::string kXYH = "X_w_ukł_bieżącym;Y_w_ukł_bieżącym;H_w_ukł_bieżącym";

// Decodes code page 852 to UTF-8, so the expected lines can be written as plain text, and splits
// at CR LF. The last line needs its CR LF too: a tail without one is reported as a failure and
// left out of the result.
std::vector<std::string> linesOf(const std::string& cp852) {
    const std::string text = kavro::text::toUtf8(cp852, kavro::text::CodePage::Cp852);
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find("\r\n", at);
        EXPECT_NE(end, std::string::npos) << "line without CR LF";
        if (end == std::string::npos) break;
        out.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return out;
}

TEST(GeoInfoValues, AreasAndPointClasses) {
    struct Case {
        double m2;
        int decimals;
        const char* unit;
        const char* text;
    };
    // Areas come in square metres: 3750 is 0.3750 ha (over 10000) and 37.50 a (over 100). The unit
    // for ares is written with a leading blank. 1e20 stands for no value and gives empty text, and
    // an unknown unit such as xx leaves the number in square metres.
    const Case cases[] = {{3750, 4, "ha", "0.3750"}, {3750, 2, " a", "37.50"}, {3750, 0, "m2", "3750"},
                          {1e20, 4, "ha", ""},       {1e20, 2, "m2", ""},       {12.345, 1, "xx", "12.3"}};
    for (const Case& c : cases) EXPECT_EQ(GeoInfoArea(c.m2, c.decimals, c.unit), c.text) << c.m2 << c.unit;
    EXPECT_EQ(GeoInfoPointClass("SPSŁH"), "PUNKTY_SYTUACYJNE");
    // Case does not matter for the plain letters of the code. Codes that are not recognised, the
    // empty one included, fall into PUNKTY_EWIDENCYJNE.
    EXPECT_EQ(GeoInfoPointClass("spsŁh"), "PUNKTY_SYTUACYJNE");
    EXPECT_EQ(GeoInfoPointClass("EPOHA"), "PUNKTY_EWIDENCYJNE");
    EXPECT_EQ(GeoInfoPointClass(""), "PUNKTY_EWIDENCYJNE");
}

class GeoInfoExportTest : public DataSetFixture {
protected:
    void SetUp() override {
        DataSetFixture::SetUp();
        // Points hold code numbers; this dictionary turns 5, 7 and 9 into the texts seen in the
        // files, and CharacterCodes makes the export write those texts.
        useNewCodes(codes_, "geokody", {{5, "OSN"}, {7, "SPSŁH"}, {9, "DZ"}});
        t().Options.CharacterCodes = true;
        t().Options.HDecimals = 2;
    }
    // Changes the row through a table of its own. An ASSERT that fails in here ends this helper
    // alone: the failure is recorded and the test goes on.
    void setPoint(std::int64_t id, std::int32_t kod, double h) {
        Table p = Table::open(pointFile());
        p.setIndex("");
        ASSERT_TRUE(p.findKey({Value(id)}));
        p.edit();
        p["Kod"].setInteger(kod);
        p["h"].setFloat(h);
        p.post();
    }
    void dropPoints(std::initializer_list<std::int64_t> ids) {
        Table p = Table::open(pointFile());
        p.setIndex("");
        for (std::int64_t id : ids)
            if (p.findKey({Value(id)})) p.deleteRow();
    }
    // The first text of a request row is the layer's name, so a test renames the layer to match
    // the row it asks for.
    void renameLayer(int nr, const std::string& name) {
        Table opis = Table::open(mapFile("opis"));
        ASSERT_TRUE(opis.findKey({Value(nr)}));
        opis.edit();
        opis["Nazwa"].setString(name);
        opis.post();
    }
    // Finds the data-set row by the object's number, so the layer must have its data set before
    // this is called.
    void setRow(int layer, std::int32_t idO, std::initializer_list<std::pair<const char*, Value>> values) {
        Table s = Table::open(setFile(layer));
        s.setIndex("");
        ASSERT_TRUE(s.findKey({Value(idO)}));
        s.edit();
        for (const auto& [k, v] : values) s[k].setValue(v);
        s.post();
    }
    tkodk codes_;
};

TEST_F(GeoInfoExportTest, GiPointsFileByClassInCodeOrder) {
    // Points 1 to 3 are left, few enough to compare the file line by line.
    dropPoints({4, 5, 6, 7, 8});
    setPoint(1, 7, 101.255);
    setPoint(2, 7, kavro::store::NoValue);
    // The code alone puts point 3 ahead of 1 and 2 in the file: OSN belongs to the first class,
    // SPSŁH to the second.
    setPoint(3, 5, 7);
    GeoInfoExportRequest req;
    req.Rows.push_back({"Punkty", true, "", "T1.wsp", {}});
    const auto files = GeoInfoBatchFiles(t(), req);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].first, "T1.wsp");
    // Each class is a heading with its columns, its points and a #KONIEC. The height has two
    // decimals, from HDecimals, and point 2 without a height ends in an empty field, so its line
    // keeps the same number of columns.
    const std::vector<std::string> want{kBanner,
                                        "#  Plik wsadowy dla GEO_INFO ",
                                        kBanner,
                                        "#",
                                        "#PUNKTY_EWIDENCYJNE=Kod;Dotychczasowy_numer;" + kXYH,
                                        "OSN;3;0.00;20.00;7.00",
                                        "#KONIEC",
                                        "#PUNKTY_SYTUACYJNE=Kod;Dotychczasowy_numer;" + kXYH,
                                        "SPSŁH;1;0.00;0.00;101.25",
                                        "SPSŁH;2;0.00;10.00;",
                                        "#KONIEC"};
    EXPECT_EQ(linesOf(files[0].second), want);
    // Ł of the code and ł of the column names both in code page 852.
    EXPECT_NE(files[0].second.find("SPS\x9dH"), std::string::npos);
    EXPECT_NE(files[0].second.find("uk\x88"), std::string::npos);

    // Extra columns follow the chosen fields of the points row.
    req.Rows[0].Fields = {{"Stary_Nr", "Stary"}};
    const auto extra = linesOf(GeoInfoBatchFiles(t(), req)[0].second);
    EXPECT_EQ(extra[4], "#PUNKTY_EWIDENCYJNE=Kod;Dotychczasowy_numer;" + kXYH + ";Stary");
    // The point has no value for the extra column, yet its separator is written: the line has to
    // match the six columns of the heading.
    EXPECT_EQ(extra[5], "OSN;3;0.00;20.00;7.00;");
    // The chosen fields stay in the request; this switch alone takes them out of the heading
    // again.
    req.ExtraInfo = false;
    EXPECT_EQ(linesOf(GeoInfoBatchFiles(t(), req)[0].second)[4], "#PUNKTY_EWIDENCYJNE=Kod;Dotychczasowy_numer;" + kXYH);
}

TEST_F(GeoInfoExportTest, GiParcelStructureFileAndItsHelperPoints) {
    // Code 9 is DZ, so point 1 is written as DZ;1; in the ring below, while the vertices without a
    // code start with an empty field.
    setPoint(1, 9, 1);
    // Parcel on points 1, 2, 5, 4 (the store begins its ring at 2); a second parcel whose set row is left
    // without a code; a circle that no structure file takes; a land use area
    // through the helper point @7.
    const std::int32_t a = storeObject('d', 2, {1, 2, 5, 4});
    const std::int32_t b = storeObject('d', 2, {2, 3, 6, 5});
    storeObject('e', 2, {1, 2});
    // Made after the objects: setRow below then finds a row for each of the two parcels.
    ASSERT_TRUE(CreateLayerDataSet(t(), 2, 2));
    setRow(2, a, {{"Kod", Value("DZ")}, {"Numer_dzialki", Value("12/3")}});
    // The number has 13 characters and comes out as 12/4567890, cut to 10. With no code in the set
    // row, the request's EDZIALKA is used, cut to 5 as EDZIA.
    setRow(2, b, {{"Numer_dzialki", Value("12/4567890123")}});
    storeObject('o', 5, {4, 7, 5});
    renameLayer(2, "Działki");

    GeoInfoExportRequest req;
    req.Rows.push_back({"Punkty", true, "", "T1.wsp", {}});
    // Each pair joins a data-set column to the name it has for the export; KOD and NR supply the
    // code and the number of the parcel line.
    req.Rows.push_back({"Działki", false, "EDZIALKA", "Działki.dzi", {{"Kod", "KOD"}, {"Numer_dzialki", "NR"}}});
    req.Rows.push_back({"Warstwa 5", false, "BAS", "Warstwa.inn", {}});
    const auto files = GeoInfoBatchFiles(t(), req);
    ASSERT_EQ(files.size(), 3u);
    const std::vector<std::string> dzi = linesOf(files[1].second);
    // A parcel is one line with its code and number, followed by its vertices in ring order. The
    // first ring is stored from 2 and so reads 2, 5, 4, 1; the second, given as 2, 3, 6, 5, reads
    // from 3. No line stands for the circle.
    const std::vector<std::string> want{kBanner,
                                        "#  Plik wsadowy dla GEO_INFO 2.0",
                                        kBanner,
                                        "#STRUKTURY=Kod;Dotychczasowy_numer;Nowy_numer;Numer_arkusza_ew",
                                        "#PUNKTY=Kod;Nowy_numer;Numer_arkusza_ew",
                                        "#",
                                        "DZ;12/3;;",
                                        ";2;",
                                        ";5;",
                                        ";4;",
                                        "DZ;1;",
                                        "EDZIA;12/4567890;;",
                                        ";3;",
                                        ";6;",
                                        ";5;",
                                        ";2;",
                                        "#KONIEC"};
    EXPECT_EQ(dzi, want);
    // The helper vertex is named in the structure file and is in the points file.
    const std::vector<std::string> inn = linesOf(files[2].second);
    EXPECT_NE(std::find(inn.begin(), inn.end(), ";@7;"), inn.end());
    const std::vector<std::string> wsp = linesOf(files[0].second);
    // Both files must use the same name for the helper point, or the structure would refer to a
    // point that the points file lacks.
    EXPECT_NE(std::find(wsp.begin(), wsp.end(), ";@7;5.00;5.00;"), wsp.end());
}

TEST_F(GeoInfoExportTest, GiWritesIntoTheFolderAndStopsOnABadFile) {
    GeoInfoExportRequest req;
    req.Rows.push_back({"Punkty", true, "", "T1.wsp", {}});
    const std::string folder = root_ + "/program/export";
    GeoInfoExportResult r = ExportGeoInfoBatch(t(), folder, req);
    EXPECT_TRUE(r.Done);
    ASSERT_EQ(r.Files.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(folder + "/T1.wsp"));
    // The name leads out of the export folder. The export must fail on it and leave nothing in the
    // folder above.
    req.Rows.push_back({"Punkty", true, "", "../T1.wsp", {}});
    r = ExportGeoInfoBatch(t(), folder, req);
    EXPECT_FALSE(r.Done);
    EXPECT_EQ(r.Error, "Blad pliku");
    EXPECT_FALSE(std::filesystem::exists(root_ + "/program/T1.wsp"));
    // A cancel before the first row writes nothing.
    req.Stop = [] { return true; };
    // An empty list is the sign of a cancel here; there is no partial list of files.
    EXPECT_TRUE(GeoInfoBatchFiles(t(), req).empty());
}

TEST_F(GeoInfoExportTest, Gi26SectionsPointsFirstAreasInTheUnit) {
    renameLayer(5, "PUNKTY OSNOWY");
    renameLayer(3, "BUDYNKI");
    renameLayer(1, "OSNOWA2");
    renameLayer(4, "UŻYTKI");
    const std::int32_t u = storeObject('u', 4, {1, 2, 5, 4});
    ASSERT_TRUE(CreateLayerDataSet(t(), 4, 3));
    // The number begins with Ą, which has different bytes in code pages 852 and 1250, so the byte
    // checks below can tell the two apart.
    setRow(4, u, {{"Numer_uzytku", Value("Ąb")}, {"Powierzchnia", Value(3750.0)}});
    storeObject('z', 3, {2, 3, 6, 5});

    GeoInfoExportRequest req;
    req.AreaDecimals = 4;
    req.AreaUnit = "ha";
    // The rows are out of order on purpose: a structure section stands between the two point
    // sections, and the file must still put both point sections first.
    req.Rows.push_back({"PUNKTY OSNOWY", false, "BAS", "PUNKTY OSNOWY", {}});
    req.Rows.push_back({"BUDYNKI", false, "ESBUN", "BUDYNKI", {}});
    req.Rows.push_back({"OSNOWA2", false, "BAS", "OSNOWA2", {}});
    req.Rows.push_back({"UŻYTKI", false, "ESUŻY", "UŻYTKI",
                        {{"Kod", "KOD"}, {"Numer_uzytku", "NUMER"}, {"Powierzchnia", "POW"}}});
    const std::string bytes = GeoInfo26Bytes(t(), req);
    const std::vector<std::string> lines = linesOf(bytes);
    std::vector<std::string> heads;
    for (const std::string& l : lines)
        if (l.rfind("#", 0) == 0) heads.push_back(l);
    // The first heading sets the columns of the vertex lines for the whole file, sheet and
    // precinct included, and has no #KONIEC right after it; the last #KONIEC closes the file. A
    // structure heading with chosen fields ends in a semicolon, and one without them is just KOD.
    const std::vector<std::string> want{"#_PUNKTY=Kod;Dotychczasowy_numer;" + kXYH + ";Numer_arkusza_ew;Numer_obrębu",
                                        "#PUNKTY OSNOWY=Kod;Dotychczasowy_numer;" + kXYH,
                                        "#KONIEC",
                                        "#OSNOWA2=Kod;Dotychczasowy_numer;" + kXYH,
                                        "#KONIEC",
                                        "#BUDYNKI=KOD",
                                        "#KONIEC",
                                        "#UŻYTKI=KOD;NUMER;POW;",
                                        "#KONIEC",
                                        "#KONIEC"};
    EXPECT_EQ(heads, want);
    // Gives the index of a line, or lines.size() when it is not there; this is why the checks for
    // presence compare with the size.
    const auto at = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) - lines.begin(); };
    EXPECT_LT(at("#OSNOWA2=Kod;Dotychczasowy_numer;" + kXYH), at("8;50.00;50.00;") + 0);
    // Points of the layer, helper ones too; vertices with empty sheet and precinct.
    EXPECT_NE(at(";1;0.00;0.00;"), static_cast<std::ptrdiff_t>(lines.size()));
    EXPECT_NE(at(";@7;5.00;5.00;"), static_cast<std::ptrdiff_t>(lines.size()));
    // The line below the heading is the object's own, with its values in the heading's order:
    // code, number, and 3750 square metres as 0.3750 ha.
    EXPECT_EQ(lines[static_cast<std::size_t>(at("#UŻYTKI=KOD;NUMER;POW;") + 1)], "ESUŻY;Ąb;0.3750;");
    // Seven fields to match the vertex heading: no code, number 2, X, Y, then empty height, sheet
    // and precinct. The separators stay although the values are missing.
    EXPECT_EQ(lines[static_cast<std::size_t>(at("#UŻYTKI=KOD;NUMER;POW;") + 2)], ";2;0.00;10.00;;;");
    EXPECT_EQ(lines[static_cast<std::size_t>(at("#BUDYNKI=KOD") + 1)], "ESBUN;");
    // Names and values alike in 852: Ą is A4, Ż BD; no 1250 byte of them.
    EXPECT_NE(bytes.find("\xa4" "b;"), std::string::npos);
    EXPECT_NE(bytes.find("U\xbdYTKI"), std::string::npos);
    // The literal is split because b is a hex digit and would be read as part of the escape. Y is
    // not one, so the next literal needs no split.
    EXPECT_EQ(bytes.find("\xa5" "b;"), std::string::npos);
    EXPECT_EQ(bytes.find("U\xafYTKI"), std::string::npos);

    req.AreaDecimals = 2;
    req.AreaUnit = " a";
    // The same 3750 square metres, now in ares: 3750 / 100 with two decimals.
    EXPECT_NE(GeoInfo26Bytes(t(), req).find("\xa4" "b;37.50;"), std::string::npos);
    // A null area has to leave its field empty, not show as a zero.
    setRow(4, u, {{"Powierzchnia", Value()}});
    EXPECT_NE(GeoInfo26Bytes(t(), req).find("\xa4" "b;;"), std::string::npos);
}

TEST_F(GeoInfoExportTest, Gi26VertexSheetAndPrecinct) {
    // The point table has these two columns only once they are added here; the vertex lines take
    // sheet and precinct from them.
    ASSERT_TRUE(AddPointTableField(t(), {"arkusz", 0, 12}));
    ASSERT_TRUE(AddPointTableField(t(), {"obreb", 0, 20}));
    {
        // The block closes this table, and so finishes its writing, before t() opens the point
        // table again.
        Table p = Table::open(pointFile());
        p.setIndex("");
        ASSERT_TRUE(p.findKey({Value(1)}));
        p.edit();
        p["arkusz"].setString("A1");
        p["obreb"].setString("0003");
        p["h"].setFloat(12.5);
        p.post();
    }
    // t() had the table open before the row was changed from outside; it is reopened so that the
    // export reads the new values.
    t().ReopenPointTable();
    storeObject('z', 3, {1, 2, 5});
    GeoInfoExportRequest req;
    req.Rows.push_back({"Warstwa 3", false, "ESBUN", "BUDYNKI", {}});
    const std::vector<std::string> lines = linesOf(GeoInfo26Bytes(t(), req));
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[1], "#BUDYNKI=KOD");
    EXPECT_EQ(lines[2], "ESBUN;");
    // The two added columns fill the last two fields, and 12.5 is written with two decimals. Point
    // 2 has neither, so its line keeps the bare separators.
    EXPECT_EQ(lines[3], ";1;0.00;0.00;12.50;A1;0003");
    EXPECT_EQ(lines[4], ";2;0.00;10.00;;;");
}

TEST_F(GeoInfoExportTest, Gi26FileThatCannotBeMade) {
    GeoInfoExportRequest req;
    const GeoInfoExportResult r = ExportGeoInfo26File(t(), root_ + "/no/such/folder/x.txt", req);
    EXPECT_FALSE(r.Done);
    // The text has its Polish letters here, unlike the batch export's Blad pliku, so the two
    // cannot be compared with one constant.
    EXPECT_EQ(r.Error, "Błąd pliku");
    // A folder that is missing is an error and is not created on the way.
    EXPECT_FALSE(std::filesystem::exists(root_ + "/no"));
}

}  // namespace
}  // namespace geoinfoexport_test
