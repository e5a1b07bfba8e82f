#pragma once
// A CGM metafile in the binary encoding read into what drawings use:
// polylines and polygons (rectangles and polygon sets too), markers,
// circles and circular arcs, texts, each with its colour. Coordinates are
// the metafile's VDC, x east and y north. Other primitives are passed over
// and counted by class and id, the other elements passed over. What a file can make the reader hold is
// bounded by its own length and by the limits below.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kavro::cad {

inline constexpr std::size_t CgmMaxItems = 500'000;
inline constexpr std::int64_t CgmMaxVertices = 4'000'000;

struct CgmColour {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const CgmColour&, const CgmColour&) = default;
};

struct CgmPoint {
    double x = 0, y = 0;
};

struct CgmPolyline {
    std::vector<CgmPoint> points;  // two or more; a closed one without its closing point
    bool closed = false;
    CgmColour colour;
};

struct CgmMarker {
    CgmPoint at;
    CgmColour colour;
};

// A circle has start = 0 and end = 360; an arc runs counter-clockwise from
// start to end (degrees).
struct CgmArc {
    CgmPoint centre;
    double radius = 0;
    double start = 0, end = 360;
    bool circle = true;
    CgmColour colour;
};

struct CgmText {
    CgmPoint at;
    std::string text;  // UTF-8
    double height = 0;
    double angle = 0;  // of the base line, degrees
    CgmColour colour;
};

struct CgmDrawing {
    std::vector<CgmPolyline> polylines;
    std::vector<CgmMarker> markers;
    std::vector<CgmArc> arcs;
    std::vector<CgmText> texts;
    // Primitives not read, as "class/id".
    std::map<std::string, int> skipped;
    // Items past CgmMaxItems or vertices past CgmMaxVertices.
    int overLimit = 0;
    std::int64_t vertexCount = 0;
    // Set when the bytes are no binary metafile, or one cut short.
    std::string error;
};

CgmDrawing ReadCgm(std::string_view bytes);

}  // namespace kavro::cad
