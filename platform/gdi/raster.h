#pragma once
// The pixel sets of the canvas's primitives, computed only inside a bounding
// rectangle (the visible part of the device) so that far-away coordinates
// cost nothing.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/gdi/canvas.h"
#include "platform/gdi/region.h"

namespace kavro::gdi::detail {

struct PointF {
    double x = 0;
    double y = 0;
};

// Pixels (x, y) that lie inside the polygon, the vertices being pixel
// positions: left and top edges included, right and bottom excluded. Exact.
Region polygonRegion(std::span<const Point> points, FillMode mode, const Rect& bounds);

// The spans of polygonRegion handed one by one to put(context, y, x0, x1),
// row by row from the top and in order within a row, without a region.
struct SpanSink {
    void (*put)(void* context, int y, int x0, int x1);
    void* context;
};
void polygonSpans(std::span<const Point> points, FillMode mode, const Rect& bounds, SpanSink sink);

// The same for several closed polygons with real vertices filled together.
Region polygonsRegion(const std::vector<std::vector<PointF>>& polygons, FillMode mode, const Rect& bounds);

// Dash lengths of a one-pixel pen style, alternating on and off, starting on.
// Empty for solid.
std::span<const int> dashPattern(PenStyle style);

// The pixels of the one-pixel line from a to b without b. `phase` counts the
// pixels of the dash pattern laid before and moves on by the line's length.
// Pixels in the pattern's gaps go to `off` (when it is not null).
void linePixels(Point a, Point b, std::span<const int> pattern, long long& phase, const Rect& bounds,
                std::vector<Point>& on, std::vector<Point>* off);

// The pixels of the solid one-pixel line from a to b without b (those of
// linePixels, `phase` moving on as there) set to `value` in the rows of
// `bits`, where `clip` (if any) holds them; true when the line has pixels
// within the bounds.
bool plotLine(Point a, Point b, long long& phase, const Rect& bounds, std::uint32_t* bits,
              std::ptrdiff_t pixelsPerRow, std::uint32_t value, const Region* clip);

// The band that a pen `width` pixels wide (round ends and joins) covers along
// the polyline.
Region wideLineRegion(std::span<const Point> points, bool closed, int width, const Rect& bounds);
// The band of wideLineRegion for the open segment a-b, moved so that a is
// the origin, without bounds: one span on each row from `top` down. Kept
// from one call to the next, so that short segments are not stroked again.
struct SegmentBand {
    struct Row {
        std::int16_t x0, x1;  // first pixel, one past the last
    };
    int top = 0;
    std::vector<Row> rows;
};
// Null when the segment's band is not kept (a single point, long, far from
// the origin, where moving the outline might change its rounding, or not
// one span a row): take wideLineRegion then.
const SegmentBand* wideSegmentBand(Point a, Point b, int width);
// The bands of the segments points[0]-points[1], points[2]-points[3], ...
// stroked together: the union of their wideLineRegion bands, for segments
// whose two ends differ.
Region wideSegmentsRegion(std::span<const Point> pairs, int width, const Rect& bounds);

// Pixels whose centres lie inside the ellipse inscribed in the box (right
// and bottom are outer edges) with both radii grown by `grow` (may be negative).
Region ellipseRegion(const Rect& box, double grow, const Rect& bounds);
// The pixels of ellipseRegion(box, 0) that have a 4-neighbour outside it.
Region ellipseBorderRegion(const Rect& box, const Rect& bounds);
// Keeps the pixels of `ring` whose centres lie in the counter-clockwise
// sweep from the ray through `start` to the ray through `end`, both pixel
// positions, rays from the box's centre.
Region arcFilter(const Region& ring, const Rect& box, Point start, Point end);

// Per-pixel raster operations on 0x00RRGGBB values.
inline std::uint32_t rop2(PenMode mode, std::uint32_t p, std::uint32_t d) {
    unsigned c = static_cast<unsigned>(mode) - 1u;
    std::uint32_t r = 0;
    if (c & 8u) r |= p & d;
    if (c & 4u) r |= p & ~d;
    if (c & 2u) r |= ~p & d;
    if (c & 1u) r |= ~p & ~d;
    return r & 0x00FFFFFFu;
}

inline std::uint32_t rop3(std::uint8_t code, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
    std::uint32_t r = 0;
    for (unsigned i = 0; i < 8; ++i) {
        if (!(code & (1u << i))) continue;
        std::uint32_t m = ((i & 4u) ? p : ~p) & ((i & 2u) ? s : ~s) & ((i & 1u) ? d : ~d);
        r |= m;
    }
    return r & 0x00FFFFFFu;
}

// Whether a ternary operation reads the pattern, the source or the target.
inline bool rop3UsesPattern(std::uint8_t code) { return ((code >> 4) & 0x0F) != (code & 0x0F); }
inline bool rop3UsesSource(std::uint8_t code) { return ((code >> 2) & 0x33) != (code & 0x33); }

// Device hatch rows (most significant bit leftmost) of the hatched brush styles.
const std::uint8_t* hatchRows(BrushStyle style);

}  // namespace kavro::gdi::detail
