#pragma once
// "Kopiuj": the points of the highlighted element and of every marked
// element into the point clipboard, each record's last field holding how the
// point stood in its element:
//   0 a point copied for itself; 1 a vertex of a chain, the first end of a
//   segment, a corner of a parcel or land-use ring; 2 the last vertex of an
//   open chain, the second end of a segment; 3 the last vertex of a closed
//   chain, a closing corner of a ring; -1 a box corner of an `l` element;
//   role + 256: the point was copied earlier in the same command.
// Vertices without a point give records without number and code.
#include <cstddef>
#include <cstdint>

class TPolStr;

namespace kavro::mapwindow {

class MapController;

inline constexpr std::int32_t kCopiedAgain = 256;

// Empties the clipboard and copies; the number of records.
std::size_t CopySelectionToPointClipboard(MapController& map, TPolStr& clipboard);

}  // namespace kavro::mapwindow
