/*
 * Runs one folder row of the project tree over its record in Tree.Folders. The record is the
 * source: LoadData copies it into the node, while moves, descriptions and deletion are written to
 * the store. Deleting a folder spares the projects below it, which are sent to the root row
 * through their own DropOn.
 */
#include "project/tree/projectfoldernode.h"

#include "platform/ini/initext.h"
#include "platform/ui/ui.h"
#include "project/tree/nodesupport.h"
#include "project/tree/projectnode.h"
#include "project/tree/projecttree.h"

namespace kavro::project {

TProjectFolderNodeClass::TProjectFolderNodeClass(ProjectTree& tree, const FolderRecord& record)
    : TRootProjectFolderNodeClass(tree) {
    FolderId = record.IdFolder;
    ParentFolderId = record.IdNFolder;
    FolderName = record.Nazwa;
}

void TProjectFolderNodeClass::UpdateImage() {
    ImageIndex = 1;
    TNodeClass::UpdateImage();
}

void TProjectFolderNodeClass::BuildActions() {
    Mode = Tree.Context.Mode;
    Actions.clear();
    Actions.push_back(nodes::action("Dodaj nowy folder", 1, [this] { AddFolder(); }));
    Actions.push_back(nodes::action("Dodaj nowy projekt", 252, [this] { AddNewProject(); }));
    Actions.push_back(Separator());
    Actions.push_back(nodes::action("Wczytaj kopię projektu", 258, [this] { LoadProjectCopy(); }));
    Actions.push_back(nodes::action("Wczytaj kopię wszystkich projektów ", 258, [this] { LoadAllProjectsCopy(); }));
    Actions.push_back(Separator());
    Actions.push_back(nodes::action("Usuń folder", 239, [this] { DeleteFolder(); }));
}

// When the record is gone, the caption and the ids keep their last values.
void TProjectFolderNodeClass::LoadData() {
    auto r = Tree.Folders.Find(FolderId);
    if (!r) return;
    FolderName = r->Nazwa;
    SetCaption(r->Nazwa);
    FolderId = r->IdFolder;
    ParentFolderId = r->IdNFolder;
}

bool TProjectFolderNodeClass::CanDrop() { return nodes::folderOf(Tree.Model.Focused()) != nullptr; }

void TProjectFolderNodeClass::DropOn(TreeRow* target) {
    auto* t = nodes::folderOf(target);
    if (!t || !Node) return;
    if (!Node->MoveTo(target)) return;  // not into itself or below itself
    nodes::guarded([&] { SetParentFolderId(t->FolderId); });
}

// The store is written first, so the node takes the new parent only if that write did not throw.
void TProjectFolderNodeClass::SetParentFolderId(std::int32_t v) {
    if (!Tree.Folders.Find(FolderId)) return;
    Tree.Folders.SetParent(FolderId, v);
    ParentFolderId = v;
}

void TProjectFolderNodeClass::DeleteFolder() {
    nodes::guarded([&] {
        if (!kavro::ui::askYesNo("Czy chcesz usunąć folder?")) return;
        if (Node->Count() > 0 && !kavro::ui::askYesNo("Folder nie jest pusty. Czy chcesz go napewno usunąć")) return;
        std::vector<TreeRow*> projects;
        std::vector<std::int32_t> folders;
        // NextInTree runs on past the subtree, so IsAncestorOf ends the walk. Rows are only
        // collected here, because moving them during the walk would change which row comes next.
        for (TreeRow* r = Node->Count() ? Node->Child(0) : nullptr; r && Node->IsAncestorOf(r); r = r->NextInTree()) {
            if (nodes::projectOf(r)) projects.push_back(r);
            if (auto* f = dynamic_cast<TProjectFolderNodeClass*>(r->Node())) folders.push_back(f->FolderId);
        }
        // The projects must leave the branch before the row is deleted, or they would go with it.
        for (TreeRow* p : projects) nodes::projectOf(p)->DropOn(Tree.RootRow);
        for (std::int32_t id : folders) Tree.Folders.Delete(id);
        DeleteFolderRecord();
        // The row is kept in a local and the tree is told first, since no member may be touched
        // once the node is destroyed.
        TreeRow* row = Node;
        Tree.Changed();
        row->Delete();  // this node goes with its row
    });
}

void TProjectFolderNodeClass::DeleteFolderRecord() { Tree.Folders.Delete(FolderId); }

std::vector<std::string> TProjectFolderNodeClass::GetDescription() {
    std::vector<std::string> lines;
    if (auto r = Tree.Folders.Find(FolderId))
        for (std::string_view l : kavro::ini::splitLines(r->Opis)) lines.emplace_back(l);
    return lines;
}

// Lines are joined with CR LF and none follows the last; GetDescription splits them again.
void TProjectFolderNodeClass::StoreDescription(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\r\n" : "") + lines[i];
    nodes::guarded([&] { Tree.Folders.SetDescription(FolderId, text); });
}

}  // namespace kavro::project
