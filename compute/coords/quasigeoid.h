#pragma once
// The quasi-geoid grid "ggg.bbb" of the program's bin folder: a headerless
// file of 361 rows × 611 unsigned 16-bit little-endian values, the height of
// the quasi-geoid above GRS-80 in millimetres at the nodes of a 1' grid in
// GRS-80 latitude (row r: 49° + r') and longitude (column c: 14° + c').
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavro::coords {

inline constexpr const char* QuasiGeoidFileName = "ggg.bbb";

class QuasiGeoidGrid {
public:
    static constexpr int Rows = 361;
    static constexpr int Columns = 611;
    static constexpr std::size_t FileSize = static_cast<std::size_t>(Rows) * Columns * 2;

    // Throws CoordDataError naming `path` when the file is missing, unreadable
    // or not of the grid's size.
    static QuasiGeoidGrid Load(const std::string& path);
    static QuasiGeoidGrid FromBytes(std::string_view bytes, const std::string& name);

    // Height N of the quasi-geoid in metres, bilinear between the four nodes
    // around the point; nullopt outside 49°-55° N, 14°-24°10' E (bounds
    // included). Degrees.
    std::optional<double> Height(double latitude, double longitude) const;

private:
    std::vector<std::uint16_t> values_;
};

}  // namespace kavro::coords
