#pragma once
// Shapefiles of a map's layers: writing a layer's points, lines and areas
// with their attribute tables, and reading shapefiles back into points,
// objects and data-set rows. Widget-free: the dialogs fill the requests.
//
// DBF text is code page 1250, declared in the header (LDID 200) and by a
// ".cpg" file beside it; read back by the file's declared code page (1250
// when it declares none) into UTF-8.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/shp/dbfreader.h"

class Ttabele;
struct PointStoreSession;

namespace kavro::exchange::shp {

// One data-set field of a layer as a DBF column.
struct ShpFieldRow {
    bool Selected = true;
    std::string SourceField;
    std::string TargetField;  // at most 10 characters
    enum class Kind { String, Integer, Double } Type = Kind::String;
    int Size = 0;  // text width
};

// One layer of the export.
struct ShpLayerRow {
    bool Selected = true;
    std::string Name;
    std::string Target;  // base name of the layer's files
    bool HasFields = false;
    std::vector<ShpFieldRow> Fields;
};

// The rows of the layers of the table, in the layer table's Nr order, with
// the fields of their data sets (the key field left out).
std::vector<ShpLayerRow> LayerRows(Ttabele& table);

// Whether `base` may name a file in the output folder: not empty, no path
// separator, no "..", no control character.
bool SafeFileBase(std::string_view base);

// DBF column names: each `wanted` cut to 10 bytes of code page 1250 and made
// unique without regard to case by a suffix "_1", "_2" ...
std::vector<std::string> UniqueColumnNames(const std::vector<std::string>& wanted);

// The range test of an export: the extent of an object or a point (min X,
// min Y, max X, max Y); empty: everything.
using RangeTest = std::function<bool(double, double, double, double)>;

struct ShpExportRequest {
    std::string Folder;
    std::vector<ShpLayerRow> Layers;
    bool MarkedOnly = false;  // "tylko obiekty zaznaczone": objects only, the point files take every point
    RangeTest InRange;
    int XYDecimals = 2;
};

struct ShpExportResult {
    bool Done = false;
    int Files = 0;        // shapefiles written
    int Shapes = 0;       // shapes written
    std::string Error;    // why not done
};

// For each selected row: B_ARC (lines: S b h l o s), B_POLYGON (areas: d u
// z, outer rings clockwise) and B_POINT (the layer's points) in the folder.
ShpExportResult ExportLayers(Ttabele& table, const ShpExportRequest& request);

// One point shapefile `fileName` (with or without ".shp"): the points of
// layer `layer` (-1: every layer), only the marked ones when `markedOnly`;
// attribute columns of `row`'s fields when the layer has a point data set,
// else "id", "numer", "kod". False with `error` set when it cannot be made.
bool WritePointShapefile(Ttabele& table, const std::string& fileName, std::int32_t layer, bool markedOnly,
                         const ShpLayerRow* row, int xyDecimals, const RangeTest& inRange, std::string& error,
                         int* written = nullptr);

// ---- reading ----

struct ShpVertex {
    double X = 0, Y = 0;  // the map's X (north: the file's y) and Y (east: the file's x)
    double Z = 1e20;      // height of a Z type, else none
};
struct ShpShape {
    std::vector<std::vector<ShpVertex>> Parts;
};
struct ShpContents {
    int ShapeType = 0;
    std::vector<ShpShape> Shapes;
    bool HasTable = false;
    std::vector<DbfField> Fields;
    std::vector<std::vector<DbfValue>> Records;  // one per shape (empty without a table)
};

// Reads a shapefile and its attribute table. False with `error` when the
// main file or its header cannot be read.
bool ReadShapefile(const std::string& fileName, ShpContents& out, std::string& error);

// The layer a file goes on in the several-files mode: the file name without
// folder and extension.
std::string LayerNameOfFile(const std::string& fileName);

struct ShpImportResult {
    bool Imported = false;
    int Points = 0, Objects = 0, HelperPoints = 0, Rows = 0;
    int Holes = 0;        // inner rings, stored as closed objects of their own
    int CutParts = 0;     // parts longer than the vertex buffer, cut to it
    int SkippedColumns = 0;  // attribute fields whose names a column cannot take
    std::string Error;
};

// Imports one shapefile onto the layer named `layerName`: points of the
// point types (1, 11, 21, 8, 18, 28) through the point store, numbered by
// the attribute "NUMER" (else 1, 2, ...), with the code of "KOD" and Z as
// their height; lines (3, 13, 23) as open and polygons (5, 15, 25) as closed
// objects, one per part, their vertices existing points within 10^-decimals
// or new helper points (with Z as their height); each stored point or object
// gets its row of the layer's data set with the attributes. With `addLayer`
// a layer of that name is appended when the map has none.
//
// One edit: the layer, the points, the objects and the rows are stored
// together or not at all. A data set that the layer lacks, or columns that
// it lacks, are made before it.
ShpImportResult ImportShapefile(Ttabele& table, const std::string& fileName, const std::string& layerName,
                                PointStoreSession& session, bool addLayer = false);

// The message of a result for the user: empty when there is nothing to say.
std::string ImportNotes(const ShpImportResult& r);

}  // namespace kavro::exchange::shp
