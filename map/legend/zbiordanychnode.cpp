/*
 * Offers the data set of a layer as a child row in the legend, and opens it through the tree's
 * hook.
 */
#include "map/legend/zbiordanychnode.h"

#include "map/legend/layernode.h"
#include "map/legend/nodesupport.h"

namespace kavro::legend {

TZbiorDanychNodeClass::TZbiorDanychNodeClass(TTreeViewLayer& tree, bool forPoints, TreeRow* row)
    : ForPoints(forPoints), tree_(tree) {
    nodes::setUpNode(*this, row, forPoints ? "Zbiór danych dla punktów" : "Zbiór danych dla obiektów", 15);
}

void TZbiorDanychNodeClass::BuildActions() {
    Actions = {nodes::entry("Otwórz zbiór", [this] { OpenDataSet(); })};
    Actions[0].ImageIndex = 8;
    Actions[0].Tag = 1;
}

void TZbiorDanychNodeClass::OpenDataSet() {
    // The layer number is read from the parent row at click time. With no row, a parent that is no
    // layer, or an unset hook, nothing happens.
    TreeRow* parent = Node ? Node->Parent() : nullptr;
    auto* layer = parent ? dynamic_cast<TLayerNodeClass*>(parent->Node()) : nullptr;
    if (layer && tree_.Hooks.OpenDataSet) tree_.Hooks.OpenDataSet(layer->Nr);
}

}  // namespace kavro::legend
