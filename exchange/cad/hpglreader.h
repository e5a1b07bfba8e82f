#pragma once
// An HPGL/2 plot file read into polylines. One plotter unit is 0.025 mm;
// coordinates come out in millimetres of the plot, which the drawing import
// takes as map units: x east, y north.
//
// Read: IN, SP, PU, PD, PA, PR; LB's text and escape sequences are passed
// over, every other instruction is skipped with its parameters and counted
// by name.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kavro::cad {

inline constexpr double HpglUnitMm = 0.025;
// The most vertices one polyline keeps; a longer pen-down run goes on in
// the next polyline from the last vertex kept.
inline constexpr std::size_t HpglMaxPolylineVertices = 5116;

struct HpglPoint {
    double x = 0, y = 0;
};

struct HpglPolyline {
    int pen = 1;
    std::vector<HpglPoint> vertices;  // two or more
    bool closed = false;              // ends where it starts
};

struct HpglDrawing {
    std::vector<HpglPolyline> polylines;
    // Instructions not read, by mnemonic.
    std::map<std::string, int> skipped;
    int splitPolylines = 0;
    std::int64_t vertexCount = 0;
};

HpglDrawing ReadHpgl(std::string_view bytes);

}  // namespace kavro::cad
