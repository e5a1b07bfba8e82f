// A data set's chosen fields written to dBase and to text. The committed
// DBF is what the writer writes; make_dataset_reference.sh read it with
// GDAL (ogrinfo -al -q, by the LDID byte alone) and shapelib (dbfdump) into
// data/datasetexport/readers.txt, whose lines the values here must match.
#include "exchange/shp/datasetexport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/datasets/tests/datasets_fixture.h"
#include "platform/text/codepage.h"

namespace {

namespace fs = std::filesystem;
using datasets_test::DataSetFixture;
using kavro::db::FieldType;
using kavro::db::Table;
using kavro::db::Value;
using namespace kavro::exchange::shp;

// Read in binary, so that line ends and code page bytes arrive as they lie on disk. A file that
// can't be opened gives an empty string, not an exception.
std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class DataSetExportTest : public DataSetFixture {
protected:
    void SetUp() override {
        DataSetFixture::SetUp();
        o1 = storeObject('o', 5, {1, 2});
        o2 = storeObject('o', 5, {2, 3});
        ASSERT_TRUE(CreateLayerDataSet(t(), 5, 1));
        {
            // This handle is closed at the end of the block, so the one opened below finds the
            // five added fields.
            Table s = Table::open(setFile(5));
            s.addField({"STARY NUMER", FieldType::Text, 20});
            s.addField({"Właściciel_gruntu", FieldType::Text, 40});
            // Powierzchnia_dzialki and Powierzchnia_ewid share their first ten characters,
            // Powierzchn, which makes the DBF names clash.
            s.addField({"Powierzchnia_dzialki", FieldType::Float});
            s.addField({"Powierzchnia_ewid", FieldType::Float});
            s.addField({"ile", FieldType::Int32});
        }
        Table s = Table::open(setFile(5));
        // No row is added here: both objects were stored before CreateLayerDataSet, so that call
        // has already given them their rows.
        ASSERT_TRUE(s.findKey({Value(o1)}));
        s.edit();
        s["Nazwa_obiektu"].setString("12/1");
        s["STARY NUMER"].setString("7 A");
        s["Właściciel_gruntu"].setString("Żółć Łukasz");
        s["Powierzchnia_dzialki"].setFloat(950.5);
        // Too large for a 32-bit integer, and exact in binary because of the .5, so no rounding
        // blurs the comparison.
        s["Powierzchnia_ewid"].setFloat(9876543210.5);
        s["ile"].setInteger(3);
        s["Ozn"].setBool(true);
        s.post();
        ASSERT_TRUE(s.findKey({Value(o2)}));
        s.edit();
        // The other chosen fields of this row stay null, to show how each format writes a missing
        // value.
        s["Nazwa_obiektu"].setString("12/2");
        s.post();
    }
    // The expected mapping and the dumped rows below follow this order.
    const std::vector<std::string> fields = {"Nazwa_obiektu", "STARY NUMER", "Właściciel_gruntu",
                                             "Powierzchnia_dzialki", "Powierzchnia_ewid", "ile"};
    std::int32_t o1 = 0, o2 = 0;
};

TEST_F(DataSetExportTest, TheOfferedFieldsLeaveOutTheKeyAndTheMark) {
    const std::vector<std::string> offered = ExportableFields(t(), 5);
    EXPECT_EQ(offered.front(), "Nazwa_obiektu");
    for (const std::string& f : offered) {
        EXPECT_FALSE(kavro::text::equalsNoCase(f, "id_o"));
        EXPECT_FALSE(kavro::text::equalsNoCase(f, "ozn"));
    }
    // The mark column comes first, and a quote inside a name is doubled: a"b becomes "a""b".
    EXPECT_EQ(DataSetSelect(5, {"STARY NUMER", "a\"b"}, true),
              "SELECT \"ozn\",\"STARY NUMER\",\"a\"\"b\" FROM \"5.db\"");
}

TEST_F(DataSetExportTest, TheDbfIsTheOneGdalRead) {
    const std::string out = project() + "/wlasciciele.DBF";
    const DbfExport r = WriteDataSetDbf(t(), 5, fields, out);
    ASSERT_EQ(r.Error, "");
    EXPECT_EQ(r.Records, 2);
    // Names are cut to ten letters, not bytes: Właściciel takes 12 bytes in UTF-8. On a clash the
    // name gives up two more letters for the suffix: Powierzchn becomes Powierzc_1.
    const std::vector<std::pair<std::string, std::string>> mapping = {
        {"Nazwa_obiektu", "Nazwa_obie"},      {"STARY NUMER", "STARY NUME"},
        {"Właściciel_gruntu", "Właściciel"}, {"Powierzchnia_dzialki", "Powierzchn"},
        {"Powierzchnia_ewid", "Powierzc_1"}, {"ile", "ile"}};
    EXPECT_EQ(r.Columns, mapping);
    // The extension was asked for as .DBF, but the file gets it in lower case.
    const std::string dbf = project() + "/wlasciciele.dbf";
    ASSERT_TRUE(fs::exists(dbf));
    EXPECT_EQ(bytesOf(project() + "/wlasciciele.cpg"), "1250");
    const std::string bytes = bytesOf(dbf);
    // Must stop the test before byte 29 of a short or missing file is indexed.
    ASSERT_GT(bytes.size(), 32u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[29]), 0xC8) << "code page 1250 declared";
    const std::string data = std::string(KAVRO_SOURCE_DIR) + "/exchange/shp/tests/data/datasetexport";
    // Copied before the comparison, so that a new reference can be had while the old one no longer
    // matches.
    if (const char* keep = std::getenv("KAVRO_DBF_REFERENCE_OUT")) fs::copy_file(dbf, std::string(keep) + "/wlasciciele.dbf", fs::copy_options::overwrite_existing);
    EXPECT_EQ(bytes, bytesOf(data + "/wlasciciele.dbf")) << "the writer no longer writes the checked file";
    const std::string readers = bytesOf(data + "/readers.txt");
    // These lines come from the committed text, not from a reader run now. They speak for this
    // export because its bytes equal the file that was read.
    for (const char* line : {"  Nazwa_obie (String) = 12/1", "  STARY NUME (String) = 7 A",
                             "  Właściciel (String) = Żółć Łukasz", "  Powierzchn (Real) = 950.500000",
                             "  Powierzc_1 (Real) = 9876543210.500000", "  ile (Integer64) = 3",
                             "  Nazwa_obie (String) = 12/2", "  Powierzchn (Real) = (null)"})
        EXPECT_NE(readers.find(line), std::string::npos) << line;
    // dbfdump's rows, split at blanks.
    const std::size_t dump = readers.find("# dbfdump");
    // Without the heading, substr would throw on npos.
    ASSERT_NE(dump, std::string::npos);
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(readers.substr(dump));
    for (std::string l; std::getline(lines, l);) {
        std::istringstream words(l);
        std::vector<std::string> row;
        for (std::string w; words >> w;) row.push_back(w);
        // rfind at position 0 tests the prefix, which drops the heading and column lines.
        if (!row.empty() && row[0].rfind("12/", 0) == 0) rows.push_back(row);
    }
    // Texts holding a blank fall apart: "7 A" and "Żółć Łukasz" give two words each, so six fields
    // become eight words. The nulls of the second row are one word each.
    const std::vector<std::vector<std::string>> dumped = {
        {"12/1", "7", "A", "Żółć", "Łukasz", "950.500000", "9876543210.500000", "3"},
        {"12/2", "(NULL)", "(NULL)", "(NULL)", "(NULL)", "(NULL)"}};
    EXPECT_EQ(rows, dumped);
}

TEST_F(DataSetExportTest, TextLinesEndWithTheSeparator) {
    TextExportChoice c;
    c.Separator = ';';
    c.Titles = true;
    // A separator follows the last field too, and a null field leaves nothing before its own:
    // 12/2;;; has three fields.
    EXPECT_EQ(DataSetText(t(), 5, {"Nazwa_obiektu", "STARY NUMER", "ile"}, c),
              "Nazwa_obiektu;STARY NUMER;ile;\r\n12/1;7 A;3;\r\n12/2;;;\r\n");
    // Without titles their line stays, but empty, so the text begins with a line end.
    c.Titles = false;
    c.MarkedOnly = true;
    EXPECT_EQ(DataSetText(t(), 5, {"Nazwa_obiektu"}, c), "\r\n12/1;\r\n");
    {
        Table s = Table::open(setFile(5));
        ASSERT_TRUE(s.findKey({Value(o1)}));
        s.edit();
        s["Ozn"].setBool(false);
        s.post();
    }
    EXPECT_EQ(DataSetText(t(), 5, {"Nazwa_obiektu"}, c), "\r\n") << "nothing marked: the empty first line";
    const std::string path = project() + "/dane.txt";
    c.MarkedOnly = false;
    ASSERT_TRUE(WriteDataSetText(t(), 5, {"Właściciel_gruntu"}, c, path));
    // One byte a letter in the file: the four letters of Żółć are the four bytes before the blank.
    // The second object has no owner and leaves a lone separator.
    EXPECT_EQ(bytesOf(path), "\r\n\xAF\xF3\xB3\xE6 \xA3ukasz;\r\n;\r\n") << "code page 1250";
    // A missing folder is not created; the call returns false.
    EXPECT_FALSE(WriteDataSetText(t(), 5, {"ile"}, c, project() + "/no/such/dir/x.txt"));
}

}  // namespace
