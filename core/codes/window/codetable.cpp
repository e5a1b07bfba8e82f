/*
 * Presents a dictionary of codes as a grid and turns row-based actions into dictionary operations.
 * Grid row 0 is the heading, so grid row r stands for dictionary row r - 1; ActiveRow counts the
 * same way and follows edits, additions, deletions and successful searches. A change goes through
 * the dictionary's Current record, which is filled first and then posted or deleted. The
 * dictionary is held by reference and has to outlive the table. The caption is a stored string,
 * rebuilt when the link is set or the codes are loaded.
 */
#include "core/codes/window/codetable.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "core/codes/codesetgroups.h"
#include "core/codes/tkodk.h"
#include "platform/text/codepage.h"

namespace kavro::codes {

namespace {

// The whole text has to be one decimal number: "12a" fails because parsing stops at the a. A value
// too big for long long shows only in errno, hence the reset before the call. On failure `out`
// keeps its old value, which AddCode relies on.
bool readInteger(const std::string& text, long long lo, long long hi, std::int32_t& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != 0 || errno != 0 || v < lo || v > hi) return false;
    out = static_cast<std::int32_t>(v);
    return true;
}

// Groups above 52 share the name of group 52, so 60 reads as 52; a negative group has no name.
std::string groupName(std::int32_t group) {
    if (group < 0) return {};
    return CodeSetGroupName(group > 52 ? 52 : group);
}

}  // namespace

// One string for the whole program, not one per table. Find neither reads nor stores it; that is
// left to the caller.
std::string CodeTable::LastSearch;

std::string InstructionName(int codeSet) {
    static const char* const names[] = {"K-1",        "Geo-Info 2.0",  "Geo-Info 2.6", "K-1 1998",
                                        "Geo-Info 2000", "Geo-Info 2005", "Codeliste DE"};
    return codeSet >= 0 && codeSet <= 6 ? names[codeSet] : "";
}

std::vector<std::string> GroupListNames() {
    std::vector<std::string> out;
    for (int g = 0; g < CodeSetGroupCount; ++g)
        if (!CodeSetGroupNames[static_cast<std::size_t>(g)].empty()) out.push_back(CodeSetGroupNames[static_cast<std::size_t>(g)]);
    return out;
}

CodeTable::CodeTable(tkodk& dictionary, std::string linkedTable, int codeSet)
    : dictionary_(dictionary), linked_(std::move(linkedTable)) {
    // LoadCodes sets the instruction name the caption needs, but also builds the caption in its
    // later wording. setCaption(true) has to come second to put the opening wording in place.
    LoadCodes(codeSet);
    setCaption(true);
}

// `created` matters only while linked. The later wording has extra spaces around the instruction
// name, and they are part of the text the tests compare.
void CodeTable::setCaption(bool created) {
    const std::string head = "Tabela kodów. Instrukcja ";
    if (linked_.empty()) caption_ = head + instruction_ + ". Brak połączenia";
    else if (created) caption_ = head + instruction_ + ". Połączenie z " + linked_;
    else caption_ = head + " " + instruction_ + " " + ". Połączenie z tabelą " + linked_;
}

void CodeTable::SetLinkedTable(const std::string& table) {
    linked_ = table;
    setCaption(false);
}

void CodeTable::LoadCodes(int codeSet) {
    if (codeSet >= 0 && codeSet <= 6) instruction_ = InstructionName(codeSet);
    if (dictionary_.GetRecordcount() == 0) {
        dictionary_.NewId();
        dictionary_.Current = {1, "", 0, 0, "", -1};
        dictionary_.Post();
    }
    // The upper bound is kept at 1 or more because std::clamp is undefined when it lies below the
    // lower bound, as it would with 0 rows.
    ActiveRow = std::clamp(ActiveRow, 1, std::max(1, dictionary_.RowCount()));
    // Setting the link to itself changes nothing in it; the call rebuilds the caption with the
    // current instruction name.
    SetLinkedTable(linked_);
}

int CodeTable::RowCount() const { return dictionary_.RowCount() + 1; }

const CodeRecord* CodeTable::CodeOfRow(int row) const {
    if (row < 1 || row > dictionary_.RowCount()) return nullptr;
    return &dictionary_.Row(row - 1);
}

std::string CodeTable::CellText(int row, int column) const {
    if (row == 0) {
        static const char* const headings[kColumns] = {"Lp", "Kod_z", "Kod_l", "Grupa", "Opis obiektu", ""};
        return column >= 0 && column < kColumns ? headings[column] : "";
    }
    const CodeRecord* r = CodeOfRow(row);
    if (!r) return {};
    switch (column) {
    case 0: return std::to_string(row);
    case 1: return r->kod_z;
    case 2: return std::to_string(r->kod_l);
    case 3: return groupName(r->grupa);
    case 4: return r->n_obiektu;
    default: return {};
    }
}

// The value is checked and cut on a copy, so a refused one returns before the dictionary is
// touched. Id, group and symbol carry over. Changing row 1 of BUD, HYD, SLP to BUD2 gives HYD,
// SLP, BUD2 with ActiveRow 3.
bool CodeTable::EditCell(int row, int column, const std::string& text) {
    const CodeRecord* found = CodeOfRow(row);
    if (!found) return false;
    CodeRecord edited = *found;
    switch (column) {
    case 1: edited.kod_z = kavro::text::leftChars(text, 10); break;
    case 2:
        if (!readInteger(text, -32768, 32767, edited.kod_l)) return false;
        break;
    case 4: edited.n_obiektu = kavro::text::leftChars(text, 100); break;
    default: return false;
    }
    // The code leaves its row and comes back as the last one.
    dictionary_.Current = *found;
    // Posting an id that is still present keeps its row, as in SetSymbol, so this Delete is what
    // sends the code to the end. `found` points into the dictionary and is not read after it.
    dictionary_.Delete();
    dictionary_.Current = edited;
    dictionary_.Post();
    ActiveRow = dictionary_.RowCount();
    return true;
}

void CodeTable::SetSymbol(int row, std::int32_t symbol) {
    const CodeRecord* found = CodeOfRow(row);
    if (!found) return;
    dictionary_.Current = *found;
    dictionary_.Current.symbol = symbol;
    dictionary_.Post();
}

void CodeTable::AddCode(const NewCode& code) {
    const CodeRecord* last = dictionary_.LastRecord();
    const std::int32_t id = last ? last->id_k + 1 : 1;
    std::int32_t numeric = 0;
    // Text that is no valid number leaves `numeric` at 0, and the code is added all the same.
    readInteger(code.NumericCode, INT32_MIN, INT32_MAX, numeric);
    dictionary_.NewId();
    // A GroupPosition of -1, none chosen, is stored as group 0.
    dictionary_.Current = {id, kavro::text::leftChars(code.CharCode, 10), numeric, std::max(0, code.GroupPosition),
                           kavro::text::leftChars(code.Description, 170), -1};
    dictionary_.Post();
    dictionary_.WriteStream();
    ActiveRow = dictionary_.RowCount();
}

void CodeTable::DeleteActive() {
    const CodeRecord* found = CodeOfRow(ActiveRow);
    if (!found) return;
    dictionary_.Current = *found;
    dictionary_.Delete();
    // Deleting the last of 3 rows moves ActiveRow from 3 to 2. With no rows left it is 1, where
    // CodeOfRow gives nullptr, so a further call does nothing.
    ActiveRow = std::clamp(ActiveRow, 1, std::max(1, dictionary_.RowCount()));
}

std::string CodeTable::FindTitle() const {
    switch (ActiveColumn) {
    case 1: return "Odszukanie kodu znakowego";
    case 2: return "Odszukanie kodu liczbowego";
    case 4: return "Odszukanie opisu";
    default: return {};
    }
}

bool CodeTable::Find(const std::string& text) {
    if (ActiveColumn == 3 || text.empty()) return false;
    const int n = dictionary_.RowCount();
    if (n == 0) return false;
    const std::string wanted = kavro::text::toUpper(text);
    const int start = std::clamp(ActiveRow, 1, n);
    for (int step = 1; step <= n; ++step) {
        // With n = 3 and start = 3 the steps visit rows 1, 2 and 3: the remainder wraps to the
        // top, and the starting row is tried last.
        const int row = (start - 1 + step) % n + 1;
        const CodeRecord& r = dictionary_.Row(row - 1);
        std::string value;
        switch (ActiveColumn) {
        case 1: value = r.kod_z; break;
        case 2: value = std::to_string(r.kod_l); break;
        case 4: value = r.n_obiektu; break;
        default: return false;
        }
        if (kavro::text::toUpper(value).find(wanted) != std::string::npos) {
            ActiveRow = row;
            return true;
        }
    }
    return false;
}

// ActiveRow keeps its number, so after a sort it may stand for a different code.
void CodeTable::SortByActiveColumn() {
    switch (ActiveColumn) {
    case 1: dictionary_.SortList("kod_z"); break;
    case 2: dictionary_.SortList("kod_l"); break;
    case 3: dictionary_.SortList("grupa"); break;
    default: break;
    }
}

bool CodeTable::Print(const std::string& path) const {
    // Binary mode keeps the line ends as written on every platform. An empty dictionary gives an
    // empty file and true.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = true;
    for (int i = 0; i < dictionary_.RowCount(); ++i) {
        const CodeRecord& r = dictionary_.Row(i);
        const std::string line = kavro::text::fromUtf8(r.kod_z + "\t" + std::to_string(r.kod_l) + "\t" + r.n_obiektu,
                                                       kavro::text::CodePage::Cp1250) +
                                 "\r\n";
        ok = ok && std::fwrite(line.data(), 1, line.size(), f) == line.size();
    }
    // fclose stands first so that the file is closed even after a failed write. Its result counts
    // because buffered data may fail to be written only at this point.
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

// `apply` receives the record's id_k, not its numeric code. The conditions run left to right, so
// without a link nothing is called. An ActiveRow without a code returns earlier and leaves the
// link alone.
void CodeTable::MoveCode(bool marked,
                         const std::function<bool(const std::string&, std::int32_t, bool)>& apply) {
    const CodeRecord* found = CodeOfRow(ActiveRow);
    if (!found) return;
    const std::int32_t code = found->id_k;
    if (linked_.empty() || !apply || !apply(linked_, code, marked)) SetLinkedTable("");
}

}  // namespace kavro::codes
