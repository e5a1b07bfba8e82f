#pragma once
// The nodes of the legend's rows: the layer root "WARSTWY", layer folders,
// layers, the raster roots "RASTRY" (of the map and of each layer), raster
// folders and rasters, the codes "KODY" and the data set of a layer, the
// data-set folders "BAZY DANYCH", the view folders and views "WIDOKI". A node keeps a copy of its record; each command
// writes the record first, then updates the node and tells the map window.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "map/legend/legendtree.h"

namespace kavro::legend {

class TRootCodeNodeClass;
class TZbiorDanychNodeClass;

// The codes that owik assigns to layer `nr`, in the order of owik.
std::vector<std::int32_t> CodesOfLayer(Ttabele& table, std::int32_t nr);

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

protected:
    TTreeViewLayer& tree_;
};

// A layer folder (folder record of type 1).
class TFolderNodeClass : public TRootFolderNodeClass {
public:
    TFolderNodeClass(TTreeViewLayer& tree, TreeRow* row, const FolderRecord& folder);
    void BuildActions() override;
    bool CanDrop() override;
    void Reload() override {}
    void DropOn(TreeRow* target) override;
    void SetParentFolderId(std::int32_t id) override;
    void RenameFolder();
    void DeleteFolder();
    // Deletes the folder's record; true when it went.
    virtual bool DeleteRow();

protected:
    // For the layer node, which has no folder record.
    TFolderNodeClass(TTreeViewLayer& tree, TreeRow* row);
};

// A layer (a row of opis).
class TLayerNodeClass : public TFolderNodeClass {
public:
    TLayerNodeClass(TTreeViewLayer& tree, TreeRow* row, std::int32_t nr);

    std::int32_t Nr = 0;
    std::string Name;
    bool Visible = false, Selectable = false, Editable = false, Printable = true;
    char Kind = 0;
    std::int32_t Colour = 0, LineType = 257, FillPattern = 0;
    bool HasDataSet = false;
    TZbiorDanychNodeClass* DataSetNode = nullptr;
    TRootCodeNodeClass* CodesNode = nullptr;
    TreeRow* RastersNode = nullptr;

    void UpdateImage() override;
    void BuildActions() override;
    ActionList GetActions() override;
    // Rereads the layer's record (by Nr) and rebuilds the child rows.
    void LoadData() override;
    bool CanDrop() override;
    void DropOn(TreeRow* target) override;
    // 1..12 the icon: editable; 12..30 the check box: visibility; 30..70 the
    // line sample: colour and line type; 70..110 the fill sample (when set).
    void DoubleClickAt(int x) override;
    void SetParentFolderId(std::int32_t id) override;
    void ZoomToLayers() override;
    bool DeleteRow() override;
    void ShowProperties(int) override;

    bool IsEditable();
    void SetVisible(bool visible);
    void SetSelectable(bool selectable);
    void SetPrintable(bool printable);
    void SetEditable(bool editable);
    void SetColour(std::int32_t colour);
    void SetLineType(std::int32_t code);
    void SetFillPattern(std::int32_t pattern);
    void Refresh() { LoadData(); }
    // The layer's "KODY", made (as the last child row) when it has none.
    TRootCodeNodeClass* GetCodesNode();
    void SetCodesNode(TRootCodeNodeClass* node) { CodesNode = node; }
    TreeRow* AddDataSetRow(bool forPoints);
    // "Nowy zbiór danych": for objects (shown from the next reload) or for
    // points (shown, focused and selected at once).
    void NewObjectDataSet();
    void NewPointDataSet();

    // These act on every selected layer row when several are selected.
    void ShowLayer();
    void HideLayer();
    void MakeSelectable();
    void MakeUnselectable();
    void MakeEditable();
    void MakeNotEditable();
    void EditColourAndLineType();
    void EditFillPattern();
    void SetKind(int kind);  // 0 parcels, 1 land use, 2 buildings, 3 other
    void RenameLayer();
    void DeleteLayer();
    void ClearContent();

private:
    void forSelected(const std::function<void(TLayerNodeClass&)>& f);
    bool severalSelected() const;
};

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
    // Rasters chosen in a file dialog join the map's list under this node.
    void AddRaster();
    void FitRaster();

protected:
    void setRasters(bool visible);
    TTreeViewLayer& tree_;
};

// A raster folder (folder record of type 2).
class TFolderRasterNodeClass : public TRootRasterNodeClass {
public:
    TFolderRasterNodeClass(TTreeViewLayer& tree, TreeRow* row, const FolderRecord& folder);
    void BuildActions() override;
    void DropOn(TreeRow* target) override;
    void SetParentFolderId(std::int32_t id);
    void DeleteFolder();
};

// One raster of the map's raster list.
class TRasterNodeClass : public TRootRasterNodeClass {
public:
    TRasterNodeClass(TTreeViewLayer& tree, TreeRow* row, std::int32_t layerNr, TLRaster* raster);
    TLRaster* Raster = nullptr;
    std::string FileName;
    bool Found = false;

    void UpdateImage() override;
    void BuildActions() override;
    ActionList GetActions() override;
    bool CanDrop() override;
    void DropOn(TreeRow* target) override;
    // 10..30 the check box: the raster shown or hidden.
    void DoubleClickAt(int x) override;
    void RefreshRow();
    void SetVisible(bool visible);
    void ShowRaster();
    void HideRaster();
    void RemoveFromMap();
    void UnbindFromLayer();
    // Removes the raster from the list; true when it was in it.
    bool RemoveFromList();
};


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

// A view folder (folder record of type 4).
class TFolderViewNodeClass : public TRootViewNodeClass {
public:
    TFolderViewNodeClass(TTreeViewLayer& tree, TreeRow* row, const FolderRecord& folder);
    bool CanDrop() override { return focusedIsViewFolder(); }
    // Onto the head or another view folder, never onto itself or below.
    void DropOn(TreeRow* target) override;
    void SetParentFolderId(std::int32_t id) override;
};

// A saved view.
class TViewNodeClass : public TRootViewNodeClass {
public:
    TViewNodeClass(TTreeViewLayer& tree, const std::string& fileName, TreeRow* row);
    std::string FileName;  // in the map folder, with ".wid"
    std::string ViewName;  // without it

    void BuildActions() override;
    bool CanDrop() override { return focusedIsViewFolder(); }
    void DropOn(TreeRow* target) override;
    void LoadView();
    // After the question the file goes, and so does the row.
    void DeleteView();
    // The view's folder written into its file ("" for the head: the key goes).
    void SetFolderName(const std::string& folder);
};

// "BAZY DANYCH" and its folders (folder records of type 3).
class TRootDataNodeClass : public TNodeClass {
public:
    TRootDataNodeClass(TTreeViewLayer& tree, TreeRow* row);
    std::int32_t FolderId = 0;
    std::int32_t ParentFolderId = 0;
    void BuildActions() override;
    void AddFolder();

protected:
    explicit TRootDataNodeClass(TTreeViewLayer& tree) : tree_(tree) {}
    TTreeViewLayer& tree_;
};

class TFolderDataNodeClass : public TRootDataNodeClass {
public:
    TFolderDataNodeClass(TTreeViewLayer& tree, TreeRow* row, const FolderRecord& folder);
};

// The data set of a layer, a child of the layer's row.
class TZbiorDanychNodeClass : public TNodeClass {
public:
    TZbiorDanychNodeClass(TTreeViewLayer& tree, bool forPoints, TreeRow* row);
    bool ForPoints = false;
    void BuildActions() override;
    // The main window's data panel shows the set of the layer above.
    void OpenDataSet();

private:
    TTreeViewLayer& tree_;
};

// "KODY": the codes that owik assigns to one layer.
class TRootCodeNodeClass : public TNodeClass {
public:
    TRootCodeNodeClass(TTreeViewLayer& tree, std::int32_t layerNumber, TreeRow* row);
    ~TRootCodeNodeClass() override;
    std::int32_t LayerNumber = 0;
    void BuildActions() override { Actions.clear(); }
    // A row for every code of the layer, in the order of owik.
    void LoadData() override;
    void Reload() override;

private:
    TTreeViewLayer& tree_;
};

// One code of a layer; dragged onto another layer's row or "KODY" it moves
// there with its points.
class TCodeNodeClass : public TNodeClass {
public:
    TCodeNodeClass(TTreeViewLayer& tree, std::int32_t code, TreeRow* row);
    std::int32_t Code = 0;
    void BuildActions() override { Actions.clear(); }
    bool CanDrop() override;
    void DropOn(TreeRow* target) override;

private:
    TRootCodeNodeClass* head() const;
    TTreeViewLayer& tree_;
};

}  // namespace kavro::legend
