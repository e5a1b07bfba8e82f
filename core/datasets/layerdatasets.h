#pragma once
// Layer data sets: the table <Nr>.db in a map folder with one descriptive row
// per object (or per point) of layer Nr, keyed by Id_o. Creating and filling
// them, adding fields to them and to the point table, and copying the fields
// of one set to another.
//
// Every operation checks its input first and changes nothing when it refuses
// it: the user is shown a Polish message and the result says so. Errors of
// the engine on the way are shown with the engine's message; what was written
// until then is rolled back.
#include <cstdint>
#include <string>

class Ttabele;

namespace kavro::datasets {

// Kinds of data set: what a new set's fields are.
enum DataSetKind : int {
    PointSet = 0,     // Numer, Kod
    ObjectSet = 1,    // Nazwa_obiektu, Kod
    ParcelSet = 2,    // layer kind "d"
    LandUseSet = 3,   // layer kind "u"
    BuildingSet = 4,  // layer kind "b"
};

// The statements that build a set of `kind` (0 to 4) on the table named by
// `quotedTable` (already quoted for SQL): CREATE TABLE with its column lines
// separated by CR LF and the primary key on Id_o, and CREATE INDEX numer
// over the set's name field. Empty for another kind.
std::string CreateStatement(int kind, const std::string& quotedTable);
std::string IndexStatement(int kind, const std::string& quotedTable);
// The set's name field (N_n), and its area field (N_p; empty for points and
// objects; for buildings the layer keeps its own, given here as empty).
std::string NameFieldOf(int kind);
std::string AreaFieldOf(int kind);

// The path of the data set of layer `nr`: <map folder>/<nr>.db.
std::string DataSetPath(const Ttabele& table, std::int32_t nr);

// The data panel of the main window, as far as the data store needs it: the
// table and the layer whose set it shows, and a way to free it.
class DataSetFrameView {
public:
    virtual ~DataSetFrameView() = default;
    virtual const Ttabele* Table() const = 0;
    virtual std::int32_t LayerNumber() const = 0;
    // Closes and frees the frame; DataSetFrame is set to none by the caller.
    virtual void Free() = 0;
};

}  // namespace kavro::datasets

// The frame shown in the main window's data dock; none when no frame is shown.
extern kavro::datasets::DataSetFrameView* DataSetFrame;

// Frees DataSetFrame when it shows the set of layer `nr` of `table`; the
// reference then reads none. Layer deletion calls it too.
void FreeDataSetFrameFor(const Ttabele& table, std::int32_t nr);

// Builds the data set of layer `nr` anew: the kind is `kind` (0 to 4) for an
// ordinary layer, 2, 3 or 4 for a layer of kind "d", "u" or "b" whatever was
// asked. The new table is built and filled beside the old one, which it
// replaces only when complete; then the layer row gets Zbior, Typ_z, N_n and
// N_p. False, with a message and nothing changed, for a table without a map,
// a layer that does not exist, a kind outside 0 to 4, a read-only layer
// table, or an engine error.
bool CreateLayerDataSet(Ttabele& table, std::int32_t nr, int kind);

// Appends to the set of layer `nr` a row (Id_o) for every object of the layer
// whose wyb is empty, in the order of the object index war, that has none
// yet. Errors of the engine reach the caller; nothing of the call is kept.
void FillObjectDataSet(Ttabele& table, std::int32_t nr);
// Appends a row for every point of the layer that is no helper point and has
// none yet, in Id_p order: Id_o = Id_p and numer (any case, when the set has
// it) = the point number. Returns true; errors as FillObjectDataSet.
bool FillPointDataSet(Ttabele& table, std::int32_t nr);

// Column type codes: 1 text, 3 integer, 6 float, 9 date, 16 memo, 19 OLE
// object. The structure editor's numbering 0 text, 1 integer, 2 float,
// 3 date maps to 1, 3, 6, 9 (anything else to 0) and back (3, 6, 9 to 1, 2,
// 3, anything else to 0).
std::uint8_t FieldTypeCode(int typeIndex);
int FieldTypeIndex(int typeCode);
// The SQL type added for a type code (" CHAR(<size>)", " INTEGER" ...);
// empty for a code outside the table.
std::string SqlTypeOf(std::uint8_t typeCode, std::int32_t size);

// Adds the column `fieldName` of type `typeCode` (and `size` for text) to
// the set of layer `nr`. A layer without a data set, a name the engine
// refuses (empty, taken, holding a double quote or a control character,
// ending in ".db"), an unknown type code, a text size outside 1 to 4000 or
// a set that cannot be changed now: a message, false, and the set as it was.
// The table object's data-set cursor (Spare), when open on this set, is
// closed for the change and opened again.
bool AddDataSetField(Ttabele& table, std::int32_t nr, const std::string& fieldName, std::uint8_t typeCode,
                     std::int32_t size);

struct PointFieldDefinition {
    std::string Name;             // at most 255 characters
    std::uint8_t TypeIndex = 0;   // the structure editor's numbering
    std::int32_t Size = 0;        // the width of a text field
};
// Adds a column to the point table. A refused name: the message
// "<Name> nie może być nazwą pola" (error, OK) and false; a read-only point
// table, an unknown type or another engine error: its message and false. The
// point table is open again afterwards in every case.
bool AddPointTableField(Ttabele& table, const PointFieldDefinition& def);

// Gives the set of layer `targetNr` every column of the set of `sourceNr`,
// in the source's order, that it lacks (by name, without regard to case) and
// whose type has a code (text, integer, float, date, memo, OLE object);
// creates an object set first when the target has no table. A missing source
// set or layer: a message, false, nothing changed.
bool CopyDataSetStructure(Ttabele& table, std::int32_t sourceNr, std::int32_t targetNr);
