/*
 * Assigns three hooks of the layer code to the global data set functions, through lambdas that
 * capture nothing and so hold no table between calls.
 */
#include "core/datasets/datasethooks.h"

#include "core/datasets/layerdatasets.h"
#include "core/edits/layerhooks.h"

namespace kavro::datasets {

void InstallDataSetHooks() {
    kavro::layers::DataSetHooks& hooks = kavro::layers::DataSetHooksInForce();
    hooks.CreateLayerDataSet = [](Ttabele& t, std::int32_t nr, int kind) { return ::CreateLayerDataSet(t, nr, kind); };
    hooks.FillPointDataSet = [](Ttabele& t, std::int32_t nr) { ::FillPointDataSet(t, nr); };
    hooks.FreeDataSetFrame = [](Ttabele& t, std::int32_t nr) { ::FreeDataSetFrameFor(t, nr); };
}

}  // namespace kavro::datasets
