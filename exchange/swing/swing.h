#pragma once
// SWING exchange files (version 1.01): the element groups of a map's object
// index as SWING objects with their geometry, symbols and attributes, then
// the objects, texts and points of no written group as free records.
#include <string>

class Ttabele;

namespace kavro::exchange::swing {

// The installation files of the program's bin folder that steer the output;
// a missing file reads as empty.
struct SwingFiles {
    std::string TypesIni;       // mapa95.ini: [typy] object code -> "BK" or "BK|BP"
    std::string AttributesIni;  // k1swing.ini: [object code] member value -> attribute name
    std::string HeaderFile;     // kartk1.hdr: lines copied into the file
};

struct SwingResult {
    int Groups = 0;       // written as SWING objects
    int FreeObjects = 0;  // lines and areas of no group
    int Texts = 0;
    int Points = 0;
    // Left out: free objects of a letter with no record kind, groups whose
    // object code the code dictionary lacks, texts holding a comma (which
    // would break their record).
    int SkippedObjects = 0;
    int SkippedGroups = 0;
    int SkippedTexts = 0;
    std::string Error;  // why nothing was written
};

// "Nie wczytano ..." and the like in Error when kartk1.hdr cannot be read;
// otherwise the whole file in code page 1250, CR LF line ends.
std::string SwingExportBytes(Ttabele& table, const SwingFiles& files, SwingResult& result);

// The file written through a temporary file; Error says why not.
SwingResult ExportSwingFile(Ttabele& table, const std::string& fileName, const SwingFiles& files);

// fixed(v, d): '.' whatever the locale, no blanks, "-" only below zero.
std::string SwingFixed(double v, int decimals);

// The codes of the BFN, BFO ("B" "01" .. "Z" "10") and KOI ("asf." "01" ..
// "z.u." "07") attribute values; "00" for any other.
std::string SwingFunctionCode(const std::string& text);
std::string SwingMaterialCode(const std::string& text);

}  // namespace kavro::exchange::swing
