#pragma once
// Normal equations N x = b of one adjustment run, in memory and sized from
// the network: N is accumulated in long double, factorised as a sparse LDLT
// with a fill-reducing ordering, and N^-1 is formed only on the factor's
// pattern, which holds N's own (every pair of parameters that share an
// observation, and each point's X-Y pair).
#include <memory>
#include <utility>
#include <vector>

#include "compute/adjust/adjustment.h"

namespace kavro::adjust {

class NormalEquations {
public:
    explicit NormalEquations(int parameters);
    ~NormalEquations();
    NormalEquations(const NormalEquations&) = delete;
    NormalEquations& operator=(const NormalEquations&) = delete;

    int Parameters() const { return n_; }
    int EquationCount() const { return equations_; }

    // Adds the equation with the weight 1/m^2; an error up to 1e-6 is taken as
    // 1e-5 (a fixed value weighs 1e10) and stored back into the equation.
    void Add(Equation& eq);
    // Makes N^-1(i, j) available after Solve although no equation joins them.
    void Need(int i, int j);

    // Factorises N, solves for x and forms the needed entries of N^-1. False
    // when N is not positive definite; `failed` is then the first parameter
    // (in parameter order) at which a factorisation stops.
    bool Solve(int& failed);

    double Solution(int i) const { return x_[static_cast<std::size_t>(i)]; }
    // N^-1(i, j) where the factor's pattern holds it (every pair on N's own
    // and those asked for by Need), else 0.
    long double Inverse(int i, int j) const;
    // a^T N^-1 a of the equation's terms.
    double Cofactor(const Equation& eq) const;
    // v = a x - l.
    double Residual(const Equation& eq) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int n_;
    int equations_ = 0;
    std::vector<double> b_, x_;
};

}  // namespace kavro::adjust
