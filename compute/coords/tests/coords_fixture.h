#pragma once
// Helpers of the coordinate-system tests: scratch folders, synthetic data
// files (1965 correction table, quasi-geoid grid) and the PROJ reference data.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "compute/coords/globalcorrections.h"

namespace coords_test {

inline std::string dataPath(const std::string& name) {
    return std::string(KAVRO_SOURCE_DIR) + "/compute/coords/tests/data/" + name;
}

// A fresh folder under the test build folder, one per test: the tests run
// side by side as processes of their own.
inline std::string scratchFolder(const std::string& name) {
    std::string dir = std::string(KAVRO_TEST_BINARY_DIR) + "/scratch/" + name;
    if (const auto* test = ::testing::UnitTest::GetInstance()->current_test_info())
        dir += std::string("-") + test->test_suite_name() + "." + test->name();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Headers of the correction sets: direction 0 zones 1-5, then direction 1.
inline const long double Headers[10][5] = {
    {3.16701285208058e-06L, 5517488.50603L, 4598889.1111L, 5517488.53158L, 4598889.14168L},
    {3.66728860991941e-06L, 5796241.28401L, 4559496.86327L, 5796241.21486L, 4559496.99075L},
    {3.76506426727652e-06L, 5970419.49328L, 3548547.30784L, 5970419.3611L, 3548547.29359L},
    {3.38504778871894e-06L, 5619707.60717L, 3751470.35185L, 5619707.74836L, 3751470.26874L},
    {4.68604484483043e-06L, 908669.91787L, 244104.09992L, 908670.18005L, 244104.06678L},
    {3.16700906695084e-06L, 5517488.53158L, 4598889.14168L, 5517488.50603L, 4598889.1111L},
    {3.66728281183833e-06L, 5796241.21486L, 4559496.99075L, 5796241.28401L, 4559496.86327L},
    {3.76507921820784e-06L, 5970419.3611L, 3548547.29359L, 5970419.49328L, 3548547.30784L},
    {3.38505646756076e-06L, 5619707.74836L, 3751470.26874L, 5619707.60717L, 3751470.35185L},
    {4.6860488749539e-06L, 908670.18005L, 244104.06678L, 908669.91787L, 244104.09992L},
};

inline int termIndex(int degree, int i, int j) {
    int k = 0;
    for (int a = 0; a < i; ++a) k += degree - a + 1;
    return k + j;
}

// A synthetic correction set: identity in u and v (coefficient 1/s), a
// constant c0, a quadratic term q·u² in X and q·u·v in Y, and r·u^D in X.
struct SyntheticSet {
    long double c0x = 0, c0y = 0, q = 0, r = 0;
};

// The value the synthetic polynomial gives, computed independently.
inline void syntheticExpected(int direction, int zone, const SyntheticSet& c, long double X, long double Y,
                              long double& outX, long double& outY) {
    const long double* h = Headers[direction * 5 + zone - 1];
    const int D = zone == 5 ? 12 : 16;
    const long double u = (X - h[1]) * h[0], v = (Y - h[2]) * h[0];
    outX = h[3] + c.c0x + u / h[0] + c.q * u * u + c.r * std::pow(u, static_cast<long double>(D));
    outY = h[4] + c.c0y + v / h[0] + c.q * u * v;
}

inline std::string syntheticCorrectionText(const SyntheticSet& c, int skipDirection = -1, int skipZone = -1) {
    std::ostringstream out;
    out.precision(21);
    out << "# synthetic 1965 correction table\n";
    for (int d = 0; d < 2; ++d)
        for (int z = 1; z <= 5; ++z) {
            if (d == skipDirection && z == skipZone) continue;
            const long double* h = Headers[d * 5 + z - 1];
            const int D = z == 5 ? 12 : 16;
            out << d << ' ' << z << ' ' << h[0] << ' ' << h[1] << ' ' << h[2] << ' ' << h[3] << ' ' << h[4]
                << "  # header\n";
            const int n = kavro::coords::GlobalCorrectionTable::termCount(z);
            for (int k = 0; k < n; ++k) {
                long double cx = 0, cy = 0;
                if (k == 0) cx = c.c0x, cy = c.c0y;
                if (k == termIndex(D, 1, 0)) cx = 1 / h[0];
                if (k == termIndex(D, 0, 1)) cy = 1 / h[0];
                if (k == termIndex(D, 2, 0)) cx = c.q;
                if (k == termIndex(D, 1, 1)) cy = c.q;
                if (k == termIndex(D, D, 0)) cx = c.r;
                out << k << ' ' << cx << ' ' << cy << '\n';
            }
        }
    return out.str();
}

// A quasi-geoid grid file whose value at (row, col) is f(row, col) millimetres.
template <class F>
std::string syntheticGrid(F f) {
    std::string bytes;
    bytes.reserve(361 * 611 * 2);
    for (int r = 0; r < 361; ++r)
        for (int c = 0; c < 611; ++c) {
            const auto v = static_cast<std::uint16_t>(f(r, c));
            bytes.push_back(static_cast<char>(v & 0xff));
            bytes.push_back(static_cast<char>(v >> 8));
        }
    return bytes;
}

// Installs a synthetic correction table for a test and removes it afterwards.
class ScopedCorrections {
public:
    explicit ScopedCorrections(const SyntheticSet& c) {
        kavro::coords::InstallGlobalCorrections(
            kavro::coords::GlobalCorrectionTable::Parse(syntheticCorrectionText(c), "synthetic"));
    }
    ~ScopedCorrections() { kavro::coords::InstallGlobalCorrections(nullptr); }
};

// Metres on the ground of a latitude and longitude difference (radians).
inline double groundDistance(double dPhi, double dLambda, double phi) {
    const double R = 6380000;
    return std::hypot(dPhi * R, dLambda * R * std::cos(phi));
}

}  // namespace coords_test
