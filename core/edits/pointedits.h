#pragma once
// Keeping the map in step with its points: a point that goes, moves or gets
// a new code takes the objects, segments and data-set rows that hang on it
// along; single objects are deleted with everything that hangs on them.
//
// Callers change the point's row first (number, coordinates, code), then call
// the matching operation: MovePoint after new coordinates, DetachPoint before
// the point row is deleted, SetPointCode for a new code,
// UpdatePointDataSetRow after a new number or new coordinates.
//
// Every operation does nothing on a table without a map (SetPointCode gives
// -1), except CountMarkedPoints. Each writes in one transaction over the
// table's files: an error leaves the tables as they were and reaches the
// caller as kavro::db::DbError with a Polish message (a read-only table is
// refused before anything is written).
#include <cstdint>
#include <string>

#include "core/store/editscope.h"

class Ttabele;

namespace kavro::edits {

// What deleting a parcel or land-use object does to the segments it used:
// retypes or deletes them (the default), or leaves them to a sweep that
// deletes many such objects and cleans the segments itself.
enum class SharedSegments { Retype, Keep };

// Before the point goes: with `withDataSet` its row leaves the point data
// set of `layer`; every object whose chain names the point, every circle
// centred on it and every parcel or land-use object with a segment ending at
// it is deleted (with its helper points). A vertex row that belongs to no object loses its point (Id_p -1).
// Free segments ending at the point stay.
void DetachPoint(Ttabele& table, std::int32_t pointId, std::int32_t layer, bool withDataSet);

// A point deleted on the map: its row leaves the point data set of `layer`;
// with `keepWithoutSymbol` the point stays with code -1 (no symbol), else it
// is detached as DetachPoint says and its row deleted. One transaction;
// nothing for a missing point.
void DeletePointFromMap(Ttabele& table, std::int32_t pointId, std::int32_t layer, bool keepWithoutSymbol);

// Deletes the object's chain (l rows, or the dp links of a parcel or land
// use, whose segments are retyped or deleted as `segments` says), with `deleteHelpers` the helper points that nothing else uses, and
// with `deleteRow` the o row, its row in the layer's object data set, and
// the owner link of the texts that label it (they stay as free texts).
// Without `deleteRow` a parcel or land use stays as an o row of Typ "z" and
// Id -1. Unknown letters: nothing happens. A missing object: nothing.
void DeleteObject(Ttabele& table, std::int32_t idO, bool deleteRow, bool deleteHelpers,
                  SharedSegments segments = SharedSegments::Retype);

// After the point's coordinates changed: the vertex rows and segment ends on
// the point take (x, y), and every object that uses the point gets its
// extents anew (vertices without a point get helper points). An absent x or
// y (1e20) detaches the point instead.
void MovePoint(Ttabele& table, std::int32_t pointId, double x, double y);

// The layer of `code` (owik; an unknown code other than -1 gets an owik row
// on layer 1). Unless `onlyLookup`, the point takes the code and the layer,
// and moves from the old layer's point data set to the new one's. Sets
// table.LastPointId. A code that neither owik nor the main code dictionary
// knows is refused.
std::int32_t SetPointCode(Ttabele& table, std::int32_t pointId, std::int32_t code, bool onlyLookup);

// The point's row in the point data set of `layer`: its number (N_n field and
// "Numer") with `numberMode`, else "x", "y", "h" (absent values are skipped).
void UpdatePointDataSetRow(Ttabele& table, std::int32_t pointId, std::int32_t layer, const std::string& number,
                           double x, double y, double h, bool numberMode);

// One transaction over the point table and every map file, for a caller
// that writes point rows and brings the map along with the operations above:
// the rows and the map commit together or not at all (the operations join
// it, and so does a layer's data set they open). Without a map: over the
// point table alone. Destroyed without commit(), it rolls back.
class PointMapScope {
public:
    explicit PointMapScope(Ttabele& table);
    PointMapScope(const PointMapScope&) = delete;
    PointMapScope& operator=(const PointMapScope&) = delete;
    void commit() { scope_.commit(); }

private:
    kavro::store::EditScope scope_;
};

// The direction of the point's symbol (kat, degrees). False when there is
// no such point.
bool SetSymbolAngle(Ttabele& table, std::int32_t pointId, double kat);

// Marked points, helper points left out; works without a map.
std::int64_t CountMarkedPoints(Ttabele& table);

}  // namespace kavro::edits
