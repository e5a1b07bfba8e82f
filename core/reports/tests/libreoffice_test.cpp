// LibreOffice as an outside reader of the converted reports: the RTF opens,
// converts to PDF, text and flat ODT, keeps every data line and lays out an
// A4 page with the report's margins.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "core/reports/markup.h"
#include "core/reports/rtfconvert.h"
#include "core/reports/tests/libreoffice.h"
#include "core/reports/tests/reports_fixture.h"
#include "core/reports/tests/rtf_check.h"

namespace {

using reports_test::haveSoffice;

// A small Windows metafile: a header, one line and the end record, as hex.
std::string metafileHex() {
    // Each record starts with its length in words, low word first, then its function number: 5 is
    // two words of length, one of function and two coordinates.
    const std::vector<int> words = {
        1, 9, 0x0300, 0, 0, 0, 0, 5, 0,  // header; size and max record below
        5, 0, 0x020B, 0, 0,              // SetWindowOrg 0 0
        5, 0, 0x020C, 100, 100,          // SetWindowExt 100 100
        5, 0, 0x0214, 10, 10,            // MoveTo
        5, 0, 0x0213, 90, 90,            // LineTo
        3, 0, 0x0000,                    // end
    };
    std::vector<int> w = words;
    // The header has to state the length of the whole metafile: 9 header words, four records of 5
    // and an end record of 3 make 32.
    w[3] = static_cast<int>(w.size());  // size in words (low word)
    static const char* hex = "0123456789abcdef";
    std::string out;
    // Metafile words are little-endian, so the low byte is written first: 0x020B becomes "0b02".
    for (int v : w)
        for (int b : {v & 0xFF, (v >> 8) & 0xFF}) out += hex[b >> 4], out += hex[b & 15];
    return out;
}

class LibreOfficeTest : public reports_test::ReportsFixture {
protected:
    // A new LibreOffice object for each call is enough, because its profile and output live on
    // disk under root_ and are shared by the calls.
    bool convertTo(const std::string& filter, const std::string& input) {
        return reports_test::LibreOffice(root_).convertTo(filter, input);
    }
    std::string out(const std::string& name) const { return root_ + "/out/" + name; }
};

// Converts one report that holds two tables, a sketch and awkward text, then has LibreOffice
// export the RTF three times: as text for the content, as PDF for the paper size and as flat ODT
// for margins, tables and picture.
TEST_F(LibreOfficeTest, ReportOpensWithEveryLineOnAnA4Page) {
    if (!haveSoffice()) GTEST_SKIP() << "soffice (LibreOffice Writer) is not installed; scripts/install-deps installs it";

    // Lines likely to be mistaken for syntax: a leading # marks a plain stored line, ^ delimits
    // directives, and backslashes and braces are control characters in RTF. Each must reach the
    // exported text unchanged.
    const std::vector<std::string> textLines = {
        "Punkt 12 --- brak danych", "#7 znak na początku", "C:\\raporty\\plik", "{\\rtf1 wstrzyknięcie}",
        "nawias } zamknięty {",     "x^2 + y^2 = r^2",     "Średni błąd: ±0.012 m",
    };
    std::string markup;
    auto add = [&](const std::string& text, std::uint8_t kind) { markup += EncodeReportLine(text, kind) + "\r\n"; };
    add("^j\"0\"b\"1\"h\"3\"t\"1\"^WSPÓŁRZĘDNE -> MIARY BIEGUNOWE - próba", kReportTitle);
    // Picture lines go in raw behind @RYS, without the line encoder. The group opened here is
    // closed after the hex data in the next line. The goal size of 1134 twips is 2 cm, at 1440
    // twips to the inch.
    markup += "@RYS{\\pict\\wmetafile8\\picw2000\\pich2000\\picwgoal1134\\pichgoal1134\r\n";
    markup += "@RYS" + metafileHex() + "}\\par\r\n";
    add("^j\"1\"^-------------------------------", kReportHead);
    add("^j\"1\"b\"1\"^|  Numer  |     X     |     Y     |", kReportHead);
    add("^j\"1\"^-------------------------------", kReportHead);
    add("^j\"2\"b\"0\"^", kReportBody);
    // Braces in this cell and a backslash in the next row check that cell text is escaped as well
    // as running text.
    add("|   1{a}  |   100.00  |  200.00   |", kReportBody);
    add("|  2\\b   | 5500000.12| 6500000.34|", kReportBody);
    add("^j\"0\"^-------------------------------", kReportEnd);
    for (const std::string& l : textLines) add(l, kReportBody);
    // The second table uses its own pair of head and end kinds; its only row holds a brace and a
    // #, which must survive as cell contents.
    add("^j\"1\"^-------------", kReportHead2);
    add("^j\"1\"^| A | B |", kReportHead2);
    add("^j\"2\"^", kReportBody);
    add("| } | # |", kReportBody);
    add("^j\"0\"^-------------", kReportEnd2);
    // Starts and ends with bars but stands outside a table, so the text export must show it as one
    // whole line.
    add("^a\"0\"^| tekst | stały |", kReportBody);
    add("Koniec raportu", kReportBody);
    write(bin("wyniki.tmp"), markup);

    std::string rtf;
    // The RTF comes back in the string and is also written to the file: the checks here use the
    // string, LibreOffice opens the file.
    ConvertReportToRtf(ReportRtfFile(), ReportTempFile(), projectDir(), &rtf);
    ASSERT_EQ(reports_test::rtfProblem(rtf), "");
    // 1134 twips are 2 cm and 567 are 1 cm, the same margins that are measured in the flat ODT
    // below.
    EXPECT_NE(rtf.find("\\margl1134\\margr567\\margt567\\margb567"), std::string::npos);

    ASSERT_TRUE(convertTo("txt:Text (encoded):UTF8", ReportRtfFile())) << read(root_ + "/soffice.log");
    // soffice names its output after the input file with the new extension, hence rap.txt from
    // rap.rtf.
    const std::string text = read(out("rap.txt"));
    ASSERT_FALSE(text.empty()) << read(root_ + "/soffice.log");
    std::vector<std::string> expected = textLines;
    // Cell texts are looked for one by one, without the bars and padding of the source rows,
    // because the tables arrive as real cells.
    for (const char* s : {"WSPÓŁRZĘDNE -> MIARY BIEGUNOWE - próba", "Numer", "1{a}", "2\\b", "5500000.12", "6500000.34",
                          "}", "#", "| tekst | stały |", "Koniec raportu"})
        expected.emplace_back(s);
    for (const std::string& line : expected) EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    // The converter's table marker must not show up as text in the document.
    EXPECT_EQ(text.find("wptable"), std::string::npos);

    ASSERT_TRUE(convertTo("pdf", ReportRtfFile())) << read(root_ + "/soffice.log");
    const std::string pdf = read(out("rap.pdf"));
    ASSERT_EQ(pdf.substr(0, 5), "%PDF-");
    // The first page's /MediaBox [x0 y0 x1 y1].
    double width = 0, height = 0;
    // The box is in points, 72 to the inch: a width of 595.3 gives 595.3 / 72 * 2.54 = 21.0 cm.
    ASSERT_TRUE(reports_test::LibreOffice::pdfPageCm(pdf, width, height));
    EXPECT_NEAR(width, 21.0, 0.01);
    EXPECT_NEAR(height, 29.7, 0.01);

    // The page's margins as LibreOffice read them.
    ASSERT_TRUE(convertTo("fodt", ReportRtfFile())) << read(root_ + "/soffice.log");
    const std::string fodt = read(out("rap.fodt"));
    const std::string props = reports_test::LibreOffice::pageLayoutProperties(fodt);
    // A missing attribute yields -1, which fails the comparisons below instead of passing
    // unnoticed.
    auto cm = [&](const std::string& attr) { return reports_test::LibreOffice::cm(props, attr); };
    EXPECT_NEAR(cm("fo:page-width"), 21.0, 0.01) << props;
    EXPECT_NEAR(cm("fo:page-height"), 29.7, 0.01) << props;
    EXPECT_NEAR(cm("fo:margin-left"), 2.0, 0.01) << props;
    EXPECT_NEAR(cm("fo:margin-right"), 1.0, 0.01) << props;
    EXPECT_NEAR(cm("fo:margin-top"), 1.0, 0.01) << props;
    EXPECT_NEAR(cm("fo:margin-bottom"), 1.0, 0.01) << props;
    // Two tables, the sketch as a picture.
    EXPECT_GE(reports_test::count(fodt, "<table:table "), 2);
    // An image element shows that the metafile's hex was taken as a picture and not dropped.
    EXPECT_NE(fodt.find("<draw:image"), std::string::npos);
}

}  // namespace
