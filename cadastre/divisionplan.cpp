/*
 * Splits a map object along a straight line and words the result as a report. LoadDivisionObject
 * reads the object into a ring without repeated vertices, and ComputeDivision turns the chosen
 * mode into an anchor point and a direction, then sorts the vertices into two parts.
 * DivisionRefusal and DivisionDivides judge that result and should be asked before it is used,
 * since ComputeDivision fills both parts even when there are too many crossings. The mode numbers
 * 0 to 5 mean the same in the texts, the computation and the report.
 */
#include "cadastre/divisionplan.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "core/store/Ttabele.h"
#include "platform/db/table.h"

namespace kavro::cadastre {

using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::db::Value;

namespace {

// 200 / pi, as a half turn has 200 grads: 100 grads / 63.66197724 = 1.5708 radians.
constexpr double kGradsPerRadian = 63.66197724;

bool hasDivisionValue(double v) { return std::isfinite(v) && v < DivisionNoValue; }

std::string divisionPadLeft(const std::string& s, std::size_t width) {
    return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

std::string divisionCoordinate(double v, int decimals) {
    // Blanks of the full column width keep the table's bars aligned.
    if (!hasDivisionValue(v)) return std::string(13, ' ');
    char buf[64];
    std::snprintf(buf, sizeof buf, "%13.*f", std::clamp(decimals, 0, 6), v);
    return buf;
}

}  // namespace

const char* DivisionModeText(int mode) {
    // Indexed by mode, so the order must follow the mode numbers tested in ComputeDivision.
    static const char* const texts[DivisionModeCount] = {"równoległa", "prostopadła", "pod kątem",
                                                          "pod azymutem", "przez punkt", "równoległa odsunięta"};
    return mode >= 0 && mode < DivisionModeCount ? texts[mode] : "";
}

DivisionLoad LoadDivisionObject(Ttabele& t, std::int32_t idO, DivisionObject& out) {
    out = DivisionObject{};
    // The vertices pass through the table's own Vertices buffer. Its count is set to 0 here, after
    // copying and on an error, so that no stale object is left in it.
    t.VertexCount = 0;
    if (!t.HasMapTables()) return DivisionLoad::Missing;
    std::int32_t first = 0;
    {
        Table o = t.O.openAnother(OpenMode::ReadOnly);
        o.setIndex("");
        if (!o.findKey({Value(idO)})) return DivisionLoad::Missing;
        const std::string typ = o.field("Typ").asString();
        const char kind = typ.empty() ? 0 : typ[0];
        if (kind != 'd' && kind != 'u' && kind != 'z') return DivisionLoad::Missing;
        out.Kind = kind;
        out.Layer = o.field("Warstwa").isNull() ? 0 : static_cast<std::int32_t>(o.field("Warstwa").asInteger());
        first = o.field("Id").isNull() ? 0 : static_cast<std::int32_t>(o.field("Id").asInteger());
    }
    out.IdO = idO;
    try {
        if (first <= 0 || !t.LoadObject(idO, first, out.Kind)) return DivisionLoad::Missing;
    } catch (const kavro::db::DbError& e) {
        t.VertexCount = 0;
        // A Range error from loading is reported as too many vertices; other database errors go on
        // to the caller.
        if (e.kind() == kavro::db::DbError::Kind::Range) return DivisionLoad::TooManyVertices;
        throw;
    }
    Table points = t.Points.openAnother(OpenMode::ReadOnly);
    points.setIndex("");
    for (int i = 0; i < t.VertexCount; ++i) {
        const VertexEntry& v = t.Vertices[static_cast<std::size_t>(i)];
        // Drops a vertex equal to the one before it, which would make a side of no length.
        if (!out.Ring.empty() && out.Ring.back().X == v.X && out.Ring.back().Y == v.Y) continue;
        std::string number;
        if (v.PointId > 0 && points.findKey({Value(v.PointId)})) {
            number = points.field("Numer").asString().substr(0, 15);
            if (!number.empty() && number[0] == '@') number.clear();
        }
        out.Ring.push_back({v.X, v.Y, v.PointId});
        // Pushed even when empty: Numbers[i] must belong to Ring[i], which is also why both are
        // popped together below.
        out.Numbers.push_back(number);
    }
    t.VertexCount = 0;
    // The closing repetition of the first vertex.
    while (out.Ring.size() > 1 && out.Ring.back().X == out.Ring.front().X && out.Ring.back().Y == out.Ring.front().Y) {
        out.Ring.pop_back();
        out.Numbers.pop_back();
    }
    // Counted after the repetitions are gone, so a triangle stored with its closing vertex passes
    // with 3.
    if (out.Ring.size() < 3) return DivisionLoad::TooFewVertices;
    if (out.Ring.size() > static_cast<std::size_t>(MaxDivisionObjectVertices)) return DivisionLoad::TooManyVertices;
    return DivisionLoad::Loaded;
}

std::string DivisionLoadMessage(DivisionLoad load) {
    if (load == DivisionLoad::TooManyVertices)
        return "Obiekt ma więcej niż " + std::to_string(MaxDivisionObjectVertices) +
               " wierzchołków i nie może być podzielony.";
    return "";
}

DivisionResult ComputeDivision(const DivisionObject& object, const DivisionLine& line) {
    DivisionResult r;
    const int mode = line.Mode;
    const bool p1 = hasDivisionValue(line.X1) && hasDivisionValue(line.Y1);
    const bool p2 = hasDivisionValue(line.X2) && hasDivisionValue(line.Y2);
    // Mode 3 needs no points, mode 4 only the first, the others both. Returning here leaves
    // Computed false.
    if (mode != 3 && (!p1 || (mode != 4 && !p2))) return r;
    // The X axis is the start direction of mode 3, which turns it by the angle: 100 grads give (0,
    // 1).
    double dx = 1, dy = 0;
    if (mode == 0 || mode == 2 || mode == 5) {
        dx = line.X2 - line.X1;
        dy = line.Y2 - line.Y1;
    } else if (mode == 1) {
        // The given direction turned by a right angle: a line from (0,0) to (10,0) gives (0, -10).
        dx = line.Y2 - line.Y1;
        dy = line.X1 - line.X2;
    }
    double target = 0;
    if (mode != 5) {
        if (!std::isfinite(line.TargetArea) || line.TargetArea < 0) return r;
        // An absent target counts as 0, while a negative or non-finite one was refused above.
        target = hasDivisionValue(line.TargetArea) ? line.TargetArea : 0;
    }
    const std::span<const DivisionVertex> ring(object.Ring);
    double x0 = DivisionNoValue, y0 = DivisionNoValue;
    if (mode == 4) {
        x0 = line.X1;
        y0 = line.Y1;
        // Here the point is fixed and the solver looks for the direction; SolveParallelDivision
        // below does the reverse, fixing the direction and looking for the anchor.
        const RotatedDivision rd = SolveDivisionThroughPoint(ring, x0, y0, target, line.Reverse);
        dx = rd.dX;
        dy = rd.dY;
        r.Warning = rd.Warning;
    } else {
        if ((mode == 2 || mode == 3) && hasDivisionValue(line.AngleGrads)) {
            const double a = line.AngleGrads / kGradsPerRadian;
            const double ndx = std::cos(a) * dx - std::sin(a) * dy, ndy = std::sin(a) * dx + std::cos(a) * dy;
            dx = ndx;
            dy = ndy;
        }
        if (mode == 5) {
            x0 = line.X1;
            y0 = line.Y1;
        }
        // Two coinciding points give no direction. This also keeps `len` below from being zero.
        if (dx == 0 && dy == 0) return r;
        if (line.Reverse) {
            dx = -dx;
            dy = -dy;
        }
        if (mode == 5) {
            dx = -dx;
            dy = -dy;
            if (hasDivisionValue(line.Offset)) {
                const double len = std::hypot(dx, dy);
                // Moves the anchor at right angles to the line. For (0,0) to (10,0) with offset 2
                // the flipped direction is (-10, 0) and the anchor becomes (0, 2); with Reverse it
                // is (0, -2). Without an offset the line runs through the given points.
                x0 = line.X1 + dy * line.Offset / len;
                y0 = line.Y1 - dx * line.Offset / len;
            }
        } else {
            const ParallelDivision pd = SolveParallelDivision(ring, dx, dy, target);
            x0 = pd.X0;
            y0 = pd.Y0;
            r.Warning = pd.Warning;
        }
    }
    r.Computed = true;
    // The inputs were complete but no line came out: Computed stays true, HasLine false and both
    // parts empty.
    if ((dx == 0 && dy == 0) || !hasDivisionValue(x0) || !hasDivisionValue(y0)) return r;
    r.HasLine = true;
    r.X0 = x0;
    r.Y0 = y0;
    r.dX = dx;
    r.dY = dy;
    const std::size_t n = object.Ring.size();
    for (std::size_t j = 0; j < n; ++j) {
        const DivisionVertex& a = object.Ring[j];
        const DivisionVertex& b = object.Ring[(j + 1) % n];
        // The sign tells the side of the line on which the vertex lies. A vertex exactly on it
        // gives 0, goes into both parts and, as the product below is then 0, makes no new point.
        const double sa = (a.X - x0) * dy - (a.Y - y0) * dx;
        const double sb = (b.X - x0) * dy - (b.Y - y0) * dx;
        if (sa <= 0) r.Part1.push_back(a);
        if (sa >= 0) r.Part2.push_back(a);
        if (sa * sb < 0) {
            // Position along the line in units of (dx, dy). With anchor (0,0), direction (1,0) and
            // a side from (2,-1) to (2,1), sa = 1, sb = -1 and t = 4 / 2 = 2, so the new point is
            // (2, 0).
            const double t = ((a.X - x0) * (b.Y - y0) - (a.Y - y0) * (b.X - x0)) / (sa - sb);
            // Built before the push_back below, so the current size is the index this crossing
            // will get in Crossings.
            const DivisionVertex c{x0 + dx * t, y0 + dy * t, 0, static_cast<int>(r.Crossings.size())};
            r.Part1.push_back(c);
            r.Part2.push_back(c);
            // Ordered ids give a side the same pair whichever way the ring runs.
            r.Crossings.push_back({std::min(a.PointId, b.PointId), std::max(a.PointId, b.PointId), c.X, c.Y});
        }
    }
    // A convex ring is crossed at two sides at most; a concave one may give four, which sets the
    // flag. Mode 4 allows a single crossing besides its given point.
    const std::size_t allowed = mode == 4 ? 1 : 2;
    r.CrossingFlag = r.Crossings.size() > allowed;
    return r;
}

std::string DivisionCrossingMessage() {
    return "Nowa granica, przecina więcej niż\r\njeden bok działki, co nie pozwala\r\ndokonać poprawnego podziału.";
}

std::string DivisionRefusal(const DivisionResult& r) {
    // Crossings are judged first, so their message wins when a size limit is exceeded as well. An
    // empty text means no refusal.
    if (r.CrossingFlag) return DivisionCrossingMessage();
    if (r.Part1.size() > static_cast<std::size_t>(MaxDivisionPartVertices) ||
        r.Part2.size() > static_cast<std::size_t>(MaxDivisionPartVertices))
        return "Część obiektu ma więcej niż " + std::to_string(MaxDivisionPartVertices) + " wierzchołków.";
    if (r.Crossings.size() > static_cast<std::size_t>(MaxDivisionNewPoints))
        return "Podział daje więcej niż " + std::to_string(MaxDivisionNewPoints) + " nowe punkty.";
    return "";
}

bool DivisionDivides(const DivisionResult& r) {
    // A line that misses the object or only runs along one side leaves a part with fewer than 3
    // vertices, which is no division.
    return r.HasLine && DivisionRefusal(r).empty() && r.Part1.size() >= 3 && r.Part2.size() >= 3 &&
           TPodzial_obiektow::PolygonArea(r.Part1) > 0 && TPodzial_obiektow::PolygonArea(r.Part2) > 0;
}

std::vector<ReportLine> DivisionReportLines(const DivisionReport& rep) {
    std::vector<ReportLine> lines;
    const auto add = [&](std::uint8_t kind, std::string text) { lines.push_back({kind, std::move(text), false}); };
    const std::string dashes(48, '-');
    const auto table = [&](const std::vector<DivisionReportRow>& rows, bool withX) {
        add(11, dashes);
        add(11, "^j\"1\"b\"1\"^|   Numer    | Kod |      X      |      Y      |");
        add(11, dashes);
        add(5, "^j\"2\"b\"0\"^");
        for (const DivisionReportRow& row : rows) {
            // The new points are listed only when they have an X; the line's points keep their
            // row, with blanks for missing coordinates.
            if (withX && !hasDivisionValue(row.X)) continue;
            // Widths 12, 5, 13 and 13 with five bars make 48 characters, the length of the dashes.
            // Padding does not cut, so a number longer than 12 characters pushes the columns to
            // the right.
            add(5, "|" + divisionPadLeft(row.Number, 12) + "|" + divisionPadLeft(row.Code, 5) + "|" +
                       divisionCoordinate(row.X, rep.XYDecimals) + "|" + divisionCoordinate(row.Y, rep.XYDecimals) + "|");
        }
        add(12, dashes);
    };
    add(10, "^j\"0\"b\"1\"h\"" + rep.TitleHeight + "\"t\"1\"^PODZIAŁ OBIEKTU");
    add(5, "^b\"0\"h\"" + rep.TextHeight + "\"^");
    add(5, "Powierzchnia obiektu:      " + rep.AreaText + " " + rep.AreaUnit);
    add(5, "Powierzchnia projektowana: " + rep.TargetText + " " + rep.AreaUnit);
    std::string mode = "Linia podziału " + std::string(DivisionModeText(rep.Mode));
    if (rep.Mode > 1) mode += " " + rep.AngleText;
    add(5, mode + " do linii:");
    // Mode 3 is set by its angle alone, so there are no line points to list.
    if (rep.Mode != 3) table(rep.LinePoints, false);
    add(5, "^j\"0\"b\"0\"^");
    add(5, "Współrzędne nowych punktów:");
    table(rep.NewPoints, true);
    return lines;
}

}  // namespace kavro::cadastre
