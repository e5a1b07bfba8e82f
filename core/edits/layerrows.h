#pragma once
// The layer rows of opis and owik that the legend and the template palette
// write: a layer's switches, colour, line and folder, the one editable layer,
// and the layer of a code.
#include <cstdint>
#include <optional>

class Ttabele;

namespace kavro::edits {

// Each field that holds a value is written; Printable and Pattern only where
// opis has the columns print (set when the layer is not printed) and wzor.
struct LayerRowChange {
    std::optional<bool> Visible{}, Selectable{}, Editable{}, Printable{};
    std::optional<std::int32_t> Colour{}, LineType{}, Pattern{}, Folder{};
};

// Writes the change of layer `nr` in one transaction. False, and nothing
// written, when opis has no such layer or is read-only. Errors reach the
// caller as kavro::db::DbError.
bool ChangeLayerRow(Ttabele& table, std::int32_t nr, const LayerRowChange& change);

// With `editable` layer `nr` becomes the map's one editable layer, visible
// and selectable, and every other layer loses the mark; without it only `nr`
// loses it. One transaction; false, and nothing written, when opis has no
// such layer or is read-only.
bool SetEditableLayer(Ttabele& table, std::int32_t nr, bool editable);

// Puts `code` on `layer` in owik unless owik has a row of the code already.
// True when the row was written.
bool AddCodeLayerRow(Ttabele& table, std::int32_t code, std::int32_t layer);

}  // namespace kavro::edits
