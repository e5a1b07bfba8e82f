#include "raster/rasterfittask.h"

#include <cmath>
#include <filesystem>

#include "core/services/textformat.h"
#include "platform/ini/bigini.h"
#include "platform/text/codepage.h"

namespace kavro::raster {

namespace {

double readNumber(TBigIniFile& ini, const std::string& section, const std::string& key) {
    const double v = ini.ReadFloat(section, key, FitNoValue);
    return FitHasValue(v) ? v : FitNoValue;
}

void writeNumber(TBigIniFile& ini, const std::string& section, const std::string& key, int decimals, double v) {
    ini.WriteString(section, key, FloatToReportText(decimals, FitHasValue(v) ? v : FitNoValue));
}

}  // namespace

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
            writeNumber(ini, s, "2", decimals, r.TerrainX);
            writeNumber(ini, s, "3", decimals, r.TerrainY);
            ini.WriteString(s, "4", r.RasterNumber);
            writeNumber(ini, s, "5", decimals, r.RasterX);
            writeNumber(ini, s, "6", decimals, r.RasterY);
            ini.WriteString(s, "7", r.Active ? "1" : "0");
        }
        ini.UpdateFile();
        // A task without rows or settings: an empty file, also over an older one.
        if (!any) {
            std::FILE* f = std::fopen(path.c_str(), "wb");
            if (!f) return false;
            std::fclose(f);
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
            r.TerrainX = readNumber(ini, s, "2");
            r.TerrainY = readNumber(ini, s, "3");
            r.RasterNumber = kavro::text::leftChars(ini.ReadString(s, "4", ""), kRasterNumberMax);
            r.RasterX = readNumber(ini, s, "5");
            r.RasterY = readNumber(ini, s, "6");
            r.Active = ini.ReadBool(s, "7", true);
        }
        task = std::move(t);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace kavro::raster
