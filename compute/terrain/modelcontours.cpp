/*
 * Cuts a terrain model into contour segments, thins point lines and lists map layers from the
 * layer table. A step, such as the one chosen from the contour settings, goes with the model to
 * the cutter, which turns each grid cell or triangle into a polygon and lets one routine append
 * its segments to a shared list. Thinning works in place on a line of points and is independent of
 * the cutting. The two layer lists read the same table but differ in filter and order.
 */
#include "compute/terrain/modelcontours.h"

#include <cctype>
#include <algorithm>
#include <cmath>

#include "core/services/geometry/geometry.h"
#include "core/store/Ttabele.h"

namespace kavro::terrain {

using kavro::edits::ContourPolygon;

// Classes are tried from 3 down to 1 and the first usable one wins; a class that is on but has a
// zero, negative or infinite interval is passed over. With class 3 off and class 2 on at 0.5, the
// step is 0.5 whatever class 1 holds.
double ModelContourStep(const kavro::edits::ContourSettings& s) {
    for (int i : {3, 2, 1}) {
        const kavro::edits::ContourClass& c = s.Classes[static_cast<std::size_t>(i)];
        if (c.On && c.Interval > 0 && std::isfinite(c.Interval)) return c.Interval;
    }
    return 1.0;
}

// Segments are returned only with the status Done: both early exits empty the list, so a caller
// never gets a partial set of contours. A model with neither part set gives Done and no segments.
ModelCut CutModel(const ModelFile& model, double step, const CutProgress& progress) {
    ModelCut cut;
    if (model.Grid) {
        const GridModel& g = *model.Grid;
        const int nx = g.Header.Nx, ny = g.Header.Ny;
        const double dx = g.Dx(), dy = g.Dy();
        for (int i = 0; i < nx; ++i) {
            for (int j = 0; j < ny; ++j) {
                // The corners run round the cell, not row by row, and must match the order of p.X
                // and p.Y below. Index i + 1 reaches Nx at most, which exists because there is one
                // more node than cells in each direction.
                const GridNode* n[4] = {&g.Node(i, j), &g.Node(i + 1, j), &g.Node(i + 1, j + 1), &g.Node(i, j + 1)};
                int valid = 0;
                for (const GridNode* k : n) valid += k->Inside ? 1 : 0;
                if (valid <= 2) continue;
                ContourPolygon p;
                p.Corners = 4;
                const double x0 = g.Header.Xmin + i * dx, x1 = g.Header.Xmin + (i + 1) * dx;
                const double y0 = g.Header.Ymin + j * dy, y1 = g.Header.Ymin + (j + 1) * dy;
                p.X = {x0, x1, x1, x0};
                p.Y = {y0, y0, y1, y1};
                for (int k = 0; k < 4; ++k) p.H[static_cast<std::size_t>(k)] = n[k]->H;
                if (!kavro::edits::CutPolygon(p, step, cut.Segments)) {
                    cut.State = ModelCut::Status::TooManyLevels;
                    cut.Segments.clear();
                    return cut;
                }
            }
            // Progress is called between columns only, so a stop takes effect once the current
            // column is finished. The triangle branch does not call it.
            if (progress && !progress(i + 1, nx)) {
                cut.State = ModelCut::Status::Stopped;
                cut.Segments.clear();
                return cut;
            }
        }
    } else if (model.Tin) {
        const TinModel& m = *model.Tin;
        for (const TinTriangle& t : m.Triangles) {
            ContourPolygon p;
            p.Corners = 3;
            const int order[3] = {0, 2, 1};
            for (int k = 0; k < 3; ++k) {
                const TinVertex& v = m.Vertices[static_cast<std::size_t>(t.V[static_cast<std::size_t>(order[k])])];
                p.X[static_cast<std::size_t>(k)] = v.X;
                p.Y[static_cast<std::size_t>(k)] = v.Y;
                p.H[static_cast<std::size_t>(k)] = v.H;
            }
            if (!kavro::edits::CutPolygon(p, step, cut.Segments)) {
                cut.State = ModelCut::Status::TooManyLevels;
                cut.Segments.clear();
                return cut;
            }
        }
    }
    return cut;
}

void GeneraliseContour(std::vector<std::array<double, 2>>& points, bool closed, int grads) {
    if (grads <= 0 || points.size() <= 2) return;
    if (closed) points.push_back(points.front());
    // Removing a vertex changes only its neighbours' angles: the examination
    // resumes at the vertex before it, as a restart from the front would.
    std::size_t i = 0;
    // The bound keeps the last but one vertex out of the test: with 5 points i takes 0 and 1, so
    // only vertices 1 and 2 can go.
    while (points.size() >= 3 && i + 2 < points.size() - 1) {
        const auto& a = points[i];
        const auto& c = points[i + 1];
        const auto& b = points[i + 2];
        const double angle = kavro::geometry::AngleAtPoint(b[0], b[1], a[0], a[1], c[0], c[1]);
        // Angles are in grads, 200 being straight. With grads = 5 a vertex at 196 is removed and
        // one at 194 stays. An angle that is not finite keeps its vertex.
        if (std::isfinite(angle) && angle >= 0 && angle <= 400 && std::fabs(200 - angle) < grads) {
            points.erase(points.begin() + static_cast<std::ptrdiff_t>(i + 1));
            if (i > 0) --i;
        } else {
            ++i;
        }
    }
    // Neither end is ever erased, so the point dropped here is still the copy of the first vertex
    // added above.
    if (closed) points.pop_back();
}

std::vector<LayerChoice> ContourLayerChoices(Ttabele& table) {
    std::vector<LayerChoice> out;
    if (!table.IsOpen() || !table.HasMapTables()) return out;
    kavro::db::Table opis = table.Opis.openAnother(kavro::db::OpenMode::ReadOnly);
    for (opis.first(); opis.hasCurrent();) {
        const kavro::db::Field nr = opis.field("Nr"), name = opis.field("Nazwa"), kind = opis.field("Typ_w");
        const std::string k = kind.isNull() ? std::string() : kind.asString();
        // Only the first letter counts, in either case; a null or empty type gives 0 and the layer
        // is kept. The unsigned cast is needed because tolower is undefined for negative char
        // values.
        const char c = k.empty() ? 0 : static_cast<char>(std::tolower(static_cast<unsigned char>(k[0])));
        if (!nr.isNull() && c != 'd' && c != 'u' && c != 'b')
            out.push_back({static_cast<std::int32_t>(nr.asInteger()), name.asString()});
        opis.next();
        if (opis.eof()) break;
    }
    return out;
}

std::vector<LayerChoice> MapLayersByNumber(Ttabele& table) {
    std::vector<LayerChoice> out;
    if (!table.IsOpen() || !table.HasMapTables()) return out;
    kavro::db::Table opis = table.Opis.openAnother(kavro::db::OpenMode::ReadOnly);
    for (opis.first(); opis.hasCurrent();) {
        const kavro::db::Field nr = opis.field("Nr"), name = opis.field("Nazwa");
        if (!nr.isNull()) out.push_back({static_cast<std::int32_t>(nr.asInteger()), name.isNull() ? "" : name.asString()});
        opis.next();
        if (opis.eof()) break;
    }
    // The stable sort leaves layers with equal numbers in table order.
    std::stable_sort(out.begin(), out.end(), [](const LayerChoice& a, const LayerChoice& b) { return a.Nr < b.Nr; });
    return out;
}

}  // namespace kavro::terrain
