/*
 * Saves and restores the point table of a raster fit, with one numbered section for each filled
 * row. File handling is left to two helpers, which call back into the lambdas here for the raster
 * name and the rows. Writing and reading use the same keys "1" to "7", so a key changed in one
 * function must change in the other.
 */
#include "raster/rasterfittask.h"

#include "core/services/fittaskfile.h"
#include "platform/ini/bigini.h"

namespace kavro::raster {

bool FitRowHasData(const TFitPoint& r) {
    return !r.TerrainNumber.empty() || !r.RasterNumber.empty() || FitHasValue(r.TerrainX) ||
           FitHasValue(r.TerrainY) || FitHasValue(r.RasterX) || FitHasValue(r.RasterY);
}

bool WriteFitTask(const std::string& path, const FitTask& task, int decimals) {
    return WriteFitTaskFile(path, task.kind != FitKind::Affine, [&](TBigIniFile& ini) {
        // Tells the helper whether a raster name or at least one row was written.
        bool any = false;
        if (!task.rasterFile.empty()) {
            ini.WriteString("File", "name", task.rasterFile);
            any = true;
        }
        for (std::size_t i = 0; i < task.rows.size() && i < static_cast<std::size_t>(kFitRowCount); ++i) {
            const TFitPoint& r = task.rows[i];
            if (!FitRowHasData(r)) continue;
            // Sections count from 1 and the vector from 0, so rows[4] goes to section "5".
            const std::string s = std::to_string(i + 1);
            any = true;
            WriteFitTaskPoint(ini, s, {"1", "2", "3"}, decimals, r.TerrainNumber, r.TerrainX, r.TerrainY);
            WriteFitTaskPoint(ini, s, {"4", "5", "6"}, decimals, r.RasterNumber, r.RasterX, r.RasterY);
            ini.WriteString(s, "7", r.Active ? "1" : "0");
        }
        return any;
    });
}

bool ReadFitTask(const std::string& path, FitTask& task) {
    FitTask t;
    const bool read = ReadFitTaskFile(path, [&t](TBigIniFile& ini, bool helmert) {
        t.kind = helmert ? FitKind::Helmert : FitKind::Affine;
        t.rasterFile = ini.ReadString("File", "name", "");
        for (std::size_t i = 0; i < t.rows.size(); ++i) {
            const std::string s = std::to_string(i + 1);
            if (!ini.SectionExists(s)) continue;
            TFitPoint& r = t.rows[i];
            ReadFitTaskPoint(ini, s, {"1", "2", "3"}, kTerrainNumberMax, r.TerrainNumber, r.TerrainX, r.TerrainY);
            ReadFitTaskPoint(ini, s, {"4", "5", "6"}, kRasterNumberMax, r.RasterNumber, r.RasterX, r.RasterY);
            r.Active = ini.ReadBool(s, "7", true);
        }
    });
    // The lambda fills a local task, so a read that fails halfway cannot leave a mix of old and
    // new rows.
    if (read) task = std::move(t);
    return read;
}

}  // namespace kavro::raster
