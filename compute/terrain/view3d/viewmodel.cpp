/*
 * Turns a terrain model into coloured vertices and faces for drawing. BuildViewModel fills the
 * vertices first and tracks the lowest and highest height on the way, because rampOf scales a
 * face's mean height to that range before HeightRampColor picks the colour. A grid is thinned by
 * GridThinningStep, while triangles are taken as they are.
 */
#include "compute/terrain/view3d/viewmodel.h"

#include <cmath>

namespace kavro::terrain::view3d {

std::uint32_t HeightRampColor(double t) {
    if (!std::isfinite(t)) return 0xFFFFFF;
    // The ramp index splits into a quarter (high byte) and a position within it (low byte). For t
    // = 0.25, 255.75 rounds to 256, so hi is 1, lo is 0 and the result is 0xFFFF00; t = 1 gives
    // 1023 and 0x0000FF.
    const double scaled = std::nearbyint(t * 1023.0);  // ties to even
    if (scaled < 0 || scaled > 65535) return 0xFFFFFF;
    const auto k = static_cast<std::uint32_t>(scaled);
    const std::uint32_t hi = (k >> 8) & 0xFF, lo = k & 0xFF;
    switch (hi) {
    case 0: return 0xFF0000 + lo * 0x100;
    case 1: return 0xFFFF00 - lo * 0x10000;
    case 2: return 0x00FF00 + lo;
    case 3: return 0x00FFFF - lo * 0x100;
    default: return 0xFFFFFF;
    }
}

int GridThinningStep(long long nodes, int target) {
    // 10201 nodes against 2000 give q = 5, whose root 2.24 rounds to 2, so the step is 3. The
    // added 1 keeps the step above zero for small grids.
    const long long q = nodes / target;
    return static_cast<int>(std::nearbyint(std::sqrt(static_cast<double>(q)))) + 1;
}

namespace {

std::uint32_t rampOf(double mean, double lo, double hi) {
    if (!(lo < hi)) return FlatModelColor;
    return HeightRampColor((mean - lo) / (hi - lo));
}

}  // namespace

TModelRec BuildViewModel(const ModelFile& model) {
    TModelRec rec;
    double lo = 1e20, hi = -1e20;
    if (model.Grid) {
        const GridModel& g = *model.Grid;
        const int nx = g.Header.Nx, ny = g.Header.Ny;
        if (nx <= 0 || ny <= 0) return rec;
        const int w = GridThinningStep(static_cast<long long>(nx + 1) * (ny + 1), 2000);
        // Both counts must match the passes of the vertex loops, since the face indices below are
        // computed from cols: with 4 columns the first quad is 0, 1, 5, 4.
        const int rows = nx / w + 1, cols = ny / w + 1;
        const double dX = g.Dx(), dY = g.Dy();
        rec.Vertices.reserve(static_cast<std::size_t>(rows) * cols);
        for (int i = 0; i <= nx; i += w)
            for (int j = 0; j <= ny; j += w) {
                const double z = g.Node(i, j).H;
                rec.Vertices.push_back({g.Header.Ymin + j * dY, g.Header.Xmin + i * dX, z, 0});
                lo = std::min(lo, z);
                hi = std::max(hi, z);
            }
        rec.Faces.reserve(static_cast<std::size_t>(rows - 1) * (cols - 1));
        for (int r = 1; r < rows; ++r)
            for (int c = 1; c < cols; ++c) {
                ModelFace f;
                f.V = {(r - 1) * cols + c - 1, (r - 1) * cols + c, r * cols + c, r * cols + c - 1};
                f.Count = 4;
                double sum = 0;
                for (int v : f.V) sum += rec.Vertices[static_cast<std::size_t>(v)].Z;
                f.Color = rampOf(sum / 4, lo, hi);
                rec.Faces.push_back(f);
            }
    } else if (model.Tin) {
        const TinModel& t = *model.Tin;
        rec.Vertices.reserve(t.Vertices.size());
        for (const TinVertex& v : t.Vertices) {
            rec.Vertices.push_back({v.Y, v.X, v.H, 0});
            lo = std::min(lo, v.H);
            hi = std::max(hi, v.H);
        }
        rec.Faces.reserve(t.Triangles.size());
        for (const TinTriangle& tr : t.Triangles) {
            ModelFace f;
            // The fourth index repeats the first to fill the array; Count tells that three are
            // used.
            f.V = {tr.V[0], tr.V[1], tr.V[2], tr.V[0]};
            f.Count = 3;
            double sum = 0;
            for (int k = 0; k < 3; ++k) sum += t.Vertices[static_cast<std::size_t>(tr.V[k])].H;
            f.Color = rampOf(sum * 0.333333333, lo, hi);
            rec.Faces.push_back(f);
        }
    }
    return rec;
}

}  // namespace kavro::terrain::view3d
