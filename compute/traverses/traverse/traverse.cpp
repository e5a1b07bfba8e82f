/*
 * Computes a traverse from its ties and its measured angles and sides, then turns the outcome into
 * panel texts and stored points. ComputeTraverse clears old coordinates, classifies, checks ties
 * and readings, carries azimuths from station to station and walks the sides once or twice.
 * Coordinates go into the caller's TraverseData and the rest into a TraverseResult.
 * FormatMisclosures and StoreTraversePoints read that result afterwards and look at Computed, so a
 * refused traverse gives no texts and stores no stations.
 */
#include "compute/traverses/traverse/traverse.h"

#include <algorithm>
#include <cmath>

#include "core/services/textformat.h"

namespace kavro::traverse {

namespace {

// Given in the classification: below 1e13.
bool known(double v) { return v < 1e13; }
bool hasXY(const TraverseRow& r) { return known(r.X) && known(r.Y); }
bool noXY(const TraverseRow& r) { return !known(r.X) && !known(r.Y); }

double wrap400(double a) {
    while (a >= 400) a -= 400;
    while (a < 0) a += 400;
    return a;
}

// The azimuth of the next side after an angle b at a station (grads).
double turn(double az, double b) { return az + b - 200 * b / std::fabs(b); }

std::string stationName(const TraverseData& d, int k) {
    const std::string& n = d.Station(k).Number;
    return n.empty() ? "Lp " + std::to_string(k) : n;
}

}  // namespace

// Coordinates don't count: they are results, and clearing them must not change what LastDataRow
// finds.
bool TraverseRow::HasData() const { return !Number.empty() || !Code.empty() || Given(Angle) || Given(Side); }

int TraverseData::LastDataRow() const {
    for (int k = static_cast<int>(Rows.size()); k >= 1; --k)
        if (Station(k).HasData()) return k;
    return 0;
}

void TraverseData::Clear() {
    for (TraverseRow& t : Ties) t = TraverseRow();
    for (TraverseRow& r : Rows) r = TraverseRow();
}

void TraverseData::ClearCoordinates() {
    for (TraverseRow& r : Rows) r.X = r.Y = NoValue;
}

// Rows keeps its kMaxRows entries through the paired insert and pop_back, which the loops over
// Station rely on. A k outside 1..kMaxRows changes nothing.
void TraverseData::InsertRow(int k) {
    if (k < 1 || k > kMaxRows) return;
    Rows.insert(Rows.begin() + (k - 1), TraverseRow());
    Rows.pop_back();
}

void TraverseData::DeleteRow(int k) {
    if (k < 1 || k > kMaxRows) return;
    Rows.erase(Rows.begin() + (k - 1));
    Rows.emplace_back();
}

std::string KindLabel(TraverseKind kind) {
    switch (kind) {
        case TraverseKind::BothEnds: return "CIĄG DWUSTRONNIE NAWIĄZANY";
        case TraverseKind::Closed: return "CIĄG ZAMKNIĘTY";
        case TraverseKind::Hanging: return "CIĄG WISZĄCY";
        case TraverseKind::OneEndAngular: return "CIĄG NAWIĄZANY JEDNOSTRONNIE KĄTOWO LINIOWO";
        case TraverseKind::Inserted: return "CIĄG WLICZENIOWY";
        case TraverseKind::None: break;
    }
    return {};
}

// The first three tests go by which tie fields are filled, and their order matters: a traverse
// with both azimuths would also pass the Inserted test, which asks nothing of the angles.
TraverseKind ClassifyTraverse(const TraverseData& d) {
    const TraverseRow &p1 = d.Ties[P1], &p2 = d.Ties[P2], &k1 = d.Ties[K1], &k2 = d.Ties[K2];
    if (noXY(p1) && known(p1.Angle) && hasXY(p2) && hasXY(k1) && known(k1.Angle) && noXY(k2))
        return TraverseKind::BothEnds;
    if (noXY(p1) && known(p1.Angle) && hasXY(p2) && noXY(k1) && noXY(k2)) return TraverseKind::Hanging;
    if (noXY(p1) && hasXY(p2) && hasXY(k1) && noXY(k2)) return TraverseKind::Inserted;
    auto none = [](const TraverseRow& r) { return !known(r.X) && !known(r.Y) && !known(r.Angle); };
    if (none(p1) || none(p2)) return TraverseKind::None;
    TraverseKind kind = TraverseKind::Hanging;
    int last = 0;
    while (last < kMaxRows && Given(d.Station(last + 1).Angle)) ++last;
    // The last station in the unbroken run of angles tells where the traverse ends: on K1, back on
    // P1, or on neither, which leaves Hanging.
    if (last > 0) {
        const std::string& n = d.Station(last).Number;
        if (n == k1.Number)
            kind = TraverseKind::BothEnds;
        else if (n == p1.Number)
            kind = TraverseKind::Closed;
    }
    // Overrides the choice by number: K1 without coordinates at K2 gives a position to close on
    // but no direction.
    if (hasXY(p1) && hasXY(p2) && hasXY(k1) && !known(k2.X) && !known(k2.Y)) kind = TraverseKind::OneEndAngular;
    return kind;
}

// atan can't tell opposite quadrants apart, so the signs place the result: (dY, dX) = (1, -1)
// gives atan -50 and 200 - 50 = 150, while (-1, 1) gives the same atan and 400 - 50 = 350.
double AzimuthFromIncrements(double dY, double dX) {
    if (dX == 0) return dY > 0 ? 100 : 300;
    if (dY == 0) return dX > 0 ? 0 : 200;
    const double a = std::atan(dY / dX) * kRho;
    if (dY < 0 && dX < 0) return a + 200;
    if (dY < 0 && dX > 0) return 400 - std::fabs(a);
    if (dY >= 0 && dX < 0) return 200 - std::fabs(a);
    return a;
}

double PermittedAngularMisclosure(int n, double L) {
    return (L >= 1200 ? 0.009 : 0.018) * std::sqrt(static_cast<double>(n));
}

double PermittedLinearMisclosure(int n, double L) {
    const double k = n >= 3 ? static_cast<double>(n - 1) * n / (12.0 * (n - 2)) : 0.0;
    return std::sqrt(k * 1.9985948910170457e-08 * L * L + 3.481e-5 * L + 0.01);
}

TraverseResult ComputeTraverse(TraverseData& d, const TraverseOptions& o) {
    TraverseResult r;
    d.ClearCoordinates();
    r.Kind = ClassifyTraverse(d);
    if (r.Kind == TraverseKind::None) {
        r.ErrorCode = kErrorNoTies;
        return r;
    }
    const TraverseRow &p1 = d.Ties[P1], &p2 = d.Ties[P2], &k1 = d.Ties[K1], &k2 = d.Ties[K2];
    const auto& g = o.Geometry;
    const TraverseKind kind = r.Kind;
    const bool inserted = kind == TraverseKind::Inserted;
    r.AngularClosure = kind == TraverseKind::BothEnds || kind == TraverseKind::Closed;
    r.LinearClosure = kind != TraverseKind::Hanging;

    // The ties each kind leans on; without them the result would be made of
    // empty values.
    const TraverseRow& closing = (kind == TraverseKind::BothEnds || kind == TraverseKind::OneEndAngular || inserted) ? k1 : p1;
    const bool startAzimuth = Given(p1.Angle) || hasXY(p1);
    const bool endAzimuth = kind != TraverseKind::BothEnds || Given(k1.Angle) || (hasXY(k1) && hasXY(k2));
    if (!hasXY(p2) || (!inserted && !startAzimuth) || (r.LinearClosure && !hasXY(closing)) || !endAzimuth) {
        r.ErrorCode = kErrorNoTies;
        return r;
    }

    // A typed azimuth wins over the one from coordinates. An inserted traverse starts at an
    // arbitrary 0 and is turned into place later.
    const double A0 = inserted ? 0.0
                      : Given(p1.Angle) ? p1.Angle
                                        : AzimuthFromIncrements(p2.Y - p1.Y, p2.X - p1.X);
    double Ae = A0;
    if (kind == TraverseKind::BothEnds)
        Ae = Given(k1.Angle) ? k1.Angle : AzimuthFromIncrements(k2.Y - k1.Y, k2.X - k1.X);

    int run = 0;
    while (run < kMaxRows && Given(d.Station(run + 1).Angle)) ++run;
    // A hanging traverse has one station more than its angles, the end of the last side: three
    // angles give n = 4. Kinds 4 and 5 can lack an angle at an end, so the last filled row sets
    // their length.
    int n = run;
    if (kind == TraverseKind::Hanging) n = std::min(run + 1, kMaxRows);
    if (kind == TraverseKind::OneEndAngular || inserted) n = d.LastDataRow();
    r.N = n;

    // Angles used: 1..n (closing ones), 1..n-1 (kinds 3, 4), 2..n-1 (kind 5).
    const int firstAngle = inserted ? 2 : 1;
    const int lastAngle = r.AngularClosure ? n : n - 1;
    for (int i = 1; i <= n; ++i) {
        const bool used = i >= firstAngle && i <= lastAngle;
        // Zero has to stop here: turn divides by the angle's absolute value.
        if (used && d.Station(i).Angle == 0) {
            r.ErrorCode = kErrorZeroAngle;
            return r;
        }
        if (used && !known(d.Station(i).Angle)) {
            r.Message = "Błędne dane - brak kąta na punkcie " + stationName(d, i);
            return r;
        }
        if (i < n && !known(d.Station(i).Side)) {
            r.Message = "Błędne dane - brak długości boku od punktu " + stationName(d, i);
            return r;
        }
    }
    double L = 0;
    for (int i = 1; i < n; ++i) L += d.Station(i).Side;
    r.L = L;
    if (n < 2 || L == 0) {
        r.ErrorCode = kErrorZeroSides;
        return r;
    }

    // az[i]: the azimuth of the side that ends at station i (az[1] the start).
    std::vector<double> az(static_cast<std::size_t>(n) + 2, A0);
    // Fills az up to n + 1, the azimuth leaving the last station, which is compared with Ae. An
    // unused angle passes the azimuth on unchanged, which keeps the indices in step.
    for (int i = 1; i <= n; ++i) {
        if (i < firstAngle || i > lastAngle) {
            az[static_cast<std::size_t>(i) + 1] = az[static_cast<std::size_t>(i)];
            continue;
        }
        const double b = kavro::geometry::AngleToGrads(g, g.AnglesInGrads, d.Station(i).Angle);
        // Positive angles take 200 off and negative ones add it: from azimuth 50, both 230 and
        // -170 lead to 80.
        az[static_cast<std::size_t>(i) + 1] = turn(az[static_cast<std::size_t>(i)], b);
    }
    if (r.AngularClosure) {
        // The difference is taken across the 0/400 seam: 399.99 against 0.01 gives 399.98, which
        // becomes -0.02.
        double fk = wrap400(az[static_cast<std::size_t>(n) + 1]) - Ae;
        if (fk > 350) fk -= 400;
        if (fk < -350) fk += 400;
        r.Fk = fk;
    }
    const double v = r.Fk / n;
    const double H = g.HeightAboveSeaLevel;

    // Walks from P2 and writes the stations' coordinates over those of an earlier walk. kx and ky
    // are the linear correction per metre of side, zero on the first walk.
    auto pass = [&](double kx, double ky, double startX, double startY, double& X, double& Y) {
        X = p2.X;
        Y = p2.Y;
        d.Station(1).X = X;
        d.Station(1).Y = Y;
        for (int i = 1; i < n; ++i) {
            // The inserted traverse is local until turned: its place is P2.
            const double dp = kavro::geometry::ReduceDistanceToPlane(g, g.Zone1965, inserted ? startX : X,
                                                                     inserted ? startY : Y, H, d.Station(i).Side);
            // Side i follows i turned angles, so it carries i shares of the misclosure: with Fk =
            // 0.04 and n = 4, the third side is turned back by 0.03.
            const double t = (az[static_cast<std::size_t>(i) + 1] - i * v) / kRho;
            X += dp * std::cos(t) + dp * kx;
            Y += dp * std::sin(t) + dp * ky;
            d.Station(i + 1).X = X;
            d.Station(i + 1).Y = Y;
        }
    };

    double X = 0, Y = 0;
    pass(0, 0, p2.X, p2.Y, X, Y);
    if (inserted) {
        // Turn and scale about P2 so that the end falls on K1; fl is the
        // difference of the traverse's chord and the given one.
        const double lx = X - p2.X, ly = Y - p2.Y;
        const double gx = k1.X - p2.X, gy = k1.Y - p2.Y;
        const double l2 = lx * lx + ly * ly;
        // pass has already filled the rows, so a refusal at this point must empty them again.
        if (l2 == 0 || (gx == 0 && gy == 0)) {
            d.ClearCoordinates();
            r.ErrorCode = kErrorZeroSides;
            return r;
        }
        // (a + ib) = given / local, as complex numbers (x + iy).
        const double a = (gx * lx + gy * ly) / l2, b = (gy * lx - gx * ly) / l2;
        for (int i = 2; i <= n; ++i) {
            TraverseRow& s = d.Station(i);
            const double x = s.X - p2.X, y = s.Y - p2.Y;
            s.X = p2.X + a * x - b * y;
            s.Y = p2.Y + b * x + a * y;
        }
        r.Fl = std::sqrt(gx * gx + gy * gy) - std::sqrt(l2);
        r.Fx = r.Fy = 0;
    } else if (r.LinearClosure) {
        const double Xe = closing.X, Ye = closing.Y;
        r.Fx = Xe - X;
        r.Fy = Ye - Y;
        r.Fl = std::sqrt(r.Fx * r.Fx + r.Fy * r.Fy);
        pass(r.Fx / L, r.Fy / L, p2.X, p2.Y, X, Y);
    }
    if (r.LinearClosure) {
        // Sets the last station exactly on its known point: shares are taken from measured lengths
        // but applied to reduced ones, so the second walk can end a trace away.
        d.Station(n).X = closing.X;
        d.Station(n).Y = closing.Y;
    }
    if (r.AngularClosure) r.FkMax = PermittedAngularMisclosure(n, L);
    if (r.LinearClosure) r.FlMax = PermittedLinearMisclosure(n, L);
    r.Computed = true;
    return r;
}

namespace {

std::string panel(int decimals, double v, std::size_t cut, const char* prefix) {
    std::string t = FloatToText(decimals, v);
    if (t.size() > cut) t.resize(cut);
    return prefix + t;
}

}  // namespace

MisclosureTexts FormatMisclosures(const TraverseResult& r, const TraverseOptions& o) {
    MisclosureTexts t;
    if (!r.Computed) return t;
    const auto& g = o.Geometry;
    const int ad = o.AngleDecimals, xd = o.XYDecimals;
    t.Sum = panel(xd, r.L, 9, "");
    if (r.AngularClosure) {
        t.FkMax = panel(ad, kavro::geometry::GradsToAngle(g, g.AnglesInGrads, r.FkMax), 8, "±");
        t.Fk = panel(ad, kavro::geometry::GradsToAngle(g, g.AnglesInGrads, r.Fk), 8, r.Fk >= 0 ? "+" : "");
    }
    if (r.LinearClosure) {
        if (r.Kind != TraverseKind::Inserted) {
            t.Fx = panel(xd + 1, r.Fx, 8, r.Fx >= 0 ? "+" : "");
            t.Fy = panel(xd + 1, r.Fy, 8, r.Fy >= 0 ? "+" : "");
        }
        t.Fl = panel(xd + 1, r.Fl, 8, "±");
        t.FlMax = panel(xd + 1, r.FlMax, 8, "±");
    }
    return t;
}

void StoreTraversePoints(TraverseData& d, const TraverseResult& r,
                         const std::function<bool(const PointRecord& point, std::string& number)>& store) {
    auto one = [&](TraverseRow& row) {
        // A row that can't be stored returns true: it is passed over and the batch goes on. Only a
        // false from store ends it.
        if (!Given(row.X) || !Given(row.Y) || row.Number.empty()) return true;
        PointRecord p;
        p.number = row.Number;
        p.code = row.Code;
        p.X = row.X;
        p.Y = row.Y;
        p.H = NoValue;
        return store(p, row.Number);
    };
    if (r.Kind == TraverseKind::None) return;
    for (TraverseRow& t : d.Ties)
        if (!one(t)) return;
    // The ties are offered even when the computation was refused, as long as a kind was
    // recognised; stations need finished coordinates.
    if (!r.Computed) return;
    // Station 1 stands on P2, which has gone out with the ties.
    for (int k = 2; k <= r.N; ++k)
        if (!one(d.Station(k))) return;
}

}  // namespace kavro::traverse
