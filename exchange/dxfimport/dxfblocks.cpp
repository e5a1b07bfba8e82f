/*
 * Replaces each block insert of a drawing by copies of the block's entities, moved to where the
 * insert puts them. ExpandInserts hands the entities one by one to an Expander, which copies plain
 * ones and walks inserts recursively, multiplying the placements on the way down. Circles and arcs
 * that a placement would distort become polylines. Depth, entity and vertex limits bound the walk,
 * and what they or unknown blocks leave out is counted in the totals and noted among the skipped
 * kinds.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "exchange/dxfimport/dxfreader.h"
#include "platform/text/codepage.h"

namespace kavro::dxf {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Vertices of a circle scaled unevenly into a polyline.
constexpr int kCircleVertices = 72;

// Written with negated comparisons so that a NaN, which fails both, counts as absent too.
bool absent(double v) { return !(v < Absent) || !(v > -Absent); }

// x' = a x + b y + e, y' = c x + d y + f, z' = sz z + dz.
struct Placement {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    double sz = 1, dz = 0;

    // This placement after `inner`.
    Placement after(const Placement& in) const {
        // A matrix product in which `in` acts first, so the order matters: an outer scale of 2
        // with shift 10 over an inner shift of 3 gives e = 2 * 3 + 10 = 16.
        Placement o;
        o.a = a * in.a + b * in.c;
        o.b = a * in.b + b * in.d;
        o.c = c * in.a + d * in.c;
        o.d = c * in.b + d * in.d;
        o.e = a * in.e + b * in.f + e;
        o.f = c * in.e + d * in.f + f;
        o.sz = sz * in.sz;
        o.dz = sz * in.dz + dz;
        return o;
    }
    // Negative when the placement mirrors: scales of -1 and 1 give -1. Arcs and bulges then have
    // to turn the other way.
    double det() const { return a * d - b * c; }
    // Lengths along the drawing's x and y axes scaled by.
    double scaleX() const { return std::hypot(a, c); }
    double scaleY() const { return std::hypot(b, d); }
    // Whether circles stay circles: the axes stay at right angles and of one
    // scale.
    bool similar() const {
        // The tolerance follows the scale, so large and tiny drawings are judged alike. Lengths
        // and the dot product ignore the sign, so a plain mirror still counts as similar.
        const double sx = scaleX(), sy = scaleY();
        const double tol = 1e-9 * std::max(sx, sy);
        return std::abs(sx - sy) <= tol && std::abs(a * b + c * d) <= tol * std::max(sx, sy);
    }
    // The rotation of the x axis, degrees.
    double rotation() const { return std::atan2(c, a) * 180.0 / kPi; }
    // The rotation of the y axis, degrees: a text keeps reading upright
    // through a mirror in x.
    double textRotation() const { return std::atan2(-b, d) * 180.0 / kPi; }

    void apply(DxfVertex& v) const {
        if (absent(v.x) || absent(v.y)) {
            v.x = v.y = Absent;
            return;
        }
        // Both old values are needed for the new y, and v.x is overwritten first.
        const double x = v.x, y = v.y;
        v.x = a * x + b * y + e;
        v.y = c * x + d * y + f;
        if (!absent(v.z)) v.z = sz * v.z + dz;
        // A product that overflows makes the point absent instead of passing infinity on.
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) v.x = v.y = Absent;
        if (det() < 0) v.bulge = -v.bulge;
    }
};

// One insert's placement of its block: base point to the origin, scale,
// rotation, then to the insertion point, shifted to column i, row j.
Placement insertPlacement(const DxfEntity& in, const DxfBlock& block, int column, int row) {
    const double r = in.angle1 * kPi / 180.0;
    const double cs = std::cos(r), sn = std::sin(r);
    const double sx = in.scaleX, sy = in.scaleY;
    Placement p;
    p.a = cs * sx;
    p.b = -sn * sy;
    p.c = sn * sx;
    p.d = cs * sy;
    // Columns and rows run along the insert's rotated axes.
    const double ox = column * in.columnSpacing, oy = row * in.rowSpacing;
    const double px = absent(in.at.x) ? 0 : in.at.x, py = absent(in.at.y) ? 0 : in.at.y;
    const double pz = absent(in.at.z) ? 0 : in.at.z;
    // Subtracting the transformed base point makes it land on the insertion point. With scale 2,
    // base x 5 and insertion x 100, e is 100 - 10 = 90, and x = 5 goes to 2 * 5 + 90 = 100.
    p.e = px + cs * ox - sn * oy - (p.a * block.baseX + p.b * block.baseY);
    p.f = py + sn * ox + cs * oy - (p.c * block.baseX + p.d * block.baseY);
    p.sz = in.scaleZ;
    p.dz = pz - in.scaleZ * block.baseZ;
    return p;
}

// Serves one drawing: `blocks_` points into it and the other members are references, so all of
// them must outlive the object.
class Expander {
public:
    Expander(const DxfDrawing& d, DxfDrawing& out, DxfExpandTotals& totals, const DxfExpandLimits& limits)
        : out_(out), totals_(totals), limits_(limits) {
        // The first definition of a name wins, without regard to case.
        for (const DxfBlock& b : d.blocks) blocks_.emplace(kavro::text::foldCase(b.name), &b);
    }

    void top(const DxfEntity& e) {
        if (e.kind != DxfKind::Insert) {
            // Entities outside blocks are copied as they are and do not use up the limits, which
            // count only what inserts produce.
            out_.vertexCount += static_cast<std::int64_t>(e.vertices.size());
            out_.entities.push_back(e);
            return;
        }
        insert(e, Placement{}, 0);
    }

private:
    struct Inherited {
        const std::string* layer = nullptr;
        int colour = 256;
    };

    // Steps count the placements and the entities walked, so that empty
    // blocks inserted in rows and columns cannot make the walk run on.
    bool room(std::size_t vertices) {
        ++steps_;
        // Strictly below the entity limit, since one more is about to be added; the vertex test
        // already includes the new ones.
        return entities_ < limits_.entities && steps_ <= 4 * limits_.entities &&
               vertices_ + static_cast<std::int64_t>(vertices) <= limits_.vertices;
    }

    void push(DxfEntity e) {
        entities_ += 1;
        vertices_ += static_cast<std::int64_t>(e.vertices.size());
        out_.vertexCount += static_cast<std::int64_t>(e.vertices.size());
        out_.entities.push_back(std::move(e));
    }

    void insert(const DxfEntity& in, const Placement& outer, int depth) {
        const auto it = blocks_.find(kavro::text::foldCase(in.block));
        if (it == blocks_.end()) {
            ++totals_.unknownBlocks;
            return;
        }
        const DxfBlock& block = *it->second;
        // Only the blocks now being expanded are on the path, so a block that contains itself,
        // directly or through others, is stopped, while the same block inserted twice side by side
        // is not.
        if (depth >= limits_.depth || std::find(path_.begin(), path_.end(), &block) != path_.end()) {
            ++totals_.tooDeep;
            return;
        }
        // Negated so that a NaN scale fails along with zero. Negative scales pass, as mirrors.
        if (!(std::abs(in.scaleX) > 0) || !(std::abs(in.scaleY) > 0) || !std::isfinite(in.scaleX) ||
            !std::isfinite(in.scaleY) || !std::isfinite(in.scaleZ)) {
            ++totals_.unknownBlocks;
            return;
        }
        ++totals_.expanded;
        for (const auto& [kind, count] : block.skippedKinds) out_.skippedKinds[kind] += count;
        path_.push_back(&block);
        const int columns = std::max(1, in.columns), rows = std::max(1, in.rows);
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < columns; ++i) {
                if (!room(0)) {
                    ++totals_.overLimit;
                    // The path must be popped on this early exit too; otherwise later inserts of
                    // the block would look like recursion.
                    path_.pop_back();
                    return;
                }
                const Placement p = outer.after(insertPlacement(in, block, i, j));
                for (const DxfEntity& child : block.entities) {
                    // A copy, because the block's own entity is needed unchanged for the next cell
                    // and for other inserts.
                    DxfEntity e = child;
                    // Layer "0" and colour 0 of a block follow the insert.
                    if (e.layer == "0") e.layer = in.layer;
                    // A nested insert gets its layer and colour here before it is expanded, so
                    // they pass down through several levels.
                    if (e.colour == 0) e.colour = in.colour;
                    if (e.kind == DxfKind::Insert) {
                        if (!room(0)) {
                            ++totals_.overLimit;
                            continue;
                        }
                        insert(e, p, depth + 1);
                        continue;
                    }
                    place(std::move(e), p);
                }
            }
        path_.pop_back();
    }

    // A circle or arc as a polyline through the placement.
    void curve(DxfEntity& e, const Placement& p, double from, double to, bool closed) {
        // Taken out first, because `e` is cleared and turned into the polyline in place.
        const double cx = e.at.x, cy = e.at.y, r = e.size;
        int n = kCircleVertices;
        if (!closed) {
            // One turn at most, whatever the angles.
            from = normalised(from);
            to = normalised(to);
            // Arcs run from `from` up to `to`: 350 to 10 becomes 350 to 370. Equal angles make a
            // full turn.
            if (to <= from) to += 360;
            // One step is 5 degrees at most. A quarter gives 90 / 360 * 72 = 18 steps and so 19
            // vertices, the last one exactly at `to`.
            n = std::max(2, static_cast<int>(std::ceil((to - from) / 360.0 * kCircleVertices)) + 1);
        }
        e.vertices.clear();
        for (int k = 0; k < n; ++k) {
            // A closed circle divides by n, as its last segment returns to the first vertex;
            // dividing by n - 1 would put two vertices on one spot.
            const double t = (from + (to - from) * k / (closed ? n : n - 1)) * kPi / 180.0;
            DxfVertex v;
            v.x = cx + r * std::cos(t);
            v.y = cy + r * std::sin(t);
            v.z = e.at.z;
            p.apply(v);
            e.vertices.push_back(v);
        }
        e.kind = DxfKind::Polyline;
        e.closed = closed;
        e.at = DxfVertex{};
        e.size = Absent;
        e.angle1 = e.angle2 = 0;
    }

    void place(DxfEntity e, const Placement& p) {
        const bool curved = e.kind == DxfKind::Circle || e.kind == DxfKind::Arc;
        // The upper bound of what curve can make: a full-turn arc has 72 steps and 73 vertices.
        const std::size_t vertices = curved && !p.similar() ? kCircleVertices + 1 : e.vertices.size();
        if (!room(vertices)) {
            ++totals_.overLimit;
            return;
        }
        switch (e.kind) {
            case DxfKind::Point:
            case DxfKind::Line:
            case DxfKind::Insert: break;
            case DxfKind::Polyline:
                for (DxfVertex& v : e.vertices) p.apply(v);
                break;
            case DxfKind::Circle:
            case DxfKind::Arc:
                if (absent(e.at.x) || absent(e.at.y) || absent(e.size)) break;
                if (!p.similar()) {
                    if (e.kind == DxfKind::Circle) curve(e, p, 0, 360, true);
                    else curve(e, p, e.angle1, e.angle2, false);
                    // Pushed here because curve has already put every vertex through the
                    // placement.
                    push(std::move(e));
                    return;
                }
                if (e.kind == DxfKind::Arc) {
                    // The ends through the placement; a mirror turns the
                    // arc the other way round.
                    double a1 = e.angle1 + p.rotation(), a2 = e.angle2 + p.rotation();
                    // Mirroring swaps the ends to keep the arc running the same way round. An arc
                    // from 0 to 90 under a mirror with rotation 180 becomes 180 - 90 = 90 to 180 -
                    // 0 = 180.
                    if (p.det() < 0) {
                        a1 = p.rotation() - e.angle2;
                        a2 = p.rotation() - e.angle1;
                    }
                    e.angle1 = normalised(a1);
                    e.angle2 = normalised(a2);
                }
                // Either scale would do, since the placement is similar here.
                e.size *= p.scaleX();
                break;
            case DxfKind::Text:
                if (!absent(e.size)) e.size *= p.scaleY();
                e.angle1 = normalised(e.angle1 + p.textRotation());
                break;
        }
        p.apply(e.at);
        if (e.kind == DxfKind::Line) p.apply(e.to);
        push(std::move(e));
    }

    static double normalised(double degrees) {
        double a = std::fmod(degrees, 360.0);
        // fmod keeps the sign, so -30 becomes 330. A tiny negative value can round up to 360 when
        // added, which the next test brings back to 0.
        if (a < 0) a += 360;
        if (a >= 360) a -= 360;
        return a;
    }

    DxfDrawing& out_;
    DxfExpandTotals& totals_;
    const DxfExpandLimits& limits_;
    std::map<std::string, const DxfBlock*> blocks_;
    std::vector<const DxfBlock*> path_;
    std::int64_t entities_ = 0, vertices_ = 0, steps_ = 0;
};

}  // namespace

DxfDrawing ExpandInserts(const DxfDrawing& drawing, DxfExpandTotals& totals, const DxfExpandLimits& limits) {
    DxfDrawing out;
    out.acadVersion = drawing.acadVersion;
    out.codePage = drawing.codePage;
    out.layers = drawing.layers;
    out.skippedKinds = drawing.skippedKinds;
    out.cutPolylines = drawing.cutPolylines;
    out.entities.reserve(drawing.entities.size());
    // The totals are added to and may come in already filled, so the notes below use only this
    // call's share.
    const DxfExpandTotals before = totals;
    Expander x(drawing, out, totals, limits);
    for (const DxfEntity& e : drawing.entities) x.top(e);
    const auto note = [&out](const char* kind, int count) {
        if (count > 0) out.skippedKinds[kind] += count;
    };
    note("INSERT nieznanego bloku", totals.unknownBlocks - before.unknownBlocks);
    note("INSERT zagnieżdżony zbyt głęboko", totals.tooDeep - before.tooDeep);
    note("INSERT ponad limit elementów", totals.overLimit - before.overLimit);
    return out;
}

}  // namespace kavro::dxf
