#pragma once
// Marking points by a rule the user gives: row numbers, point numbers, a
// number mask, an area polygon, conditions on the table's fields. Each marks
// (sets Ozn) and never unmarks; the point table's cursor keeps its index.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/table.h"
#include "platform/db/value.h"

class Ttabele;

namespace kavro::pointtable {

// "1,2,3-9": rows of the grid's present order (1-based). Returns how many
// rows were marked.
std::int64_t MarkRowList(Ttabele& table, std::string_view text);
// "1,2,3-9,A1": point numbers; a range of whole numbers stands for each
// number written in plain decimal digits. Returns how many points were marked.
std::int64_t MarkNumberList(Ttabele& table, std::string_view text);
// Every point that is no helper or hidden point and whose number `matches`.
std::int64_t MarkByNumberMatch(Ttabele& table, const std::function<bool(std::string_view)>& matches);

// "Zaznaczono <n> punktów".
std::string MarkedCountText(std::int64_t count);

// A vertex of the area polygon; X and Y are 1e20 when not given.
struct PolygonVertex {
    std::string Number;
    double X = 1e20;
    double Y = 1e20;
    bool operator==(const PolygonVertex&) const = default;
};
inline constexpr std::size_t MaxVertexNumberLength = 20;

// The vertices that have both X and Y, in order.
std::vector<PolygonVertex> UsableVertices(const std::vector<PolygonVertex>& vertices);
// Whether (x, y) lies inside the polygon through `usable` (closed from the
// last vertex to the first), by the crossings of the diagonal ray towards
// growing X and Y. Fewer than three vertices contain nothing.
bool InsidePolygon(const std::vector<PolygonVertex>& usable, double x, double y);
// Marks every point (helper and hidden points too) inside the polygon.
std::int64_t MarkInsidePolygon(Ttabele& table, const std::vector<PolygonVertex>& vertices);

// The polygon file <table>.wyb: "KWYB", a 32-bit vertex count, then per
// vertex its number (a length byte and at most 20 bytes) and X, Y (64-bit
// floats); all little-endian.
std::string EncodePolygonFile(const std::vector<PolygonVertex>& vertices);
// False (and `out` untouched) for bytes that are no such file.
bool DecodePolygonFile(std::string_view bytes, std::vector<PolygonVertex>& out);
// The file's vertices; one empty vertex when it is missing or unreadable.
std::vector<PolygonVertex> ReadPolygonFile(const std::string& path);
// Written whole or not at all; false when it could not be written.
bool WritePolygonFile(const std::string& path, const std::vector<PolygonVertex>& vertices);

// A row of the SQL selection's conditions grid.
enum class ConditionOperator { None = 0, Equal, Greater, Less, NotEqual };
struct ConditionRow {
    std::string Field;
    ConditionOperator Operator = ConditionOperator::Equal;
    std::string Value;
};
// How "=" on a text field matches: "Numer", "Num*", "*er", "*um*".
enum class TextMatch { Exact = 0, Prefix, Suffix, Contains };

// Rows for a new dialog: the table's third field (Numer) and every field from
// the fourteenth on, each with "=" and no value.
std::vector<ConditionRow> InitialConditionRows(const std::vector<kavro::db::FieldDef>& fields);
// Whether "&Zaznacz" does anything: not for one row with an empty value.
bool ConditionRowsSelectAnything(const std::vector<ConditionRow>& rows);

struct BuiltCondition {
    std::string Sql;                         // over the point table's fields, ? for values
    std::vector<kavro::db::Value> Params;
};
// The condition of the rows that have an operator and a value, joined by AND.
// Field names are quoted; a text field's value is bound (with % by `match`),
// "=" becoming LIKE; another field's value is bound when it is a number (or a
// date), otherwise taken as the user's own SQL expression. A row naming no
// field of the table throws kavro::db::DbError.
BuiltCondition BuildCondition(const std::vector<kavro::db::FieldDef>& fields, const std::vector<ConditionRow>& rows,
                              TextMatch match);
// Marks the points that the condition selects (run read only on the point
// table's file). Refused or invalid conditions throw kavro::db::DbError and
// mark nothing.
std::int64_t MarkByCondition(Ttabele& table, const BuiltCondition& condition);

}  // namespace kavro::pointtable
