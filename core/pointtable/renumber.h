#pragma once
// Point tools on the marked points (or the whole map): renumbering, cutting
// characters off numbers, translating and scaling coordinates, and the sieve
// that marks points by coordinate limits and code. Each leaves the point
// table's cursor on its index.
//
// Every tool writes in one transaction over the table's files: an error
// leaves the tables as they were and reaches the caller as
// kavro::db::DbError with a Polish message.
#include <cstdint>
#include <optional>
#include <string>

class Ttabele;

namespace kavro::pointtable {

struct RenumberSettings {
    std::string First;   // "Nr pierwszego pkt:" (digits; empty is 0)
    std::string Step;    // "Skok renumeracji:" (digits; empty keeps the old numbers)
    std::string Prefix;
    std::string Suffix;
    bool Down = false;   // "Numeruj w dól"
};

// The marked points in the grid's present order get prefix + counter +
// suffix (or prefix + old number + suffix without a step), their old number
// in snum, and their number in their layer's point data set. A new number
// longer than the number field is refused before anything changes: the
// message names it and the function returns false.
bool RenumberMarked(Ttabele& table, const RenumberSettings& settings);

struct CutSettings {
    int Count = 0;
    bool FromStart = true;
};
// Cuts characters off the numbers of the marked points that are no helper
// or hidden points, in Id_p order. Returns how many numbers changed.
std::int64_t CutMarkedNumbers(Ttabele& table, const CutSettings& settings);

enum class TranslateOperation { Add, Multiply, Divide };
struct TranslateSettings {
    // 1e20 or more: the axis is left alone.
    double X = 1e20, Y = 1e20, H = 1e20;
    TranslateOperation Operation = TranslateOperation::Add;
    bool FillEmpty = false;   // cb_dod: an empty coordinate first becomes 0 (marked points only)
    bool ClearH = false;      // cb_clear
    bool InsertH = false;     // cb_ins
    double InsertedH = 0;
};
// The marked points (helper points too). False, with "Brak zaznaczonych
// punktów" shown, when no point is marked.
bool TranslateMarked(Ttabele& table, const TranslateSettings& settings);
// Every text, point, object extent, vertex and segment end of the table.
void TranslateWholeMap(Ttabele& table, const TranslateSettings& settings);

struct SieveSettings {
    std::optional<double> XMin, XMax, YMin, YMax, ZMin, ZMax;
    std::string Code;  // empty: any code
};
// Marks the points within the limits (inclusive; an empty coordinate counts
// as 1e20) that are no helper or hidden points and, when a code is given,
// carry it. A code the dictionary lacks is refused with a message and marks
// nothing (returns -1); otherwise returns how many points meet the limits.
std::int64_t SievePoints(Ttabele& table, const SieveSettings& settings);

}  // namespace kavro::pointtable
