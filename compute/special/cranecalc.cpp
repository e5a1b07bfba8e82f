#include "compute/special/cranecalc.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>

#include "platform/ini/initext.h"

namespace kavro::crane {

namespace {

const char* const kDone = "Operacja zakończona";
const char* const kInvalid = "Nieprawidłowe dane";
const char* const kSingular = "Układ równań jest osobliwy - nie obliczono odchyłek.";
const char* const kSameChainage = "Wszystkie przekroje mają tę samą bieżącą X - nie obliczono odchyłek.";

enum class Answer { Value, Empty, Invalid };

Answer AskValue(const AskFn& ask, const std::string& prompt, double& value) {
    const std::optional<std::string> a = ask ? ask(prompt) : std::nullopt;
    if (!a) return Answer::Empty;
    const std::string_view s = kavro::ini::trimBlanks(*a);
    if (s.empty()) return Answer::Empty;
    double v = 0;
    if (!kavro::ini::parseFloat(s, v) || !std::isfinite(v)) return Answer::Invalid;
    value = v / 1000.0;
    return Answer::Value;
}

CraneOutcome Fail(CraneResults& res, std::string message) {
    res = CraneResults{};
    return {false, std::move(message)};
}

struct Point {
    std::string numer;
    double X, Y, H;  // m; H may be NoValue
    bool left;
    int row;  // result row
};

// Heights and result rows from the fitted points.
void FillResults(const std::vector<Point>& pts, const RailFit& fit, CraneResults& res, double span, int rows,
                 bool onePlane) {
    double HL = -1e15, HP = -1e15;
    for (const Point& p : pts) {
        if (!Present(p.H)) continue;
        (p.left ? HL : HP) = std::max(p.left ? HL : HP, p.H);
    }
    const double dH = onePlane && Present(res.dHTheor) ? res.dHTheor : 0.0;
    if (dH != 0) HP += dH;
    if (onePlane) {
        const double h0 = std::max(HL, HP);
        HL = h0;
        HP = h0 - dH;
    }
    res.rows.assign(static_cast<std::size_t>(rows), CraneResultRow{});
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const Point& p = pts[i];
        CraneResultRow& r = res.rows[static_cast<std::size_t>(p.row)];
        const double v = fit.ok ? fit.dev[i] * 1000.0 : NoValue;
        if (p.left) {
            r.leftNumber = p.numer;
            r.leftX = p.X;
            r.R = span;
            r.vL = v;
            if (Present(p.H)) r.dHL = (HL - p.H) * 1000.0;
        } else {
            r.rightNumber = p.numer;
            r.rightX = p.X;
            r.vP = v;
            if (Present(p.H)) r.dHP = (HP - p.H) * 1000.0;
        }
        if (!Present(r.rightX)) r.rightX = r.leftX;
    }
}

}  // namespace

RailFit FitRails(const std::vector<RailPoint>& pts, int degree, bool optimal, double span) {
    RailFit out;
    degree = std::clamp(degree, 2, 4);
    const int k = optimal ? degree + 1 : degree;
    const Eigen::Index n = static_cast<Eigen::Index>(pts.size());
    if (n < k) return out;
    // Along-track direction: the principal axis of the points about their own rail's centroid.
    Eigen::Vector2d cl = Eigen::Vector2d::Zero(), cr = Eigen::Vector2d::Zero(), c = Eigen::Vector2d::Zero();
    int nl = 0, nr = 0;
    for (const RailPoint& p : pts) {
        (p.left ? cl : cr) += Eigen::Vector2d(p.X, p.Y);
        ++(p.left ? nl : nr);
        c += Eigen::Vector2d(p.X, p.Y);
    }
    if (nl == 0 || nr == 0) return out;
    cl /= nl;
    cr /= nr;
    c /= static_cast<double>(n);
    Eigen::Matrix2d S = Eigen::Matrix2d::Zero();
    for (const RailPoint& p : pts) {
        const Eigen::Vector2d d = Eigen::Vector2d(p.X, p.Y) - (p.left ? cl : cr);
        S += d * d.transpose();
    }
    Eigen::SelfAdjointEigenSolver<Eigen::Matrix2d> eig(S);
    if (!(eig.eigenvalues()(1) > 1e-12)) return out;  // no spread along the track
    Eigen::Vector2d dir = eig.eigenvectors().col(1);
    if (dir.x() < 0 || (dir.x() == 0 && dir.y() < 0)) dir = -dir;
    Eigen::Vector2d nrm(-dir.y(), dir.x());
    if ((cr - cl).dot(nrm) < 0) {
        dir = -dir;
        nrm = -nrm;
    }
    Eigen::MatrixXd A(n, k);
    Eigen::VectorXd L(n), u(n), w(n);
    for (Eigen::Index i = 0; i < n; ++i) {
        const RailPoint& p = pts[static_cast<std::size_t>(i)];
        const Eigen::Vector2d d = Eigen::Vector2d(p.X, p.Y) - c;
        u(i) = d.dot(dir);
        w(i) = d.dot(nrm);
        // Columns: u^(d-1) .. u, then the constant term(s).
        for (int j = 0; j < degree - 1; ++j) A(i, j) = std::pow(u(i), degree - 1 - j);
        if (optimal) {
            A(i, degree - 1) = p.left ? 1.0 : 0.0;
            A(i, degree) = p.left ? 0.0 : 1.0;
            L(i) = w(i);
        } else {
            A(i, degree - 1) = 1.0;
            L(i) = p.left ? w(i) : w(i) - span;
        }
    }
    Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(A);
    if (qr.rank() < k) return out;
    const Eigen::VectorXd x = qr.solve(L);
    if (!x.allFinite()) return out;
    const Eigen::VectorXd f = A * x;
    out.dev.resize(pts.size());
    for (Eigen::Index i = 0; i < n; ++i) out.dev[static_cast<std::size_t>(i)] = f(i) - L(i);
    out.coef.assign(x.data(), x.data() + k);
    if (optimal) {
        // Slope of the fitted axis at the track's centre (the u coefficient).
        const double slope = degree >= 2 ? x(degree - 2) : 0.0;
        out.ROpt = (x(degree) - x(degree - 1)) / std::sqrt(slope * slope + 1.0);
    }
    out.originX = c.x();
    out.originY = c.y();
    out.dirX = dir.x();
    out.dirY = dir.y();
    out.ok = true;
    return out;
}

CraneOutcome ComputeCrane(CraneTask& t, CraneResults& res, const AskFn& ask) {
    const CraneOptions& o = t.options;
    const int n = CountFilledRows(t);
    if (n == 0) return {false, ""};
    const int limit = o.DataKind == 1 ? kCoordRows : kMaxSections;
    if (n > limit)
        return {false, "Przekroczona ilość punktów - max. " + std::to_string(limit) + " punktów."};
    CraneResults r;
    r.dataKind = o.DataKind;
    r.givenSpan = o.FitToGivenSpan && !o.FitToOptimalSpan;
    const bool optimal = o.FitToOptimalSpan;
    const bool fitting = o.FitToGivenSpan || o.FitToOptimalSpan;
    std::vector<Point> pts;
    int rows = n;

    if (o.DataKind == 1) {
        int nl = 0, nr = 0;
        for (int i = 0; i < n; ++i) ++(t.coords[static_cast<std::size_t>(i)].left ? nl : nr);
        if (nl < 2 || nr < 2) return Fail(res, "Do obliczeń potrzebne są przynajmniej po 2 punkty na szynach.");
        if (r.givenSpan) {
            if (AskValue(ask, "R zadane [mm]", r.RGiven) != Answer::Value) return Fail(res, kInvalid);
        }
        if (o.RailsInOnePlane) {
            const Answer a = AskValue(ask, "Teoretyczna Roznica Wysok. szyn (Hl-Hp)[mm]", r.dHTheor);
            if (a == Answer::Invalid) return Fail(res, kInvalid);
        }
        int kl = 0, kr = 0;
        for (int i = 0; i < n; ++i) {
            const CraneCoordRow& c = t.coords[static_cast<std::size_t>(i)];
            pts.push_back({c.numer, c.X, c.Y, c.H, c.left, c.left ? kl++ : kr++});
        }
    } else {
        int m = 0;
        for (int i = 0; i < n; ++i) {
            CraneSectionRow& s = t.sections[static_cast<std::size_t>(i)];
            const bool complete = !s.numer.empty() && Present(s.chainage) && Present(s.a) && Present(s.b) &&
                                  Present(s.R);
            s.status = complete ? "a" : "b";
            m += complete;
        }
        if (m < 2) return Fail(res, "Do obliczeń potrzebne są przynajmniej 2 przekroje.");
        if (r.givenSpan) {
            const Answer a = AskValue(ask, "R zadane [mm]", r.RGiven);
            if (a == Answer::Empty) return Fail(res, "");
            if (a == Answer::Invalid) return Fail(res, kInvalid);
        }
        auto mm = [](double v) { return Present(v) ? v / 1000.0 : NoValue; };
        for (int i = 0; i < n; ++i) {
            const CraneSectionRow& s = t.sections[static_cast<std::size_t>(i)];
            if (s.status != "a") continue;
            const double x = s.chainage, w = -(mm(s.a) + mm(s.R) + mm(s.b));
            r.Sx += x;
            r.Sxx += x * x;
            r.Sw += w;
            r.Sxw += x * w;
        }
        const double den = m * r.Sxx - r.Sx * r.Sx;
        if (!(r.Sxx > 0) || !(std::fabs(den) > 1e-12 * m * r.Sxx)) return Fail(res, kSameChainage);
        r.beta = (r.Sxw * r.Sx - r.Sw * r.Sxx) / den;
        r.alfa = (-r.beta * r.Sx - r.Sxw) / r.Sxx;
        const double D = -r.Sw / m;
        double vv = 0;
        r.sectionFits.assign(static_cast<std::size_t>(n), CraneSectionFit{});
        for (int i = 0; i < n; ++i) {
            const CraneSectionRow& s = t.sections[static_cast<std::size_t>(i)];
            CraneSectionFit& f = r.sectionFits[static_cast<std::size_t>(i)];
            if (s.status == "a") {
                f.v = r.alfa * s.chainage + r.beta - (mm(s.a) + mm(s.R) + mm(s.b));
                vv += f.v * f.v;
                f.aAdj = mm(s.a) + f.v / 3;
                f.bAdj = mm(s.b) + f.v / 3;
                f.RAdj = mm(s.R) + f.v / 3;
                f.YL = f.aAdj;
                f.YP = f.aAdj + f.RAdj;
            } else {
                if (Present(s.a)) f.YL = mm(s.a);
                if (Present(s.b)) f.YP = D - mm(s.b);
            }
        }
        r.m0 = m >= 3 ? 1000.0 * std::sqrt(vv / (m - 2)) : 0.0;
        for (int i = 0; i < n; ++i) {
            const CraneSectionRow& s = t.sections[static_cast<std::size_t>(i)];
            const CraneSectionFit& f = r.sectionFits[static_cast<std::size_t>(i)];
            std::string num = s.numer;
            if (num.size() < static_cast<std::size_t>(kNumberChars)) num.resize(kNumberChars, ' ');
            if (Present(f.YL)) pts.push_back({num, s.chainage, f.YL, mm(s.Hl), true, i});
            if (Present(f.YP)) pts.push_back({num, s.chainage, f.YP, mm(s.Hp), false, i});
        }
    }

    // Horizontal fit.
    std::vector<RailPoint> rp;
    rp.reserve(pts.size());
    for (const Point& p : pts) rp.push_back({p.X, p.Y, p.left});
    RailFit fit;
    if (fitting) {
        fit = FitRails(rp, o.FitDegree, optimal, optimal ? 0.0 : r.RGiven);
        if (!fit.ok) return Fail(res, kSingular);
        if (optimal) r.ROpt = fit.ROpt;
    }

    if (o.DataKind == 0) {
        if (o.StaffReadings) {
            if (AskValue(ask, "Wys hor L[mm]", r.HorL) != Answer::Value) return Fail(res, kInvalid);
            if (AskValue(ask, "Wys hor P[mm]", r.HorP) != Answer::Value) return Fail(res, kInvalid);
            for (Point& p : pts)
                if (Present(p.H)) p.H = (p.left ? r.HorL : r.HorP) - p.H;
        }
        if (o.RailsInOnePlane) {
            const Answer a = AskValue(ask, "Teor. różnica Wysok. szyn (Hl-Hp)[mm]", r.dHTheor);
            if (a == Answer::Invalid) return Fail(res, kInvalid);
        }
        // The rail points replace the coordinate rows from the first one on.
        for (std::size_t i = 0; i < pts.size() && i < t.coords.size(); ++i) {
            CraneCoordRow& c = t.coords[i];
            c.numer = pts[i].numer;
            c.X = pts[i].X;
            c.Y = pts[i].Y;
            c.H = pts[i].H;
            c.left = pts[i].left;
        }
    }
    const double span = r.givenSpan ? r.RGiven : (optimal ? r.ROpt : NoValue);
    FillResults(pts, fit, r, span, rows, o.RailsInOnePlane);
    r.valid = true;
    res = std::move(r);
    return {true, kDone};
}

CraneExtremes FindExtremes(const std::vector<CraneResultRow>& rows) {
    CraneExtremes e;
    for (const CraneResultRow& r : rows) {
        if (!r.Used()) break;
        ++e.rows;
    }
    for (int i = 0; i < e.rows; ++i) {
        const CraneResultRow& r = rows[static_cast<std::size_t>(i)];
        if (Present(r.dHL)) e.maxDHL = std::max(e.maxDHL, r.dHL);
        if (Present(r.dHP)) e.maxDHP = std::max(e.maxDHP, r.dHP);
        if (Present(r.vL)) e.maxVL = std::max(e.maxVL, std::fabs(r.vL));
        if (Present(r.vP)) e.maxVP = std::max(e.maxVP, std::fabs(r.vP));
    }
    if (e.rows > 0) {
        const CraneResultRow& last = rows[static_cast<std::size_t>(e.rows - 1)];
        e.trackLength = Present(last.leftX) ? last.leftX : (Present(last.rightX) ? last.rightX : 0.0);
    }
    e.maxHorizontal = std::max(e.maxVL, e.maxVP);
    e.maxHeight = std::max(e.maxDHL, e.maxDHP);
    return e;
}

}  // namespace kavro::crane
