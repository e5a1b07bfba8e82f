#pragma once
// The polar computation drawn into the map of the work table: a line from
// the station to each reference point (line type 37) and to each point (39),
// each labelled "-<distance>-, k=<measure>" beside its middle. The plan is
// plain values; StorePolarDrawing writes it into the map tables.
#include <cstdint>
#include <string>
#include <vector>

#include "compute/basic/polar.h"
#include "settings/optiondefaults.h"

class Ttabele;

namespace kavro::polar {

struct PolarMapLine {
    PointRecord from, to;
    std::int32_t lineType = 39;
    std::string text;
    double textX = NoValue, textY = NoValue;
    std::int32_t angle = 0;  // tenths of a degree
};

struct PolarDrawOptions {
    int xyDecimals = kavro::options::defaults::XYDecimals;
    int angleDecimals = kavro::options::defaults::AngleDecimals;
    double scale = 500;  // map scale denominator
};

// The lines of a task computed before; a point that coincides with the
// station gets no line.
std::vector<PolarMapLine> PlanPolarDrawing(const PolarTask& task, const PolarDrawOptions& options);

// Writes the lines as open objects on layer 1, their vertices linked to the
// points of their numbers where the table holds them, and the labels on
// layer 1 in `face`. Errors of the table reach the caller.
void StorePolarDrawing(Ttabele& table, const std::vector<PolarMapLine>& lines, const std::string& face);

}  // namespace kavro::polar
