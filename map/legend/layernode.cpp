/*
 * Legend row of one layer, whose fields mirror the layer's record in the table. LoadData rereads
 * that record by Nr and rebuilds the child rows: data set, codes, rasters. The Set methods write
 * the record and update the fields; the menu commands wrap them, some acting on the whole
 * selection, and then tell the tree model and the map window. Commands such as SetKind and
 * DeleteLayer destroy this node on the way, so they hold the tree by a local reference.
 */
#include "map/legend/layernode.h"

#include <optional>

#include "core/datasets/layerdatasets.h"
#include "core/edits/layercommands.h"
#include "core/edits/layeredits.h"
#include "core/edits/layerorder.h"
#include "core/edits/maptexts.h"
#include "core/edits/pointedits.h"
#include "core/layers/layers.h"
#include "core/store/Ttabele.h"
#include "map/legend/nodesupport.h"
#include "map/legend/rootcodenode.h"
#include "map/legend/rootrasternode.h"
#include "map/legend/zbiordanychnode.h"
#include "platform/db/table.h"
#include "platform/ui/ui.h"

namespace kavro::legend {

using kavro::db::DbError;
using kavro::db::Table;

namespace {

constexpr const char* kDestroyQuestion =
    "Wszystkie obiekty i napisy na tej warstwie zostaną zniszczone. Czy chcesz kontynuować?";

}  // namespace

// Only the name and folder are read here. The flags, kind, colours and child rows keep their
// defaults until LoadData runs, and without a record the caption is not set either.
TLayerNodeClass::TLayerNodeClass(TTreeViewLayer& tree, TreeRow* row, std::int32_t nr) : TFolderNodeClass(tree, row) {
    Nr = nr;
    SetLevel(2);
    BuildActions();
    if (const std::optional<kavro::layers::LayerState> s = kavro::layers::ReadLayerState(tree.Table(), nr)) {
        SetCaption(s->Name);
        Name = s->Name;
        FolderId = s->FolderId;
    }
}

void TLayerNodeClass::UpdateImage() {
    // Each kind owns a pair of images, the second for a selectable layer. Kind 'u' gives 2, so the
    // index is 14, or 15 when selectable; an unlisted kind gives 10 or 11.
    const int kind = Kind == 'd' ? 1 : Kind == 'u' ? 2 : Kind == 'b' ? 3 : 0;
    ImageIndex = 10 + kind * 2 + (Selectable ? 1 : 0);
    if (Node) Node->ImageIndex = ImageIndex;
}

void TLayerNodeClass::LoadData() {
    const std::optional<kavro::layers::LayerState> s = kavro::layers::ReadLayerState(tree_.Table(), Nr);
    // Without a record the row, its children and its fields stay as they were.
    if (!s) return;
    // Deleting the child rows takes their nodes along, so the three pointers to them are cleared
    // before use. A stale CodesNode would make GetCodesNode return a dead node instead of building
    // a new one.
    Node->DeleteChildren();
    RastersNode = nullptr;
    SetCaption(s->Name);
    Name = s->Name;
    FolderId = s->FolderId;
    Visible = s->Visible;
    Selectable = s->Selectable;
    Editable = s->Editable;
    Printable = !s->NotPrinted;
    Kind = s->Kind;
    Colour = s->Colour;
    LineType = s->LineType;
    FillPattern = s->Pattern;
    DataSetNode = nullptr;
    CodesNode = nullptr;
    if (s->DataSet) AddDataSetRow(s->PointDataSet);
    if (!CodesOfLayer(tree_.Table(), Nr).empty()) GetCodesNode();
    TRootRasterNodeClass* r =
        nodes::addNodeRow(Node, [&](TreeRow* row) { return std::make_unique<TRootRasterNodeClass>(tree_, row, Nr); });
    // The row pointer is kept, not the node. The rasters' root is added even when the layer has no
    // raster.
    RastersNode = r->Node;
    r->AddRasterRows();
    UpdateImage();
}

void TLayerNodeClass::BuildActions() {
    using kavro::project::Separator;
    // The captions double as keys: GetActions compares them letter for letter, including the dots
    // and the trailing blank of the headers. A caption changed here must be changed there too, or
    // its rule stops applying.
    Actions = {
        nodes::entry("Ustaw warstwę edytowalną", [this] { MakeEditable(); }),
        nodes::entry("Ustaw warstwę nieedytowalną", [this] { MakeNotEditable(); }),
        Separator(),
        nodes::entry("Ustaw warstwę widoczną", [this] { ShowLayer(); }),
        nodes::entry("Ustaw warstwę niewidoczną", [this] { HideLayer(); }),
        Separator(),
        nodes::entry("Ustaw kolor i typ lini", [this] { EditColourAndLineType(); }),
        nodes::entry("Ustaw wzór wypełnienia", [this] { EditFillPattern(); }),
        Separator(),
        nodes::entry("Ustaw warstwę wybieralną", [this] { MakeSelectable(); }),
        nodes::entry("Ustaw warstwę niewybieralna", [this] { MakeUnselectable(); }),
        Separator(),
        nodes::header("Ustaw jako... ", 1),
        nodes::entry("Ustaw jako działki", [this] { SetKind(0); }, 1),
        nodes::entry("Ustaw jako budynki", [this] { SetKind(2); }, 1),
        nodes::entry("Ustaw jako użytki", [this] { SetKind(1); }, 1),
        nodes::entry("Ustaw jako inna", [this] { SetKind(3); }, 1),
        Separator(),
        nodes::entry("Pokaż całość", [this] { ZoomToLayers(); }),
        Separator(),
        nodes::entry("Czyść warstwę", [this] { ClearContent(); }),
        nodes::entry("Zmień nazwę", [this] { RenameLayer(); }),
        Separator(),
        nodes::entry("Usuń warstwę", [this] { DeleteLayer(); }),
        Separator(),
        nodes::header("Nowy zbiór danych.... ", 3),
        nodes::entry("Dla obiektów", [this] { NewObjectDataSet(); }, 3),
        nodes::entry("Dla punktów", [this] { NewPointDataSet(); }, 3),
        Separator(),
        nodes::header("Exportuj do ... ", 4),
        nodes::entry("XML-GML", [this] { if (tree_.Hooks.ExportLayerGml) tree_.Hooks.ExportLayerGml(Nr); }, 4),
        nodes::header("Importuj z ... ", 5),
        nodes::entry("Działki EwMapa",
                     [this] {
                         if (tree_.Hooks.ImportLayerEwmapaParcels) tree_.Hooks.ImportLayerEwmapaParcels(Nr);
                     },
                     5),
        Separator(),
        nodes::entry("Ustaw drukowalną", [this] { SetPrintable(true); }),
        nodes::entry("Ustaw niedrukowalną", [this] { SetPrintable(false); }),
        Separator(),
        nodes::entry("Właściwości", [this] { ShowProperties(0); }),
    };
}

bool TLayerNodeClass::severalSelected() const { return tree_.Model().Selection().size() > 1; }

// Filters the full list on each call, so the menu follows the current flags and hooks without
// being rebuilt. With several rows selected only the six captions named below pass; with one, a
// caption without a rule is shown.
ActionList TLayerNodeClass::GetActions() {
    const bool several = severalSelected();
    ActionList out;
    for (const TMyAction& a : Actions) {
        const std::string& c = a.Caption;
        bool shown = true;
        if (several)
            shown = c == "Ustaw warstwę widoczną" || c == "Ustaw warstwę niewidoczną" || c == "Ustaw kolor i typ lini" ||
                    c == "Ustaw warstwę wybieralną" || c == "Ustaw warstwę niewybieralna" || c == "Usuń warstwę";
        else if (c == "Ustaw warstwę edytowalną") shown = !Editable;
        else if (c == "Ustaw warstwę nieedytowalną") shown = Editable && Visible;
        else if (c == "Ustaw warstwę widoczną") shown = !Visible;
        else if (c == "Ustaw warstwę niewidoczną") shown = Visible;
        else if (c == "Ustaw warstwę wybieralną") shown = !Selectable;
        else if (c == "Ustaw warstwę niewybieralna") shown = Selectable;
        else if (c == "Nowy zbiór danych.... ") shown = !HasDataSet;
        else if (c == "Exportuj do ... " || c == "XML-GML") shown = static_cast<bool>(tree_.Hooks.ExportLayerGml);
        else if (c == "Importuj z ... " || c == "Działki EwMapa")
            shown = static_cast<bool>(tree_.Hooks.ImportLayerEwmapaParcels);
        else if (c == "Ustaw drukowalną") shown = !Printable;
        else if (c == "Ustaw niedrukowalną") shown = Printable;
        if (shown) out.push_back(a);
    }
    return out;
}

bool TLayerNodeClass::CanDrop() { return TFolderNodeClass::CanDrop(); }

void TLayerNodeClass::DropOn(TreeRow* target) {
    auto* n = target ? dynamic_cast<TRootFolderNodeClass*>(target->Node()) : nullptr;
    if (!n || dynamic_cast<TLayerNodeClass*>(n)) return;
    const std::int32_t id = n->FolderId;
    nodes::moveFolderRow(*this, tree_, target, id);
}

// A layer has no folder record of its own: FolderId is the folder it lies in. So both fields take
// the new id, and only after the write succeeded.
void TLayerNodeClass::SetParentFolderId(std::int32_t id) {
    if (nodes::writeLayer(tree_.Table(), Nr, {.Folder = id})) {
        ParentFolderId = id;
        FolderId = id;
    }
}

// The bounds are exclusive, so x = 12, 30 or 70 does nothing. The fill sample answers only when a
// pattern above 0 is set.
void TLayerNodeClass::DoubleClickAt(int x) {
    if (x > 1 && x < 12) MakeEditable();
    else if (x > 12 && x < 30) Visible ? HideLayer() : ShowLayer();
    else if (x > 30 && x < 70) EditColourAndLineType();
    else if (x > 70 && x < 110 && FillPattern > 0) EditFillPattern();
}

void TLayerNodeClass::ZoomToLayers() {
    if (tree_.Hooks.ZoomMapToLayers) tree_.Hooks.ZoomMapToLayers({Caption});
}

void TLayerNodeClass::ShowProperties(int) {
    if (tree_.Hooks.ShowLayerProperties) tree_.Hooks.ShowLayerProperties({Nr});
}

// Asks the table instead of the cached flag, since making another layer editable can clear this
// one's, and refreshes the flag with the answer. A missing record counts as not editable.
bool TLayerNodeClass::IsEditable() {
    const std::optional<kavro::layers::LayerState> s = kavro::layers::ReadLayerState(tree_.Table(), Nr);
    if (!s) return false;
    Editable = s->Editable;
    return Editable;
}

void TLayerNodeClass::SetVisible(bool visible) {
    kavro::edits::LayerRowChange change;
    change.Visible = visible;
    // A hidden layer may be neither selectable nor editable, so all three flags go in one write.
    // Showing it again does not bring the other two back.
    if (!visible) change.Selectable = change.Editable = false;
    // The fields change only after the record did, so a refused write leaves the row showing what
    // is stored.
    if (!nodes::writeLayer(tree_.Table(), Nr, change)) return;
    Visible = visible;
    if (!visible) Selectable = Editable = false;
    UpdateImage();
}

void TLayerNodeClass::SetSelectable(bool selectable) {
    kavro::edits::LayerRowChange change;
    change.Selectable = selectable;
    // The flags depend on each other: a selectable layer must be visible, and one that is not
    // selectable cannot stay editable.
    if (selectable) change.Visible = true;
    else
        change.Editable = false;
    if (!nodes::writeLayer(tree_.Table(), Nr, change)) return;
    Selectable = selectable;
    if (selectable) Visible = true;
    else
        Editable = false;
    UpdateImage();
}

void TLayerNodeClass::SetPrintable(bool printable) {
    if (nodes::writeLayer(tree_.Table(), Nr, {.Printable = printable}))
        Printable = printable;
    // SetPrintable is called straight from the menu and not through forSelected, so it announces
    // the change itself.
    tree_.Model().Changed();
}

void TLayerNodeClass::SetEditable(bool editable) {
    Ttabele& t = tree_.Table();
    // At most one layer of a map is editable.
    try {
        kavro::edits::SetEditableLayer(t, Nr, editable);
    } catch (const DbError& e) {
        kavro::ui::showError(e.message());
    }
    // The change can touch another layer's flag, so all layer rows are reloaded, after an error as
    // well, to show what the table holds.
    tree_.ReloadAllLayerRows();
}

void TLayerNodeClass::SetColour(std::int32_t colour) {
    nodes::writeLayer(tree_.Table(), Nr, {.Colour = colour});
    Colour = colour;
}

void TLayerNodeClass::SetLineType(std::int32_t code) {
    // Only the low 16 bits are kept, in the record and in the field alike: 0x12345 becomes 0x2345.
    const std::int32_t value = code & 0xFFFF;
    nodes::writeLayer(tree_.Table(), Nr, {.LineType = value});
    LineType = value;
}

void TLayerNodeClass::SetFillPattern(std::int32_t pattern) {
    nodes::writeLayer(tree_.Table(), Nr, {.Pattern = pattern});
    FillPattern = pattern;
}

void TLayerNodeClass::ShowLayer() { forSelected([](TLayerNodeClass& n) { n.SetVisible(true); }); }
void TLayerNodeClass::HideLayer() { forSelected([](TLayerNodeClass& n) { n.SetVisible(false); }); }
void TLayerNodeClass::MakeSelectable() { forSelected([](TLayerNodeClass& n) { n.SetSelectable(true); }); }
void TLayerNodeClass::MakeUnselectable() { forSelected([](TLayerNodeClass& n) { n.SetSelectable(false); }); }

// Runs f on each selected layer, or on this one when at most one row is selected. The model and
// the map are told once at the end, which is why SetVisible and SetSelectable do not do it
// themselves.
void TLayerNodeClass::forSelected(const std::function<void(TLayerNodeClass&)>& f) {
    TTreeViewLayer& tree = tree_;
    if (severalSelected())
        for (TLayerNodeClass* n : tree.SelectedLayerNodes()) f(*n);
    else
        f(*this);
    tree.Model().Changed();
    tree.NotifyMapWindow();
}

void TLayerNodeClass::MakeEditable() {
    // SetEditable reloads the layer rows, so the tree is taken beforehand and no member is read
    // after it.
    TTreeViewLayer& tree = tree_;
    SetEditable(true);
    tree.NotifyMapWindow();
}

void TLayerNodeClass::MakeNotEditable() {
    TTreeViewLayer& tree = tree_;
    SetEditable(false);
    tree.NotifyMapWindow();
}

void TLayerNodeClass::EditColourAndLineType() {
    if (!tree_.Hooks.EditLayerLineStyle) return;
    if (!severalSelected()) {
        // The hook edits copies, so a cancelled dialog leaves the layer untouched.
        std::int32_t lineType = LineType, colour = Colour;
        if (!tree_.Hooks.EditLayerLineStyle(lineType, colour)) return;
        SetLineType(lineType);
        SetColour(colour);
    } else {
        // Several layers have no common starting value, so both begin at 0. A line type still 0
        // afterwards means it was not chosen and is not written; the colour is written to each
        // layer.
        std::int32_t lineType = 0, colour = 0;
        if (!tree_.Hooks.EditLayerLineStyle(lineType, colour)) return;
        for (TLayerNodeClass* n : tree_.SelectedLayerNodes()) {
            n->SetColour(colour);
            if (lineType != 0) {
                // A width or set chosen without a style keeps each layer's style.
                std::int32_t code = lineType;
                // The low byte is the style. A choice of 0x0300 on a layer with line type 0x0101
                // gives 0x0301, while 0x0302 is written unchanged.
                if ((code & 0xFF) == 0) code |= n->LineType & 0xFF;
                n->SetLineType(code);
            }
        }
    }
    tree_.Model().Changed();
    tree_.NotifyMapWindow();
}

void TLayerNodeClass::EditFillPattern() {
    // Works on this layer alone, whatever else is selected; GetActions does not offer it for
    // several rows.
    std::int32_t pattern = FillPattern;
    if (!tree_.Hooks.EditLayerFillStyle || !tree_.Hooks.EditLayerFillStyle(pattern)) return;
    SetFillPattern(pattern);
    tree_.Model().Changed();
    tree_.NotifyMapWindow();
}

void TLayerNodeClass::SetKind(int kind) {
    Ttabele& t = tree_.Table();
    const std::string name = Name;
    switch (kind) {
    case 0: MakeParcelLayer(t, name); break;
    case 1: MakeLandUseLayer(t, name); break;
    case 2: MakeBuildingLayer(t, name); break;
    case 3: MakeOrdinaryLayer(t, name); break;
    // An unknown kind leaves before the rebuild, so the tree is not touched.
    default: return;
    }
    // The rebuild destroys this node, so the map must be notified through this reference and not
    // through tree_.
    TTreeViewLayer& tree = tree_;
    tree.RebuildLayers();  // this node goes
    tree.NotifyMapWindow();
}

void TLayerNodeClass::RenameLayer() {
    const std::optional<std::string> name = nodes::ask("Zmiana nazwy", "Podaj nazwę", Name);
    if (!name) return;
    const std::int32_t other = kavro::layers::FindLayerNr(tree_.Table(), *name);
    // A result of 0 means the name is free. For layer 5, a result of 7 is another layer's name and
    // is refused, while 5 is the layer itself and passes on to the check for an unchanged text.
    if (other != 0 && other != Nr) {
        kavro::ui::showError("Warstwa o podanej nazwie już istnieje");
        return;
    }
    if (other == Nr && *name == Name) return;
    if (kavro::layers::RenameLayer(tree_.Table(), Nr, *name)) {
        // Rereads the record, so caption and Name come from what was stored and not from the text
        // typed in.
        LoadData();
        tree_.Model().Changed();
        tree_.NotifyMapWindow();
    }
}

// Deletes the layer from the table and leaves the legend row to the caller, which removes it only
// on true. The name is taken from a fresh record, as the cached one may be out of date.
bool TLayerNodeClass::DeleteRow() {
    Ttabele& t = tree_.Table();
    const std::optional<kavro::layers::LayerState> s = kavro::layers::ReadLayerState(t, Nr);
    if (!s) return false;
    try {
        // The layer and the order of the layers left go as one edit.
        kavro::edits::PointMapScope scope(t);
        // The leading :: is needed: inside this class a plain DeleteLayer would find the menu
        // command. A refusal returns before commit.
        if (!::DeleteLayer(t, s->Name)) return false;
        kavro::edits::RenumberLayerOrder(t);
        scope.commit();
    } catch (const DbError& e) {
        kavro::ui::showError(e.message());
        return false;
    }
    return true;
}

void TLayerNodeClass::DeleteLayer() {
    if (!nodes::confirm(kDestroyQuestion)) return;
    TTreeViewLayer& tree = tree_;
    if (!severalSelected()) {
        if (!DeleteRow()) return;
        tree.NotifyMapWindow();
        tree.RefreshZeroLayerRow();
        Node->Delete();  // this node goes with its row
    } else {
        // Rows are deleted only after the loop, because each belongs to a node from the list being
        // walked, and this node may be among them. A layer that could not be deleted keeps its
        // row. From here on only the local tree is used.
        std::vector<TreeRow*> gone;
        for (TLayerNodeClass* n : tree.SelectedLayerNodes())
            if (n->DeleteRow()) gone.push_back(n->Node);
        for (TreeRow* r : gone) r->Delete();
        tree.NotifyMapWindow();
    }
    tree.Model().Changed();
}

void TLayerNodeClass::ClearContent() {
    if (!nodes::confirm(kDestroyQuestion)) return;
    kavro::edits::ClearLayer(tree_.Table(), Name);
    tree_.NotifyMapWindow();
}

TRootCodeNodeClass* TLayerNodeClass::GetCodesNode() {
    // Makes the row at most once between reloads; later calls return the same node.
    if (CodesNode) return CodesNode;
    CodesNode =
        nodes::addNodeRow(Node, [&](TreeRow* row) { return std::make_unique<TRootCodeNodeClass>(tree_, Nr, row); });
    tree_.Model().Changed();
    return CodesNode;
}

TreeRow* TLayerNodeClass::AddDataSetRow(bool forPoints) {
    DataSetNode = nodes::addNodeRow(
        Node, [&](TreeRow* row) { return std::make_unique<TZbiorDanychNodeClass>(tree_, forPoints, row); });
    // Takes the header for a new data set out of the menu that GetActions returns.
    HasDataSet = true;
    return DataSetNode->Node;
}

void TLayerNodeClass::NewObjectDataSet() {
    ::CreateLayerDataSet(tree_.Table(), Nr, kavro::datasets::ObjectSet);
}

void TLayerNodeClass::NewPointDataSet() {
    // On a refusal no row appears. On success only the new row is added, without LoadData, so the
    // other child rows and the pointers to them stay valid.
    if (!::CreateLayerDataSet(tree_.Table(), Nr, kavro::datasets::PointSet)) return;
    TreeRow* row = AddDataSetRow(true);
    tree_.Model().SetFocused(row);
    tree_.Model().Select(row, true);
    tree_.Model().Changed();
}

}  // namespace kavro::legend
