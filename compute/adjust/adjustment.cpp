/*
 * Adjusts horizontal and levelling networks by least squares from tables of points and
 * observations. A run checks the tables, gives each unknown a column, turns observations and
 * control data into linear equations, solves them through NormalEquations and writes corrections,
 * adjusted values and errors back into the same rows. The row counts bound the loops, so they must
 * be current before a run starts. The index maps, the column layout and Stop are shared between
 * the steps, which therefore have to run in the order check, layout, equations, solution, results.
 * NextIteration prepares the tables for another run from the adjusted values.
 */
#include "compute/adjust/adjustment.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "compute/adjust/normalequations.h"

namespace kavro::adjust {

namespace {

constexpr long double kPi = 3.14159265358979323846264338327950288L;
// Gons in one radian, about 63.662, since a full circle is 400 here. Azimuths are computed in
// radians, while table values, free terms and coefficients of angular equations are in gons, so
// the factor sits at each crossing between the two.
constexpr long double kRho = 200.0L / kPi;
constexpr double kEmptyError = 1e5;  // an error above this counts as not given
constexpr double kFixedError = 1e-6;  // a control error up to this fixes the coordinate

// Check stops once the equations are formed or, in levelling, once the data have passed. Design
// solves the system but keeps just the error estimates. Adjust also writes the new coordinates or
// heights and scales the errors by M0.
enum Mode { Adjust, Check, Design };

// Table positions are zero based in code and one based in the messages: row 0 is shown as Lp 1.
std::string lp(int row0) { return std::to_string(row0 + 1); }

// An angular free term brought into -pi .. pi.
long double normalise(long double l) {
    // One full turn is removed on the side of the sign. In gons, 399.98 becomes -0.02 and -399.98
    // becomes 0.02, so a reading just below 400 and a computed value just above 0 count as close
    // neighbours.
    if (std::fabs(l) > kPi) {
        const bool negative = l < 0;
        l = std::fabs(l) - 2 * kPi;
        if (negative) l = -l;
    }
    return l;
}

std::string m0Text(double m0) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%10.3f", m0);
    return buf;
}

template <typename Row>
int countTo(const std::vector<Row>& rows) {
    // Searches from the end, so the result is the last complete row plus one and not the number of
    // complete rows. With rows 0 and 4 complete it gives 5, and rows 1 to 3 may be gaps. This is
    // why loops up to a count still test Complete().
    for (int i = static_cast<int>(rows.size()); i > 0; --i)
        if (rows[static_cast<std::size_t>(i - 1)].Complete()) return i;
    return 0;
}

template <typename Row>
bool anyComplete(const std::vector<Row>& rows, int count) {
    for (int i = 0; i < count; ++i)
        if (rows[static_cast<std::size_t>(i)].Complete()) return true;
    return false;
}

bool present(const std::string& s) { return !s.empty(); }

}  // namespace

bool TAdjPoint::HasData() const {
    // True as soon as a single field is filled, a weaker condition than Complete().
    // appendMissingHeights relies on this difference for heights: a half-filled row is not
    // complete, yet it must not be taken as a free one.
    return present(Number) || Present(X) || Present(Y) || Present(MX) || Present(MY) || Present(MP) || IsControl;
}
bool TAdjAngle::HasData() const {
    return present(LeftTarget) || present(Station) || present(RightTarget) || Present(Value) || Present(M);
}
bool TAdjDirection::HasData() const { return present(Station) || present(Target) || Present(Value) || Present(M); }
bool TAdjDistance::HasData() const { return present(FromPoint) || present(ToPoint) || Present(Value) || Present(M); }
bool TAdjHeight::HasData() const { return present(Number) || Present(H) || Present(MH) || IsBenchmark; }
bool TAdjHeightDiff::HasData() const {
    return present(FromPoint) || present(ToPoint) || Present(Value) || Present(M);
}

long double Azimuth(long double dx, long double dy) {
    // Works in the first quadrant and then unfolds by the signs of dx and dy, with x as the zero
    // direction and y as the quarter turn. For dx = -1, dy = 1, a is pi/4 and the result 3 pi/4,
    // or 150 gons. The test of dx avoids a division by zero, and two zero differences give 0.
    const long double a = dx != 0 ? std::atan(std::fabs(dy / dx)) : 0;
    if (dy > 0) return dx > 0 ? a : dx == 0 ? kPi / 2 : kPi - a;
    if (dy == 0) return dx >= 0 ? 0 : kPi;
    return dx > 0 ? 2 * kPi - a : dx == 0 ? 3 * kPi / 2 : kPi + a;
}

// The tables start with a fixed number of rows, blank ones included. Points added by a levelling
// run go into blank rows and do not extend the table, which is why that step can run out of room.
Twyrownania::Twyrownania()
    : Points(kPointRows), Angles(kAngleRows), Directions(kDirectionRows), Distances(kDistanceRows),
      Heights(kHeightRows), HeightDiffs(kHeightDiffRows) {}

void Twyrownania::message(const std::string& text) {
    // The text is stored before the callback is tried, so the outcome of a run can be read from
    // LastMessage even when no ShowMessage is set.
    LastMessage = text;
    if (ShowMessage) ShowMessage(text);
}

void Twyrownania::CountRows() {
    // The checks and runs take these counts as they stand, so they need refreshing after rows are
    // filled or cleared. A levelling run may raise HeightCount itself when it adds points.
    PointCount = countTo(Points);
    AngleCount = countTo(Angles);
    DirectionCount = countTo(Directions);
    DistanceCount = countTo(Distances);
    HeightCount = countTo(Heights);
    HeightDiffCount = countTo(HeightDiffs);
}

int Twyrownania::findPoint(const std::string& number) const {
    // Gives the table row of a point number, or -1 when the index lacks it. The index is a
    // snapshot taken by the check or layout step, so edits to the table show up here after the
    // next rebuild.
    const auto it = pointIndex_.find(number);
    return it == pointIndex_.end() ? -1 : it->second;
}

int Twyrownania::findHeight(const std::string& number) const {
    const auto it = heightIndex_.find(number);
    return it == heightIndex_.end() ? -1 : it->second;
}

int Twyrownania::XParam(int pointRow) const {
    // Column of the x unknown of a table row; the y unknown is the next column. The result is -1
    // for a row without unknowns and for a row outside the last layout.
    return pointRow >= 0 && pointRow < static_cast<int>(pointParam_.size())
               ? pointParam_[static_cast<std::size_t>(pointRow)]
               : -1;
}

int Twyrownania::OrientParam(int stationRow) const {
    // Column of the orientation unknown of a station, or -1 for a point from which no complete
    // direction was laid out. These columns follow those of the point coordinates.
    return stationRow >= 0 && stationRow < static_cast<int>(stationOrient_.size())
               ? stationOrient_[static_cast<std::size_t>(stationRow)]
               : -1;
}

bool Twyrownania::NextIteration() {
    bool changed = false;
    // Points that are not control take the adjusted coordinates as their new approximate ones. The
    // comparison keeps the return value honest: it reports whether anything moved, so a caller can
    // end its loop on false.
    for (TAdjPoint& p : Points)
        if (p.IsControl != 1 && Present(p.XAdj) && Present(p.YAdj) && (p.X != p.XAdj || p.Y != p.YAdj)) {
            p.X = p.XAdj;
            p.Y = p.YAdj;
            changed = true;
        }
    for (TAdjPoint& p : Points) {
        if (p.IsControl != 1 || !Present(p.XAdj) || !Present(p.YAdj)) continue;
        // A control point with both errors at or below kFixedError is held in place, so it needs
        // no new linearisation. One with a larger error in either coordinate may shift in the
        // adjustment and goes on.
        if (!(controlError(p, false) > kFixedError || controlError(p, true) > kFixedError)) continue;
        if (p.LinX() == p.XAdj && p.LinY() == p.YAdj) continue;
        // The given X and Y of a control point stay untouched, because they act as observations
        // and runHorizontal takes its free term from X - LinX(). The new linearisation point is
        // therefore kept beside them, together with the given values it belongs to.
        p.XLin = p.XAdj;
        p.YLin = p.YAdj;
        p.XLinGiven = p.X;
        p.YLinGiven = p.Y;
        changed = true;
    }
    for (TAdjHeight& h : Heights)
        if (h.IsBenchmark != 1 && Present(h.HAdj) && h.H != h.HAdj) {
            h.H = h.HAdj;
            changed = true;
        }
    if (changed) Modified = true;
    return changed;
}

// ---- checks ------------------------------------------------------------

bool Twyrownania::checkHorizontal(bool design) {
    // Stop is raised first and lowered after the last test, so every early return below leaves it
    // set. The first failure is reported and ends the check. In a design the check also changes
    // data, as it replaces negative observed values by 0.
    Stop = true;
    // emplace keeps the first row for a repeated number, so lookups are defined even though
    // duplicates are tested further down.
    pointIndex_.clear();
    for (int k = 0; k < PointCount; ++k)
        if (Points[static_cast<std::size_t>(k)].Complete()) pointIndex_.emplace(Points[static_cast<std::size_t>(k)].Number, k);

    const std::string missing = "BŁĄD: W tablicy \"współrzędne\" brak punktu zamieszczonego w tablicy ";
    // Looks for the first complete row whose named point is absent from the index. It runs before
    // the other tests and before the equations, which use the row found by findPoint as a
    // subscript without testing for -1.
    auto pass = [&](int count, auto complete, auto field, const std::string& text) {
        for (int r = 0; r < count; ++r)
            if (complete(r) && findPoint(field(r)) < 0) {
                message(missing + text + lp(r));
                return false;
            }
        return true;
    };
    auto dist = [&](int r) -> const TAdjDistance& { return Distances[static_cast<std::size_t>(r)]; };
    auto dir = [&](int r) -> const TAdjDirection& { return Directions[static_cast<std::size_t>(r)]; };
    auto ang = [&](int r) -> const TAdjAngle& { return Angles[static_cast<std::size_t>(r)]; };
    auto distOk = [&](int r) { return dist(r).Complete(); };
    auto dirOk = [&](int r) { return dir(r).Complete(); };
    auto angOk = [&](int r) { return ang(r).Complete(); };
    if (!pass(DistanceCount, distOk, [&](int r) { return dist(r).FromPoint; },
              "\"odległości\" w polu \"od punktu\" Lp= ") ||
        !pass(DistanceCount, distOk, [&](int r) { return dist(r).ToPoint; },
              "\"odległości\" w polu \"do punktu\" Lp= ") ||
        !pass(DirectionCount, dirOk, [&](int r) { return dir(r).Station; },
              "\"kierunki\" w polu \"od punktu\" Lp = ") ||
        !pass(DirectionCount, dirOk, [&](int r) { return dir(r).Target; },
              "\"kierunki\" w polu \"do punktu\" Lp = ") ||
        !pass(AngleCount, angOk, [&](int r) { return ang(r).LeftTarget; }, "\"kąty\" w polu \"cel lewy\" Lp = ") ||
        !pass(AngleCount, angOk, [&](int r) { return ang(r).Station; }, "\"kąty\" w polu \"stanowisko\" Lp = ") ||
        !pass(AngleCount, angOk, [&](int r) { return ang(r).RightTarget; }, "\"kąty\" w polu \"cel prawy\" Lp = "))
        return false;

    // 2. Every listed point is observed.
    {
        // Collects the points named by complete observations, in either role. A free point outside
        // this set would have two unknowns and no equation, which makes the normal system
        // singular, so it is reported here by its own row.
        std::unordered_map<std::string, bool> observed;
        for (int r = 0; r < DistanceCount; ++r)
            if (distOk(r)) observed[dist(r).FromPoint] = observed[dist(r).ToPoint] = true;
        for (int r = 0; r < DirectionCount; ++r)
            if (dirOk(r)) observed[dir(r).Station] = observed[dir(r).Target] = true;
        for (int r = 0; r < AngleCount; ++r)
            if (angOk(r))
                observed[ang(r).LeftTarget] = observed[ang(r).Station] = observed[ang(r).RightTarget] = true;
        for (int k = 0; k < PointCount; ++k) {
            const TAdjPoint& p = Points[static_cast<std::size_t>(k)];
            if (p.Complete() && !observed.count(p.Number)) {
                message("BłĄD: W tablicach \"obserwacji\" nie występuje punkt zamieszczony w tablicy \"współrzędne\" Lp = " +
                        lp(k));
                return false;
            }
        }
    }

    // 3. Identical points.
    for (int r = 0; r < DistanceCount; ++r)
        if (distOk(r) && dist(r).FromPoint == dist(r).ToPoint) {
            message("BŁĄD: Identyczne punkty w tabeli \"odległości\",  Lp= " + lp(r));
            return false;
        }
    for (int r = 0; r < DirectionCount; ++r)
        if (dirOk(r) && dir(r).Station == dir(r).Target) {
            message("BŁĄD: Identyczne punkty w tabeli \"kierunki\",  Lp= " + lp(r));
            return false;
        }
    for (int r = 0; r < AngleCount; ++r) {
        const TAdjAngle& a = ang(r);
        if (angOk(r) && (a.LeftTarget == a.Station || a.Station == a.RightTarget || a.LeftTarget == a.RightTarget)) {
            message("BŁĄD: Identyczne punkty w tabeli \"kąty\",  Lp= " + lp(r));
            return false;
        }
    }
    {
        // For numbers A, B, B, A in rows 0 to 3, row 2 first gives the pair (1, 2). Row 3 then
        // matches row 0, which lies earlier, and replaces it with (0, 3), so the message names Lp
        // 1 and 4.
        std::unordered_map<std::string, int> first;
        int bestJ = -1, bestI = -1;
        for (int i = 0; i < PointCount; ++i) {
            const TAdjPoint& p = Points[static_cast<std::size_t>(i)];
            if (!p.Complete()) continue;
            const auto [it, fresh] = first.emplace(p.Number, i);
            // The first pair by j ascending, then i ascending.
            if (!fresh && (bestJ < 0 || it->second < bestJ)) {
                bestJ = it->second;
                bestI = i;
            }
        }
        if (bestJ >= 0) {
            message("BŁĄD: Identyczne punkty w tabeli \"współrzędne\" Lp = " + lp(bestJ) + " oraz " + lp(bestI));
            return false;
        }
    }

    // 4. Observed values, or in a design the clamp of negative values.
    if (design) {
        // A design needs geometry and a priori errors, not measured values, so a negative entry is
        // set to 0 and not refused. The negated comparison also catches NaN. The change is made in
        // the table itself and stays after the run.
        for (int r = 0; r < DistanceCount; ++r)
            if (distOk(r) && !(Distances[static_cast<std::size_t>(r)].Value >= 0)) Distances[static_cast<std::size_t>(r)].Value = 0;
        for (int r = 0; r < DirectionCount; ++r)
            if (dirOk(r) && !(Directions[static_cast<std::size_t>(r)].Value >= 0)) Directions[static_cast<std::size_t>(r)].Value = 0;
        for (int r = 0; r < AngleCount; ++r)
            if (angOk(r) && !(Angles[static_cast<std::size_t>(r)].Value >= 0)) Angles[static_cast<std::size_t>(r)].Value = 0;
    } else {
        // The tests are written as a negated range so that NaN fails them too. A distance must be
        // above 0 and at most 1000000, while a direction or angle may be anything from 0 to 400
        // with both ends allowed.
        for (int r = 0; r < DistanceCount; ++r)
            if (distOk(r) && !(dist(r).Value > 0 && dist(r).Value <= 1000000)) {
                message("BŁĄD: Wczytaj odległość Lp= " + lp(r));
                return false;
            }
        for (int r = 0; r < DirectionCount; ++r)
            if (dirOk(r) && !(dir(r).Value >= 0 && dir(r).Value <= 400)) {
                message("BŁĄD: Wczytaj kierunek Lp= " + lp(r));
                return false;
            }
        for (int r = 0; r < AngleCount; ++r)
            if (angOk(r) && !(ang(r).Value >= 0 && ang(r).Value <= 400)) {
                message("BŁĄD: Wczytaj kąt Lp= " + lp(r));
                return false;
            }
    }

    // 5. A-priori errors.
    for (int r = 0; r < DistanceCount; ++r)
        if (distOk(r) && !(dist(r).M >= 0 && dist(r).M <= 10)) {
            message("BŁĄD: Wczytaj wartość błędu \"odległości\" Lp= " + lp(r));
            return false;
        }
    // Directions and angles accept errors from 0 to 1, distances from 0 to 10. Zero passes, and
    // such an observation later adds nothing to SumPVV, where its error would be a divisor.
    for (int r = 0; r < DirectionCount; ++r)
        if (dirOk(r) && !(dir(r).M >= 0 && dir(r).M <= 1)) {
            message("BŁĄD: Wczytaj wartość błędu \"kierunku\" Lp= " + lp(r));
            return false;
        }
    for (int r = 0; r < AngleCount; ++r)
        if (angOk(r) && !(ang(r).M >= 0 && ang(r).M <= 1)) {
            message("BŁĄD: Wczytaj wartość błędu \"kąta\" Lp= " + lp(r));
            return false;
        }
    // A negative error is refused here because controlError treats just the large values as not
    // given and would pass a negative one on into the equations.
    for (int k = 0; k < PointCount; ++k) {
        const TAdjPoint& p = Points[static_cast<std::size_t>(k)];
        if (p.Complete() && (p.MX < 0 || p.MY < 0 || p.MP < 0)) {
            message("BŁĄD: Ujemna wartość błędu punktu : Lp= " + lp(k));
            return false;
        }
    }

    // 6. Control points.
    int control = 0;
    // Observations between points fix the shape of a network but not its position or rotation, so
    // two control points are the least that can tie it down. Only complete rows with the flag
    // equal to 1 count.
    for (int k = 0; k < PointCount; ++k)
        if (Points[static_cast<std::size_t>(k)].Complete() && Points[static_cast<std::size_t>(k)].IsControl == 1) ++control;
    if (control < 2) {
        message("BŁĄD: Zaznacz punkty dowiązania sieci poziomej,  minimum 2. Możesz również wpisać ich błędy: mp lub mx,my");
        return false;
    }
    Stop = false;
    return true;
}

void Twyrownania::indexHeights() {
    // As with points, the first row of a repeated number wins. The index has to exist before
    // appendMissingHeights, which decides by it which points are missing and then adds the new
    // rows to it.
    heightIndex_.clear();
    for (int k = 0; k < HeightCount; ++k)
        if (Heights[static_cast<std::size_t>(k)].Complete()) heightIndex_.emplace(Heights[static_cast<std::size_t>(k)].Number, k);
}

bool Twyrownania::checkLevelling(bool design) {
    // Follows the pattern of the horizontal check, with one difference: a point named by a height
    // difference but absent from the heights is not an error. Such points are added at the end,
    // after the other tests, so a failed test leaves no added rows behind.
    Stop = true;
    indexHeights();
    auto hd = [&](int r) -> TAdjHeightDiff& { return HeightDiffs[static_cast<std::size_t>(r)]; };
    auto hdOk = [&](int r) { return hd(r).Complete(); };

    {
        std::unordered_map<std::string, bool> used;
        for (int r = 0; r < HeightDiffCount; ++r)
            if (hdOk(r)) used[hd(r).FromPoint] = used[hd(r).ToPoint] = true;
        for (int k = 0; k < HeightCount; ++k) {
            const TAdjHeight& h = Heights[static_cast<std::size_t>(k)];
            if (h.Complete() && !used.count(h.Number)) {
                message("BłĄD: W tablicy \"przewyższenia\" nie występuje punkt zamieszczony w tablicy \"wysokości\" Lp = " +
                        lp(k));
                return false;
            }
        }
    }
    for (int r = 0; r < HeightDiffCount; ++r)
        if (hdOk(r) && hd(r).FromPoint == hd(r).ToPoint) {
            message("BŁĄD: Identyczne punkty w tabeli \"przewyższnia\",  Lp= " + lp(r));
            return false;
        }
    {
        std::unordered_map<std::string, int> first;
        int bestJ = -1, bestI = -1;
        for (int i = 0; i < HeightCount; ++i) {
            const TAdjHeight& h = Heights[static_cast<std::size_t>(i)];
            if (!h.Complete()) continue;
            const auto [it, fresh] = first.emplace(h.Number, i);
            if (!fresh && (bestJ < 0 || it->second < bestJ)) {
                bestJ = it->second;
                bestI = i;
            }
        }
        if (bestJ >= 0) {
            message("BŁĄD: Identyczne punkty w tabeli \"wysokości\" Lp = " + lp(bestJ) + " oraz " + lp(bestI));
            return false;
        }
    }
    // Height differences may be negative, so the lower limit is -10000 and not 0. A design sets a
    // value below it, or a NaN, to 0; the other modes refuse the row and also test the upper
    // limit.
    if (design) {
        for (int r = 0; r < HeightDiffCount; ++r)
            if (hdOk(r) && !(hd(r).Value >= -10000)) hd(r).Value = 0;
    } else {
        for (int r = 0; r < HeightDiffCount; ++r)
            if (hdOk(r) && !(hd(r).Value >= -10000 && hd(r).Value <= 10000)) {
                message("BŁĄD: Wczytaj przewyższenie Lp= " + lp(r));
                return false;
            }
    }
    for (int r = 0; r < HeightDiffCount; ++r)
        if (hdOk(r) && !(hd(r).M >= 0 && hd(r).M <= 1)) {
            message("BŁĄD: Wczytaj wartość błędu \"przewyższenia\" Lp= " + lp(r));
            return false;
        }
    for (int k = 0; k < HeightCount; ++k) {
        const TAdjHeight& h = Heights[static_cast<std::size_t>(k)];
        if (h.Complete() && h.MH < 0) {
            message("BŁĄD: Ujemna wartość błędu wysokości punktu : Lp= " + lp(k));
            return false;
        }
    }
    // Height differences leave one common vertical shift undetermined, so a single benchmark is
    // enough to fix the level of a connected network.
    bool benchmark = false;
    for (int k = 0; k < HeightCount; ++k)
        if (Heights[static_cast<std::size_t>(k)].Complete() && Heights[static_cast<std::size_t>(k)].IsBenchmark == 1)
            benchmark = true;
    if (!benchmark) {
        message("BŁĄD: Zaznacz punkty dowiązania sieci niwelacyjnej,  minimum 1. Możesz również wpisać ich błędy: mh");
        return false;
    }
    if (!appendMissingHeights()) return false;
    Stop = false;
    return true;
}

// Points named only by height differences go into free rows after the last
// used one: first every missing FromPoint, then every missing ToPoint.
bool Twyrownania::appendMissingHeights() {
    appended_.clear();
    std::vector<std::string> missing;
    std::unordered_map<std::string, bool> seen;
    // For differences A to B and C to D with only A listed, the first pass finds C and the second
    // B and D, giving the order C, B, D. seen keeps a point that occurs in several differences
    // from being queued twice.
    for (int pass = 0; pass < 2; ++pass)
        for (int r = 0; r < HeightDiffCount; ++r) {
            const TAdjHeightDiff& d = HeightDiffs[static_cast<std::size_t>(r)];
            if (!d.Complete()) continue;
            const std::string& n = pass == 0 ? d.FromPoint : d.ToPoint;
            if (findHeight(n) < 0 && !seen.count(n)) {
                seen[n] = true;
                missing.push_back(n);
            }
        }
    // A row that already names the point without a height (left so by a
    // design run) takes it again; the others go into empty rows.
    std::unordered_map<std::string, int> named;
    // The whole table is searched, not just the first HeightCount rows, because a row without a
    // height may lie beyond the last complete one.
    for (int r = 0; r < static_cast<int>(Heights.size()); ++r) {
        const TAdjHeight& h = Heights[static_cast<std::size_t>(r)];
        if (!h.Number.empty() && !Present(h.H)) named.emplace(h.Number, r);
    }
    std::vector<int> rows;
    // Blank rows are sought after the last complete row, and HasData() skips those with any entry.
    // A row held in named has a number, so this search cannot hand it out a second time.
    int next = HeightCount;
    for (const std::string& n : missing) {
        const auto it = named.find(n);
        if (it != named.end()) {
            rows.push_back(it->second);
            continue;
        }
        while (next < static_cast<int>(Heights.size()) && Heights[static_cast<std::size_t>(next)].HasData()) ++next;
        if (next >= static_cast<int>(Heights.size())) break;
        rows.push_back(next++);
    }
    // Room for the whole set is confirmed before the first row is written, so a full table is left
    // as it was. With 5 points missing and 3 rows found, the message reports 2 of 5 without a
    // place.
    if (rows.size() < missing.size()) {
        Stop = true;
        message("BŁĄD: Tablica \"wysokości\" nie pomieści punktów z tablicy \"przewyższenia\" (brak miejsca na " +
                std::to_string(missing.size() - rows.size()) + " z " + std::to_string(missing.size()) + ")");
        return false;
    }
    // appendedNumbers_ runs parallel to appended_ and holds what stood in each row before, so that
    // a check can put it back.
    appendedNumbers_.clear();
    for (std::size_t i = 0; i < missing.size(); ++i) {
        TAdjHeight& h = Heights[static_cast<std::size_t>(rows[i])];
        appendedNumbers_.push_back(h.Number);
        h.Number = missing[i];
        // Zero serves as the approximate height. The levelling equations are linear, so a poor
        // starting value does not distort the result; the solution just carries the full height as
        // its correction.
        h.H = 0;
        heightIndex_.emplace(missing[i], rows[i]);
        appended_.push_back(rows[i]);
        // A reused named row may lie below the current count, hence the maximum. Without raising
        // the count, the loops of the run would miss points added further down.
        HeightCount = std::max(HeightCount, rows[i] + 1);
    }
    return true;
}

// ---- horizontal network ------------------------------------------------

bool Twyrownania::horizontalStart() {
    // Clears the Stop left by an earlier run. Tables without a complete point or observation end
    // the run with a message before the detailed check, so the user is not told about a
    // consequence of an empty table.
    Stop = false;
    if (!anyComplete(Points, PointCount)) {
        message("Brak współrzędnych !");
        return false;
    }
    if (!anyComplete(Distances, DistanceCount) && !anyComplete(Directions, DirectionCount) &&
        !anyComplete(Angles, AngleCount)) {
        message("Brak obserwacji !");
        return false;
    }
    return true;
}

bool Twyrownania::PrepareHorizontalLayout() {
    // Column order is x, y for each point and then one orientation for each station with
    // directions. Three points with directions from two stations give coordinate columns 0 to 5
    // and orientations 6 and 7, so pointParams_ is 6 and ParameterCount 8. The equation methods
    // depend on this layout being current.
    pointIndex_.clear();
    for (int k = 0; k < PointCount; ++k)
        if (Points[static_cast<std::size_t>(k)].Complete()) pointIndex_.emplace(Points[static_cast<std::size_t>(k)].Number, k);
    pointParam_.assign(static_cast<std::size_t>(PointCount), -1);
    stationOrient_.assign(static_cast<std::size_t>(PointCount), -1);
    paramRow_.clear();
    for (int k = 0; k < PointCount; ++k)
        if (Points[static_cast<std::size_t>(k)].Complete() && findPoint(Points[static_cast<std::size_t>(k)].Number) == k) {
            pointParam_[static_cast<std::size_t>(k)] = static_cast<int>(paramRow_.size());
            // The row is pushed twice, once for x and once for y, so that paramRow_ leads from any
            // column back to a table row. singularMessage uses this to name the point.
            paramRow_.push_back(k);
            paramRow_.push_back(k);
        }
    pointParams_ = static_cast<int>(paramRow_.size());
    // Holds the approximate orientation of each station in radians, in the order of the
    // orientation columns. The entry for a column is therefore found at that column minus
    // pointParams_.
    orientConst_.clear();
    for (int r = 0; r < DirectionCount; ++r) {
        const TAdjDirection& d = Directions[static_cast<std::size_t>(r)];
        if (!d.Complete()) continue;
        const int f = findPoint(d.Station), t = findPoint(d.Target);
        // In a run this cannot happen, as checkHorizontal has already found both points; that is
        // why runHorizontal does not look at the return value.
        if (f < 0 || t < 0) return false;
        // The first complete direction of a station sets its orientation, and later ones share it.
        // With an azimuth of 150 gons and a reading of 30, the orientation is 120, so the free
        // term of that first direction is practically 0.
        if (stationOrient_[static_cast<std::size_t>(f)] >= 0) continue;
        stationOrient_[static_cast<std::size_t>(f)] = static_cast<int>(paramRow_.size());
        paramRow_.push_back(f);
        const TAdjPoint &pf = Points[static_cast<std::size_t>(f)], &pt = Points[static_cast<std::size_t>(t)];
        const long double az =
            Azimuth(static_cast<long double>(pt.LinX()) - pf.LinX(), static_cast<long double>(pt.LinY()) - pf.LinY());
        orientConst_.push_back(static_cast<double>(az - d.Value / kRho));
    }
    ParameterCount = static_cast<int>(paramRow_.size());
    return true;
}

Equation Twyrownania::DistanceEquation(int row) const {
    // Linearises the distance at the current approximate coordinates; both ends must be indexed
    // and laid out. From (0, 0) to (3, 4) the length is 5 and the coefficients are -0.6, -0.8, 0.6
    // and 0.8. An observed 5.01 leaves a free term of 0.01.
    const TAdjDistance& o = Distances[static_cast<std::size_t>(row)];
    const int f = findPoint(o.FromPoint), t = findPoint(o.ToPoint);
    const TAdjPoint &pf = Points[static_cast<std::size_t>(f)], &pt = Points[static_cast<std::size_t>(t)];
    const long double dx = static_cast<long double>(pt.LinX()) - pf.LinX(),
                      dy = static_cast<long double>(pt.LinY()) - pf.LinY();
    const long double d = std::sqrt(std::fabs(dx * dx + dy * dy));
    const int F = XParam(f), T = XParam(t);
    Equation e;
    e.Terms = {{static_cast<double>(-dx / d), F}, {static_cast<double>(-dy / d), F + 1},
               {static_cast<double>(dx / d), T}, {static_cast<double>(dy / d), T + 1}};
    e.Computed = static_cast<double>(d);
    // A reduced distance, when there is one, replaces the measured one. runHorizontal makes the
    // same choice for the base of the adjusted value, and the two have to agree.
    const double used = Present(o.Reduced) ? o.Reduced : o.Value;
    e.FreeTerm = static_cast<double>(used - d);
    e.APrioriError = o.M;
    return e;
}

Equation Twyrownania::DirectionEquation(int row) const {
    // The reading is modelled as azimuth minus station orientation, which gives the fifth term its
    // -1. Coefficients are in gons per unit of length: for a target 100 away along x, the y terms
    // are about -0.637 and 0.637. The orientation correction therefore comes out in gons too.
    const TAdjDirection& o = Directions[static_cast<std::size_t>(row)];
    const int f = findPoint(o.Station), t = findPoint(o.Target);
    const TAdjPoint &pf = Points[static_cast<std::size_t>(f)], &pt = Points[static_cast<std::size_t>(t)];
    const long double dx = static_cast<long double>(pt.LinX()) - pf.LinX(),
                      dy = static_cast<long double>(pt.LinY()) - pf.LinY();
    const long double d2 = dx * dx + dy * dy;
    const int o_ = OrientParam(f);
    const long double z = orientConst_[static_cast<std::size_t>(o_ - pointParams_)];
    const long double alpha = Azimuth(dx, dy);
    const int F = XParam(f), T = XParam(t);
    Equation e;
    e.Terms = {{static_cast<double>(kRho * dy / d2), F},
               {static_cast<double>(-kRho * dx / d2), F + 1},
               {static_cast<double>(-kRho * dy / d2), T},
               {static_cast<double>(kRho * dx / d2), T + 1},
               {-1.0, o_}};
    e.Computed = static_cast<double>((alpha - z) * kRho);
    // Observed minus computed is folded before conversion back to gons. A reading of 399.99
    // against a computed 0.01 gives -0.02 and not 399.98, which would wreck the solution.
    e.FreeTerm = static_cast<double>(normalise(o.Value / kRho - (alpha - z)) * kRho);
    e.APrioriError = o.M;
    return e;
}

Equation Twyrownania::AngleEquation(int row) const {
    // The angle is the azimuth to the right target minus that to the left one, so the station
    // orientation cancels and needs no unknown. The station moves both azimuths, hence the
    // differences in its two coefficients.
    const TAdjAngle& o = Angles[static_cast<std::size_t>(row)];
    const int l = findPoint(o.LeftTarget), s = findPoint(o.Station), r = findPoint(o.RightTarget);
    const TAdjPoint &pl = Points[static_cast<std::size_t>(l)], &ps = Points[static_cast<std::size_t>(s)],
                    &pr = Points[static_cast<std::size_t>(r)];
    const long double dx1 = static_cast<long double>(pl.LinX()) - ps.LinX(),
                      dy1 = static_cast<long double>(pl.LinY()) - ps.LinY();
    const long double dx2 = static_cast<long double>(pr.LinX()) - ps.LinX(),
                      dy2 = static_cast<long double>(pr.LinY()) - ps.LinY();
    const long double d1 = dx1 * dx1 + dy1 * dy1, d2 = dx2 * dx2 + dy2 * dy2;
    const long double az1 = Azimuth(dx1, dy1), az2 = Azimuth(dx2, dy2);
    const long double p1 = dy1 / d1, q1 = dx1 / d1, p2 = dy2 / d2, q2 = dx2 / d2;
    const int L = XParam(l), S = XParam(s), R = XParam(r);
    Equation e;
    e.Terms = {{static_cast<double>(kRho * p1), L},
               {static_cast<double>(-kRho * q1), L + 1},
               {static_cast<double>(kRho * (p2 - p1)), S},
               {static_cast<double>(kRho * (q1 - q2)), S + 1},
               {static_cast<double>(-kRho * p2), R},
               {static_cast<double>(kRho * q2), R + 1}};
    e.Computed = static_cast<double>((az2 - az1) * kRho);
    // Computed is not folded and may be negative. With azimuths of 390 to the left and 20 to the
    // right it is -370; an observed 30 then differs by 400, which normalise turns into 0.
    e.FreeTerm = static_cast<double>(normalise(o.Value / kRho - (az2 - az1)) * kRho);
    e.APrioriError = o.M;
    return e;
}

// The a-priori error of a control point's coordinate: MX (MY); both it and
// MP empty fix the point; MP alone gives mp / sqrt 2 to each coordinate.
double Twyrownania::controlError(const TAdjPoint& p, bool y) const {
    double m = y ? p.MY : p.MX;
    if (m > kEmptyError && p.MP > kEmptyError) m = 0;
    // MP of 0.02 alone gives about 0.01414 for each coordinate, so that the two squares add up to
    // MP squared again. The step before has already dealt with MP being empty as well, so MP is a
    // given value here.
    if (m > kEmptyError) m = p.MP / std::sqrt(2.0);
    return m;
}

std::string Twyrownania::singularMessage(int param) const {
    // Translates the column where the solution failed into a table row. An orientation column
    // leads to its station, and a column out of range falls back to the first row.
    int row = param >= 0 && param < static_cast<int>(paramRow_.size()) ? paramRow_[static_cast<std::size_t>(param)] : 0;
    return "Układ normalny jest osobliwy. Sprawdź czy punkt Lp= " + lp(row) + " jest powiązany obserwacjami!";
}

void Twyrownania::runHorizontal(int mode) {
    // The three modes share the checks, layout and equations, so a check shows the same free terms
    // that an adjustment would use. Correction has two meanings on the way: it holds the free term
    // until the system is solved and the residual afterwards.
    if (!horizontalStart()) return;
    pointIndex_.clear();
    if (!checkHorizontal(mode == Design)) return;
    PrepareHorizontalLayout();

    SumPVV = 0;
    EquationCount = 0;
    // The system is sized by ParameterCount, so the layout has to come first.
    NormalEquations ne(ParameterCount);
    for (int r = 0; r < DistanceCount; ++r)
        if (Distances[static_cast<std::size_t>(r)].Complete()) {
            Equation e = DistanceEquation(r);
            ne.Add(e);
            Distances[static_cast<std::size_t>(r)].Correction = e.FreeTerm;
        }
    for (int r = 0; r < DirectionCount; ++r)
        if (Directions[static_cast<std::size_t>(r)].Complete()) {
            Equation e = DirectionEquation(r);
            ne.Add(e);
            Directions[static_cast<std::size_t>(r)].Correction = e.FreeTerm;
        }
    for (int r = 0; r < AngleCount; ++r)
        if (Angles[static_cast<std::size_t>(r)].Complete()) {
            Equation e = AngleEquation(r);
            ne.Add(e);
            Angles[static_cast<std::size_t>(r)].Correction = e.FreeTerm;
        }
    for (int y = 0; y < 2; ++y)
        for (int k = 0; k < PointCount; ++k) {
            const TAdjPoint& p = Points[static_cast<std::size_t>(k)];
            const int x = XParam(k);
            if (x < 0) continue;
            // The error ellipse needs the element of the inverse that links x and y of a point.
            // The pair is registered here, before Solve, and read afterwards as Inverse(x + 1, x).
            ne.Need(x, x + 1);
            if (p.IsControl != 1) continue;
            Equation e;
            e.APrioriError = controlError(p, y == 1);
            e.Terms = {{1.0, x + y}};
            // A control coordinate enters as an observation of itself, weighted by its a priori
            // error. The free term is the given value minus the linearisation point: given 100.00
            // and linearised at 100.02, it is -0.02.
            e.FreeTerm = y == 1 ? p.Y - p.LinY() : p.X - p.LinX();
            ne.Add(e);
        }
    EquationCount = ne.EquationCount();

    if (mode == Check) {
        // A check clears the results of an earlier solution, so they cannot be taken for current
        // ones. Correction stays, because the free terms in it are what the check shows.
        for (int k = 0; k < PointCount; ++k) {
            TAdjPoint& p = Points[static_cast<std::size_t>(k)];
            if (XParam(k) < 0) continue;
            p.XAdj = p.YAdj = p.MXAdj = p.MYAdj = p.MPAdj = p.EllipseA = p.EllipseB = p.EllipseAz = NoValue;
        }
        for (int r = 0; r < DistanceCount; ++r) {
            TAdjDistance& d = Distances[static_cast<std::size_t>(r)];
            if (d.Complete()) d.Reduced = d.ValueAdj = d.MAdj = NoValue;
        }
        for (int r = 0; r < DirectionCount; ++r) {
            TAdjDirection& d = Directions[static_cast<std::size_t>(r)];
            if (d.Complete()) d.ValueAdj = d.MAdj = NoValue;
        }
        for (int r = 0; r < AngleCount; ++r) {
            TAdjAngle& a = Angles[static_cast<std::size_t>(r)];
            if (a.Complete()) a.ValueAdj = a.MAdj = NoValue;
        }
        message("Kontrola danych sieci poziomej zakończona pomyślnie. Patrz \"wyrazy wolne\" w kolumnach \"popr\"");
        return;
    }

    int failed = -1;
    // On failure the results of the points are not touched, but Correction already holds the new
    // free terms. The failed column is turned into a point for the message.
    if (!ne.Solve(failed)) {
        Stop = true;
        message(singularMessage(failed));
        return;
    }

    // Correction is passed twice on purpose: by value as the stored free term and by reference as
    // the place for the residual. The equation is rebuilt for its coefficients, so these calls
    // must come before any coordinate changes. A residual of 0.02 with an error of 0.01 adds 4 to
    // SumPVV; a zero error is left out to avoid dividing by it.
    auto observation = [&](Equation e, double correction, double m, double base, double& corr, double& adj,
                           double& madj) {
        const double q = ne.Cofactor(e);
        e.FreeTerm = correction;
        const double v = ne.Residual(e);
        corr = v;
        adj = v + base;
        madj = std::sqrt(std::fabs(q));
        if (m > 0) SumPVV += v * v / (m * m);
    };
    for (int r = 0; r < DistanceCount; ++r) {
        TAdjDistance& d = Distances[static_cast<std::size_t>(r)];
        if (d.Complete())
            observation(DistanceEquation(r), d.Correction, d.M, Present(d.Reduced) ? d.Reduced : d.Value, d.Correction,
                        d.ValueAdj, d.MAdj);
    }
    for (int r = 0; r < DirectionCount; ++r) {
        TAdjDirection& d = Directions[static_cast<std::size_t>(r)];
        if (d.Complete()) observation(DirectionEquation(r), d.Correction, d.M, d.Value, d.Correction, d.ValueAdj, d.MAdj);
    }
    for (int r = 0; r < AngleCount; ++r) {
        TAdjAngle& a = Angles[static_cast<std::size_t>(r)];
        if (a.Complete()) observation(AngleEquation(r), a.Correction, a.M, a.Value, a.Correction, a.ValueAdj, a.MAdj);
    }
    for (int k = 0; k < PointCount; ++k) {
        TAdjPoint& p = Points[static_cast<std::size_t>(k)];
        const int x = XParam(k);
        if (x < 0) continue;
        const long double qxx = ne.Inverse(x, x), qyy = ne.Inverse(x + 1, x + 1), qxy = ne.Inverse(x + 1, x);
        // The squared half axes are the eigenvalues of the 2 by 2 cofactor block. For qxx = 5, qyy
        // = 2 and qxy = 2, w is 2.5, the eigenvalues are 6 and 1, and the half axes about 2.449
        // and 1. fabs keeps a tiny negative from rounding out of the square roots.
        const long double w = std::sqrt((qxx - qyy) * (qxx - qyy) / 4 + qxy * qxy);
        p.MXAdj = static_cast<double>(std::sqrt(std::fabs(qxx)));
        p.MYAdj = static_cast<double>(std::sqrt(std::fabs(qyy)));
        p.MPAdj = static_cast<double>(std::sqrt(std::fabs(qxx + qyy)));
        p.EllipseA = static_cast<double>(std::sqrt(std::fabs((qxx + qyy) / 2 + w)));
        p.EllipseB = static_cast<double>(std::sqrt(std::fabs((qxx + qyy) / 2 - w)));
        // Azimuth returns twice the bearing of the major axis here, hence the halving. In the same
        // example Azimuth(3, 4) / 2 is 0.4636 radians, about 29.5 gons.
        p.EllipseAz = static_cast<double>(Azimuth(qxx - qyy, 2 * qxy) / 2 * kRho);
        const double mx = p.IsControl == 1 ? controlError(p, false) : NoValue;
        const double my = p.IsControl == 1 ? controlError(p, true) : NoValue;
        // With both coordinates fixed, rounding remnants are replaced by exact zeros. A point
        // fixed in one coordinate only keeps its computed values.
        if (p.IsControl == 1 && mx <= kFixedError && my <= kFixedError)
            p.MXAdj = p.MYAdj = p.MPAdj = p.EllipseA = p.EllipseB = p.EllipseAz = 0;
        // The solution is a shift from the linearisation point, not from the given X and Y, which
        // may differ from it for a control point.
        p.XAdj = p.LinX() + ne.Solution(x);
        p.YAdj = p.LinY() + ne.Solution(x + 1);
        if (p.IsControl == 1) {
            // Residuals of the given coordinates.
            const double vx = p.XAdj - p.X, vy = p.YAdj - p.Y;
            // The squared residual of a control coordinate is weighted like that of an
            // observation. A fixed coordinate has error 0 and is skipped.
            if (mx > 0) SumPVV += vx * vx / (mx * mx);
            if (my > 0) SumPVV += vy * vy / (my * my);
        }
    }

    // A design rests on geometry and a priori errors, so values derived from the observations are
    // erased and the errors are left without the M0 factor. Returning here also keeps the
    // approximate coordinates of the project unchanged.
    if (mode == Design) {
        for (int k = 0; k < PointCount; ++k)
            if (XParam(k) >= 0) Points[static_cast<std::size_t>(k)].XAdj = Points[static_cast<std::size_t>(k)].YAdj = NoValue;
        for (int r = 0; r < DistanceCount; ++r) {
            TAdjDistance& d = Distances[static_cast<std::size_t>(r)];
            if (d.Complete()) d.Reduced = d.Correction = d.ValueAdj = NoValue;
        }
        for (int r = 0; r < DirectionCount; ++r) {
            TAdjDirection& d = Directions[static_cast<std::size_t>(r)];
            if (d.Complete()) d.Correction = d.ValueAdj = NoValue;
        }
        for (int r = 0; r < AngleCount; ++r) {
            TAdjAngle& a = Angles[static_cast<std::size_t>(r)];
            if (a.Complete()) a.Correction = a.ValueAdj = NoValue;
        }
        message("Ocena projektu sieci poziomej zakończona. Zobacz wartości błędów w tabelach obserwacji i współrzędnych.");
        return;
    }

    // Free points take the adjusted coordinates, which makes them the start for a following run.
    // Control points keep the given ones, since their residuals are measured against these.
    for (int k = 0; k < PointCount; ++k) {
        TAdjPoint& p = Points[static_cast<std::size_t>(k)];
        if (XParam(k) >= 0 && p.IsControl != 1) {
            p.X = p.XAdj;
            p.Y = p.YAdj;
        }
    }
    // M0 needs more equations than unknowns, otherwise the divisor is zero or negative. With 10
    // equations, 8 unknowns and SumPVV = 2.88, M0 is 1.2, and an error of 0.005 becomes 0.006.
    // EllipseAz is a bearing and is not scaled.
    if (EquationCount > ParameterCount) {
        M0 = std::sqrt(std::fabs(SumPVV) / (EquationCount - ParameterCount));
        for (int r = 0; r < DistanceCount; ++r)
            if (Distances[static_cast<std::size_t>(r)].Complete()) Distances[static_cast<std::size_t>(r)].MAdj *= M0;
        for (int r = 0; r < DirectionCount; ++r)
            if (Directions[static_cast<std::size_t>(r)].Complete()) Directions[static_cast<std::size_t>(r)].MAdj *= M0;
        for (int r = 0; r < AngleCount; ++r)
            if (Angles[static_cast<std::size_t>(r)].Complete()) Angles[static_cast<std::size_t>(r)].MAdj *= M0;
        for (int k = 0; k < PointCount; ++k) {
            TAdjPoint& p = Points[static_cast<std::size_t>(k)];
            if (XParam(k) < 0) continue;
            p.MXAdj *= M0;
            p.MYAdj *= M0;
            p.MPAdj *= M0;
            p.EllipseA *= M0;
            p.EllipseB *= M0;
        }
        message("Wyrównanie sieci poziomej zakończone. Ogólny test sieci: mo= " + m0Text(M0) + " (powinno być mo=1)");
    } else {
        message("Wyrównanie sieci poziomej zakończone.");
    }
}

void Twyrownania::AdjustHorizontal() { runHorizontal(Adjust); }
void Twyrownania::CheckHorizontal() { runHorizontal(Check); }
void Twyrownania::DesignHorizontal() { runHorizontal(Design); }

// ---- levelling network -------------------------------------------------

bool Twyrownania::levellingStart(const char* noHeights) {
    // This runs before missing points are added, so the user must have entered at least one
    // complete height. The caller supplies the text for that case because it differs between
    // modes.
    Stop = false;
    if (!anyComplete(Heights, HeightCount)) {
        message(noHeights);
        return false;
    }
    if (!anyComplete(HeightDiffs, HeightDiffCount)) {
        message("Brak przewyższeń !");
        return false;
    }
    return true;
}

void Twyrownania::runLevelling(int mode) {
    if (!levellingStart(mode == Adjust ? "Brak wysokości punktów dowiązania !" : "Brak punktów dowiązania !")) return;
    // Remembers the count from before checkLevelling, which may raise it by adding points. A check
    // needs the old value to leave the table as it found it.
    const int heightCount = HeightCount;
    if (!checkLevelling(mode == Design)) return;

    // Unlike the horizontal check, this one forms no equations and leaves no free terms; it clears
    // earlier results and undoes the added rows.
    if (mode == Check) {
        for (int k = 0; k < HeightCount; ++k) {
            TAdjHeight& h = Heights[static_cast<std::size_t>(k)];
            h.HAdj = h.MHAdj = NoValue;
        }
        // The rows taken for missing points are as they were.
        for (std::size_t i = 0; i < appended_.size(); ++i) {
            Heights[static_cast<std::size_t>(appended_[i])].Number = appendedNumbers_[i];
            Heights[static_cast<std::size_t>(appended_[i])].H = NoValue;
        }
        // The count is restored after the loop above has cleared the results, so that loop covers
        // the added rows as well.
        HeightCount = heightCount;
        appended_.clear();
        for (int r = 0; r < HeightDiffCount; ++r) {
            TAdjHeightDiff& d = HeightDiffs[static_cast<std::size_t>(r)];
            d.Correction = d.ValueAdj = d.MAdj = NoValue;
        }
        message("Kontrola danych sieci niwelacyjnej zakończona pomyślnie.");
        return;
    }

    // One unknown per point, with -1 for rows that have none. paramRow_ is refilled with levelling
    // rows because singularMessage reads it for both kinds of network.
    std::vector<int> param(static_cast<std::size_t>(HeightCount), -1);
    paramRow_.clear();
    for (int k = 0; k < HeightCount; ++k)
        if (Heights[static_cast<std::size_t>(k)].Complete() && findHeight(Heights[static_cast<std::size_t>(k)].Number) == k) {
            param[static_cast<std::size_t>(k)] = static_cast<int>(paramRow_.size());
            paramRow_.push_back(k);
        }
    ParameterCount = static_cast<int>(paramRow_.size());
    SumPVV = 0;
    EquationCount = 0;
    NormalEquations ne(ParameterCount);
    // The difference is the height at the end minus the height at the start, hence -1 and 1. From
    // a point at 100 to an added one at 0, an observed 1.5 gives a computed -100 and a free term
    // of 101.5, which becomes the height of the new point if the first one stays put.
    auto equation = [&](const TAdjHeightDiff& d) {
        const int f = findHeight(d.FromPoint), t = findHeight(d.ToPoint);
        Equation e;
        e.APrioriError = d.M;
        e.Computed = Heights[static_cast<std::size_t>(t)].H - Heights[static_cast<std::size_t>(f)].H;
        e.Terms = {{-1.0, param[static_cast<std::size_t>(f)]}, {1.0, param[static_cast<std::size_t>(t)]}};
        e.FreeTerm = d.Value - e.Computed;
        return e;
    };
    // A benchmark whose MH is empty counts as free of error, like a control point without errors
    // in the horizontal network.
    auto benchmarkError = [](const TAdjHeight& h) { return h.MH > kEmptyError ? 0.0 : h.MH; };
    for (int r = 0; r < HeightDiffCount; ++r) {
        TAdjHeightDiff& d = HeightDiffs[static_cast<std::size_t>(r)];
        if (!d.Complete()) continue;
        Equation e = equation(d);
        ne.Add(e);
        d.Correction = e.FreeTerm;
    }
    for (int k = 0; k < HeightCount; ++k) {
        const TAdjHeight& h = Heights[static_cast<std::size_t>(k)];
        if (param[static_cast<std::size_t>(k)] < 0 || h.IsBenchmark != 1) continue;
        Equation e;
        e.APrioriError = benchmarkError(h);
        // Ties the height of the benchmark by an equation of its own with the benchmark's error,
        // so the level of the network is determined.
        e.Terms = {{1.0, param[static_cast<std::size_t>(k)]}};
        ne.Add(e);
    }
    EquationCount = ne.EquationCount();

    int failed = -1;
    if (!ne.Solve(failed)) {
        Stop = true;
        message(singularMessage(failed));
        return;
    }
    // The equations are formed a second time for cofactors and residuals. They read H of both
    // ends, so H must stay unchanged until this loop is done; the new heights are written near the
    // end of the run.
    for (int r = 0; r < HeightDiffCount; ++r) {
        TAdjHeightDiff& d = HeightDiffs[static_cast<std::size_t>(r)];
        if (!d.Complete()) continue;
        Equation e = equation(d);
        const double q = ne.Cofactor(e);
        e.FreeTerm = d.Correction;
        const double v = ne.Residual(e);
        d.Correction = v;
        d.ValueAdj = d.Value + v;
        d.MAdj = std::sqrt(std::fabs(q));
        if (d.M > 0) SumPVV += v * v / (d.M * d.M);
    }
    for (int k = 0; k < HeightCount; ++k) {
        TAdjHeight& h = Heights[static_cast<std::size_t>(k)];
        const int p = param[static_cast<std::size_t>(k)];
        if (p < 0) continue;
        const double x = ne.Solution(p);
        h.HAdj = h.H + x;
        h.MHAdj = static_cast<double>(std::sqrt(std::fabs(ne.Inverse(p, p))));
        if (h.IsBenchmark == 1) {
            const double m = benchmarkError(h);
            // The given height of a benchmark is also its approximate one, so the solution x is
            // itself the residual.
            if (m > 0) SumPVV += x * x / (m * m);
        }
    }

    if (mode == Design) {
        for (int k = 0; k < HeightCount; ++k)
            if (param[static_cast<std::size_t>(k)] >= 0) Heights[static_cast<std::size_t>(k)].HAdj = NoValue;
        // Zero was a placeholder for the calculation and must not remain as a height. The number
        // stays in the row, so the next run recognises it in appendMissingHeights and uses the
        // same row again.
        for (int r : appended_) Heights[static_cast<std::size_t>(r)].H = NoValue;
        for (int r = 0; r < HeightDiffCount; ++r) {
            TAdjHeightDiff& d = HeightDiffs[static_cast<std::size_t>(r)];
            if (d.Complete()) d.Correction = d.ValueAdj = NoValue;
        }
        message("Ocena projektu sieci niwelacyjnej zakończona. Zobacz wartości błędów w tabelach przewyższeń i wysokości.");
        return;
    }

    for (int k = 0; k < HeightCount; ++k) {
        TAdjHeight& h = Heights[static_cast<std::size_t>(k)];
        // Added points receive their height here in place of the initial zero, while benchmarks
        // keep the given one.
        if (param[static_cast<std::size_t>(k)] >= 0 && h.IsBenchmark != 1) h.H = h.HAdj;
    }
    if (EquationCount > ParameterCount) {
        // Same scaling as in the horizontal network: two surplus equations and SumPVV = 0.5 give
        // M0 = 0.5, which halves the errors of differences and heights. A value near 1 means the
        // residuals agree with the a priori errors.
        M0 = std::sqrt(std::fabs(SumPVV) / (EquationCount - ParameterCount));
        for (int r = 0; r < HeightDiffCount; ++r)
            if (HeightDiffs[static_cast<std::size_t>(r)].Complete()) HeightDiffs[static_cast<std::size_t>(r)].MAdj *= M0;
        for (int k = 0; k < HeightCount; ++k)
            if (param[static_cast<std::size_t>(k)] >= 0) Heights[static_cast<std::size_t>(k)].MHAdj *= M0;
        message("Wyrównanie sieci niwelacyjnej zakończone. Ogólny test sieci: mo= " + m0Text(M0) + " (powinno być mo=1)");
    } else {
        message("Wyrównanie sieci niwelacyjnej zakończone.");
    }
}

void Twyrownania::AdjustLevelling() { runLevelling(Adjust); }
void Twyrownania::CheckLevelling() { runLevelling(Check); }
void Twyrownania::DesignLevelling() { runLevelling(Design); }

}  // namespace kavro::adjust
