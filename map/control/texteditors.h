#pragma once
// The map text editors without their widgets: the list of a map's texts
// with its in-place edits ("Edytor napisów"), the change of the selected
// texts ("Zmiana napisów") and their export to a text file.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/edits/maptexts.h"
#include "map/control/styledialog.h"

class Ttabele;

namespace kavro::mapwindow {

struct MapTextListRow {
    std::int32_t IdN = 0;
    std::int32_t Layer = 0;
    std::string Text, Font;
    double W = 0, X = 0, Y = 0;
};
struct LayerEntry {
    std::int32_t Nr = 0;
    std::string Name;
};

// Every text of the map in Id_n order; the layers in Nr order.
std::vector<MapTextListRow> ListMapTexts(Ttabele& table);
std::vector<LayerEntry> ListLayers(Ttabele& table);

// What "Zmiana napisów" was told to do.
struct TextChangeChoice {
    enum class Edit : std::uint8_t { None, NewText, Append, Delete, Replace } Kind = Edit::None;
    std::string NewText;
    bool AppendAtStart = true;     // "na początku", else "na końcu"
    std::string AppendText;
    bool DeleteFromStart = true;   // "od początku", else "od końca"
    std::string DeleteCount = "0"; // "ilość znaków:"
    std::string Find, ReplaceWith;
    bool ChangeHeight = false;
    double Height = 0;
    bool ChangeStyle = false;
    TriState Italic = TriState::Grey, Bold = TriState::Grey, Underline = TriState::Grey, Masking = TriState::Grey;
    int LineChoice = 0;            // 0 "?????", 1 "---------", 2 "====="
    bool MoveToLayer = false;
    std::optional<std::int32_t> Layer;
};

// The change of one text (its Napis and Font as they are) by the choice.
kavro::edits::MapTextChange ChangeOfText(const MapTextListRow& row, const TextChangeChoice& choice);

// Applies the choice to the texts `ids` in their order, in one transaction;
// the number of texts written.
int ChangeMapTexts(Ttabele& table, const std::vector<std::int32_t>& ids, const TextChangeChoice& choice);

// One in-place edit of the list: the layer, the text or the height.
enum class TextColumn : std::uint8_t { Layer, Text, Height };
bool EditMapTextCell(Ttabele& table, std::int32_t idN, TextColumn column, const std::string& value);

// The export of the texts `ids` in their order: each text on a line ended by
// CR LF; with coordinates a tab, X, a tab and Y in fixed notation with two
// decimals and `decimalSeparator`.
std::string ExportMapTexts(Ttabele& table, const std::vector<std::int32_t>& ids, bool withCoordinates,
                           char decimalSeparator);
// Writes the export to a new file; false when it cannot be written (what
// was written stays).
bool WriteMapTextExport(const std::string& path, const std::string& content);

}  // namespace kavro::mapwindow
