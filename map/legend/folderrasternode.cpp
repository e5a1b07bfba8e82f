/*
 * Legend row of a raster folder, built on the raster root node with layer number 0. The
 * constructor copies the folder record into the node, then builds the menu and the child rows.
 * Drops and reparenting go through the nodes helpers, and DeleteFolder walks the subtree, removes
 * records and rasters, and may end by destroying the node itself.
 */
#include "map/legend/folderrasternode.h"

#include "core/store/Ttabele.h"
#include "map/legend/nodesupport.h"
#include "map/legend/rasternode.h"
#include "platform/db/table.h"

namespace kavro::legend {

TFolderRasterNodeClass::TFolderRasterNodeClass(TTreeViewLayer& tree, TreeRow* row, const FolderRecord& folder)
    : TRootRasterNodeClass(tree, row, 0) {
    SetLevel(1);
    SetCaption(folder.Nazwa);
    FolderId = folder.IdFolder;
    ParentFolderId = folder.IdNFolder;
    BuildActions();
    AddRasterRows();
}

void TFolderRasterNodeClass::BuildActions() {
    using kavro::project::Separator;
    Actions = rasterMenu();
    Actions.push_back(Separator());
    Actions.push_back(nodes::entry("Dodaj folder", [this] { AddRasterFolder(); }));
    Actions.push_back(nodes::entry("Usuń folder", [this] { DeleteFolder(); }));
}

void TFolderRasterNodeClass::DropOn(TreeRow* target) {
    TNodeClass* n = target ? target->Node() : nullptr;
    auto* root = dynamic_cast<TRootRasterNodeClass*>(n);
    if (!root || dynamic_cast<TRasterNodeClass*>(n) || root->LayerNr != 0) return;
    // A folder moved into its own subtree would hang below itself, so the target may be neither
    // this row nor one under it.
    if (target == Node || Node->IsAncestorOf(target)) return;
    const std::int32_t id = root->FolderId;
    nodes::moveFolderRow(*this, tree_, target, id);
}

void TFolderRasterNodeClass::SetParentFolderId(std::int32_t id) {
    if (nodes::setFolderParent(tree_.Table(), FolderId, id)) ParentFolderId = id;
}

void TFolderRasterNodeClass::DeleteFolder() {
    if (!nodes::confirm("Czy chcesz usunąć folder?")) return;
    TreeRow* own = Node;
    if (own->Count() > 0 && !nodes::confirm("Folder nie jest pusty. Czy chcesz usunąć całą zawartość tego folderu?"))
        return;
    std::vector<std::string> files;
    std::vector<TreeRow*> gone;
    // The walk deletes no rows: that would shift the later children under the running index and
    // skip one. Rows to remove wait in gone, raster files in files.
    std::function<void(TreeRow*)> walk = [&](TreeRow* row) {
        for (int i = 0; i < row->Count(); ++i) {
            TreeRow* c = row->Child(i);
            if (auto* raster = dynamic_cast<TRasterNodeClass*>(c->Node())) {
                files.push_back(raster->FileName);
                raster->RemoveFromList();
            } else if (c->Count() == 0) {
                if (auto* folder = dynamic_cast<TFolderRasterNodeClass*>(c->Node());
                    folder && nodes::deleteFolderRecord(tree_.Table(), folder->FolderId))
                    gone.push_back(c);
            } else {
                walk(c);
            }
        }
    };
    walk(own);
    // Taken out of the node because own->Delete() below destroys it; the calls after that must not
    // read a member.
    TTreeViewLayer& tree = tree_;
    // Once these rows are gone, a folder that held only empty subfolders counts 0 children and can
    // go too.
    for (TreeRow* r : gone) r->Delete();
    const std::int32_t id = FolderId;
    // A folder that held rasters keeps its row (theirs go below) until next time.
    if (own->Count() == 0 && nodes::deleteFolderRecord(tree.Table(), id)) own->Delete();  // this node goes with its row
    for (const std::string& f : files) tree.RemoveRasterRows(f);
    tree.NotifyMapWindow();
}

}  // namespace kavro::legend
