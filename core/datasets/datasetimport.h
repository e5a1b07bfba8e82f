#pragma once
// The columns a text import adds to a layer's data set: a text column of
// 250 characters for every file column the set lacks.
#include <cstdint>
#include <string>
#include <vector>

class Ttabele;

namespace kavro::datasets {

// Adds, in order, every name of `columns` that is not a field of the set of
// layer `nr` and not `fileKey` (both compared in any case; a name given
// twice is added once). Every name is checked first: one that may not be a
// field name (a double quote, a control character, empty ...) is refused
// with "<name> nie może być nazwą pola" and nothing is added. Other failures
// show their message; false then, and the columns added before it stay.
bool AddImportColumns(Ttabele& table, std::int32_t nr, const std::vector<std::string>& columns,
                      const std::string& fileKey);

}  // namespace kavro::datasets
