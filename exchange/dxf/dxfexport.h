#pragma once
// The DXF export of a map ("dxf" mode of the export dialog): the selected
// layers' points with their symbol blocks, objects, texts, the square grid
// and the parcel fronts, written through the DXF writer routines into a
// temporary file beside the chosen one that replaces it when complete.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "exchange/dxf/dxfwriter.h"
#include "exchange/export/exportrows.h"

class Ttabele;
struct SymbolLibrary;

namespace kavro::dxf {

struct DxfExportEnvironment {
    // The symbol rows of the four scale classes; none: the program's
    // drawing libraries, loaded for the run.
    std::array<const SymbolLibrary*, 4> Libraries{};
    // Called after each point, object and text (the window keeps responding).
    std::function<void()> Pump;
};

// The symbol row of a map scale: 3 above 3000, 2 above 1500, 1 above 700, else 0.
int DxfScaleRow(double mapScale);

// A valid DXF layer name: with `noPolishLetters` through ToFileNameChars;
// always the characters DXF forbids in names (< > / \ " : ; ? * = | `)
// and control characters as '_'; never empty.
std::string DxfLayerName(const std::string& name, bool noPolishLetters);

// Direction in degrees of the vector dY east, dX north.
double DxfArcAngle(double dX, double dY);

// One row of the table of line styles drawn as repeated blocks.
struct LinearSymbol {
    int LineStyleIndex;
    int Symbol;
    const char* Block;
    bool StartOnly;
    double InsertScale;  // 0: the map scale
};
// The row of a line-style index, or null.
const LinearSymbol* DxfFindLinearSymbol(int lineStyleIndex);

// The arc through V0 (start), V1 (end) and V2 (middle), map X north and Y
// east; collinear vertices give a polyline from V0 to V1.
void DxfWriteArcObject(DxfFile& f, const atrybuty& a, double x0, double y0, double x1, double y1, double x2,
                       double y2);

// Copies the group pairs of a line-type file (the TABLE of LTYPE entries)
// whole, an empty value line too; copying stops at a line that is no group
// code. A missing file copies nothing.
void DxfCopyLineTypePairs(DxfFile& f, std::string_view bytes);
void DxfCopyLineTypeFile(DxfFile& f, const std::string& path);

// Writes the drawing to state.OutputFile. False, with "Blad pliku" shown,
// when the file cannot be made or written; an existing file is then left
// as it was.
bool ExportDxf(const kavro::exchange::ExportDialogState& state, Ttabele& table,
               const DxfExportEnvironment& env = {});

}  // namespace kavro::dxf
