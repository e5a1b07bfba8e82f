#pragma once
// The model of the OpenGL 3-D view: vertices and faces with Windows colours
// ($BBGGRR), and the height colour ramp shared by both 3-D views.
#include <array>
#include <cstdint>
#include <vector>

#include "compute/terrain/modelfile.h"

namespace kavro::terrain::view3d {

// 1024 colours from blue through cyan, green and yellow to red; t in 0..1.
std::uint32_t HeightRampColor(double t);

inline constexpr std::uint32_t FlatModelColor = 0x00FFFF;

struct ModelVertex {
    double X = 0, Y = 0, Z = 0;  // x easting, y northing, z height
    std::int32_t Tag = 0;
};
struct ModelFace {
    std::array<std::int32_t, 4> V{};
    std::int32_t Count = 3;
    std::uint32_t Color = FlatModelColor;
};
struct TModelRec {
    std::vector<ModelVertex> Vertices;
    std::vector<ModelFace> Faces;
};

// Thinning step of a grid of the given node count for a view of about
// `target` nodes: round(sqrt(nodes div target)) + 1, halves to even.
int GridThinningStep(long long nodes, int target);

// The volume window's OpenGL view of a model file: a grid thinned to about
// 2000 nodes with quads, or every triangle of a triangle model.
TModelRec BuildViewModel(const ModelFile& model);

}  // namespace kavro::terrain::view3d
