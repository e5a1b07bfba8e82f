#pragma once
// The data set of a layer in the legend.
#include "map/legend/legendtree.h"

namespace kavro::legend {

// The data set of a layer, a child of the layer's row.
class TZbiorDanychNodeClass : public TNodeClass {
public:
    TZbiorDanychNodeClass(TTreeViewLayer& tree, bool forPoints, TreeRow* row);
    bool ForPoints = false;
    void BuildActions() override;
    // The main window's data panel shows the set of the layer above.
    void OpenDataSet();

private:
    TTreeViewLayer& tree_;
};

}  // namespace kavro::legend
