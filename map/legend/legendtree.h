#pragma once
// The legend's tree without its widgets: the rows of one map's layer branch
// "WARSTWY" (layer folders and layers) and raster branch "RASTRY" (raster
// folders and rasters), each row carrying a node of the tree node model.
// Every change made through a node goes straight into the map tables (and
// the raster list into MAPA.INI); the map window is then told through the
// hooks. Between the two stand the computation tasks of the table's project
// folder ("Obliczenia"); after them the data-set folders ("BAZY DANYCH") and
// the saved views of the map folder ("WIDOKI"). The frame Tfrmlegendaf shows this tree.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "project/tree/treecontext.h"
#include "project/tree/treemodel.h"
#include "settings/optiondefaults.h"

class Ttabele;
struct TLRaster;

namespace kavro::legend {

using kavro::project::ActionList;
using kavro::project::TMyAction;
using kavro::project::TNodeClass;
using kavro::project::TreeRow;
using kavro::project::TTreeModel;

class TLayerNodeClass;
class TRasterNodeClass;

// What the legend needs of its map window.
struct LegendHooks {
    // The map window rereads its layer state and redraws.
    std::function<void()> NotifyMapWindow;
    // The line-style dialog: in the start values, out the chosen ones.
    std::function<bool(std::int32_t& lineType, std::int32_t& colour)> EditLayerLineStyle;
    // The fill dialog: in and out the pattern number (wzor).
    std::function<bool(std::int32_t& pattern)> EditLayerFillStyle;
    // The map shows the layers of these names whole.
    std::function<void(const std::vector<std::string>& names)> ZoomMapToLayers;
    // The main window's computation windows, for the "Obliczenia" rows.
    kavro::project::TreeShell Shell;
    // "Dodaj widok": the map window saves its view under a name it asks;
    // the view's file name ("<name>.wid"), empty when cancelled.
    std::function<std::string()> SaveView;
    // "Wczytaj widok": the map window shows the view of that file name.
    std::function<void(const std::string& fileName)> LoadView;
    // "Otwórz zbiór": the main window's data panel shows layer nr's data set.
    std::function<void(std::int32_t nr)> OpenDataSet;
    // "Exportuj do ... > XML-GML": layer nr's areas as a GML file; none: not offered.
    std::function<void(std::int32_t nr)> ExportLayerGml;
    // "Importuj z ... > Działki EwMapa": EWMAPA parcel blocks of a text file
    // onto layer nr through the import wizard; none: not offered.
    std::function<void(std::int32_t nr)> ImportLayerEwmapaParcels;
    // The root's "Importuj z ... > CAD": a drawing read into the map; true
    // when anything was imported. None: not offered.
    std::function<bool()> ImportCad;
    // "Lista warstw": the names with their checks; false when cancelled.
    std::function<bool(std::vector<std::pair<std::string, bool>>& items)> ChooseLayers;
    // "Właściwości": the statistics of these layers are shown.
    std::function<void(const std::vector<std::int32_t>& layers)> ShowLayerProperties;
    // Opens a new raster fitting window.
    std::function<void()> FitRaster;
    // An open-file dialog choosing several files ("Name|*.ext|..." filter);
    // empty when cancelled.
    std::function<std::vector<std::string>(const std::string& defaultExtension, const std::string& filter)>
        ChooseFiles;
    // An open-file dialog choosing one file; empty when cancelled.
    std::function<std::string(const std::string& defaultExtension, const std::string& filter)> ChooseFile;
    // "Właściwości" of a raster: the dialog "Opis rastra" shows the two texts.
    std::function<void(const std::string& parameters, const std::string& description)> ShowRasterDescription;
    // The decimal places of coordinates of the program options, for the
    // raster description.
    int XYDecimals = kavro::options::defaults::XYDecimals;
};

// A record of the folder table.
struct FolderRecord {
    std::int32_t IdFolder = 0;
    std::int32_t IdNFolder = 0;
    std::string Nazwa;
    int Type = 0;  // 1 layers, 2 rasters, 3 data sets, 4 views
};
std::vector<FolderRecord> ReadFolders(Ttabele& table);

class TTreeViewLayer {
public:
    // Builds the layer and the raster branch; the layer root is expanded.
    TTreeViewLayer(Ttabele& table, LegendHooks hooks = {});
    ~TTreeViewLayer();
    TTreeViewLayer(const TTreeViewLayer&) = delete;
    TTreeViewLayer& operator=(const TTreeViewLayer&) = delete;

    Ttabele& Table() { return table_; }
    TTreeModel& Model() { return model_; }
    LegendHooks Hooks;
    void NotifyMapWindow() {
        if (Hooks.NotifyMapWindow) Hooks.NotifyMapWindow();
    }

    TreeRow* LayersRoot() const { return layersRoot_; }
    TreeRow* ComputationsRoot() const { return computationsRoot_; }
    TreeRow* RastersRoot() const { return rastersRoot_; }
    TreeRow* DataRoot() const { return dataRoot_; }
    TreeRow* ViewsRoot() const { return viewsRoot_; }

    void RebuildLayers();
    void RebuildRasters();
    // Rows for a folder record or a layer under their folder's row: sorted,
    // before the first sibling of the same class whose text sorts after the
    // name (by character codes); else as the last child.
    TreeRow* AddLayerFolderRow(const FolderRecord& folder, bool sorted);
    TreeRow* AddRasterFolderRow(const FolderRecord& folder, bool sorted);
    TreeRow* AddDataFolderRow(const FolderRecord& folder, bool sorted);
    TreeRow* AddViewFolderRow(const FolderRecord& folder, bool sorted);
    TreeRow* AddLayerRow(std::int32_t nr, bool sorted);
    // The row of the folder of that id in its branch; the branch's root when
    // none.
    TreeRow* FindLayerFolderRow(std::int32_t id) const;
    TreeRow* FindRasterFolderRow(std::int32_t id) const;
    TreeRow* FindDataFolderRow(std::int32_t id) const;
    TreeRow* FindViewFolderRow(std::int32_t id) const;
    // The double click: a focused view row loads its view.
    void OpenFocusedView();
    // Reloads the layer rows of layer `nr` (of every layer for nr 0) from
    // the layer table.
    void RefreshLayerRows(std::int32_t nr);
    void RefreshZeroLayerRow() { RefreshLayerRows(1); }
    void ReloadAllLayerRows() { RefreshLayerRows(0); }
    // The rows of a raster file go: the first under the layers, the first in
    // the raster branch.
    void RemoveRasterRows(const std::string& fileName);
    // The row of the raster under a layer goes.
    void RemoveLayerRasterRow(const TLRaster* raster);
    void AddMainRasterRow(TLRaster* raster);
    void RefreshRasterRows(const TLRaster* raster);

    // The layer nodes below a row (depth first), and the row of layer `nr`.
    std::vector<TLayerNodeClass*> LayerNodesBelow(TreeRow* row) const;
    TLayerNodeClass* LayerNode(std::int32_t nr) const;
    // The selected rows' layer nodes in selection order.
    std::vector<TLayerNodeClass*> SelectedLayerNodes() const;

private:
    void buildLayerFolders();
    void buildLayers();
    void buildComputations();
    void buildRasters();
    void buildDataFolders();
    void buildViewFolders();
    template <class NodeT> TreeRow* addFolderRow(TreeRow* parent, const FolderRecord& folder, bool sorted);

    Ttabele& table_;
    TTreeModel model_;
    TreeRow* layersRoot_ = nullptr;
    TreeRow* computationsRoot_ = nullptr;
    TreeRow* rastersRoot_ = nullptr;
    TreeRow* dataRoot_ = nullptr;
    TreeRow* viewsRoot_ = nullptr;
};

}  // namespace kavro::legend
