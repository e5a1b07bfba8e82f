// Helmert and affine fits: against numpy's least squares and GDAL's
// first-order polynomial on the same points (data/make_*), exactness at
// national-system magnitudes, failures and absent values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "compute/transform/fitting.h"

namespace {

using namespace kavro::transform;

// One parsed reference file. The residual vectors pair with adj by index, and affine and helmert
// keep their numbers in the order of the line they came from, so the tests address them by
// position.
struct Reference {
    std::vector<AdjustmentPoint> adj;
    std::vector<PlanePoint> pts;
    std::vector<double> affine, helmert;
    std::vector<Residual> affres, helmres;
};

// The macro is wrapped in a std::string first because two string literals cannot be joined with +.
std::string dataPath(const std::string& name) {
    return std::string(KAVRO_SOURCE_DIR) + "/compute/transform/tests/data/" + name;
}

// Sorts each line into a vector by its leading tag; a line with an unknown tag is skipped. The
// open check is EXPECT_TRUE because the ASSERT macros can only be used in functions returning
// void. If the file cannot be opened, the loop never runs and the reference comes back empty.
Reference readReference() {
    Reference r;
    std::ifstream in(dataPath("fit_reference.txt"));
    EXPECT_TRUE(in.good());
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string tag;
        s >> tag;
        if (tag == "adj") {
            AdjustmentPoint a;
            s >> a.Xp >> a.Yp >> a.Xw >> a.Yw;
            r.adj.push_back(a);
        } else if (tag == "pt") {
            PlanePoint p;
            s >> p.X >> p.Y;
            r.pts.push_back(p);
        } else if (tag == "affine" || tag == "helmert") {
            // Values are appended until the line runs out, so a line with too few or too many
            // numbers shows up in the caller's size check instead of shifting values unnoticed.
            std::vector<double>& v = tag == "affine" ? r.affine : r.helmert;
            double x;
            while (s >> x) v.push_back(x);
        } else if (tag == "affres" || tag == "helmres") {
            Residual e;
            s >> e.vX >> e.vY;
            (tag == "affres" ? r.affres : r.helmres).push_back(e);
        }
    }
    return r;
}

// Agreement to 1e-9 of the quantity, or of its scale for values near zero.
void expectRelative(double got, double want, double scale, const char* what) {
    // With scale 0 the bound is purely relative: want = 1000 allows 1e-6, and want = 0 demands an
    // exact match. With want = 0 and scale = 0.02 it allows 2e-11. A NaN on either side fails,
    // since the comparison is then false.
    EXPECT_LE(std::fabs(got - want), 1e-9 * std::max(std::fabs(want), scale)) << what << " " << got << " vs " << want;
}

// Root mean square per coordinate: each residual brings two components, hence the 2 in the
// divisor. A single residual (3, 4) gives sqrt(25 / 2), about 3.54. An empty list would give 0 /
// 0, so callers need at least one residual.
double rms(const std::vector<Residual>& e) {
    double s = 0;
    for (const Residual& r : e) s += r.vX * r.vX + r.vY * r.vY;
    return std::sqrt(s / (2.0 * static_cast<double>(e.size())));
}

// Compares parameters and residuals of both fits with the stored ones. The size checks are fatal
// because the loops below index the reference vectors by fixed position.
TEST(Fitting, AffineAndHelmertAgreeWithNumpyLeastSquares) {
    const Reference ref = readReference();
    ASSERT_EQ(ref.adj.size(), 9u);
    ASSERT_EQ(ref.affine.size(), 7u);
    ASSERT_EQ(ref.helmert.size(), 8u);

    std::vector<PlanePoint> out;
    const AffineResult a = TransformAffine(ref.adj, ref.pts, out);
    ASSERT_EQ(a.status, FitStatus::Ok);
    // The order, a and b interleaved with m last, must be that of the reference line; na names the
    // same positions for the failure message.
    const double pa[] = {a.params.a1, a.params.b1, a.params.a2, a.params.b2, a.params.a3, a.params.b3, a.params.m};
    const char* na[] = {"a1", "b1", "a2", "b2", "a3", "b3", "m"};
    for (int i = 0; i < 7; ++i) expectRelative(pa[i], ref.affine[i], 0, na[i]);
    // A residual may lie close to zero, where a bound relative to itself would ask for more digits
    // than the subtraction leaves. The typical residual size serves as the scale instead.
    const double sa = rms(ref.affres);
    for (std::size_t i = 0; i < ref.adj.size(); ++i) {
        expectRelative(a.residuals[i].vX, ref.affres[i].vX, sa, "affine vX");
        expectRelative(a.residuals[i].vY, ref.affres[i].vY, sa, "affine vY");
    }

    HelmertOptions opt;
    // The checks that follow read parameters and residuals only, not the images in out, which both
    // fits overwrite.
    opt.hausbrandt = false;
    const HelmertResult h = TransformHelmert(ref.adj, opt, ref.pts, out);
    ASSERT_EQ(h.status, FitStatus::Ok);
    const double ph[] = {h.params.u, h.params.v, h.params.Xbp, h.params.Ybp, h.params.Xbw, h.params.Ybw, h.params.mx, h.params.my};
    const char* nh[] = {"u", "v", "Xbp", "Ybp", "Xbw", "Ybw", "mx", "my"};
    for (int i = 0; i < 8; ++i) expectRelative(ph[i], ref.helmert[i], 0, nh[i]);
    // The file has no r or mt. They follow from its first two values, u and v, and its last two,
    // mx and my.
    expectRelative(h.params.r, std::hypot(ref.helmert[0], ref.helmert[1]), 0, "r");
    expectRelative(h.params.mt, std::hypot(ref.helmert[6], ref.helmert[7]), 0, "mt");
    const double sh = rms(ref.helmres);
    for (std::size_t i = 0; i < ref.adj.size(); ++i) {
        expectRelative(h.residuals[i].vX, ref.helmres[i].vX, sh, "helmert vX");
        expectRelative(h.residuals[i].vY, ref.helmres[i].vY, sh, "helmert vY");
    }
}

// Only the images are compared here, not the coefficients. The bound is an absolute 1e-4 in
// coordinate units, much wider than the one used against numpy.
TEST(Fitting, AffineImagesAgreeWithGdalFirstOrderPolynomial) {
    std::ifstream in(dataPath("gdal_reference.txt"));
    ASSERT_TRUE(in.good());
    std::vector<AdjustmentPoint> adj;
    std::vector<PlanePoint> pts, want;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string tag;
        s >> tag;
        if (tag == "gcp") {
            AdjustmentPoint a;
            s >> a.Xp >> a.Yp >> a.Xw >> a.Yw;
            adj.push_back(a);
        } else if (tag == "gdal") {
            // Point and expected image come from one line and are pushed together, so pts[i] and
            // want[i] always belong to each other.
            PlanePoint p, w;
            s >> p.X >> p.Y >> w.X >> w.Y;
            pts.push_back(p);
            want.push_back(w);
        }
    }
    ASSERT_EQ(adj.size(), 9u);
    ASSERT_EQ(pts.size(), 4u);
    std::vector<PlanePoint> out;
    ASSERT_EQ(TransformAffine(adj, pts, out).status, FitStatus::Ok);
    for (std::size_t i = 0; i < pts.size(); ++i) {
        EXPECT_NEAR(out[i].X, want[i].X, 1e-4) << i;
        EXPECT_NEAR(out[i].Y, want[i].Y, 1e-4) << i;
    }
}

// The same points near the origin and moved to 2000-system magnitudes give
// the same linear parameters, residuals and images.
TEST(Fitting, LargeCoordinatesFitAsExactlyAsAtTheOrigin) {
    const Reference ref = readReference();
    // p moves the primary coordinates and w the secondary ones, each as X then Y.
    struct Shift {
        double p[2], w[2];
    };
    // The cases cover equal offsets in both systems, different offsets, and an offset in the
    // secondary system alone.
    const Shift shifts[] = {{{5500000, 7500000}, {5500000, 7500000}},
                            {{5800000, 4600000}, {5520000, 7480000}},
                            {{0, 0}, {5600000, 6400000}}};
    for (const Shift& sh : shifts) {
        std::vector<AdjustmentPoint> big = ref.adj;
        for (AdjustmentPoint& a : big) {
            a.Xp += sh.p[0];
            a.Yp += sh.p[1];
            a.Xw += sh.w[0];
            a.Yw += sh.w[1];
        }
        std::vector<PlanePoint> bigPts = ref.pts;
        for (PlanePoint& p : bigPts) {
            p.X += sh.p[0];
            p.Y += sh.p[1];
        }
        std::vector<PlanePoint> o0, o1;
        const AffineResult a0 = TransformAffine(ref.adj, ref.pts, o0);
        const AffineResult a1 = TransformAffine(big, bigPts, o1);
        ASSERT_EQ(a1.status, FitStatus::Ok);
        // Moving either system changes only the constant terms: with offsets p and w the new a1 is
        // a1 + w[0] - a2 * p[0] - a3 * p[1]. The four linear coefficients must therefore agree
        // directly.
        EXPECT_NEAR(a1.params.a2, a0.params.a2, 1e-12);
        EXPECT_NEAR(a1.params.a3, a0.params.a3, 1e-12);
        EXPECT_NEAR(a1.params.b2, a0.params.b2, 1e-12);
        EXPECT_NEAR(a1.params.b3, a0.params.b3, 1e-12);
        EXPECT_NEAR(a1.params.m, a0.params.m, 1e-9);
        // a1 in its own terms: the image of the origin.
        EXPECT_NEAR(a1.params.a1 + a1.params.a2 * big[0].Xp + a1.params.a3 * big[0].Yp,
                    a0.params.a1 + a0.params.a2 * ref.adj[0].Xp + a0.params.a3 * ref.adj[0].Yp + sh.w[0], 1e-5);
        for (std::size_t i = 0; i < ref.adj.size(); ++i) {
            EXPECT_NEAR(a1.residuals[i].vX, a0.residuals[i].vX, 1e-8);
            EXPECT_NEAR(a1.residuals[i].vY, a0.residuals[i].vY, 1e-8);
        }
        for (std::size_t i = 0; i < ref.pts.size(); ++i) {
            // The secondary offset is taken off before comparing. Doubles near 7 500 000 are about
            // 1e-9 apart, so 1e-8 leaves room for roughly ten such steps.
            EXPECT_NEAR(o1[i].X - sh.w[0], o0[i].X, 1e-8);
            EXPECT_NEAR(o1[i].Y - sh.w[1], o0[i].Y, 1e-8);
        }

        // Both fits take the same default options, so whatever correction these apply to the
        // images acts on both sides of the comparison.
        const HelmertResult h0 = TransformHelmert(ref.adj, {}, ref.pts, o0);
        const HelmertResult h1 = TransformHelmert(big, {}, bigPts, o1);
        ASSERT_EQ(h1.status, FitStatus::Ok);
        EXPECT_NEAR(h1.params.u, h0.params.u, 1e-12);
        EXPECT_NEAR(h1.params.v, h0.params.v, 1e-12);
        EXPECT_NEAR(h1.params.mt, h0.params.mt, 1e-9);
        for (std::size_t i = 0; i < ref.adj.size(); ++i) {
            EXPECT_NEAR(h1.residuals[i].vX, h0.residuals[i].vX, 1e-8);
            EXPECT_NEAR(h1.residuals[i].vY, h0.residuals[i].vY, 1e-8);
        }
        for (std::size_t i = 0; i < ref.pts.size(); ++i) {
            EXPECT_NEAR(o1[i].X - sh.w[0], o0[i].X, 1e-8);
            EXPECT_NEAR(o1[i].Y - sh.w[1], o0[i].Y, 1e-8);
        }
    }
}

TEST(Fitting, ExactAffineSetAtNationalMagnitudesIsReproduced) {
    // Five points related exactly by an affine map, primary around 5 500 000.
    auto map = [](double x, double y) {
        // Also used below to work out the expected image, so the fit is held against the
        // generating map and not against another fit.
        return PlanePoint{1234.5 + 0.9998 * x + 0.0213 * y, -876.25 - 0.0207 * x + 1.0003 * y};
    };
    const double P[][2] = {{5501234.12, 4601111.9}, {5503987.5, 4600234.1}, {5502222.2, 4604444.4},
                           {5500111.0, 4603333.3}, {5504444.4, 4602000.0}};
    std::vector<AdjustmentPoint> adj;
    for (const auto& p : P) {
        const PlanePoint w = map(p[0], p[1]);
        adj.push_back({p[0], p[1], w.X, w.Y});
    }
    std::vector<PlanePoint> out;
    // The transformed point is not one of the five, so the check covers the fitted map between the
    // points as well as at them.
    const AffineResult a = TransformAffine(adj, {{5502500.5, 4602500.5}}, out);
    ASSERT_EQ(a.status, FitStatus::Ok);
    const PlanePoint w = map(5502500.5, 4602500.5);
    EXPECT_NEAR(out[0].X, w.X, 1e-6);
    EXPECT_NEAR(out[0].Y, w.Y, 1e-6);
    // The secondary coordinates are rounded when they are stored, so the error and residuals come
    // out tiny but not exactly zero.
    EXPECT_NEAR(a.params.m, 0, 1e-6);
    for (const Residual& e : a.residuals) {
        EXPECT_NEAR(e.vX, 0, 1e-6);
        EXPECT_NEAR(e.vY, 0, 1e-6);
    }
}

TEST(Fitting, FailedFitsTransformNothing) {
    // p1, p2 and p3 lie on the line X = Y, which leaves an affine map undetermined across that
    // line. The point q lies off it.
    const AdjustmentPoint p1{100, 100, 200, 200}, p2{300, 300, 400, 400}, p3{500, 500, 600, 600};
    const AdjustmentPoint q{100, 400, 210, 390};
    // affine selects the function to call; opt matters to the Helmert calls only.
    struct Case {
        const char* name;
        std::vector<AdjustmentPoint> rows;
        bool affine;
        HelmertOptions opt;
        FitStatus want;
    };
    HelmertOptions none;
    // Only complete rows count. The case with four rows keeps p1 and q, two points where an affine
    // fit needs three. In the last case the mean of equal large values may be rounded, so centred
    // coordinates may be tiny instead of zero, and the fit must still report Singular.
    const Case cases[] = {
        {"affine, two points", {p1, p2}, true, none, FitStatus::TooFewPoints},
        {"affine, collinear", {p1, p2, p3}, true, none, FitStatus::Singular},
        {"affine, coincident", {p1, p1, p1, p1}, true, none, FitStatus::Singular},
        {"affine, two of three incomplete", {p1, {1, 2, NoValue, 4}, q, {NoValue, 1, 1, 1}}, true, none, FitStatus::TooFewPoints},
        {"helmert, no point", {}, false, none, FitStatus::TooFewPoints},
        {"helmert, one point and no given u, v", {p1}, false, none, FitStatus::TooFewPoints},
        {"helmert, two coincident", {p1, {100, 100, 300, 300}}, false, none, FitStatus::Singular},
        {"helmert, three coincident large", {{5500000.1, 7500000.1, 1, 1}, {5500000.1, 7500000.1, 2, 2}, {5500000.1, 7500000.1, 3, 3}},
         false, none, FitStatus::Singular},
    };
    const std::vector<PlanePoint> pts = {{10, 20}, {30, 40}};
    for (const Case& c : cases) {
        // The vector starts with one stale point, while two are requested. A failed fit has to
        // replace the content, not append to it or leave it alone.
        std::vector<PlanePoint> out = {{1, 1}};
        const FitStatus s = c.affine ? TransformAffine(c.rows, pts, out).status : TransformHelmert(c.rows, c.opt, pts, out).status;
        EXPECT_EQ(s, c.want) << c.name;
        // The size is checked first, because the loop below would pass on an empty vector without
        // checking anything.
        ASSERT_EQ(out.size(), pts.size()) << c.name;
        for (const PlanePoint& p : out) {
            EXPECT_EQ(p.X, NoValue) << c.name;
            EXPECT_EQ(p.Y, NoValue) << c.name;
        }
    }
}

TEST(Fitting, AbsentValuesStayAbsentAndIncompleteRowsAreSkipped) {
    // Rows 1 and 3 complete, row 2 empty: n = 2 and an exact similarity.
    const std::vector<AdjustmentPoint> rows = {{0, 0, 1000, 2000}, {}, {100, 0, 1000, 2100}};
    // One absent coordinate makes both coordinates of the image absent. The huge negative -1e20 is
    // expected to count as absent too.
    const std::vector<PlanePoint> pts = {{50, 50}, {NoValue, 10}, {10, NoValue}, {-1e20, 5}};
    // Both fits describe the same map, X = 1000 - y and Y = 2000 + x, so (50, 50) must go to (950,
    // 2050) either way.
    for (bool affine : {false, true}) {
        std::vector<AdjustmentPoint> r = rows;
        if (affine) r.push_back({0, 100, 900, 2000});  // a third point for the affine fit
        std::vector<PlanePoint> out;
        const FitStatus s = affine ? TransformAffine(r, pts, out).status : TransformHelmert(r, {}, pts, out).status;
        ASSERT_EQ(s, FitStatus::Ok);
        EXPECT_NEAR(out[0].X, 950, 1e-9);
        EXPECT_NEAR(out[0].Y, 2050, 1e-9);
        for (std::size_t i = 1; i < pts.size(); ++i) {
            EXPECT_EQ(out[i].X, NoValue) << affine << i;
            EXPECT_EQ(out[i].Y, NoValue) << affine << i;
        }
    }
    std::vector<PlanePoint> out;
    const HelmertResult h = TransformHelmert(rows, {}, pts, out);
    EXPECT_NEAR(h.params.u, 1, 1e-15);
    EXPECT_NEAR(h.params.v, 0, 1e-15);
    // u = 1 with v = 0 is a quarter turn, 100 grads. Two points fix the four Helmert parameters
    // with nothing left over, so the mean error is exactly 0.
    EXPECT_EQ(h.params.E, 100);
    EXPECT_EQ(h.params.mt, 0);
    for (const Residual& e : h.residuals) EXPECT_EQ(e.vX, NoValue);  // no residuals with two points
}

// A single point can only fix the shift, so u and v have to be given. With u = 0 and v = 1 there
// is no rotation or scaling: the shift is (1010 - 10, 2020 - 20) = (1000, 2000), which takes (15,
// 25) to (1015, 2025).
TEST(Fitting, HelmertOnePointShiftsByTheGivenParameters) {
    HelmertOptions opt;
    opt.givenU = 0;
    opt.givenV = 1;
    std::vector<PlanePoint> out;
    const HelmertResult h = TransformHelmert({{10, 20, 1010, 2020}}, opt, {{15, 25}, {-5, 0}}, out);
    ASSERT_EQ(h.status, FitStatus::Ok);
    EXPECT_EQ(h.params.r, 1);
    EXPECT_EQ(h.params.E, 0);
    EXPECT_DOUBLE_EQ(out[0].X, 1015);
    EXPECT_DOUBLE_EQ(out[0].Y, 2025);
    EXPECT_DOUBLE_EQ(out[1].X, 995);
    EXPECT_DOUBLE_EQ(out[1].Y, 2000);
}

TEST(Fitting, RotationHasNoQuadrantCorrection) {
    // The angle depends on the quotient u / v alone, so (1, -1) gives -50 like (-1, 1), where a
    // full-circle angle would be 150. With v = 0 a positive u gives 100 and a zero or negative one
    // 300.
    const struct {
        double u, v, E;
    } cases[] = {{1, 0, 100}, {0, 0, 300}, {-1, 0, 300}, {-1, 1, -50}, {1, -1, -50}, {1, 1, 50}};
    for (const auto& c : cases) EXPECT_NEAR(RotationGrads(c.u, c.v), c.E, 1e-7) << c.u << " " << c.v;
}

TEST(Fitting, HelmertErrorDivisorAndHausbrandtCorrection) {
    // Four points, not exactly similar.
    const std::vector<AdjustmentPoint> rows = {
        {0, 0, 500.03, 600.00}, {100, 0, 600.00, 600.02}, {100, 100, 599.95, 700.00}, {0, 100, 500.00, 699.99}};
    // n2 keeps the default divisor n - 2 and n divides by the number of points. Both switch the
    // correction off.
    HelmertOptions n2, n;
    n.divideByNMinus2 = false;
    n2.hausbrandt = n.hausbrandt = false;
    std::vector<PlanePoint> out;
    const HelmertResult a = TransformHelmert(rows, n2, {}, out);
    const HelmertResult b = TransformHelmert(rows, n, {}, out);
    // With zero errors the ratio checks below would hold for any divisor.
    ASSERT_GT(a.params.mx, 0);
    // The sum of squares is the same in both, so the errors differ by the root of the divisors'
    // ratio: four points give sqrt(2 / 4), about 0.707.
    EXPECT_NEAR(b.params.mx, a.params.mx * std::sqrt(2.0 / 4.0), 1e-15);
    EXPECT_NEAR(b.params.my, a.params.my * std::sqrt(2.0 / 4.0), 1e-15);

    // With the correction a point on an adjustment point lands within a few
    // millimetres of its given coordinates; without it, off by its residual.
    HelmertOptions on;
    // The first point is the third adjustment point, hence residuals[2] below; the second is the
    // centre of the square.
    const std::vector<PlanePoint> pts = {{100, 100}, {50, 50}};
    std::vector<PlanePoint> corrected, plain;
    const HelmertResult c = TransformHelmert(rows, on, pts, corrected);
    TransformHelmert(rows, n2, pts, plain);
    EXPECT_NEAR(corrected[0].X, 599.95, 0.003);
    EXPECT_NEAR(corrected[0].Y, 700.00, 0.003);
    // Residuals are computed minus given, and they stay those of the plain fit even though c was
    // fitted with the correction on.
    EXPECT_NEAR(plain[0].X - c.residuals[2].vX, 599.95, 1e-9);
    // The plain fit puts this X at 599.9675, 0.0175 away from the given 599.95. This shows that
    // the 0.003 reached above is due to the correction.
    EXPECT_GT(std::fabs(plain[0].X - 599.95), 0.01);
    // At the centre every residual weighs alike: their mean, which is zero.
    EXPECT_NEAR(corrected[1].X, plain[1].X, 1e-9);
}

TEST(Fitting, ThreePointsExactlyRelated) {
    // A similarity: r = 2, rotation 50 grads; and an affine map, both exact.
    const double u = std::sqrt(2.0), v = std::sqrt(2.0);
    std::vector<AdjustmentPoint> rows;
    // Only the first pair names its type; the others can be bare braces because the list's element
    // type is deduced from it.
    for (auto [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {3.0, 7.0}})
        rows.push_back({x, y, 100 + v * x - u * y, 200 + u * x + v * y});
    // With three points the divisor is 1 or 3. All residuals are zero up to rounding, so both give
    // the same zero error.
    for (bool divN : {false, true}) {
        HelmertOptions opt;
        opt.divideByNMinus2 = !divN;
        std::vector<PlanePoint> out;
        const HelmertResult h = TransformHelmert(rows, opt, {{1, 1}}, out);
        EXPECT_NEAR(h.params.r, 2, 1e-12);
        EXPECT_NEAR(h.params.E, 50, 1e-8);  // rho has ten digits
        EXPECT_NEAR(h.params.mt, 0, 1e-12);
        EXPECT_NEAR(out[0].X, 100, 1e-12);
        // For (1, 1) the terms v * x and u * y cancel in X and add up in Y, which leaves 100 and
        // 200 + 2 * sqrt(2).
        EXPECT_NEAR(out[0].Y, 200 + 2 * std::sqrt(2.0), 1e-12);
        // The Helmert parameters refer to centre points, the affine ones to the origin. The
        // conversion has to carry that difference into a1 and b1 and still give the same image.
        const AffineParameters as = HelmertAsAffine(h.params);
        EXPECT_NEAR(ApplyAffine(as, {1, 1}).X, out[0].X, 1e-12);
        EXPECT_NEAR(as.a1, 100, 1e-12);  // image of the origin
        EXPECT_NEAR(as.b1, 200, 1e-12);
    }
    std::vector<AdjustmentPoint> aff;
    for (auto [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {3.0, 7.0}})
        aff.push_back({x, y, 5 + 1.1 * x + 0.2 * y, -3 - 0.3 * x + 0.9 * y});
    std::vector<PlanePoint> out;
    const AffineResult a = TransformAffine(aff, {{2, 2}}, out);
    ASSERT_EQ(a.status, FitStatus::Ok);
    // Three points give six equations for six unknowns, so m is expected to be exactly 0, while
    // the residuals may keep some rounding.
    EXPECT_EQ(a.params.m, 0);
    EXPECT_NEAR(a.params.a1, 5, 1e-12);
    EXPECT_NEAR(a.params.b2, -0.3, 1e-12);
    EXPECT_NEAR(out[0].X, 5 + 2.2 + 0.4, 1e-12);
    for (const Residual& e : a.residuals) EXPECT_NEAR(e.vX, 0, 1e-12);
}

}  // namespace
