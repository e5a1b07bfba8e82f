/*
 * Writes values into the columns of a layer's data set: one text for many rows, a copy of another
 * column or of point coordinates, a BLOB for a single record, or rows imported from a file. The
 * writing functions open an EditContext, resolve the set and its fields by name, write the rows
 * and commit at the end; a missing set or required field throws before the first write. The column
 * functions share forEachSetRow, whose callback decides row by row whether to write, and return
 * the number of rows written. The import does its own search by key and puts a failed write into
 * its report instead of throwing.
 */
#include "core/edits/columnedits.h"

#include <charconv>
#include <limits>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/edits/editcontext.h"
#include "core/store/Ttabele.h"
#include "platform/text/codepage.h"

namespace kavro::edits {

using detail::EditContext;
using kavro::db::DbError;
using kavro::db::FieldType;
using kavro::db::Table;
using kavro::db::Value;

namespace {

constexpr double kNoPointValue = 1e20;

// Turns a missing data set into an exception, so callers can use the table without a test.
Table& columnSet(EditContext& ctx, std::int32_t nr) {
    detail::DataSet* set = ctx.dataSet(nr);
    if (!set) throw DbError(DbError::Kind::NotFound, "Warstwa " + std::to_string(nr) + " nie ma zbioru danych.");
    return set->table;
}

// For fields that must exist. Where a field may be absent, callers use fieldIndex directly and
// handle -1.
int columnField(Table& set, const std::string& field) {
    const int f = set.fieldIndex(field);
    if (f < 0) throw DbError(DbError::Kind::NotFound, "Brak pola " + field + " w zbiorze danych.");
    return f;
}

// The whole text as a number, or nothing.
std::optional<double> columnFloat(const std::string& s) {
    double v = 0;
    const char* end = s.data() + s.size();
    const auto [p, ec] = std::from_chars(s.data(), end, v, std::chars_format::general);
    // from_chars stops at the first character that doesn't fit, so the end test refuses "12abc"
    // and "1,5". It uses no locale: the decimal sign is a point.
    if (ec != std::errc() || p != end || s.empty()) return std::nullopt;
    return v;
}
std::optional<std::int64_t> columnInteger(const std::string& s) {
    std::int64_t v = 0;
    const char* begin = s.data();
    const char* end = s.data() + s.size();
    // from_chars takes a minus but no plus, so the plus is skipped by hand: "+5" gives 5, and a
    // lone "+" leaves nothing and is refused.
    if (begin != end && *begin == '+') ++begin;
    const auto [p, ec] = std::from_chars(begin, end, v);
    if (ec != std::errc() || p != end || begin == end) return std::nullopt;
    return v;
}

// Every type but Int16 is held to the 32-bit limits: 40000 suits Int32 and not Int16.
bool columnInRange(FieldType type, std::int64_t v) {
    if (type == FieldType::Int16) return v >= -32768 && v <= 32767;
    return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

bool isIntegerColumn(FieldType t) { return t == FieldType::Int16 || t == FieldType::Int32 || t == FieldType::AutoInc; }

// Edits the rows one by one by their keys, taken first, so that a write
// that moves a row in the order does not move the walk. `write` returns
// false to leave the row as it was.
template <class Write>
int forEachSetRow(Table& set, Write write) {
    // The later findKey searches by id_o, so the index is set before the keys are gathered.
    set.setIndex("");
    const int id = columnField(set, "id_o");
    std::vector<std::int64_t> keys;
    for (set.first(); !set.eof(); set.next()) keys.push_back(set.field(id).asInteger());
    int written = 0;
    for (const std::int64_t key : keys) {
        // A record that has gone since the keys were taken is skipped.
        if (!set.findKey({Value(key)})) continue;
        set.edit();
        try {
            if (!write()) {
                // The row is already in edit when `write` decides, so a refusal has to cancel; the
                // continue also keeps it out of the count.
                set.cancel();
                continue;
            }
            set.post();
        } catch (...) {
            // The set must not stay in edit after an error. The state is tested because the failed
            // call may have ended the edit itself.
            if (set.state() != Table::State::Browse) set.cancel();
            throw;
        }
        ++written;
    }
    return written;
}

}  // namespace

// Empty text is no number, so it doesn't suit a numeric column; types other than the numeric ones
// accept any text.
bool FillValueSuits(FieldType type, const std::string& text) {
    if (type == FieldType::Float) return columnFloat(text).has_value();
    if (isIntegerColumn(type)) {
        const std::optional<std::int64_t> v = columnInteger(text);
        return v && columnInRange(type, *v);
    }
    return true;
}

std::optional<int> FillDataSetColumn(Ttabele& t, std::int32_t nr, const std::string& field, const std::string& text,
                                     FillRows rows) {
    EditContext ctx(t, EditContext::Scopes::OnWrite);
    Table& set = columnSet(ctx, nr);
    const int f = columnField(set, field);
    const FieldType type = set.fields()[static_cast<std::size_t>(f)].type;
    // Checked once before any row is touched, so a bad value can't leave the column half filled.
    // The dereferenced conversions below depend on it. An empty result means an unsuitable text,
    // while 0 means that no row was written.
    if (!FillValueSuits(type, text)) return std::nullopt;
    const int mark = set.fieldIndex("ozn");
    // Without the "ozn" field no row can be marked, so there is nothing to fill.
    if (rows == FillRows::Marked && mark < 0) return 0;
    const int written = forEachSetRow(set, [&] {
        if (rows == FillRows::Marked && !set.field(mark).asBool()) return false;
        // Empty means null: a number 0 counts as filled.
        if (rows == FillRows::Empty && !set.field(f).isNull()) return false;
        if (type == FieldType::Float)
            set.field(f).setFloat(*columnFloat(text));
        else if (isIntegerColumn(type))
            set.field(f).setInteger(*columnInteger(text));
        else
            set.field(f).setString(text);
        return true;
    });
    ctx.commit();
    return written;
}

// The source is read as text whatever its type and converted to the target's type. With `append`,
// text is joined by the separator, while numbers are added and the separator is ignored: 10 and
// "5" give 15.
int CopyDataSetColumn(Ttabele& t, std::int32_t nr, const std::string& source, const std::string& target, bool append,
                      const std::string& separator) {
    EditContext ctx(t, EditContext::Scopes::OnWrite);
    Table& set = columnSet(ctx, nr);
    const int s = columnField(set, source);
    const int d = columnField(set, target);
    const FieldType type = set.fields()[static_cast<std::size_t>(d)].type;
    if (type != FieldType::Text && type != FieldType::Float && !isIntegerColumn(type)) return 0;
    const int written = forEachSetRow(set, [&] {
        const std::string from = set.field(s).asString();
        if (type == FieldType::Text) {
            set.field(d).setString(append ? set.field(d).asString() + separator + from : from);
            return true;
        }
        if (type == FieldType::Float) {
            std::string text = from;
            // A decimal comma is accepted, so "12,5" becomes 12.5. A text with two commas turns
            // into "1.234.5", is refused, and its row stays as it was.
            for (char& c : text)
                if (c == ',') c = '.';
            const std::optional<double> v = columnFloat(text);
            if (!v) return false;
            set.field(d).setFloat(append ? set.field(d).asFloat() + *v : *v);
            return true;
        }
        const std::optional<std::int64_t> v = columnInteger(from);
        if (!v) return false;
        // The sum is made in 64 bits and checked before it is stored: in an Int16 column 32000 +
        // 1000 = 33000 is refused, and the row keeps 32000.
        const std::int64_t now = append ? set.field(d).asInteger() + *v : *v;
        if (!columnInRange(type, now)) return false;
        set.field(d).setInteger(now);
        return true;
    });
    ctx.commit();
    return written;
}

// The axis letter names both the field read from the points and the field written in the set, so
// both tables must have it.
int CopyPointValuesToDataSet(Ttabele& t, std::int32_t nr, char axis) {
    const char name[2] = {static_cast<char>(axis), 0};
    if (axis != 'x' && axis != 'y' && axis != 'h')
        throw DbError(DbError::Kind::NotFound, std::string("Brak pola ") + name + " w tabeli punktów.");
    EditContext ctx(t, EditContext::Scopes::OnWrite);
    Table& set = columnSet(ctx, nr);
    const int f = columnField(set, name);
    const int id = columnField(set, "id_o");
    Table& points = ctx.points();
    const int value = points.fieldIndex(name);
    if (value < 0) throw DbError(DbError::Kind::NotFound, std::string("Brak pola ") + name + " w tabeli punktów.");
    const int written = forEachSetRow(set, [&] {
        // The record's id_o is used as the key of the point; a record without a matching point is
        // left alone.
        if (set.field(id).isNull() || !points.findKey({Value(set.field(id).asInteger())})) return false;
        if (points.field(value).isNull()) return false;
        const double v = points.field(value).asFloat();
        // Values of 1e20 and above mean no value. Written as a negated "less than", the test turns
        // away NaN too.
        if (!(v < kNoPointValue)) return false;
        set.field(f).setFloat(v);
        return true;
    });
    ctx.commit();
    return written;
}

bool StoreDataSetBlob(Ttabele& t, std::int32_t nr, std::int32_t id, const std::string& field, std::string_view bytes) {
    EditContext ctx(t, EditContext::Scopes::OnWrite);
    Table& set = columnSet(ctx, nr);
    const int f = columnField(set, field);
    // Tested before the record is sought, so a wrong field throws even when the record is missing.
    if (set.field(f).type() != FieldType::Blob)
        throw DbError(DbError::Kind::Conversion, "Pole " + field + " nie jest polem obiektów OLE.");
    set.setIndex("");
    // Nothing has been written yet, so false is returned without a commit.
    if (!set.findKey({Value(static_cast<long long>(id))})) return false;
    set.edit();
    try {
        set.field(f).setBlob(bytes);
        set.post();
    } catch (...) {
        if (set.state() != Table::State::Browse) set.cancel();
        throw;
    }
    ctx.commit();
    return true;
}

namespace {

// Changes only a to z. Other letters keep their case, so "łan" becomes "łAN" and still differs
// from "ŁAN".
std::string importUpper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// The first of several columns with the same name wins; -1 makes importValueAt give empty text for
// every row.
int importColumnOf(const std::vector<std::string>& columns, const std::string& name) {
    const std::string want = importUpper(name);
    for (std::size_t k = 0; k < columns.size(); ++k)
        if (importUpper(columns[k]) == want) return static_cast<int>(k);
    return -1;
}

// Rows may be shorter than the header, and a missing value reads as empty text. The static string
// gives the returned reference something lasting to refer to.
const std::string& importValueAt(const DataSetImportRow& row, int column) {
    static const std::string empty;
    return column >= 0 && static_cast<std::size_t>(column) < row.Values.size()
               ? row.Values[static_cast<std::size_t>(column)]
               : empty;
}

}  // namespace

DataSetImportReport ImportDataSetRows(Ttabele& t, std::int32_t nr, const DataSetImport& import) {
    DataSetImportReport out;
    EditContext ctx(t, EditContext::Scopes::OnWrite);
    Table& set = columnSet(ctx, nr);
    const int d = columnField(set, import.DataKey);
    const int id = columnField(set, "id_o");
    set.setIndex("");
    // The file columns that are fields of the set, and whether one is D.
    std::vector<std::pair<int, int>> writes;  // (file column, field)
    // Set when the import overwrites the very field records are found by, since the map of keys
    // then goes out of date with each row written.
    bool writesKey = false;
    for (std::size_t c = 0; c < import.Columns.size(); ++c) {
        const int f = set.fieldIndex(import.Columns[c]);
        if (f < 0) continue;
        writes.emplace_back(static_cast<int>(c), f);
        writesKey = writesKey || f == d;
    }
    // D value -> Id_o of the first record in the set's order that has it.
    std::unordered_map<std::string, std::int64_t> byKey;
    bool stale = true;
    // Builds the map on first use and again when stale; emplace keeps the first record of a
    // repeated key. The build moves the set's current row, so the record has to be found by its id
    // afterwards. If the import writes D, the whole set is walked again for each later row that is
    // looked up.
    auto lookup = [&](const std::string& key) -> std::optional<std::int64_t> {
        if (stale) {
            byKey.clear();
            for (set.first(); !set.eof(); set.next())
                if (!set.field(d).isNull()) byKey.emplace(set.field(d).asString(), set.field(id).asInteger());
            stale = false;
        }
        const auto it = byKey.find(key);
        if (it == byKey.end()) return std::nullopt;
        return it->second;
    };
    const int k = importColumnOf(import.Columns, import.FileKey);
    out.RowsInFile = static_cast<int>(import.Rows.size());
    for (const DataSetImportRow& row : import.Rows) {
        const std::optional<std::int64_t> found = lookup(importValueAt(row, k));
        if (!found || !set.findKey({Value(*found)})) {
            out.NotFound.push_back(row.Line);
            continue;
        }
        ++out.RowsImported;
        set.edit();
        try {
            // Values go in as text, so a numeric field converts them and may throw.
            for (const auto& [c, f] : writes) set.field(f).setString(importValueAt(row, c));
            set.post();
        } catch (const DbError& e) {
            if (set.state() != Table::State::Browse) set.cancel();
            out.Error = e.message();
            // The first database error ends the import but not the function: rows posted before it
            // stay and are committed below, and the report carries the message.
            break;
        }
        if (writesKey) stale = true;
    }
    // Keys of the set that no row gives, compared in upper case.
    std::unordered_set<std::string> fileKeys;
    for (const DataSetImportRow& row : import.Rows) fileKeys.insert(importUpper(importValueAt(row, k)));
    out.RecordsInSet = static_cast<int>(set.recordCount());
    for (set.first(); !set.eof(); set.next()) {
        const std::string key = set.field(d).asString();
        // Case is ignored here but not in the lookup above: a file key "a1" doesn't find the
        // record "A1", yet that record isn't listed as missing.
        if (!fileKeys.count(importUpper(key))) out.Missing.push_back(key);
    }
    ctx.commit();
    return out;
}

// Counts come first, then the two lists between rules of 40 dashes. An empty list still gets its
// heading and both rules.
std::vector<std::string> DataSetImportReportLines(const DataSetImportReport& r) {
    const std::string rule(40, '-');
    std::vector<std::string> out = {
        "Ilość wierszy w pliku : " + std::to_string(r.RowsInFile),
        "Ilość wierszy zaimportowana : " + std::to_string(r.RowsImported),
        "Ilość wierszy bazie danych : " + std::to_string(r.RecordsInSet),
        "Ilość obiektów w danych których nie ma w pliku : " + std::to_string(r.Missing.size()),
        "Wiersze nie odnalezione w bazie danych : ",
        rule,
    };
    out.insert(out.end(), r.NotFound.begin(), r.NotFound.end());
    out.push_back(rule);
    out.push_back("Obiekty które są w danych a nie ma ich w pliku : ");
    out.push_back(rule);
    out.insert(out.end(), r.Missing.begin(), r.Missing.end());
    out.push_back(rule);
    out.push_back("   ");
    out.push_back("   ");
    return out;
}

}  // namespace kavro::edits
