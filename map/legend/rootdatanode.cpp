/*
 * Heads the data-set branch; its single menu entry adds a type 3 folder under FolderId, which is 0
 * for the head itself.
 */
#include "map/legend/rootdatanode.h"

#include "map/legend/nodesupport.h"

namespace kavro::legend {

TRootDataNodeClass::TRootDataNodeClass(TTreeViewLayer& tree, TreeRow* row) : tree_(tree) {
    nodes::setUpNode(*this, row, "BAZY DANYCH", 57);
}

void TRootDataNodeClass::BuildActions() {
    Actions = {nodes::entry("Dodaj folder", [this] { AddFolder(); })};
    Actions[0].ImageIndex = 233;
}

void TRootDataNodeClass::AddFolder() { nodes::addFolderRecord(tree_, FolderId, 3); }

}  // namespace kavro::legend
