#pragma once
// A view folder of the legend.
#include <cstdint>

#include "map/legend/rootviewnode.h"

namespace kavro::legend {

// A view folder (folder record of type 4).
class TFolderViewNodeClass : public TRootViewNodeClass {
public:
    TFolderViewNodeClass(TTreeViewLayer& tree, TreeRow* row, const FolderRecord& folder);
    bool CanDrop() override { return focusedIsViewFolder(); }
    // Onto the head or another view folder, never onto itself or below.
    void DropOn(TreeRow* target) override;
    void SetParentFolderId(std::int32_t id) override;
};

}  // namespace kavro::legend
