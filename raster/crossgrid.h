#pragma once
// The grid of crosses of a scanned map sheet: a cross every 10 cm of the
// sheet (scale / 10 map units on the ground), predicted on the raster from
// control point row 1 (the lower-left cross) and, when complete, row 2 (the
// upper-right cross).
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "raster/rasterfit.h"

namespace kavro::raster {

// The node table holds 6 x 9 crosses: at most 5 squares along X and 8 along Y.
inline constexpr int kGridNodesX = 6;
inline constexpr int kGridNodesY = 9;
inline constexpr int kGridMaxKx = kGridNodesX - 1;
inline constexpr int kGridMaxKy = kGridNodesY - 1;

struct GridParameters {
    std::int32_t scale = 1000;
    int kx = 5;  // squares along X (north)
    int ky = 8;  // squares along Y (east)
};

// The counts the grid can hold: scale at least 1, kx 1 to 5, ky 1 to 8.
GridParameters LimitGridParameters(GridParameters p);

struct TGridNode {
    double TerrainX = 0, TerrainY = 0;
    std::int32_t RasterX = 0, RasterY = 0;
};

struct CrossGrid {
    bool built = false;
    int kx = 0, ky = 0;    // squares of the panel
    double rotation = 0;   // grads
    double scale = 0;      // raster pixels per map unit
    // node(J, K), J = 1..6 along X, K = 1..9 along Y.
    std::array<TGridNode, kGridNodesX * kGridNodesY> nodes{};
    // Panel buttons clicked before (red), row i = 1..kx+1 from the top, column j = 1..ky+1.
    std::array<bool, kGridNodesX * kGridNodesY> red{};

    TGridNode& node(int J, int K) { return nodes[static_cast<std::size_t>((J - 1) * kGridNodesY + (K - 1))]; }
    const TGridNode& node(int J, int K) const {
        return nodes[static_cast<std::size_t>((J - 1) * kGridNodesY + (K - 1))];
    }
    bool& redAt(int i, int j) { return red[static_cast<std::size_t>((i - 1) * kGridNodesY + (j - 1))]; }
    bool buttonExists(int i, int j) const { return built && i >= 1 && i <= kx + 1 && j >= 1 && j <= ky + 1; }
    // The node of panel button (i, j): the top row is the north edge.
    int nodeJ(int i) const { return kx + 2 - i; }
    // Button name and tag: "btn_sia" + (10i + j).
    static std::string buttonName(int i, int j) { return "btn_sia" + std::to_string(10 * i + j); }
    // Panel size in pixels.
    int panelWidth() const { return std::max(18 * ky + 20, 142); }
    int panelHeight() const { return 18 * kx + 38; }
};

enum class CrossGridOutcome {
    Ok,
    Row1Incomplete,  // row 1 lacks a coordinate
    SamePlace,       // row 2 lies at row 1's terrain position
};

inline constexpr const char* kCrossGridRow1Message =
    "W dwóch pierwszych wierszach powinny być już wprowadzone: lewy dolny i prawy górny róg siatki kwadratów (lub "
    "tylko lewy dolny jeśli raster jest poziomy i docięty do ramki sekcyjnej)";

// Computes all 6 x 9 nodes. rasterWidth: bitmap width in pixels (used when
// row 2 is incomplete). The parameters are limited first.
CrossGridOutcome BuildCrossGrid(const FitRows& rows, int rasterWidth, GridParameters params, CrossGrid& out);

// The second click on a cross: the row whose terrain coordinates equal the
// node's, else the first row with all four coordinates absent, which gets
// them. -1 when neither exists.
int EnterCrossIntoRows(FitRows& rows, const TGridNode& node);

}  // namespace kavro::raster
