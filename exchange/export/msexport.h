#pragma once
// The MicroStation export of the dialog's mode "ms": the selected layers'
// points with their symbols, texts, objects and parcel boundary segments as
// a key-in script (one key-in a line, code page 1250, CR LF) or, through
// tExport, as elements of a design file.
//
// Symbols are drawn in millimetres of the sheet, so their offsets and radii
// are scaled by the map scale / 1000. A multi-line text is placed one
// text a line. A design has no cells: points whose symbols go out as cells
// get their vector symbols there (CellsAsVectors).
#include <functional>
#include <string>
#include <vector>

#include "exchange/export/exportrows.h"
#include "exchange/export/msparameters.h"

class Ttabele;
struct SymbolLibrary;

namespace kavro::exchange {

struct MicroStationExportInput {
    const ExportDialogState* State = nullptr;  // rows, range, output type, file
    const MicroStationParameters* Parameters = nullptr;
    bool Fronts = false;         // chkcz "Działki i użytki jako czołówki"
    std::string ProgramDir;      // the macros' folder is <ProgramDir>/bin
    std::string SeedFile;        // <ProgramDir>/dgn/szablon.dgn
    int XYDecimals = 2;
    // The symbol library of the scale class; empty: the loaded one.
    const SymbolLibrary* Library = nullptr;
    std::function<void()> Pump;  // keeps the window alive
};

struct MicroStationExportResult {
    bool Written = false;
    std::string Error;
    int KeyIns = 0;          // lines of the script
    int Elements = 0;        // elements of the design
    int Refused = 0;         // off the design plane
    bool CellsAsVectors = false;
};

// Scale class of a map scale: above 3000 3, above 1500 2, above 700 1, else 0.
int MicroStationScaleClass(double mapScale);
// "kavro500.cel" .. "kavro5000.cel".
std::string MicroStationCellLibrary(int scaleClass);

MicroStationExportResult ExportMicroStation(Ttabele& table, const MicroStationExportInput& in);

}  // namespace kavro::exchange
