/*
 * Writes terrain triangles into the map as closed objects whose corners share point rows. The
 * map's points are first read into a grid index. Then, under a single edit context, each corner is
 * looked up there and either takes the point found or appends a new one, which joins the index at
 * once. The three corners go into the table's vertex buffer, and VertexCount has to be set before
 * StoreObject turns the buffer into an object.
 */
#include "core/edits/meshedits.h"

#include <cmath>
#include <tuple>
#include <unordered_map>

#include "core/edits/editcontext.h"
#include "core/store/pointtable.h"

namespace kavro::edits {

using kavro::db::Table;
using kavro::db::Value;

namespace {

struct MeshPointRow {
    std::int32_t Id = 0;
    double X = 0, Y = 0;
    std::int64_t Marked = 0, Layer = 0;
};

// The table's points by the cell of the tolerance they lie in.
class MeshPointIndex {
public:
    // Zero, negative and NaN tolerances all fail the comparison and become 1e-9, so cell() never
    // divides by zero.
    explicit MeshPointIndex(double tolerance) : t_(tolerance > 0 ? tolerance : 1e-9) {}
    void add(const MeshPointRow& p) {
        if (!std::isfinite(p.X) || !std::isfinite(p.Y) || std::fabs(p.X) > 1e15 || std::fabs(p.Y) > 1e15) return;
        // The position is taken before the push, so it is the one the row is about to get.
        // Positions outlive a reallocation of rows_; a pointer returned by find() does not, so use
        // it before the next add().
        cells_[key(cell(p.X), cell(p.Y))].push_back(rows_.size());
        rows_.push_back(p);
    }
    const MeshPointRow* find(double x, double y) const {
        if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1e15 || std::fabs(y) > 1e15) return nullptr;
        const MeshPointRow* best = nullptr;
        const std::int64_t cx = cell(x), cy = cell(y);
        // Two points less than t_ apart lie at most one cell apart, so nine cells suffice. With t_
        // 0.5, x 1.1 is in cell 2 and a point at 0.9 in cell 1.
        for (std::int64_t dx = -1; dx <= 1; ++dx)
            for (std::int64_t dy = -1; dy <= 1; ++dy) {
                const auto it = cells_.find(key(cx + dx, cy + dy));
                if (it == cells_.end()) continue;
                for (std::size_t i : it->second) {
                    const MeshPointRow& p = rows_[i];
                    // Two cells may share a hash key, so the distance is tested on the real
                    // coordinates. A point exactly t_ away does not match.
                    if (!(std::fabs(p.X - x) < t_ && std::fabs(p.Y - y) < t_)) continue;
                    // The last layer searched wins; within it the first in X.
                    if (!best || std::tie(p.Marked, p.Layer) > std::tie(best->Marked, best->Layer) ||
                        (std::tie(p.Marked, p.Layer) == std::tie(best->Marked, best->Layer) &&
                         std::tie(p.X, p.Id) < std::tie(best->X, best->Id)))
                        best = &p;
                }
            }
        return best;
    }

private:
    // Rounding down keeps the cells equally wide across zero: with t_ 1, -0.3 falls in cell -1 and
    // 0.3 in cell 0.
    std::int64_t cell(double v) const { return static_cast<std::int64_t>(std::floor(v / t_)); }
    static std::uint64_t key(std::int64_t x, std::int64_t y) {
        return static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(y);
    }
    double t_;
    std::vector<MeshPointRow> rows_;
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> cells_;
};

std::int64_t meshIntegerOr(const kavro::db::Field& f, std::int64_t fallback) {
    return f.isNull() ? fallback : f.asInteger();
}

}  // namespace

MeshResult StoreTriangleMesh(Ttabele& table, std::int32_t layer, double tolerance,
                             std::span<const MeshTriangle> triangles) {
    MeshResult result;
    detail::requireWritable(table);
    MeshPointIndex index(tolerance);
    {
        Table p = table.Points.openAnother(kavro::db::OpenMode::ReadOnly);
        p.setIndex("");
        const bool hasMark = p.fieldIndex("wyb") >= 0;
        for (p.first(); p.hasCurrent();) {
            const kavro::db::Field x = p.field("x"), y = p.field("y");
            if (!x.isNull() && !y.isNull())
                index.add({static_cast<std::int32_t>(p.field("Id_p").asInteger()), x.asFloat(), y.asFloat(),
                           hasMark ? meshIntegerOr(p.field("wyb"), 0) : 0, meshIntegerOr(p.field("warstwa"), 0)});
            p.next();
            if (p.eof()) break;
        }
    }
    detail::EditContext ctx(table);
    {
        Table p = table.Points.openAnother();
        Table o = table.O.openAnother();
        o.setIndex("");
        for (const MeshTriangle& t : triangles) {
            for (std::size_t k = 0; k < 3; ++k) {
                double x = t.X[k], y = t.Y[k];
                std::int32_t id = 0;
                if (const MeshPointRow* m = index.find(x, y)) {
                    id = m->Id;
                    x = m->X;
                    y = m->Y;
                } else {
                    id = kavro::store::AppendHelperPoint(p, x, y);
                    p.edit();
                    p.field("warstwa").setInteger(layer);
                    // A height that is not finite, or reaches NoValue in size, is not written.
                    if (std::isfinite(t.H[k]) && std::fabs(t.H[k]) < kavro::store::NoValue) p.field("h").setFloat(t.H[k]);
                    p.field("Kod").setInteger(-1);
                    if (p.fieldIndex("kolor") >= 0) p.field("kolor").setInteger(-1);
                    p.field("kat").setFloat(0);
                    p.post();
                    // Neighbouring triangles meet in this entry: two that share an edge, away from
                    // existing points, make four new points and not six.
                    index.add({id, x, y, 0, layer});
                    ++result.NewPoints;
                }
                table.Vertices[k] = {id, x, y, 0};
            }
            table.VertexCount = 3;
            double area = 0;
            const std::int32_t idO = table.StoreObject(-1, layer, 0, 'z', true, area);
            result.ObjectIds.push_back(idO);
            if (t.Fill >= 0 && o.findRowId(idO)) {
                o.edit();
                o.field("wzor_kolor").setInteger(t.Fill);
                o.field("wzor").setInteger(1);
                o.post();
            }
        }
    }
    ctx.commit();
    return result;
}

}  // namespace kavro::edits
