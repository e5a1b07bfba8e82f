#pragma once
// A code of a layer in the legend.
#include <cstdint>

#include "map/legend/legendtree.h"

namespace kavro::legend {

class TRootCodeNodeClass;

// One code of a layer; dragged onto another layer's row or "KODY" it moves
// there with its points.
class TCodeNodeClass : public TNodeClass {
public:
    TCodeNodeClass(TTreeViewLayer& tree, std::int32_t code, TreeRow* row);
    std::int32_t Code = 0;
    void BuildActions() override { Actions.clear(); }
    bool CanDrop() override;
    void DropOn(TreeRow* target) override;

private:
    TRootCodeNodeClass* head() const;
    TTreeViewLayer& tree_;
};

}  // namespace kavro::legend
