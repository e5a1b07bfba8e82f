/*
 * Fills the "RASTRY" branches of the legend tree and carries out their menu commands. A node owns
 * no rasters: they live in the table's RasterChain, and the node's LayerNr and Caption decide
 * which of them get a row under it. Commands change the chain or its rasters first and tell the
 * map window afterwards, so the window is not told of a half-done change. Those that work on a
 * whole branch gather the raster nodes below it before touching any of them.
 */
#include "map/legend/rootrasternode.h"

#include <algorithm>
#include <filesystem>

#include "core/store/Ttabele.h"
#include "core/store/neighbours.h"
#include "map/legend/folderrasternode.h"
#include "map/legend/nodesupport.h"
#include "map/legend/rasternode.h"
#include "platform/db/table.h"
#include "platform/fs/fs.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"

namespace kavro::legend {

TRootRasterNodeClass::TRootRasterNodeClass(TTreeViewLayer& tree, TreeRow* row, std::int32_t layerNr)
    : LayerNr(layerNr), tree_(tree) {
    AttachNode(row);
    SetCaption("RASTRY");
    // LayerNr must be set by now, since the menu depends on it. A virtual call made in a
    // constructor stays in this class, so a derived class has to build its own menu in its own
    // constructor.
    BuildActions();
    UpdateImage();
}

// The entries capture this, so they must not be run once the node is gone.
ActionList TRootRasterNodeClass::rasterMenu() {
    using kavro::project::Separator;
    return {
        nodes::entry("Ustaw rastry w tym folderze na widoczne", [this] { ShowRasters(); }),
        nodes::entry("Ustaw rastry w tym folderze na nie widoczne", [this] { HideRasters(); }),
        Separator(),
        nodes::entry("Dodaj raster", [this] { AddRaster(); }),
        nodes::entry("Usuń rastry z tego folderu", [this] { RemoveRasters(); }),
    };
}

void TRootRasterNodeClass::BuildActions() {
    using kavro::project::Separator;
    Actions = {nodes::entry("Wpasuj raster", [this] { FitRaster(); }), Separator()};
    const ActionList common = rasterMenu();
    Actions.insert(Actions.end(), common.begin(), common.end());
    // The path update runs over the whole chain, not one layer's rasters, so only the map's root
    // offers it. Counting separators, the map's root ends up with 13 entries and a layer's root
    // with 9.
    if (LayerNr == 0) {
        Actions.push_back(Separator());
        Actions.push_back(nodes::entry("Dodaj folder", [this] { AddRasterFolder(); }));
        Actions.push_back(Separator());
        Actions.push_back(nodes::entry("Aktualizuj scieżki rastrów", [this] { UpdateRasterPaths(); }));
    }
    Actions.push_back(Separator());
    Actions.push_back(nodes::entry("Odśwież", [this] { tree_.RebuildRasters(); }));
}

// The focused row decides. Nothing focused or a raster gives false; a folder is judged by this
// node's LayerNr, but a root by its own, so a focused root of layer 5 refuses even when this node
// belongs to the map.
bool TRootRasterNodeClass::CanDrop() {
    TreeRow* focused = tree_.Model().Focused();
    TNodeClass* n = focused ? focused->Node() : nullptr;
    if (!n || dynamic_cast<TRasterNodeClass*>(n)) return false;
    if (dynamic_cast<TFolderRasterNodeClass*>(n)) return LayerNr == 0;
    auto* root = dynamic_cast<TRootRasterNodeClass*>(n);
    return root && root->LayerNr == 0;
}

void TRootRasterNodeClass::AddRasterRows() {
    for (const auto& r : tree_.Table().RasterChain) {
        bool here = false;
        // The map's branch sorts by folder name and ignores the raster's layer: a raster of layer
        // 3 without a folder gets a row under the map's root as well as under the root of layer 3.
        if (LayerNr == 0) {
            here = kavro::text::equalsNoCase(Caption, "RASTRY") ? r->LegendFolder.empty()
                                                                  : kavro::text::equalsNoCase(Caption, r->LegendFolder);
        } else {
            here = r->Layer == LayerNr;
        }
        if (here) AddRasterRow(r.get());
    }
}

TreeRow* TRootRasterNodeClass::AddRasterRow(TLRaster* raster) {
    return nodes::addNodeRow(Node, [&](TreeRow* row) {
               return std::make_unique<TRasterNodeClass>(tree_, row, LayerNr, raster);
           })->Node;
}

void TRootRasterNodeClass::setRasters(bool visible) {
    std::vector<TRasterNodeClass*> rasters;
    // NextInTree goes down into subfolders too, and the walk ends at the first row that is no
    // longer below this node. Without children it does not start.
    for (TreeRow* r = Node->Count() ? Node->Child(0) : nullptr; r && Node->IsAncestorOf(r); r = r->NextInTree())
        if (auto* n = dynamic_cast<TRasterNodeClass*>(r->Node())) rasters.push_back(n);
    for (TRasterNodeClass* n : rasters) n->SetVisible(visible);
    tree_.NotifyMapWindow();
    tree_.Model().Changed();
}

void TRootRasterNodeClass::RemoveRasters() {
    if (!nodes::confirm("Czy chcesz usunąć wszystkie rastry z tego folderu i wszystkich podfolderow?")) return;
    std::vector<TRasterNodeClass*> rasters;
    for (TreeRow* r = Node->Count() ? Node->Child(0) : nullptr; r && Node->IsAncestorOf(r); r = r->NextInTree())
        if (auto* n = dynamic_cast<TRasterNodeClass*>(r->Node())) rasters.push_back(n);
    // The names are copied while the nodes are still there. The second pass works from these
    // copies and a local reference to the tree, so it needs neither the raster nodes nor this one
    // once rows begin to go.
    std::vector<std::string> files;
    for (TRasterNodeClass* n : rasters) {
        files.push_back(n->FileName);
        n->RemoveFromList();
    }
    TTreeViewLayer& tree = tree_;
    for (const std::string& f : files) tree.RemoveRasterRows(f);
    tree.NotifyMapWindow();
}

void TRootRasterNodeClass::AddRasterFolder() { nodes::addFolderRecord(tree_, FolderId, 2); }

void TRootRasterNodeClass::UpdateRasterPaths() {
    Ttabele& t = tree_.Table();
    if (t.RasterChain.empty()) return;
    for (const std::unique_ptr<TLRaster>& r : t.RasterChain) {
        std::error_code ec;
        // With an error code exists does not throw; a path that cannot be checked counts as
        // missing and is searched for.
        if (!r || std::filesystem::exists(r->FullFileName, ec)) continue;
        // The name after the last separator, also of a path written on Windows.
        const std::size_t cut = r->FullFileName.find_last_of("/\\");
        // "C:\mapy\plan.rcf" gives "plan.rcf", tried in the project folder, then in "raster/",
        // then in "rastry/". The first regular file found wins.
        const std::string file = cut == std::string::npos ? r->FullFileName : r->FullFileName.substr(cut + 1);
        if (file.empty()) continue;
        for (const char* folder : {"", "raster/", "rastry/"}) {
            const std::string candidate = kavro::fs::resolveNoCase(t.ProjectFolder(), folder + file);
            if (!std::filesystem::is_regular_file(candidate, ec)) continue;
            PointRasterAtFile(*r, candidate);
            tree_.RefreshRasterRows(r.get());
            break;
        }
    }
    t.SaveRasterList();
    tree_.NotifyMapWindow();
}

void TRootRasterNodeClass::FitRaster() {
    if (tree_.Hooks.FitRaster) tree_.Hooks.FitRaster();
}

void TRootRasterNodeClass::AddRaster() {
    if (!tree_.Hooks.ChooseFiles) return;
    const std::vector<std::string> files = tree_.Hooks.ChooseFiles("rcf", "Pliki RCF|*.rcf|Pliki TIF|*.tif");
    TTreeViewLayer& tree = tree_;
    Ttabele& t = tree.Table();
    for (const std::string& file : files) {
        const bool there = std::any_of(t.RasterChain.begin(), t.RasterChain.end(), [&](const auto& r) {
            return r && kavro::text::equalsNoCase(r->FullFileName, file);
        });
        if (there) {
            kavro::ui::showInformation("Raster " + file + " jest już na mapie");
            continue;
        }
        const std::filesystem::path path(file);
        const std::string folder = path.parent_path().string() + "/";
        // The name loses everything from its last '.'; without one it is empty.
        std::string name = path.filename().string();
        const std::size_t dot = name.rfind('.');
        // "plan.v2.rcf" gives "plan.v2"; ".rcf" gives an empty name and is passed over like a file
        // without a dot.
        name = dot == std::string::npos ? std::string() : name.substr(0, dot);
        TLRaster* r = name.empty() ? nullptr : OpenRasterIntoChain(t.RasterChain, name, folder, LayerNr);
        if (!r) continue;
        // Stored the way AddRasterRows compares it, so that a rebuilt branch puts the raster under
        // the same node.
        r->LegendFolder = kavro::text::equalsNoCase(Caption, "RASTRY") ? std::string() : Caption;
        AddRasterRow(r);
        t.SaveRasterList();
        // A layer's raster also needs its row in the map's own branch; for layer 0 the row added
        // above is already that one.
        if (LayerNr > 0) tree.AddMainRasterRow(r);
        tree.NotifyMapWindow();
    }
    tree.Model().Changed();
}

}  // namespace kavro::legend
