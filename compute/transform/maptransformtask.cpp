#include "compute/transform/maptransformtask.h"

#include <cstdio>
#include <filesystem>

#include "core/services/textformat.h"
#include "platform/ini/bigini.h"
#include "platform/text/codepage.h"

namespace kavro::transform {

namespace {

constexpr std::size_t NumberPLength = 11;
constexpr std::size_t NumberWLength = 7;

double readNumber(TBigIniFile& ini, const std::string& section, const std::string& key) {
    const double v = ini.ReadFloat(section, key, NoValue);
    return present(v) ? v : NoValue;
}

void writeNumber(TBigIniFile& ini, const std::string& section, const std::string& key, int decimals, double v) {
    ini.WriteString(section, key, FloatToReportText(decimals, present(v) ? v : NoValue));
}

}  // namespace

bool WriteMapTransformTask(const std::string& path, const MapTransformTask& task, int xyDecimals) {
    try {
        TBigIniFile ini(path);
        ini.ClearSections();
        bool any = task.kind == MapFitKind::Affine;
        if (any) ini.WriteString("T", "Helm", "0");
        for (std::size_t i = 0; i < task.rows.size(); ++i) {
            const MapAdjustmentRow& r = task.rows[i];
            if (!present(r.Xp) && !present(r.Xw)) break;
            const std::string s = "D" + std::to_string(i + 1);
            any = true;
            ini.WriteString(s, "1", r.NumberP);
            writeNumber(ini, s, "3", xyDecimals, r.Xp);
            writeNumber(ini, s, "4", xyDecimals, r.Yp);
            ini.WriteString(s, "5", r.NumberW);
            writeNumber(ini, s, "7", xyDecimals, r.Xw);
            writeNumber(ini, s, "8", xyDecimals, r.Yw);
        }
        ini.UpdateFile();
        // An empty task is an empty file, also over an older one.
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

bool ReadMapTransformTask(const std::string& path, MapTransformTask& task) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    try {
        TBigIniFile ini(path);
        MapTransformTask t;
        t.kind = ini.ReadBool("T", "Helm", true) ? MapFitKind::Helmert : MapFitKind::Affine;
        for (std::size_t i = 0; i < t.rows.size(); ++i) {
            const std::string s = "D" + std::to_string(i + 1);
            MapAdjustmentRow& r = t.rows[i];
            r.NumberP = kavro::text::leftChars(ini.ReadString(s, "1", ""), NumberPLength);
            r.Xp = readNumber(ini, s, "3");
            r.Yp = readNumber(ini, s, "4");
            r.NumberW = kavro::text::leftChars(ini.ReadString(s, "5", ""), NumberWLength);
            r.Xw = readNumber(ini, s, "7");
            r.Yw = readNumber(ini, s, "8");
            if (!present(r.Xp) && !present(r.Xw)) {
                r = MapAdjustmentRow{};
                break;
            }
        }
        task = t;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace kavro::transform
