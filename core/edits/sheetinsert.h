#pragma once
// A form sheet's lines and texts stored on a map layer: each line as an
// object of letter "o" (its two ends on no point), each text as a free map
// text. Everything of one call is written in one transaction: an error
// leaves the map as it was and reaches the caller (kavro::db::DbError).
#include <cstdint>
#include <string>
#include <vector>

class Ttabele;

namespace kavro::edits {

struct SheetLineRow {
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;  // map coordinates
};
struct SheetTextRow {
    std::string Text;
    double X = 0, Y = 0;     // the text's anchor on the map
    double Height = 0;       // millimetres of paper
    std::int32_t Angle = 0;  // tenths of a degree
    std::string Style;       // style letter
};
struct SheetInsertResult {
    std::vector<std::int32_t> Objects;  // Id_o of the lines
    std::vector<std::int32_t> Texts;    // Id_n of the texts
};

// A layer that opis does not have, or a read-only table, is refused before
// anything is written.
SheetInsertResult InsertSheetItems(Ttabele& table, std::int32_t layer, const std::vector<SheetLineRow>& lines,
                                   const std::vector<SheetTextRow>& texts, const std::string& fontName);

}  // namespace kavro::edits
