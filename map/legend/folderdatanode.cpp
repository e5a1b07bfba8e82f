/*
 * Sets up the node of one data-set folder, putting the record's name on the row and keeping its
 * two ids.
 */
#include "map/legend/folderdatanode.h"

#include "map/legend/nodesupport.h"

namespace kavro::legend {

TFolderDataNodeClass::TFolderDataNodeClass(TTreeViewLayer& tree, TreeRow* row, const FolderRecord& folder)
    : TRootDataNodeClass(tree) {
    nodes::setUpNode(*this, row, folder.Nazwa, 1);
    FolderId = folder.IdFolder;
    ParentFolderId = folder.IdNFolder;
}

}  // namespace kavro::legend
