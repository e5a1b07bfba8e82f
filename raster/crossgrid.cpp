/*
 * Predicts where the crosses of a map sheet fall on its scan and carries a chosen cross into the
 * control point table. BuildCrossGrid finds rotation and pixels per map unit from the first two
 * rows, or from the raster width when the second is incomplete, and lays out the nodes from row 1.
 * EnterCrossIntoRows then copies a node's terrain coordinates into a row.
 */
#include "raster/crossgrid.h"

#include <algorithm>
#include <cmath>

#include "core/services/geometry/geometry.h"
#include "map/graphics/graphics.h"

namespace kavro::raster {

namespace {
constexpr double Rho = 63.66197724;
using kavro::geometry::AzimuthGrads;
using kavro::geometry::Distance;
}

GridParameters LimitGridParameters(GridParameters p) {
    p.scale = std::max<std::int32_t>(p.scale, 1);
    p.kx = std::clamp(p.kx, 1, kGridMaxKx);
    p.ky = std::clamp(p.ky, 1, kGridMaxKy);
    return p;
}

CrossGridOutcome BuildCrossGrid(const FitRows& rows, int rasterWidth, GridParameters params, CrossGrid& out) {
    if (rows.empty() || !rows[0].HasTerrainPoint() || !rows[0].HasRasterPoint()) return CrossGridOutcome::Row1Incomplete;
    // Limiting comes first because it keeps step and params.ky above zero for the division in the
    // one-row case.
    params = LimitGridParameters(params);
    const TFitPoint& p1 = rows[0];
    CrossGrid g;
    g.kx = params.kx;
    g.ky = params.ky;
    const double step = params.scale / 10.0;
    double r = 0, a = 0;
    if (rows.size() > 1 && rows[1].HasTerrainPoint() && rows[1].HasRasterPoint()) {
        const TFitPoint& p2 = rows[1];
        const double terrain = Distance(true, p1.TerrainX, p1.TerrainY, p2.TerrainX, p2.TerrainY, 1e20, 1e20);
        if (!(terrain > 0)) {
            // The old panel has lost its buttons already.
            out = CrossGrid{};
            return CrossGridOutcome::SamePlace;
        }
        r = AzimuthGrads(p1.RasterX, p1.RasterY, p2.RasterX, p2.RasterY) -
            AzimuthGrads(p1.TerrainX, p1.TerrainY, p2.TerrainX, p2.TerrainY);
        a = Distance(true, p1.RasterX, p1.RasterY, p2.RasterX, p2.RasterY, 1e20, 1e20) / terrain;
    } else {
        // Without a second point the sheet is taken as level and ky squares wide: 8000 pixels at
        // scale 1000 and ky 8 give 8000 / (8 * 100) = 10 pixels per map unit.
        a = rasterWidth / (params.ky * step);
    }
    g.rotation = r;
    g.scale = a;
    const double e = a * step;
    for (int J = 1; J <= kGridNodesX; ++J) {
        TGridNode& first = g.node(J, 1);
        first.TerrainX = p1.TerrainX + (J - 1) * step;
        first.TerrainY = p1.TerrainY;
        first.RasterX = RoundToInt(std::cos(r / Rho) * e * (J - 1) + p1.RasterX);
        first.RasterY = RoundToInt(std::sin(r / Rho) * e * (J - 1) + p1.RasterY);
        for (int K = 2; K <= kGridNodesY; ++K) {
            TGridNode& n = g.node(J, K);
            n.TerrainX = first.TerrainX;
            n.TerrainY = p1.TerrainY + (K - 1) * step;
            // Adding 100 grads turns by a right angle, so at r = 0 K runs along RasterY while J
            // runs along RasterX.
            n.RasterX = RoundToInt(std::cos((r + 100) / Rho) * e * (K - 1) + first.RasterX);
            n.RasterY = RoundToInt(std::sin((r + 100) / Rho) * e * (K - 1) + first.RasterY);
        }
    }
    g.built = true;
    // Replaces the old grid whole, its red marks included. When row 1 is incomplete, out keeps its
    // former content.
    out = g;
    return CrossGridOutcome::Ok;
}

int EnterCrossIntoRows(FitRows& rows, const TGridNode& node) {
    // Exact comparison finds a row filled from this node earlier, since its coordinates were
    // copied unchanged; a repeated click then adds no second row.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].TerrainX == node.TerrainX && rows[i].TerrainY == node.TerrainY) return static_cast<int>(i);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        TFitPoint& r = rows[i];
        if (!FitHasValue(r.TerrainX) && !FitHasValue(r.TerrainY) && !FitHasValue(r.RasterX) && !FitHasValue(r.RasterY)) {
            r.TerrainX = node.TerrainX;
            r.TerrainY = node.TerrainY;
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace kavro::raster
