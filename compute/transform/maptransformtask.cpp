/*
 * Maps the fit kind and the adjustment rows to sections D1, D2 and so on of a task file, and back.
 * Opening the file and formatting a point are left to the shared fit-task functions; the callbacks
 * here decide which rows and keys are used.
 */
#include "compute/transform/maptransformtask.h"

#include "core/services/fittaskfile.h"

namespace kavro::transform {

namespace {

constexpr std::size_t NumberPLength = 11;
constexpr std::size_t NumberWLength = 7;

}  // namespace

bool WriteMapTransformTask(const std::string& path, const MapTransformTask& task, int xyDecimals) {
    return WriteFitTaskFile(path, task.kind != MapFitKind::Affine, [&](TBigIniFile& ini) {
        bool any = false;
        for (std::size_t i = 0; i < task.rows.size(); ++i) {
            const MapAdjustmentRow& r = task.rows[i];
            // The first row without Xp and Xw ends the list: with row 3 empty, a filled row 4 is
            // not written.
            if (!present(r.Xp) && !present(r.Xw)) break;
            const std::string s = "D" + std::to_string(i + 1);
            any = true;
            WriteFitTaskPoint(ini, s, {"1", "3", "4"}, xyDecimals, r.NumberP, r.Xp, r.Yp);
            WriteFitTaskPoint(ini, s, {"5", "7", "8"}, xyDecimals, r.NumberW, r.Xw, r.Yw);
        }
        return any;
    });
}

bool ReadMapTransformTask(const std::string& path, MapTransformTask& task) {
    MapTransformTask t;
    const bool read = ReadFitTaskFile(path, [&t](TBigIniFile& ini, bool helmert) {
        t.kind = helmert ? MapFitKind::Helmert : MapFitKind::Affine;
        for (std::size_t i = 0; i < t.rows.size(); ++i) {
            const std::string s = "D" + std::to_string(i + 1);
            MapAdjustmentRow& r = t.rows[i];
            ReadFitTaskPoint(ini, s, {"1", "3", "4"}, NumberPLength, r.NumberP, r.Xp, r.Yp);
            ReadFitTaskPoint(ini, s, {"5", "7", "8"}, NumberWLength, r.NumberW, r.Xw, r.Yw);
            if (!present(r.Xp) && !present(r.Xw)) {
                // The end row may have received a number or a Y, so it is cleared.
                r = MapAdjustmentRow{};
                break;
            }
        }
    });
    if (read) task = t;
    return read;
}

}  // namespace kavro::transform
