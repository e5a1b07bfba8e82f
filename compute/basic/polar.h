#pragma once
// Polar computations over plain values: a station oriented on one or two
// reference points; mode 1 turns measured directions and distances into
// coordinates, mode 0 turns coordinates into the direction and distance at
// which to set the points out.
#include <functional>
#include <string>

#include "compute/basic/calcframe.h"
#include "core/services/geometry/geometry.h"
#include "core/services/sketch/sketch.h"

namespace kavro::polar {

using kavro::calc::NoValue;

inline constexpr int kPointRows = 550;
// Value indexes of a row. Control rows: V3 X, V4 Y, V6 direction to the
// reference (mode 1) or limb reading on it (mode 0). Point rows: V3, V4 the
// input (direction and distance, or X and Y), V5 H, V6, V7 the results.
enum : int { V3 = 0, V4 = 1, V5 = 2, V6 = 3, V7 = 4, kValues = 5 };
enum : int { Station = 0, Reference1 = 1, Reference2 = 2 };

struct PolarTask {
    int Mode = 1;  // 1 measures -> coordinates, 0 coordinates -> measures
    kavro::calc::RowList Control{3, kValues, -1};
    kavro::calc::RowList Points{kPointRows, kValues, V3};
    double Misclosure = NoValue;  // grads; NoValue with one reference
    void Clear();
};

// Stores a point; gives false when the point was not stored. `number`
// receives the number it was stored under.
using StoreFunction = std::function<bool(const PointRecord& point, std::string& number)>;

// Computes every point row up to the first without value 3: values 6 and 7
// and the misclosure. The control points and then the points with
// coordinates go through `store` (may be empty) in that order.
void ComputePolar(PolarTask& task, const kavro::geometry::GeometryOptions& options, const StoreFunction& store);

// Switches the mode: every point row's values 3, 4 are exchanged with 6, 7.
void SwitchMode(PolarTask& task, int mode);

// Leading point rows whose value 6 is present (at most kPointRows - 1).
int ReportRowCount(const PolarTask& task);

// Horizontal distance from the station to reference point 1; NoValue
// without coordinates.
double StationReferenceLength(const PolarTask& task);

// Renumbers the leading point rows with a number: prefix, then the running
// number (step >= 0; it grows by step) or the old number (step < 0), then
// the suffix, cut to 15 characters. Gives the count renumbered.
int RenumberPoints(PolarTask& task, long long first, long long step, const std::string& prefix,
                   const std::string& suffix);

// The sketch: station and references (marker "2"), points (marker "1"),
// lines station -> reference (style 1) and station -> point (style 2).
kavro::sketch::SketchData PolarSketch(const PolarTask& task);

// A point row enters the sketch and the map with these coordinates: the
// computed ones in mode 1, the given ones in mode 0; false when absent.
bool PointPosition(const PolarTask& task, int row, double& X, double& Y);

}  // namespace kavro::polar
