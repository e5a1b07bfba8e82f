/*
 * Checks the conversion of report markup to RTF, from single helpers up to whole files. Most tests
 * build markup lines, convert them and search the RTF for exact control words, or parse it back
 * and compare the paragraphs. The converter is handed a style state that it updates, so directives
 * of one conversion act on the next one in the same test. The file tests at the end add parameter
 * loading and the handling of read and write errors.
 */
#include <gtest/gtest.h>

#include "core/reports/markup.h"
#include "core/reports/rtfconvert.h"
#include "core/reports/tests/reports_fixture.h"
#include "core/reports/tests/rtf_check.h"
#include "platform/rtf/rtf.h"

namespace {

using reports_test::count;
using reports_test::rtfProblem;

// Kind 0 means the text goes to the converter as it stands, which the picture lines need; other
// kinds are encoded first.
struct Line {
    std::string text;
    std::uint8_t kind;
};

std::vector<std::string> markup(const std::vector<Line>& lines) {
    std::vector<std::string> out;
    for (const Line& l : lines) out.push_back(l.kind == 0 ? l.text : EncodeReportLine(l.text, l.kind));
    return out;
}

// Reads the RTF back and drops empty paragraphs, so spacing does not disturb the comparisons.
std::vector<std::string> paragraphs(const std::string& rtf) {
    std::vector<std::string> out;
    for (const kavro::rtf::Paragraph& p : kavro::rtf::parse(rtf).paragraphs)
        if (!p.text().empty()) out.push_back(p.text());
    return out;
}

// The directives stand between two carets and the visible title follows them.
const std::string kTitle = "^j\"0\"b\"1\"h\"3\"t\"1\"^WSPÓŁRZĘDNE -> MIARY BIEGUNOWE - zad 1";

// params_ and state_ last for one test, across its calls of convert(). A test that converts twice
// therefore sees the style left by its first call.
class RtfConvertTest : public ::testing::Test {
protected:
    // Each conversion is also checked for balanced groups, so a test may call this for that check
    // alone.
    std::string convert(const std::vector<Line>& lines, std::string* title = nullptr) {
        const std::string rtf = ConvertMarkupToRtf(markup(lines), params_, state_, title);
        EXPECT_EQ(rtfProblem(rtf), "");
        return rtf;
    }
    par_wptools_t params_;
    StyleState state_;
};

TEST_F(RtfConvertTest, HeaderTitleAndBodyWithDefaultParameters) {
    std::string title;
    const std::string rtf = convert({{kTitle, kReportTitle}, {"Punkt 12", kReportBody}}, &title);
    // The title is found in the last lines of the file too.
    EXPECT_EQ(title, "WSPÓŁRZĘDNE -> MIARY BIEGUNOWE - zad 1");
    // Cuts out the text between the first and the second line end, where the page setup and the
    // fonts are expected.
    const std::string second = rtf.substr(rtf.find("\r\n") + 2, rtf.find("\r\n", rtf.find("\r\n") + 2) - rtf.find("\r\n") - 2);
    // The margins are centimetres turned into twips: 2 cm gives 1134 and 1 cm gives 567.
    EXPECT_NE(second.find("\\paperw11906\\paperh16838\\margl1134\\margr567\\margt567\\margb567"), std::string::npos);
    EXPECT_NE(second.find("{\\f2\\fnil\\fcharset238 Arial;}"), std::string::npos);
    EXPECT_NE(rtf.find("{\\f0\\fnil\\fcharset238 Times New Roman;}"), std::string::npos);
    // Font sizes are in half-points, so 14 pt is fs28. Letters outside ASCII are written as
    // decimal code points: Ó is 211, Ł is 321 and Ę is 280.
    EXPECT_NE(rtf.find("\\plain\\f2\\fs28\\cf0\\b WSP\\u211?\\u321?RZ\\u280?DNE -> MIARY"), std::string::npos);
    // Bold stays on from the title until the next group.
    EXPECT_NE(rtf.find("\\plain\\f0\\fs20\\cf0\\b Punkt 12\\par"), std::string::npos);
    EXPECT_EQ(paragraphs(rtf), (std::vector<std::string>{"WSPÓŁRZĘDNE -> MIARY BIEGUNOWE - zad 1", "Punkt 12"}));

    params_.lewy = 2.5;
    params_.font_rap_h = 12;
    // A semicolon or brace in a font name would end its entry in the font table, so these
    // characters are dropped.
    params_.font_nagl = "Bad;{Name}";
    const std::string other = convert({{"x", kReportBody}});
    EXPECT_NE(other.find("\\margl1417\\margr567"), std::string::npos);
    // The \b comes from the title of the first conversion, carried here by state_.
    EXPECT_NE(other.find("\\f0\\fs24\\cf0\\b x"), std::string::npos);
    EXPECT_NE(other.find("{\\f2\\fnil\\fcharset238 BadName;}"), std::string::npos);
}

// Every data line reaches the document, with the characters RTF treats
// specially escaped; only the markup's own lines are left out.
TEST_F(RtfConvertTest, EveryDataLineKeptAndEscaped) {
    // The lone carets do not form a directive group and stay in the text. "@RYS" stays as well,
    // because these lines are encoded as body text and not passed raw.
    const std::vector<std::string> data = {
        "Punkt 12 --- brak danych",  "#7 znak na początku",   "C:\\raporty\\plik",  "{\\rtf1 wstrzyknięcie}",
        "nawias } zamknięty",        "^ samotny daszek",      "x^2 + y^2",          "--- opis ---",
        "a\tb",                      "średnia ±0.5 m",        "@RYS w tekście",     "^/RYSnie",
    };
    std::vector<Line> lines = {{kTitle, kReportTitle}};
    for (const std::string& d : data) lines.push_back({d, kReportBody});
    // None of these four lines may leave a paragraph: two are hidden by their directives, one has
    // directives but no text, and one is a date line.
    lines.push_back({"^l\"1\"^linia znacznika", kReportBody});
    lines.push_back({"^t\"1\"^tytuł ukryty", kReportBody});
    lines.push_back({"^j\"2\"b\"0\"^", kReportBody});
    lines.push_back({"05.01.2024", kReportDate});
    const std::string rtf = convert(lines);
    std::vector<std::string> expected = {"WSPÓŁRZĘDNE -> MIARY BIEGUNOWE - zad 1"};
    for (const std::string& d : data) expected.push_back(d == "a\tb" ? "a\tb" : d);
    expected.pop_back();  // "^/RYS" opens a sketch marker line, which is the markup's own
    EXPECT_EQ(paragraphs(rtf), expected);
    EXPECT_EQ(rtf.find("05.01.2024"), std::string::npos);
    EXPECT_EQ(rtf.find("ukryty"), std::string::npos);
    EXPECT_NE(rtf.find("\\{\\\\rtf1 wstrzykni\\u281?cie\\}"), std::string::npos);
}

TEST_F(RtfConvertTest, TableRowsTakeTheHeadRowsWidths) {
    const std::vector<Line> lines = {
        {kTitle, kReportTitle},
        {"^j\"1\"^---------------", kReportHead},
        {"^j\"1\"b\"1\"^| Numer|      X|", kReportHead},
        {"^j\"1\"^---------------", kReportHead},
        {"^j\"2\"b\"0\"^", kReportBody},
        {"|  1 {x}|  100.00|", kReportBody},
        {"|------|-------|", kReportBody},
        {"|     2|  2|", kReportBody},
        {"^j\"0\"^---------------", kReportEnd},
        {"Koniec", kReportBody},
    };
    const std::string rtf = convert(lines);
    // A column is as wide as its head cell at 120 twips a character for this 10 pt font. " Numer"
    // has 6 characters, so the first edge is at 720; the next cell has 7, which puts the second
    // edge at 720 + 840 = 1560.
    EXPECT_NE(rtf.find("{\\pard\\trowd\\trgaph36\\trleft0\\clbrdrt\\brdrs\\clbrdrb\\brdrs\\clbrdrl\\brdrs\\clbrdrr\\brdrs"
                       "\\brdrw0\\cellx720\\clbrdrt\\brdrs\\clbrdrb\\brdrs\\clbrdrl\\brdrs\\clbrdrr\\brdrs\\brdrw0\\cellx1560"),
              std::string::npos);
    EXPECT_EQ(count(rtf, "{\\*\\wptable}"), 1);
    // The first body row has dashes under both cells; the second row's cells
    // are as wide as the head's although its own are not.
    EXPECT_NE(rtf.find("{\\pard\\trowd\\trgaph0\\trleft0\\clbrdrl\\brdrs\\clbrdrr\\brdrs\\clbrdrb\\brdrs\\brdrw0\\cellx720"
                       "\\clbrdrl\\brdrs\\clbrdrr\\brdrs\\clbrdrb\\brdrs\\brdrw0\\cellx1560"),
              std::string::npos);
    // No dashes follow the second body row, so its cells lack the bottom border clbrdrb.
    EXPECT_NE(rtf.find("{\\pard\\trowd\\trgaph0\\trleft0\\clbrdrl\\brdrs\\clbrdrr\\brdrs\\brdrw0\\cellx720"
                       "\\clbrdrl\\brdrs\\clbrdrr\\brdrs\\brdrw0\\cellx1560"),
              std::string::npos);
    // Head cells centred and bold, body cells right-aligned and not bold.
    EXPECT_NE(rtf.find("\\intbl{\\qc\\li0\\fi0\\ri0\\sb0\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\b Numer\\cell}"), std::string::npos);
    EXPECT_NE(rtf.find("\\intbl{\\qr\\li0\\fi0\\ri0\\sb0\\sl\\sa0 \\plain\\f0\\fs20\\cf0 1 \\{x\\}\\cell}"), std::string::npos);
    // One head row and two body rows; the lines of dashes become borders and not rows.
    EXPECT_EQ(count(rtf, "\\row}"), 3);
    // In the parsed text a table row is one paragraph with a tab after each cell.
    EXPECT_EQ(paragraphs(rtf), (std::vector<std::string>{"WSPÓŁRZĘDNE -> MIARY BIEGUNOWE - zad 1", "Numer\tX\t",
                                                         "1 {x}\t100.00\t", "2\t2\t", "Koniec"}));
}

TEST_F(RtfConvertTest, TableEdgeCases) {
    // A head wider than the page is narrowed to the printable width.
    const std::string wide = "|" + std::string(50, ' ') + "|" + std::string(50, ' ') + "|";
    // Two cells of 50 characters would need 100 * 120 = 12000 twips, but the page leaves 11906 -
    // 1134 - 567 = 10205 between the margins.
    std::string rtf = convert({{wide, kReportHead}});
    const std::size_t last = rtf.rfind("\\cellx");
    ASSERT_NE(last, std::string::npos);
    // Adding 6 skips the control word \cellx itself, and stol stops at the first character after
    // the digits.
    EXPECT_LE(std::stol(rtf.substr(last + 6)), 10205);
    EXPECT_GT(std::stol(rtf.substr(last + 6)), 10100);

    // A head line without a cell writes no row; a table left open is closed;
    // a frame line of a body kind writes nothing.
    rtf = convert({{"^j\"1\"^------", kReportHead}, {"abc|", kReportHead}, {"------", kReportBody}, {"|a|b|", kReportBody}});
    // The one row comes from "|a|b|", which gets a table although no head line gave it widths.
    EXPECT_EQ(count(rtf, "\\row}"), 1);
    EXPECT_EQ(count(rtf, "{\\*\\wptable}"), 1);
    const std::size_t wptable = rtf.find("{\\*\\wptable}");
    EXPECT_NE(rtf.find("\\fs20\\cf0 \\par", rtf.rfind("\\row}")), std::string::npos);  // the closing paragraph
    EXPECT_LT(wptable, rtf.find("\\trowd"));

    // Table mode off: '|' lines and frame lines are fixed-pitch text, the
    // following line without a group in the report font.
    rtf = convert({{"^a\"0\"^| 1 | 2 |", kReportBody}, {"|---|---|", kReportBody}, {"^a\"x\"^|9|", kReportBody}});
    EXPECT_NE(rtf.find("\\plain\\f3\\fs20\\cf0 | 1 | 2 |\\par"), std::string::npos);
    EXPECT_NE(rtf.find("\\plain\\f0\\fs20\\cf0 |---|---|\\par"), std::string::npos);
    EXPECT_NE(rtf.find("\\plain\\f0\\fs20\\cf0 |9|\\par"), std::string::npos);  // a bad value changes neither
    EXPECT_EQ(rtf.find("\\trowd"), std::string::npos);
    EXPECT_EQ(state_.tableMode, 0);

    // Cell spacing puts a non-breaking space after each cell's text.
    params_.ods = true;
    // Table mode is still 0 from the conversion before, yet a line of the head kind makes a cell.
    rtf = convert({{"| a |", kReportHead}});
    EXPECT_NE(rtf.find(" a\\~\\cell}"), std::string::npos);
}

TEST_F(RtfConvertTest, StyleCarriesOverToTheNextConversion) {
    convert({{"^b\"1\"k\"1\"j\"1\"^Pogrubiony", kReportBody}});
    // The second conversion has no directives of its own. Bold, italic and centring all come from
    // the first, and the centring reaches the table cell.
    const std::string rtf = convert({{"dalej", kReportBody}, {"| c |", kReportHead}});
    EXPECT_NE(rtf.find("\\cf0\\b\\i dalej\\par"), std::string::npos);
    EXPECT_NE(rtf.find("{\\qc"), std::string::npos);
}

TEST_F(RtfConvertTest, PicturesPassThroughBalanced) {
    std::string rtf = convert({{kTitle, kReportTitle},
                               {"@RYS{\\pict\\wmetafile8\\picw100\\pich100", 0},
                               {"@RYS0102030405ff}\\par", 0},
                               {"po rysunku", kReportBody}});
    // The prefix @RYS is removed and the rest is copied unescaped. The picture's group opens on
    // one line and closes on the next, so balance has to be judged over the lines together.
    EXPECT_NE(rtf.find("{\\pict\\wmetafile8\\picw100\\pich100\r\n0102030405ff}\\par\r\n"), std::string::npos);
    EXPECT_EQ(paragraphs(rtf).back(), "po rysunku");
    // A damaged picture cannot unbalance the document.
    convert({{"@RYS}}}{\\pict{", 0}, {"tekst", kReportBody}, {"@RYS{{", 0}});
}

TEST(RtfHelpersTest, UnitsAndDirectives) {
    // An inch is 1440 twips and 2.54 cm, so 2 cm is 1133.86, rounded to 1134.
    EXPECT_EQ(CmToTwips(2), "1134");
    EXPECT_EQ(CmToTwips(1), "567");
    EXPECT_EQ(CmToTwips(0), "0");
    EXPECT_EQ(CmToTwips(2.54), "1440");
    StyleState s;
    std::string t = "^j\"2\"b\"1\"f\"" + std::string(40, 'F') + "\"h\"3.5\"^tekst^j\"1\"^";
    // Only the group at the start is taken: the later j"1" stays in the text and the justification
    // remains 2. The font name of 40 characters is cut to 30.
    EXPECT_TRUE(ParseReportDirectives(t, s));
    EXPECT_EQ(t, "tekst^j\"1\"^");
    EXPECT_EQ(s.justification, 2);
    EXPECT_EQ(s.bold, "\\b");
    EXPECT_EQ(s.italic, "");
    EXPECT_EQ(s.directiveFont, std::string(30, 'F'));
    EXPECT_DOUBLE_EQ(s.directiveHeight, 3.5);
    // StripDirectives, by contrast, removes groups anywhere in the line, leaving "---" and "--"
    // joined.
    EXPECT_EQ(StripDirectives("^j\"0\"^---^b\"1\"^--"), "-----");
    EXPECT_EQ(StripDirectives("a^b^c"), "a^b^c");
    // The control character turns into a space. The emoji lies above 16 bits and is written as two
    // surrogates in signed form: 0xD83D is 55357 - 65536 = -10179.
    EXPECT_EQ(RtfEscape("a\\b{c}d\x01ż😀"), "a\\\\b\\{c\\}d \\u380?\\u-10179?\\u-8704?");
}

class RtfFileTest : public reports_test::ReportsFixture {};

TEST_F(RtfFileTest, ConvertsFilesWholeOrNotAtAll) {
    write(bin("wyniki.tmp"), EncodeReportLine(kTitle, kReportTitle) + "\r\n" + EncodeReportLine("x", kReportBody) + "\r\n");
    write(projectDir() + "/raport.INI", "[WP]\r\nlewy=3\r\n");
    std::string rtf;
    EXPECT_EQ(ConvertReportToRtf(ReportRtfFile(), ReportTempFile(), projectDir(), &rtf),
              "WSPÓŁRZĘDNE -> MIARY BIEGUNOWE - zad 1");
    EXPECT_EQ(read(bin("rap.rtf")), rtf);
    EXPECT_NE(rtf.find("\\margl1701"), std::string::npos);
    // A missing source must throw before the target is touched; the next check finds the earlier
    // RTF unchanged.
    EXPECT_THROW(ConvertReportToRtf(ReportRtfFile(), bin("none.tmp"), projectDir()), ReportIoError);
    EXPECT_EQ(read(bin("rap.rtf")), rtf);
    EXPECT_THROW(ConvertReportToRtf(root_ + "/no/such/rap.rtf", ReportTempFile(), projectDir()), ReportIoError);
}

}  // namespace
