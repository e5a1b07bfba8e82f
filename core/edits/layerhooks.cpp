/*
 * Passes the layer edits' data-set requests on to hooks held in one process-wide struct. An empty
 * hook makes the call do nothing, and creation then reports success, so the kind change goes on.
 */
#include "core/edits/layerhooks.h"

namespace kavro::layers {

DataSetHooks& DataSetHooksInForce() {
    static DataSetHooks hooks;
    return hooks;
}

namespace detail {

bool CreateLayerDataSet(Ttabele& table, std::int32_t nr, int kind) {
    const auto& create = DataSetHooksInForce().CreateLayerDataSet;
    return !create || create(table, nr, kind);
}

void FillPointDataSet(Ttabele& table, std::int32_t nr) {
    if (const auto& fill = DataSetHooksInForce().FillPointDataSet) fill(table, nr);
}

void FreeDataSetFrame(Ttabele& table, std::int32_t nr) {
    if (const auto& free = DataSetHooksInForce().FreeDataSetFrame) free(table, nr);
}

}  // namespace detail
}  // namespace kavro::layers
