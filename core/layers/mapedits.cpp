/*
 * Holds the two sets of replaceable functions through which layer operations reach object editing
 * and the data sets. The object functions are required and are asked for beforehand with
 * RequireObjectEdits; the data set functions are optional, and a missing one is passed over.
 */
#include "core/layers/mapedits.h"

#include "platform/ui/ui.h"

namespace kavro::layers {

ObjectEditHooks& EditHooks() {
    static ObjectEditHooks hooks;
    return hooks;
}

DataSetHooks& DataSetHooksInForce() {
    static DataSetHooks hooks;
    return hooks;
}

namespace detail {

bool RequireObjectEdits() {
    // Both functions are demanded together, so a caller that passes this test may use either.
    if (EditHooks().DeleteObject && EditHooks().ClearLayer) return true;
    kavro::ui::showError("Usuwanie obiektów mapy nie jest dostępne: operacja na warstwie nie została wykonana.");
    return false;
}

void DeleteObject(Ttabele& table, std::int32_t idO, bool deleteRow, bool deleteHelpers) {
    EditHooks().DeleteObject(table, idO, deleteRow, deleteHelpers);
}

void ClearLayer(Ttabele& table, const std::string& layerName) { EditHooks().ClearLayer(table, layerName); }

bool CreateLayerDataSet(Ttabele& table, std::int32_t nr, int kind) {
    const auto& create = DataSetHooksInForce().CreateLayerDataSet;
    // Without a function installed the answer is true, so the layer operation goes on without a
    // data set.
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
