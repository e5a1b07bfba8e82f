/*
 * Rewrites a by-value copy of the list; the running number advances only when an entry is actually
 * replaced.
 */
#include "cadastre/renumber.h"

namespace kavro::cadastre {

std::vector<std::string> RenumberNumbers(std::vector<std::string> numbers, const RenumberParams& p,
                                         std::size_t maxLength) {
    std::int64_t current = p.First;
    for (std::string& n : numbers) {
        if (n.empty()) break;
        // The empty check above makes front() valid here.
        if (p.OnlyUnnumbered && n.front() != '@') continue;
        n = (p.Prefix + std::to_string(current) + p.Suffix).substr(0, maxLength);
        current += p.Step;
    }
    return numbers;
}

}  // namespace kavro::cadastre
