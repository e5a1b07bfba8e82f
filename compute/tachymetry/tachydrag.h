#pragma once
// What a drag from a tachymetry window's observation grid carries: the
// window's station, its instrument height and the grid's active row. The
// traverse and field-book windows take their drops from it.
#include <optional>
#include <string>
#include <string_view>

#include "compute/tachymetry/station.h"

namespace kavro::tachy {

// The MIME type of the drag's data.
inline constexpr const char* kTachyDragMimeType = "application/x-kavro-tachymetry-row";

struct TachyDrag {
    std::string Station;                  // the station field, at most 15 characters
    double InstrumentHeight = NoValue;
    int RowIndex = 0;                     // 1 to 1000: the grid's active row
    ObservationRow Row;                   // that row as stored (results included)
};

// Text of "key<TAB>value" lines; numbers round-trip exactly and never follow
// the locale.
std::string EncodeTachyDrag(const TachyDrag& drag);
// Nothing for data that is not such a drag (a missing station line, a row
// index outside 1 to 1000, a number that does not read). Texts longer than
// their fields are cut.
std::optional<TachyDrag> DecodeTachyDrag(std::string_view data);

}  // namespace kavro::tachy
