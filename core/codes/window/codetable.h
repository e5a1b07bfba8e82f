#pragma once
// The code table window without its widgets: the codes of the main code
// dictionary as a grid (character code, numeric code, group, description,
// symbol), edited, added, deleted, found, sorted, printed and handed to the
// point-table windows of the linked table.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class tkodk;
struct CodeRecord;

namespace kavro::codes {

// The instruction of a code set 0..6; empty for others.
std::string InstructionName(int codeSet);

// The fields of the new-code dialog "Dodanie nowego kodu".
struct NewCode {
    std::string CharCode, NumericCode, Description;
    int GroupPosition = -1;  // the position in the group list; -1 none chosen
};

// The group list of the new-code dialog: the names of groups 0..52 that are
// not empty, in group order.
std::vector<std::string> GroupListNames();

class CodeTable {
public:
    static constexpr int kColumns = 6;

    CodeTable(tkodk& dictionary, std::string linkedTable, int codeSet);

    // "Tabela kodów. Instrukcja ..." as the window opens.
    std::string Caption() const { return caption_; }
    const std::string& LinkedTable() const { return linked_; }
    // "Przenieś kod do tabeli" is enabled only while linked.
    bool MoveEnabled() const { return !linked_.empty(); }
    void SetLinkedTable(const std::string& table);
    // The codes anew (an empty dictionary gets one empty code); the code set
    // gives the instruction name (outside 0..6 it keeps the old one).
    void LoadCodes(int codeSet);

    // Grid rows: the heading and one per code.
    int RowCount() const;
    std::string CellText(int row, int column) const;
    // The code of a grid row (1..), or nullptr.
    const ::CodeRecord* CodeOfRow(int row) const;
    int ActiveRow = 1, ActiveColumn = 1;
    // The find button is enabled only in the columns it searches.
    bool FindEnabled() const { return ActiveColumn == 1 || ActiveColumn == 2 || ActiveColumn == 4; }

    // A cell edit done: the code is posted anew with the value (it becomes
    // the last row). False, and nothing changed, for a value the column
    // does not take.
    bool EditCell(int row, int column, const std::string& text);
    // The symbol chosen for the active row's code.
    void SetSymbol(int row, std::int32_t symbol);
    // "Dodanie nowego kodu": the code is added and the dictionary file
    // written; the new row becomes active.
    void AddCode(const NewCode& code);
    // "Usunięcie kodu": the active row's code goes (no question).
    void DeleteActive();
    // "Odszukaj kod": the title of the prompt for the active column.
    std::string FindTitle() const;
    // The first row after the active one (going round) whose column value
    // holds the text; it becomes active. False when none does.
    bool Find(const std::string& text);
    // The text of the previous search, shared by every code window.
    static std::string LastSearch;
    // "Sortuj po aktywnej kolumnie".
    void SortByActiveColumn();
    // "Drukuj": the list into `path` (code, TAB, numeric code, TAB,
    // description per line); false when the file cannot be written.
    bool Print(const std::string& path) const;
    // "Przenieś kod do tabeli" / "Przenieś do zaznaczonych": `apply` gives
    // the code to the point-table windows of the linked table, false when
    // there was none (the link is then dropped).
    void MoveCode(bool marked, const std::function<bool(const std::string& table, std::int32_t code, bool marked)>& apply);

private:
    void setCaption(bool created);
    tkodk& dictionary_;
    std::string linked_, instruction_, caption_;
};

}  // namespace kavro::codes
