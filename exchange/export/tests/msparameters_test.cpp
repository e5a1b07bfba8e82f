// The MicroStation parameters and the land-use recoding table of the export
// dialog: defaults of a fresh installation, the radio groups, a round trip
// through their files, and the recoding file's lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "exchange/export/msparameters.h"
#include "platform/testsupport/temp_folder.h"

namespace {

using namespace kavro::exchange;

// Each test works on files in a folder of the fixture, so both files of the parameters are absent
// until a test writes them itself.
class MsParametersTest : public kavro::testing::TempFolderTest {
protected:
    std::string file(const std::string& name) const { return path(name); }
};

TEST_F(MsParametersTest, FreshInstallationDefaults) {
    // Neither file exists yet, so each value checked below is a default. Three line styles give
    // four codes, "0" to "3": the list is one longer than the style count.
    const MicroStationParameters p = LoadMicroStationParameters(file("ems.ini"), file("celki.ems"), 3, {"BUD", "PKT"});
    for (const auto& table : p.LineCodes) EXPECT_EQ(table, (std::vector<std::string>{"0", "1", "2", "3"}));
    EXPECT_EQ(p.Weights, (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7"}));
    EXPECT_EQ(p.Symbols, MsSymbols::Vectors) << "\"Symbole jako wektory\" set after \"Nie eksportuj symboli\"";
    EXPECT_EQ(p.Contours, MsContours::Other);
    EXPECT_TRUE(p.ExportPoints);
    EXPECT_EQ(p.Font, 3);
    ASSERT_EQ(p.Cells.size(), 2u);
    EXPECT_EQ(p.Cells[1].Cell, "PKT") << "a code's cell is the code itself";
    // The result is an index into LineCodes: 2000 gives 2. A scale without a table of its own,
    // such as 2500, falls back to table 0.
    EXPECT_EQ(MicroStationScaleTable(2000), 2);
    EXPECT_EQ(MicroStationScaleTable(2500), 0);
}

TEST_F(MsParametersTest, RoundTrip) {
    MicroStationParameters p = LoadMicroStationParameters(file("ems.ini"), file("celki.ems"), 2, {"BUD"});
    // Each changed value differs from its default, so getting it back proves that it went through
    // the files.
    p.LineCodes[2][1] = "7";
    p.Weights[6] = "9";
    p.Symbols = MsSymbols::Cells;
    p.Contours = MsContours::Polyline;
    p.GlobalOrigin = true;
    p.OriginX = "5000";
    p.PointSize = 4;
    p.Cells[0].Cell = "BUDYN";
    SaveMicroStationParameters(p, file("ems.ini"), file("celki.ems"));
    std::ifstream in(file("ems.ini"));
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The radio group is stored as one flag for each button. Both are checked, because choosing
    // cells must also switch off the vectors that were on by default.
    EXPECT_NE(text.find("sym_cel=TRUE"), std::string::npos) << text;
    EXPECT_NE(text.find("sym_wek=FALSE"), std::string::npos);
    // The lengths of the tables come from these arguments and not from the files, so the second
    // load needs the same style count and codes as the first.
    const MicroStationParameters r = LoadMicroStationParameters(file("ems.ini"), file("celki.ems"), 2, {"BUD"});
    EXPECT_EQ(r.LineCodes[2][1], "7");
    EXPECT_EQ(r.LineCodes[2][2], "2") << "key N is not stored, its default comes back";
    EXPECT_EQ(r.Weights[6], "9");
    EXPECT_EQ(r.Symbols, MsSymbols::Cells);
    EXPECT_EQ(r.Contours, MsContours::Polyline);
    EXPECT_TRUE(r.GlobalOrigin);
    EXPECT_EQ(r.OriginX, "5000");
    EXPECT_EQ(r.PointSize, 4);
    EXPECT_EQ(r.Cells[0].Cell, "BUDYN");
}

TEST_F(MsParametersTest, LandUseRecoding) {
    // A line is cut at its space, and the space stays with the second part: "AB CD" gives "AB" and
    // " CD". The line "bez" has no space and yields no pair, so three lines give two entries.
    std::ofstream(file("uz.txt"), std::ios::binary) << "AB CD\r\nbez\r\nR$ka !ZZ\r\n";
    bool found = false;
    const auto t = ReadLandUseRecodingFile(file("uz.txt"), found);
    ASSERT_TRUE(found);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].From, "AB");
    EXPECT_EQ(t[0].To, " CD");
    EXPECT_EQ(t[1].To, " ĄZZ") << "the GEO-INFO letters decoded";
    // The variable still holds true from the first read, so this also checks that a missing file
    // resets it.
    ReadLandUseRecodingFile(file("none.txt"), found);
    EXPECT_FALSE(found);
    EXPECT_EQ(LoadLandUseRecoding(file("uzytki.ini")).size(), 1u) << "one empty pair at first";
    SaveLandUseRecoding(t, file("uzytki.ini"));
    const auto back = LoadLandUseRecoding(file("uzytki.ini"));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].To, " CD");
    EXPECT_EQ(back[1].From, "R$ka");
}

TEST_F(MsParametersTest, LandUseRecodingCountBeyondTheFile) {
    // A count the file cannot hold gives the entries it has, not two
    // billion empty ones.
    std::ofstream(file("hostile.ini"), std::ios::binary)
        << "[uzytki]\r\nn=2147483647\r\nz0=\"A\"\r\nna0=\"B\"\r\nz2=\"C\"\r\n";
    // The highest numbered key is z2, hence three entries. Number 1 has no keys at all and stays
    // as an empty pair, so that the later entry keeps its index.
    const auto t = LoadLandUseRecoding(file("hostile.ini"));
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].From, "A");
    EXPECT_EQ(t[0].To, "B");
    EXPECT_EQ(t[1].From, "");
    EXPECT_EQ(t[2].From, "C");
    std::ofstream(file("short.ini"), std::ios::binary) << "[uzytki]\r\nn=1\r\nz0=\"A\"\r\nz1=\"B\"\r\n";
    EXPECT_EQ(LoadLandUseRecoding(file("short.ini")).size(), 1u) << "the count still limits the list";
}

}  // namespace
