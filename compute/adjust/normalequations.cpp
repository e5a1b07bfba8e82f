/*
 * Collects weighted observation equations, solves the normal system they form and answers
 * questions about the accuracy of the result. Add and Need queue entries, Solve sums and
 * factorises them, and Inverse, Cofactor and Residual then read what Solve left in Impl and x_.
 * All entries must be queued before Solve, which uses up the queue and fixes the pattern on which
 * the inverse is known. Two numberings are in play: callers use parameter numbers, the factor its
 * own order, and Impl::position leads from the first to the second.
 */
#include "compute/adjust/normalequations.h"

#include <Eigen/Sparse>
#include <Eigen/SparseCholesky>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace kavro::adjust {

namespace {

using Real = long double;
using SparseMatrix = Eigen::SparseMatrix<Real, Eigen::ColMajor, int>;
using Vector = Eigen::Matrix<Real, Eigen::Dynamic, 1>;

// A pivot this small against its diagonal is taken as zero: with long
// double's 64-bit mantissa a rank-deficient column leaves about 1e-17.
constexpr Real kPivotTolerance = 1e-12L;

// Each pivot is compared with the diagonal of N for the same parameter, so the test does not
// depend on units: with a diagonal of 4, a pivot of 1e-13 is below 4e-12 and counts as zero. The
// negated comparisons also catch NaN. A parameter that no equation touches has a zero diagonal and
// is found here. `permuted` must be false for the natural ordering, which has no permutation to
// read.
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
    // Contributions to the lower triangle of N. The same place may occur many times; Solve adds
    // them up.
    std::vector<Eigen::Triplet<Real>> triplets;
    // N^-1 in the factor's numbering on the factor's pattern: strictly lower
    // columns (rows ascending) and the diagonal; `position` maps a parameter
    // to its place in that numbering.
    std::vector<int> start, rows, position;
    std::vector<Real> lower, diagonal;

    // Takahashi's recurrence from the last column back: each column of N^-1
    // below the diagonal needs only entries of N^-1 on the pattern of L.
    void selectedInverse(const SparseMatrix& l, const Vector& d);
};

void NormalEquations::Impl::selectedInverse(const SparseMatrix& l, const Vector& d) {
    const int n = static_cast<int>(l.cols());
    // Column j occupies the places start[j] up to but not including start[j + 1]: columns with 2,
    // 1 and 0 entries give 0, 2, 3, 3.
    start.assign(static_cast<std::size_t>(n) + 1, 0);
    for (int j = 0; j < n; ++j)
        start[static_cast<std::size_t>(j) + 1] = start[static_cast<std::size_t>(j)] + static_cast<int>(l.innerVector(j).nonZeros());
    rows.resize(static_cast<std::size_t>(start.back()));
    std::vector<Real> factor(rows.size());
    for (int j = 0; j < n; ++j) {
        std::size_t p = static_cast<std::size_t>(start[static_cast<std::size_t>(j)]);
        for (SparseMatrix::InnerIterator it(l, j); it; ++it, ++p) {
            rows[p] = static_cast<int>(it.row());
            factor[p] = it.value();
        }
    }
    lower.assign(rows.size(), 0);
    diagonal.assign(static_cast<std::size_t>(n), 0);
    // Maps a row to its index within the current column, or -1 if the column lacks it. Just the
    // touched places are reset after each column, which avoids clearing the whole array n times.
    std::vector<int> slot(static_cast<std::size_t>(n), -1);
    std::vector<Real> y;
    // The rows of column j are all greater than j, so going backwards finds their columns of the
    // inverse finished.
    for (int j = n - 1; j >= 0; --j) {
        const int b0 = start[static_cast<std::size_t>(j)], b1 = start[static_cast<std::size_t>(j) + 1];
        const int m = b1 - b0;
        y.assign(static_cast<std::size_t>(m), 0);
        for (int a = 0; a < m; ++a) slot[static_cast<std::size_t>(rows[static_cast<std::size_t>(b0 + a)])] = a;
        // y = Z(r, r) L(r, j) over the rows r of column j; Z(r, r) is symmetric
        // and each of its lower entries lies in a column k of r.
        for (int b = 0; b < m; ++b) {
            const int k = rows[static_cast<std::size_t>(b0 + b)];
            const Real lk = factor[static_cast<std::size_t>(b0 + b)];
            Real yb = diagonal[static_cast<std::size_t>(k)] * lk;
            for (int q = start[static_cast<std::size_t>(k)]; q < start[static_cast<std::size_t>(k) + 1]; ++q) {
                const int a = slot[static_cast<std::size_t>(rows[static_cast<std::size_t>(q)])];
                // A row outside column j has a zero factor there, so it adds nothing to the
                // product.
                if (a < 0) continue;
                const Real z = lower[static_cast<std::size_t>(q)];
                // One stored entry of the symmetric Z stands for two: it serves row a here and row
                // b in the next line.
                y[static_cast<std::size_t>(a)] += z * lk;
                yb += z * factor[static_cast<std::size_t>(b0 + a)];
            }
            // Added rather than assigned, because earlier passes of the loop may already have put
            // their share into y[b].
            y[static_cast<std::size_t>(b)] += yb;
        }
        // Solve has rejected zero pivots before this point, so the division is defined.
        Real zjj = 1 / d[j];
        for (int a = 0; a < m; ++a) {
            lower[static_cast<std::size_t>(b0 + a)] = -y[static_cast<std::size_t>(a)];
            zjj += factor[static_cast<std::size_t>(b0 + a)] * y[static_cast<std::size_t>(a)];
            slot[static_cast<std::size_t>(rows[static_cast<std::size_t>(b0 + a)])] = -1;
        }
        diagonal[static_cast<std::size_t>(j)] = zjj;
    }
}

// Parameters are numbered from 0 to parameters - 1 and are not checked on use. Until a Solve
// succeeds, Solution gives 0.
NormalEquations::NormalEquations(int parameters)
    : impl_(std::make_unique<Impl>()), n_(parameters), b_(static_cast<std::size_t>(parameters), 0.0),
      x_(static_cast<std::size_t>(parameters), 0.0) {}

// Defined here because the unique_ptr needs the complete Impl to delete it.
NormalEquations::~NormalEquations() = default;

// An error of 0.002 gives the weight 250000. The terms of an equation have to name different
// parameters, since each pair of terms is entered once and stands for both halves of N.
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
            // Larger number as row, smaller as column: the factorisation reads the lower triangle
            // alone. Terms 1 and -1 on parameters 3 and 5 add w at (3, 3), -w at (5, 3) and w at
            // (5, 5).
            impl_->triplets.emplace_back(std::max(ts.Param, tt.Param), std::min(ts.Param, tt.Param), v);
        }
    }
    ++equations_;
}

// The zero changes no value but makes the place part of N's pattern, and so of the factor's. It
// has no effect if called after Solve.
void NormalEquations::Need(int i, int j) { impl_->triplets.emplace_back(std::max(i, j), std::min(i, j), 0.0L); }

bool NormalEquations::Solve(int& failed) {
    failed = -1;
    SparseMatrix n(n_, n_);
    n.setFromTriplets(impl_->triplets.begin(), impl_->triplets.end());
    n.makeCompressed();
    // The queue is released before the factorisation, where memory is needed most. A later Solve
    // would not see these equations again.
    impl_->triplets.clear();
    impl_->triplets.shrink_to_fit();

    Eigen::SimplicialLDLT<SparseMatrix, Eigen::Lower, Eigen::AMDOrdering<int>> ldlt(n);
    int bad = ldlt.info() == Eigen::Success ? firstBadPivot(ldlt, n, true) : 0;
    // The fill-reducing order meets a defect at whichever parameter it happens to reach, so the
    // factorisation is repeated in parameter order to give a stable answer. If that one finds no
    // bad pivot, the parameter found by the first is reported, or 0 if there is none.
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

    // The factor is local to this method, so the inverse has to be formed before returning.
    impl_->selectedInverse(ldlt.matrixL().nestedExpression(), ldlt.vectorD());
    const auto& p = ldlt.permutationP().indices();
    impl_->position.resize(static_cast<std::size_t>(n_));
    // A permutation of another size means no reordering took place, and the numbering stays as it
    // is.
    for (int i = 0; i < n_; ++i) impl_->position[static_cast<std::size_t>(i)] = p.size() == n_ ? p[i] : i;
    return true;
}

long double NormalEquations::Inverse(int i, int j) const {
    const Impl& q = *impl_;
    // Position is filled at the end of a successful Solve, so it also tells whether there is an
    // inverse to read.
    if (q.position.empty()) return 0;
    int a = q.position[static_cast<std::size_t>(i)], b = q.position[static_cast<std::size_t>(j)];
    if (a == b) return q.diagonal[static_cast<std::size_t>(a)];
    // Just the lower half is stored, so the larger number becomes the row and the smaller the
    // column.
    if (a < b) std::swap(a, b);
    const auto first = q.rows.begin() + q.start[static_cast<std::size_t>(b)];
    const auto last = q.rows.begin() + q.start[static_cast<std::size_t>(b) + 1];
    // Binary search relies on the rows of a column being ascending. A miss returns 0, which means
    // the entry was not formed, not that the parameters are uncorrelated.
    const auto it = std::lower_bound(first, last, a);
    return it != last && *it == a ? q.lower[static_cast<std::size_t>(it - q.rows.begin())] : 0;
}

// Valid when each pair of the equation's parameters lies on the pattern, as it does for equations
// given to Add; other pairs must be announced through Need or they count as 0. With the inverse
// (0.375 -0.25; -0.25 0.5) and coefficients 1 and -1 the result is 0.375 + 0.25 + 0.25 + 0.5 =
// 1.375.
double NormalEquations::Cofactor(const Equation& eq) const {
    Real sum = 0;
    for (const Term& s : eq.Terms) {
        Real inner = 0;
        for (const Term& t : eq.Terms) inner += Inverse(s.Param, t.Param) * static_cast<Real>(t.Coef);
        sum += static_cast<Real>(s.Coef) * inner;
    }
    return static_cast<double>(sum);
}

// For coefficients 1 and -1, solutions 0.003 and 0.001 and a free term of 0.005 the residual is
// 0.002 - 0.005 = -0.003.
double NormalEquations::Residual(const Equation& eq) const {
    Real sum = 0;
    for (const Term& t : eq.Terms) sum += static_cast<Real>(t.Coef) * static_cast<Real>(Solution(t.Param));
    return static_cast<double>(sum - static_cast<Real>(eq.FreeTerm));
}

}  // namespace kavro::adjust
