#pragma once
// GEO-INFO files out of a table: mode "gi" writes one batch file per chosen
// row (the points file and one structure file per layer), mode "gi26" one
// exchange file with a section per row. Every file is code page 852, lines
// ended by CR LF.
#include <functional>
#include <string>
#include <utility>
#include <vector>

class Ttabele;

namespace kavro::exchange::geoinfo {

struct GeoInfoExportField {
    std::string SourceField, TargetField;  // selected fields only
};

struct GeoInfoExportRow {
    std::string Name;  // layer name, or the points row's
    bool IsPointsRow = false;
    std::string Code;    // the row's object code
    std::string Target;  // "gi": file name; "gi26": structure name
    std::vector<GeoInfoExportField> Fields;
};

struct GeoInfoExportRequest {
    std::vector<GeoInfoExportRow> Rows;  // the chosen rows, in list order
    bool ExtraInfo = true;               // chkdod
    bool MarkedOnly = false;             // cz ("gi26")
    bool WhollyInside = false;           // cale ("gi")
    // The export range of an extent (min X, min Y, max X, max Y); empty: all.
    std::function<bool(bool whollyInside, double, double, double, double)> InRange;
    std::function<bool()> Stop;  // the dialog's cancel flag ("gi")
    std::function<void()> Pump;  // lets the window process messages
    int AreaDecimals = 0;
    std::string AreaUnit = "m2";  // "ha", " a" or "m2"
};

// "PUNKTY_SYTUACYJNE" for the code SPSŁH (in any case), else "PUNKTY_EWIDENCYJNE".
std::string GeoInfoPointClass(const std::string& codeText);
// A stored area (m²) in the area unit with the area decimals; empty for 1e20.
std::string GeoInfoArea(double squareMetres, int decimals, const std::string& unit);

struct GeoInfoExportResult {
    bool Done = false;
    std::string Error;
    std::vector<std::string> Files;  // written, in order
};

// Mode "gi": the files' names (the rows' Targets) and their bytes.
std::vector<std::pair<std::string, std::string>> GeoInfoBatchFiles(Ttabele& table, const GeoInfoExportRequest& request);
// Writes them into `folder`; the first file that cannot be made stops with "Blad pliku".
GeoInfoExportResult ExportGeoInfoBatch(Ttabele& table, const std::string& folder, const GeoInfoExportRequest& request);

// Mode "gi26": the exchange file's bytes.
std::string GeoInfo26Bytes(Ttabele& table, const GeoInfoExportRequest& request);
// Writes it; a file that cannot be made gives "Błąd pliku" and nothing is written.
GeoInfoExportResult ExportGeoInfo26File(Ttabele& table, const std::string& fileName, const GeoInfoExportRequest& request);

}  // namespace kavro::exchange::geoinfo
