/*
 * Joins records of a layer's data set to rows of an outside dBase or Access table. Both readers
 * give the same in-memory ExternalTable, in which a value is a text or nothing, and the links
 * themselves are kept as numbered keys in an ini file. ExternalLinkCursor copies a key from the
 * set's current record and compares it with the rows: filtering narrows visible_, searching moves
 * current_. The key is a copy, so SyncTo has to be called again after the set moves.
 */
#include "project/database/externallink.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "exchange/mdb/mdbreader.h"
#include "exchange/shp/dbfreader.h"
#include "platform/ini/inifile.h"

namespace kavro::database {

namespace {

constexpr const char* kSection = "bazy";

// Gives one spelling for equal numbers, such as "12" for 12.0 and "0.1" for 0.1. DBF numbers and
// Float keys both pass through here, which the text comparison of the filter mode relies on.
std::string NumberText(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

// The whole text must be a number: "12" gives 12, while "12a" and an empty text give nothing.
std::optional<double> NumberOf(const std::string& s) {
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size()) return std::nullopt;
    return v;
}

// Only a to z change; the bytes of other letters, Polish ones included, stay as they are.
std::string UpperAscii(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

}  // namespace

// Names are compared exactly, with case; -1 when there is none.
int ExternalTable::FieldIndex(const std::string& name) const {
    for (std::size_t i = 0; i < Fields.size(); ++i)
        if (Fields[i].Name == name) return static_cast<int>(i);
    return -1;
}

std::optional<ExternalTable> OpenDbfTable(const std::string& path) {
    using kavro::exchange::shp::DbfField;
    kavro::exchange::shp::DbfTable dbf;
    if (!kavro::exchange::shp::ReadDbfFile(path, dbf)) return std::nullopt;
    ExternalTable out;
    for (const DbfField& f : dbf.Fields) {
        ExternalField e{f.Name};
        e.Type = f.Type == DbfField::Kind::String                                         ? ExternalField::Kind::Text
                 : f.Type == DbfField::Kind::Integer || f.Type == DbfField::Kind::Double ? ExternalField::Kind::Number
                 : f.Type == DbfField::Kind::Logical                                     ? ExternalField::Kind::Logical
                                                                                          : ExternalField::Kind::Other;
        out.Fields.push_back(e);
    }
    out.Rows.reserve(dbf.Records.size());
    for (const auto& rec : dbf.Records) {
        auto& row = out.Rows.emplace_back();
        row.reserve(rec.size());
        for (std::size_t f = 0; f < rec.size(); ++f) {
            // A null stays an empty optional, distinct from an empty text, because the search in
            // ApplyKey treats the two differently.
            if (rec[f].Null) {
                row.emplace_back();
                continue;
            }
            // Values are matched to fields by position, so a record may not hold more values than
            // there are fields.
            const bool number = out.Fields[f].Type == ExternalField::Kind::Number;
            row.emplace_back(number ? NumberText(rec[f].Number) : rec[f].Text);
        }
    }
    return out;
}

std::optional<ExternalTable> OpenAccessTable(const std::string& mdb, const std::string& name, std::string& error) {
    using kavro::exchange::mdb::MdbField;
    std::optional<kavro::exchange::mdb::MdbTable> t = kavro::exchange::mdb::ReadMdbTable(mdb, name, error);
    // The reader is given error to fill; nothing is added to it here.
    if (!t) return std::nullopt;
    ExternalTable out;
    for (const MdbField& f : t->Fields) {
        ExternalField e{f.Name};
        e.Type = f.Type == MdbField::Kind::Text      ? ExternalField::Kind::Text
                 : f.Type == MdbField::Kind::Number  ? ExternalField::Kind::Number
                 : f.Type == MdbField::Kind::Logical ? ExternalField::Kind::Logical
                                                     : ExternalField::Kind::Other;
        out.Fields.push_back(e);
    }
    out.Rows = std::move(t->Rows);
    return out;
}

// Every name is closed by a semicolon, the last one too: a and b give "a;b;". ReadFieldList
// depends on that closing mark.
std::string WriteFieldList(const std::vector<std::string>& fields) {
    std::string out;
    for (const std::string& f : fields) out += f + ";";
    return out;
}

std::vector<std::string> ReadFieldList(const std::string& text) {
    std::vector<std::string> pieces;
    std::size_t from = 0;
    while (true) {
        const std::size_t at = text.find(';', from);
        if (at == std::string::npos) {
            pieces.push_back(text.substr(from));
            break;
        }
        pieces.push_back(text.substr(from, at - from));
        from = at + 1;
    }
    // "a;b;" splits into "a", "b" and an empty tail, and the tail is dropped. A text without a
    // semicolon is a single piece and gives an empty list.
    if (pieces.size() < 2) return {};
    pieces.pop_back();
    return pieces;
}

// Layer 7 has its links in 7.ini in the map's folder.
std::string LinkFilePath(const std::string& mapFolder, int layer) {
    return (std::filesystem::path(mapFolder) / (std::to_string(layer) + ".ini")).string();
}

void SaveLinks(const std::string& linkFile, const std::vector<ExternalLink>& links) {
    TIniFile ini(linkFile);
    int k = 0;
    for (const ExternalLink& l : links) {
        const std::string n = std::to_string(k);
        ini.WriteString(kSection, "srcpola" + n, WriteFieldList(l.SourceFields));
        ini.WriteString(kSection, "outpola" + n, WriteFieldList(l.OutputFields));
        ini.WriteString(kSection, "filename" + n, l.TableName);
        ini.WriteString(kSection, "databasename" + n, l.DatabaseName);
        ++k;
    }
    // The count decides how many links are read back. After saving fewer links than before, the
    // higher numbered keys may remain in the file, but ReadLinks does not reach them.
    ini.WriteInteger(kSection, "ile", k);
}

std::vector<ExternalLink> ReadLinks(const std::string& linkFile) {
    std::vector<ExternalLink> out;
    if (!std::filesystem::exists(linkFile)) return out;
    const TIniFile ini(linkFile);
    const int n = ini.ReadInteger(kSection, "ile", 0);
    // Reads at most 1024 links, however large a count the file gives.
    for (int k = 0; k < n && k < 1024; ++k) {
        const std::string i = std::to_string(k);
        ExternalLink l;
        l.TableName = ini.ReadString(kSection, "filename" + i, "");
        l.DatabaseName = ini.ReadString(kSection, "databasename" + i, "");
        l.SourceFields = ReadFieldList(ini.ReadString(kSection, "srcpola" + i, ""));
        l.OutputFields = ReadFieldList(ini.ReadString(kSection, "outpola" + i, ""));
        out.push_back(std::move(l));
    }
    return out;
}

// A folder "dane" and a table "a.dbf" give "dane/a.dbf"; an empty folder gives the table name
// alone, not a path from the root.
std::string DbfPathOf(const ExternalLink& link) {
    std::string folder = link.DatabaseName;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + link.TableName;
}

bool IsAccessLink(const ExternalLink& link) {
    const std::string ext = std::filesystem::path(link.DatabaseName).extension().string();
    return UpperAscii(ext) == ".MDB";
}

// Pairs are shown up to the end of the shorter list, as ApplyKey also uses them.
std::string PairsCaption(const ExternalLink& link) {
    std::string out;
    for (std::size_t i = 0; i < link.SourceFields.size() && i < link.OutputFields.size(); ++i)
        out += link.SourceFields[i] + "->" + link.OutputFields[i] + ";";
    return out;
}

ExternalLinkCursor::ExternalLinkCursor(ExternalLink link, ExternalTable table)
    : link_(std::move(link)), table_(std::move(table)) {
    visible_.reserve(table_.Rows.size());
    for (std::size_t r = 0; r < table_.Rows.size(); ++r) visible_.push_back(r);
}

// Only notes the mode; visible_ and current_ change at the next SyncTo or ApplyKey.
void ExternalLinkCursor::SetMode(Mode m) { mode_ = m; }

std::vector<int> ExternalLinkCursor::outputIndexes() const {
    std::vector<int> out;
    for (const std::string& f : link_.OutputFields) {
        const int i = table_.FieldIndex(f);
        // A link whose outside field is missing stops with an error, so the remaining pairs are
        // not matched without it.
        if (i < 0)
            throw kavro::db::DbError(kavro::db::DbError::Kind::NotFound, "Nie znaleziono pola: " + f);
        out.push_back(i);
    }
    return out;
}

bool ExternalLinkCursor::SyncTo(kavro::db::Table& set) {
    key_.clear();
    for (const std::string& f : link_.SourceFields) {
        kavro::db::Field field = set.field(f);  // DbError NotFound when missing
        // A set with no current record gives a key made of nulls, one for each source field, so
        // key_ keeps its pairing with the output fields.
        if (!set.hasCurrent() || field.isNull()) key_.emplace_back();
        else if (field.type() == kavro::db::FieldType::Float) key_.emplace_back(NumberText(field.asFloat()));
        else key_.emplace_back(field.asString());
    }
    return ApplyKey();
}

// Returns true only when a search has found a row and moved current_ to it. Filtering returns
// false even when rows match; its result is visible_.
bool ExternalLinkCursor::ApplyKey() {
    const std::vector<int> fields = outputIndexes();
    const std::size_t pairs = std::min(fields.size(), key_.size());
    visible_.clear();
    if (mode_ == Mode::Filter) {
        for (std::size_t r = 0; r < table_.Rows.size(); ++r) {
            bool match = true;
            for (std::size_t p = 0; p < pairs && match; ++p) {
                const auto& v = table_.Rows[r][static_cast<std::size_t>(fields[p])];
                // The filter ignores the case of a to z and treats null and empty as equal. With
                // no pairs every row matches.
                match = UpperAscii(v.value_or("")) == UpperAscii(key_[p].value_or(""));
            }
            if (match) visible_.push_back(r);
        }
        if (!visible_.empty()) current_ = visible_.front();
        return false;
    }
    // Outside the filter mode all rows are visible again, which also undoes an earlier filter.
    for (std::size_t r = 0; r < table_.Rows.size(); ++r) visible_.push_back(r);
    if (mode_ == Mode::None || pairs == 0) return false;
    for (std::size_t r = 0; r < table_.Rows.size(); ++r) {
        bool match = true;
        for (std::size_t p = 0; p < pairs && match; ++p) {
            const auto& v = table_.Rows[r][static_cast<std::size_t>(fields[p])];
            // In a search null matches null only, unlike in the filter, where it also matches an
            // empty text.
            if (!v || !key_[p]) {
                match = !v && !key_[p];
            } else if (table_.Fields[static_cast<std::size_t>(fields[p])].Type == ExternalField::Kind::Number) {
                const auto a = NumberOf(*v), b = NumberOf(*key_[p]);
                // Numbers are compared by value, so "1.50" finds "1.5"; if either side is not a
                // number the texts must be the same.
                match = a && b ? *a == *b : *v == *key_[p];
            } else {
                match = *v == *key_[p];
            }
        }
        if (match) {
            current_ = r;
            return true;
        }
    }
    return false;
}

// Looks only through visible_, from the top, so a filter in force limits it. Case counts, null
// values are passed over, and an empty text finds the first row that has a value.
std::optional<std::size_t> ExternalLinkCursor::FindPrefix(int field, const std::string& text) const {
    if (field < 0 || static_cast<std::size_t>(field) >= table_.Fields.size() ||
        table_.Fields[static_cast<std::size_t>(field)].Type == ExternalField::Kind::Logical)
        return std::nullopt;
    for (std::size_t r : visible_) {
        const auto& v = table_.Rows[r][static_cast<std::size_t>(field)];
        // compare() stops at the end of a shorter value, so "Ko" is simply no match for the prefix
        // "Kow".
        if (v && v->compare(0, text.size(), text) == 0) return r;
    }
    return std::nullopt;
}

}  // namespace kavro::database
