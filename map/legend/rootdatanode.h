#pragma once
// The data-set folders "BAZY DANYCH" of the legend.
#include <cstdint>

#include "map/legend/legendtree.h"

namespace kavro::legend {

// "BAZY DANYCH" and its folders (folder records of type 3).
class TRootDataNodeClass : public TNodeClass {
public:
    TRootDataNodeClass(TTreeViewLayer& tree, TreeRow* row);
    std::int32_t FolderId = 0;
    std::int32_t ParentFolderId = 0;
    void BuildActions() override;
    void AddFolder();

protected:
    explicit TRootDataNodeClass(TTreeViewLayer& tree) : tree_(tree) {}
    TTreeViewLayer& tree_;
};

}  // namespace kavro::legend
