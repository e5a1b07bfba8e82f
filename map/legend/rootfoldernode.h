#pragma once
// The layer root "WARSTWY" of the legend.
#include <cstdint>

#include "map/legend/legendtree.h"

namespace kavro::legend {

// Root "WARSTWY" and the base of the folder and layer nodes.
class TRootFolderNodeClass : public TNodeClass {
public:
    TRootFolderNodeClass(TTreeViewLayer& tree, TreeRow* row);
    std::int32_t FolderId = 0;
    std::int32_t ParentFolderId = 0;

    void BuildActions() override;
    bool CanDrop() override { return false; }
    void Reload() override { tree_.RebuildLayers(); }

    virtual void SetParentFolderId(std::int32_t id) { ParentFolderId = id; }
    void SetLayersVisible(bool visible);
    void SetLayersSelectable(bool selectable);
    // The line-style dialog from line type 0 and colour 0; every layer below
    // takes the colour, and the line type unless it is 0.
    void SetLayersColourAndLineType();
    // "Dodaj folder": a name no layer folder has becomes a folder here.
    void AddFolder();
    // "Dodaj warstwę": a new layer in this folder; a taken name is refused.
    void AddLayer();
    virtual void ZoomToLayers();
    // "Usuń puste warstwy": the layers below without points, objects, texts
    // or rasters, in the list; the checked ones go, in one transaction.
    void DeleteEmptyLayers();
    // "Właściwości": the statistics of the layers below.
    void ShowProperties(int) override;
    // "Importuj z ... > CAD": the drawing through the hook, then the layer
    // branch rebuilt and the map window told.
    void ImportCad();

protected:
    // The entries of the root's and the folders' menus up to "Dodaj folder",
    // and from "Pokaż całość" to "Właściwości".
    ActionList layerMenuHead();
    void appendLayerMenuTail(ActionList& actions);

    TTreeViewLayer& tree_;
};

}  // namespace kavro::legend
