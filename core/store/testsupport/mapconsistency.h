#pragma once
// A consistency check of a table's map for tests: after any sequence of edits
// the point table and the map tables must still agree.
#include <string>
#include <vector>

class Ttabele;

namespace kavro::store::testing {

// One readable line per fault found in the committed rows of the table's
// point table and map tables; empty when the map is consistent or the table
// has no map. The rules, one SQL query each:
//   - a vertex row (l) names a point (Id_p > 0) that the point table lacks;
//   - a chain object (z o h b a S s w) names a missing l row: its first row
//     (o.Id) or a row its chain reaches through Next;
//   - a circle (e) names a missing centre point;
//   - a parcel or land-use object (d u) names a missing dp row, a dp row of
//     its chain names a missing cz segment, or such a segment names a missing
//     point;
//   - a segment used by a parcel is not of kind d or w, one used by land use
//     not of kind u or w;
//   - a dp row belongs to no parcel or land-use chain;
//   - a text (n) names a missing owner: a vertex row (typ_o "L") or an
//     object (typ_o one of the object letters). Point labels are left to
//     the label code.
// Free segments (cz rows that no dp row names) are map content of their own
// and are not faults. Errors of the engine reach the caller.
std::vector<std::string> MapConsistencyFaults(Ttabele& table);
// The same for the table `tableName` of the project folder, read from its
// files without opening the table object (its files should be open, so that
// what a broken edit left is recovered first).
std::vector<std::string> MapConsistencyFaults(const std::string& projectFolder, const std::string& tableName);

}  // namespace kavro::store::testing
