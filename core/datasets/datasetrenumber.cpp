/*
 * Rewrites one field of a set's rows in two stages: the new texts are worked out while the set is
 * open, then WriteDataSetTexts stores them once that table is gone. Renumber follows the order
 * given by its caller and either counts upwards or puts the prefix and suffix round the old value;
 * RemoveCharacters walks the set itself and cuts characters from one end. Start and step are kept
 * in the settings as text and parsed only when Renumber runs. Both report a DbError in the result
 * instead of showing it.
 */
#include "core/datasets/datasetrenumber.h"

#include <charconv>
#include <unordered_map>

#include "core/datasets/datasetsupport.h"
#include "core/datasets/layerdatasets.h"
#include "core/edits/datasetedits.h"
#include "core/store/Ttabele.h"
#include "platform/db/table.h"
#include "platform/ini/inifile.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"

namespace kavro::datasets {

using kavro::db::DbError;
using kavro::db::FieldType;
using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::db::Value;

namespace {

const char* const kSection = "przenumerowanieg";

// A whole number; none for anything else (blanks around it allowed).
std::optional<long long> readWhole(std::string s) {
    while (!s.empty() && s.front() == ' ') s.erase(s.begin());
    while (!s.empty() && s.back() == ' ') s.pop_back();
    if (s.empty()) return std::nullopt;
    long long v = 0;
    const char* b = s.data();
    // from_chars accepts a minus sign but no plus, so a leading plus is stepped over by hand.
    if (*b == '+') ++b;
    auto [p, ec] = std::from_chars(b, s.data() + s.size(), v);
    // The number must use up the whole text: 12a and 1 2 give none, and so does a value too large
    // for long long.
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

// Byte offsets of the characters of UTF-8 text, and its end.
std::vector<std::size_t> characterStarts(const std::string& s) {
    // A byte whose top bits are 10 continues a character and is no start. For żab, 4 bytes long,
    // the result is 0, 2, 3 and the end 4, so the number of characters is the size less one.
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) starts.push_back(i);
    starts.push_back(s.size());
    return starts;
}

// Looks at the row the set stands on. Without an ozn field no row counts as marked, so OnlyMarked
// then leaves nothing to change.
bool marked(Table& set) {
    const int f = set.fieldIndex("ozn");
    return f >= 0 && set.field(f).asBool();
}

}  // namespace

RenumberSettings ReadRenumberSettings(const std::string& grdFile) {
    RenumberSettings s;
    // An exception part way keeps the values read so far and the defaults for the rest, without a
    // message.
    try {
        TIniFile ini(grdFile);
        s.Numbering = ini.ReadBool(kSection, "r1", true);
        // Each two-way choice is stored as a pair of flags, and the second one wins: r1 and r2
        // both true give Numbering false. radiop and radiok below work the same way.
        if (ini.ReadBool(kSection, "r2", false)) s.Numbering = false;
        s.OnlyMarked = ini.ReadBool(kSection, "ozn", true);
        s.Start = ini.ReadString(kSection, "edit1", "");
        s.Step = ini.ReadString(kSection, "edit2", "");
        s.Prefix = ini.ReadString(kSection, "edit3", "");
        s.Suffix = ini.ReadString(kSection, "edit4", "");
        s.Characters = ini.ReadInteger(kSection, "m", 0);
        s.FromStart = ini.ReadBool(kSection, "radiop", true);
        if (ini.ReadBool(kSection, "radiok", false)) s.FromStart = false;
    } catch (const std::exception&) {
    }
    return s;
}

void WriteRenumberSettings(const std::string& grdFile, const RenumberSettings& s) {
    try {
        TIniFile ini(grdFile);
        // Both flags of a pair are written, as opposites, so an old value of the other one cannot
        // overrule the choice when it is read back.
        ini.WriteBool(kSection, "r1", s.Numbering);
        ini.WriteBool(kSection, "r2", !s.Numbering);
        ini.WriteBool(kSection, "ozn", s.OnlyMarked);
        ini.WriteString(kSection, "edit1", s.Start);
        ini.WriteString(kSection, "edit2", s.Step);
        ini.WriteString(kSection, "edit3", s.Prefix);
        ini.WriteString(kSection, "edit4", s.Suffix);
        ini.WriteInteger(kSection, "m", s.Characters);
        ini.WriteBool(kSection, "radiop", s.FromStart);
        ini.WriteBool(kSection, "radiok", !s.FromStart);
    } catch (const std::exception& e) {
        ReportError(e.what());
    }
}

// Results stay within 1 to 20, but the ends differ: up stops at 20, while down goes from 1 round
// to 20. From 0, up gives 1; from 25, both give 20.
int SpinUp(int m) { return m >= 20 ? 20 : (m < 1 ? 1 : m + 1); }
int SpinDown(int m) { return m - 1 <= 0 ? 20 : (m > 20 ? 20 : m - 1); }

bool IsTextField(Ttabele& table, std::int32_t nr, const std::string& field) {
    try {
        Table set = Table::open(DataSetPath(table, nr), OpenMode::ReadOnly);
        const int f = set.fieldIndex(field);
        return f >= 0 && set.fields()[static_cast<std::size_t>(f)].type == FieldType::Text;
    } catch (const DbError&) {
        return false;
    }
}

bool CanRenumber(Ttabele& table, std::int32_t nr, const std::string& field) {
    // Refused by name, before the type is looked at, so a mark field of a numeric type is refused
    // too.
    if (kavro::text::equalsNoCase(field, "ozn")) return false;
    try {
        Table set = Table::open(DataSetPath(table, nr), OpenMode::ReadOnly);
        const int f = set.fieldIndex(field);
        if (f < 0) return false;
        const FieldType t = set.fields()[static_cast<std::size_t>(f)].type;
        return t == FieldType::Text || t == FieldType::Int16 || t == FieldType::Int32 || t == FieldType::Float;
    } catch (const DbError&) {
        return false;
    }
}

RenumberResult Renumber(Ttabele& table, std::int32_t nr, const std::string& field,
                        const std::vector<std::int32_t>& order, const RenumberSettings& s) {
    RenumberResult out;
    try {
        std::vector<kavro::edits::DataSetText> texts;
        {
            Table set = OpenSetTable(table, nr);
            const int f = set.fieldIndex(field);
            if (f < 0) throw DbError(DbError::Kind::NotFound, "Brak pola " + field + " w zbiorze danych.");
            const bool text = set.fields()[static_cast<std::size_t>(f)].type == FieldType::Text;
            // A Start that is no whole number counts from 0, while an unreadable or negative Step
            // turns numbering off. A step of 0 gives all rows the same number.
            long long n = readWhole(s.Start).value_or(0);
            const std::optional<long long> step = readWhole(s.Step);
            const bool numbering = step && *step >= 0;
            set.setIndex("");
            std::vector<std::int32_t> ids;
            // Chooses the rows first, which gives the progress its total. Ids without a row and,
            // with OnlyMarked, unmarked rows drop out here and use up no number.
            for (std::int32_t id : order) {
                if (!set.findKey({Value(id)})) continue;
                if (s.OnlyMarked && !marked(set)) continue;
                ids.push_back(id);
            }
            kavro::ui::ProgressScope progress(static_cast<int>(ids.size()));
            for (std::int32_t id : ids) {
                if (!set.findKey({Value(id)})) continue;
                // Start 10, step 5, prefix A and suffix /1 give A10/1, A15/1, A20/1 in a text
                // field, but 10, 15, 20 in a number field. Without numbering a number field gets
                // no texts at all.
                if (numbering)
                    texts.push_back({id, text ? s.Prefix + std::to_string(n) + s.Suffix : std::to_string(n)});
                else if (text)
                    texts.push_back({id, s.Prefix + set.field(f).asString() + s.Suffix});
                progress.step();
                if (numbering) n += *step;
            }
        }
        // The rows before a refused one keep their values.
        const kavro::edits::DataSetWrite w = kavro::edits::WriteDataSetTexts(table, nr, field, texts);
        // Taken before the error is looked at, so a failed run can still report rows changed.
        out.Changed = w.Written;
        if (!w.Error.empty()) {
            out.Ok = false;
            out.Error = w.Error;
        }
    } catch (const DbError& e) {
        out.Ok = false;
        out.Error = e.message();
    }
    return out;
}

RenumberResult RemoveCharacters(Ttabele& table, std::int32_t nr, const std::string& field, const RenumberSettings& s) {
    RenumberResult out;
    try {
        std::vector<kavro::edits::DataSetText> texts;
        {
            Table set = OpenSetTable(table, nr);
            const int f = set.fieldIndex(field);
            if (f < 0) throw DbError(DbError::Kind::NotFound, "Brak pola " + field + " w zbiorze danych.");
            const std::size_t m = s.Characters > 0 ? static_cast<std::size_t>(s.Characters) : 0;
            // Comes after the field test, so a missing field is reported even when there is
            // nothing to remove.
            if (m == 0) return out;
            const int idField = set.fieldIndex("id_o");
            if (idField < 0) throw DbError(DbError::Kind::NotFound, "Brak pola Id_o w zbiorze danych " + set.path());
            set.setIndex("");
            // A set without rows never enters the loop; otherwise eof ends it after the last row.
            for (set.first(); set.hasCurrent();) {
                if (!s.OnlyMarked || marked(set)) {
                    const std::string v = set.field(f).asString();
                    const std::vector<std::size_t> at = characterStarts(v);
                    const std::size_t count = at.size() - 1;
                    std::string cut;
                    // With m = 2, żabka becomes bka when cut from the start and żab when cut from
                    // the end. A value of m characters or fewer becomes empty.
                    if (count > m) cut = s.FromStart ? v.substr(at[m]) : v.substr(0, at[count - m]);
                    texts.push_back({static_cast<std::int32_t>(set.field(idField).asInteger()), cut});
                }
                set.next();
                if (set.eof()) break;
            }
        }
        const kavro::edits::DataSetWrite w = kavro::edits::WriteDataSetTexts(table, nr, field, texts);
        out.Changed = w.Written;
        if (!w.Error.empty()) {
            out.Ok = false;
            out.Error = w.Error;
        }
    } catch (const DbError& e) {
        out.Ok = false;
        out.Error = e.message();
    }
    return out;
}

}  // namespace kavro::datasets
