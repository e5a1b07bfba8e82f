/*
 * Reads one vertex of an element into texts for editing and writes the edited texts back.
 * PrepareVertexEdit gives the coordinates and the kind of the vertex's segment, 1 for an arc and 2
 * for a curve. ApplyVertexEdit checks its input, records an undo step and then changes the point
 * and the segment. Arcs and curves are held in lists beside the points, which may be null.
 */
#include "rastereditor/vector/vertexedit.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "rastereditor/drawing/shapes.h"
#include "rastereditor/drawing/transformer.h"
#include "rastereditor/vector/vectoraction.h"

namespace kavro::rvector {

namespace vertexedit_detail {

template <class F>
bool WithCurves(rdraw::TSGElement& e, F&& f) {
    if (auto* l = dynamic_cast<rdraw::TSGPolyLine*>(&e)) return f(*l), true;
    if (auto* g = dynamic_cast<rdraw::TSGPolygon*>(&e)) return f(*g), true;
    return false;
}

}  // namespace vertexedit_detail

using namespace vertexedit_detail;

std::string FormatVertexNumber(double v) {
    if (!std::isfinite(v)) return "0";
    char buf[64];
    // Shortest text that reads back to the same number.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

bool ParseVertexNumber(const std::string& text, double& value) {
    std::size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
    if (b == e || e - b > 64) return false;
    std::string s = text.substr(b, e - b);
    // A comma counts as the decimal point, so 1,5 is 1.5. Text such as 1,234.5 ends up with two
    // points and fails below, because the number stops before the text does.
    for (char& c : s)
        if (c == ',') c = '.';
    // from_chars does not accept a leading plus.
    if (s[0] == '+') s.erase(0, 1);
    if (s.empty()) return false;
    double v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    // from_chars also reads inf and nan, which the last test turns away. The caller's value is
    // written on success alone.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return false;
    value = v;
    return true;
}

VertexEditState PrepareVertexEdit(const rdraw::TSGElement& e, int index) {
    VertexEditState s;
    if (index >= 0 && index < e.Points.Count()) {
        s.X = FormatVertexNumber(e.Points[index].X);
        s.Y = FormatVertexNumber(e.Points[index].Y);
    }
    // WithCurves takes a changeable element, but the function passed here just reads it.
    auto& m = const_cast<rdraw::TSGElement&>(e);
    WithCurves(m, [&](auto& line) {
        s.SegmentEnabled = true;
        if (line.C.Arcs && line.C.Arcs->IndexOf(index) >= 0) s.SegmentType = 1;
        else if (line.C.Curves && line.C.Curves->IndexOfSegment(index) >= 0) s.SegmentType = 2;
    });
    s.Caption = "Edit Vertex " + std::to_string(index) + " / " + std::to_string(e.Points.Count());
    return s;
}

bool ApplyVertexEdit(rsurface::TSGBaseDrawBox& box, int element, int index, const std::string& xs,
                     const std::string& ys, int segmentType) {
    if (element < 0 || element >= box.Elements.Count()) return false;
    rdraw::TSGElement* e = box.Elements.Get(element);
    double x = 0, y = 0;
    if (index < 0 || index >= e->Points.Count() || !ParseVertexNumber(xs, x) || !ParseVertexNumber(ys, y))
        return false;
    // Comes after the checks, so that refused input leaves no undo step, and before the first
    // change, so that the step can hold the old state.
    RecordChange(box, {element});
    const int n = e->Points.Count();
    // Has to be known before the point moves, as the two ends differ afterwards. In a ring of 4
    // points, moving vertex 0 also moves vertex 3, which keeps it closed.
    const bool ring = e->ElementType() == rdraw::kTypePolygon && n > 1 &&
                      rdraw::SameSGPointExact(e->Points[0], e->Points[n - 1]);
    e->BeginUpdate();
    e->Points.SetPoint(index, TSGPoint{x, y});
    if (ring && (index == 0 || index == n - 1)) e->Points.SetPoint(index == 0 ? n - 1 : 0, TSGPoint{x, y});
    e->EndUpdate();
    WithCurves(*e, [&](auto& line) {
        if (segmentType == 1) {
            auto& arcs = line.GetArcs();
            if (arcs.IndexOf(index) < 0) arcs.Add(index);
            arcs.Sort();
        } else if (line.C.Arcs && line.C.Arcs->IndexOf(index) >= 0) {
            line.C.Arcs->Remove(index);
            line.C.Arcs->Sort();
        }
        if (segmentType != 2) {
            if (line.C.Curves) {
                const int r = line.C.Curves->IndexOfSegment(index);
                if (r >= 0) {
                    line.C.Curves->Delete(r);
                    line.C.Curves->Sort();
                }
            }
        } else if (index < n - 1 && (!line.C.Curves || line.C.Curves->IndexOfSegment(index) < 0)) {
            // A segment runs from its vertex to the next one, so the last point has none to curve.
            // A curve already there is kept as it is.
            line.MakeCurve(index);
        }
    });
    // Called once the points and the segment lists have their final state.
    e->PointsChanged(&box.Transformer);
    box.Elements.Modified = true;
    return true;
}

}  // namespace kavro::rvector
