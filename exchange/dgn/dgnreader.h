#pragma once
// A MicroStation V7 design file read into its drawable elements, in master
// units (metres) with the global origin applied. No tables, no windows.
//
// Only a V7 design is read: its first element must be the control block
// (08 or C8, 09, FE 02); a V8 design (an OLE compound file) is refused by
// name. Complex chains and shapes come back as one element of their joined
// components. Every count a file gives is checked against the bytes it
// occupies, so what a file makes the reader allocate stays below its size.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kavro::dgn {

enum class DgnKind { Line, LineString, Shape, Curve, Circle, Arc, Text };

struct DgnPoint {
    double x = 0, y = 0, z = 1e20;  // east, north, height (3-D only)
};

struct DgnItem {
    DgnKind kind = DgnKind::Line;
    int level = 0;   // 0-63
    int colour = 0;  // colour index
    int style = 0;   // 0-7
    int weight = 0;  // 0-31
    bool deleted = false;
    // Line, line string, curve: the vertices; shape: the ring without its
    // repeated first vertex; circle: the centre; arc: start, end, middle.
    std::vector<DgnPoint> points;
    double radius = 0;      // circle
    std::string text;       // UTF-8
    double height = 0;      // text height, master units
    double angle = 0;       // text rotation, whole degrees
};

// A level and the symbology its first element had.
struct DgnLevel {
    int level = 0;
    int colour = 0;         // colour index
    std::uint32_t rgb = 0;  // 0x00BBGGRR from the colour table current then
    int weight = 0;
    int style = 0;
};

struct DgnDesign {
    std::string error;  // empty when the file was read
    bool threeD = false;
    double uorPerMaster = 0;
    double offsetX = 0, offsetY = 0;
    std::vector<DgnItem> items;
    std::map<int, DgnLevel> levels;
    std::vector<int> styles;  // line styles met, ascending
    int elements = 0;         // drawable elements counted, deleted ones too
    // Elements left out, by the reason (kept for the user).
    std::map<std::string, int> skipped;
};

// A colour table (256 entries 0x00BBGGRR, entry 0 the background) from
// 768 bytes of R, G, B triples; all black from fewer.
std::array<std::uint32_t, 256> DgnColourTable(std::string_view bytes);

// Reads the design; `colours` is the table in use until the design's own
// colour table element.
DgnDesign ReadDgn(std::string_view bytes, const std::array<std::uint32_t, 256>& colours);

// Entries of the map's vertex buffer: longer joined elements are left out.
inline constexpr std::size_t DgnMaxVertices = 5117;

}  // namespace kavro::dgn
