/*
 * Loads, deletes and refiles a saved map view from its row in the legend tree. The view lives as a
 * file in the map folder, so a drop on a folder row also rewrites the folder key in that file.
 * Faults of the ini file end in a message and do not leave SetFolderName.
 */
#include "map/legend/viewnode.h"

#include <filesystem>

#include "core/store/Ttabele.h"
#include "map/legend/nodesupport.h"
#include "platform/db/table.h"
#include "platform/ini/inifile.h"
#include "platform/ui/ui.h"

namespace kavro::legend {

TViewNodeClass::TViewNodeClass(TTreeViewLayer& tree, const std::string& fileName, TreeRow* row)
    : TRootViewNodeClass(tree), FileName(fileName) {
    // The last four characters go as the extension: "plan.wid" shows as "plan". A name of four
    // characters or fewer stays whole.
    ViewName = fileName.size() > 4 ? fileName.substr(0, fileName.size() - 4) : fileName;
    nodes::setUpNode(*this, row, ViewName, 5);
}

void TViewNodeClass::BuildActions() {
    Actions = {nodes::entry("Wczytaj widok", [this] { LoadView(); }),
               nodes::entry("Usuń widok", [this] { DeleteView(); })};
    for (TMyAction& a : Actions) a.ImageIndex = 233;
}

void TViewNodeClass::LoadView() {
    if (tree_.Hooks.LoadView) tree_.Hooks.LoadView(FileName);
    tree_.ReloadAllLayerRows();
}

void TViewNodeClass::DeleteView() {
    if (!nodes::confirm("Czy napewno chcesz usunąć widok z mapy?")) return;
    std::error_code ec;
    std::filesystem::remove(nodes::mapFile(tree_.Table(), FileName), ec);
    // Node->Delete() destroys this object, so the steps after it may not read tree_; the local
    // reference stays valid.
    TTreeViewLayer& tree = tree_;
    tree.NotifyMapWindow();
    Node->Delete();  // this node goes with its row
    tree.Model().Changed();
}

void TViewNodeClass::SetFolderName(const std::string& folder) {
    try {
        TIniFile ini(nodes::mapFile(tree_.Table(), FileName));
        if (folder.empty()) ini.DeleteKey(nodes::kViewSection, "folder");
        else
            ini.WriteString(nodes::kViewSection, "folder", folder);
    } catch (const kavro::IniError& e) {
        kavro::ui::showError(e.what());
    }
}

void TViewNodeClass::DropOn(TreeRow* target) {
    auto* n = target ? dynamic_cast<TRootViewNodeClass*>(target->Node()) : nullptr;
    // A view is itself a TRootViewNodeClass, so the first cast accepts it; the second keeps a view
    // from landing under another view.
    if (!n || dynamic_cast<TViewNodeClass*>(n)) return;
    if (!Node->MoveTo(target, 0)) return;
    // The head has no folder record: the view then names no folder.
    if (n->FolderId == 0) SetFolderName("");
    else
        for (const FolderRecord& f : ReadFolders(tree_.Table()))
            if (f.IdFolder == n->FolderId) SetFolderName(f.Nazwa);
    tree_.Model().Changed();
    tree_.NotifyMapWindow();
}

}  // namespace kavro::legend
