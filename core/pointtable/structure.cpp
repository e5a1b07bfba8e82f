/*
 * Turns the extra columns of a point table into editable rows and carries the edited rows back
 * into the table. The position stored in each row links it to its field, so a changed name is
 * recognised as a rename and not as a deletion plus an addition. Deletions run first, then the
 * edited rows in their order, all through one Editor that holds the table exclusively. Renaming
 * and changing a type both fill a new column from the old one before the old one is dropped.
 * Refused names are shown, collected and returned, while other database errors end the run, with
 * no transaction spanning all the changes.
 */
#include "core/pointtable/structure.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/db/condition.h"
#include "platform/db/value.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"

namespace kavro::pointtable {

using kavro::db::Date;
using kavro::db::DbError;
using kavro::db::FieldDef;
using kavro::db::FieldType;
using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::db::Value;

namespace {

// A zero-based index: fields 0 to 11 are never offered as editable rows, whatever their names.
constexpr std::size_t kFirstExtraField = 12;

// Field types without a case of their own, Memo among them, are presented as Text.
ColumnType typeOf(FieldType t) {
    switch (t) {
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::AutoInc: return ColumnType::Integer;
    case FieldType::Float: return ColumnType::Float;
    case FieldType::Date: return ColumnType::Date;
    default: return ColumnType::Text;
    }
}

// Days since 1899-12-30, the day numbers of dates in numeric columns.
std::int64_t dayNumber(const Date& d) {
    // Years are counted from March, so a leap day falls at the end of the year and the month
    // formula needs no special case. 1900-01-01 belongs to year 1899: era 4, yoe 299, doy 306, doe
    // 109513, which gives day 2.
    const std::int64_t y = d.month <= 2 ? d.year - 1 : d.year;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t mp = (d.month + 9) % 12;
    const std::int64_t doy = (153 * mp + 2) / 5 + d.day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468 + 25569;  // 1970-01-01 is day 25569
}

// Inverse of dayNumber for whole days. The negated range test also turns NaN away before the cast.
// Fractions go down to the day's start: 2.75 gives 1900-01-01, and -0.5 gives 1899-12-29.
std::optional<Date> dateOfDay(double day) {
    // 0001-01-01 .. 9999-12-31
    if (!(day >= -693593 && day <= 2958465)) return std::nullopt;
    std::int64_t z = static_cast<std::int64_t>(std::floor(day)) - 25569 + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    Date d;
    d.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    d.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    d.year = static_cast<int>(yoe + era * 400 + (d.month <= 2 ? 1 : 0));
    return d;
}

// Strips spaces only, not tabs, and returns a view into the caller's text, which must outlive it.
std::string_view trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// The whole text must be a number: "12" and " +12 " pass, "12a" and an empty text fail. The plus
// sign is removed by hand because from_chars does not accept one. On failure v may already have
// been changed ("12a" leaves 12), so callers must go by the result.
template <class T>
bool parseAll(std::string_view s, T& v) {
    s = trim(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// A value of a column of type `from` for a column of type `to`.
Value convert(const Value& v, FieldType from, ColumnType to) {
    // NULL stays NULL for every target type; the zeros below arise only from text that is present
    // but unreadable.
    if (v.isNull()) return Value();
    const bool fromText = from == FieldType::Text || from == FieldType::Memo;
    Date d;
    const bool fromDate = from == FieldType::Date && Date::parse(v.asString(), d);
    switch (to) {
    case ColumnType::Text: return Value(v.asString());
    case ColumnType::Integer: {
        double n = 0;
        if (fromText) {
            std::int64_t i = 0;
            // Text that is no whole number becomes 0, not NULL; this includes "12.5", since the
            // parse stops at the point.
            if (!parseAll(v.asString(), i)) return Value(0);
            n = static_cast<double>(i);
        } else if (fromDate) {
            n = static_cast<double>(dayNumber(d));
        } else if (from == FieldType::Date) {
            // A date that could not be parsed has no day number, so the result is NULL.
            return Value();
        } else {
            // Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3.
            n = std::round(v.asFloat());
        }
        // Written as a negated test so that NaN is caught too; text such as "3000000000" also ends
        // here and gives NULL, not 0.
        if (!(n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max()))
            return Value();  // no integer of the column holds it
        return Value(static_cast<long long>(n));
    }
    case ColumnType::Float: {
        if (fromText) {
            double n = 0;
            // from_chars also reads "inf" and "nan", and the finiteness test turns those into 0
            // like any other unreadable text.
            return Value(parseAll(v.asString(), n) && std::isfinite(n) ? n : 0.0);
        }
        if (fromDate) return Value(static_cast<double>(dayNumber(d)));
        if (from == FieldType::Date) return Value();
        return Value(v.asFloat());
    }
    case ColumnType::Date: {
        // Unlike the numeric targets, text that is no valid date becomes NULL, as there is no
        // neutral date to put in its place.
        if (fromText) return Date::parse(trim(v.asString()), d) && d.isValid() ? Value(d) : Value();
        if (from == FieldType::Date) return v;
        const auto day = dateOfDay(v.asFloat());
        return day ? Value(*day) : Value();
    }
    }
    return Value();
}

// `except` is the present name of a column being renamed. It keeps that column from clashing with
// itself, so "Uwaga" can become "UWAGA", while a name held by another column is refused in any
// case.
bool acceptableName(const std::string& name, const std::vector<FieldDef>& existing, std::string_view except = {}) {
    if (!kavro::db::isStorableFieldName(name) || name.size() > 255 || name.find(' ') != std::string::npos ||
        IsSystemFieldName(name))
        return false;
    for (const FieldDef& f : existing) {
        if (kavro::text::equalsNoCase(f.name, name) && !kavro::text::equalsNoCase(f.name, except)) return false;
    }
    return true;
}

// The width matters for text alone; for other types any value in the row is ignored.
bool acceptableDefinition(const ColumnRow& row) {
    return row.Type != ColumnType::Text || (row.Width >= 1 && row.Width <= 255);
}

// Works on one open table, so every call sees the columns as the calls before left them. A DbError
// of kind Definition counts as a refusal of that column; other kinds are passed on to the caller.
class Editor {
public:
    explicit Editor(const std::string& path) : t_(Table::open(path, OpenMode::Exclusive)) {}

    void refuse(const std::string& name) {
        kavro::ui::showError(RefusedNameText(name));
        refused.push_back(name);
    }

    bool add(const ColumnRow& row) {
        if (!acceptableName(row.Name, t_.fields()) || !acceptableDefinition(row)) {
            refuse(row.Name);
            return false;
        }
        try {
            t_.addField(ColumnDefinition(row));
        } catch (const DbError& e) {
            if (e.kind() != DbError::Kind::Definition) throw;
            refuse(row.Name);
            return false;
        }
        return true;
    }

    void drop(const std::string& name) {
        const int f = t_.fieldIndex(name);
        // A name the table does not have is silently ignored.
        if (f < 0) return;
        for (const kavro::db::IndexDef& ix : t_.indexes()) {
            bool uses = false;
            for (const std::string& fn : ix.fields) uses = uses || kavro::text::equalsNoCase(fn, name);
            if (!uses) continue;
            // Only the index "moj" is rebuilt here; other indexes over the column are not touched.
            if (!kavro::text::equalsNoCase(ix.name, "moj")) continue;
            // The grid was sorted by the column: the display index goes back
            // to its own fields first.
            {
                kavro::db::Transaction tx(t_);
                for (t_.first(); !t_.eof(); t_.next()) {
                    const std::int64_t p = t_.field("pomoc").asInteger();
                    // Rows with pomoc NULL, 0 or 2147483647 keep their value. The rest go to 0, so
                    // in the new index they share one first key and are ordered by sort, then
                    // numer.
                    if (t_.field("pomoc").isNull() || p == 0 || p == 2147483647) continue;
                    t_.edit();
                    t_.field("pomoc").setInteger(0);
                    t_.post();
                }
                tx.commit();
            }
            // The index goes before the column, because its definition still names that column.
            t_.dropIndex(ix.name);
            t_.addIndex(kavro::db::secondaryIndex("moj", "pomoc;sort;numer"));
        }
        t_.dropField(name);
    }

    // Copies the column `from` into `to` row by row, converted to `type`.
    void copy(const std::string& from, const std::string& to, std::optional<ColumnType> type) {
        // `from` must exist, as the index is used unchecked. Without a `type` the values are taken
        // over unchanged, as a rename needs; with one, each goes through convert. All rows are
        // committed together.
        const int f = t_.fieldIndex(from);
        const FieldType fromType = t_.fields()[static_cast<std::size_t>(f)].type;
        kavro::db::Transaction tx(t_);
        // The cap at 2^30 keeps a large record count within int.
        kavro::ui::ProgressScope progress(static_cast<int>(std::min<std::int64_t>(t_.recordCount(), 1 << 30)));
        for (t_.first(); !t_.eof(); t_.next()) {
            progress.step();
            const Value v = t_.field(f).value();
            t_.edit();
            t_.field(to).setValue(type ? convert(v, fromType, *type) : v);
            t_.post();
        }
        tx.commit();
    }

    bool rename(const ColumnRow& was, const std::string& newName) {
        const FieldDef old = t_.fields()[static_cast<std::size_t>(t_.fieldIndex(was.Name))];
        if (!acceptableName(newName, t_.fields(), old.name)) {
            refuse(newName);
            return false;
        }
        FieldDef def = old;
        def.name = newName;
        // Existing rows have no value in the new column until copy has filled it, so it cannot be
        // a required one.
        def.required = false;
        // A second column whose name differs only in case would clash with the old one, so this
        // case cannot take the add, copy and drop route.
        if (kavro::text::equalsNoCase(old.name, newName)) {
            t_.changeFieldType(old.name, def);  // only the case changes: in place
            return true;
        }
        try {
            t_.addField(def);
        } catch (const DbError& e) {
            if (e.kind() != DbError::Kind::Definition) throw;
            refuse(newName);
            return false;
        }
        copy(old.name, newName, std::nullopt);
        drop(old.name);
        return true;
    }

    void retype(const std::string& name, const ColumnRow& row) {
        // The new column is made under a scratch name first: a refused
        // definition leaves the old column as it was.
        std::string scratch = "kavro_nowe";
        // If the name is taken, kavro_nowe2, kavro_nowe3 and so on are tried.
        for (int i = 2; t_.hasField(scratch); ++i) scratch = "kavro_nowe" + std::to_string(i);
        ColumnRow tmp = row;
        tmp.Name = scratch;
        if (!acceptableDefinition(row)) {
            refuse(name);
            return;
        }
        try {
            t_.addField(ColumnDefinition(tmp));
        } catch (const DbError& e) {
            if (e.kind() != DbError::Kind::Definition) throw;
            refuse(name);
            return;
        }
        try {
            copy(name, scratch, row.Type);
        } catch (...) {
            // The old column has not been touched yet, so removing the scratch column restores the
            // previous structure before the error goes on.
            t_.dropField(scratch);
            throw;
        }
        // The drop has to come before the final change, since the scratch column can take the name
        // only once it is free.
        drop(name);
        FieldDef def = ColumnDefinition(row);
        def.name = name;
        t_.changeFieldType(scratch, def);
    }

    std::vector<std::string> refused;

private:
    Table t_;
};

}  // namespace

// Compares without regard to case. acceptableName uses it to bar these names for new and renamed
// columns; ReadColumnRows goes by field position instead.
bool IsSystemFieldName(std::string_view name) {
    static const char* const names[] = {"numer", "kod",     "x",     "y",    "h",   "id_p",
                                        "ozn",   "snum",    "warstwa", "pomoc", "sort", "kat"};
    for (const char* n : names) {
        if (kavro::text::equalsNoCase(name, n)) return true;
    }
    return false;
}

std::string RefusedNameText(const std::string& name) { return name + " nie może być nazwą pola"; }

std::vector<ColumnRow> ReadColumnRows(const std::vector<FieldDef>& fields) {
    std::vector<ColumnRow> rows;
    for (std::size_t i = kFirstExtraField; i < fields.size(); ++i) {
        const FieldDef& f = fields[i];
        // These columns stay in the table: being absent from the original rows as well, they are
        // never seen as deleted.
        if (f.name == "wyb" || kavro::text::equalsNoCase(f.name, "kolor")) continue;
        ColumnRow r;
        r.Name = f.name;
        r.Type = typeOf(f.type);
        r.Width = f.size;
        r.Position = static_cast<int>(i);
        rows.push_back(std::move(r));
    }
    // A table without extra columns still yields one default row, so the result is never empty.
    if (rows.empty()) rows.emplace_back();
    return rows;
}

FieldDef ColumnDefinition(const ColumnRow& row) {
    FieldDef f;
    f.name = row.Name;
    switch (row.Type) {
    case ColumnType::Text:
        f.type = FieldType::Text;
        f.size = row.Width;
        break;
    case ColumnType::Integer: f.type = FieldType::Int32; break;
    case ColumnType::Float: f.type = FieldType::Float; break;
    case ColumnType::Date: f.type = FieldType::Date; break;
    }
    return f;
}

std::vector<std::string> ApplyColumnRows(const std::string& pointTablePath, const std::vector<ColumnRow>& original,
                                         const std::vector<ColumnRow>& edited) {
    Editor ed(pointTablePath);
    kavro::ui::ProgressScope progress(static_cast<int>(edited.size()));
    // Running the deletions first frees their names, so a new or renamed column can take the name
    // of one deleted in the same edit.
    for (const ColumnRow& was : original) {
        if (was.Position < 0) continue;
        bool kept = false;
        for (const ColumnRow& r : edited) kept = kept || r.Position == was.Position;
        if (!kept) ed.drop(was.Name);
    }
    for (const ColumnRow& row : edited) {
        progress.step();
        // A blank name is no deletion: the row's position still counted as kept above, so an
        // existing column stays as it was.
        if (trim(row.Name).empty()) continue;
        const ColumnRow* was = nullptr;
        for (const ColumnRow& o : original) {
            if (o.Position >= 0 && o.Position == row.Position) was = &o;
        }
        if (!was) {
            ed.add(row);
            continue;
        }
        std::string name = was->Name;
        if (row.Name != was->Name) {
            // Renames are tried one after another against the current columns. Changing A to B and
            // B to C in that order refuses the first, because B still exists. A refused rename
            // also skips the type change of that row.
            if (!ed.rename(*was, row.Name)) continue;
            name = row.Name;
        }
        // Runs under the name now in force. A text column "Uwagi" edited to an integer "Rok" is
        // first copied as text to "Rok" and then converted: "12" becomes 12 and "abc" becomes 0.
        // If the new type is refused, the new name remains.
        if (row.Type != was->Type) ed.retype(name, row);
    }
    return ed.refused;
}

}  // namespace kavro::pointtable
