#pragma once
// The marks (Ozn) of a layer's data set and the objects of its rows: marking
// one row, all rows or inverting them, with the objects' o.ozn following for
// an object set, and deleting the objects of rows. A point set's keys are
// point ids: its marks never reach o, and it has no object commands.
//
// Each operation writes in one transaction over the files it changes and
// reports an engine error with its message; false then, nothing changed.
#include <cstdint>
#include <string>
#include <vector>

class Ttabele;

namespace kavro::datasets {

// What the layer row says of a layer's set.
struct DataSetLayer {
    std::int32_t Nr = -1;
    std::string Name;        // Nazwa
    bool HasSet = false;     // Zbior
    bool PointSet = false;   // Typ_z
    std::string Kind;        // Typ_w
    std::string NameField;   // N_n
    std::string AreaField;   // N_p
};
// False (no message) when the layer does not exist.
bool ReadDataSetLayer(Ttabele& table, std::int32_t nr, DataSetLayer& out);

// The number of distinct marked rows of the set; 0 when there is none.
std::int64_t CountMarks(Ttabele& table, std::int32_t nr);

// Adds the logical field Ozn to a set that lacks it; true when it has it now.
bool EnsureMarkField(Ttabele& table, std::int32_t nr);

// Row `idO`'s mark becomes `mark`; with `toObject` (object sets) its
// object's o.ozn too.
bool SetRowMark(Ttabele& table, std::int32_t nr, std::int32_t idO, bool mark, bool toObject);
// Every row's mark (and its object's o.ozn) set to `mark`.
bool SetAllMarks(Ttabele& table, std::int32_t nr, bool mark);
// Every row's mark flipped; the objects' o.ozn take the new marks.
bool InvertMarks(Ttabele& table, std::int32_t nr);
// Each object of an object set takes its row's mark in o.ozn.
bool CopyMarksToObjects(Ttabele& table, std::int32_t nr);

// Whether the object commands apply: an object set.
bool HasObjectCommands(Ttabele& table, std::int32_t nr);
// Whether `idO` names an object of the object table.
bool ObjectExists(Ttabele& table, std::int32_t idO);

// Deletes the object of row `idO` with its row (an object set only). A row
// whose object is gone stays. False when nothing was deleted.
bool DeleteRowObject(Ttabele& table, std::int32_t nr, std::int32_t idO);
// Deletes the objects of the marked rows, from the last row backwards, and
// the marked rows, whether their object still existed or not. Returns the
// Id_o of the rows deleted; an object set only.
std::vector<std::int32_t> DeleteMarkedObjects(Ttabele& table, std::int32_t nr);

// "Zaznacz w tabeli punkty obiektu": the point of a point set's row, or
// every point of the row's object, marked (Ozn) in the point table. Returns
// how many points were marked.
int MarkElementPoints(Ttabele& table, std::int32_t nr, std::int32_t id);

// Row `idO`'s field `field` takes `text` (a blank for a number field when
// empty); false with the engine's message in `error`, the row as it was.
bool SetRowValue(Ttabele& table, std::int32_t nr, std::int32_t idO, const std::string& field, const std::string& text,
                 std::string& error);
// "Działka o numerze <n> jest już w zbiorze danych." when the set has a
// field numer_dzialki whose value in row `idO` is not empty and another row
// holds it too; empty otherwise.
std::string DuplicateParcelNumber(Ttabele& table, std::int32_t nr, std::int32_t idO);

// The index that sorts the set on `field`: one whose first field it is, or
// a case-insensitive one named after the field, made once. The set must not
// be open but through the table object's Spare. Empty, with a message, when
// it cannot be made.
std::string EnsureSortIndex(Ttabele& table, std::int32_t nr, const std::string& field);

}  // namespace kavro::datasets
