#pragma once
// A layer folder of the legend.
#include <cstdint>

#include "map/legend/rootfoldernode.h"

namespace kavro::legend {

// A layer folder (folder record of type 1).
class TFolderNodeClass : public TRootFolderNodeClass {
public:
    TFolderNodeClass(TTreeViewLayer& tree, TreeRow* row, const FolderRecord& folder);
    void BuildActions() override;
    bool CanDrop() override;
    void Reload() override {}
    void DropOn(TreeRow* target) override;
    void SetParentFolderId(std::int32_t id) override;
    void RenameFolder();
    void DeleteFolder();
    // Deletes the folder's record; true when it went.
    virtual bool DeleteRow();

protected:
    // For the layer node, which has no folder record.
    TFolderNodeClass(TTreeViewLayer& tree, TreeRow* row);
};

}  // namespace kavro::legend
