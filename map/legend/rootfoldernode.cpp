/*
 * Runs the "WARSTWY" branch and the commands that act on a whole folder of layers. The bulk
 * commands take their layers from LayerNodesBelow, so they work on what the tree holds at that
 * moment, then mark the model changed and tell the map window. Windows and map actions are reached
 * through the tree's hooks, and a command whose hook is not set skips that step. New layers and
 * folders are written to the table before their rows are added.
 */
#include "map/legend/rootfoldernode.h"

#include <algorithm>
#include <optional>

#include "core/edits/layercommands.h"
#include "core/edits/layeredits.h"
#include "core/edits/pointedits.h"
#include "core/layers/layers.h"
#include "core/store/Ttabele.h"
#include "map/legend/layernode.h"
#include "map/legend/layerproperties.h"
#include "map/legend/nodesupport.h"
#include "platform/db/table.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"

namespace kavro::legend {

using kavro::db::DbError;
using kavro::db::Table;

TRootFolderNodeClass::TRootFolderNodeClass(TTreeViewLayer& tree, TreeRow* row) : tree_(tree) {
    AttachNode(row);
    SetLevel(0);
    SetCaption("WARSTWY");
    BuildActions();
    UpdateImage();
}

ActionList TRootFolderNodeClass::layerMenuHead() {
    using kavro::project::Separator;
    return {
        nodes::entry("Ustaw warstwy w tym folderze na widoczne", [this] { SetLayersVisible(true); }),
        nodes::entry("Ustaw warstwy w tym folderze na niewidoczne", [this] { SetLayersVisible(false); }),
        Separator(),
        nodes::entry("Ustaw warstwy w tym folderze na wybieralne", [this] { SetLayersSelectable(true); }),
        nodes::entry("Ustaw warstwy w tym folderze na niewybieralne", [this] { SetLayersSelectable(false); }),
        Separator(),
        nodes::entry("Ustaw kolor i typ lini dla warstw w tym folderze", [this] { SetLayersColourAndLineType(); }),
        Separator(),
        nodes::entry("Dodaj folder", [this] { AddFolder(); }),
    };
}

void TRootFolderNodeClass::appendLayerMenuTail(ActionList& actions) {
    using kavro::project::Separator;
    const ActionList tail = {
        nodes::entry("Pokaż całość", [this] { ZoomToLayers(); }),
        Separator(),
        nodes::entry("Usuń puste warstwy", [this] { DeleteEmptyLayers(); }),
        Separator(),
        nodes::entry("Właściwości", [this] { ShowProperties(0); }),
    };
    actions.insert(actions.end(), tail.begin(), tail.end());
}

void TRootFolderNodeClass::BuildActions() {
    using kavro::project::Separator;
    Actions = layerMenuHead();
    Actions.push_back(nodes::entry("Dodaj warstwę", [this] { AddLayer(); }));
    Actions.push_back(Separator());
    appendLayerMenuTail(Actions);
    Actions.push_back(Separator());
    // The hook is tested when the menu is built, so it must be set before this node is created, or
    // BuildActions has to run again, for the CAD entry to appear.
    if (tree_.Hooks.ImportCad) {
        Actions.push_back(nodes::header("Importuj z ... ", 2));
        Actions.push_back(nodes::entry("CAD", [this] { ImportCad(); }, 2));
        Actions.push_back(Separator());
    }
    Actions.push_back(nodes::entry("Odśwież", [this] { Reload(); }));
}

void TRootFolderNodeClass::ImportCad() {
    // The branch is reloaded only when the import reports success.
    if (!tree_.Hooks.ImportCad || !tree_.Hooks.ImportCad()) return;
    Reload();
    tree_.NotifyMapWindow();
}

void TRootFolderNodeClass::SetLayersVisible(bool visible) {
    for (TLayerNodeClass* n : tree_.LayerNodesBelow(Node)) n->SetVisible(visible);
    tree_.Model().Changed();
    tree_.NotifyMapWindow();
}

void TRootFolderNodeClass::SetLayersSelectable(bool selectable) {
    for (TLayerNodeClass* n : tree_.LayerNodesBelow(Node)) n->SetSelectable(selectable);
    tree_.Model().Changed();
    tree_.NotifyMapWindow();
}

void TRootFolderNodeClass::SetLayersColourAndLineType() {
    // A line type of 0 coming back means that each layer keeps its own, while the colour is
    // applied in every case, 0 included.
    std::int32_t lineType = 0, colour = 0;
    if (tree_.Hooks.EditLayerLineStyle && tree_.Hooks.EditLayerLineStyle(lineType, colour))
        for (TLayerNodeClass* n : tree_.LayerNodesBelow(Node)) {
            n->SetColour(colour);
            if (lineType != 0) n->SetLineType(lineType);
        }
    tree_.Model().Changed();
    tree_.NotifyMapWindow();
}

void TRootFolderNodeClass::AddFolder() { nodes::addFolderRecord(tree_, FolderId, 1); }

void TRootFolderNodeClass::AddLayer() {
    const std::optional<std::string> name = nodes::ask("Nowa warstwa", "Podaj nazwe", "");
    if (!name) return;
    Ttabele& t = tree_.Table();
    // A layer number of 0 means that no layer has this name; any other result is a duplicate and
    // stops the command before anything is written.
    if (kavro::layers::FindLayerNr(t, *name) != 0) {
        kavro::ui::showError("Warstwa o podanej nazwie już istnieje");
        return;
    }
    std::int32_t nr = 0;
    // The leading :: is needed: without it the name would resolve to this member function. The
    // call hands back the new layer's number in nr, which the next steps use to find the record.
    if (!::AddLayer(t, *name, 0, 257, nr)) return;
    const std::int32_t folder = FolderId;
    // The new record is put into this folder before its row is added; under the head, where
    // FolderId is 0, no second write is needed.
    if (folder != 0) nodes::writeLayer(t, nr, {.Folder = folder});
    tree_.AddLayerRow(nr, true);
}

void TRootFolderNodeClass::ZoomToLayers() {
    std::vector<std::string> names;
    for (TLayerNodeClass* n : tree_.LayerNodesBelow(Node)) names.push_back(n->Caption);
    if (!names.empty() && tree_.Hooks.ZoomMapToLayers) tree_.Hooks.ZoomMapToLayers(names);
}

// The argument is ignored; the layers come from the tree below this node.
void TRootFolderNodeClass::ShowProperties(int) {
    std::vector<std::int32_t> layers;
    for (TLayerNodeClass* n : tree_.LayerNodesBelow(Node)) layers.push_back(n->Nr);
    if (tree_.Hooks.ShowLayerProperties) tree_.Hooks.ShowLayerProperties(layers);
}

// Works in three stages: collect the layers without elements, let the user untick some, then
// delete the records and afterwards the rows. Cancelling the choice, or finding no empty layer,
// changes nothing.
void TRootFolderNodeClass::DeleteEmptyLayers() {
    Ttabele& t = tree_.Table();
    std::vector<TLayerNodeClass*> empty;
    {
        TLayerProperties counts(t);
        for (TLayerNodeClass* n : tree_.LayerNodesBelow(Node))
            if (counts.ElementCount(n->Nr) == 0) empty.push_back(n);
    }
    if (empty.empty() || !tree_.Hooks.ChooseLayers) return;
    // The sort has to come before the items are built, because afterwards a check is tied to its
    // layer by position alone. Names equal but for case keep their order in the tree.
    std::stable_sort(empty.begin(), empty.end(), [](const TLayerNodeClass* a, const TLayerNodeClass* b) {
        return kavro::text::compareNoCase(a->Name, b->Name) < 0;
    });
    std::vector<std::pair<std::string, bool>> items;
    // Each layer starts ticked, so confirming at once deletes them all.
    for (const TLayerNodeClass* n : empty) items.emplace_back(n->Name, true);
    if (!tree_.Hooks.ChooseLayers(items)) return;
    TTreeViewLayer& tree = tree_;
    std::vector<TreeRow*> gone;
    try {
        // The layers chosen go in one edit.
        kavro::edits::PointMapScope scope(t);
        // The hook must keep the order of the items: items[i] decides about empty[i]. The second
        // bound stops the loop if the list comes back shorter. Rows are only noted here, since the
        // records may still fail to be committed.
        for (std::size_t i = 0; i < empty.size() && i < items.size(); ++i)
            if (items[i].second && empty[i]->DeleteRow()) gone.push_back(empty[i]->Node);
        scope.commit();
    } catch (const DbError& e) {
        kavro::ui::showError(e.message());
        // After a failure the noted rows are forgotten, so none leaves the tree, not even one
        // whose DeleteRow had already succeeded.
        gone.clear();
    }
    for (TreeRow* r : gone) r->Delete();  // this node's row is never among them
    if (!gone.empty()) tree.RefreshZeroLayerRow();
    tree.NotifyMapWindow();
    tree.Model().Changed();
}

}  // namespace kavro::legend
