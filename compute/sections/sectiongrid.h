#pragma once
// Row edits of a layer's grid (append, insert, delete) and the fixed-width
// number text of the section tables.
#include <optional>
#include <string>

#include "compute/sections/sectiondata.h"

namespace kavro::sections {

// Down on the last grid row: the list of layer L grows to `gridRows` + 1
// points, the new ones empty.
void AppendLayerPoint(SectionTask& task, int L, int gridRows);
// "Kasuj linie" on grid row `row` (0-based): the point is removed and the
// list closes up; the only point of a list is emptied instead. The count is
// taken anew. False when the row holds no point.
bool DeleteLayerRow(SectionTask& task, int L, int row);
// "Wstaw linie" on grid row `row` (0-based): an empty point stands right
// below it, the later points one row down. The count is taken anew.
void InsertLayerRow(SectionTask& task, int L, int row);

enum class SectionGrid { Layer = 1, TableRows = 2, Levels = 3 };
// The caption of header1 for the active column (the grid's columns with
// the row number as 0); none: the caption stays.
std::optional<std::string> ColumnHint(SectionGrid grid, int column, bool coordinates, int typOdl);

// `value` with `decimals` decimals right-aligned in `width` characters, cut
// to `width`; exactly NoValue gives `width` blanks.
std::string FormatFixed(int decimals, int width, double value);

}  // namespace kavro::sections
