#pragma once
// Row edits of the layers' data sets and of the data-set columns of the
// layer table (opis): values typed into a set, renumbered or cut, the rows
// that topping up a set adds, and a layer's Zbior, Typ_z, N_n and N_p. Each
// is one edit over the files it writes; errors of the engine reach the
// caller with nothing written (but where said otherwise).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class Ttabele;

namespace kavro::edits {

// The text of a field for the set's row of object (or point) `IdO`.
struct DataSetText {
    std::int32_t IdO = 0;
    std::string Text;
    bool operator==(const DataSetText&) const = default;
};

// Puts `text` into `field` of the row of `idO` in the data set of layer
// `nr`: into a text field as it stands; an empty text clears a field of
// another type; a logical field takes "1" or "true" (any case) as true.
// False when the set has no row of `idO`. A layer without a set, a field
// the set lacks, a value the field refuses: DbError.
bool SetDataSetValue(Ttabele& table, std::int32_t nr, std::int32_t idO, const std::string& field,
                     const std::string& text);

// Writes the texts into `field` of the set's rows in order, each as the
// field takes a text; rows the set lacks are passed over. A value the field
// refuses ends the edit there: the rows before it keep their new values and
// `Error` says why.
struct DataSetWrite {
    int Written = 0;
    std::string Error;
};
DataSetWrite WriteDataSetTexts(Ttabele& table, std::int32_t nr, const std::string& field,
                               const std::vector<DataSetText>& texts);

// Appends a row of Id_o `IdO` for each to the data set of layer `nr`, with
// the point number in its "numer" field when the set has one and a number
// is given. Returns the number appended (0 for a layer without a set).
struct NewDataSetRow {
    std::int64_t IdO = 0;
    std::optional<std::string> Number;
};
int AppendDataSetRows(Ttabele& table, std::int32_t nr, const std::vector<NewDataSetRow>& rows);

// The data-set columns of one layer row; only those given are written.
struct LayerDataSetFields {
    std::int32_t Nr = 0;
    std::optional<bool> Zbior, Typ_z;
    std::optional<std::string> N_n, N_p;
};
// Writes them for every layer listed (one that opis lacks: DbError), and
// runs `alongside` (a change of the set's file that goes with them) in the
// same edit before it commits: when that throws, nothing is kept.
void SetLayerDataSetFields(Ttabele& table, const std::vector<LayerDataSetFields>& layers,
                           const std::function<void()>& alongside = {});

}  // namespace kavro::edits
