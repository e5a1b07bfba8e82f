#pragma once
// The layers and point columns that the importers fill: a layer found by
// name or appended for the import, further columns of a stored point. Each
// is one edit of its own, or joins the edit open on the table (an
// ImportBatch, a PointMapScope), so that an import commits as a whole.
#include <cstdint>
#include <span>
#include <string>

#include "platform/db/value.h"

class Ttabele;

namespace kavro::edits {

// The layer named `name` (without regard to case); one appended when the map
// has none: Nr and Kolej one above the highest, visible, selectable, not
// editable, line type `lineType`, colour 0, no data set. Returns its Nr. A
// table without a map: DbError NotFound; a read-only layer table: DbError
// ReadOnly, before anything is written.
std::int32_t EnsureImportLayer(Ttabele& table, const std::string& name, std::int32_t lineType = 257);

// A value of a point row, for the column of that name.
struct PointCell {
    std::string Column;
    kavro::db::Value Value;
};

// The point `id` (Id_p) takes the cells; columns the point table lacks are
// passed over. False, with nothing written, when there is no such point.
bool SetPointCells(Ttabele& table, std::int32_t id, std::span<const PointCell> cells);

}  // namespace kavro::edits
