#pragma once
// The display range of a map: rows wholly outside a rectangle get their wyb
// mark, so that the renderer and the tools leave them out; rows inside, or
// every row when the range is lifted, lose it. One transaction; errors reach
// the caller as kavro::db::DbError.
#include <cstdint>

class Ttabele;

namespace kavro::edits {

// Whole metres: southern, western, northern and eastern edge.
struct DisplayRange {
    std::int32_t MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
    bool operator==(const DisplayRange&) const = default;
};

// `on` false clears every mark. Otherwise a segment is kept when one of its
// ends (rounded to whole metres) lies in the range, a text and an object when
// their boxes (rounded) overlap it, a point when it lies in it, the edges
// counting as inside; the others are marked (points with 0). Rows whose mark
// is already right are not written.
void ApplyDisplayRange(Ttabele& table, bool on, const DisplayRange& range);

}  // namespace kavro::edits
