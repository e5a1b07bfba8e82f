/*
 * Turns the route tables into sketch points and lines, one pass a table. Vertices and intermediate
 * points are also joined to the row before them, while main and additional points give symbols
 * alone. A table is read up to its first row without X or Y, so rows after a gap are not drawn.
 */
#include "compute/route/routesketch.h"

#include <cstddef>
#include <vector>

namespace kavro::route {

namespace {

bool hasXY(const PointRecord& p) { return IsGiven(p.X) && IsGiven(p.Y); }

sketch::SketchPoint pointOf(const PointRecord& p, const char* code) {
    sketch::SketchPoint s;
    s.number = p.number;
    s.X = p.X;
    s.Y = p.Y;
    s.code = code;
    return s;
}

sketch::SketchLine lineOf(const PointRecord& a, const PointRecord& b, std::int16_t style) {
    sketch::SketchLine l;
    l.X1 = a.X;
    l.Y1 = a.Y;
    l.X2 = b.X;
    l.Y2 = b.Y;
    l.style = style;
    return l;
}

// Rows from the first while X and Y are present, at most `limit`.
template <typename Row, typename F>
void eachInUse(const std::vector<Row>& rows, std::size_t limit, F f) {
    // The test for X and Y sits in the loop condition, so a gap ends the table. The callbacks rely
    // on this: row i - 1 has coordinates whenever row i is passed.
    for (std::size_t i = 0; i < rows.size() && i < limit && hasXY(rows[i].point); ++i) f(i, rows[i]);
}

}  // namespace

sketch::SketchData RouteSketch(const RouteData& d) {
    sketch::SketchData s;
    eachInUse(d.vertices, VertexCapacity, [&](std::size_t i, const RouteVertex& v) {
        s.points.push_back(pointOf(v.point, "2"));
        if (i > 0) s.lines.push_back(lineOf(d.vertices[i - 1].point, v.point, SketchPolygonLine));
    });
    eachInUse(d.intermediate, IntermediateCapacity, [&](std::size_t i, const RoutePoint& p) {
        s.points.push_back(pointOf(p.point, "1"));
        if (i == 0) return;
        // An edge's points (kind 10 and up) join only points of that edge.
        const RoutePoint& prev = d.intermediate[i - 1];
        // Kinds 1, 1, 10, 10, 11 give two lines, 1 to 1 and 10 to 10.
        if (p.kind < KindOffsetBase || p.kind == prev.kind) s.lines.push_back(lineOf(prev.point, p.point, SketchAxisLine));
    });
    eachInUse(d.mainPoints, MainPointCapacity, [&](std::size_t, const RoutePoint& p) { s.points.push_back(pointOf(p.point, "1")); });
    eachInUse(d.additional, AdditionalCapacity, [&](std::size_t, const RoutePoint& p) { s.points.push_back(pointOf(p.point, "1")); });
    return s;
}

}  // namespace kavro::route
