/*
 * Forwards each map hook of a point store to the operation of the same name in pointedits.h, with
 * its arguments unchanged.
 */
#include "core/edits/pointhooks.h"

#include "core/edits/pointedits.h"

namespace kavro::edits {

PointStoreHooks MapPointHooks() {
    // The lambdas capture nothing and take the table with each call, so one set of hooks can serve
    // several tables.
    PointStoreHooks h;
    h.SetPointCode = [](Ttabele& t, std::int32_t id, std::int32_t code, bool onlyLookup) {
        return SetPointCode(t, id, code, onlyLookup);
    };
    h.MovePoint = [](Ttabele& t, std::int32_t id, double x, double y) { MovePoint(t, id, x, y); };
    h.DetachPoint = [](Ttabele& t, std::int32_t id, std::int32_t layer, bool withDataSet) {
        DetachPoint(t, id, layer, withDataSet);
    };
    h.UpdatePointDataSetRow = [](Ttabele& t, std::int32_t id, std::int32_t layer, const std::string& number, double x,
                                 double y, double hv, bool numberMode) {
        UpdatePointDataSetRow(t, id, layer, number, x, y, hv, numberMode);
    };
    return h;
}

}  // namespace kavro::edits
