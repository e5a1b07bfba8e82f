#pragma once
// File-level helpers of the data store: table names, the stale lock files of
// the old engine, upgrades that either finish whole or leave the table as it
// was, and the reading of integer fields that may be blank.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/db/table.h"
#include "platform/db/value.h"

namespace kavro::store {

// True for a name that can be a table file in its folder: not empty, no '/',
// no NUL, not "." or "..".
bool IsValidTableName(std::string_view name);

// <folder>/<name>.db, an existing file's own spelling of the name winning.
std::string TableFilePath(const std::string& folder, const std::string& name);

// Deletes "paradox.lck" and "pdoxusrs.lck" in `folder` (any case of the names).
// Nothing else is touched: SQLite's own -wal, -shm and -journal files stay.
void DeleteStaleLockFiles(const std::string& folder);

// Runs `work` on a copy of the table file at `path` and, when it returns,
// renames the copy over the file. When `work` throws, the copy is deleted and
// the file is left as it was. The file must not be open in this process; a
// file that another program holds (its -wal is not empty) is refused.
void UpgradeTableFile(const std::string& path, const std::function<void(const std::string& copyPath)>& work);

// UPDATE of one field in every row of the table file at `path` (its name
// quoted, the value bound), through local SQL on its folder.
void SetFieldInAllRows(const std::string& path, std::string_view field, const kavro::db::Value& value);

// The table's own spelling of an index name (case ignored); empty when it has
// none of that name.
std::string IndexNamed(const kavro::db::Table& table, std::string_view name);

// The field's definition in `table`; DbError NotFound when it is missing.
kavro::db::FieldDef FieldDefinition(const kavro::db::Table& table, std::string_view field);

// Adds the index or, when an index of that name exists with other fields,
// replaces it. `table` must be the only cursor on its file.
void EnsureIndex(kavro::db::Table& table, const kavro::db::IndexDef& def);

// The field's (or value's) integer, or `blank` when it is blank.
inline std::int32_t IntegerOr(const kavro::db::Field& field, std::int32_t blank = 0) {
    return field.isNull() ? blank : static_cast<std::int32_t>(field.asInteger());
}
inline std::int32_t IntegerOr(const kavro::db::Value& value, std::int32_t blank = 0) {
    return value.isNull() ? blank : static_cast<std::int32_t>(value.asInteger());
}
// The same for field number `index` of the current row; `blank` also when
// `index` is below 0 (a field the table lacks).
inline std::int32_t IntegerOr(kavro::db::Table& table, int index, std::int32_t blank = 0) {
    return index < 0 ? blank : IntegerOr(table.field(index), blank);
}

}  // namespace kavro::store
