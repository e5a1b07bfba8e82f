#pragma once
// Drawings and point lists read from exchange files, written into a table:
// each write is one transaction over the point table and the map files, so
// that a failure keeps nothing of it.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class Ttabele;

namespace kavro::edits {

struct DrawingPoint {
    std::string Number;
    std::int32_t Code = -1;
    double X = 1e20, Y = 1e20, H = 1e20;
};

// A straight segment onto the layer `LayerName` (found without regard to
// case; a new layer of that name gets `Colour` and `LineType`).
struct ImportedSegment {
    std::string LayerName;
    std::int32_t Colour = 0;
    std::int32_t LineType = 1;
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

// Height in millimetres, angle in tenths of a degree.
struct ImportedText {
    std::string Text;
    double X = 0, Y = 0;
    double Height = 2.5;
    std::int32_t Angle = 0;
};

struct ImportedDrawing {
    std::vector<DrawingPoint> Points;
    std::vector<ImportedSegment> Segments;
    std::vector<ImportedText> Texts;
    // The texts go onto a new layer of this name, or of the first of
    // "<name> 2", "<name> 3", ... that no layer has.
    std::string TextLayer = "Napisy";
    std::string Font;
    // The map's scale set first, in the same edit, so that the texts' boxes
    // follow it; 0 keeps the map's own.
    double Scale = 0;
};

struct StoredImport {
    int Points = 0;
    int Segments = 0;
    int Texts = 0;
    std::vector<std::string> NewLayers;  // in the order added
};

// Ordinary points (pomoc 0) appended on layer 1 without looking for their
// numbers, segments as objects of type l without points, texts on their new
// layer (colour 0, line type 257). A table without a map takes nothing (DbError NotFound); any
// error (kavro::db::DbError) leaves the table, its scale included, as it was.
StoredImport StoreImportedDrawing(Ttabele& table, const ImportedDrawing& drawing);

// A name that no layer of the table has (compared without regard to case):
// `base`, else "<base> 2", "<base> 3", ...
std::string FreeLayerName(Ttabele& table, const std::string& base);

// Points of an exchange list: a point whose number the table has already
// under the same code is passed over (one index search by number per
// point); any other is appended, on the layer of its code when the table
// has a map, else on layer 0. Returns how many were appended; an error
// (kavro::db::DbError) keeps none of them.
int StoreListedPoints(Ttabele& table, std::span<const DrawingPoint> points);

}  // namespace kavro::edits
