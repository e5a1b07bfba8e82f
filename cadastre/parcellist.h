#pragma once
// The parcel list of the "Numer ?" dialog: entries of a layer's data set in
// number order, and the search as the user types.
#include <cstdint>
#include <string>
#include <vector>

namespace kavro::cadastre {

struct ParcelEntry {
    std::int32_t IdO = -1;
    std::string Number;  // at most 20 characters
};

// Numbers upper-cased and compared as text (a start of a longer text comes
// first), equal numbers by object id.
bool CompareParcelEntries(const ParcelEntry& a, const ParcelEntry& b);
void SortParcelEntries(std::vector<ParcelEntry>& entries);
// The index of the first entry not smaller than `typed` (with id -1), or the
// last entry when every one is smaller; -1 for an empty list.
int FindParcelEntry(const std::vector<ParcelEntry>& sorted, const std::string& typed);

}  // namespace kavro::cadastre
