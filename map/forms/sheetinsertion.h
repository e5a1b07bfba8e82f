#pragma once
// A form sheet put on a map: its lines and texts placed through one of its
// work fields (the field's position, scale and rotation) and stored on a
// layer of that map in one edit.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/edits/sheetinsert.h"
#include "map/forms/sheetdraw.h"

class Tlisttabele;
class Ttabele;

namespace kavro::forms {

// The transform of the named work field (the first listed when none has the
// name), at its scale or else the map's own; nullopt without a named field,
// without that table in the project, or for a field of no size.
struct FieldPlacement {
    SheetTransform Transform;
    double Rotation = 0;
    std::string TableName;
};
std::optional<FieldPlacement> PlacementFor(const FormChain& chain, Tlisttabele& project, const std::string& name);

// The rows of the sheet's lines and texts through the placement; the sheet
// is drawn once (onto `canvas` by `pass`) so that texts get their
// placeholders and reference points as shown.
struct SheetRows {
    std::vector<kavro::edits::SheetLineRow> Lines;
    std::vector<kavro::edits::SheetTextRow> Texts;
};
SheetRows SheetRowsFor(const FormChain& chain, Tlisttabele* project, const SheetDrawOptions& options,
                       const FieldPlacement& at, kavro::gdi::Canvas& canvas, const SheetPass& pass);

// The whole insertion on `layer` of the map `tableName`; nullopt when there
// is nothing to do (no named field, no such table, a field of no size).
// Edit errors reach the caller, the map unchanged.
std::optional<kavro::edits::SheetInsertResult> InsertSheetIntoMap(const FormChain& chain, Tlisttabele& project,
                                                                  const SheetDrawOptions& options,
                                                                  const std::string& tableName, std::int32_t layer,
                                                                  kavro::gdi::Canvas& canvas, const SheetPass& pass);

}  // namespace kavro::forms
