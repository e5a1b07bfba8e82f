#pragma once
// The raster roots "RASTRY" of the legend (of the map and of each layer).
#include <cstdint>

#include "map/legend/legendtree.h"

namespace kavro::legend {

// "RASTRY": of the map (layer 0) or of one layer.
class TRootRasterNodeClass : public TNodeClass {
public:
    TRootRasterNodeClass(TTreeViewLayer& tree, TreeRow* row, std::int32_t layerNr);
    std::int32_t FolderId = 0;
    std::int32_t ParentFolderId = 0;
    std::int32_t LayerNr = 0;

    void BuildActions() override;
    bool CanDrop() override;
    // Rows for the rasters of the list that belong here.
    void AddRasterRows();
    TreeRow* AddRasterRow(TLRaster* raster);
    void ShowRasters() { setRasters(true); }
    void HideRasters() { setRasters(false); }
    void RemoveRasters();
    void AddRasterFolder();
    // "Aktualizuj scieżki rastrów": every raster whose file is missing is
    // looked for by its file name in the table's project folder and its
    // "raster" and "rastry" folders; the list is written and the map told.
    void UpdateRasterPaths();
    // Rasters chosen in a file dialog join the map's list under this node.
    void AddRaster();
    void FitRaster();

protected:
    // The entries of the raster roots' and folders' menus from the visibility
    // to "Usuń rastry z tego folderu".
    ActionList rasterMenu();
    void setRasters(bool visible);
    TTreeViewLayer& tree_;
};

}  // namespace kavro::legend
