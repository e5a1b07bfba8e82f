#include "raster/rasterfittask.h"

#include <cmath>
#include <filesystem>

#include "core/services/tasknumbers.h"
#include "core/services/textformat.h"
#include "platform/ini/bigini.h"
#include "platform/text/codepage.h"

namespace kavro::raster {

bool FitRowHasData(const TFitPoint& r) {
    return !r.TerrainNumber.empty() || !r.RasterNumber.empty() || FitHasValue(r.TerrainX) ||
           FitHasValue(r.TerrainY) || FitHasValue(r.RasterX) || FitHasValue(r.RasterY);
}

bool WriteFitTask(const std::string& path, const FitTask& task, int decimals) {
    try {
        TBigIniFile ini(path);
        ini.ClearSections();
        bool any = task.kind == FitKind::Affine;
        if (any) ini.WriteString("T", "Helm", "0");
        for (std::size_t i = 0; i < task.rows.size() && i < static_cast<std::size_t>(kFitRowCount); ++i) {
            const TFitPoint& r = task.rows[i];
            if (!FitRowHasData(r)) continue;
            const std::string s = std::to_string(i + 1);
            any = true;
            ini.WriteString(s, "1", r.TerrainNumber);
            WriteTaskNumber(ini, s, "2", decimals, r.TerrainX);
            WriteTaskNumber(ini, s, "3", decimals, r.TerrainY);
            ini.WriteString(s, "4", r.RasterNumber);
            WriteTaskNumber(ini, s, "5", decimals, r.RasterX);
            WriteTaskNumber(ini, s, "6", decimals, r.RasterY);
            ini.WriteString(s, "7", r.Active ? "1" : "0");
        }
        ini.UpdateFile();
        // A task without rows or settings: an empty file, also over an older one.
        if (!any) {
            if (!WriteEmptyTaskFile(path)) return false;
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool ReadFitTask(const std::string& path, FitTask& task) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    try {
        TBigIniFile ini(path);
        FitTask t;
        t.kind = ini.ReadBool("T", "Helm", true) ? FitKind::Helmert : FitKind::Affine;
        for (std::size_t i = 0; i < t.rows.size(); ++i) {
            const std::string s = std::to_string(i + 1);
            if (!ini.SectionExists(s)) continue;
            TFitPoint& r = t.rows[i];
            r.TerrainNumber = kavro::text::leftChars(ini.ReadString(s, "1", ""), kTerrainNumberMax);
            r.TerrainX = ReadTaskNumber(ini, s, "2");
            r.TerrainY = ReadTaskNumber(ini, s, "3");
            r.RasterNumber = kavro::text::leftChars(ini.ReadString(s, "4", ""), kRasterNumberMax);
            r.RasterX = ReadTaskNumber(ini, s, "5");
            r.RasterY = ReadTaskNumber(ini, s, "6");
            r.Active = ini.ReadBool(s, "7", true);
        }
        task = std::move(t);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace kavro::raster
