#pragma once
// Editing one point of the point table from the map and adding a second
// record of a point with another code (a second symbol on the same place).
//
// Each write is one transaction over the table's files; an error leaves the
// tables as they were and reaches the caller as kavro::db::DbError.
#include <cstdint>
#include <string>

class Ttabele;

namespace kavro::edits {

// What the point dialog shows and returns.
struct PointValues {
    std::int32_t Code = -1;    // Kod
    std::int32_t Layer = 0;    // warstwa
    double Angle = 0;          // kat, degrees
    double X = 0, Y = 0;
    double H = 1e20;           // 1e20: none
    std::string Number;
    std::int32_t Colour = -1;  // -1: the layer's
    bool operator==(const PointValues&) const = default;
};

// The point's values; false when there is no such point.
bool ReadPointValues(Ttabele& table, std::int32_t pointId, PointValues& out);

// Whether a record of the point table carries `number`.
bool PointNumberInUse(Ttabele& table, const std::string& number);

// Writes `edited` over the point whose values were `before` (number only
// with `takeNumber`): code, layer, angle, coordinates, height, colour, the
// number's sort value; a helper that gets an ordinary number stops being a
// helper. New coordinates move the map's vertices and segment ends on the
// point. Nothing is written when no value other than the layer differs.
// Returns whether the point was written.
bool ApplyPointEdit(Ttabele& table, std::int32_t pointId, const PointValues& before, const PointValues& edited,
                    bool takeNumber);

// Appends a helper record of the point at the source's place, number and
// height with the dialog's code, layer, angle and colour. Nothing when the
// code is the source's. Returns the new Id_p, 0 when none was made.
std::int32_t AppendPointCopy(Ttabele& table, const PointValues& source, const PointValues& copy);

}  // namespace kavro::edits
