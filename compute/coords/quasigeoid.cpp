#include "compute/coords/quasigeoid.h"

#include <cmath>

#include "compute/coords/coordtypes.h"
#include "platform/fs/fs.h"

namespace kavro::coords {

QuasiGeoidGrid QuasiGeoidGrid::FromBytes(std::string_view bytes, const std::string& name) {
    if (bytes.size() != FileSize)
        throw CoordDataError("Uszkodzony plik quasi-geoidy: " + name + " (ma " + std::to_string(bytes.size()) +
                             " bajtów zamiast " + std::to_string(FileSize) + ")");
    QuasiGeoidGrid g;
    g.values_.resize(static_cast<std::size_t>(Rows) * Columns);
    for (std::size_t i = 0; i < g.values_.size(); ++i)
        g.values_[i] = static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                                  (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    return g;
}

QuasiGeoidGrid QuasiGeoidGrid::Load(const std::string& path) {
    std::optional<std::string> bytes;
    try {
        bytes = kavro::fs::readFile(path);
    } catch (const std::exception&) {
        throw CoordDataError("Nie można odczytać pliku quasi-geoidy: " + path);
    }
    if (!bytes) throw CoordDataError("Brak pliku quasi-geoidy: " + path);
    return FromBytes(*bytes, path);
}

std::optional<double> QuasiGeoidGrid::Height(double B, double L) const {
    if (!(B >= 49 && B <= 55 && L >= 14 && L <= 24.166666666666668)) return std::nullopt;
    const double rr = (B - 49) * 60, cc = (L - 14) * 60;
    int row = static_cast<int>(rr), col = static_cast<int>(cc);
    if (row > Rows - 1) row = Rows - 1;
    if (col > Columns - 1) col = Columns - 1;
    const double fr = rr - row, fc = cc - col;
    auto value = [this](int r, int c) {
        return static_cast<double>(values_[static_cast<std::size_t>(r) * Columns + static_cast<std::size_t>(c)]);
    };
    const int r1 = row + 1 < Rows ? row + 1 : row;
    const int c1 = col + 1 < Columns ? col + 1 : col;
    const double n = (1 - fr) * (1 - fc) * value(row, col) + fc * (1 - fr) * value(row, c1) +
                     fr * (1 - fc) * value(r1, col) + fr * fc * value(r1, c1);
    return n * 0.001;
}

}  // namespace kavro::coords
