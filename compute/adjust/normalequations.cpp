#include "compute/adjust/normalequations.h"

#include <Eigen/Sparse>
#include <Eigen/SparseCholesky>

#include <algorithm>
#include <cmath>

namespace kavro::adjust {

namespace {

using Real = long double;
using SparseMatrix = Eigen::SparseMatrix<Real, Eigen::ColMajor, int>;
using Dense = Eigen::Matrix<Real, Eigen::Dynamic, Eigen::Dynamic>;
using Vector = Eigen::Matrix<Real, Eigen::Dynamic, 1>;

// A pivot this small against its diagonal is taken as zero: with long
// double's 64-bit mantissa a rank-deficient column leaves about 1e-17.
constexpr Real kPivotTolerance = 1e-12L;

template <typename Solver>
int firstBadPivot(const Solver& s, const SparseMatrix& n, bool permuted) {
    const auto d = s.vectorD();
    for (int k = 0; k < d.size(); ++k) {
        const int original = permuted ? s.permutationPinv().indices()[k] : k;
        const Real diag = n.coeff(original, original);
        if (!(diag > 0) || !(d[k] > kPivotTolerance * diag)) return original;
    }
    return -1;
}

}  // namespace

struct NormalEquations::Impl {
    std::vector<Eigen::Triplet<Real>> triplets;
    SparseMatrix q;  // N^-1 on N's lower pattern
};

NormalEquations::NormalEquations(int parameters)
    : impl_(std::make_unique<Impl>()), n_(parameters), b_(static_cast<std::size_t>(parameters), 0.0),
      x_(static_cast<std::size_t>(parameters), 0.0) {}

NormalEquations::~NormalEquations() = default;

void NormalEquations::Add(Equation& eq) {
    if (eq.APrioriError <= 1e-6) eq.APrioriError = 1e-5;
    const Real m = eq.APrioriError;
    const Real w = 1.0L / (m * m);
    for (std::size_t s = 0; s < eq.Terms.size(); ++s) {
        const Term& ts = eq.Terms[s];
        b_[static_cast<std::size_t>(ts.Param)] += static_cast<double>(ts.Coef * static_cast<Real>(eq.FreeTerm) * w);
        for (std::size_t t = 0; t <= s; ++t) {
            const Term& tt = eq.Terms[t];
            const Real v = static_cast<Real>(ts.Coef) * static_cast<Real>(tt.Coef) * w;
            impl_->triplets.emplace_back(std::max(ts.Param, tt.Param), std::min(ts.Param, tt.Param), v);
        }
    }
    ++equations_;
}

void NormalEquations::Need(int i, int j) { impl_->triplets.emplace_back(std::max(i, j), std::min(i, j), 0.0L); }

bool NormalEquations::Solve(int& failed) {
    failed = -1;
    SparseMatrix n(n_, n_);
    n.setFromTriplets(impl_->triplets.begin(), impl_->triplets.end());
    n.makeCompressed();
    impl_->triplets.clear();
    impl_->triplets.shrink_to_fit();

    Eigen::SimplicialLDLT<SparseMatrix, Eigen::Lower, Eigen::AMDOrdering<int>> ldlt(n);
    int bad = ldlt.info() == Eigen::Success ? firstBadPivot(ldlt, n, true) : 0;
    if (ldlt.info() != Eigen::Success || bad >= 0) {
        // Name the parameter where a factorisation in parameter order stops.
        Eigen::SimplicialLDLT<SparseMatrix, Eigen::Lower, Eigen::NaturalOrdering<int>> plain(n);
        const int first = firstBadPivot(plain, n, false);
        failed = first >= 0 ? first : std::max(bad, 0);
        return false;
    }

    Vector b(n_);
    for (int i = 0; i < n_; ++i) b[i] = b_[static_cast<std::size_t>(i)];
    const Vector x = ldlt.solve(b);
    for (int i = 0; i < n_; ++i) x_[static_cast<std::size_t>(i)] = static_cast<double>(x[i]);

    // Columns of N^-1 in blocks; only N's pattern is kept.
    impl_->q = n;
    constexpr int kBlock = 64;
    Dense e, cols;
    for (int c0 = 0; c0 < n_; c0 += kBlock) {
        const int w = std::min(kBlock, n_ - c0);
        e.setZero(n_, w);
        for (int j = 0; j < w; ++j) e(c0 + j, j) = 1;
        cols = ldlt.solve(e);
        for (int j = 0; j < w; ++j)
            for (SparseMatrix::InnerIterator it(impl_->q, c0 + j); it; ++it) it.valueRef() = cols(it.row(), j);
    }
    return true;
}

long double NormalEquations::Inverse(int i, int j) const { return impl_->q.coeff(std::max(i, j), std::min(i, j)); }

double NormalEquations::Cofactor(const Equation& eq) const {
    Real sum = 0;
    for (const Term& s : eq.Terms) {
        Real inner = 0;
        for (const Term& t : eq.Terms) inner += Inverse(s.Param, t.Param) * static_cast<Real>(t.Coef);
        sum += static_cast<Real>(s.Coef) * inner;
    }
    return static_cast<double>(sum);
}

double NormalEquations::Residual(const Equation& eq) const {
    Real sum = 0;
    for (const Term& t : eq.Terms) sum += static_cast<Real>(t.Coef) * static_cast<Real>(Solution(t.Param));
    return static_cast<double>(sum - static_cast<Real>(eq.FreeTerm));
}

}  // namespace kavro::adjust
