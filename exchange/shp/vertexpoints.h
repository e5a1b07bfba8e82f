#pragma once
// The points of imported vertices: an existing point of the table within
// the coordinate tolerance (X in [X - t, X + t), |dY| < t; the highest
// layer's when several layers have one), else a new helper point ("@" and
// its Id_p, layer 1). Helper points made on the way are found like the
// others, so vertices that meet share their point.
//
// New points are written through the import's batch.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/edits/importedits.h"

class Ttabele;

namespace kavro::exchange {

class VertexPoints {
public:
    // Reads the points of the table whose wyb is empty.
    VertexPoints(Ttabele& table, kavro::edits::ImportBatch& batch, double tolerance);
    ~VertexPoints();
    VertexPoints(const VertexPoints&) = delete;
    VertexPoints& operator=(const VertexPoints&) = delete;

    // The point at (x, y), which then hold its coordinates; a new helper
    // point of height h (1e20 none) when there is none (`created` set).
    std::int32_t PointAt(double& x, double& y, double h, bool& created);
    // The point within the tolerance, or -1.
    std::int32_t Find(double& x, double& y) const;
    // A new point at (x, y): numbered (layer 1, no code), or a helper point
    // when `number` is empty.
    std::int32_t Add(double x, double y, double h, const std::string& number);

    // Deferred helper points, for many vertices at once: the point at (x, y)
    // or a placeholder (below -1) of a helper point written by
    // WriteReserved, which Resolve turns into its Id_p.
    std::int32_t Reserve(double& x, double& y, double h, bool& created);
    // Appends the reserved helper points, several to a statement.
    void WriteReserved();
    std::int32_t Resolve(std::int32_t id) const;

private:
    struct Grid;
    kavro::edits::ImportBatch& batch_;
    std::vector<kavro::edits::ImportBatch::Spot> pending_;
    std::vector<std::int32_t> written_;  // Id_p of pending_[k]
    std::unique_ptr<Grid> grid_;
};

}  // namespace kavro::exchange
