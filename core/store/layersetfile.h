#pragma once
// The layer-set file (*.SZ): a map's layers with their data-set structures,
// its code-to-layer table, its layer folders and the extra columns of its
// point table, as an INI-style text. SaveLayerSetFile writes one from a
// table, LoadLayerSetFile applies one to a table. The reading takes a file
// apart and checks it without touching a table, so that a faulty file is
// refused whole.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/table.h"

class Ttabele;

namespace kavro::store {

// "ftstring", "ftinteger", ...; "ftunknown" for a type the file has no name for.
std::string FieldTypeName(kavro::db::FieldType type);
// The field type of a name (compared exactly); none for "ftunknown", an
// unlisted name and the types the engine has no field for (time, date-time).
std::optional<kavro::db::FieldType> FieldTypeOfName(std::string_view name);

struct LayerSetField {
    std::string Name;
    std::string TypeName;
    int Size = 0;
};

struct LayerSetLayer {
    std::int32_t Nr = 0;
    std::string Name;
    bool Selectable = true;
    bool Editable = false;
    bool Visible = true;
    std::int32_t Colour = 1;
    std::int32_t LineType = 255;
    bool HasDataSet = false;
    bool PointDataSet = false;
    std::string Kind;         // typ_w: "", "d", "u" or "b"
    std::string NumberField;  // n_n
    std::string AreaField;    // n_p
    std::int32_t Order = 0;   // kolej
    std::string Folder;
    // The data set's fields after Id_o, as listed (unknown types included).
    std::vector<LayerSetField> Fields;
};

struct LayerSetCode {
    std::int32_t Code = 0;
    std::int32_t Layer = 0;
    std::string Text;
};

struct LayerSetFolder {
    std::string Name;
    std::string Parent;
};

struct LayerSet {
    bool Marked = false;  // [Warstwy] tvo=ok; without it only PointColumns count
    std::vector<LayerSetLayer> Layers;
    std::vector<LayerSetCode> Codes;
    std::vector<LayerSetFolder> Folders;
    std::vector<LayerSetField> PointColumns;
};

// What the reader accepts at most; a file asking for more is refused.
inline constexpr int MaxLayerSetLayers = 10000;
inline constexpr int MaxLayerSetCodes = 100000;
inline constexpr int MaxLayerSetFolders = 10000;
inline constexpr int MaxLayerSetColumns = 255;  // point columns, and fields of one data set

struct LayerSetReading {
    std::optional<LayerSet> Set;
    std::string Error;  // the fault, in Polish, when Set is empty
};

// Reads and checks a layer-set file. A file that cannot be read, or whose
// counts, numbers, names, types or sizes could not be applied as they stand,
// gives Error and no set.
LayerSetReading ReadLayerSetFile(const std::string& fileName);

// Writes `set` to a new file (an existing one is replaced). Throws
// kavro::IniError when the file cannot be written.
void WriteLayerSetFile(const std::string& fileName, const LayerSet& set);

// Writes the layers, data-set structures, codes and folders of the table's
// map and the extra columns of its point table. The map must be there
// (kavro::db::DbError State otherwise); engine and file errors reach the caller.
void SaveLayerSetFile(Ttabele& table, const std::string& fileName);
// Applies a layer-set file to a table. The whole file is checked first: a
// faulty one is refused with a message and changes nothing. A file marked
// tvo=ok replaces the map's layers (when it lists any) and adds its folders
// and codes; the points take the layers of their codes. The point columns
// are added either way. True for a marked file that was applied.
bool LoadLayerSetFile(Ttabele& table, const std::string& fileName);

}  // namespace kavro::store
