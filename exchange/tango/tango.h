#pragma once
// TANGO files read into a table's map and written from it. The first reader
// stores points by number through the point store; the second matches
// points and vertices by the identifiers the file gives them, kept in the
// point column ident. The writer writes points, objects and free texts of
// chosen layers.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/pointstore/pointstore.h"

class Ttabele;

namespace kavro::exchange::tango {

enum class TangoMatch { ByNumber, ByIdent };

struct TangoImportOptions {
    TangoMatch Match = TangoMatch::ByNumber;
    std::string Face;           // of the texts
    double DefaultHeight = 2.5; // of a text whose height the file leaves out
    PointStoreHooks Hooks;      // the point store's map side (first reader)
    // Called as the file's objects are stored: how many of how many.
    std::function<void(std::size_t done, std::size_t total)> Progress;
};

struct TangoImportResult {
    bool Imported = false;  // false: nothing of the file kept
    int Points = 0, Objects = 0, Texts = 0;
    // Objects and texts passed over, each said.
    std::vector<std::string> Skipped;
    // Attribute names no column could be made of.
    std::vector<std::string> RefusedColumns;
    bool Aborted = false;   // the point store's dialog stopped a point
    std::string Error;
};

// Reads the file (code page 1250) into the map: layers, data sets and their
// columns first, then everything else in one edit.
TangoImportResult ImportTangoFile(Ttabele& table, const std::string& fileName, const TangoImportOptions& options);
TangoImportResult ImportTangoBytes(Ttabele& table, std::string_view bytes, const TangoImportOptions& options);

// The folder of the last TANGO file read or written, kept in the table's
// <project>/<table>.grd, section "io"; the project folder when none is kept.
std::string LastTangoFolder(const Ttabele& table, bool writing);
// Keeps the folder of that file (with its trailing slash).
void KeepTangoFolder(const Ttabele& table, bool writing, const std::string& fileName);

// A column name of an attribute: Polish letters and signs as file names
// have them, one leading "_" left out.
std::string TangoColumnName(std::string_view attribute);

struct TangoExportLayer {
    std::int32_t Nr = 0;
    std::string Code;  // "Kod ob."
};

struct TangoExportRequest {
    std::vector<TangoExportLayer> Layers;
    bool OnlyMarked = false;
    // The export range of an extent (min X, min Y, max X, max Y); empty:
    // everything.
    std::function<bool(double, double, double, double)> InRange;
    int Zone = 0;  // of the 1965 system
};

struct TangoExportResult {
    bool Done = false;
    int Points = 0, Objects = 0, Texts = 0;
    std::string Error;
};

// The file's bytes.
std::string TangoExportBytes(Ttabele& table, const TangoExportRequest& request, TangoExportResult& result);
// Writes the file whole, or nothing of it (Error says why).
TangoExportResult ExportTangoFile(Ttabele& table, const std::string& fileName, const TangoExportRequest& request);

}  // namespace kavro::exchange::tango
