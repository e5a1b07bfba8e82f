#pragma once
// Contours of a terrain model file: grid cells and triangles cut at the
// contour levels into segments, the thinning of chained lines, the classes
// of the volume window, and the map layers a contour may go to.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "compute/terrain/modelfile.h"
#include "core/edits/contours.h"

class Ttabele;

namespace kavro::terrain {

// The cutting step: the supplementary interval when its class is on, else
// the auxiliary, else the continuous one, else 1 (the index class never
// sets it). Classes in the order index, continuous, auxiliary, supplementary.
double ModelContourStep(const kavro::edits::ContourSettings& s);

struct ModelCut {
    enum class Status { Done, TooManyLevels, Stopped };
    Status State = Status::Done;
    std::vector<kavro::edits::ContourSegment> Segments;
};

// Progress after each grid column (1-based); false stops the run.
using CutProgress = std::function<bool(int column, int columns)>;

// Every grid cell with at least three valid nodes as the quadrilateral
// (i, j), (i+1, j), (i+1, j+1), (i, j+1) with its stored heights, or every
// triangle A, B, C as the polygon A, C, B, cut at the levels k x step.
ModelCut CutModel(const ModelFile& model, double step, const CutProgress& progress = {});

// Removes inner vertices where the line turns by less than `grads` from
// straight, from the front again after each removal; the first, the last
// and the last but one vertex stay. A closed line is thinned as the ring
// back to its first vertex.
void GeneraliseContour(std::vector<std::array<double, 2>>& points, bool closed, int grads);

struct LayerChoice {
    std::int32_t Nr = 0;
    std::string Name;
};
// The map's layers in the layer table's order, without parcel, land-use
// and building layers (Typ_w "d", "u", "b").
std::vector<LayerChoice> ContourLayerChoices(Ttabele& table);
// Every layer of the map in the order of Nr.
std::vector<LayerChoice> MapLayersByNumber(Ttabele& table);

}  // namespace kavro::terrain
