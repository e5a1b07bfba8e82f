// Reads any bytes as each of the export dialog's settings files: the land-use
// recoding table (both forms), the MicroStation parameters and cells, the
// EWMAPA code table and export.ini in every mode. Nothing read may crash, and
// no list may grow past what the file's bytes can hold.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "exchange/export/exportrows.h"
#include "exchange/export/exportsettings.h"
#include "exchange/export/msparameters.h"
#include "platform/ini/bigini.h"
#include "platform/text/codepage.h"
#include "platform/testsupport/fuzz_scratch.h"

using namespace kavro::exchange;

namespace {

ExportDialogState stateOf(const std::string& mode) {
    ExportDialogState s;
    s.Mode = mode;
    for (const char* name : {"Punkty", "budynki", "drogi"}) {
        ExportLayerRow r;
        r.Name = name;
        if (mode == "gi26") r.Fields = std::vector<ExportFieldRow>{{true, "NR", ""}, {true, "OPIS", ""}};
        s.Rows.push_back(r);
    }
    s.DxfLineTypes.assign(4, "CONTINUOUS");
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = kavro::testing::FuzzScratchFile("exportsettings_fuzz", "");
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    // Every entry takes a key of at least two bytes ("z0" or "na0").
    if (LoadLandUseRecoding(path).size() > size / 2 + 1) std::abort();
    bool found = false;
    if (ReadLandUseRecodingFile(path, found).size() > (size + 1) / 2) std::abort();
    if (!found) std::abort();

    const MicroStationParameters p = LoadMicroStationParameters(path, path, 20, {"A1", "B2", ""});
    for (const auto& codes : p.LineCodes)
        if (codes.size() != 21) std::abort();
    if (p.Weights.size() != 8 || p.Cells.size() != 3 || p.PointSize < 0 || p.PointSize > 15) std::abort();
    for (const CellAssignment& c : p.Cells)
        if (kavro::text::lengthInChars(c.Cell) > 10) std::abort();

    const auto codes = LoadEwmapaCodeTable(path);
    (void)codes;

    for (const char* mode : {"dxf", "ms", "gi", "gi26", "etango", "ewi"}) {
        ExportDialogState s = stateOf(mode);
        TBigIniFile ini(path);
        LoadExportSettings(s, ini, "linie.lin");
        if (s.Rows.size() != 3 || s.DxfLineTypes.size() != 4) std::abort();
        for (const ExportLayerRow& r : s.Rows)
            if (kavro::text::lengthInChars(r.LineTypeText) > 10) std::abort();
    }
    std::remove(path.c_str());
    return 0;
}
