#include "compute/transform/maptransformtask.h"

#include <cstdio>
#include <filesystem>

#include "core/services/tasknumbers.h"
#include "core/services/textformat.h"
#include "platform/ini/bigini.h"
#include "platform/text/codepage.h"

namespace kavro::transform {

namespace {

constexpr std::size_t NumberPLength = 11;
constexpr std::size_t NumberWLength = 7;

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
            WriteTaskNumber(ini, s, "3", xyDecimals, r.Xp);
            WriteTaskNumber(ini, s, "4", xyDecimals, r.Yp);
            ini.WriteString(s, "5", r.NumberW);
            WriteTaskNumber(ini, s, "7", xyDecimals, r.Xw);
            WriteTaskNumber(ini, s, "8", xyDecimals, r.Yw);
        }
        ini.UpdateFile();
        // An empty task is an empty file, also over an older one.
        if (!any) {
            if (!WriteEmptyTaskFile(path)) return false;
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
            r.Xp = ReadTaskNumber(ini, s, "3");
            r.Yp = ReadTaskNumber(ini, s, "4");
            r.NumberW = kavro::text::leftChars(ini.ReadString(s, "5", ""), NumberWLength);
            r.Xw = ReadTaskNumber(ini, s, "7");
            r.Yw = ReadTaskNumber(ini, s, "8");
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
