#pragma once
// The codes "KODY" of a layer in the legend.
#include <cstdint>
#include <vector>

#include "map/legend/legendtree.h"

namespace kavro::legend {

// The codes that owik assigns to layer `nr`, in the order of owik.
std::vector<std::int32_t> CodesOfLayer(Ttabele& table, std::int32_t nr);

// "KODY": the codes that owik assigns to one layer.
class TRootCodeNodeClass : public TNodeClass {
public:
    TRootCodeNodeClass(TTreeViewLayer& tree, std::int32_t layerNumber, TreeRow* row);
    ~TRootCodeNodeClass() override;
    std::int32_t LayerNumber = 0;
    void BuildActions() override { Actions.clear(); }
    // A row for every code of the layer, in the order of owik.
    void LoadData() override;
    void Reload() override;

private:
    TTreeViewLayer& tree_;
};

}  // namespace kavro::legend
