#pragma once
// What the export dialog keeps between runs in "export.ini" (one section per
// mode, values "t"/"n" followed by parts separated by "|"), the last DXF
// folder, and the EWMAPA code table.
#include <array>
#include <string>
#include <vector>

#include "exchange/export/exportrows.h"

class TBigIniFile;

namespace kavro::exchange {

// Loads the mode's rows and options over the defaults already in `state`
// (modes "gi", "gi26", "etango", "ms", "dxf"; others read nothing).
// `defaultLineTypeFile` is the shipped line-type file.
void LoadExportSettings(ExportDialogState& state, TBigIniFile& ini, const std::string& defaultLineTypeFile);
// Writes the same keys back (the caller frees or flushes the file).
void SaveExportSettings(const ExportDialogState& state, TBigIniFile& ini);

// The row's stored value in mode "dxf" and "ms" form.
std::string DxfRowValue(const ExportLayerRow& row);
std::string MicroStationRowValue(const ExportLayerRow& row);

// [sciezka] dxf: the folder of the last DXF file written.
std::string LastDxfFolder(TBigIniFile& ini);
void StoreLastDxfFolder(TBigIniFile& ini, const std::string& fileName);

struct EwmapaCodeEntry {
    std::string Code;
    std::string Value;
};
constexpr std::size_t EwmapaCodeEntries = 100;
// "Kody-Ewmapa.txt": the first line skipped, then "code=value" lines into
// the entries from 0; lines past the table's end are ignored. A missing
// file leaves the entries empty.
std::array<EwmapaCodeEntry, EwmapaCodeEntries> LoadEwmapaCodeTable(const std::string& file);

}  // namespace kavro::exchange
