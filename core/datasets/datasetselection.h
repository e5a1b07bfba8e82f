#pragma once
// Selecting the rows of a layer's data set by conditions, one a field: the
// statement is built with every name quoted and every value bound as a
// parameter of its field's type, then run over the set's table; marking sets
// Ozn TRUE on the rows it returns and FALSE on all others.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/table.h"
#include "platform/db/value.h"

class Ttabele;

namespace kavro::datasets {

// The operators of the conditions grid: 0 the blank item (no condition).
enum ConditionOperator : int { NoOperator = 0, Equal = 1, Greater = 2, Less = 3, NotEqual = 4 };

// How a text value is compared: "Numer", "Num*", "*er", "*um*".
enum TextMatch : int { WholeText = 0, BeginsWith = 1, EndsWith = 2, Contains = 3 };

struct ConditionRow {
    std::string FieldName;
    std::string Value;    // as typed; empty: no condition
    std::string Caption;  // the field's caption
    int Operator = Equal;
};

// One row per field of the set but the first (Id_o), in table order,
// operator "=" and no value. `caption` names a field for the user.
std::vector<ConditionRow> ConditionRowsFor(const std::vector<kavro::db::FieldDef>& fields,
                                           std::string (*caption)(const std::string&) = nullptr);

struct SelectionQuery {
    std::string Sql;
    std::vector<kavro::db::Value> Params;
    // Set when a condition's value does not fit its field: the statement
    // cannot be run ("Błąd." for the user).
    std::string Refusal;
};

// The SELECT of Id_o and every further field of the set `setFile` (its file
// name in the map folder, "7.db"), restricted by every row whose operator is
// not blank and whose value is not empty, joined with AND in row order.
// Text fields are compared with LIKE for "=" (the others as written) and the
// value takes "%" as `match` says; other fields take the value as a number
// (with '.'), the area field `areaField` first converted from `areaUnit`
// ("ha", " a", "m2") to square metres and rounded to a whole number.
SelectionQuery BuildSelection(const std::vector<kavro::db::FieldDef>& fields, const std::vector<ConditionRow>& rows,
                              const std::string& setFile, const std::string& areaField, const std::string& areaUnit,
                              int match);

// Square metres per area unit: 10000 for "ha", 100 for " a", 1 otherwise.
double AreaUnitFactor(const std::string& areaUnit);
// "0", "0.0" ... "0.00000" for 0 to 5 decimals (clamped).
std::string DecimalFormat(int decimals);
// A stored area in square metres as the unit shows it, with `decimals`.
std::string FormatArea(double squareMetres, const std::string& areaUnit, int decimals);

// Runs the selection over the map folder: the Id_o of every row it returns,
// in its order. Errors of the engine reach the caller as DbError.
std::vector<std::int32_t> RunSelection(const std::string& mapFolder, const SelectionQuery& query);

// Sets Ozn of the set of layer `nr` TRUE for the rows `ids` and FALSE for the
// others, and (an object set) the o.ozn of their objects alike, in one
// transaction. False, with a message and nothing changed, when the layer has
// no set or the engine refuses.
bool ApplySelectionMarks(Ttabele& table, std::int32_t nr, const std::vector<std::int32_t>& ids);

// The comparison mode of section [sql] of <project>/<table>.grd (0 when
// missing or outside 0 to 3), and writing it.
int ReadComparisonMode(const std::string& grdFile);
void WriteComparisonMode(const std::string& grdFile, int mode);

}  // namespace kavro::datasets
