/*
 * Entries are ordered by their upper-cased first 20 characters and then by id, and a typed text is
 * looked up by binary search with that same comparison, so the list must have gone through the
 * sort before it is searched.
 */
#include "cadastre/parcellist.h"

#include <algorithm>

#include "platform/text/codepage.h"

namespace kavro::cadastre {

namespace {
std::string parcelKey(const std::string& number) { return kavro::text::toUpper(number.substr(0, 20)); }
}  // namespace

bool CompareParcelEntries(const ParcelEntry& a, const ParcelEntry& b) {
    const std::string ka = parcelKey(a.Number), kb = parcelKey(b.Number);
    if (ka != kb) return ka < kb;
    return a.IdO < b.IdO;
}

void SortParcelEntries(std::vector<ParcelEntry>& entries) {
    std::stable_sort(entries.begin(), entries.end(), CompareParcelEntries);
}

int FindParcelEntry(const std::vector<ParcelEntry>& sorted, const std::string& typed) {
    if (sorted.empty()) return -1;
    // With ids of 0 or more in the list, id -1 sorts the key before equal numbers, so a typed "12"
    // lands on the first "12".
    const ParcelEntry key{-1, typed};
    const auto it = std::lower_bound(sorted.begin(), sorted.end(), key, CompareParcelEntries);
    // The text lies past the end here, so the last index is returned instead of one outside the
    // list.
    if (it == sorted.end()) return static_cast<int>(sorted.size()) - 1;
    return static_cast<int>(it - sorted.begin());
}

}  // namespace kavro::cadastre
