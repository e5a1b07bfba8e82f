/*
 * Turns computed crane-rail deviations into two drawings, with the distance along the track on y
 * and the exaggerated deviation on x. The scales are derived from the extremes, can be written as
 * a pair of text fields and read back, and are then applied by both builders. Each builder starts
 * from the same three layers, takes the row count and track length from FindExtremes, and appends
 * points, lines and texts to one PlotDrawing. Rows lacking a needed value are skipped, so point
 * indexes need not match row indexes.
 */
#include "compute/special/cranechart.h"

#include <algorithm>
#include <cmath>

#include "compute/special/cranetask.h"
#include "core/services/textformat.h"

namespace kavro::crane {

using kavro::edits::PlotDrawing;
using kavro::edits::PlotObject;
using kavro::edits::PlotText;
using kavro::edits::PlotVertex;

namespace {

// Indexes into Layers in the order NewChart fills it; reordering only one of the two would put
// objects on the wrong layer.
enum : std::size_t { kLeft = 0, kRight = 1, kGrid = 2 };

PlotDrawing NewChart(const std::string& font) {
    PlotDrawing d;
    d.Layers = {{"Suwnice-L", 0xFF0000, 257}, {"Suwnice-P", 0x0000FF, 257}, {"Siatka", 0xFFFFFF, 259}};
    d.Font = font;
    d.MapScale = 1;
    return d;
}

// The ends carry Point -1 because they have no entry in Points; RailLine is what links vertices to
// points.
void Segment(PlotDrawing& d, std::size_t layer, double x1, double y1, double x2, double y2) {
    PlotObject o;
    o.Layer = layer;
    o.Letter = 'l';
    o.Vertices = {PlotVertex{-1, x1, y1}, PlotVertex{-1, x2, y2}};
    d.Objects.push_back(std::move(o));
}

void Text(PlotDrawing& d, std::size_t layer, std::string text, double x, double y, int angle = 0) {
    PlotText t;
    t.Layer = layer;
    t.Text = std::move(text);
    t.X = x;
    t.Y = y;
    t.Height = 2;
    t.Angle = angle;
    d.Texts.push_back(std::move(t));
}

// Points of one rail and the open line through them.
void RailLine(PlotDrawing& d, std::size_t layer, const std::vector<std::pair<std::string, PlotVertex>>& pts) {
    PlotObject line;
    line.Layer = layer;
    line.Letter = 'o';
    for (const auto& [numer, v] : pts) {
        PlotVertex w = v;
        // The size before push_back is the index the new point is about to get, so this must run
        // first. After a left rail of 4 points the right rail starts at 4.
        w.Point = static_cast<std::int32_t>(d.Points.size());
        d.Points.push_back({numer, v.X, v.Y});
        line.Vertices.push_back(w);
    }
    // A rail with a single usable row still gives its point, but no line.
    if (line.Vertices.size() >= 2) d.Objects.push_back(std::move(line));
}

// H0 is the deviation placed at x = 0. A deviation dh is drawn at (H0 - dh) * k, so x grows as dh
// falls.
struct Rail {
    bool left;
    double H0 = 0;
};

double Along(const CraneResultRow& r, bool left) { return left ? r.leftX : r.rightX; }
double Dh(const CraneResultRow& r, bool left) { return left ? r.dHL : r.dHP; }
double Dv(const CraneResultRow& r, bool left) { return left ? r.vL : r.vP; }
const std::string& Num(const CraneResultRow& r, bool left) { return left ? r.leftNumber : r.rightNumber; }

}  // namespace

// Makes the largest deviation come out at a fixed size: with maxHeight 30 mm the scale is 2, and
// 30 * 2 / 1000 gives 0.06. Horizontal deviations reach 0.0175 in the same way. A maximum of 0
// gives scale 0 rather than a division by zero.
CraneScales DefaultCraneScales(const CraneExtremes& e) {
    CraneScales s;
    s.VertScale = e.maxHeight > 0 ? 60.0 / e.maxHeight : 0.0;
    s.HorScale = e.maxHorizontal > 0 ? 17.5 / e.maxHorizontal : 0.0;
    s.AlongScale = 0.002;
    return s;
}

// Whole numbers only, and never a larger scale than s: 0.3 becomes 1 : 4 (floor of 3.33, plus 1)
// and 2.7 becomes 2 : 1. The negated test also sends NaN to 0 : 0.
std::pair<std::string, std::string> ScaleFields(double s) {
    if (!(s > 0)) return {"0", "0"};
    if (s < 1) return {"1", std::to_string(static_cast<long long>(std::floor(1.0 / s)) + 1)};
    if (s == 1) return {"1", "1"};
    return {std::to_string(static_cast<long long>(std::floor(s))), "1"};
}

// Leaves `scale` untouched when it returns false, which covers unreadable fields, negative numbers
// and a zero beside a positive value.
bool ReadScaleFields(const std::string& s1, const std::string& s2, double& scale) {
    double a = 0, b = 0;
    if (!ParseTaskFloat(s1, a) || !ParseTaskFloat(s2, b) || !Present(a) || !Present(b)) return false;
    if (a > 0 && b > 0) {
        scale = a / b;
        return true;
    }
    if (a == 0 && b == 0) {
        scale = 0;
        return true;
    }
    return false;
}

// Pads on the left up to three characters and never cuts, so longer labels keep their full length.
std::string DeviationLabel(double mm, int decimals) {
    std::string s = FloatToText(decimals, mm);
    if (s.size() < 3) s.insert(0, 3 - s.size(), ' ');
    return s;
}

// Rows are indexed up to e.rows without a further check, so FindExtremes must not report more rows
// than it was given. The factor k turns mm into exaggerated metres.
PlotDrawing BuildHeightChart(const CraneResults& res, const CraneScales& s, int dec, const std::string& font) {
    PlotDrawing d = NewChart(font);
    const CraneExtremes e = FindExtremes(res.rows);
    const int r = e.rows;
    const double len = e.trackLength * s.AlongScale, k = s.VertScale / 1000.0;
    // With FitFromBottom each rail is measured from its own maximum; otherwise both use maxHeight
    // and can be compared with each other directly.
    Rail rails[2] = {{true, s.FitFromBottom ? e.maxDHL : e.maxHeight}, {false, s.FitFromBottom ? e.maxDHP : e.maxHeight}};
    for (const Rail& rail : rails) {
        std::vector<std::pair<std::string, PlotVertex>> pts;
        for (int i = 0; i < r; ++i) {
            const CraneResultRow& row = res.rows[static_cast<std::size_t>(i)];
            if (!Present(Dh(row, rail.left)) || !Present(Along(row, rail.left))) continue;
            pts.push_back({Num(row, rail.left),
                           PlotVertex{-1, (rail.H0 - Dh(row, rail.left)) * k, Along(row, rail.left) * s.AlongScale}});
        }
        const std::size_t layer = rail.left ? kLeft : kRight;
        RailLine(d, layer, pts);
        // Deviation 0 lies at H0 * k. Separate H0 values give each rail its own zero line, so it
        // goes on the rail's layer.
        if (s.FitFromBottom) Segment(d, layer, rail.H0 * k, 0, rail.H0 * k, len);
    }
    for (const Rail& rail : rails) {
        for (int i = 0; i < r; ++i) {
            const CraneResultRow& row = res.rows[static_cast<std::size_t>(i)];
            const double dh = Dh(row, rail.left), y = Along(row, rail.left);
            if (!Present(dh) || !Present(y)) continue;
            // Runs from the zero line to the point: with H0 30, dh 10 and k 0.002, from x 0.06 to
            // 0.04.
            Segment(d, kGrid, rail.H0 * k, y * s.AlongScale, (rail.H0 - dh) * k, y * s.AlongScale);
        }
        // H0 is shared here, so the zero line is the same for both rails and goes on the grid
        // layer.
        if (!s.FitFromBottom) Segment(d, kGrid, rail.H0 * k, 0, rail.H0 * k, len);
    }
    Segment(d, kGrid, 0, 0, 0, len);
    for (const Rail& rail : rails) {
        for (int i = 0; i < r; ++i) {
            const CraneResultRow& row = res.rows[static_cast<std::size_t>(i)];
            const double dh = Dh(row, rail.left), y = Along(row, rail.left);
            if (!Present(dh) || !Present(y)) continue;
            Text(d, kGrid, DeviationLabel(dh, dec), (rail.H0 - dh) * k + 0.003, y * s.AlongScale);
        }
    }
    return d;
}

PlotDrawing BuildHorizontalChart(const CraneTask& task, const CraneResults& res, const CraneScales& s, int dec,
                                 const std::string& font) {
    PlotDrawing d = NewChart(font);
    // The result still has its layers and font, but no points, lines or texts.
    if (s.HorScale == 0) return d;
    const CraneExtremes e = FindExtremes(res.rows);
    const int r = e.rows;
    const double len = e.trackLength * s.AlongScale, k = s.HorScale / 1000.0;
    for (bool left : {true, false}) {
        // The right rail's axis stands 0.04 to the left of the other. At the default scale a
        // deviation of maxHorizontal takes 0.0175, so two of them facing each other leave 0.005
        // free.
        const double base = left ? 0.0 : -0.04;
        std::vector<std::pair<std::string, PlotVertex>> pts;
        for (int i = 0; i < r; ++i) {
            const CraneResultRow& row = res.rows[static_cast<std::size_t>(i)];
            const double v = Dv(row, left), y = Along(row, left);
            if (!Present(v) || !Present(y)) continue;
            const double x = v * k + base;
            pts.push_back({Num(row, left), PlotVertex{-1, x, y * s.AlongScale}});
            // The label goes on the side facing away from the axis, so it does not cover the
            // deviation segment.
            Text(d, kGrid, DeviationLabel(v, dec), v >= 0 ? x + 0.003 : x - 0.001, y * s.AlongScale);
        }
        RailLine(d, left ? kLeft : kRight, pts);
    }
    Segment(d, kGrid, 0, 0, 0, len);
    Segment(d, kGrid, -0.04, 0, -0.04, len);
    for (int i = 0; i < r; ++i) {
        const CraneResultRow& row = res.rows[static_cast<std::size_t>(i)];
        if (Present(row.vL) && Present(row.leftX))
            Segment(d, kGrid, 0, row.leftX * s.AlongScale, row.vL * k, row.leftX * s.AlongScale);
        if (Present(row.vP) && Present(row.rightX))
            Segment(d, kGrid, -0.04, row.rightX * s.AlongScale, row.vP * k - 0.04, row.rightX * s.AlongScale);
    }
    for (int i = 0; i < r; ++i) {
        const CraneResultRow& row = res.rows[static_cast<std::size_t>(i)];
        // The cross line is placed by the left rail alone and drawn level to the right axis, even
        // if the right rail has no place in this row.
        if (!Present(row.leftX)) continue;
        const double y = row.leftX * s.AlongScale;
        Segment(d, kGrid, 0, y, -0.04, y);
        double span = NoValue;
        // Coordinate results hold the span in metres. For sections the entered R is used, matched
        // by row index and converted from mm: 18000 becomes 18.000. The size check covers sections
        // removed since the computation.
        if (res.dataKind == 1) {
            span = row.R;
        } else if (i < static_cast<int>(task.sections.size()) && Present(task.sections[static_cast<std::size_t>(i)].R)) {
            span = task.sections[static_cast<std::size_t>(i)].R / 1000.0;
        }
        if (Present(span)) Text(d, kGrid, FloatToText(3, span), -0.02, y + 0.004, 2700);
    }
    return d;
}

}  // namespace kavro::crane
