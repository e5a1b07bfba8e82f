/*
 * Turns the vertex table into a stationed axis and the points lying on it. ComputeRoute makes one
 * Computation and calls Run, which clears the output tables, lets CurveAt work through the inner
 * vertices in order and then builds a RouteAxis on the result. Additional points, regular points,
 * arc midpoints, offset lines and station queries read that axis, so they follow the curves. The
 * running station and last tangent point pass from curve to curve in members, so vertex order
 * matters. Rejected data and full tables give messages while the run goes on. The remaining
 * functions format results for the report.
 */
#include "compute/route/routecompute.h"

#include <algorithm>
#include <cmath>
#include <charconv>
#include <system_error>
#include <numbers>
#include <string>

#include "compute/route/routegeometry.h"
#include "core/reports/markup.h"

namespace kavro::route {

namespace {

// Grads per radian, about 63.66: radians times Rho are grads, grads divided by Rho are radians.
constexpr double Rho = 200.0 / std::numbers::pi;

std::string StationText(double s, bool centimetres) { return FormatReportNumber(s, centimetres ? 2 : 0, 0); }

// NearestHalfDown without the 32-bit range.
double RoundHalfDown(double x) {
    // Only a fraction of exactly +0.5 is caught here: 2.5 gives 2, while 2.6 goes to std::round
    // and gives 3. For -2.5 the fraction is -0.5, and std::round gives -3, again the lower
    // neighbour.
    const double t = std::trunc(x);
    return x - t == 0.5 ? t : std::round(x);
}

std::string Cut(std::string s, std::size_t n) {
    if (s.size() > n) s.resize(n);
    return s;
}

std::string ToText(double v) { return FormatReportNumber(v, 2, 0); }

// Working state of a single run. It keeps references to the route data and the angle options, so
// both must outlive it. Run does not reset the counters and flags, so a second run needs a new
// object.
class Computation {
public:
    Computation(RouteData& d, const geometry::GeometryOptions& angles) : d_(d), angles_(angles) {}

    RouteResult Run();

private:
    void CurveAt(int row);
    double StoreMainPoint(PointRecord p, std::int16_t kind, int row, double d, double d2, const char* prefix,
                          const char* name);
    void Enter(const PointRecord& p, bool renumber, int row, std::int16_t kind, double value, double station);
    void AddSegment(const RouteSegment& s);
    // The axis point at s; an unnamed point is named by its element.
    bool AxisPointAt(const RouteAxis& axis, double s, PointRecord& p, bool store, std::string* description);
    void Message(int row, std::string text) { result_.messages.push_back({row, 0, std::move(text)}); }
    // The flag belongs to one table: the first overflow sets it and adds the message, later ones
    // stay silent.
    void Overflow(bool& said, std::string text) {
        if (!said) Message(0, std::move(text));
        said = true;
    }

    RouteData& d_;
    const geometry::GeometryOptions& angles_;
    RouteResult result_;
    // Where the axis has got to: the first vertex, later the end of the last element. The straight
    // to the next curve is measured from here, so it has to move on together with lastStation_.
    PointRecord lastTangent_;
    double lastStation_ = 0;
    int arcCount_ = 0, clothoidCount_ = 0;
    double prevT2_ = NoValue;
    PointRecord prevVertex_;
    double lastMainStation_ = NoValue;
    bool mainFull_ = false, segmentsFull_ = false, intermediateFull_ = false;
};

// Moves the running station on by d, the distance from the previous main point, and files the
// point there; d2 goes into przes. The caller has to raise arcCount_ or clothoidCount_ first,
// because the number may be built from them.
double Computation::StoreMainPoint(PointRecord p, std::int16_t kind, int row, double d, double d2,
                                   const char* prefix, const char* name) {
    const RouteOptions& o = d_.options;
    const double s = lastStation_ + d;
    // The station moves on before the capacity test, so a full table loses points but does not
    // shift the stations that follow.
    lastStation_ = s;
    p.H = NoValue;
    const int count = static_cast<int>(d_.mainPoints.size()) + 1;
    // The prefix needs at least two characters, since the second selects the counter: L takes the
    // arc count, any other the clothoid count. With neither numbering option set, the third arc
    // gives PL-3 and KL-3.
    std::string number = prefix;
    if (o.nr_hekt_gl)
        number += StationText(s, o.nr_dok);
    else if (o.ArcConsecutiveNumbering)
        number += std::to_string(count);
    else
        number += std::to_string(prefix[1] == 'L' ? arcCount_ : clothoidCount_);
    p.number = Cut(number, PointRecord::NumberLength);
    // Successive main points can share a station, as where two clothoids meet without an arc; only
    // the first of them is copied to the intermediate table.
    if (o.GL_POSR && s != lastMainStation_) {
        Enter(p, false, row, kind, d2, s);
        lastMainStation_ = s;
    }
    if (count > MainPointLimit) {
        Overflow(mainFull_, "Trasa nie zmieściła się w tabeli punktów głównych (" + std::to_string(MainPointLimit) +
                                " punktów): dalsze punkty główne pominięto");
        return s;
    }
    RoutePoint r;
    SplitStation(s, r.hekt, r.metr);
    r.point = p;
    r.kind = kind;
    r.przes = d2;
    r.vertexRow = row;
    r.uwagi = name;
    d_.mainPoints.push_back(std::move(r));
    return s;
}

// Appends one row to the intermediate table. With renumber set, p.number is only a prefix to be
// completed here; otherwise the number is stored as passed.
void Computation::Enter(const PointRecord& p, bool renumber, int row, std::int16_t kind, double value,
                        double station) {
    if (static_cast<int>(d_.intermediate.size()) >= IntermediateCapacity) {
        Overflow(intermediateFull_, "Trasa nie zmieściła się w tabeli punktów pośrednich (" +
                                        std::to_string(IntermediateCapacity) + " punktów): od stacji " +
                                        ToText(station) + " punktów pośrednich brak");
        return;
    }
    RoutePoint r;
    SplitStation(station, r.hekt, r.metr);
    r.point = p;
    r.point.H = NoValue;
    if (renumber) {
        const int count = static_cast<int>(d_.intermediate.size()) + 1;
        std::string number;
        if (d_.options.nr_hekt_posr) {
            const std::string text = StationText(station, d_.options.nr_dok);
            // Offset points keep their prefix, because each line has a point at the same station
            // and the numbers would coincide. With whole metres, station 1250 gives 1250 on the
            // axis and O1-1250 on the first offset line.
            number = kind > KindOffsetBase ? p.number + text : text;
        } else {
            number = p.number + std::to_string(count);
        }
        r.point.number = Cut(number, PointRecord::NumberLength);
    }
    r.kind = kind;
    r.vertexRow = row;
    r.przes = value;
    if (kind > KindOffsetBase) {
        r.uwagi = "Krawędź - " + std::to_string(kind - KindOffsetBase);
        // Offset rows lose their station here, so they have to be entered after the table has been
        // sorted by station.
        r.hekt = r.metr = NoValue;
    } else {
        r.uwagi = KindDescription(kind);
    }
    d_.intermediate.push_back(std::move(r));
}

void Computation::AddSegment(const RouteSegment& s) {
    if (static_cast<int>(d_.segments.size()) >= SegmentCapacity) {
        Overflow(segmentsFull_, "Trasa nie zmieściła się w tabeli odcinków (" + std::to_string(SegmentCapacity) +
                                    " odcinków): od wierzchołka w wierszu " + std::to_string(s.vertexRow) +
                                    " oś biegnie prosto");
        return;
    }
    d_.segments.push_back(s);
}

// Computes the curve at the vertex in 1-based row i, which must be at least 2: its index is i - 1
// and its neighbours are i - 2 and i. Each early return comes before the first StoreMainPoint, so
// a rejected vertex leaves the stationing, the tables and lastTangent_ as they were.
void Computation::CurveAt(int i) {
    const RouteVertex& P = d_.vertices[i - 2];
    RouteVertex& W = d_.vertices[i - 1];
    const RouteVertex& N = d_.vertices[i];
    if (!(P.point.X < NoValue && P.point.Y < NoValue && W.point.X < NoValue && W.point.Y < NoValue &&
          N.point.X < NoValue && N.point.Y < NoValue))
        return;
    // A negative radius marks a loop; from here on r holds only its size.
    const bool loop = W.r < 0;
    double k1 = W.k1, k2 = W.k2, luk = W.luk, r = IsGiven(W.r) ? std::fabs(W.r) : W.r;

    // One deflection serves the fill-in of a missing length and the curve.
    double beta;
    // A nonzero gamma takes precedence over the angle from the coordinates. A converted value of
    // 50 gives beta 150; one of -50 gives 250, which is folded to 150 below with turn set.
    if (W.gamma < NoValue && W.gamma != 0)
        beta = 200 - geometry::AngleToGrads(angles_, angles_.AnglesInGrads, W.gamma);
    else
        beta = VertexAngle(N.point, P.point, W.point);
    if (beta == NoValue) {
        result_.messages.push_back({i, ErrorCoincidentPoints, {}});
        return;
    }
    const bool turn = beta > 200;
    if (turn) beta = 400 - beta;
    if (beta == 0 || beta == 200) {
        Message(i, MsgZeroDeflection);
        return;
    }
    // alpha is the change of direction in grads and ar the same in radians: beta 150 gives alpha
    // 50 and ar about 0.785.
    const double alpha = 200 - beta;
    const double ar = alpha / Rho;

    // With a radius and two of the three lengths, the third follows from ar = k1/(2r) + luk/r +
    // k2/(2r). For ar 0.5, r 200 and k1 = k2 = 50, luk is (0.5 - 0.125 - 0.125) * 200 = 50. A
    // negative result means the given parts already turn further than the vertex does.
    if (IsGiven(r) && r > 0) {
        if (!IsGiven(luk) && IsGiven(k1) && IsGiven(k2)) {
            luk = (ar - k1 / (2 * r) - k2 / (2 * r)) * r;
            if (luk < 0) {
                Message(i, MsgClothoidsTooLong);
                return;
            }
        } else if (!IsGiven(k1) && IsGiven(luk) && IsGiven(k2)) {
            k1 = (ar - luk / r - k2 / (2 * r)) * 2 * r;
            if (k1 < 0) {
                Message(i, MsgClothoidsTooLong);
                return;
            }
        } else if (!IsGiven(k2) && IsGiven(k1) && IsGiven(luk)) {
            k2 = (ar - luk / r - k1 / (2 * r)) * 2 * r;
            if (k2 < 0) {
                Message(i, MsgClothoidsTooLong);
                return;
            }
        }
    }
    // With no element given, or all three zero, the curve is a plain arc over the whole
    // deflection, so a radius alone is enough: ar 0.5 and r 200 give 100.
    if ((!IsGiven(k1) && !IsGiven(k2) && !IsGiven(luk)) || (k1 == 0 && k2 == 0 && luk == 0)) luk = ar * r;
    if (!IsGiven(k1)) k1 = 0;
    if (!IsGiven(k2)) k2 = 0;
    if (!IsGiven(luk)) luk = 0;
    if (k1 == 0 && k2 == 0 && luk == 0) {
        Message(i, MsgNoRatios);
        return;
    }
    if (!IsGiven(k1) || !IsGiven(k2) || !IsGiven(luk) || !IsGiven(r)) {
        Message(i, MsgNoRadius);
        return;
    }
    double R0 = r;
    // A deflection up to PRZELOMY stays a bare break in the axis. With R0 at 0 and only an arc
    // share, the tangents and the arc length come out as 0 and both arc points fall on the vertex.
    if (std::fabs(200 - beta) <= d_.options.PRZELOMY) {
        R0 = 0;
        luk = 1;
        k1 = k2 = 0;
    } else if (R0 == 0) {
        // Without a radius the curve would shrink to the vertex.
        Message(i, MsgNoRadius);
        return;
    }
    if (loop && R0 > 0) {
        if (k1 != 0 || k2 != 0) {
            Message(i, MsgLoopArcOnly);
            return;
        }
        // The loop's arc turns the other way than the polygon at the vertex.
        if (!turn) {
            Message(i, MsgLoopRightOnly);
            return;
        }
    }
    // Only the proportions matter from here on, as the radius sets the size; 50, 50, 50 becomes 1,
    // 1, 1.
    if (k1 > 0 && R0 > 0) {
        luk /= k1;
        k2 /= k1;
        k1 = 1;
    }
    // A clothoid turns half as far as an arc of the same length at the full radius, hence weight 1
    // against 2. Proportions 1, 1, 1 give D = 4: each clothoid takes a quarter of ar and the arc
    // keeps half.
    const double D = k1 + 2 * luk + k2;
    const double tau1 = k1 == 0 ? 0 : ar * k1 / D;
    const double tau2 = k2 == 0 ? 0 : ar * k2 / D;
    const double phi = ar - tau1 - tau2;
    // Without an arc phi is 0 in theory, but rounding can leave it slightly negative; the
    // tolerance lets such a curve pass.
    if (phi < -1e-12 || tau1 < 0 || tau2 < 0 || luk < 0) {
        Message(i, MsgClothoidsTooLong);
        return;
    }

    struct Clothoid {
        double L = 0, A = 0, x = 0, y = 0, xM = 0, dR = 0;
    };
    // Builds a clothoid from its tangent angle: tau 0.125 with R0 200 gives L = 50 and A = 100. xM
    // is the circle centre's position along the tangent, dR the circle's shift away from it. For
    // tau 0 all values stay 0, so the formulas below also serve plain arcs.
    auto clothoid = [&](double tau) {
        Clothoid c;
        if (tau > 0 && R0 > 0) {
            c.L = 2 * tau * R0;
            c.A = std::sqrt(c.L * R0);
            const LocalXY q = ClothoidPoint(c.A, c.L);
            c.x = q.x;
            c.y = q.y;
            c.xM = c.x - R0 * std::sin(tau);
            c.dR = c.y - R0 * (1 - std::cos(tau));
        }
        return c;
    };
    const Clothoid c1 = clothoid(tau1), c2 = clothoid(tau2);
    const double t = TanGuarded(ar / 2);
    // The last term accounts for unequal clothoids and vanishes when both shifts are equal.
    // Without clothoids T1 and T2 reduce to R0 * tan(ar / 2).
    double T1 = c1.xM + (R0 + (c1.dR + c2.dR) / 2) * t - (c1.dR - c2.dR) / (2 * t);
    double T2 = c2.xM + (R0 + (c1.dR + c2.dR) / 2) * t + (c1.dR - c2.dR) / (2 * t);
    const bool loopArc = loop && R0 > 0;
    // A loop runs through the rest of the full circle: phi 0.5 with R0 50 gives (6.283 - 0.5) *
    // 50, about 289 m, where the plain arc has 25 m.
    const double Lc = loopArc ? (2 * std::numbers::pi - phi) * R0 : phi * R0;
    const double s = turn ? -1 : 1;

    PointRecord PK1 = PointOnLine(W.point, P.point, T1, 0);
    PointRecord KK2 = PointOnLine(W.point, N.point, T2, 0);
    PointRecord KK1, PK2;
    // KK1 is set off looking along the route and PK2 looking back, so the same side of the axis
    // needs opposite signs.
    if (tau1 > 0) KK1 = PointOnLine(PK1, W.point, c1.x, s * c1.y);
    if (tau2 > 0) PK2 = PointOnLine(KK2, W.point, c2.x, -s * c2.y);

    CurveValues values;
    values.vertexRow = i;
    values.vertexNumber = W.point.number;

    // The three blocks have to run in the direction of travel, because each StoreMainPoint adds to
    // the station left by the one before.
    if (tau1 > 0) {
        ++clothoidCount_;
        const double sPK = StoreMainPoint(PK1, KindClothoid1, i, geometry::PointDistance(lastTangent_, PK1), 0, "PK-",
                                          "Początek klotoidy");
        const double sKK = StoreMainPoint(KK1, KindClothoid1, i, c1.L, c1.L, "KK-", "Koniec klotoidy");
        W.a1 = c1.A;
        W.l1 = c1.L;
        // Direction of the tangent on which the clothoid starts, in radians. The second clothoid
        // uses the direction from N instead, since it is described backwards from its far end.
        W.az1 = PointAzimuth(P.point, W.point) / Rho;
        lastTangent_ = KK1;
        RouteSegment g;
        g.startPoint = PK1;
        g.endPoint = KK1;
        g.startStation = sPK;
        g.endStation = sKK;
        g.turnFlag = turn;
        g.param = c1.A;
        g.length = c1.L;
        g.segType = SegmentType::Clothoid1;
        g.vertexRow = i;
        g.azimuth = W.az1;
        AddSegment(g);
    }
    if (luk > 0) {
        ++arcCount_;
        const double sa = std::sin(ar), ta = std::tan(ar);
        PointRecord start, end, centre;
        // Distance from the vertex to the foot of the arc's centre on the first tangent, which is
        // T1 without c1.xM. With no first clothoid it is the whole tangent length, so PL is then
        // the start of the arc.
        double d1 = R0 * t - c1.dR / ta + c2.dR / sa;
        const double d2 = R0 * t - c2.dR / ta + c1.dR / sa;
        bool turnsLeft = turn;
        if (loopArc) {
            // The arc lies past the vertex, tangent to both lines extended,
            // and turns right the long way round.
            d1 = -d1;
            // The negative distance puts the points on the extensions beyond the vertex, and the
            // curve values carry the tangents with that sign.
            T1 = T2 = d1;
            turnsLeft = false;
        }
        const PointRecord PL = PointOnLine(W.point, P.point, d1, 0);
        const PointRecord KL = PointOnLine(W.point, N.point, loopArc ? d1 : d2, 0);
        double startStation;
        if (tau1 == 0) {
            startStation = StoreMainPoint(PL, KindArc, i, geometry::PointDistance(lastTangent_, PL), 0, "PL-",
                                          "Początek łuku");
            start = PL;
        } else {
            // The first clothoid has left the running station at KK1, where the arc begins.
            startStation = lastStation_;
            start = KK1;
        }
        if (tau2 == 0) {
            StoreMainPoint(KL, KindArc, i, Lc, 0, "KL-", "Koniec łuku");
            lastTangent_ = KL;
            end = KL;
        } else {
            // The main point at the arc's end is stored by the second clothoid's block, so only
            // the station moves on here.
            lastStation_ = startStation + Lc;
            end = PK2;
        }
        // Seen from W towards P, the right-hand side of travel has the negative sign. The loop
        // takes it too, because its arc turns right although the polygon turns left.
        const double across = (loopArc ? -1 : (turn ? 1 : -1)) * (R0 + c1.dR);
        centre = PointOnLine(W.point, P.point, d1, across);
        W.centreX = centre.X;
        W.centreY = centre.Y;
        values.centreX = centre.X;
        values.centreY = centre.Y;
        if (start.X < NoValue && start.Y < NoValue) {
            RouteSegment g;
            g.startPoint = start;
            g.endPoint = end;
            g.startStation = startStation;
            g.endStation = startStation + Lc;
            g.turnFlag = turnsLeft;
            // For an arc, param and length hold the centre's X and Y, whereas a clothoid keeps A
            // and L there; a reader has to check segType first.
            g.param = centre.X;
            g.length = centre.Y;
            g.segType = SegmentType::Arc;
            g.vertexRow = i;
            g.radius = R0;
            AddSegment(g);
        }
    }
    if (tau2 > 0) {
        ++clothoidCount_;
        // In both clothoids przes counts from the end on the tangent, so here it falls from c2.L
        // to 0. After an arc the station already stands at PK2, hence the distance 0.
        const double sPK = StoreMainPoint(PK2, KindClothoid2, i, 0, c2.L, "KK-", "Koniec klotoidy");
        const double sKK = StoreMainPoint(KK2, KindClothoid2, i, c2.L, 0, "PK-", "Początek klotoidy");
        W.a2 = c2.A;
        W.l2 = c2.L;
        W.az2 = PointAzimuth(N.point, W.point) / Rho;
        lastTangent_ = KK2;
        RouteSegment g;
        g.startPoint = PK2;
        g.endPoint = KK2;
        g.startStation = sPK;
        g.endStation = sKK;
        g.turnFlag = turn;
        g.param = c2.A;
        g.length = c2.L;
        g.segType = SegmentType::Clothoid2;
        g.vertexRow = i;
        g.azimuth = W.az2;
        AddSegment(g);
    }
    W.turnFlag = turn;

    values.tau1 = tau1;
    values.tau2 = tau2;
    values.L1 = c1.L;
    values.L2 = c2.L;
    values.Lc = Lc;
    values.T1 = T1;
    values.T2 = T2;
    values.R = R0;
    values.deflection = alpha;
    values.loop = loopArc;
    result_.curves.push_back(values);

    const double between = geometry::PointDistance(prevVertex_, W.point);
    // This is a warning only, the curve is already stored. Tangents of 60 and 50 m between
    // vertices 100 m apart overlap by 10 m. NoValue in prevT2_ means that no curve has been
    // computed before.
    if (prevT2_ < NoValue && prevT2_ + T1 > between)
        Message(i, "Wierzchołek: " + W.point.number + "\r\nOdległość między wierzchołkami (" + ToText(between) +
                       " m) jest mniejsza od sumy długości stycznych (" + ToText(prevT2_ + T1) + " m)");
    prevT2_ = T2;
    prevVertex_ = W.point;
}

bool Computation::AxisPointAt(const RouteAxis& axis, double s, PointRecord& p, bool store,
                              std::string* description) {
    const AxisPoint a = axis.At(s);
    if (!a.found) return false;
    p.X = a.X;
    p.Y = a.Y;
    bool renumber = false;
    // An unnamed point gets only the prefix of its element here, and Enter completes it in the
    // stored row; p itself keeps the bare prefix. A station off the axis returns earlier and
    // leaves p unchanged.
    if (p.number.empty()) {
        renumber = true;
        if (a.kind == KindClothoid1 || a.kind == KindClothoid2) p.number = "K-";
        if (a.kind == KindArc) p.number = "L-";
    }
    if (description) *description = KindDescription(a.kind);
    if (store) Enter(p, renumber, a.vertexRow, a.kind, a.dist, s);
    return true;
}

RouteResult Computation::Run() {
    RouteOptions& o = d_.options;
    d_.mainPoints.clear();
    d_.intermediate.clear();
    d_.segments.clear();
    const int rows = UsedVertexRows(d_);
    if (rows >= 1) {
        const RouteVertex& first = d_.vertices[0];
        lastTangent_ = first.point;
        lastStation_ = StationOf(first.hekt, first.metr);
    }

    // Curves at the inner vertices; the last row with X and Y is the end.
    int n = 0;
    // i is the index of the following vertex and also the 1-based row of the one CurveAt handles.
    // The first row lacking X or Y ends the route, whatever stands below it.
    for (int i = 2; i < VertexCapacity; ++i) {
        const RouteVertex& next = d_.vertices[i];
        if (!IsGiven(next.point.X) || !IsGiven(next.point.Y)) break;
        n = i + 1;
        const RouteVertex& w = d_.vertices[i - 1];
        if (w.point.X < NoValue && w.point.Y < NoValue) CurveAt(i);
    }
    // The loop sets n only from the third row on, so a route of two points, a single straight, is
    // caught here.
    if (n == 0 && rows >= 2) n = 2;
    if (n >= 2) {
        RouteVertex& last = d_.vertices[n - 1];
        // The straight from the last element to the last vertex completes the stationing.
        const double end = lastStation_ + geometry::PointDistance(lastTangent_, last.point);
        SplitStation(end, last.hekt, last.metr);
        result_.endStation = end;
    } else if (rows == 1) {
        result_.endStation = StationOf(d_.vertices[0].hekt, d_.vertices[0].metr);
    }

    // Built only now, when the segments and the end station are in d_.
    const RouteAxis axis(d_);

    // Additional points.
    for (int r = 0; r < AdditionalCapacity && r < static_cast<int>(d_.additional.size()); ++r) {
        RoutePoint& a = d_.additional[r];
        if (!IsGiven(a.hekt)) break;
        // hekt counts hundreds of metres: 12 and 34.5 give 1234.5.
        const double s = a.hekt * 100 + (IsGiven(a.metr) ? a.metr : 0);
        std::string description;
        bool done = false;
        PointRecord p;
        p.number = a.point.number;
        // A point with an offset only receives coordinates; one on the axis is also entered in the
        // intermediate table.
        if (IsGiven(a.przes)) {
            const AxisPoint q = axis.WithOffset(s, a.przes);
            if (q.found) {
                p.X = q.X;
                p.Y = q.Y;
                description = KindDescription(q.kind);
                done = true;
            }
        } else {
            done = AxisPointAt(axis, s, p, true, &description);
        }
        // A remark already present is kept, but the coordinates are replaced, with NoValue if the
        // station was not found.
        if (a.uwagi.empty()) a.uwagi = description;
        a.point.X = done ? p.X : NoValue;
        a.point.Y = done ? p.Y : NoValue;
    }

    // Regular intermediate points, one spacing for the whole axis.
    const double s0 = rows >= 1 ? StationOf(d_.vertices[0].hekt, d_.vertices[0].metr) : 0;
    const double step = o.OD_PROSTA;
    if (step > 0 && rows >= 2) {
        for (int i = 1;; ++i) {
            // Each station is computed from i, not from the previous one, so rounding errors do
            // not add up.
            double s = s0 + (i - 1) * step;
            // Rounds to multiples of the step: from 1234 with step 50 the stations are 1250, 1300
            // and so on. From 1210 the first becomes 1200, which lies before the start and is
            // skipped below.
            if (o.okr) s = RoundHalfDown(s / step) * step;
            if (s > result_.endStation) break;
            if (s < s0) continue;
            PointRecord p;
            AxisPointAt(axis, s, p, true, nullptr);
            if (intermediateFull_) break;
        }
    }

    // Arc midpoints.
    const std::size_t mainCount = d_.mainPoints.size();
    int midpoints = 0;
    bool midFull = false;
    for (std::size_t a = 0; a + 1 < mainCount; ++a) {
        const RoutePoint& from = d_.mainPoints[a];
        // Finds arcs by the remark CurveAt writes, so both texts have to stay identical. The table
        // is still in order of creation, so the next row is the arc's end, be it a KL point or the
        // start of the second clothoid.
        if (from.uwagi != "Początek łuku") continue;
        const double sa = StationOf(from.hekt, from.metr), sb = StationOf(d_.mainPoints[a + 1].hekt,
                                                                            d_.mainPoints[a + 1].metr);
        // Skips the arcs of zero length that stand for bare breaks.
        if (!(sa < sb)) continue;
        const double s = (sa + sb) / 2;
        PointRecord p;
        if (!AxisPointAt(axis, s, p, false, nullptr)) continue;
        ++midpoints;
        // The number uses the running count, the station, or the number of the arc's start without
        // its three-character prefix, so PL-4 gives S4.
        if (o.ArcConsecutiveNumbering)
            p.number = "S" + std::to_string(midpoints);
        else if (o.nr_hekt_posr || o.nr_hekt_gl)
            p.number = "S" + StationText(s, o.nr_dok);
        else
            p.number = "S" + Cut(from.point.number.size() > 3 ? from.point.number.substr(3) : std::string(), 10);
        p.number = Cut(p.number, PointRecord::NumberLength);
        p.H = NoValue;
        p.code.clear();
        if (static_cast<int>(d_.mainPoints.size()) >= MainPointCapacity) {
            Overflow(midFull, "Środki łuków nie zmieściły się w tabeli punktów głównych");
            continue;
        }
        RoutePoint m;
        SplitStation(s, m.hekt, m.metr);
        m.point = p;
        m.kind = KindArc;
        m.przes = from.przes;
        m.spadek = from.spadek;
        m.przesH = from.przesH;
        m.vertexRow = d_.mainPoints[a + 1].vertexRow;
        m.uwagi = "Środek łuku";
        d_.mainPoints.push_back(m);
        if (o.GL_POSR) Enter(p, false, m.vertexRow, KindArc, 0, s);
    }

    auto byStation = [](const RoutePoint& a, const RoutePoint& b) {
        return StationOf(a.hekt, a.metr) < StationOf(b.hekt, b.metr);
    };
    // Stable, so that points at one station keep their order of creation, such as the end of one
    // curve before the start of the next.
    std::stable_sort(d_.mainPoints.begin(), d_.mainPoints.end(), byStation);
    std::stable_sort(d_.intermediate.begin(), d_.intermediate.end(), byStation);

    // Offset lines along the axis points.
    const std::size_t axisRows = d_.intermediate.size();
    for (int q = 0; q < 10 && o.ODS_K[q] != NoValue; ++q) {
        for (std::size_t k = 0; k < axisRows; ++k) {
            // A copy, because Enter appends to this vector and may move its rows; axisRows keeps
            // the loop away from the rows being added.
            const RoutePoint p = d_.intermediate[k];
            if (p.kind > KindClothoid2) continue;
            const double s = StationOf(p.hekt, p.metr);
            const AxisPoint a = axis.WithOffset(s, o.ODS_K[q]);
            if (!a.found) continue;
            PointRecord op;
            op.number = "O" + std::to_string(q + 1) + "-";
            op.X = a.X;
            op.Y = a.Y;
            Enter(op, true, p.vertexRow, static_cast<std::int16_t>(KindOffsetBase + q + 1), p.przes, s);
        }
    }

    // Stations of points given by coordinates.
    if (rows >= 1 && !d_.stationQueries.empty() && d_.stationQueries[0].point.X < NoValue) {
        const RouteVertex& first = d_.vertices[0];
        if (!(first.point.X < NoValue && first.point.Y < NoValue)) {
            Message(0, MsgNoRoutePoints);
        } else {
            for (StationQuery& q : d_.stationQueries) {
                // The first query without X ends the list; later ones keep their values.
                if (!(q.point.X < NoValue)) break;
                const AxisFoot f = axis.Locate(q.point.X, q.point.Y, axis.StartStation(), axis.EndStation());
                if (!f.onRoute) {
                    Message(0, "Punkt " + q.point.number + " jest poza trasą!");
                    // Clears both results, so that values from an earlier run do not remain.
                    q.hektObl = q.odsuniecie = NoValue;
                } else {
                    q.hektObl = f.station;
                    q.odsuniecie = f.offset;
                }
            }
        }
    }
    // A member is not moved on return by itself; std::move avoids copying the lists and leaves
    // result_ used up.
    return std::move(result_);
}

}  // namespace

RouteResult ComputeRoute(RouteData& d, const geometry::GeometryOptions& angles) {
    Computation c(d, angles);
    return c.Run();
}

std::string FormatReportNumber(double value, int decimals, int width) {
    if (value == NoValue) return width > 0 ? std::string(static_cast<std::size_t>(width), ' ') : std::string();
    // Independent of the C locale's decimal separator.
    char buf[400];
    // The buffer holds the longest possible text: sign, 309 digits, point and 20 decimals make 331
    // characters.
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, std::clamp(decimals, 0, 20));
    std::string t(buf, r.ec == std::errc() ? r.ptr : buf);
    if (width <= 0) return t;
    // Cutting keeps the left part: 123456.789 in 8 characters becomes 123456.7.
    if (static_cast<int>(t.size()) > width) return t.substr(0, static_cast<std::size_t>(width));
    return std::string(static_cast<std::size_t>(width) - t.size(), ' ') + t;
}

std::vector<std::string> CurveReportBlock(const CurveValues& c, int dec, const geometry::GeometryOptions& angles) {
    const std::string a0 = "^a\"0\"^";
    auto angle = [&](double grads) {
        return FormatReportNumber(geometry::GradsToAngle(angles, angles.AnglesInGrads, grads), 4, 13);
    };
    std::vector<std::string> lines;
    lines.push_back("^j\"1\"a\"0\"^" + std::string(59, '='));
    lines.push_back(a0 + "|     Wierzchołek: " + PadLeft(c.vertexNumber, 12) + std::string(27, ' ') + "|");
    lines.push_back("^j\"2\"a\"0\"^" + std::string(59, '='));
    if (c.tau1 > 0) {
        // The tangent angles are kept in radians, while the angle helper expects grads.
        lines.push_back(a0 + "|Klotoida 1: TAU1= |" + angle(c.tau1 * Rho) + "|");
        lines.push_back(a0 + "|            L1=   |" + FormatReportNumber(c.L1, dec, 13) + "|");
    }
    // The field widths keep the frame at 59 characters, here 20 + 13 + 15 + 10 + 1, so a changed
    // label or width has to be balanced within its line.
    lines.push_back(a0 + "|Łuk kołowy L=     |" + FormatReportNumber(c.Lc, dec, 13) + "| Styczna: T1=|" +
                    FormatReportNumber(c.T1, dec, 10) + "|");
    lines.push_back(a0 + "|Promień R=        |" + FormatReportNumber(c.R, dec, 13) + "| Styczna: T2=|" +
                    FormatReportNumber(c.T2, dec, 10) + "|");
    lines.push_back(a0 + "|Środek okręgu (XY)|" + FormatReportNumber(c.centreX, dec, 13) + "|" +
                    FormatReportNumber(c.centreY, dec, 13) + "|");
    if (c.tau2 > 0) {
        lines.push_back(a0 + "|Klotoida 2: TAU2= |" + angle(c.tau2 * Rho) + "|");
        lines.push_back(a0 + "|            L2=   |" + FormatReportNumber(c.L2, dec, 13) + "|");
    }
    // The deflection is already in grads and needs no Rho.
    lines.push_back(a0 + "|Kąt zwrotu gamma= |" + angle(c.deflection) + "|");
    lines.push_back(a0 + std::string(59, '-'));
    lines.push_back("^a\"1\"^");
    return lines;
}

}  // namespace kavro::route
