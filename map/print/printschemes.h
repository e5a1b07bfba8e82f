#pragma once
// Print schemes of one map: <name>.ogr (the dialog's settings in INI syntax)
// and <name>.prt (the printer selection) in the map's folder, listed, saved,
// read and deleted; and the printer selection's own file format.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "map/render/trysuj.h"

namespace kavro::print {

// What a scheme keeps of the dialog: the print area, the switches, the texts
// of the scale, position and angle edits, the printer index and orientation.
struct PrintScheme {
    std::vector<MapPoint> Area;
    int PointSizeIndex = -1;  // 0 to 4; -1 none chosen
    bool Points = false, SheetDivision = false, GridLabels = false, Numbers = false;
    bool TitleDescription = false, TitleScale = false, TitleDate = false, BlackWhite = false;
    bool MapScaleChosen = true, TypedScaleChosen = false;
    std::string TypedScaleText;
    bool Mirrored = false;
    std::optional<std::string> CornerXText, CornerYText;  // none: the edit stays as it is
    std::string RotationText = "0";
    bool SymbolsRealSize = true, SymbolsInScale = false, TextsRealSize = true, TextsInScale = false;
    int PrinterIndex = -2;  // -2: keep the current printer
    int PrintableHeight = -1, PrintableWidth = -1;
    int Orientation = 1;  // 1 portrait, anything else landscape
};

// The printer selection kept beside a scheme.
struct PrinterSetup {
    std::string PrinterName;  // empty: a PDF file rather than a printer
    int PageSizeId = -1;      // the toolkit's page size id; -1: the printer's own
    bool Landscape = false;
    int Resolution = 0;       // dots per inch; 0: the printer's own
    bool Colour = true;
    int Duplex = 0;           // 0 none, 1 auto, 2 long side, 3 short side
    // Read from a file of the Windows program: only the printer name holds.
    bool NameOnly = false;
    bool operator==(const PrinterSetup&) const = default;
};

// A message why a scheme name cannot name files (empty, a path separator,
// "..", a control character), or nothing when it can.
std::optional<std::string> SchemeNameFault(std::string_view name);

// The names of the schemes of a map folder: every file <name>.ogr (the
// extension in any case), sorted.
std::vector<std::string> ListSchemes(const std::string& mapFolder);

// The .ogr text of a scheme; numbers with '.'.
std::string EncodeScheme(const PrintScheme& s);

// A scheme read from its .ogr text. `areaFault` gets a message when a vertex
// coordinate is no number: the area is then left empty.
PrintScheme DecodeScheme(const std::string& path, std::string* areaFault);

// The .prt bytes of ours: "KAVROPRT", version 1, the printer name's length
// (one byte) and UTF-8 bytes, then page size id, orientation (0 portrait, 1
// landscape), resolution, colour mode (0 grey, 1 colour) and duplex, each a
// little-endian 32-bit integer.
std::string EncodePrinterSetup(const PrinterSetup& p);
// Reads ours, or a Windows one (a 104-byte header with three 33-byte names
// and the size N of the driver block that follows), which gives its printer
// name only. Nothing, with `fault` set, for a file of neither form or whose
// N does not fit the file.
std::optional<PrinterSetup> DecodePrinterSetup(std::string_view bytes, std::string* fault);

// Saves both files of a scheme: each is written in full to a temporary file
// and renamed over the old one, the .prt first, so that the list never shows
// a scheme whose files are half written. Throws std::runtime_error (with a
// message for the user) when the name is refused or a file cannot be
// written.
void SaveScheme(const std::string& mapFolder, const std::string& name, const PrintScheme& s,
                const PrinterSetup& printer);

// The paths of a scheme's files, found without regard to case.
std::string SchemeFile(const std::string& mapFolder, const std::string& name, std::string_view extension);

// Deletes <name>.prt when present and <name>.ogr when present; true when the
// .ogr was there (the list changes).
bool DeleteScheme(const std::string& mapFolder, const std::string& name);

}  // namespace kavro::print
