/*
 * Checks merge-field lookup, the choice of header and print pages, and the settings and print
 * layout of the results text. Tests built on the fixture write small files into its folders and
 * read them back through the code under test; the others work on values in memory. Many expected
 * values sit right at a limit, so a shift by one in the code shows up here.
 */
#include <gtest/gtest.h>

#include "core/reports/editorfields.h"
#include "core/reports/resultstext.h"
#include "core/reports/tests/reports_fixture.h"

namespace {

class EditorFieldsTest : public reports_test::ReportsFixture {};

TEST_F(EditorFieldsTest, MergeFieldsReadTheProjectFiles) {
    write(projectDir() + "/projekt.ini", "[main]\r\ngmina=Kraków\r\nidobreb=0012\r\nnr_teryt=1261\r\n");
    write(projectDir() + "/robocza.ini", "[main]\r\nopis1=Podział działki 12/3\r\n");
    // One file lacks a final line end and the other uses a bare \n; both are expected back with
    // \r\n.
    write(projectDir() + "/opis.txt", "Projekt A\r\nlinia 2");
    write(projectDir() + "/robocza.txt", "Tabela\n");
    write(bin("init.INI"), "[Firma]\r\nnazwa=Geo Sp. z o.o.\r\nadres=ul. Polna 1\r\n");
    MergeFieldContext ctx = LoadMergeFieldContext(projectDir(), "robocza");
    // A fixed date keeps the "data" case independent of the day the test runs.
    ctx.today = "16.12.2026";
    // Missing keys and unknown names must give empty text, not an error.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ini_gmina", "Kraków"},
        {"ini_id_obreb", "0012"},
        {"ini_nr_teryt", "1261"},
        {"ini_powiat", ""},
        {"init_opis1", "Podział działki 12/3"},
        {"init_opis2", ""},
        {"opis", "Projekt A\r\nlinia 2\r\n"},
        {"opist", "Tabela\r\n"},
        {"firma", "Geo Sp. z o.o.\r\nul. Polna 1"},
        {"data", "16.12.2026"},
        {"cokolwiek", ""},
    };
    for (const auto& [name, value] : cases) EXPECT_EQ(MergeFieldText(name, ctx), value) << name;
    // Changed only after the loop, because the table above expects the date without a place.
    ctx.params.miejsc_ok = true;
    ctx.params.miejsc = "Kraków";
    EXPECT_EQ(MergeFieldText("data", ctx), "Kraków, 16.12.2026");
    // Without a project or work table nothing is read.
    MergeFieldContext none;
    EXPECT_EQ(MergeFieldText("ini_gmina", none), "");
    EXPECT_EQ(MergeFieldText("init_opis1", none), "");
    EXPECT_EQ(LoadMergeFieldContext("", "").projectDescription, "");
}

TEST(HeaderPagesTest, PrintModesAndPageSets) {
    // mode: pages 1..3 printed
    const std::vector<std::pair<int, std::vector<bool>>> modes = {
        {0, {false, false, false}}, {1, {true, true, true}}, {2, {false, true, true}}, {3, {true, false, false}}};
    for (const auto& [mode, pages] : modes)
        for (int p = 1; p <= 3; ++p) EXPECT_EQ(PrintedOnPage(mode, p), pages[p - 1]) << mode << " " << p;
    EXPECT_EQ(PagesToPrint(5, PageSet::Even), (std::vector<int>{2, 4}));
    EXPECT_EQ(PagesToPrint(5, PageSet::Odd), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(PagesToPrint(2, PageSet::All), (std::vector<int>{1, 2}));
    // No pages must give an empty list, not page 1.
    EXPECT_TRUE(PagesToPrint(0, PageSet::All).empty());
}

class ResultsTextTest : public reports_test::ReportsFixture {};

TEST_F(ResultsTextTest, SettingsPagesAndLimits) {
    const std::string ini = bin("init.INI");
    write(ini, "[Raporty]\r\nFont_size=5\r\nLewy_margines=2\r\nGorny_margines=3\r\n");
    ResultsWindowSettings s = LoadResultsWindowSettings(ini);
    EXPECT_EQ(s.fontSize, 9);
    EXPECT_EQ(s.leftIndex, 2);
    EXPECT_EQ(s.topIndex, 3);
    s.fontSize = 14;
    s.leftIndex = 99;  // outside the list: read back as the default
    // Saving writes 99 as it stands; the check happens on loading.
    SaveResultsWindowSettings(ini, s);
    s = LoadResultsWindowSettings(ini);
    EXPECT_EQ(s.fontSize, 14);
    EXPECT_EQ(s.leftIndex, 4);
    // This file was never written, so the defaults come back.
    EXPECT_EQ(LoadResultsWindowSettings(bin("brak.INI")).fontSize, 9);

    // The step falls between these two: 119 / 60 + 1 is 2, while 120 / 60 + 1 is 3.
    EXPECT_EQ(ResultsPageCount(121, 60), 2);
    EXPECT_EQ(ResultsPageCount(122, 60), 3);
    EXPECT_EQ(ResultsPageCount(1, 60), 1);
    EXPECT_TRUE(AcceptLinesPerPage(1));
    EXPECT_TRUE(AcceptLinesPerPage(64999));
    EXPECT_FALSE(AcceptLinesPerPage(0));
    // 65000 is refused as a typed value, although the spin steps below may reach it.
    EXPECT_FALSE(AcceptLinesPerPage(65000));
    EXPECT_EQ(StepLinesPerPage(1, false), 1);
    EXPECT_EQ(StepLinesPerPage(65000, true), 65000);
    EXPECT_EQ(StepLinesPerPage(60, true), 61);
}

TEST(ResultsPrintTest, PagesSelectionAndMargins) {
    std::vector<std::string> lines;
    for (int i = 1; i <= 150; ++i) lines.push_back("L" + std::to_string(i));
    ResultsPrintLayout layout;
    layout.linesPerPage = 60;
    layout.leftMargin = 2;
    layout.topMargin = 1;
    ResultsPrintRange pages;
    pages.kind = ResultsPrintRange::Pages;
    pages.fromPage = pages.toPage = 2;
    std::vector<std::string> out = ResultsPrintLines(lines, pages, layout);
    // One margin line plus the 60 lines of page 2, which start at index 60 and so at "L61".
    ASSERT_EQ(out.size(), 61u);
    EXPECT_EQ(out[0], "");
    EXPECT_EQ(out[1], "  L61");
    EXPECT_EQ(out.back(), "  L120");

    out = ResultsPrintLines(lines, ResultsPrintRange{}, layout);
    // 150 lines: three pages, two form feeds, a top margin on each page.
    ASSERT_EQ(out.size(), 150u + 3 + 2);
    // Index 0 is the margin and 1 to 60 are the first page, so the form feed is at 61, followed by
    // the second margin and "L61".
    EXPECT_EQ(out[61], "\f");
    EXPECT_EQ(out[62], "");
    EXPECT_EQ(out[63], "  L61");
    layout.noPageFeed = true;
    // Only the two form feeds go; the three margins stay.
    EXPECT_EQ(ResultsPrintLines(lines, ResultsPrintRange{}, layout).size(), 150u + 3);

    ResultsPrintRange sel;
    sel.kind = ResultsPrintRange::Selection;
    sel.fromLine = 0;
    sel.fromColumn = 2;
    sel.toLine = 1;
    sel.toColumn = 1;
    layout.topMargin = 0;
    layout.leftMargin = 0;
    // The first line loses two characters to blanks and keeps its tail, as it isn't the last one
    // selected. The second is cut after one character, which is two bytes long, so a cut by bytes
    // would fail here.
    out = ResultsPrintLines({"ąbcd", "żyx"}, sel, layout);
    EXPECT_EQ(out, (std::vector<std::string>{"  cd", "ż"}));
    // The left margin is 0 here, so the size shows the cut alone.
    out = ResultsPrintLines({std::string(600, 'w')}, ResultsPrintRange{}, layout);
    EXPECT_EQ(out[0].size(), 500u);
}

}  // namespace
