#pragma once
// The crane-rail form sheet: the two chart maps framed as work fields, the
// tables of values along the track, the signature box and the scale box.
// Sheet places are millimetres, given as (y1, x1, y2, x2): y up the sheet.
#include <string>
#include <vector>

#include "compute/special/cranechart.h"

namespace kavro::crane {

struct CraneSheetItem {
    enum Kind { Line, Label, Value, Field } kind = Line;
    double y1 = 0, x1 = 0, y2 = 0, x2 = 0;
    std::string text;        // a text, or the work field's table
    int style = 0;           // texts: 0 plain, 8 vertical, 24 vertical and downward
    double fieldX0 = 0, fieldY0 = 0;  // work fields: the map point at the lower left corner
};

std::vector<CraneSheetItem> CraneSheetItems(const CraneTask& task, const CraneResults& res, const CraneScales& s,
                                            int correctionDecimals);

// The sheet's file: <ProgramDir>/formular/<task name without extension>.fr,
// "Nieznany" for an unsaved task.
std::string CraneSheetFile(const std::string& taskPath);

// Writes the items; throws std::runtime_error when the sheet cannot be
// written or holds too many items.
void WriteCraneSheet(const std::vector<CraneSheetItem>& items, const std::string& file);

}  // namespace kavro::crane
