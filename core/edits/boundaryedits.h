#pragma once
// Editing the shared boundaries of parcels and land use: a corner moved onto
// another point, a new corner put into a segment. Every ring that uses a
// changed segment follows (its links and its extents), so neighbouring
// parcels stay closed. Each operation writes in one transaction over the
// table's files (joining one already open on the point table); an error
// leaves the tables as they were and reaches the caller as
// kavro::db::DbError.
#include <cstdint>
#include <vector>

class Ttabele;

namespace kavro::edits {

// The boundaries a new corner splits, from the first parcel layer (Typ_w
// "d") and the first land-use layer ("u") of the layer table: 'w' when both
// are visible, 'd' or 'u' when only that one is, 0 when neither.
char VisibleBoundaryKinds(Ttabele& table);

// The segment between the points a and b for a boundary of `kind` ('d',
// 'u'): an existing one (of the other kind it becomes "w"), else a new cz
// row with the points' coordinates (1e20 for a missing point). Returns its
// Id; 0 for a ≤ 0, b ≤ 0 or a == b.
std::int32_t FindOrAddSegment(Ttabele& table, std::int32_t a, std::int32_t b, char kind);

// The corner `oldPoint` moves onto the point `newPoint`: every segment
// ending at it takes the new point and its position (the lower id first).
// A segment that then joins the same two points as another one is merged
// into it (the rings name the one left, which becomes "w" when their kinds
// differ); a segment whose other end is the new point shrinks to nothing
// and leaves its rings. The old point stays. Returns how many segments
// changed.
int MoveBoundaryCorner(Ttabele& table, std::int32_t oldPoint, std::int32_t newPoint);
// The same onto the point `newPoint` at (x, y), or for newPoint ≤ 0 onto a
// new helper point there (which stays even when no segment changes).
int MoveBoundaryCorner(Ttabele& table, std::int32_t oldPoint, std::int32_t newPoint, double x, double y);

// A new corner `newPoint` in the segment `czId` for the boundaries `kind`
// ('d', 'u' or 'w' both): the rings of that kind that use the segment run
// through the point instead, over two segments (the one that meets the
// ring's previous segment first). A segment no ring uses any more goes; one
// still used by the other kind keeps only that kind. False (nothing
// changed) for kind 0, a missing segment, or a point that is one of its
// ends.
bool SplitBoundarySegment(Ttabele& table, std::int32_t czId, std::int32_t newPoint, char kind);
// The same with the point `newPoint` at (x, y), or for newPoint ≤ 0 a new
// helper point there (which stays even when nothing is split).
bool SplitBoundarySegment(Ttabele& table, std::int32_t czId, std::int32_t newPoint, double x, double y, char kind);

// Deletes the boundary segment `czId` from the boundaries `kind` ('w' all,
// 'd' parcels, 'u' land use): every ring of that kind whose chain names the
// segment is deleted (its other segments stay as they are), then the segment
// goes when `kind` is 'w' or its own kind; a shared ("w") segment deleted
// from one kind keeps the other. A segment of the other single kind stays.
// Returns the o ids of the rings deleted; nothing for kind 0 or a missing
// segment.
std::vector<std::int32_t> DeleteBoundarySegment(Ttabele& table, std::int32_t czId, char kind);

}  // namespace kavro::edits
