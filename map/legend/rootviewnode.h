#pragma once
// The views "WIDOKI" of the legend.
#include <cstdint>
#include <string>

#include "map/legend/legendtree.h"

namespace kavro::legend {

// "WIDOKI" and the base of the view folders and views. Views are the *.wid
// files of the map folder; the key "folder" of their section "Mapa" names
// the view folder that holds them (none: the head).
class TRootViewNodeClass : public TNodeClass {
public:
    TRootViewNodeClass(TTreeViewLayer& tree, TreeRow* row);
    std::int32_t FolderId = 0;
    std::int32_t ParentFolderId = 0;
    std::string FolderName = "WIDOKI";

    void BuildActions() override;
    bool CanDrop() override { return false; }
    void AddFolder();
    // "Dodaj widok": the map window saves its view; the new view's row goes
    // here (and a folder's name into its file).
    void AddView();
    // Rows for the views whose folder name is this node's (without regard
    // to case), by file name.
    void ListViews();
    virtual void SetParentFolderId(std::int32_t id) { ParentFolderId = id; }

protected:
    explicit TRootViewNodeClass(TTreeViewLayer& tree) : tree_(tree) {}
    // Whether the focused row (the drop target) is the view head or a view folder.
    bool focusedIsViewFolder() const;
    TTreeViewLayer& tree_;
};

}  // namespace kavro::legend
