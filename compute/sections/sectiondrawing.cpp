/*
 * Turns a section task into a plot drawing: terrain lines with their ordinates, a millimetre grid,
 * the table and the titles. Heights run along x and distances along y, in metres on paper, while
 * letter heights are in millimetres; the table grows from x = 0 into negative x.
 * PrepareSectionDrawing has to run first, because it computes the sections, orders the table rows
 * and fills the DrawingMetrics with extremes, lengths and an estimated table height.
 * BuildSectionDrawing reads these, adds the layer shifts and replaces the estimates with the sizes
 * really drawn. Both walk the points of a layer in order, adding up ds and switching reference
 * level where a point's number matches the next level entry.
 */
#include "compute/sections/sectiondrawing.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "compute/sections/sectioncalc.h"
#include "core/services/textformat.h"

namespace kavro::sections {

using kavro::edits::PlotDrawing;
using kavro::edits::PlotObject;
using kavro::edits::PlotText;
using kavro::edits::PlotVertex;

namespace {

constexpr double kPi = 3.14159265358979323846;
// A terrain line longer than an object holds goes on in a further object.
constexpr std::size_t kLineVertices = 5000;
// Beyond these counts the grid or the hectometre marks would not be a
// drawing but a hang: they are left out.
constexpr double kMaxGridLines = 200000;
constexpr double kMaxHectometreMarks = 100000;

// The smaller of the two is used so that a count larger than the stored points cannot lead past
// the end of the vector.
int countOf(const SectionLayer& l) { return std::min(l.count, static_cast<int>(l.points.size())); }

// A scale of 0 or NoValue means not set; such a layer is left out of the plot, although its points
// still count in the metrics.
bool drawn(const SectionLayer& l) { return l.pion != 0 && l.pion < NoValue && l.poz != 0 && l.poz < NoValue; }

double letterHeight(const std::string& text, double def) { return ParseTaskNumber(text, def); }

// The layer's start of positions on the common distance axis.
double layerStart(const SectionTask& t, const DrawingMetrics& m, int L, bool withFirstDs) {
    // Relies on m.layerShift, so the shifts must be set before the first call.
    const SectionLayer& l = t.layer(L);
    const double ds0 = withFirstDs && countOf(l) > 0 && l.points[0].ds < NoValue ? l.points[0].ds : 0;
    // Layers on a common axis start at their distance from the lowest first dk: with first values
    // 0 and 20 the second layer starts at 20. In the other cases each layer starts at 0, plus ds0.
    if (t.typOdl == 2 || (t.typOdl == 0 && !t.wPkt)) return std::fabs(m.layerShift[static_cast<std::size_t>(L - 1)]) + ds0;
    return ds0;
}

// A missing distance counts as 0, which puts the point at its predecessor's position and not 1e20
// away.
double dsOf(const SectionPoint& p) { return p.ds < NoValue ? p.ds : 0; }

std::string rowTitle(const TableRowSetting& r, int kind) { return r.t.empty() ? DefaultRowTitle(kind) : r.t; }

struct RowUnit {
    std::string suffix;
    double factor = 1;
};

// The factor turns metres, or a plain ratio for the slope, into the unit shown: 1.25 m becomes 125
// in centimetres, and a ratio of 0.02 becomes 2 in percent or 20 with the per mille setting. The
// other kinds get no suffix and a factor of 1.
RowUnit unitOf(const SectionTask& t, int kind) {
    if (kind == 2) {
        if (t.heightUnit == HeightUnit::M) return {" [m]", 1};
        if (t.heightUnit == HeightUnit::Mm) return {" [mm]", 1000};
        return {" [cm]", 100};
    }
    if (kind == 3) {
        if (t.distanceUnit == DistanceUnit::M) return {" [m]", 1};
        if (t.distanceUnit == DistanceUnit::Mm) return {" [mm]", 1000};
        return {" [cm]", 100};
    }
    if (kind == 4) return t.slopePerMille ? RowUnit{" [%%]", 1000} : RowUnit{" [%]", 100};
    return {};
}

// For c = 2350 the label is "2+350" with hekt, kilometres and metres, and otherwise "23", the full
// hundreds.
std::string hectometreLabel(double c, bool hekt) {
    if (hekt) {
        const double whole = std::floor(c / 1000);
        return FloatToText(0, whole) + "+" + FloatToText(0, c - 1000 * whole);
    }
    return FloatToText(0, std::floor(c / 100));
}

// Appends to a drawing it only refers to, so the drawing must outlive it. Entries keep the order
// of the calls.
class Plot {
public:
    explicit Plot(PlotDrawing& d) : d_(d) {}
    void line(std::size_t layer, double x1, double y1, double x2, double y2, std::int32_t lineType = 0) {
        PlotObject o;
        o.Layer = layer;
        o.Letter = 'l';
        o.LineType = lineType;
        // The id -1 marks a vertex that belongs to no survey point; terrain vertices carry an
        // index from point() instead.
        o.Vertices = {PlotVertex{-1, x1, y1}, PlotVertex{-1, x2, y2}};
        d_.Objects.push_back(std::move(o));
    }
    void text(std::size_t layer, const std::string& s, double x, double y, double height, double angleDeg) {
        // Empty texts are dropped here, which lets the table code pass every cell without a test
        // of its own.
        if (s.empty()) return;
        // The angle is stored in tenths of a degree, so 90 becomes 900.
        d_.Texts.push_back(PlotText{layer, s, x, y, height, static_cast<std::int32_t>(std::lround(angleDeg * 10))});
    }
    void circle(std::size_t layer, double x, double y, double r) {
        PlotObject o;
        o.Layer = layer;
        o.Letter = 'e';
        o.Vertices = {PlotVertex{-1, x, y}};
        o.Radius = r;
        d_.Objects.push_back(std::move(o));
    }
    std::int32_t point(const std::string& number, double x, double y) {
        d_.Points.push_back({number, x, y});
        // The index just filled is returned as the id for terrain vertices, so entries of Points
        // must not be moved or removed afterwards.
        return static_cast<std::int32_t>(d_.Points.size() - 1);
    }
    PlotDrawing& d_;
};

// The cell text of row `kind` at point i (the estimate's variant with
// `estimate`).
std::string cellText(const SectionTask& t, const SectionLayer& l, int kind, int i, const RowUnit& u,
                     const DrawingOptions& o, bool estimate) {
    // The caller must keep i below countOf(l). Missing values give an empty text, so that 1e20 is
    // not printed in the table.
    const SectionPoint& p = l.points[static_cast<std::size_t>(i)];
    const int n = countOf(l);
    switch (kind) {
    case 1: return p.nr;
    case 2: return p.h < NoValue ? FloatToText(o.hDecimals, p.h * u.factor) : std::string();
    case 3: {
        if (t.tableDistances == TableDistances::Adjacent) {
            if (p.ds >= NoValue) return {};
            if (estimate) return FloatToText(o.xyDecimals, p.ds * u.factor);
            // In the drawn table the first point has no neighbour to measure from and shows 0; the
            // estimate above uses the stored value with its sign.
            if (i == 0) return FloatToText(o.xyDecimals, 0);
            return FloatToText(o.xyDecimals, std::fabs(p.ds * u.factor));
        }
        if (t.tableDistances == TableDistances::Cumulative) {
            if (p.dk >= NoValue) return {};
            if (estimate) return FloatToText(o.xyDecimals, p.dk * u.factor);
            // The shift dod changes the printed distance only and not the place of the cell: dk 40
            // with dod 100 prints as 140 in metres.
            std::string s = FloatToText(o.xyDecimals, (p.dk + l.dod) * u.factor);
            if (t.minus && p.dk < 0 && !s.empty()) s.erase(0, 1);
            return s;
        }
        return p.dh < NoValue ? FloatToText(o.xyDecimals, p.dh * u.factor) : std::string();
    }
    case 4: {
        if (i == 0) return {};
        // sp is held in percent, so it is first brought back to a ratio: 2.5 gives 0.025 and then
        // 25 with the factor 1000.
        if (estimate) return p.sp < NoValue ? FloatToText(o.hDecimals, p.sp / 100 * u.factor) : std::string();
        const SectionPoint& q = l.points[static_cast<std::size_t>(i - 1)];
        // Two points at the same distance would mean a division by zero, so they get no slope.
        // Otherwise a rise of 1 m over 50 m gives 0.02, shown as 2 in percent.
        if (p.dk >= NoValue || q.dk >= NoValue || p.dk == q.dk || p.h >= NoValue || q.h >= NoValue) return {};
        return FloatToText(o.hDecimals, (p.h - q.h) / (p.dk - q.dk) * u.factor);
    }
    case 6:
        // An angle needs a neighbour on both sides, so the first and the last point have none.
        if (i == 0 || i == n - 1 || p.katy >= NoValue) return {};
        return FloatToText(o.xyDecimals, p.katy);
    case 7: return p.op;
    default:
        // Kinds 8 to 12 map to descriptions 0 to 4 of the array. Kind 5 ends up here as well and
        // has no cell text, because its marks are drawn separately.
        if (kind >= 8 && kind <= 12) return p.o[static_cast<std::size_t>(kind - 8)];
        return {};
    }
}

double extentOf(int length, double angle, double height, double w) {
    const auto [a, b] = TextExtent(length, angle, height, w);
    return std::fabs(a + b);
}

}  // namespace

std::pair<double, double> TextExtent(int L, double a, double H, double w) {
    const double r = kPi / 180;
    double f = 0, s = 0;
    // At 0 degrees the span is the letter height, at 90 the text length with one spare letter.
    // Five letters of height 2 and width factor 0.5 at 90 degrees give 2 * 0.5 * 6 = 6 mm,
    // returned as 0.006 m. An angle outside 0 to 360 matches no branch and gives zero for both
    // parts.
    if (a >= 0 && a <= 90) {
        f = std::fabs(std::cos(a * r) * H);
        s = std::fabs(std::sin(a * r) * H * w * (L + 1));
    } else if (a > 90 && a <= 180) {
        f = -w;
        s = std::fabs(std::fabs(std::sin((180 - a) * r) * H * w * L) - w) + std::fabs(std::sin((a - 90) * r) * H) + w;
    } else if (a > 180 && a <= 270) {
        f = std::fabs(std::sin(a * r) * H * w * (L + 1)) - 1;
        s = std::fabs(std::cos(a * r) * H) + 1;
    } else if (a > 270 && a <= 360) {
        f = std::fabs(std::sin((180 - a) * r) * H * w * L) + std::fabs(std::sin((a - 90) * r) * H + w);
        s = 0;
    }
    return {f / 1000, s / 1000};
}

std::string TrimNumberText(std::string s) {
    // Without a point the zeros are part of the number: "100" stays as it is, while "100.0"
    // becomes "100" and "2.50" becomes "2.5".
    if (s.find('.') == std::string::npos) return s;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

std::string DrawingTableName(const std::string& typed) {
    std::string s = typed;
    const auto b = s.find_first_not_of(' ');
    // Only outer spaces are removed. A space inside the name fails the character test below, and
    // the whole name is then refused with an empty result.
    s = b == std::string::npos ? std::string() : s.substr(b, s.find_last_not_of(' ') - b + 1);
    if (s.empty()) return "P_PION";
    for (char& c : s) {
        const auto u = static_cast<unsigned char>(c);
        // The character goes through unsigned char because isalnum is undefined for negative
        // values. Bytes from 128 up are refused outright, as the locale could count them as
        // letters.
        if (!(std::isalnum(u) || c == '_') || u >= 128) return {};
        c = static_cast<char>(std::toupper(u));
    }
    // The cut comes after the whole name has been checked, so a bad ninth character still refuses
    // it. "my_table1" becomes "MY_TABLE".
    return s.substr(0, 8);
}

bool PrepareSectionDrawing(SectionTask& t, const DrawingOptions& o, DrawingMetrics& m) {
    // Both calls change the task, and everything below builds on them: the distances and slopes of
    // the points and the row order of each layer.
    ComputeSections(t);
    OrderTableRows(t);
    bool any = false;
    m = DrawingMetrics{};
    for (int L = 1; L <= LayerCount; ++L) {
        const SectionLayer& l = t.layer(L);
        const int n = countOf(l);
        if (n == 0) continue;
        any = true;
        double lo = NoValue, len = 0;
        for (int i = 0; i < n; ++i) {
            lo = std::min(lo, l.points[static_cast<std::size_t>(i)].h);
            // The first ds is left out, as it leads up to the first point: distances of 5, 10 and
            // 15 give a length of 25.
            if (i > 0) len += dsOf(l.points[static_cast<std::size_t>(i)]);
        }
        m.layerMinimum[static_cast<std::size_t>(L - 1)] = lo;
        m.maxLength = std::max(m.maxLength, len);
    }
    // Without a single point there are no extremes to work out; the metrics then keep their
    // defaults and the caller gets false.
    if (!any) return false;
    for (int L = 1; L <= LayerCount; ++L) {
        SectionLayer& l = t.layer(L);
        // A level that is already set is respected. A missing one is entered into the task itself,
        // tied to the number of the first point so that it applies from the start of the layer.
        if (countOf(l) == 0 || l.levels[0].poziom != NoValue) continue;
        l.levels[0].nrPoz = l.points[0].nr;
        l.levels[0].poziom = o.firstLevelForAll ? t.layer(1).levels[0].poziom : m.layerMinimum[static_cast<std::size_t>(L - 1)];
    }
    double above = -NoValue, below = NoValue;
    for (int L = 1; L <= LayerCount; ++L) {
        const SectionLayer& l = t.layer(L);
        const int n = countOf(l);
        double level = 0;
        std::size_t cur = 0;
        for (int i = 0; i < n; ++i) {
            const SectionPoint& p = l.points[static_cast<std::size_t>(i)];
            // Entries are used strictly in order: cur moves on only when the point number matches,
            // so an entry whose point never comes holds back the ones after it.
            if (cur < l.levels.size() && !l.levels[cur].nrPoz.empty() && p.nr == l.levels[cur].nrPoz &&
                l.levels[cur].poziom != NoValue) {
                level = l.levels[cur].poziom;
                ++cur;
            }
            // The next point is measured against the present level too, because a point where the
            // level changes is drawn twice, at the old level and at the new one. With level 100 at
            // height 102, then level 90 at height 95, the differences are 2, -5 and 5.
            for (int k : {i, i + 1}) {
                if (k >= n) continue;
                const double d = l.points[static_cast<std::size_t>(k)].h - level;
                if (d > above) {
                    above = d;
                    m.maxAboveLayer = L;
                }
                if (d < below) {
                    below = d;
                    m.maxBelowLayer = L;
                }
            }
        }
    }
    m.maxAbove = above;
    m.maxBelow = below;
    // The level line itself belongs to the range: extremes of 5 and -5 give 10, while 5 and 2 give
    // 5, since the ordinates still reach down to the line.
    if (above >= 0 && below <= 0) m.heightRange = above - below;
    else if (above > 0 && below > 0) m.heightRange = above;
    else if (above < 0 && below < 0) m.heightRange = std::fabs(below);
    // Estimated table height and the title width of the proposal.
    std::size_t longest = 0;
    double total = 0;
    for (int L = 1; L <= LayerCount; ++L) {
        const SectionLayer& l = t.layer(L);
        const int n = countOf(l);
        double e = 0;
        // The order list ends at its first 0. Its entries are row kinds from 1, hence the
        // subtraction when a row is looked up.
        for (std::size_t pos = 0; pos < l.order.size() && l.order[pos] != 0; ++pos) {
            const int kind = l.order[pos];
            const TableRowSetting& r = l.rows[static_cast<std::size_t>(kind - 1)];
            const RowUnit u = unitOf(t, kind);
            longest = std::max(longest, rowTitle(r, kind).size() + u.suffix.size());
            int len = 0;
            // Only the longest text matters for the height of a row. Kind 5 has no cell texts and
            // keeps length 0.
            for (int i = 0; i < n && kind != 5; ++i)
                len = std::max(len, static_cast<int>(cellText(t, l, kind, i, u, o, true).size()));
            if (n > 0) e = extentOf(len, r.kat, r.hLiter, o.widthFactor);
            total += e + r.hLiter / 1000;
        }
    }
    // An estimate from the stored values; BuildSectionDrawing needs it for the grid, which it
    // draws before the table, and then replaces it with the real height.
    m.tableHeight = total;
    m.titleWidth = static_cast<double>(longest) * 35 / 22;
    return true;
}

bool BuildSectionDrawing(SectionTask& t, const DrawingOptions& o, DrawingMetrics& m, PlotDrawing& d) {
    d = PlotDrawing{};
    d.Font = o.font;
    d.MapScale = 1;
    // The order of these layers is part of the layout: a section line uses index L - 1 and its
    // texts LayerCount + L - 1, with the shared layers behind both groups. A new layer in between
    // would move the later ones.
    for (int L = 1; L <= LayerCount; ++L)
        d.Layers.push_back({"Przekroj_" + std::to_string(L), static_cast<std::int32_t>(t.layer(L).kol), 257});
    for (int L = 1; L <= LayerCount; ++L)
        d.Layers.push_back({"Opis_" + std::to_string(L), static_cast<std::int32_t>(t.layer(L).kol), 257});
    d.Layers.push_back({"Siatka", 16777215, 259});
    d.Layers.push_back({"Tabelka", 16777215, 257});
    d.Layers.push_back({"Siatka_mm", 8421504, 1});
    d.Layers.push_back({"Siatka_mm10", 8421504, 257});
    Plot plot(d);

    bool anyDrawn = false;
    double ref = NoValue;
    for (int L = 1; L <= LayerCount; ++L) {
        const SectionLayer& l = t.layer(L);
        // Finds the smallest first distance among layers with points and a positive vertical
        // scale, which becomes the common origin.
        if (countOf(l) > 0 && l.pion > 0 && l.pion < NoValue && l.points[0].dk < NoValue) ref = std::min(ref, l.points[0].dk);
    }
    for (int L = 1; L <= LayerCount; ++L) {
        const SectionLayer& l = t.layer(L);
        // First distances of 0 and 20 give shifts of 0 and -20; layerStart takes the absolute
        // value. Layers without a usable first distance get 0.
        m.layerShift[static_cast<std::size_t>(L - 1)] =
            countOf(l) > 0 && ref < NoValue && l.points[0].dk < NoValue ? ref - l.points[0].dk : 0;
    }
    // Lives outside the loop over the layers, so a level equal to the last one labelled is not
    // labelled again, even in the next layer. NoValue lets the first label through.
    double lastLabel = NoValue;
    m.maxDrawnLength = 0;
    const double w = o.widthFactor;
    for (int L = 1; L <= LayerCount; ++L) {
        const SectionLayer& l = t.layer(L);
        const int n = countOf(l);
        if (!drawn(l) || n == 0) continue;
        anyDrawn = true;
        const double pion = l.pion, poz = l.poz;
        const std::size_t lineLayer = static_cast<std::size_t>(L - 1);
        double pos = layerStart(t, m, L, true);
        double level = 0;
        std::size_t cur = 0;
        std::vector<PlotVertex> buffer;
        auto label = [&](double at) {
            if (level == lastLabel) return;
            const std::string s = "P.p. " + FloatToText(o.hDecimals, level);
            // The start is moved back by the estimated text width, so the label ends at the given
            // position: 10 letters with w = 0.5 take 10 * 2.1 * 0.5 = 10.5 mm, or 0.0105 m.
            plot.text(kPlotSiatka, s, 0.0035, at * poz - (static_cast<double>(s.size()) * 2.1 * w / 1000), 2, 0);
            lastLabel = level;
        };
        auto visit = [&](const SectionPoint& p) {
            // Only the height above the reference level is plotted: 102 m over level 100 at a
            // scale of 1/100 lies 0.02 m from the level line.
            const double x = (p.h - level) * pion, y = pos * poz;
            // The layer number is put in front because point numbers may repeat from layer to
            // layer.
            const std::int32_t id = plot.point(std::to_string(L) + p.nr, x, y);
            // A point that is passed over is still registered and gets its ordinate, but the
            // terrain line runs straight past it.
            if (!p.t) buffer.push_back(PlotVertex{id, x, y});
            if (buffer.size() >= kLineVertices) {
                // The last vertex is copied before the buffer is moved away and then opens the
                // next object; without it the terrain line would have a gap at each split.
                const PlotVertex joint = buffer.back();
                PlotObject obj;
                obj.Layer = lineLayer;
                obj.Letter = 'o';
                obj.Vertices = std::move(buffer);
                d.Objects.push_back(std::move(obj));
                buffer = {joint};
            }
            plot.line(kPlotSiatka, x, y, 0, y);
        };
        auto flush = [&] {
            // A single vertex makes no line. That is the case, for example, when the last point
            // has just filled an object and only the joint is left.
            if (buffer.size() > 1) {
                PlotObject obj;
                obj.Layer = lineLayer;
                obj.Letter = 'o';
                obj.Vertices = buffer;
                d.Objects.push_back(std::move(obj));
                buffer.clear();
            }
        };
        for (int i = 0; i < n; ++i) {
            const SectionPoint& p = l.points[static_cast<std::size_t>(i)];
            bool pending = false;
            double newLevel = level;
            if (cur < l.levels.size() && !l.levels[cur].nrPoz.empty() && p.nr == l.levels[cur].nrPoz) {
                pending = true;
                // An entry that names a point but has no height switches the level to 0.
                newLevel = l.levels[cur].poziom < NoValue ? l.levels[cur].poziom : 0;
                ++cur;
            }
            if (i > 0) pos += dsOf(p);
            // Every point is drawn at the level valid so far, which ends the old stretch at a
            // change. A first point with its own level has no old stretch and is drawn only once,
            // below.
            if (!(i == 0 && pending)) visit(p);
            if (!pending) continue;
            // The line must be closed before level changes; otherwise one object would mix heights
            // measured from two levels.
            flush();
            level = newLevel;
            // The test for i == 0 covers a layer with a single point, which is first and last at
            // once: it was skipped above and would otherwise not appear at all.
            if (i == 0 || i < n - 1) {
                visit(p);
                label(pos);
            } else {
                // The last point: its ordinate once more at the new level.
                const double y = pos * poz;
                plot.line(kPlotSiatka, (p.h - level) * pion, y, 0, y);
            }
        }
        flush();
        plot.line(kPlotSiatka, 0, 0, 0, pos * poz, 513);
        // The farthest end over all layers is kept, because the row lines of the table are later
        // drawn to this common length.
        m.maxDrawnLength = std::max(m.maxDrawnLength, pos * poz);
    }
    // The drawing already holds its layers at this point but no objects, so a false result means
    // that there is nothing to plot.
    if (!anyDrawn) return false;

    const double K = letterHeight(t.hLitTytulow, 1.8);
    double maxPion = 0, maxPoz = 0;
    for (int L = 1; L <= LayerCount; ++L) {
        const SectionLayer& l = t.layer(L);
        if (L > 1 && !(l.pion < NoValue)) continue;
        if (l.pion < NoValue) maxPion = std::max(maxPion, l.pion);
        if (l.poz < NoValue) maxPoz = std::max(maxPoz, l.poz);
    }
    // Uses the estimated table height, since the table is drawn only after the grid.
    const double top = m.heightRange * maxPion + m.tableHeight + 0.01;
    const double left = -(K * 26 * 0.0004) - 0.005;
    const double width = m.maxLength * maxPoz + (m.titleWidth + 15) * K * 0.0004;
    // One line per millimetre in both directions: an area of 0.2 by 0.5 m needs about 700 lines.
    const double gridLines = (top + std::fabs(width)) * 1000;
    // The finite test comes before the conversions below, because lround gives no defined result
    // for NaN or for values beyond the range of long.
    if (t.siatkaMm && std::isfinite(gridLines) && gridLines < kMaxGridLines) {
        const long topMm = std::lround(top * 1000), leftMm = std::lround(left * 1000),
                   rightMm = std::lround((left + width) * 1000);
        // Counting in whole millimetres avoids the rounding drift of adding 0.001 again and again,
        // and makes every tenth line easy to tell. In the second loop this works for the negative
        // part too, as -20 % 10 is 0.
        for (long k = 0; k <= topMm; ++k)
            plot.line(k % 10 == 0 ? kPlotSiatkaMm10 : kPlotSiatkaMm, k / 1000.0, leftMm / 1000.0, k / 1000.0,
                      rightMm / 1000.0);
        for (long j = leftMm; j <= rightMm; ++j)
            plot.line(j % 10 == 0 ? kPlotSiatkaMm10 : kPlotSiatkaMm, 0, j / 1000.0, topMm / 1000.0, j / 1000.0);
    }

    // The table under the sections.
    std::size_t longest = 0;
    // Covers the rows of all layers, so the tables share one title column and their lines start at
    // the same place.
    for (const SectionLayer& l : t.layers)
        for (std::size_t pos = 0; pos < l.order.size() && l.order[pos] != 0; ++pos) {
            const int kind = l.order[pos];
            longest = std::max(longest, rowTitle(l.rows[static_cast<std::size_t>(kind - 1)], kind).size() +
                                            unitOf(t, kind).suffix.size());
        }
    m.titleWidth = static_cast<double>(longest) * 35 / 20;
    const double titleLeft = -K * m.titleWidth * 0.0004;
    // Holds the upper edge of the next row. It is not set back between layers, so their tables
    // follow one another downwards.
    double y0 = 0;
    for (int L = 1; L <= LayerCount; ++L) {
        const SectionLayer& l = t.layer(L);
        const int n = countOf(l);
        if (!drawn(l) || n == 0) continue;
        const double poz = l.poz, pion = l.pion;
        const std::size_t opis = static_cast<std::size_t>(LayerCount + L - 1);
        if (l.opis) {
            double level = 0, pos = layerStart(t, m, L, false);
            std::size_t cur = 0;
            for (int i = 0; i < n; ++i) {
                const SectionPoint& p = l.points[static_cast<std::size_t>(i)];
                if (cur < l.levels.size() && p.nr == l.levels[cur].nrPoz && l.levels[cur].poziom < NoValue) {
                    level = l.levels[cur].poziom;
                    ++cur;
                }
                if (i > 0) pos += dsOf(p);
                const double len = static_cast<double>(p.op.size());
                plot.text(opis, p.op, ((p.h - level) * 1000 - len * w * 2) / 2000 * pion, pos * poz - 0.003, 2, 90);
            }
        }
        for (std::size_t rp = 0; rp < l.order.size() && l.order[rp] != 0; ++rp) {
            const int kind = l.order[rp];
            const TableRowSetting& r = l.rows[static_cast<std::size_t>(kind - 1)];
            const double H = r.hLiter;
            const RowUnit u = unitOf(t, kind);
            const std::string title = rowTitle(r, kind) + u.suffix;
            // The number of marks is checked first because the loop below runs until it passes
            // maxLength, which it could never do with an infinite length.
            if (kind == 5 && std::isfinite(m.maxLength) && m.maxLength / 100 < kMaxHectometreMarks) {
                const double e = y0 - H / 2000;
                const double C = t.hektPocz;
                const double rem = C - std::floor(C / 100) * 100;
                // Gives the distance from the start to the first full hundred. With hektPocz 250
                // the remainder is 50, so the first mark stands at 50 m and is labelled for 300; a
                // start on a full hundred gets its mark at 0.
                double p = rem > 0 ? 100 - rem : rem;
                const double ll = H / 1000, mid = e - ll / 2;
                // The test comes last so that a section of length 0 starting on a full hundred
                // still gets its mark.
                do {
                    plot.line(kPlotTabelka, mid + ll / 1.5, p * poz, mid - ll / 1.5, p * poz);
                    plot.circle(kPlotTabelka, mid, p * poz, ll / 1.5);
                    plot.text(kPlotTabelka, hectometreLabel(C + p, t.hekt), e, p * poz + 0.0018, H, 0);
                    p += 100;
                } while (p <= m.maxLength);
            }
            double pos = layerStart(t, m, L, false);
            int longestCell = 0;
            double E = 0;
            for (int i = 0; i < n; ++i) {
                const SectionPoint& p = l.points[static_cast<std::size_t>(i)];
                if (i > 0) pos += dsOf(p);
                // Row kind 5 passes empty texts, which draw nothing but still lead to a height for
                // the row.
                const std::string s = kind == 5 ? std::string() : cellText(t, l, kind, i, u, o, false);
                longestCell = std::max(longestCell, static_cast<int>(s.size()));
                E = extentOf(longestCell, r.kat, H, w);
                double X = 0, Y = 0;
                // The anchor depends on the direction of the text: at 90 degrees it lies a full
                // text length below the upper edge, at 270 close under that edge, and otherwise
                // the text is placed by its extent within the row. With K = 2, H = 2 and an extent
                // of 0.002 m this last case gives y0 - 0.001.
                if (r.kat == 90) {
                    X = y0 - std::max(E + H / 2000, 1.5 * K / 1000);
                    Y = pos * poz - H / 2000;
                } else if (r.kat == 270) {
                    X = y0 - std::max(H / 2000, 1.5 * K / 1000);
                    Y = pos * poz + H / 2000;
                } else {
                    X = y0 - (std::max(E + H / 1000, 2 * K / 1000) - H / 1000) / 2;
                    Y = pos * poz;
                }
                // Without wSrodku the text stands at its point. With it the text belongs to the
                // stretch before the point, so the first point shows none.
                if (!r.wSrodku) {
                    plot.text(opis, s, X, Y, H, r.kat);
                } else if (i > 0 && !(kind == 4 && p.t)) {
                    double S = dsOf(p);
                    // In the slope row a passed-over point has no text of its own, and its stretch
                    // is added to the next one. With 10 m up to such a point and 15 m after it, S
                    // is 25 and the text moves back by 12.5 m times poz.
                    if (kind == 4)
                        for (int j = i - 1; j >= 0 && l.points[static_cast<std::size_t>(j)].t; --j)
                            S += dsOf(l.points[static_cast<std::size_t>(j)]);
                    plot.text(opis, s, X, Y - S / 2 * poz, H, r.kat);
                }
            }
            // The row is made high enough for its cells, but never less than two title letters: an
            // extent of 0.006 m with H = 2 and K = 2 gives 0.008 m.
            const double q = std::max(E + H / 1000, 2 * K / 1000);
            plot.text(opis, title, y0 - (q - K / 1000) / 2, titleLeft, K, 0);
            // A typed szer, in millimetres, replaces the computed height. The edge moves only now
            // because cells and title were placed from the upper one.
            y0 -= r.szer != 0 ? r.szer / 1000 : q;
            // Reaches to the longest terrain drawn, so the section lines of all layers must be
            // finished before the table starts.
            plot.line(kPlotTabelka, y0, titleLeft, y0, m.maxDrawnLength);
        }
    }
    m.tableHeight = std::fabs(y0);

    // Title block and scales.
    const double htp = letterHeight(t.htp, 7);
    // The titles start from the highest point above its level, scaled with the vertical scale of
    // the layer it belongs to.
    const double anchorX = m.maxAbove * t.layer(m.maxAboveLayer).pion;
    const double anchorY = -(K * 21 * 0.0004);
    const double step = 1.5 * htp / 1000;
    const std::size_t lines = t.title.size();
    // Begins with the top line and works down. Three lines of height 7 have a step of 0.0105 m, so
    // the first lies 0.021 + 0.007 + 0.02 = 0.048 m above the anchor.
    double off = lines == 0 ? 0.02 : (static_cast<double>(lines) - 1) * step + htp / 1000 + 0.02;
    if (t.tytHekt && lines > 0) {
        // The position is joined in metres from hundreds and a remainder: 23 and 50 give 2350.
        // This line takes the top place, and the titles move down by one step.
        plot.text(kPlotSiatka, hectometreLabel(t.info.Hekt2 * 100.0 + t.info.Metr, t.hekt), anchorX + off, anchorY,
                  htp, 0);
        off -= step;
    }
    for (std::size_t i = 0; i < lines; ++i) {
        if (i > 0) off -= step;
        plot.text(kPlotSiatka, t.title[i], anchorX + off, anchorY, htp, 0);
    }
    // One more step separates the scales from the last title line; without a title they stay at
    // 0.02 m.
    if (lines > 0) off -= step;
    if (o.scales) {
        const SectionLayer& first = t.layer(1);
        bool same = true;
        for (const SectionLayer& l : t.layers)
            if (drawn(l) && (l.pion != first.pion || l.poz != first.poz)) same = false;
        // Turns a factor back into the scale number, 0.01 into "100". It is called only for layers
        // that pass drawn(), so f is not 0.
        auto ratio = [](double f) { return TrimNumberText(FloatToText(1, 1 / f)); };
        if (same && drawn(first)) {
            plot.text(kPlotSiatka, "Skala 1 : " + ratio(first.pion) + "/" + ratio(first.poz), anchorX + off, anchorY, 5, 0);
        } else {
            // Used when drawn layers differ in scale or the first layer has none: a heading, then
            // one line for each drawn layer with points, 8 mm apart.
            plot.text(kPlotSiatka, "Skale [pion/poziom]", anchorX + off, anchorY, 5, 0);
            double x = anchorX + off;
            for (int L = 1; L <= LayerCount; ++L) {
                const SectionLayer& l = t.layer(L);
                if (!drawn(l) || countOf(l) == 0) continue;
                x -= 0.008;
                plot.text(kPlotSiatka, std::to_string(L) + "  1 : " + ratio(l.pion) + "/" + ratio(l.poz), x, anchorY, 5, 0);
            }
        }
    }
    return true;
}

}  // namespace kavro::sections
