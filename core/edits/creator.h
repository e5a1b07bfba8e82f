#pragma once
// The object creator: one object on the editable layer through the points a
// typed list names, joined in the typed order.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/store/Ttabele.h"

namespace kavro::edits {

struct CreatorRequest {
    std::string List;
    char Kind = 'z';               // 'z' closed, 'o' open, 'b' curve
    std::int32_t Layer = 0;        // the editable layer
    char LayerKind = 0;            // its Typ_w: 'd' and 'u' make a parcel or land use
    std::int32_t Colour = -1;      // -1: the layer's
    // Finds a point by number (cut to 15 characters): its vertex, none
    // when there is no such point.
    std::function<std::optional<VertexEntry>(const std::string& number)> Lookup;
};

struct CreatorResult {
    enum class Status {
        TooFew,    // fewer than two points found: nothing written
        TooMany,   // more points than an object holds: nothing written
        Stored,
    };
    Status State = Status::TooFew;
    int Found = 0;
    std::int32_t IdO = 0;
    char Kind = 0;
};

// The most numbers one list may name.
inline constexpr std::size_t kCreatorListLimit = 100000;

// Looks the numbers up, and with two points or more writes the object (with
// its layer's data-set row, line type 0, the colour) in one transaction. A
// list naming more than kCreatorListLimit numbers is refused like an object
// too large (TooMany). Errors of the table reach the caller as
// kavro::db::DbError with nothing written.
CreatorResult BuildTypedObject(Ttabele& table, const CreatorRequest& request);

}  // namespace kavro::edits
