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
#include <string>

class TPolStr;

namespace kavro::mapwindow {

class MapController;

inline constexpr std::int32_t kCopiedAgain = 256;

// Empties the clipboard and copies; the number of records. The progress
// gauge is reset and hidden afterwards, however the copy ends.
std::size_t CopySelectionToPointClipboard(MapController& map, TPolStr& clipboard);

// "Kopiuj do schowka": draws the current view of `map` into the metafile
// `clipFile` (with no map, the file of the previous copy is used as it
// is), then puts that file on the system clipboard as a plain Windows
// metafile ("image/x-wmf"), with its picture (played at its own size on a
// 96 dpi screen, on white) as the clipboard's image. A
// file that cannot be written or read is reported and leaves the
// clipboard as it was; false then.
bool CopyMapToClipboard(MapController* map, const std::string& clipFile);

}  // namespace kavro::mapwindow
