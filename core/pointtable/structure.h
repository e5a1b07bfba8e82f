#pragma once
// The extra columns of a point table (those after the system fields): listing
// them, and adding, dropping, renaming and retyping them. Structure changes go
// through the table layer, never through SQL text.
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/table.h"

namespace kavro::pointtable {

enum class ColumnType { Text = 0, Integer = 1, Float = 2, Date = 3 };

struct ColumnRow {
    std::string Name;
    ColumnType Type = ColumnType::Text;
    int Width = 10;     // Text only
    int Position = -1;  // field index when the editor opened; -1 for a new row
    bool operator==(const ColumnRow&) const = default;
};

// The rows of the fields from index 12 on, leaving out "wyb" and kolor; one
// empty row when there is none.
std::vector<ColumnRow> ReadColumnRows(const std::vector<kavro::db::FieldDef>& fields);
// numer, kod, x, y, h, id_p, ozn, snum, warstwa, pomoc, sort, kat, whatever
// their case.
bool IsSystemFieldName(std::string_view name);
// The field definition of a row.
kavro::db::FieldDef ColumnDefinition(const ColumnRow& row);
// "<name> nie może być nazwą pola".
std::string RefusedNameText(const std::string& name);

// Applies the edited rows to the point table file (which nothing else in the
// process may have open): drops the columns no row carries any longer, then
// renames, retypes and adds, in row order. A refused column is reported to
// the user ("<name> nie może być nazwą pola") and the others go on; a
// refused retype leaves the old column and its values. Returns the names
// refused.
std::vector<std::string> ApplyColumnRows(const std::string& pointTablePath, const std::vector<ColumnRow>& original,
                                         const std::vector<ColumnRow>& edited);

}  // namespace kavro::pointtable
