// The code table window's model over a dictionary of its own: captions and
// the link, the grid's cells, editing, adding, deleting, finding, sorting,
// printing and handing a code to the linked table.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <tuple>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/codes/codesetgroups.h"
#include "core/codes/tkodk.h"
#include "core/codes/window/codetable.h"
#include "platform/text/codepage.h"

using kavro::codes::CodeTable;

namespace {

// Each test starts with three posted codes, a temporary folder of its own and group names set
// here. Group names and LastSearch are global state, so the fixture puts them back to keep one
// test from affecting the next.
class CodeTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = std::string(KAVRO_TEST_BINARY_DIR) + "/codes-XXXXXX";
        // mkdtemp replaces the X's in the buffer it is given, so `tmpl` holds the real folder name
        // only after this call.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        // The names are saved before they are cleared and replaced; TearDown copies them back.
        savedGroups_ = CodeSetGroupNames;
        for (auto& g : CodeSetGroupNames) g.clear();
        CodeSetGroupNames[0] = "Budowle";
        CodeSetGroupNames[3] = "Uzbrojenie";
        CodeSetGroupNames[52] = "Inne";
        codes_.Folder = dir_;
        codes_.TableName = "kody";
        // The values are picked to tell cases apart: the numeric codes are not in ascending order,
        // group 60 lies beyond the last group 52, and one description has a Polish letter.
        for (const CodeRecord& r : std::vector<CodeRecord>{{1, "BUD", 101, 0, "Budynek", -1},
                                                           {2, "HYD", 401, 3, "Hydrant", 5},
                                                           {3, "SLP", 301, 60, "Słup", -1}}) {
            codes_.Current = r;
            codes_.Post();
        }
    }
    void TearDown() override {
        CodeSetGroupNames = savedGroups_;
        CodeTable::LastSearch.clear();
        std::filesystem::remove_all(dir_);
    }
    // Reads one column from top to bottom, starting at row 1 to leave out the heading, which
    // RowCount includes.
    std::vector<std::string> column(const CodeTable& t, int c) {
        std::vector<std::string> out;
        for (int r = 1; r < t.RowCount(); ++r) out.push_back(t.CellText(r, c));
        return out;
    }
    std::string dir_;
    std::array<std::string, CodeSetGroupCount> savedGroups_;
    tkodk codes_;
};

// Covers both linked wordings: the one from the constructor, and the one after SetLinkedTable with
// its extra spaces. LoadCodes also rebuilds the caption, so the later wording has to survive a
// code set that is not known.
TEST_F(CodeTableTest, CaptionFollowsTheLink) {
    CodeTable linked(codes_, "T1", 0);
    EXPECT_EQ(linked.Caption(), "Tabela kodów. Instrukcja K-1. Połączenie z T1");
    EXPECT_TRUE(linked.MoveEnabled());
    CodeTable free(codes_, "", 4);
    EXPECT_EQ(free.Caption(), "Tabela kodów. Instrukcja Geo-Info 2000. Brak połączenia");
    EXPECT_FALSE(free.MoveEnabled());
    free.SetLinkedTable("POM");
    EXPECT_EQ(free.Caption(), "Tabela kodów. Instrukcja  Geo-Info 2000 . Połączenie z tabelą POM");
    EXPECT_TRUE(free.MoveEnabled());
    free.LoadCodes(9);  // outside the code sets: the name stays
    EXPECT_EQ(free.Caption(), "Tabela kodów. Instrukcja  Geo-Info 2000 . Połączenie z tabelą POM");
    free.SetLinkedTable("");
    EXPECT_EQ(free.Caption(), "Tabela kodów. Instrukcja Geo-Info 2000. Brak połączenia");
}

TEST_F(CodeTableTest, GridShowsTheCodesWithTheirGroups) {
    CodeTable t(codes_, "", 0);
    // Three codes and the heading row.
    ASSERT_EQ(t.RowCount(), 4);
    const std::vector<std::string> headings = {"Lp", "Kod_z", "Kod_l", "Grupa", "Opis obiektu", ""};
    for (int c = 0; c < CodeTable::kColumns; ++c) EXPECT_EQ(t.CellText(0, c), headings[static_cast<std::size_t>(c)]);
    EXPECT_EQ(column(t, 0), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(column(t, 1), (std::vector<std::string>{"BUD", "HYD", "SLP"}));
    EXPECT_EQ(column(t, 2), (std::vector<std::string>{"101", "401", "301"}));
    // Group 60 reads as group 52.
    EXPECT_EQ(column(t, 3), (std::vector<std::string>{"Budowle", "Uzbrojenie", "Inne"}));
}

TEST_F(CodeTableTest, AnEmptyDictionaryGetsOneEmptyCode) {
    tkodk empty;
    CodeTable t(empty, "", 0);
    // The heading and the one code that LoadCodes posts into a dictionary without records.
    ASSERT_EQ(t.RowCount(), 2);
    EXPECT_EQ(empty.Row(0).id_k, 1);
    EXPECT_EQ(t.CellText(1, 1), "");
}

// The cases share one table, so each starts from the order the previous one left. The first turns
// BUD, HYD, SLP into HYD, SLP, BUD2; the three refused ones change nothing; the last edits row 1,
// by then HYD, and sends it to the end.
TEST_F(CodeTableTest, AnEditedCodeBecomesTheLastRow) {
    CodeTable t(codes_, "", 0);
    struct Case {
        int row, column;
        const char* text;
        bool taken;
    };
    const Case cases[] = {
        {1, 1, "bud2", true},          // upper-cased, moves to the end
        {1, 2, "40000", false},        // outside -32768..32767
        {1, 2, "x", false},
        {1, 3, "Inne", false},         // the group is read only
        {1, 4, "Hydrant ppoż.", true},
    };
    for (const Case& k : cases) {
        // Read before the edit, because a successful one moves the code and row k.row then shows
        // another.
        const std::string before = t.CellText(k.row, 1);
        EXPECT_EQ(t.EditCell(k.row, k.column, k.text), k.taken) << k.text;
        if (k.taken) {
            EXPECT_EQ(t.CellText(t.RowCount() - 1, 1), k.column == 1 ? kavro::text::toUpper(k.text) : before);
        }
    }
    EXPECT_EQ(column(t, 1), (std::vector<std::string>{"SLP", "BUD2", "HYD"}));
    EXPECT_EQ(column(t, 4), (std::vector<std::string>{"Słup", "Budynek", "Hydrant ppoż."}));
    EXPECT_EQ(t.ActiveRow, 3);
    // The file changes only when the dictionary is saved.
    EXPECT_FALSE(std::filesystem::exists(codes_.StreamPath()));
}

// Tells memory and file apart through a second dictionary, which sees only what was written to the
// folder.
TEST_F(CodeTableTest, AddingWritesTheFileAndDeletingDoesNot) {
    CodeTable t(codes_, "", 0);
    t.AddCode({"nowy", "777", "Nowy obiekt", 1});
    ASSERT_EQ(t.RowCount(), 5);
    EXPECT_EQ(t.ActiveRow, 4);
    const CodeRecord* added = t.CodeOfRow(4);
    ASSERT_NE(added, nullptr);
    // The id follows the last one, 3, and the character code typed in lower case is stored in
    // upper case. The symbol starts at -1.
    EXPECT_EQ(*added, (CodeRecord{4, "NOWY", 777, 1, "Nowy obiekt", -1}));
    tkodk reread;
    reread.Folder = dir_;
    reread.TableName = "kody";
    reread.Load();
    EXPECT_EQ(reread.GetRecordcount(), 4);
    ASSERT_NE(reread.FindById(4), nullptr);

    t.ActiveRow = 2;
    t.DeleteActive();
    EXPECT_EQ(column(t, 1), (std::vector<std::string>{"BUD", "SLP", "NOWY"}));
    reread.Load();
    // Four codes again: the file still holds HYD, although the table no longer shows it.
    EXPECT_EQ(reread.GetRecordcount(), 4);
}

// A failed search has to leave ActiveRow alone, so those cases expect the row they started from.
// In the "01" case row 1 with 101 would match too, but the search begins at row 2, where 401 is
// found first.
TEST_F(CodeTableTest, FindingGoesRoundFromTheRowAfterTheActiveOne) {
    CodeTable t(codes_, "", 0);
    struct Case {
        int activeRow, activeColumn;
        const char* text;
        bool found;
        int row;
    };
    const Case cases[] = {
        {3, 1, "b", true, 1},      // from the last row on to the first
        {1, 1, "BUD", true, 1},    // the active row itself comes last
        {1, 2, "01", true, 2},     // numeric codes as decimal text
        {1, 4, "słup", true, 3},   // upper-cased both sides, Polish letters too
        {1, 3, "Inne", false, 1},  // the group column is not searched
        {1, 5, "BUD", false, 1},
        {2, 1, "XYZ", false, 2},
    };
    for (const Case& k : cases) {
        t.ActiveRow = k.activeRow;
        t.ActiveColumn = k.activeColumn;
        EXPECT_EQ(t.Find(k.text), k.found) << k.text;
        EXPECT_EQ(t.ActiveRow, k.row) << k.text;
    }
    const std::pair<int, const char*> titles[] = {
        {1, "Odszukanie kodu znakowego"}, {2, "Odszukanie kodu liczbowego"}, {4, "Odszukanie opisu"}, {5, ""}};
    for (auto [c, title] : titles) {
        t.ActiveColumn = c;
        EXPECT_EQ(t.FindTitle(), title);
        // Of the columns listed, only 5 has neither a title nor an enabled find button.
        EXPECT_EQ(t.FindEnabled(), c != 5);
    }
}

TEST_F(CodeTableTest, SortingByTheActiveColumn) {
    CodeTable t(codes_, "", 0);
    t.ActiveColumn = 2;
    t.SortByActiveColumn();
    // Numeric order 101, 301, 401.
    EXPECT_EQ(column(t, 1), (std::vector<std::string>{"BUD", "SLP", "HYD"}));
    t.ActiveColumn = 3;
    t.SortByActiveColumn();
    // Sorted by group number 0, 3, 60. Sorting by the displayed names would put Inne before
    // Uzbrojenie, and so SLP before HYD.
    EXPECT_EQ(column(t, 1), (std::vector<std::string>{"BUD", "HYD", "SLP"}));
    t.ActiveColumn = 4;  // no order of its own
    t.SortByActiveColumn();
    EXPECT_EQ(column(t, 1), (std::vector<std::string>{"BUD", "HYD", "SLP"}));
}

TEST_F(CodeTableTest, PrintWritesOneLinePerCode) {
    CodeTable t(codes_, "", 0);
    const std::string path = dir_ + "/wyniki.tmp";
    ASSERT_TRUE(t.Print(path));
    // Opened as binary so that the carriage returns reach the comparison unchanged.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    // The byte b3 is the Polish letter of Słup in code page 1250, so this also checks the
    // conversion from UTF-8.
    EXPECT_EQ(s.str(), "BUD\t101\tBudynek\r\nHYD\t401\tHydrant\r\nSLP\t301\tS\xb3up\r\n");
    // fopen does not create folders, so a path inside one that does not exist cannot be opened.
    EXPECT_FALSE(t.Print(dir_ + "/missing/wyniki.tmp"));
}

// Goes through the three outcomes in turn: the code is accepted, refused, and not offered at all.
// The lambda captures `windowOpen` by reference, so changing the variable changes its next answer.
TEST_F(CodeTableTest, MovingACodeToTheLinkedTable) {
    std::vector<std::tuple<std::string, std::int32_t, bool>> calls;
    bool windowOpen = true;
    const auto apply = [&](const std::string& table, std::int32_t code, bool marked) {
        calls.emplace_back(table, code, marked);
        return windowOpen;
    };
    CodeTable t(codes_, "T1", 0);
    t.ActiveRow = 2;
    t.MoveCode(true, apply);
    // The 2 is the id of HYD; its numeric code would be 401.
    EXPECT_EQ(calls, (std::vector<std::tuple<std::string, std::int32_t, bool>>{{"T1", 2, true}}));
    EXPECT_TRUE(t.MoveEnabled());
    // No window of the table is open: the link goes.
    windowOpen = false;
    t.MoveCode(false, apply);
    // The callback was still asked this second time; its false is what removes the link.
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_FALSE(t.MoveEnabled());
    EXPECT_EQ(t.Caption(), "Tabela kodów. Instrukcja K-1. Brak połączenia");
    // Unlinked: no table gets the code.
    t.MoveCode(false, apply);
    // The count stays at 2 because an empty link ends the condition before the callback is
    // reached.
    EXPECT_EQ(calls.size(), 2u);
}

// HYD starts with symbol 5, so reading 0 proves the change. Finding it still in row 2 shows that a
// symbol change, unlike a cell edit, does not move the code.
TEST_F(CodeTableTest, SymbolChoiceStaysInMemory) {
    CodeTable t(codes_, "", 0);
    t.SetSymbol(2, 0);
    EXPECT_EQ(t.CodeOfRow(2)->symbol, 0);
    EXPECT_EQ(t.CodeOfRow(2)->kod_z, "HYD");
    EXPECT_FALSE(std::filesystem::exists(codes_.StreamPath()));
}

}  // namespace
