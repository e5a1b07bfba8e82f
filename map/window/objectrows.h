#pragma once
// The object editor's rows and their text files: one line per row,
// "number X Y H", read back with the first of tab, ";", "," or blank as
// the separator.
#include <cstdint>
#include <string>
#include <vector>

namespace kavro::mapwindow {

// Rows the editor holds, the closing row of a closed object included.
inline constexpr int kEditorRowCapacity = 5116;

struct EditorRow {
    std::string Numer;  // at most 15 characters
    std::string Kod;    // at most 5 characters
    double X = 1e20, Y = 1e20, H = 1e20;
    std::int32_t Id_p = -1;  // -1 empty row, 0 a point still to be made
    bool HasXY() const { return X < 1e20 && Y < 1e20; }
    bool Empty() const { return Numer.empty() && Kod.empty() && !(X < 1e20) && !(Y < 1e20) && !(H < 1e20); }
};

// Text files: one line per row, "number X Y H".
std::vector<std::string> ExportTextLines(const std::vector<EditorRow>& rows, int q, int xyDecimals, int hDecimals);
struct TextImport {
    std::vector<EditorRow> Rows;
    std::string Refusal;  // set when the import stopped: the rows read before it stay
    bool TooMany = false;  // more rows than the editor holds: none taken
};
TextImport ImportTextLines(const std::vector<std::string>& lines, int capacity);

}  // namespace kavro::mapwindow
