#pragma once
// What the nodes of the legend share: menu entries, questions, the one-row
// writes of layer and folder records, the rows of new nodes and the view
// files.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/edits/folderrows.h"
#include "core/edits/layerrows.h"
#include "core/store/Ttabele.h"
#include "map/legend/legendtree.h"
#include "platform/ui/ui.h"

namespace kavro::legend::nodes {

TMyAction entry(const char* caption, std::function<void()> run, int group = 0);
// The header of the submenu of a group.
TMyAction header(const char* caption, int group);

// A yes/no question; true for yes.
bool confirm(const std::string& text);
// The text typed; nullopt when nothing was typed or the dialog was cancelled.
std::optional<std::string> ask(const std::string& caption, const std::string& prompt, const std::string& initial);

// Writes the change of one layer's record found by Nr; false when it is
// missing or the engine fails (shown).
bool writeLayer(Ttabele& t, std::int32_t nr, const kavro::edits::LayerRowChange& change);
// The same for one folder record found by its id.
bool writeFolder(Ttabele& t, std::int32_t id, const kavro::edits::FolderRowChange& change);

// "Dodaj folder" of every branch: a name that a folder of the type has
// already does nothing.
TreeRow* addFolderRecord(TTreeViewLayer& tree, std::int32_t parent, int type);
bool deleteFolderRecord(Ttabele& t, std::int32_t id);
// The folder record `id` moved under folder `parent`.
bool setFolderParent(Ttabele& t, std::int32_t id, std::int32_t parent);

// A folder node's row moved under `target`, the folder `folderId`; the
// record follows, the tree and the map window are told.
template <class FolderNode>
void moveFolderRow(FolderNode& node, TTreeViewLayer& tree, TreeRow* target, std::int32_t folderId) {
    if (!node.Node->MoveTo(target, 0)) return;
    node.SetParentFolderId(folderId);
    tree.Model().Changed();
    tree.NotifyMapWindow();
}

// A new last child row of `parent` with the node that `make(row)` makes.
template <class Make>
auto addNodeRow(TreeRow* parent, Make&& make) {
    TreeRow* row = parent->AddChild();
    auto node = make(row);
    auto* made = node.get();
    row->Text = node->Caption;
    row->SetNode(std::move(node));
    return made;
}

// The first steps of a node made on its row: attached, its actions, its
// caption and its image.
void setUpNode(TNodeClass& node, TreeRow* row, const std::string& caption, int image);

// The views: *.wid files of the map folder, whose key "folder" of section
// "Mapa" names the view folder that holds them.
inline constexpr const char* kViewsHead = "WIDOKI";
inline constexpr const char* kViewSection = "Mapa";
std::string mapFile(Ttabele& t, const std::string& name);
bool endsWithWid(const std::string& name);
// The folder a view file names; the head's name when it names none.
std::string viewFolderOf(const std::string& path);

}  // namespace kavro::legend::nodes
