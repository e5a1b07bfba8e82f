// SWING files of a map: the number formats and attribute codes, the free
// records of a map without groups, the element groups with their types,
// symbols and attributes, what is left out and counted, and the code page.
#include "exchange/swing/swing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/codes/tkodk.h"
#include "core/datasets/tests/datasets_fixture.h"
#include "core/edits/maptexts.h"
#include "core/layers/TLista_Obiektow.h"
#include "core/store/Ttabele.h"
#include "platform/text/codepage.h"

namespace swing_test {
namespace {

using datasets_test::DataSetFixture;
using kavro::db::Table;
using kavro::db::Value;
using namespace kavro::exchange::swing;

// The lookups are exact: "m" and "bet" give "00" because the letter's case and the closing dot
// count. -0.001 at two decimals rounds to zero and must lose its sign, hence "0.00" and not
// "-0.00".
TEST(SwingFormats, FixedNumbersAndAttributeCodes) {
    const struct {
        double v;
        int d;
        const char* want;
    } numbers[] = {{1.25, 5, "1.25000"}, {-3.14159, 2, "-3.14"}, {-0.001, 2, "0.00"}, {5706358.785, 2, "5706358.79"},
                   {12, 0, "12"},        {0, 4, "0.0000"}};
    for (const auto& c : numbers) EXPECT_EQ(SwingFixed(c.v, c.d), c.want) << c.v;
    const std::pair<const char*, const char*> functions[] = {{"B", "01"}, {"M", "06"}, {"Z", "10"}, {"m", "00"},
                                                             {"", "00"}};
    for (auto [text, code] : functions) EXPECT_EQ(SwingFunctionCode(text), code) << text;
    const std::pair<const char*, const char*> materials[] = {{"asf.", "01"}, {"bet.", "02"}, {"z.u.", "07"},
                                                             {"bet", "00"}};
    for (auto [text, code] : materials) EXPECT_EQ(SwingMaterialCode(text), code) << text;
}

// The bytes are turned into UTF-8 first, so that the expected strings can stand as plain literals
// in this source. getline splits at LF only and leaves the CR, so a bare LF, and an empty line
// without its CR, shows up as a failure. EXPECT is used because ASSERT cannot stand in a function
// that returns a value.
std::vector<std::string> linesOf(const std::string& cp1250) {
    std::vector<std::string> out;
    std::istringstream in(kavro::text::toUtf8(cp1250, kavro::text::CodePage::Cp1250));
    std::string l;
    while (std::getline(in, l)) {
        EXPECT_TRUE(!l.empty() && l.back() == '\r') << "line without CR LF: " << l;
        if (!l.empty() && l.back() == '\r') l.pop_back();
        out.push_back(l);
    }
    return out;
}

// The lines from the first that equals `first`, `count` of them.
std::vector<std::string> slice(const std::vector<std::string>& lines, const std::string& first, std::size_t count) {
    // The whole line must match and the first match wins. The end is clamped to the last line, and
    // no match gives an empty vector, so a missing record fails the comparison instead of reading
    // past the end; tests for absent records rely on this.
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == first) return {lines.begin() + static_cast<std::ptrdiff_t>(i),
                                       lines.begin() + static_cast<std::ptrdiff_t>(std::min(lines.size(), i + count))};
    return {};
}

// Gives each test a map with a small code dictionary, the three installation files and an empty
// group list. The list is shared by groups_ and the table, so members a test adds through groups_
// are what the export sees.
class SwingExport : public DataSetFixture {
protected:
    void SetUp() override {
        DataSetFixture::SetUp();
        // Code 14 is in this dictionary but not in mapa95.ini below, and 99 is in neither. The
        // group test needs both: 99 counts as a skipped group, while 14 only leaves its members
        // free.
        useNewCodes(codes_, "swkody", {{12, "bud"}, {13, "SLP"}, {14, "RRR"}});
        t().Options.CharacterCodes = true;
        // Coordinates of lines, areas and group records follow these two decimals. Free texts and
        // free points are expected with four all the same.
        t().Options.XYDecimals = 2;
        t().Options.HDecimals = 2;
        t().MapScale = 500;
        bin_ = ProgramDir + "/bin";
        write("kartk1.hdr", "SD; slowniki\r\nSX;\r\nSG; sekcja czesci graficznej\r\n");
        write("mapa95.ini", "[typy]\r\n12=BK|BP\r\n13=BK|BP\r\n");
        // The key is the value a member has within its group, so a text added with value 1 to a
        // group of code 12 fills KOI.
        write("k1swing.ini", "[12]\r\n1=KOI\r\n2=BFN\r\n3=BKK\r\n");
        files_ = {bin_ + "/mapa95.ini", bin_ + "/k1swing.ini", bin_ + "/kartk1.hdr"};
        groups_ = std::make_shared<TLista_Obiektow>(project() + "/T1.k2");
        t().ElementGroups = groups_;
    }
    // Both owners let go of the list before the base class tears down, in the reverse order of
    // SetUp; a reference left in either would keep the list alive past that point.
    void TearDown() override {
        t().ElementGroups.reset();
        groups_.reset();
        DataSetFixture::TearDown();
    }
    // Binary mode keeps the CR LF pairs exactly as the tests spell them, and an existing file is
    // replaced.
    void write(const std::string& name, const std::string& text) {
        std::ofstream(bin_ + "/" + name, std::ios::binary) << text;
    }
    // Changes the row in the point table directly. A failed ASSERT leaves only this helper, not
    // the test that called it, so the test would run on with the point unchanged.
    void setPoint(std::int64_t id, std::int32_t kod, double h) {
        Table p = Table::open(pointFile());
        p.setIndex("");
        ASSERT_TRUE(p.findKey({Value(id)}));
        p.edit();
        p["Kod"].setInteger(kod);
        p["h"].setFloat(h);
        p.post();
    }
    // Font names end in the style letter: upper case for underlined texts.
    std::int32_t text(const std::string& s, double x, double y, std::int32_t kat = 0, const std::string& style = "") {
        // The angle is given in tenths: 450 is expected in the file as 45.0000. The returned
        // number is what AddMember takes to put the text into a group.
        return kavro::edits::InsertText(t(), s, "Arial", x, y, 2.5, kat, 5, 0, 0, false, style);
    }
    std::vector<std::string> exportLines(SwingResult& r) { return linesOf(SwingExportBytes(t(), files_, r)); }

    tkodk codes_;
    std::string bin_;
    SwingFiles files_;
    std::shared_ptr<TLista_Obiektow> groups_;
};

TEST_F(SwingExport, MapWithoutGroupsGivesFreeRecordsOnly) {
    const std::int32_t area = storeObject('z', 5, {1, 2, 5, 4});
    const std::int32_t line = storeObject('o', 5, {2, 3});
    ASSERT_GT(area, 0);
    ASSERT_GT(line, 0);
    text("Żółw", 7, 8, 450);
    text("a, b", 1, 1);
    text("dwie\r\nlinie", 2, 2);
    setPoint(3, 12, 101.5);
    SwingResult r;
    const std::vector<std::string> lines = exportLines(r);
    // Must stay an ASSERT: with an error there may be no lines, and front() and end() - 4 below
    // need them.
    ASSERT_EQ(r.Error, "");
    EXPECT_EQ(lines.front(), "SWING.w.1.01.KORDABPOL(C)1993");
    EXPECT_EQ(slice(lines, "NS,UX, ", 1).size(), 1u);
    // The header block copied after the header section, then an empty line.
    EXPECT_EQ(slice(lines, "SD; slowniki", 4), (std::vector<std::string>{"SD; slowniki", "SX;", "SG; sekcja czesci graficznej", ""}));
    EXPECT_EQ(slice(lines, "RO,,,,1,21;", 10),
              (std::vector<std::string>{"RO,,,,1,21;", "GL;", "P,G,0.00,0.00,;", "OL;", "P,G,0.00,10.00,;", "OL;",
                                        "P,G,10.00,10.00,;", "OL;", "P,G,10.00,0.00,;", "OL;"}));
    EXPECT_EQ(slice(lines, "RL,,,,2,21;", 6),
              (std::vector<std::string>{"RL,,,,2,21;", "GL;", "P,G,0.00,10.00,;", "OL;", "P,G,0.00,20.00,;", "GX;"}));
    // Texts keep the last object number; 2.5 mm at 1:500 is 1.25 m; the comma text is left out.
    EXPECT_EQ(slice(lines, "RT,,,,2,21;", 5),
              (std::vector<std::string>{"RT,,,,2,21;", " P,G,7.0000,8.0000,0.0000;", " I,0.0000,0.0000,45.0000,,1.25000,,,,1;",
                                        " D,TEKST1_1,D,Żółw", "X;"}));
    // The line break inside the text becomes one blank, since a record takes one line. The text
    // was stored third but is TEKST2, so the one left out for its comma uses up no number.
    EXPECT_FALSE(slice(lines, " D,TEKST2_1,D,dwie linie", 1).empty());
    EXPECT_EQ(r.SkippedTexts, 1);
    // A point without code as a line of length zero, one with a code as a symbol; no helper point.
    EXPECT_EQ(slice(lines, "RP,K1BUD,K1bud_RP,,2,11;", 5),
              (std::vector<std::string>{"RP,K1BUD,K1bud_RP,,2,11;", "   P,G,0.0000,20.0000,101.5000;",
                                        "   PR,G,0.0000,20.0000,0;", "S,0,0,K1bud,,,0.0000,,;", "X;"}));
    EXPECT_EQ(slice(lines, "   P,G,5.0000,5.0000,0.0000;", 1).size(), 0u) << "the helper point";
    EXPECT_EQ(r.Points, 7);
    EXPECT_EQ(r.FreeObjects, 2);
    EXPECT_EQ(r.Groups, 0);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()),
              (std::vector<std::string>{"", "SX;", "", "SWINGX;"}));
}

TEST_F(SwingExport, GroupsByTypeWithSymbolsAndAttributes) {
    // Group 1 (BK: its first member an area) with three texts; group 2 (BP:
    // a point only); group 3 of a code the dictionary lacks; group 4 of a
    // code mapa95.ini does not name.
    const std::int32_t area = storeObject('z', 5, {1, 2, 5, 4});
    const std::int32_t bet = text("bet.", 2, 3, 900, "N");
    const std::int32_t m = text("m", 4, 4, 0, "N");
    const std::int32_t k = text("3", 5, 5, 0, "b");
    // Passing -1 starts a new group and returns its number, which the further members pass. The
    // area has value 0, for which k1swing.ini names no attribute, so it gives only geometry. The
    // text with value 1 is KOI, and "bet." becomes 02.
    const std::int32_t g = groups_->AddMember(-1, 12, area, 'z', 0);
    groups_->AddMember(g, 12, bet, 'n', 1);
    groups_->AddMember(g, 12, m, 'n', 2);
    groups_->AddMember(g, 12, k, 'n', 3 | 0x7000000);  // the member value's high byte is not read
    // A point without a height is expected as 0.00, not as the marker value.
    setPoint(6, 13, kavro::store::NoValue);
    groups_->AddMember(-1, 13, 6, 'p', 0);
    groups_->AddMember(-1, 99, 1, 'p', 0);
    groups_->AddMember(-1, 14, 2, 'p', 0);
    SwingResult r;
    const std::vector<std::string> lines = exportLines(r);
    ASSERT_EQ(r.Error, "");
    // Four groups go in: codes 12 and 13 are written, 99 is counted as skipped, and 14 appears in
    // neither count.
    EXPECT_EQ(r.Groups, 2);
    EXPECT_EQ(r.SkippedGroups, 1);
    // The first text's position, 2.00,3.00, becomes the reference of the group, and each text is
    // placed by its offset from it: the one at 4,4 gets 2.00,1.00 and the one at 5,5 gets
    // 3.00,2.00.
    EXPECT_EQ(slice(lines, "BK,K1BUD,K1bud_BK,,1,11;", 14),
              (std::vector<std::string>{"BK,K1BUD,K1bud_BK,,1,11;", "GL;", "P,G,0.00,0.00,;", "OL;", "P,G,0.00,10.00,;",
                                        "OL;", "P,G,10.00,10.00,;", "OL;", "P,G,10.00,0.00,;", "OL;", "PZ;", "GX;",
                                        "PR,G,2.00,3.00,0;", "D,KOI,D,02"}));
    // Starts at the line that ended the slice above. The text "m" must give 06, the code of "M",
    // although SwingFunctionCode("m") alone gives "00"; the text record itself keeps the small
    // letter.
    EXPECT_EQ(slice(lines, "D,KOI,D,02", 8),
              (std::vector<std::string>{"D,KOI,D,02", "I,0.00,0.00,90.0000,,1.25000,,,,1;", "D,ATT_K1_1_0,D,bet.",
                                        "D,BFN,D,06", "I,2.00,1.00,0.0000,,1.25000,,,,1;", "D,ATT_K1_2_1,D,m",
                                        "D,BKK,D,3", "I,3.00,2.00,0.0000,3,1.25000,,,,1;"}));
    EXPECT_EQ(slice(lines, "D,ATT_K1_3_2,D,3k", 3), (std::vector<std::string>{"D,ATT_K1_3_2,D,3k", "X;", ""}));
    // A group of one point: its position and height, the reference, offsets 0.
    EXPECT_EQ(slice(lines, "BP,K1SLP,K1SLP_BP,,2,11;", 5),
              (std::vector<std::string>{"BP,K1SLP,K1SLP_BP,,2,11;", "P,G,10.00,20.00,0.00;", "PR,G,10.00,20.00,0;",
                                        "S,0.00,0.00,K113,,,0.0000,,;", "X;"}));
    // Members of groups 3 and 4 go out as free points after the four groups.
    EXPECT_FALSE(slice(lines, "RL,,,,4,21;", 1).empty());
    // Each of the four groups uses up a number, written or not, so a free area would be number 5.
    // Free points take no number of their own and repeat 4.
    EXPECT_TRUE(slice(lines, "RO,,,,5,21;", 1).empty()) << "the grouped area is not written again";
    // The point inside group 2 is counted together with the six free ones.
    EXPECT_EQ(r.Points, 1 + 6);
}

TEST_F(SwingExport, ObjectsOfLettersWithoutRecordKindAreLeftOutAndCounted) {
    storeObject('o', 5, {1, 2});
    const std::int32_t idO = storeObject('o', 5, {2, 3});
    {
        // storeObject wrote an ordinary line; its letter is changed afterwards in the row itself.
        // The block destroys the table object before the export reads the map.
        Table o = Table::open(mapFile("o"));
        o.setIndex("");
        ASSERT_TRUE(o.findKey({Value(idO)}));
        o.edit();
        o["Typ"].setString("a");
        o.post();
    }
    SwingResult r;
    const std::vector<std::string> lines = exportLines(r);
    EXPECT_EQ(r.FreeObjects, 1);
    EXPECT_EQ(r.SkippedObjects, 1);
    EXPECT_FALSE(slice(lines, "RL,,,,1,21;", 1).empty());
}

TEST_F(SwingExport, MissingHeaderWritesNothingAndMissingSettingsReadEmpty) {
    std::filesystem::remove(bin_ + "/mapa95.ini");
    std::filesystem::remove(bin_ + "/k1swing.ini");
    const std::int32_t area = storeObject('z', 5, {1, 2, 5, 4});
    groups_->AddMember(-1, 12, area, 'z', 0);
    SwingResult r;
    const std::vector<std::string> lines = exportLines(r);
    // Without mapa95.ini code 12 has no record type, so the group cannot be written. It still
    // takes number 1, which is why its area comes out as number 2.
    EXPECT_EQ(r.Groups, 0);
    // The group counted, its area written as a free element.
    EXPECT_FALSE(slice(lines, "RO,,,,2,21;", 1).empty());

    // Removed only now, because the export above needs the header. The failed export must name the
    // file in Error and leave nothing at the target path.
    std::filesystem::remove(bin_ + "/kartk1.hdr");
    const std::string out = project() + "/mapa.swg";
    const SwingResult failed = ExportSwingFile(t(), out, files_);
    EXPECT_NE(failed.Error.find("kartk1.hdr"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(out));
}

// The other tests decode with the program's own code page tables, where an error made the same way
// in both directions would not show. Here iconv, which has to be installed, decodes the file
// independently, and its exit code 0 also means that it met no invalid byte.
TEST_F(SwingExport, FileReadsBackThroughIconvFromCp1250) {
    text("Żółw ĄĘŚĆ", 1, 2);
    const std::string out = project() + "/mapa.swg";
    const SwingResult r = ExportSwingFile(t(), out, files_);
    ASSERT_EQ(r.Error, "");
    const std::string converted = project() + "/mapa.utf8";
    const std::string cmd = "iconv -f CP1250 -t UTF-8 '" + out + "' > '" + converted + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(converted, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_NE(s.str().find(" D,TEKST1_1,D,Żółw ĄĘŚĆ\r\n"), std::string::npos);
}

}  // namespace
}  // namespace swing_test
