#pragma once
// Internal to core/datasets: what the data-set operations share.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/db/table.h"

class Ttabele;

namespace kavro::datasets {

// Shows an error message (one OK button).
void ReportError(const std::string& text);

// False, with a message, when the table has no map.
bool RequireMap(const Ttabele& table);

// What the layer table says of one layer.
struct LayerRow {
    std::int32_t Nr = 0;
    bool Zbior = false;
    bool Typ_z = false;
    std::string Typ_w;
    std::string N_n;
    std::string N_p;
};
// Reads the opis row of layer `nr`; false, with the message
// "Warstwa <nr> nie istnieje.", when there is none.
bool ReadLayer(Ttabele& table, std::int32_t nr, LayerRow& out);

// The data set of layer `nr`, opened; DbError NotFound, "Warstwa <nr> nie ma
// zbioru danych.", when the layer has none.
kavro::db::Table OpenSetTable(Ttabele& table, std::int32_t nr);

// The table's own spelling of an index name; `name` when it has none of it.
std::string IndexNamed(const kavro::db::Table& t, std::string_view name);

// Whether a column name may enter a structure statement: not empty, no
// double quote, no control character, not ending in ".db" (which local SQL
// would take for a table).
bool AcceptableFieldName(std::string_view name);
// name + " nie może być nazwą pola".
std::string RefusedFieldNameText(const std::string& name);

}  // namespace kavro::datasets
