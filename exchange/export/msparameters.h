#pragma once
// The MicroStation parameters of the export dialog (mode "ms"): line codes
// per scale class, weights, the switches of the parameter page ("ems.ini")
// and a cell per code ("celki.ems"); and the land-use recoding table of the
// EWMAPA import (mode "ewi", "uzytki.ini").
#include <array>
#include <string>
#include <vector>

namespace kavro::exchange {

struct CellAssignment {
    std::string Code;  // at most 10 characters
    std::string Cell;  // at most 10 characters
};

enum class MsSymbols { None, Vectors, Cells };   // rsym, rwek, rcel
enum class MsContours { Polyline, Other };       // rl, ri

struct MicroStationParameters {
    // [typy_lini], [typy_lini1], [typy_lini2], [typy_lini50]: N + 1 texts each.
    std::array<std::vector<std::string>, 4> LineCodes;
    std::vector<std::string> Weights;  // width classes 0 .. 7
    bool ExportPoints = true;          // wsp
    int PointSize = 0;                 // wsp_gr, 0 .. 15
    MsSymbols Symbols = MsSymbols::Vectors;
    bool GlobalOrigin = false;         // go
    std::string OriginX = "0", OriginY = "0";
    int Font = 3, SlantedFont = 3;
    MsContours Contours = MsContours::Other;
    int ArcMode = 0;  // cwar
    std::vector<CellAssignment> Cells;
};

// The line-code table of a map scale: 1:1000, 1:2000 and 1:5000 have
// their own, every other scale the 1:500 one.
int MicroStationScaleTable(double mapScale);

// Reads the parameters for N line styles; `codes` are the character codes
// of the code dictionary in their order, one cell row each (default: the
// code itself). Missing files give the defaults.
MicroStationParameters LoadMicroStationParameters(const std::string& emsFile, const std::string& cellsFile,
                                                  int lineStyleCount, const std::vector<std::string>& codes);
// Writes them back: line codes for keys 0 .. N - 1, weights 0 .. 7, the
// switches as "TRUE"/"FALSE", a cell for every row with a code.
void SaveMicroStationParameters(const MicroStationParameters& p, const std::string& emsFile,
                                const std::string& cellsFile);

struct LandUseRecoding {
    std::string From;  // at most 20 characters
    std::string To;    // at most 20 characters
};
// "Wczytaj": every line with a blank gives a pair, the text before the first
// blank and the rest from that blank on with the GEO-INFO letters decoded
// (code page 1250 bytes); other lines are skipped. nullopt-like empty result
// with `found` false when the file does not exist.
std::vector<LandUseRecoding> ReadLandUseRecodingFile(const std::string& file, bool& found);
// "uzytki.ini": the table as the dialog stores it; one empty pair when the
// file does not exist.
std::vector<LandUseRecoding> LoadLandUseRecoding(const std::string& file);
void SaveLandUseRecoding(const std::vector<LandUseRecoding>& table, const std::string& file);

}  // namespace kavro::exchange
