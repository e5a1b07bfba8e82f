#pragma once
// What the layer edits need of the data-set module: the layers' data sets,
// through hooks that core/datasets installs (InstallDataSetHooks). The
// detail functions are internal to core/edits.
#include <cstdint>
#include <functional>

class Ttabele;

namespace kavro::layers {

// Layer data sets. Until they are installed layers change kind without
// getting a data set, and no set is topped up.
struct DataSetHooks {
    // Ttabele.CreateLayerDataSet: false (the user told why) when not made.
    std::function<bool(Ttabele&, std::int32_t nr, int kind)> CreateLayerDataSet;
    std::function<void(Ttabele&, std::int32_t nr)> FillPointDataSet;
    // Frees the main window's data-set frame when it shows layer `nr`.
    std::function<void(Ttabele&, std::int32_t nr)> FreeDataSetFrame;
};
DataSetHooks& DataSetHooksInForce();

namespace detail {

bool CreateLayerDataSet(Ttabele& table, std::int32_t nr, int kind);
void FillPointDataSet(Ttabele& table, std::int32_t nr);
void FreeDataSetFrame(Ttabele& table, std::int32_t nr);

}  // namespace detail
}  // namespace kavro::layers
