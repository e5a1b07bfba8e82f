/*
 * Turns filtered records into a coloured triangle mesh. Accepted records feed the triangulator,
 * whose sorted points become the vertices, so the triangle indices fit them unchanged. The height
 * extremes are gathered over all vertices before any face is coloured, because the colour depends
 * on both.
 */
#include "compute/terrain/view3d/pointmodel.h"

#include "compute/terrain/view3d/delaunay.h"

namespace kavro::terrain::view3d {

std::optional<PointModel> BuildPointModel(int kind, const std::vector<SourceRecord>& records, const std::string& objectFilter,
                                          double exaggeration, bool secondColumn) {
    PointModel out;
    TDelaunay d;
    const std::string prefix = objectFilter + "_";
    for (const SourceRecord& r : records) {
        if (kind == 2 && (r.Helper == HelperPointValue || !r.Marked)) continue;
        // The prefix carries the underscore, so the filter "Dz" refuses "Dz1_4".
        if (!objectFilter.empty() && r.Object.compare(0, prefix.size(), prefix) != 0) continue;
        if (!r.Y || !r.X || !r.First || *r.Y >= 1e15 || *r.X >= 1e15 || *r.First >= 1e15) continue;
        double v = *r.First;
        if (kind == 1 && secondColumn) {
            if (!r.Second) continue;
            v = *r.Second - *r.First;
        }
        d.AddPoint(*r.Y, *r.X, v * exaggeration);
        ++out.Counted;
    }
    if (out.Counted <= 2) return std::nullopt;
    d.Run();
    for (const DelaunayPoint& p : d.Points()) {
        out.Model.Vertices.push_back({p.X, p.Y, p.Z, 0});
        out.Lowest = std::min(out.Lowest, p.Z);
        out.Highest = std::max(out.Highest, p.Z);
    }
    for (const auto& t : d.Triangles()) {
        ModelFace f;
        f.V = {t[0], t[1], t[2], t[0]};
        f.Count = 3;
        const double mean = (d.Points()[static_cast<std::size_t>(t[0])].Z + d.Points()[static_cast<std::size_t>(t[1])].Z +
                             d.Points()[static_cast<std::size_t>(t[2])].Z) / 3;
        // The mean of three corners lies between the extremes, so the ramp gets 0 to 1: corners
        // 10, 20 and 30 in a range of 10 to 30 give 0.5. Equal extremes would divide by zero.
        f.Color = out.Lowest < out.Highest ? HeightRampColor((mean - out.Lowest) / (out.Highest - out.Lowest)) : FlatModelColor;
        out.Model.Faces.push_back(f);
    }
    return out;
}

}  // namespace kavro::terrain::view3d
