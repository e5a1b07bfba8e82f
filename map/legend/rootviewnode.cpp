/*
 * Builds the view branch of the legend, whose rows come from files in the map folder and not from
 * a table. ListViews fills a node by comparing the folder named in each file with FolderName, and
 * AddView writes that name for a new view, so both must agree on it.
 */
#include "map/legend/rootviewnode.h"

#include <algorithm>
#include <filesystem>

#include "core/store/Ttabele.h"
#include "map/legend/nodesupport.h"
#include "map/legend/viewnode.h"
#include "platform/db/table.h"
#include "platform/text/codepage.h"

namespace kavro::legend {

TRootViewNodeClass::TRootViewNodeClass(TTreeViewLayer& tree, TreeRow* row) : tree_(tree) {
    nodes::setUpNode(*this, row, nodes::kViewsHead, 57);
}

void TRootViewNodeClass::BuildActions() {
    Actions = {nodes::entry("Dodaj folder", [this] { AddFolder(); }),
               nodes::entry("Dodaj widok", [this] { AddView(); })};
    for (TMyAction& a : Actions) a.ImageIndex = 233;
}

bool TRootViewNodeClass::focusedIsViewFolder() const {
    TreeRow* f = tree_.Model().Focused();
    TNodeClass* n = f ? f->Node() : nullptr;
    // Views derive from this class too, so the cast alone would let them through; the exact type
    // check keeps them out. The null test has to come first, because typeid of a dereferenced null
    // pointer throws.
    return n && typeid(*n) != typeid(TViewNodeClass) && dynamic_cast<TRootViewNodeClass*>(n);
}

void TRootViewNodeClass::AddFolder() { nodes::addFolderRecord(tree_, FolderId, 4); }

void TRootViewNodeClass::AddView() {
    if (!tree_.Hooks.SaveView) return;
    const std::string file = tree_.Hooks.SaveView();
    // No file name means no view to show, so no row is made.
    if (file.empty()) return;
    // A view saved in a folder is kept there when the branch is built anew.
    TViewNodeClass* v =
        nodes::addNodeRow(Node, [&](TreeRow* row) { return std::make_unique<TViewNodeClass>(tree_, file, row); });
    if (FolderId != 0) v->SetFolderName(FolderName);
    tree_.Model().Changed();
}

void TRootViewNodeClass::ListViews() {
    Ttabele& t = tree_.Table();
    std::vector<std::string> files;
    std::error_code ec;
    // A folder that cannot be opened yields the end iterator and so no rows, without an exception.
    for (std::filesystem::directory_iterator it(t.MapFolder(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code fe;
        if (nodes::endsWithWid(name) && !it->is_directory(fe)) files.push_back(name);
    }
    // Directory order is unspecified, hence the sort. It compares bytes: "Zet.wid" comes before
    // "alfa.wid".
    std::sort(files.begin(), files.end());
    for (const std::string& f : files) {
        if (!kavro::text::equalsNoCase(nodes::viewFolderOf(nodes::mapFile(t, f)), FolderName)) continue;
        nodes::addNodeRow(Node, [&](TreeRow* row) { return std::make_unique<TViewNodeClass>(tree_, f, row); });
    }
}

}  // namespace kavro::legend
