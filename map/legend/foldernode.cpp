/*
 * Gives a layer folder's row its menu and carries out renaming, moving and deleting. Renaming,
 * reparenting and deletion write the record first and change the caption, parent id or row only if
 * that worked. The layer node shares this class as a base, so code that means folders alone has to
 * rule layers out by a cast.
 */
#include "map/legend/foldernode.h"

#include <optional>

#include "core/edits/layeredits.h"
#include "core/store/Ttabele.h"
#include "map/legend/layernode.h"
#include "map/legend/nodesupport.h"
#include "platform/db/table.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"

namespace kavro::legend {

using kavro::db::Table;

TFolderNodeClass::TFolderNodeClass(TTreeViewLayer& tree, TreeRow* row) : TRootFolderNodeClass(tree, row) {
    SetLevel(1);
}

TFolderNodeClass::TFolderNodeClass(TTreeViewLayer& tree, TreeRow* row, const FolderRecord& folder)
    : TRootFolderNodeClass(tree, row) {
    SetLevel(1);
    SetCaption(folder.Nazwa);
    FolderId = folder.IdFolder;
    ParentFolderId = folder.IdNFolder;
    BuildActions();
}

// Puts the folder's own entries between the shared head and tail. The entries capture `this`, so
// they may be run only while the node exists.
void TFolderNodeClass::BuildActions() {
    using kavro::project::Separator;
    Actions = layerMenuHead();
    const ActionList own = {
        nodes::entry("Zmień nazwę folderu", [this] { RenameFolder(); }),
        Separator(),
        nodes::entry("Dodaj warstwę", [this] { AddLayer(); }),
        Separator(),
        nodes::entry("Usuń folder", [this] { DeleteFolder(); }),
        Separator(),
    };
    Actions.insert(Actions.end(), own.begin(), own.end());
    appendLayerMenuTail(Actions);
}

bool TFolderNodeClass::CanDrop() {
    TreeRow* focused = tree_.Model().Focused();
    TNodeClass* n = focused ? focused->Node() : nullptr;
    return n && dynamic_cast<TRootFolderNodeClass*>(n) && !dynamic_cast<TLayerNodeClass*>(n);
}

void TFolderNodeClass::DropOn(TreeRow* target) {
    auto* n = target ? dynamic_cast<TRootFolderNodeClass*>(target->Node()) : nullptr;
    // Refusing the row itself and its descendants keeps the tree free of cycles: with A holding B,
    // A cannot be dropped on B.
    if (!n || dynamic_cast<TLayerNodeClass*>(n) || target == Node || Node->IsAncestorOf(target)) return;
    const std::int32_t id = n->FolderId;
    nodes::moveFolderRow(*this, tree_, target, id);
}

void TFolderNodeClass::SetParentFolderId(std::int32_t id) {
    if (nodes::setFolderParent(tree_.Table(), FolderId, id)) ParentFolderId = id;
}

void TFolderNodeClass::RenameFolder() {
    const std::optional<std::string> name = nodes::ask("Zmień nazwę folderu", "Podaj nową nazwę", "");
    if (!name) return;
    // Only records of type 1 are compared, ignoring case, so a folder of another type may bear the
    // same name.
    for (const FolderRecord& f : ReadFolders(tree_.Table()))
        if (f.Type == 1 && kavro::text::equalsNoCase(f.Nazwa, *name)) {
            kavro::ui::showInformation("Folder o takiej nazwie już istnieje");
            return;
        }
    kavro::edits::FolderRowChange change;
    change.Name = *name;
    if (nodes::writeFolder(tree_.Table(), FolderId, change)) {
        SetCaption(*name);
        tree_.Model().Changed();
    }
}

bool TFolderNodeClass::DeleteRow() { return nodes::deleteFolderRecord(tree_.Table(), FolderId); }

void TFolderNodeClass::DeleteFolder() {
    if (!nodes::confirm("Czy chcesz usunąć folder?")) return;
    TreeRow* own = Node;
    if (own->Count() > 0 && !nodes::confirm("Folder nie jest pusty. Czy chcesz usunąć całą zawartość tego folderu?"))
        return;
    std::vector<TreeRow*> gone;
    std::function<void(TreeRow*)> walk = [&](TreeRow* row) {
        for (int i = 0; i < row->Count(); ++i) {
            TreeRow* c = row->Child(i);
            // Layers are tested first because a layer would also pass the folder cast below.
            if (auto* layer = dynamic_cast<TLayerNodeClass*>(c->Node())) {
                // Rows are only collected during the walk; deleting them here would shift the
                // indexes the loop still has to visit.
                if (layer->DeleteRow()) gone.push_back(c);
            } else if (c->Count() == 0) {
                if (auto* folder = dynamic_cast<TFolderNodeClass*>(c->Node()); folder && folder->DeleteRow())
                    gone.push_back(c);
            } else {
                walk(c);
            }
        }
    };
    walk(own);
    // Held in a local because own->Delete() below destroys this node, after which its tree_ member
    // can no longer be read.
    TTreeViewLayer& tree = tree_;
    const bool empty = own->Count() == 0;
    tree.NotifyMapWindow();
    // No collected row lies inside another, since the walk does not enter a layer and collected
    // folders have no children, so each pointer is still valid when its turn comes.
    for (TreeRow* r : gone) r->Delete();
    if (empty && DeleteRow()) own->Delete();  // this node goes with its row
    tree.Model().Changed();
}

}  // namespace kavro::legend
