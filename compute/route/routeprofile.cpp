/*
 * Computes the height profile of a route and checks measured points against it. ComputeProfile
 * runs the steps in a fixed order over the shared RouteData: edge points are made, controlled
 * points get their station and offset, then their required cross-fall, then GradeLine supplies the
 * heights, and last the deviations are taken. Each step reads what the earlier ones wrote into the
 * tables. NoValue marks a result that could not be found, and later steps pass over it, while
 * messages collect what the user has to be told.
 */
#include "compute/route/routeprofile.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "compute/route/routeaxis.h"
#include "compute/route/routecompute.h"
#include "compute/route/routemodel.h"
#include "core/services/geometry/geometry.h"
#include "core/services/textformat.h"

namespace kavro::route {

namespace {

// Lies between EmptyLimit and NoValue, so it separates filled rows from rows still holding
// NoValue.
constexpr double NearlyEmpty = 1e19;
// Stations closer than this are one station.
constexpr double SameStation = 1e-9;

// One part is enough, because StationOf takes the empty one as 0.
bool HasStation(double hekt, double metr) { return IsGiven(hekt) || IsGiven(metr); }
double OrZero(double v) { return IsGiven(v) ? v : 0; }

std::string Clip(std::string s, std::size_t n) {
    if (s.size() > n) s.resize(n);
    return s;
}

void Say(std::vector<RouteMessage>& messages, std::string text) {
    messages.push_back({0, 0, std::move(text)});
}

// Lets the message about missing route points appear once, although two steps of the same run can
// raise it.
bool Said(const std::vector<RouteMessage>& messages, const std::string& text) {
    return std::any_of(messages.begin(), messages.end(), [&](const RouteMessage& m) { return m.text == text; });
}

std::string OffRoute(const std::string& number) { return "Punkt " + number + " jest poza trasą!"; }

// Controlled points in use: from the first row while X is given.
int UsedControlRows(const RouteData& d) {
    int n = 0;
    const int cap = std::min<int>(ControlPointCapacity, static_cast<int>(d.controlPoints.size()));
    while (n < cap && IsGiven(d.controlPoints[n].point.X)) ++n;
    return n;
}

// An edge point's number by its station: "K" 12 "05.25" for 1205.25.
std::string EdgeStationNumber(const std::string& prefix, double s, bool centimetres) {
    const double hekt = std::trunc(s / 100);
    const std::string metres = FloatToText(centimetres ? 2 : 0, s - 100 * hekt);
    // Without a decimal point find returns npos, and the minimum makes that the text's length. The
    // zero keeps numbers apart: 1205 would otherwise read "K125", just as 125 does.
    const std::size_t whole = std::min(metres.find('.'), metres.size());
    return prefix + std::to_string(static_cast<long long>(hekt)) + (whole == 1 ? "0" : "") + metres;
}

}  // namespace

// Copies stations and heights of the first m grade vertices and works out the vertical curves
// once, so HeightAt only has to look them up. The stations come from hektObl, so
// GradeVertexStations must have run before.
GradeLine::GradeLine(const RouteData& d, int m) {
    m = std::clamp(m, 0, static_cast<int>(d.vertical.size()));
    for (int i = 0; i < m; ++i) {
        s_.push_back(d.vertical[i].hektObl);
        h_.push_back(d.vertical[i].point.H);
    }
    // Curves share the index of their vertex; an entry left unset means a sharp break there.
    curves_.resize(s_.size());
    // The first and the last vertex have no curve.
    for (int i = 1; i + 1 < m; ++i) {
        const double r = d.vertical[i].r;
        if (!IsGiven(r) || r <= 0) continue;
        const double sP = s_[i - 1], sV = s_[i], sN = s_[i + 1];
        const double hP = h_[i - 1], hV = h_[i], hN = h_[i + 1];
        if (!IsGiven(sP) || !IsGiven(sV) || !IsGiven(sN) || !IsGiven(hP) || !IsGiven(hV) || !IsGiven(hN)) continue;
        // The stations must rise strictly on both sides, otherwise the slopes taken next would not
        // describe a line running forward.
        if (!(sV - sP > 0) || !(sN - sV > 0)) continue;
        const double t1 = std::atan2(hV - hP, sV - sP), t2 = std::atan2(hN - hV, sN - sV);
        const double turn = t2 - t1;
        // Grades that go straight on need no curve, and the sign of the turn would be mere
        // rounding.
        if (std::fabs(turn) < 1e-12) continue;
        // Distance from the vertex to each tangent point, measured along the grade. With r = 300,
        // a level grade followed by a rise of 0.75 gives tan(turn / 2) = 1/3 and T = 100.
        const double T = r * std::tan(std::fabs(turn) / 2);
        Curve& c = curves_[i];
        c.present = true;
        c.r = r;
        c.sag = turn > 0;
        // The cosines project T onto the station axis. In the same example the curve starts 100
        // before the vertex and ends 80 after it.
        c.sStart = sV - T * std::cos(t1);
        c.sEnd = sV + T * std::cos(t2);
        const double qs = c.sStart, qH = hV - T * std::sin(t1);
        // The centre lies r from the first tangent point, square to the
        // grade, on the inside of the bend.
        const double side = c.sag ? 1 : -1;
        // In the example the centre stands at the start station, 300 above the vertex. At the end
        // the circle is 240 below the centre, so 60 above the vertex, which is what the rise of
        // 0.75 gives over 80.
        c.cs = qs - side * r * std::sin(t1);
        c.cH = qH + side * r * std::cos(t1);
    }
}

double GradeLine::Linear(double s, int a, int b) const {
    // Two vertices at one station would divide by zero; the height of the later one is taken.
    if (s_[b] == s_[a]) return h_[b];
    return h_[a] + (s - s_[a]) * (h_[b] - h_[a]) / (s_[b] - s_[a]);
}

double GradeLine::OnCurve(const Curve& c, double s) const {
    const double dx = s - c.cs;
    // Rounding at the end of an arc can make the difference slightly negative, and the square root
    // would then be NaN. A sag uses the lower half of the circle, a crest the upper half.
    const double under = std::max(0.0, c.r * c.r - dx * dx);
    return c.sag ? c.cH - std::sqrt(under) : c.cH + std::sqrt(under);
}

double GradeLine::HeightAt(double s) const {
    const int m = static_cast<int>(s_.size());
    if (m < 2 || !IsGiven(s) || !IsGiven(s_[0]) || !IsGiven(s_[m - 1])) return NoValue;
    // Nothing is extrapolated: outside the first and last vertex there is no height.
    if (s < s_[0] || s > s_[m - 1]) return NoValue;
    // Finds the first segment whose end is not before s, so a station exactly on an inner vertex
    // belongs to the segment that ends there.
    int i = 1;
    while (i < m - 1 && !(s <= s_[i])) ++i;
    const int a = i - 1, b = i;
    // An empty station or height inside the line blanks just the segments that touch it.
    if (!IsGiven(s_[a]) || !IsGiven(s_[b]) || !IsGiven(h_[a]) || !IsGiven(h_[b])) return NoValue;
    const Curve& ca = curves_[a];
    const Curve& cb = curves_[b];
    // The curve of either end vertex can reach into the segment. The one at the start is asked
    // first and wins where the two overlap; between them the straight grade holds.
    if (ca.present && s <= ca.sEnd) return OnCurve(ca, s);
    if (cb.present && s >= cb.sStart) return OnCurve(cb, s);
    return Linear(s, a, b);
}

// Fills hektObl for the grade vertices in use and returns their count. A row is in use when it has
// a station or both coordinates. With intermediate points present, missing stations are found by
// projecting onto the axis; otherwise they are built up from the distances between the points.
int GradeVertexStations(RouteData& d, const RouteAxis& axis, const DeviationQuestion& ask,
                        std::vector<RouteMessage>& messages) {
    int m = 0;
    const int cap = std::min<int>(VerticalCurveCapacity, static_cast<int>(d.vertical.size()));
    while (m < cap && (HasStation(d.vertical[m].hekt, d.vertical[m].metr) || HasXY(d.vertical[m].point))) ++m;

    if (!d.intermediate.empty()) {
        if (d.vertices.empty() || !HasXY(d.vertices[0].point)) {
            if (!Said(messages, MsgNoRoutePoints)) Say(messages, MsgNoRoutePoints);
            return 0;
        }
        bool asking = static_cast<bool>(ask);
        for (int i = 0; i < m; ++i) {
            VerticalCurvePoint& v = d.vertical[i];
            // A typed station takes precedence, and X and Y are then not looked at.
            if (HasStation(v.hekt, v.metr)) {
                v.hektObl = StationOf(v.hekt, v.metr);
                continue;
            }
            const AxisFoot f = axis.Locate(v.point.X, v.point.Y, axis.StartStation(), axis.EndStation());
            if (!f.onRoute) {
                Say(messages, OffRoute(v.point.number));
                // The row still counts among the m vertices, but GradeLine makes no curve from it
                // and gives no height on the segments beside it.
                v.hektObl = NoValue;
                continue;
            }
            v.hektObl = f.station;
            // Once the question is answered with false no more are asked, while the remaining
            // stations are still computed.
            if (asking && f.distance > 0.01)
                asking = ask("Odchylenie od trasy na pkt " + v.point.number + ": " + FloatToText(3, f.distance));
        }
        return m;
    }

    // A profile without a route: a row without station lies its horizontal
    // distance beyond the row before.
    for (int i = 0; i < m; ++i) {
        VerticalCurvePoint& v = d.vertical[i];
        if (!IsGiven(v.hekt)) v.hekt = 0;
        if (!IsGiven(v.metr)) v.metr = 0;
        // A later row whose station adds up to 0 counts as having none. The result is written back
        // into the row, so the next one can build on it: 250 m before and 80 m between the points
        // give 330, stored as 3 and 30 or as 0 and 330.
        if (i > 0 && StationOf(v.hekt, v.metr) == 0) {
            const VerticalCurvePoint& prev = d.vertical[i - 1];
            const double s = StationOf(prev.hekt, prev.metr) + geometry::PointDistance(prev.point, v.point);
            if (d.options.hekt_metr) {
                SplitStation(s, v.hekt, v.metr);
            } else {
                v.hekt = 0;
                v.metr = s;
            }
        }
        v.hektObl = StationOf(v.hekt, v.metr);
    }
    return m;
}

// Lays points along the road edge at a spacing of OD_PROSTA, with offset and cross-fall running
// linearly between neighbouring breaks. The heights are left to ComputeHeights.
void ComputeEdges(RouteData& d, const RouteAxis& axis, const std::string& prefix,
                  std::vector<RouteMessage>& messages) {
    // Emptied before any check, so an early return leaves no edge points of an earlier run.
    d.edgePoints.clear();
    const RouteOptions& o = d.options;
    int n = 0;
    const int cap = std::min<int>(EdgeDefinitionCapacity, static_cast<int>(d.edgeDefinitions.size()));
    while (n < cap && d.edgeDefinitions[n].hekt <= NearlyEmpty) ++n;
    const double step = o.OD_PROSTA;
    if (n < 2 || !(step > 0)) return;

    int k = 0;
    double lastStation = NoValue;
    for (int p = 0; p + 1 < n; ++p) {
        const EdgeDefinition& a = d.edgeDefinitions[p];
        const EdgeDefinition& b = d.edgeDefinitions[p + 1];
        const double sa = a.hekt * 100 + OrZero(a.metr), sb = b.hekt * 100 + OrZero(b.metr);
        const double ds = sb - sa;
        // The interpolation below divides by ds.
        if (ds == 0) {
            Say(messages, "Wiersze " + std::to_string(p + 1) + " i " + std::to_string(p + 2) +
                              " krawędzi mają ten sam kilometraż: odcinek pominięto !");
            continue;
        }
        const double pa = OrZero(a.przes), pb = OrZero(b.przes);
        const double fa = OrZero(a.spadek), fb = OrZero(b.spadek);
        double s0 = sa;
        // Moves the first point up to the next multiple of the spacing: with a spacing of 50 a
        // break at 1203 starts at 1250, while one at 1200 stays.
        if (o.okr && std::fmod(s0, step) != 0) s0 = std::trunc(s0 / step) * step + step;
        for (int j = 0;; ++j) {
            // Multiplying instead of adding the spacing again and again keeps rounding errors from
            // piling up; the tolerance below still admits a point meant to fall on the section's
            // end.
            const double s = s0 + j * step;
            if (s > sb + SameStation) break;
            // Where one section ends the next begins: the point is made once,
            // with the values of the section that begins there.
            const bool again = !d.edgePoints.empty() && std::fabs(s - lastStation) <= SameStation;
            // A repeated station only replaces the last row, so it is let through even when the
            // table is full.
            if (!again && k >= EdgePointLimit) {
                Say(messages, "Krawędź nie zmieściła się w tabeli punktów krawędzi (" +
                                  std::to_string(EdgePointLimit) + " punktów): od stacji " + FloatToText(2, s) +
                                  " punktów krawędzi brak");
                return;
            }
            EdgePoint e;
            SplitStation(s, e.hekt, e.metr);
            // Measured from the break itself and not from the rounded start. Offsets 3 at station
            // 0 and 5 at station 100 give 4 at station 50.
            const double r = s - sa;
            e.przes = pa + (pb - pa) / ds * r;
            e.spadek = fa + (fb - fa) / ds * r;
            // Not interpolated: the value of the break at the start holds for the whole section.
            e.przesH = a.przesH;
            const AxisPoint q = axis.WithOffset(s, e.przes);
            // A station not found on the axis still gets its row, with offset and cross-fall but
            // with X and Y not set here.
            if (q.found) {
                e.point.X = q.X;
                e.point.Y = q.Y;
                e.uwagi = Clip(KindDescription(q.kind), 23);
            }
            if (again) {
                // The earlier number is kept and k is not raised, so running numbers have no gap
                // at a break.
                e.point.number = d.edgePoints.back().point.number;
                d.edgePoints.back() = std::move(e);
                continue;
            }
            ++k;
            e.point.number = Clip(o.nr_hekt ? EdgeStationNumber(prefix, s, o.nr_dok) : prefix + std::to_string(k),
                                 PointRecord::NumberLength);
            d.edgePoints.push_back(std::move(e));
            lastStation = s;
        }
    }
}

// Projects each controlled point onto the axis and stores its station and signed offset.
void LocateControlPoints(RouteData& d, const RouteAxis& axis, std::vector<RouteMessage>& messages) {
    const int n = UsedControlRows(d);
    for (int i = 0; i < n; ++i) {
        ControlPoint& c = d.controlPoints[i];
        // Cleared ahead of the route check, so that results of an earlier run do not survive when
        // there is no route or a point lies off it.
        c.hekt = c.metr = c.spadek = c.domiar = c.hTeor = c.odch = NoValue;
    }
    if (n == 0) return;
    if (d.vertices.empty() || !HasXY(d.vertices[0].point)) {
        if (!Said(messages, MsgNoRoutePoints)) Say(messages, MsgNoRoutePoints);
        return;
    }
    for (int i = 0; i < n; ++i) {
        ControlPoint& c = d.controlPoints[i];
        const AxisFoot f = axis.Locate(c.point.X, c.point.Y, axis.StartStation(), axis.EndStation());
        if (!f.onRoute) {
            Say(messages, OffRoute(c.point.number));
            continue;
        }
        SplitStation(f.station, c.hekt, c.metr);
        c.domiar = f.offset;
    }
}

// Gives each controlled point the required cross-fall at its station, interpolated between two
// neighbouring sections on its own side of the axis. It needs the station and offset that
// LocateControlPoints stores.
void ControlCrossFalls(RouteData& d, std::vector<RouteMessage>& messages) {
    const int n = UsedControlRows(d);
    const int sections = std::min<int>(ControlSectionCapacity, static_cast<int>(d.controlSections.size()));
    // Remembers the row pair and side already reported, so many points at one doubled station
    // cause a single message.
    std::set<std::pair<int, bool>> refused;
    for (int row = 0; row < n; ++row) {
        ControlPoint& c = d.controlPoints[row];
        c.spadek = NoValue;
        if (!HasStation(c.hekt, c.metr)) continue;
        const double s = StationOf(c.hekt, c.metr);
        // Negative offsets are left of the axis; a zero or empty offset is handled as right.
        const bool left = IsGiven(c.domiar) && c.domiar < 0;
        for (int i = 0; i + 1 < sections; ++i) {
            const ControlSection& x = d.controlSections[i];
            const ControlSection& y = d.controlSections[i + 1];
            if (!IsGiven(y.hektL) && !IsGiven(y.hektR)) break;
            const double a = left ? StationOf(x.hektL, x.metrL) : StationOf(x.hektR, x.metrR);
            const double b = left ? StationOf(y.hektL, y.metrL) : StationOf(y.hektR, y.metrR);
            // Both ends are included, so a point exactly on a section's station is settled by the
            // earlier pair.
            if (!(a <= s && s <= b)) continue;
            // Reached only when s equals both stations, where the interpolation would divide by
            // zero; the cross-fall stays NoValue.
            if (b == a) {
                if (refused.insert({i, left}).second)
                    Say(messages, "Wiersze " + std::to_string(i + 1) + " i " + std::to_string(i + 2) +
                                      " przekrojów mają ten sam kilometraż (" + (left ? "lewa" : "prawa") +
                                      " strona): spadek nieokreślony !");
                break;
            }
            const double va = left ? x.spadekL : x.spadekR, vb = left ? y.spadekL : y.spadekR;
            // Falls of 2 at station 100 and 4 at station 200 give 3 at 150. If either is empty the
            // point gets none.
            if (IsGiven(va) && IsGiven(vb)) c.spadek = va + (vb - va) * (s - a) / (b - a);
            break;
        }
    }
}

void ControlDeviations(RouteData& d) {
    const int n = UsedControlRows(d);
    for (int i = 0; i < n; ++i) {
        ControlPoint& c = d.controlPoints[i];
        // Measured minus theoretical height, so a positive deviation means the layer lies above
        // the design.
        c.odch = IsGiven(c.point.H) && IsGiven(c.hTeor) ? c.point.H - c.hTeor : NoValue;
    }
}

// Sets the heights of intermediate, additional, edge and controlled points from the grade line,
// and returns the chart of the intermediate ones.
std::vector<ProfileChartPoint> ComputeHeights(RouteData& d, const RouteAxis& axis, const ProfileInputs& in,
                                              std::vector<RouteMessage>& messages) {
    std::vector<ProfileChartPoint> chart;
    const int m = GradeVertexStations(d, axis, in.askDeviation, messages);
    // With fewer than three grade vertices the step ends before any height is written, and the
    // chart is empty.
    if (m < 3) return chart;
    const GradeLine grade(d, m);
    const RouteOptions& o = d.options;
    // Height beside the axis: the cross-fall applies beyond the grade line's
    // own distance from the axis.
    auto aside = [&](double przes, double spadek) { return spadek / 100 * (std::fabs(przes) - o.PRZES_NIW); };

    if (!d.intermediate.empty() && IsGiven(d.intermediate[0].point.X)) {
        for (RoutePoint& p : d.intermediate) {
            // The negated comparison also stops at a NaN.
            if (!(p.point.X <= NearlyEmpty)) break;
            p.point.H = p.kind > KindOffsetBase || !HasStation(p.hekt, p.metr) ? NoValue
                                                                              : grade.HeightAt(StationOf(p.hekt, p.metr));
        }
    } else if (o.OD_PROSTA > 0) {
        // No route: the grade line alone, a row every spacing.
        d.intermediate.clear();
        // Empty stations in these rows were filled in by GradeVertexStations, which therefore has
        // to come first.
        const double first = StationOf(d.vertical[0].hekt, d.vertical[0].metr);
        const double last = StationOf(d.vertical[m - 1].hekt, d.vertical[m - 1].metr);
        for (int e = 0;; ++e) {
            const double s = first + e * o.OD_PROSTA;
            if (s > last + SameStation) break;
            if (e >= IntermediateCapacity) {
                Say(messages, "Profil nie zmieścił się w tabeli punktów pośrednich (" +
                                  std::to_string(IntermediateCapacity) + " punktów): od stacji " + FloatToText(2, s) +
                                  " punktów brak");
                break;
            }
            RoutePoint r;
            SplitStation(s, r.hekt, r.metr);
            r.point.H = grade.HeightAt(s);
            d.intermediate.push_back(std::move(r));
        }
    }

    const int additional = std::min<int>(AdditionalCapacity - 1, static_cast<int>(d.additional.size()));
    for (int i = 0; i < additional; ++i) {
        RoutePoint& a = d.additional[i];
        if (!HasStation(a.hekt, a.metr)) break;
        double H = grade.HeightAt(StationOf(a.hekt, a.metr));
        // Here przesH counts only together with a given offset and cross-fall; otherwise the point
        // keeps the plain grade height.
        if (IsGiven(H) && IsGiven(a.przes) && IsGiven(a.spadek)) H += aside(a.przes, a.spadek) + OrZero(a.przesH);
        a.point.H = H;
    }

    for (EdgePoint& e : d.edgePoints) {
        double H = grade.HeightAt(StationOf(e.hekt, e.metr));
        // Adding to NoValue would give a large number that no longer equals the empty mark.
        if (IsGiven(H)) {
            // With PRZES_NIW 0.5, an edge 4.5 m from the axis and a cross-fall of -2 lies 2 / 100
            // * 4 = 0.08 m below the grade line. Taking the absolute offset makes both sides
            // behave alike.
            if (IsGiven(e.przes) && IsGiven(e.spadek)) H += aside(e.przes, e.spadek);
            H += OrZero(e.przesH);
        }
        e.point.H = H;
    }

    // Controlled points: every row with X, also after one off the route.
    const double lowering = IsGiven(in.lowering) ? in.lowering : 0;
    const int controls = std::min(UsedControlRows(d), ControlPointCapacity - 1);
    for (int i = 0; i < controls; ++i) {
        ControlPoint& c = d.controlPoints[i];
        c.hTeor = NoValue;
        // A row without station or cross-fall keeps an empty hTeor, and ControlDeviations then
        // leaves its deviation empty too.
        if (!HasStation(c.hekt, c.metr) || !(c.spadek < NoValue)) continue;
        double H = grade.HeightAt(StationOf(c.hekt, c.metr));
        if (IsGiven(H) && IsGiven(c.domiar) && IsGiven(c.spadek)) H += aside(c.domiar, c.spadek) - lowering;
        c.hTeor = H;
    }

    for (const RoutePoint& p : d.intermediate) {
        // Rows without a height are left out of the chart, not drawn at zero.
        if (!HasStation(p.hekt, p.metr) || !(p.point.H < NoValue)) continue;
        chart.push_back({StationOf(p.hekt, p.metr), p.point.H,
                         FloatToReportText(0, p.hekt) + "+" + FloatToReportText(in.decimals, p.metr)});
    }
    return chart;
}

std::vector<ProfileChartPoint> ComputeProfile(RouteData& d, const ProfileInputs& in,
                                              std::vector<RouteMessage>& messages) {
    const RouteAxis axis(d);
    ComputeEdges(d, axis, in.edgePrefix, messages);
    LocateControlPoints(d, axis, messages);
    // Reads the station and side just stored; run earlier, it would work on values of a previous
    // run.
    ControlCrossFalls(d, messages);
    std::vector<ProfileChartPoint> chart = ComputeHeights(d, axis, in, messages);
    // Comes last because it needs hTeor. If ComputeHeights stopped early, hTeor is still NoValue
    // from LocateControlPoints and the deviations come out empty.
    ControlDeviations(d);
    return chart;
}

}  // namespace kavro::route
