#pragma once
// A raster folder of the legend.
#include <cstdint>

#include "map/legend/rootrasternode.h"

namespace kavro::legend {

// A raster folder (folder record of type 2).
class TFolderRasterNodeClass : public TRootRasterNodeClass {
public:
    TFolderRasterNodeClass(TTreeViewLayer& tree, TreeRow* row, const FolderRecord& folder);
    void BuildActions() override;
    void DropOn(TreeRow* target) override;
    void SetParentFolderId(std::int32_t id);
    void DeleteFolder();
};

}  // namespace kavro::legend
