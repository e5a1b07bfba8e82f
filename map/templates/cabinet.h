#pragma once
// Cabinet archives (the "MSCF" format): one folder, MSZIP compressed, files in
// the order given. Reading accepts one cabinet of a set with any number of
// folders stored or MSZIP compressed; other compressions and damaged archives
// raise CabinetError.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kavro::templates {

struct CabinetError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct CabinetMember {
    std::string Name;
    std::string Data;
    bool operator==(const CabinetMember&) const = default;
};

// Limit on what reading unpacks in all, against archives that inflate
// without end.
inline constexpr std::size_t CabinetMaxUnpacked = 64u << 20;

std::string WriteCabinet(const std::vector<CabinetMember>& files);
std::vector<CabinetMember> ReadCabinet(std::string_view bytes);

// The data block checksum of the format (0 seed for a block's data).
unsigned CabinetChecksum(const unsigned char* p, std::size_t n, unsigned seed);

}  // namespace kavro::templates
