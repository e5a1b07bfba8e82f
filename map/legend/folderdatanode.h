#pragma once
// A data-set folder of the legend.
#include "map/legend/rootdatanode.h"

namespace kavro::legend {

class TFolderDataNodeClass : public TRootDataNodeClass {
public:
    TFolderDataNodeClass(TTreeViewLayer& tree, TreeRow* row, const FolderRecord& folder);
};

}  // namespace kavro::legend
