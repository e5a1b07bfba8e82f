#pragma once
// A layer of the legend.
#include <cstdint>
#include <functional>
#include <string>

#include "map/legend/foldernode.h"

namespace kavro::legend {

class TRootCodeNodeClass;
class TZbiorDanychNodeClass;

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

}  // namespace kavro::legend
