#pragma once
// Terrain model files: "<name>.nmt" (a 148-byte header, then grid nodes or
// triangle vertices, edges and triangles) and "<name>.xyz" (the terrain
// points as 52-byte point records). Little-endian, field by field.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/pointstore/pointstore.h"

namespace kavro::terrain {

inline constexpr double NoHeight = 1e20;
inline constexpr std::size_t NmtHeaderSize = 148;
inline constexpr std::size_t GridNodeSize = 5;
inline constexpr std::size_t TinVertexSize = 24;
inline constexpr std::size_t TinRecordSize = 16;
inline constexpr std::size_t XyzRecordSize = 52;

struct NmtHeader {
    double Step = 0;  // grid step; negative: a triangle model
    std::int32_t Nx = 0, Ny = 0;
    double Xmax = 0, Xmin = 0, Ymax = 0, Ymin = 0, Hmax = 0, Hmin = 0;
    std::int32_t Vertices = 0, Edges = 0, Triangles = 0;
    bool IsTriangles() const { return Step < 0; }
};

std::array<std::uint8_t, NmtHeaderSize> EncodeHeader(const NmtHeader& h);
NmtHeader DecodeHeader(std::span<const std::uint8_t, NmtHeaderSize> bytes);

struct GridNode {
    float H = 0;
    bool Inside = true;
};

// Nodes (i, j), i = 0..Nx along X from Xmin, j = 0..Ny along Y; X outer.
struct GridModel {
    NmtHeader Header;
    std::vector<GridNode> Nodes;

    double Dx() const { return (Header.Xmax - Header.Xmin) / Header.Nx; }
    double Dy() const { return (Header.Ymax - Header.Ymin) / Header.Ny; }
    GridNode& Node(int i, int j) { return Nodes[static_cast<std::size_t>(i) * (Header.Ny + 1) + j]; }
    const GridNode& Node(int i, int j) const { return Nodes[static_cast<std::size_t>(i) * (Header.Ny + 1) + j]; }
};

struct TinVertex {
    double X = 0, Y = 0, H = 0;
};
// V1 < V2; the triangles on the right and left of V1->V2, -2 outside.
struct TinEdge {
    std::int32_t V1 = 0, V2 = 0, Right = -1, Left = -1;
};
// Vertex indices A, B, C (edge indices while a model is built).
struct TinTriangle {
    std::array<std::int32_t, 3> V{};
};

struct TinModel {
    NmtHeader Header;
    std::vector<TinVertex> Vertices;
    std::vector<TinEdge> Edges;
    std::vector<TinTriangle> Triangles;
};

// Header extents and counts from the arrays; step -1.
void FillTinHeader(TinModel& m);

// Whole files as bytes.
std::vector<std::uint8_t> EncodeGridModel(const GridModel& m);
std::vector<std::uint8_t> EncodeTinModel(const TinModel& m);

// A model read back: exactly one of the two is set.
struct ModelFile {
    std::optional<GridModel> Grid;
    std::optional<TinModel> Tin;
};
// Nullopt for a damaged file: a short header, counts that the size does not
// hold, or vertex indices outside the vertex array.
std::optional<ModelFile> DecodeModel(std::span<const std::uint8_t> bytes);
std::optional<ModelFile> ReadModelFile(const std::string& path);

// Writes the bytes under a temporary name and renames; false on any error
// (nothing is left behind).
bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);

// "Błędna nazwa modelu lub błąd w czasie otwierania zbioru".
inline constexpr const char* BadModelFileText = "Błędna nazwa modelu lub błąd w czasie otwierania zbioru";

// A model or task name that stays a file name inside the project folder:
// not empty, no "/", "\", "..", nor control characters.
bool IsSafeFileName(const std::string& name);

// The .xyz point records.
std::vector<std::uint8_t> EncodeXyz(std::span<const PointRecord> points);
std::vector<PointRecord> DecodeXyz(std::span<const std::uint8_t> bytes);

}  // namespace kavro::terrain
