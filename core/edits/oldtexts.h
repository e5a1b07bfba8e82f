#pragma once
// The texts table of a map made by an old version, brought to the present
// layout as the table's repair does, on a file no map has open.
namespace kavro::db {
class Table;
}

namespace kavro::edits {

// In one transaction over the texts file `texts`: a table without the field
// wyb gets it and every row is moved to the present layout (its height and
// anchor, at the map scale `mapScale`); a row whose Napis cannot be read
// gets "B". Returns the rows rewritten. Errors (kavro::db::DbError) leave
// the file as it was.
int ConvertOldLayoutTexts(kavro::db::Table& texts, double mapScale);

}  // namespace kavro::edits
