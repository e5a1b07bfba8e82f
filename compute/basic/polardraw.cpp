/*
 * Turns a computed polar task into map lines with labels and then writes them to the work table.
 * Planning reads the task and options only, so its result can be examined without a table. Storing
 * translates each planned line into one drawn line and one text and hands both lists over in a
 * single call.
 */
#include "compute/basic/polardraw.h"

#include <cmath>
#include <vector>

#include "core/edits/computationdrawing.h"
#include "core/services/textformat.h"
#include "core/store/Ttabele.h"
#include "platform/db/table.h"

namespace kavro::polar {

using kavro::calc::HasValue;

std::vector<PolarMapLine> PlanPolarDrawing(const PolarTask& t, const PolarDrawOptions& o) {
    std::vector<PolarMapLine> out;
    const auto& s = t.Control[Station];
    const double sx = s.Values[V3], sy = s.Values[V4];
    if (!HasValue(sx) || !HasValue(sy)) return out;
    auto line = [&](const std::string& number, double X, double Y, double measure, std::int32_t type) {
        // Equal positions would make d zero, and the normal below divides by d.
        if (X == sx && Y == sy) return;
        PolarMapLine l;
        l.from = PointRecord{s.Number, sx, sy, NoValue, ""};
        l.to = PointRecord{number, X, Y, NoValue, ""};
        l.lineType = type;
        const double dX = X - sx, dY = Y - sy;
        const double d = std::hypot(dX, dY);
        l.text = "-" + FloatToText(o.xyDecimals, d) + "-, k=" + FloatToText(o.angleDecimals, measure);
        // For dX = 3, dY = 4 this gives 369, that is 36.9 degrees; atan keeps the text within a
        // quarter turn either way.
        l.angle = dY == 0 ? 900 : static_cast<std::int32_t>(std::lround(std::atan(dX / dY) * 1800 / M_PI));
        // Beside the middle, towards the larger X.
        const double shift = 0.0012 * o.scale;
        // Unit normal of the line. With dX = 3, dY = 4 it is (-0.8, 0.6), flipped to (0.8, -0.6);
        // at scale 500 the shift is 0.6, so the text moves by (0.48, -0.36).
        double nX = -dY / d, nY = dX / d;
        if (nX < 0 || (nX == 0 && nY < 0)) {
            nX = -nX;
            nY = -nY;
        }
        l.textX = sx + dX / 2 + nX * shift;
        l.textY = sy + dY / 2 + nY * shift;
        out.push_back(std::move(l));
    };
    const int references = t.Mode == 1 ? Reference2 : Reference1;
    for (int k = Reference1; k <= references; ++k) {
        const auto& r = t.Control[k];
        if (HasValue(r.Values[V3]) && HasValue(r.Values[V4]))
            line(r.Number, r.Values[V3], r.Values[V4], HasValue(r.Values[V6]) ? r.Values[V6] : 0, 37);
    }
    // Rows without a position are skipped, not taken as the end.
    for (int i = 0; i < t.Points.Capacity(); ++i) {
        double X, Y;
        if (!PointPosition(t, i, X, Y)) continue;
        const auto& v = t.Points[i].Values;
        line(t.Points[i].Number, X, Y, t.Mode == 1 ? v[V3] : v[V6], 39);
    }
    return out;
}

void StorePolarDrawing(Ttabele& table, const std::vector<PolarMapLine>& lines, const std::string& face) {
    std::vector<kavro::edits::ComputationLine> drawn;
    std::vector<kavro::edits::ComputationText> texts;
    for (const PolarMapLine& l : lines) {
        drawn.push_back({{l.from.number, l.from.X, l.from.Y}, {l.to.number, l.to.X, l.to.Y}, l.lineType});
        texts.push_back({l.text, l.textX, l.textY, l.angle, 0, true});
    }
    kavro::edits::StoreComputationDrawing(table, drawn, texts, face);
    table.Points.setIndex("moj");
}

}  // namespace kavro::polar
