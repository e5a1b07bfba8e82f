#pragma once
// External tables linked to a layer's data set: a dBase file read into
// memory, the field pairs that join it to the set, the link file <Nr>.ini
// beside the set, and one link's cursor: on the record that matches the
// set's current record (search), on every such record (filter) or on the
// whole table (none).
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/table.h"

namespace kavro::database {

struct ExternalField {
    std::string Name;
    enum class Kind { Text, Number, Logical, Other } Type = Kind::Text;
};

// Values as text (numbers in their shortest form), none for an empty value.
struct ExternalTable {
    std::vector<ExternalField> Fields;
    std::vector<std::vector<std::optional<std::string>>> Rows;
    int FieldIndex(const std::string& name) const;  // exact; -1 when missing
};

// The dBase file at `path`; none when it cannot be read.
std::optional<ExternalTable> OpenDbfTable(const std::string& path);
// Table `name` of the Access database `mdb`; none with `error` when it
// cannot be read (a stored query is refused by name).
std::optional<ExternalTable> OpenAccessTable(const std::string& mdb, const std::string& name, std::string& error);

struct ExternalLink {
    std::string DatabaseName;  // a dBase file's folder, ending in "/"
    std::string TableName;     // the file name
    std::vector<std::string> SourceFields;  // of the data set
    std::vector<std::string> OutputFields;  // of the external table, paired by position
};

// "a;b;" and back: split at ";" alone, the empty text after the last ";"
// dropped; fewer than two pieces give none.
std::string WriteFieldList(const std::vector<std::string>& fields);
std::vector<std::string> ReadFieldList(const std::string& text);

// <map folder>/<Nr>.ini.
std::string LinkFilePath(const std::string& mapFolder, int layer);
// [bazy] srcpola<k>, outpola<k>, filename<k>, databasename<k> for every link,
// then ile (also 0); other keys stay. Throws kavro::IniError.
void SaveLinks(const std::string& linkFile, const std::vector<ExternalLink>& links);
// The stored links, k from 0 to ile - 1; none without the file or section.
std::vector<ExternalLink> ReadLinks(const std::string& linkFile);
// The dBase file a stored link names: its folder with a final "/" and the file.
std::string DbfPathOf(const ExternalLink& link);
// Whether a stored link names an Access database (".mdb", any case).
bool IsAccessLink(const ExternalLink& link);

// "NUMER->NR;OBREB->OBR;".
std::string PairsCaption(const ExternalLink& link);

class ExternalLinkCursor {
public:
    enum class Mode { Search, Filter, None };

    ExternalLinkCursor(ExternalLink link, ExternalTable table);

    const ExternalLink& Link() const { return link_; }
    const ExternalTable& Table() const { return table_; }
    Mode CurrentMode() const { return mode_; }
    void SetMode(Mode m);

    // The key of the set's current record (the values of SourceFields),
    // then ApplyKey. DbError NotFound for a source field the set lacks.
    bool SyncTo(kavro::db::Table& set);
    // Search: the first record whose output fields equal the key exactly
    // (numbers by value), true when found; else the cursor stays. Filter:
    // the records whose fields' texts equal the key's, a-z compared as
    // upper case (an empty value as ""). None: the whole table. Filter and
    // none give false. Throws DbError NotFound for an output field the table
    // lacks.
    bool ApplyKey();

    // The rows shown, in table order, and the current one among them.
    const std::vector<std::size_t>& Visible() const { return visible_; }
    std::size_t Current() const { return current_; }  // a row of the table
    void SetCurrent(std::size_t row) { current_ = row; }
    // The first row from the top whose `field` begins with `text`
    // (case-sensitive); none when no row does or the field is logical.
    std::optional<std::size_t> FindPrefix(int field, const std::string& text) const;

    const std::vector<std::optional<std::string>>& KeyValues() const { return key_; }

private:
    std::vector<int> outputIndexes() const;
    ExternalLink link_;
    ExternalTable table_;
    Mode mode_ = Mode::Search;
    std::vector<std::optional<std::string>> key_;
    std::vector<std::size_t> visible_;
    std::size_t current_ = 0;
};

}  // namespace kavro::database
