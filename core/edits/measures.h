#pragma once
// Areas and lengths of objects written into a field of a layer's object
// data set.
#include <cstdint>
#include <string>

class Ttabele;

namespace kavro::edits {

enum class AreaResult {
    Done = 0,
    NoDataSet = 1,     // the layer has no data set
    PointDataSet = 2,  // its data set is one of points
    NoSuchField = 3    // no such layer, or its data set has no such field
};

// Every closed polygon (z: the coordinates of its vertex rows) and parcel or
// land use (d, u: the ring corners at their points' coordinates, corners
// without a point left out) whose Id_o has a row in the layer's data set
// gets its area in `fieldName`.
AreaResult ComputeAreasToField(Ttabele& table, const std::string& fieldName, std::int32_t layer);

// Every live object of the layer of Typ d, o, u or z with a data-set row gets
// its length (closed for d, u and z) to the centimetre in `fieldName`. False
// when the layer has no object data set with that field.
bool ComputeLengthsToField(Ttabele& table, const std::string& fieldName, std::int32_t layer);

// The length of the first `count` entries of the table's vertex buffer, the
// closing side included when `closed`, rounded to the centimetre.
double BufferLength(const Ttabele& table, int count, bool closed);

}  // namespace kavro::edits
