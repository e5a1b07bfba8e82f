/*
 * Legend row of a view folder: the constructor sets up the row from the folder record and lists
 * its views, and a drop hands the row and the target's folder id to the shared move helper.
 */
#include "map/legend/folderviewnode.h"

#include "core/store/Ttabele.h"
#include "map/legend/nodesupport.h"
#include "map/legend/viewnode.h"
#include "platform/db/table.h"

namespace kavro::legend {

TFolderViewNodeClass::TFolderViewNodeClass(TTreeViewLayer& tree, TreeRow* row, const FolderRecord& folder)
    : TRootViewNodeClass(tree) {
    nodes::setUpNode(*this, row, folder.Nazwa, 1);
    FolderId = folder.IdFolder;
    ParentFolderId = folder.IdNFolder;
    FolderName = folder.Nazwa;
    ListViews();
}

void TFolderViewNodeClass::DropOn(TreeRow* target) {
    auto* n = target ? dynamic_cast<TRootViewNodeClass*>(target->Node()) : nullptr;
    if (!n || dynamic_cast<TViewNodeClass*>(n) || target == Node || Node->IsAncestorOf(target)) return;
    const std::int32_t id = n->FolderId;
    nodes::moveFolderRow(*this, tree_, target, id);
}

void TFolderViewNodeClass::SetParentFolderId(std::int32_t id) {
    // ParentFolderId follows the table: when the write is refused it keeps the old parent.
    if (nodes::setFolderParent(tree_.Table(), FolderId, id)) ParentFolderId = id;
}

}  // namespace kavro::legend
