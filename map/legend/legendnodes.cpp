/*
 * Gives the rows of the map's legend tree their behaviour: layers and their folders, rasters,
 * saved views, data sets and codes. A node holds a list of captioned actions that call back into
 * it; an edit goes to the map's tables, the raster list or a view file, and the node's fields, the
 * tree rows and the map window are brought into line with it. Dialogs for styles, files and layer
 * choice are reached through the tree's Hooks, which are tested before use because they may be
 * unset. A row owns its node, so deleting or rebuilding rows can destroy the node whose method is
 * running; such methods copy the tree reference beforehand and work with locals afterwards. Loops
 * that delete several rows first collect them and remove them when the walk is over.
 */
#include "map/legend/legendnodes.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "core/edits/maptexts.h"
#include "core/layers/layercommands.h"
#include "core/layers/layers.h"
#include "core/store/Ttabele.h"
#include "core/datasets/layerdatasets.h"
#include "core/store/neighbours.h"
#include "map/legend/layerproperties.h"
#include "platform/db/table.h"
#include "platform/ini/inifile.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"
#include "raster/rasterchain.h"

namespace kavro::legend {

using kavro::db::DbError;
using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::db::Value;

namespace {

// Shared by DeleteLayer() and ClearContent(), so the wording has to fit both a layer that goes and
// one that is just emptied.
constexpr const char* kDestroyQuestion =
    "Wszystkie obiekty i napisy na tej warstwie zostaną zniszczone. Czy chcesz kontynuować?";

// The callbacks passed in capture the node's `this`, so a copy of an action must not be run after
// its node is gone.
TMyAction entry(const char* caption, std::function<void()> run, int group = 0) {
    TMyAction a;
    a.Caption = caption;
    a.Group = group;
    a.Execute = std::move(run);
    return a;
}
// A caption without a callback: Execute is not set and Kind is -1. The entries that belong under
// it carry the same group number, 1 for the kinds of layer and 3 for the new data sets.
TMyAction header(const char* caption, int group) {
    TMyAction a;
    a.Caption = caption;
    a.Group = group;
    a.Kind = -1;
    return a;
}

// Escape counts as No, and any answer other than Yes gives false, so a dismissed dialog cannot
// start a deletion.
bool confirm(const std::string& text) {
    kavro::ui::Message m;
    m.caption = "Potwierdzenie";
    m.text = text;
    m.icon = kavro::ui::Icon::Question;
    m.buttons = {kavro::ui::Button::Yes, kavro::ui::Button::No};
    m.escapeAnswer = kavro::ui::Button::No;
    return kavro::ui::current().message(m) == kavro::ui::Button::Yes;
}

// A cancelled dialog and an empty input give the same nullopt, so callers need one test and never
// receive an empty name. Nothing is trimmed: a name of one space is returned as it is.
std::optional<std::string> ask(const std::string& caption, const std::string& prompt, const std::string& initial) {
    std::optional<std::string> s = kavro::ui::current().inputText(caption, prompt, initial);
    if (!s || s->empty()) return std::nullopt;
    return s;
}

// Writes one layer's record found by Nr in one transaction; false when it
// is missing or the engine fails (shown).
template <class F>
bool writeLayer(Ttabele& t, std::int32_t nr, F&& f) {
    // A closed map or a read-only layer table gives false without a message; an engine failure
    // below is shown first.
    if (!t.IsOpen() || !t.HasMapTables() || t.Opis.isReadOnly()) return false;
    try {
        kavro::db::Transaction tx(t.Opis);
        t.Opis.setIndex("");
        if (!t.Opis.findKey({Value(nr)})) return false;
        t.Opis.edit();
        // Runs between edit() and post(), so `f` just sets fields. If it throws a DbError,
        // commit() is not reached and the caller gets false.
        f(t.Opis);
        t.Opis.post();
        tx.commit();
        return true;
    } catch (const DbError& e) {
        kavro::ui::showError(e.message());
        return false;
    }
}

// Like writeLayer(), but `f` gets the record found and not yet in edit: it calls edit() and post()
// itself, or deleteRow(). That is what lets deleteFolderRecord() share this function with the
// renaming and moving of folders.
template <class F>
bool writeFolder(Ttabele& t, std::int32_t id, F&& f) {
    if (!t.Folder.isOpen() || t.Folder.isReadOnly()) return false;
    try {
        kavro::db::Transaction tx(t.Folder);
        t.Folder.setIndex("");
        if (!t.Folder.findKey({Value(id)})) return false;
        f(t.Folder);
        tx.commit();
        return true;
    } catch (const DbError& e) {
        kavro::ui::showError(e.message());
        return false;
    }
}

// "Dodaj folder" of both branches: a name that a folder of the type has
// already does nothing.
TreeRow* addFolderRecord(TTreeViewLayer& tree, std::int32_t parent, int type) {
    const std::optional<std::string> name = ask("Dodawanie nowego folderu", "Podaj nazwę", "");
    if (!name) return nullptr;
    Ttabele& t = tree.Table();
    // Names are compared without case over all folders of the type, whatever their parent. Rasters
    // and views refer to their folder by its name, so two folders of one type with the same name
    // could not be told apart.
    for (const FolderRecord& f : ReadFolders(t))
        if (f.Type == type && kavro::text::equalsNoCase(f.Nazwa, *name)) return nullptr;
    if (!t.Folder.isOpen() || t.Folder.isReadOnly()) return nullptr;
    FolderRecord r;
    try {
        kavro::db::Transaction tx(t.Folder);
        t.Folder.append();
        t.Folder.field("Nazwa").setString(*name);
        t.Folder.field("IdNFolder").setInteger(parent);
        t.Folder.field("type").setString(std::to_string(type));
        t.Folder.post();
        // No id is set above, so it is read back from the posted record; the new row needs it to
        // write the folder again later.
        r.IdFolder = static_cast<std::int32_t>(t.Folder.field("IdFolder").asInteger());
        tx.commit();
    } catch (const DbError& e) {
        kavro::ui::showError(e.message());
        return nullptr;
    }
    r.IdNFolder = parent;
    r.Nazwa = *name;
    r.Type = type;
    // The row is added after the commit, so a failed insert leaves the tree as it was. Type 1 is a
    // layer folder, 2 a raster folder, 3 a data folder; the callers pass 4 for views, which the
    // default takes.
    switch (type) {
        case 1: return tree.AddLayerFolderRow(r, true);
        case 2: return tree.AddRasterFolderRow(r, true);
        case 3: return tree.AddDataFolderRow(r, true);
        default: return tree.AddViewFolderRow(r, true);
    }
}

// Removes the folder's own record and nothing else: layers, rasters and subfolders that refer to
// it, and its tree row, are left to the caller.
bool deleteFolderRecord(Ttabele& t, std::int32_t id) {
    return writeFolder(t, id, [](Table& f) { f.deleteRow(); });
}

}  // namespace

// ---------------------------------------------------------------- root

TRootFolderNodeClass::TRootFolderNodeClass(TTreeViewLayer& tree, TreeRow* row) : tree_(tree) {
    AttachNode(row);
    SetLevel(0);
    SetCaption("WARSTWY");
    // Inside a constructor a call reaches this class's version, not that of a derived class under
    // construction. Derived constructors therefore call BuildActions() again to get their own
    // menu.
    BuildActions();
    UpdateImage();
}

// Assigns the whole list, so a second call replaces the entries instead of adding to them.
void TRootFolderNodeClass::BuildActions() {
    using kavro::project::Separator;
    Actions = {
        entry("Ustaw warstwy w tym folderze na widoczne", [this] { SetLayersVisible(true); }),
        entry("Ustaw warstwy w tym folderze na niewidoczne", [this] { SetLayersVisible(false); }),
        Separator(),
        entry("Ustaw warstwy w tym folderze na wybieralne", [this] { SetLayersSelectable(true); }),
        entry("Ustaw warstwy w tym folderze na niewybieralne", [this] { SetLayersSelectable(false); }),
        Separator(),
        entry("Ustaw kolor i typ lini dla warstw w tym folderze", [this] { SetLayersColourAndLineType(); }),
        Separator(),
        entry("Dodaj folder", [this] { AddFolder(); }),
        entry("Dodaj warstwę", [this] { AddLayer(); }),
        Separator(),
        entry("Pokaż całość", [this] { ZoomToLayers(); }),
        Separator(),
        entry("Usuń puste warstwy", [this] { DeleteEmptyLayers(); }),
        Separator(),
        entry("Właściwości", [this] { ShowProperties(0); }),
        Separator(),
        entry("Odśwież", [this] { Reload(); }),
    };
}

// Each layer is written in its own transaction, so one that fails does not undo the others. The
// tree and the map window are told once after the loop instead of once per layer.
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
    // Both values start at 0 because the layers below may differ. A line type still 0 when the
    // dialog returns leaves each layer its own, while the colour is applied to all of them.
    std::int32_t lineType = 0, colour = 0;
    if (tree_.Hooks.EditLayerLineStyle && tree_.Hooks.EditLayerLineStyle(lineType, colour))
        for (TLayerNodeClass* n : tree_.LayerNodesBelow(Node)) {
            n->SetColour(colour);
            if (lineType != 0) n->SetLineType(lineType);
        }
    tree_.Model().Changed();
    tree_.NotifyMapWindow();
}

void TRootFolderNodeClass::AddFolder() { addFolderRecord(tree_, FolderId, 1); }

void TRootFolderNodeClass::AddLayer() {
    const std::optional<std::string> name = ask("Nowa warstwa", "Podaj nazwe", "");
    if (!name) return;
    Ttabele& t = tree_.Table();
    // FindLayerNr() gives 0 for a name that no layer has.
    if (kavro::layers::FindLayerNr(t, *name) != 0) {
        kavro::ui::showError("Warstwa o podanej nazwie już istnieje");
        return;
    }
    std::int32_t nr = 0;
    // The leading :: is needed: inside this method the plain name would find the member AddLayer()
    // and not the function that creates the record.
    if (!::AddLayer(t, *name, 0, 257, nr)) return;
    const std::int32_t folder = FolderId;
    // The number is known only after the layer exists, so the folder goes in with a second write.
    // It comes before the row is added, because a layer node reads its FolderId from the table
    // when it is constructed.
    if (folder != 0) writeLayer(t, nr, [folder](Table& opis) { opis.field("IdFolder").setInteger(folder); });
    tree_.AddLayerRow(nr, true);
}

void TRootFolderNodeClass::ZoomToLayers() {
    std::vector<std::string> names;
    for (TLayerNodeClass* n : tree_.LayerNodesBelow(Node)) names.push_back(n->Caption);
    // Layers are passed by caption. With none below, the hook is not called and the map keeps its
    // view.
    if (!names.empty() && tree_.Hooks.ZoomMapToLayers) tree_.Hooks.ZoomMapToLayers(names);
}

// The argument is not used. Unlike ZoomToLayers(), this calls the hook even when the list is
// empty.
void TRootFolderNodeClass::ShowProperties(int) {
    std::vector<std::int32_t> layers;
    for (TLayerNodeClass* n : tree_.LayerNodesBelow(Node)) layers.push_back(n->Nr);
    if (tree_.Hooks.ShowLayerProperties) tree_.Hooks.ShowLayerProperties(layers);
}

void TRootFolderNodeClass::DeleteEmptyLayers() {
    Ttabele& t = tree_.Table();
    std::vector<TLayerNodeClass*> empty;
    {
        // The counts are gathered once and kept in this object, so one object serves the whole
        // loop. The block ends its life before any layer is deleted, and outdated counts cannot be
        // used further down.
        TLayerProperties counts(t);
        for (TLayerNodeClass* n : tree_.LayerNodesBelow(Node))
            if (counts.ElementCount(n->Nr) == 0) empty.push_back(n);
    }
    if (empty.empty() || !tree_.Hooks.ChooseLayers) return;
    std::stable_sort(empty.begin(), empty.end(), [](const TLayerNodeClass* a, const TLayerNodeClass* b) {
        return kavro::text::compareNoCase(a->Name, b->Name) < 0;
    });
    std::vector<std::pair<std::string, bool>> items;
    // Every empty layer starts ticked. items[i] answers for empty[i], so the dialog may change the
    // ticks but must keep the order; this is also why the sorting comes before the list is built.
    for (const TLayerNodeClass* n : empty) items.emplace_back(n->Name, true);
    if (!tree_.Hooks.ChooseLayers(items)) return;
    TTreeViewLayer& tree = tree_;
    std::vector<TreeRow*> gone;
    try {
        // All chosen layers are deleted in one transaction over the tables that hold their
        // content. If a DbError arrives here nothing has been committed, so `gone` is cleared and
        // the rows stay with their records.
        kavro::db::Transaction tx{&t.Points, &t.Opis, &t.Owik, &t.O, &t.L, &t.DP, &t.CZ, &t.N};
        for (std::size_t i = 0; i < empty.size() && i < items.size(); ++i)
            if (items[i].second && empty[i]->DeleteRow()) gone.push_back(empty[i]->Node);
        tx.commit();
    } catch (const DbError& e) {
        kavro::ui::showError(e.message());
        gone.clear();
    }
    for (TreeRow* r : gone) r->Delete();  // this node's row is never among them
    if (!gone.empty()) tree.RefreshZeroLayerRow();
    tree.NotifyMapWindow();
    tree.Model().Changed();
}

// ---------------------------------------------------------------- folder

TFolderNodeClass::TFolderNodeClass(TTreeViewLayer& tree, TreeRow* row) : TRootFolderNodeClass(tree, row) {
    SetLevel(1);
}

TFolderNodeClass::TFolderNodeClass(TTreeViewLayer& tree, TreeRow* row, const FolderRecord& folder)
    : TRootFolderNodeClass(tree, row) {
    SetLevel(1);
    SetCaption(folder.Nazwa);
    FolderId = folder.IdFolder;
    ParentFolderId = folder.IdNFolder;
    BuildActions();
}

// The head's menu with renaming and deleting of the folder added and the reload left out.
void TFolderNodeClass::BuildActions() {
    using kavro::project::Separator;
    Actions = {
        entry("Ustaw warstwy w tym folderze na widoczne", [this] { SetLayersVisible(true); }),
        entry("Ustaw warstwy w tym folderze na niewidoczne", [this] { SetLayersVisible(false); }),
        Separator(),
        entry("Ustaw warstwy w tym folderze na wybieralne", [this] { SetLayersSelectable(true); }),
        entry("Ustaw warstwy w tym folderze na niewybieralne", [this] { SetLayersSelectable(false); }),
        Separator(),
        entry("Ustaw kolor i typ lini dla warstw w tym folderze", [this] { SetLayersColourAndLineType(); }),
        Separator(),
        entry("Dodaj folder", [this] { AddFolder(); }),
        entry("Zmień nazwę folderu", [this] { RenameFolder(); }),
        Separator(),
        entry("Dodaj warstwę", [this] { AddLayer(); }),
        Separator(),
        entry("Usuń folder", [this] { DeleteFolder(); }),
        Separator(),
        entry("Pokaż całość", [this] { ZoomToLayers(); }),
        Separator(),
        entry("Usuń puste warstwy", [this] { DeleteEmptyLayers(); }),
        Separator(),
        entry("Właściwości", [this] { ShowProperties(0); }),
    };
}

// Judges the focused row as the target. The second cast is needed because a layer node derives
// from the folder node and would pass the first one, though a folder cannot be put into a layer.
bool TFolderNodeClass::CanDrop() {
    TreeRow* focused = tree_.Model().Focused();
    TNodeClass* n = focused ? focused->Node() : nullptr;
    return n && dynamic_cast<TRootFolderNodeClass*>(n) && !dynamic_cast<TLayerNodeClass*>(n);
}

void TFolderNodeClass::DropOn(TreeRow* target) {
    auto* n = target ? dynamic_cast<TRootFolderNodeClass*>(target->Node()) : nullptr;
    // Besides layers, the folder itself and the rows below it are refused: a folder moved into its
    // own subtree would be cut off from the rest of the tree.
    if (!n || dynamic_cast<TLayerNodeClass*>(n) || target == Node || Node->IsAncestorOf(target)) return;
    const std::int32_t id = n->FolderId;
    if (!Node->MoveTo(target, 0)) return;
    SetParentFolderId(id);
    tree_.Model().Changed();
    tree_.NotifyMapWindow();
}

// ParentFolderId follows the record and changes only after a successful write. The row itself is
// moved by DropOn().
void TFolderNodeClass::SetParentFolderId(std::int32_t id) {
    if (writeFolder(tree_.Table(), FolderId, [id](Table& f) {
            f.edit();
            f.field("IdNFolder").setInteger(id);
            f.post();
        }))
        ParentFolderId = id;
}

void TFolderNodeClass::RenameFolder() {
    const std::optional<std::string> name = ask("Zmień nazwę folderu", "Podaj nową nazwę", "");
    if (!name) return;
    // Only layer folders, type 1, compete for the name; a raster or view folder may carry the same
    // one.
    for (const FolderRecord& f : ReadFolders(tree_.Table()))
        if (f.Type == 1 && kavro::text::equalsNoCase(f.Nazwa, *name)) {
            kavro::ui::showInformation("Folder o takiej nazwie już istnieje");
            return;
        }
    if (writeFolder(tree_.Table(), FolderId, [&](Table& f) {
            f.edit();
            f.field("Nazwa").setString(*name);
            f.post();
        })) {
        SetCaption(*name);
        tree_.Model().Changed();
    }
}

// Despite its name this deletes the record and leaves the tree row to the caller, who can then
// finish a walk over the rows first.
bool TFolderNodeClass::DeleteRow() { return deleteFolderRecord(tree_.Table(), FolderId); }

void TFolderNodeClass::DeleteFolder() {
    if (!confirm("Czy chcesz usunąć folder?")) return;
    TreeRow* own = Node;
    if (own->Count() > 0 && !confirm("Folder nie jest pusty. Czy chcesz usunąć całą zawartość tego folderu?")) return;
    std::vector<TreeRow*> gone;
    // Deletes records on the way but only collects the rows, since removing one here would shift
    // the child indices under the loop. A subfolder without children loses its record; one with
    // children is entered and keeps its own.
    std::function<void(TreeRow*)> walk = [&](TreeRow* row) {
        for (int i = 0; i < row->Count(); ++i) {
            TreeRow* c = row->Child(i);
            // Layers have to be tested first: a loaded layer row has child rows of its own, such
            // as "RASTRY", and would otherwise be walked like a folder that is not empty.
            if (auto* layer = dynamic_cast<TLayerNodeClass*>(c->Node())) {
                if (layer->DeleteRow()) gone.push_back(c);
            } else if (c->Count() == 0) {
                if (auto* folder = dynamic_cast<TFolderNodeClass*>(c->Node()); folder && folder->DeleteRow())
                    gone.push_back(c);
            } else {
                walk(c);
            }
        }
    };
    walk(own);
    TTreeViewLayer& tree = tree_;
    // Taken before the collected rows go. With two layers inside, Count() is 2, so this run
    // removes the layers and keeps the folder; a folder without rows goes at once.
    const bool empty = own->Count() == 0;
    tree.NotifyMapWindow();
    for (TreeRow* r : gone) r->Delete();
    if (empty && DeleteRow()) own->Delete();  // this node goes with its row
    tree.Model().Changed();
}

// ---------------------------------------------------------------- layer

TLayerNodeClass::TLayerNodeClass(TTreeViewLayer& tree, TreeRow* row, std::int32_t nr) : TFolderNodeClass(tree, row) {
    Nr = nr;
    SetLevel(2);
    BuildActions();
    // Only the name and folder are read here; the flags, kind, style and child rows wait for
    // LoadData(). A number without a record leaves the node without a caption from the table.
    if (const std::optional<kavro::layers::LayerState> s = kavro::layers::ReadLayerState(tree.Table(), nr)) {
        SetCaption(s->Name);
        Name = s->Name;
        FolderId = s->FolderId;
    }
}

// Pictures come in pairs from 10 up, two for each kind, the second for a selectable layer. Kind
// 'b' and selectable gives 10 + 3 * 2 + 1 = 17; an unlisted letter and not selectable gives 10.
void TLayerNodeClass::UpdateImage() {
    const int kind = Kind == 'd' ? 1 : Kind == 'u' ? 2 : Kind == 'b' ? 3 : 0;
    ImageIndex = 10 + kind * 2 + (Selectable ? 1 : 0);
    if (Node) Node->ImageIndex = ImageIndex;
}

void TLayerNodeClass::LoadData() {
    const std::optional<kavro::layers::LayerState> s = kavro::layers::ReadLayerState(tree_.Table(), Nr);
    if (!s) return;
    // The child rows take their nodes with them, so the pointers to the raster, data set and codes
    // nodes are cleared before new rows are made. With an old CodesNode left in place,
    // GetCodesNode() would return it instead of building a row.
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
    // The "KODY" row exists only for layers with codes, while the raster row below is added even
    // when it stays empty.
    if (!CodesOfLayer(tree_.Table(), Nr).empty()) GetCodesNode();
    RastersNode = Node->AddChild();
    auto rasters = std::make_unique<TRootRasterNodeClass>(tree_, RastersNode, Nr);
    TRootRasterNodeClass* r = rasters.get();
    RastersNode->Text = rasters->Caption;
    // The row takes over the node here, so the caption is read before the move and `r` remains
    // valid after it.
    RastersNode->SetNode(std::move(rasters));
    r->AddRasterRows();
    UpdateImage();
}

// GetActions() picks entries by comparing these captions letter for letter. A caption changed here
// has to be changed there too, or the entry stops following the layer's state.
void TLayerNodeClass::BuildActions() {
    using kavro::project::Separator;
    Actions = {
        entry("Ustaw warstwę edytowalną", [this] { MakeEditable(); }),
        entry("Ustaw warstwę nieedytowalną", [this] { MakeNotEditable(); }),
        Separator(),
        entry("Ustaw warstwę widoczną", [this] { ShowLayer(); }),
        entry("Ustaw warstwę niewidoczną", [this] { HideLayer(); }),
        Separator(),
        entry("Ustaw kolor i typ lini", [this] { EditColourAndLineType(); }),
        entry("Ustaw wzór wypełnienia", [this] { EditFillPattern(); }),
        Separator(),
        entry("Ustaw warstwę wybieralną", [this] { MakeSelectable(); }),
        entry("Ustaw warstwę niewybieralna", [this] { MakeUnselectable(); }),
        Separator(),
        header("Ustaw jako... ", 1),
        entry("Ustaw jako działki", [this] { SetKind(0); }, 1),
        entry("Ustaw jako budynki", [this] { SetKind(2); }, 1),
        entry("Ustaw jako użytki", [this] { SetKind(1); }, 1),
        entry("Ustaw jako inna", [this] { SetKind(3); }, 1),
        Separator(),
        entry("Pokaż całość", [this] { ZoomToLayers(); }),
        Separator(),
        entry("Czyść warstwę", [this] { ClearContent(); }),
        entry("Zmień nazwę", [this] { RenameLayer(); }),
        Separator(),
        entry("Usuń warstwę", [this] { DeleteLayer(); }),
        Separator(),
        header("Nowy zbiór danych.... ", 3),
        entry("Dla obiektów", [this] { NewObjectDataSet(); }, 3),
        entry("Dla punktów", [this] { NewPointDataSet(); }, 3),
        Separator(),
        entry("Ustaw drukowalną", [this] { SetPrintable(true); }),
        entry("Ustaw niedrukowalną", [this] { SetPrintable(false); }),
        Separator(),
        entry("Właściwości", [this] { ShowProperties(0); }),
    };
}

// Counts selected rows of any sort, not only layers. The actions then run over
// SelectedLayerNodes().
bool TLayerNodeClass::severalSelected() const { return tree_.Model().Selection().size() > 1; }

// With several rows selected, just the six actions that can work on all of them remain. For a
// single layer, an entry that would set what is already set is left out: a visible, selectable,
// printable layer that is not editable offers making it editable, invisible, unselectable and not
// printable. Captions not named here stay as they are.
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
        else if (c == "Ustaw drukowalną") shown = !Printable;
        else if (c == "Ustaw niedrukowalną") shown = Printable;
        if (shown) out.push_back(a);
    }
    return out;
}

bool TLayerNodeClass::CanDrop() { return TFolderNodeClass::CanDrop(); }

// Accepts a folder or the head, never another layer. The folder version's test for a target below
// itself is not needed: under a layer stand data set, codes and raster rows, none of which passes
// the cast to a folder.
void TLayerNodeClass::DropOn(TreeRow* target) {
    auto* n = target ? dynamic_cast<TRootFolderNodeClass*>(target->Node()) : nullptr;
    if (!n || dynamic_cast<TLayerNodeClass*>(n)) return;
    const std::int32_t id = n->FolderId;
    if (!Node->MoveTo(target, 0)) return;
    SetParentFolderId(id);
    tree_.Model().Changed();
    tree_.NotifyMapWindow();
}

// A layer keeps its folder in its own record, not in the folder table. Both fields are set because
// FolderId means the containing folder here, where for a folder node it is the folder's own id.
void TLayerNodeClass::SetParentFolderId(std::int32_t id) {
    if (writeLayer(tree_.Table(), Nr, [id](Table& opis) { opis.field("IdFolder").setInteger(id); })) {
        ParentFolderId = id;
        FolderId = id;
    }
}

// The bands are open at both ends, so x = 12, 30 and 70 do nothing. The last band answers only
// while a pattern is set; the first pattern has to be chosen from the menu.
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

// Reads the flag afresh, because making another layer editable clears it in the table and not
// through this node. A missing record gives false and leaves the field as it was.
bool TLayerNodeClass::IsEditable() {
    const std::optional<kavro::layers::LayerState> s = kavro::layers::ReadLayerState(tree_.Table(), Nr);
    if (!s) return false;
    Editable = s->Editable;
    return Editable;
}

// The setters keep a chain of flags: an editable layer is selectable, and a selectable one is
// visible. Hiding therefore clears the other two, while showing gives neither back. The node's
// fields and picture change only after the write succeeded.
void TLayerNodeClass::SetVisible(bool visible) {
    if (!writeLayer(tree_.Table(), Nr, [visible](Table& opis) {
            opis.field("Widoczna").setBool(visible);
            if (!visible) {
                opis.field("Wybieralna").setBool(false);
                opis.field("Edytowalna").setBool(false);
            }
        }))
        return;
    Visible = visible;
    if (!visible) Selectable = Editable = false;
    UpdateImage();
}

// Works on the chain from the middle: switching on also makes the layer visible, switching off
// also ends its editing but leaves it visible.
void TLayerNodeClass::SetSelectable(bool selectable) {
    if (!writeLayer(tree_.Table(), Nr, [selectable](Table& opis) {
            opis.field("Wybieralna").setBool(selectable);
            if (selectable) opis.field("Widoczna").setBool(true);
            else
                opis.field("Edytowalna").setBool(false);
        }))
        return;
    Selectable = selectable;
    if (selectable) Visible = true;
    else
        Editable = false;
    UpdateImage();
}

void TLayerNodeClass::SetPrintable(bool printable) {
    if (writeLayer(tree_.Table(), Nr, [printable](Table& opis) {
            // The field holds the opposite of the argument: a printable layer stores false. A
            // table without the field is left alone, so the setting then lives in the node only.
            if (opis.hasField("print")) opis.field("print").setBool(!printable);
        }))
        Printable = printable;
    tree_.Model().Changed();
}

void TLayerNodeClass::SetEditable(bool editable) {
    Ttabele& t = tree_.Table();
    if (editable) {
        // At most one layer of a map is editable.
        for (const kavro::layers::LayerState& s : kavro::layers::ReadLayerStates(t))
            if (s.Editable && s.Nr != Nr) writeLayer(t, s.Nr, [](Table& opis) { opis.field("Edytowalna").setBool(false); });
    }
    // The other layers were cleared first, so two editable layers do not exist even between the
    // writes. Ending the editing leaves the layer visible and selectable.
    writeLayer(t, Nr, [editable](Table& opis) {
        if (editable) {
            opis.field("Widoczna").setBool(true);
            opis.field("Wybieralna").setBool(true);
        }
        opis.field("Edytowalna").setBool(editable);
    });
    // The change may concern several layers, so all rows are read again instead of setting this
    // node's fields.
    tree_.ReloadAllLayerRows();
}

// The colour, line type and pattern setters do not tell the tree or the map window. Their callers
// do it once, after what may be a loop over many layers.
void TLayerNodeClass::SetColour(std::int32_t colour) {
    writeLayer(tree_.Table(), Nr, [colour](Table& opis) { opis.field("Kolor").setInteger(colour); });
    Colour = colour;
}

void TLayerNodeClass::SetLineType(std::int32_t code) {
    // Only the low 16 bits are kept, in the table as in the node: 0x10203 becomes 0x0203.
    const std::int32_t value = code & 0xFFFF;
    writeLayer(tree_.Table(), Nr, [value](Table& opis) { opis.field("Typ_lini").setInteger(value); });
    LineType = value;
}

void TLayerNodeClass::SetFillPattern(std::int32_t pattern) {
    writeLayer(tree_.Table(), Nr, [pattern](Table& opis) {
        if (opis.hasField("wzor")) opis.field("wzor").setInteger(pattern);
    });
    FillPattern = pattern;
}

void TLayerNodeClass::ShowLayer() { forSelected([](TLayerNodeClass& n) { n.SetVisible(true); }); }
void TLayerNodeClass::HideLayer() { forSelected([](TLayerNodeClass& n) { n.SetVisible(false); }); }
void TLayerNodeClass::MakeSelectable() { forSelected([](TLayerNodeClass& n) { n.SetSelectable(true); }); }
void TLayerNodeClass::MakeUnselectable() { forSelected([](TLayerNodeClass& n) { n.SetSelectable(false); }); }

// With one row selected or none, the action concerns the node whose menu was used; with more it
// goes to every selected layer node. The tree and the map window are told once at the end.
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
    // SetEditable() reloads the layer rows, so the tree reference is copied before it and no
    // member is read afterwards.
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
        // A single layer opens the dialog with its own values, so whatever comes back can be
        // written as a whole. The branch for several starts from zeros and has to tell what was
        // really chosen.
        std::int32_t lineType = LineType, colour = Colour;
        if (!tree_.Hooks.EditLayerLineStyle(lineType, colour)) return;
        SetLineType(lineType);
        SetColour(colour);
    } else {
        std::int32_t lineType = 0, colour = 0;
        if (!tree_.Hooks.EditLayerLineStyle(lineType, colour)) return;
        for (TLayerNodeClass* n : tree_.SelectedLayerNodes()) {
            n->SetColour(colour);
            if (lineType != 0) {
                // A width or set chosen without a style keeps each layer's style.
                std::int32_t code = lineType;
                // The style is the low byte. With 0x0300 chosen and a layer at 0x0105, the code
                // becomes 0x0300 | 0x05 = 0x0305; a choice of 0x0302 is used unchanged.
                if ((code & 0xFF) == 0) code |= n->LineType & 0xFF;
                n->SetLineType(code);
            }
        }
    }
    tree_.Model().Changed();
    tree_.NotifyMapWindow();
}

void TLayerNodeClass::EditFillPattern() {
    std::int32_t pattern = FillPattern;
    if (!tree_.Hooks.EditLayerFillStyle || !tree_.Hooks.EditLayerFillStyle(pattern)) return;
    SetFillPattern(pattern);
    tree_.Model().Changed();
    tree_.NotifyMapWindow();
}

void TLayerNodeClass::SetKind(int kind) {
    Ttabele& t = tree_.Table();
    const std::string name = Name;
    // The numbers are those the menu entries pass and do not follow the menu's order: 0 parcels, 1
    // land use, 2 buildings, 3 ordinary. Any other number returns before the rebuild.
    switch (kind) {
    case 0: MakeParcelLayer(t, name); break;
    case 1: MakeLandUseLayer(t, name); break;
    case 2: MakeBuildingLayer(t, name); break;
    case 3: MakeOrdinaryLayer(t, name); break;
    default: return;
    }
    TTreeViewLayer& tree = tree_;
    tree.RebuildLayers();  // this node goes
    tree.NotifyMapWindow();
}

void TLayerNodeClass::RenameLayer() {
    const std::optional<std::string> name = ask("Zmiana nazwy", "Podaj nazwę", Name);
    if (!name) return;
    const std::int32_t other = kavro::layers::FindLayerNr(tree_.Table(), *name);
    // Finding this very layer is no clash, so a change that the lookup does not distinguish can
    // still go through. The exact same name ends at the next test without a write.
    if (other != 0 && other != Nr) {
        kavro::ui::showError("Warstwa o podanej nazwie już istnieje");
        return;
    }
    if (other == Nr && *name == Name) return;
    if (kavro::layers::RenameLayer(tree_.Table(), Nr, *name)) {
        LoadData();
        tree_.Model().Changed();
        tree_.NotifyMapWindow();
    }
}

bool TLayerNodeClass::DeleteRow() {
    Ttabele& t = tree_.Table();
    // The name is taken from the table and not from the node, since ::DeleteLayer() finds the
    // layer by it.
    const std::optional<kavro::layers::LayerState> s = kavro::layers::ReadLayerState(t, Nr);
    if (!s || !::DeleteLayer(t, s->Name)) return false;
    try {
        // Closes the gap in the layer order. A failure here is shown but still gives true, because
        // the layer itself is gone and its row has to follow.
        t.RenumberLayerOrder();
    } catch (const DbError& e) {
        kavro::ui::showError(e.message());
    }
    return true;
}

void TLayerNodeClass::DeleteLayer() {
    if (!confirm(kDestroyQuestion)) return;
    TTreeViewLayer& tree = tree_;
    if (!severalSelected()) {
        if (!DeleteRow()) return;
        tree.NotifyMapWindow();
        tree.RefreshZeroLayerRow();
        Node->Delete();  // this node goes with its row
    } else {
        std::vector<TreeRow*> gone;
        // All records go first and the rows after them: this node can be among the selected ones,
        // so its row must not be deleted while the selection is being walked.
        for (TLayerNodeClass* n : tree.SelectedLayerNodes())
            if (n->DeleteRow()) gone.push_back(n->Node);
        for (TreeRow* r : gone) r->Delete();
        tree.NotifyMapWindow();
    }
    tree.Model().Changed();
}

void TLayerNodeClass::ClearContent() {
    if (!confirm(kDestroyQuestion)) return;
    // The layer's record and its row stay, so the map window alone is told.
    kavro::edits::ClearLayer(tree_.Table(), Name);
    tree_.NotifyMapWindow();
}

std::vector<std::int32_t> CodesOfLayer(Ttabele& t, std::int32_t nr) {
    std::vector<std::int32_t> out;
    if (!t.Owik.isOpen() || nr == 0) return out;
    // A second read-only handle is scanned, so the cursor and index of the shared table stay where
    // other code left them. Records without a layer number are skipped, and the codes come in the
    // order of the table.
    Table owik = t.Owik.openAnother(OpenMode::ReadOnly);
    owik.setIndex("");
    for (owik.first(); owik.hasCurrent() && !owik.eof(); owik.next())
        if (!owik.field("Id_w").isNull() && owik.field("Id_w").asInteger() == nr)
            out.push_back(static_cast<std::int32_t>(owik.field("Kod").asInteger()));
    return out;
}

// Makes the "KODY" row on first need. The constructor fills it from the table at once, and the
// plain pointer kept here is cleared by the codes node's destructor.
TRootCodeNodeClass* TLayerNodeClass::GetCodesNode() {
    if (CodesNode) return CodesNode;
    TreeRow* row = Node->AddChild();
    auto codes = std::make_unique<TRootCodeNodeClass>(tree_, Nr, row);
    CodesNode = codes.get();
    row->Text = codes->Caption;
    row->SetNode(std::move(codes));
    tree_.Model().Changed();
    return CodesNode;
}

// Changes only the tree: the data set must already exist. HasDataSet takes the heading for new
// data sets out of the menu.
TreeRow* TLayerNodeClass::AddDataSetRow(bool forPoints) {
    TreeRow* row = Node->AddChild();
    auto set = std::make_unique<TZbiorDanychNodeClass>(tree_, forPoints, row);
    DataSetNode = set.get();
    row->Text = set->Caption;
    row->SetNode(std::move(set));
    HasDataSet = true;
    return row;
}

void TLayerNodeClass::NewObjectDataSet() {
    ::CreateLayerDataSet(tree_.Table(), Nr, kavro::datasets::ObjectSet);
}

void TLayerNodeClass::NewPointDataSet() {
    // Without the data set no row is made; the new row becomes the focused and selected one.
    if (!::CreateLayerDataSet(tree_.Table(), Nr, kavro::datasets::PointSet)) return;
    TreeRow* row = AddDataSetRow(true);
    tree_.Model().SetFocused(row);
    tree_.Model().Select(row, true);
    tree_.Model().Changed();
}

// ---------------------------------------------------------------- rasters

TRootRasterNodeClass::TRootRasterNodeClass(TTreeViewLayer& tree, TreeRow* row, std::int32_t layerNr)
    : LayerNr(layerNr), tree_(tree) {
    AttachNode(row);
    SetCaption("RASTRY");
    BuildActions();
    UpdateImage();
}

void TRootRasterNodeClass::BuildActions() {
    using kavro::project::Separator;
    Actions = {
        entry("Wpasuj raster", [this] { FitRaster(); }),
        Separator(),
        entry("Ustaw rastry w tym folderze na widoczne", [this] { ShowRasters(); }),
        entry("Ustaw rastry w tym folderze na nie widoczne", [this] { HideRasters(); }),
        Separator(),
        entry("Dodaj raster", [this] { AddRaster(); }),
        entry("Usuń rastry z tego folderu", [this] { RemoveRasters(); }),
    };
    // LayerNr 0 marks the main raster branch. Raster folders exist only there, so a layer's own
    // "RASTRY" row does not offer one.
    if (LayerNr == 0) {
        Actions.push_back(Separator());
        Actions.push_back(entry("Dodaj folder", [this] { AddRasterFolder(); }));
    }
    Actions.push_back(Separator());
    Actions.push_back(entry("Odśwież", [this] { tree_.RebuildRasters(); }));
}

bool TRootRasterNodeClass::CanDrop() {
    TreeRow* focused = tree_.Model().Focused();
    TNodeClass* n = focused ? focused->Node() : nullptr;
    // Raster nodes derive from this class, so they have to be ruled out before the casts below,
    // which they would pass.
    if (!n || dynamic_cast<TRasterNodeClass*>(n)) return false;
    if (dynamic_cast<TFolderRasterNodeClass*>(n)) return LayerNr == 0;
    auto* root = dynamic_cast<TRootRasterNodeClass*>(n);
    return root && root->LayerNr == 0;
}

// The head of the main branch takes the rasters without a folder, a folder those that name its
// caption, and a layer those bound to it. The main branch does not look at the layer: a raster of
// layer 7 with folder "Orto" is listed under both.
void TRootRasterNodeClass::AddRasterRows() {
    for (const auto& r : tree_.Table().RasterChain) {
        bool here = false;
        if (LayerNr == 0) {
            here = kavro::text::equalsNoCase(Caption, "RASTRY") ? r->LegendFolder.empty()
                                                                  : kavro::text::equalsNoCase(Caption, r->LegendFolder);
        } else {
            here = r->Layer == LayerNr;
        }
        if (here) AddRasterRow(r.get());
    }
}

// The node keeps a plain pointer to a raster owned by RasterChain. Before an entry leaves the
// chain, RemoveFromList() has to clear that pointer in each row that shows it.
TreeRow* TRootRasterNodeClass::AddRasterRow(TLRaster* raster) {
    TreeRow* row = Node->AddChild();
    auto node = std::make_unique<TRasterNodeClass>(tree_, row, LayerNr, raster);
    row->Text = node->Caption;
    row->SetNode(std::move(node));
    return row;
}

void TRootRasterNodeClass::setRasters(bool visible) {
    std::vector<TRasterNodeClass*> rasters;
    // NextInTree() would go on through the rest of the tree; the IsAncestorOf() test ends the walk
    // where this subtree ends. The nodes are collected first because SetVisible() refreshes rows.
    for (TreeRow* r = Node->Count() ? Node->Child(0) : nullptr; r && Node->IsAncestorOf(r); r = r->NextInTree())
        if (auto* n = dynamic_cast<TRasterNodeClass*>(r->Node())) rasters.push_back(n);
    for (TRasterNodeClass* n : rasters) n->SetVisible(visible);
    tree_.NotifyMapWindow();
    tree_.Model().Changed();
}

void TRootRasterNodeClass::RemoveRasters() {
    if (!confirm("Czy chcesz usunąć wszystkie rastry z tego folderu i wszystkich podfolderow?")) return;
    std::vector<TRasterNodeClass*> rasters;
    for (TreeRow* r = Node->Count() ? Node->Child(0) : nullptr; r && Node->IsAncestorOf(r); r = r->NextInTree())
        if (auto* n = dynamic_cast<TRasterNodeClass*>(r->Node())) rasters.push_back(n);
    std::vector<std::string> files;
    // RemoveFromList() leaves the rows in place, so the collected nodes stay valid through this
    // loop. The rows go in a second pass by file name, which also reaches those in the other
    // branch.
    for (TRasterNodeClass* n : rasters) {
        files.push_back(n->FileName);
        n->RemoveFromList();
    }
    TTreeViewLayer& tree = tree_;
    for (const std::string& f : files) tree.RemoveRasterRows(f);
    tree.NotifyMapWindow();
}

void TRootRasterNodeClass::AddRasterFolder() { addFolderRecord(tree_, FolderId, 2); }

void TRootRasterNodeClass::FitRaster() {
    if (tree_.Hooks.FitRaster) tree_.Hooks.FitRaster();
}

void TRootRasterNodeClass::AddRaster() {
    if (!tree_.Hooks.ChooseFiles) return;
    const std::vector<std::string> files = tree_.Hooks.ChooseFiles("rcf", "Pliki RCF|*.rcf|Pliki TIF|*.tif");
    TTreeViewLayer& tree = tree_;
    Ttabele& t = tree.Table();
    for (const std::string& file : files) {
        // One file may be in the chain once; the full names are compared without case, and a
        // repeated file is reported while the remaining ones are still added.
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
        // "/mapy/a.b.tif" gives the folder "/mapy/" and the name "a.b". An empty name opens
        // nothing and the file is passed over.
        name = dot == std::string::npos ? std::string() : name.substr(0, dot);
        TLRaster* r = name.empty() ? nullptr : OpenRasterIntoChain(t.RasterChain, name, folder, LayerNr);
        if (!r) continue;
        // The head's caption is stored as an empty folder, the form in which AddRasterRows() looks
        // for rasters that stand directly under the head.
        r->LegendFolder = kavro::text::equalsNoCase(Caption, "RASTRY") ? std::string() : Caption;
        AddRasterRow(r);
        t.SaveRasterList();
        // A raster added under a layer gets a row in the main branch as well, just as
        // AddRasterRows() would list it there.
        if (LayerNr > 0) tree.AddMainRasterRow(r);
        tree.NotifyMapWindow();
    }
    tree.Model().Changed();
}

TFolderRasterNodeClass::TFolderRasterNodeClass(TTreeViewLayer& tree, TreeRow* row, const FolderRecord& folder)
    : TRootRasterNodeClass(tree, row, 0) {
    SetLevel(1);
    SetCaption(folder.Nazwa);
    FolderId = folder.IdFolder;
    ParentFolderId = folder.IdNFolder;
    BuildActions();
    // Has to follow SetCaption(), since the rasters of the folder are found by its caption.
    AddRasterRows();
}

void TFolderRasterNodeClass::BuildActions() {
    using kavro::project::Separator;
    Actions = {
        entry("Ustaw rastry w tym folderze na widoczne", [this] { ShowRasters(); }),
        entry("Ustaw rastry w tym folderze na nie widoczne", [this] { HideRasters(); }),
        Separator(),
        entry("Dodaj raster", [this] { AddRaster(); }),
        entry("Usuń rastry z tego folderu", [this] { RemoveRasters(); }),
        Separator(),
        entry("Dodaj folder", [this] { AddRasterFolder(); }),
        entry("Usuń folder", [this] { DeleteFolder(); }),
    };
}

void TFolderRasterNodeClass::DropOn(TreeRow* target) {
    TNodeClass* n = target ? target->Node() : nullptr;
    auto* root = dynamic_cast<TRootRasterNodeClass*>(n);
    if (!root || dynamic_cast<TRasterNodeClass*>(n) || root->LayerNr != 0) return;
    if (target == Node || Node->IsAncestorOf(target)) return;
    const std::int32_t id = root->FolderId;
    if (!Node->MoveTo(target, 0)) return;
    SetParentFolderId(id);
    tree_.Model().Changed();
    tree_.NotifyMapWindow();
}

void TFolderRasterNodeClass::SetParentFolderId(std::int32_t id) {
    if (writeFolder(tree_.Table(), FolderId, [id](Table& f) {
            f.edit();
            f.field("IdNFolder").setInteger(id);
            f.post();
        }))
        ParentFolderId = id;
}

void TFolderRasterNodeClass::DeleteFolder() {
    if (!confirm("Czy chcesz usunąć folder?")) return;
    TreeRow* own = Node;
    if (own->Count() > 0 && !confirm("Folder nie jest pusty. Czy chcesz usunąć całą zawartość tego folderu?")) return;
    std::vector<std::string> files;
    std::vector<TreeRow*> gone;
    // Rasters leave the chain during the walk and their files are noted; childless subfolders lose
    // their records and their rows are collected. No row is deleted here, so the indices and nodes
    // stay valid.
    std::function<void(TreeRow*)> walk = [&](TreeRow* row) {
        for (int i = 0; i < row->Count(); ++i) {
            TreeRow* c = row->Child(i);
            if (auto* raster = dynamic_cast<TRasterNodeClass*>(c->Node())) {
                files.push_back(raster->FileName);
                raster->RemoveFromList();
            } else if (c->Count() == 0) {
                if (auto* folder = dynamic_cast<TFolderRasterNodeClass*>(c->Node());
                    folder && deleteFolderRecord(tree_.Table(), folder->FolderId))
                    gone.push_back(c);
            } else {
                walk(c);
            }
        }
    };
    walk(own);
    TTreeViewLayer& tree = tree_;
    // These rows go before own->Count() is tested. A folder holding nothing but two childless
    // subfolders drops from 2 rows to 0 and is deleted in the same run.
    for (TreeRow* r : gone) r->Delete();
    const std::int32_t id = FolderId;
    // A folder that held rasters keeps its row (theirs go below) until next time.
    if (own->Count() == 0 && deleteFolderRecord(tree.Table(), id)) own->Delete();  // this node goes with its row
    // This node may be gone by now, so only the locals `files` and `tree` are used from here on.
    for (const std::string& f : files) tree.RemoveRasterRows(f);
    tree.NotifyMapWindow();
}

TRasterNodeClass::TRasterNodeClass(TTreeViewLayer& tree, TreeRow* row, std::int32_t layerNr, TLRaster* raster)
    : TRootRasterNodeClass(tree, row, layerNr), Raster(raster), FileName(raster->FullFileName) {
    // FileName is a copy taken while the raster exists, because RemoveFromList() sets Raster to
    // null and the rows are then found by file name. The pointer passed in must not be null.
    SetLevel(2);
    BuildActions();
    RefreshRow();
}

void TRasterNodeClass::UpdateImage() {
    // Raster is null from RemoveFromList() until the row is deleted; the picture then stays as it
    // was.
    if (!Raster) return;
    ImageIndex = Raster && Raster->Visible ? 20 : 21;
    if (Node) Node->ImageIndex = ImageIndex;
}

void TRasterNodeClass::RefreshRow() {
    if (!Raster) return;
    SetCaption(Raster->FullFileName);
    if (Node) Node->Text = Caption;
    std::error_code ec;
    // With an error code the test does not throw: a path that cannot be checked counts as not
    // found.
    Found = std::filesystem::exists(Raster->FullFileName, ec);
    UpdateImage();
}

void TRasterNodeClass::BuildActions() {
    using kavro::project::Separator;
    Actions = {
        entry("Ustaw raster widoczny", [this] { ShowRaster(); }),
        entry("Ustaw raster nie widoczny", [this] { HideRaster(); }),
        Separator(),
        entry("Usuń raster z mapy", [this] { RemoveFromMap(); }),
        entry("Usuń raster z warstwy", [this] { UnbindFromLayer(); }),
    };
}

// A raster already taken off the list offers no actions. Unbinding is offered only on a row under
// a layer, and the captions must match those in BuildActions().
ActionList TRasterNodeClass::GetActions() {
    ActionList out;
    if (!Raster) return out;
    for (const TMyAction& a : Actions) {
        if (a.Caption == "Ustaw raster widoczny" && Raster->Visible) continue;
        if (a.Caption == "Ustaw raster nie widoczny" && !Raster->Visible) continue;
        if (a.Caption == "Usuń raster z warstwy" && LayerNr == 0) continue;
        out.push_back(a);
    }
    return out;
}

bool TRasterNodeClass::CanDrop() {
    if (!Raster) return false;
    TreeRow* focused = tree_.Model().Focused();
    TNodeClass* n = focused ? focused->Node() : nullptr;
    if (!n || dynamic_cast<TRasterNodeClass*>(n)) return false;
    return dynamic_cast<TLayerNodeClass*>(n) || dynamic_cast<TRootRasterNodeClass*>(n);
}

void TRasterNodeClass::DropOn(TreeRow* target) {
    TNodeClass* n = target ? target->Node() : nullptr;
    if (!n || !Raster) return;
    Ttabele& t = tree_.Table();
    TTreeViewLayer& tree = tree_;
    TreeRow* own = Node;
    if (auto* layer = dynamic_cast<TLayerNodeClass*>(n)) {
        // LayerNr says where this row stands, Raster->Layer which layer the raster is bound to;
        // they differ for a row of the main branch. A raster of layer 5 dragged from there to
        // layer 8 loses its row under 5 here, gets one under 8, and keeps its main row.
        if (Raster->Layer != 0 && LayerNr == 0) tree.RemoveLayerRasterRow(Raster);
        Raster->Layer = layer->Nr;
        // RastersNode is null until the layer's LoadData() has run, which will then list the
        // raster by its new layer number.
        if (layer->RastersNode) static_cast<TRootRasterNodeClass*>(layer->RastersNode->Node())->AddRasterRow(Raster);
        t.SaveRasterList();
        tree.NotifyMapWindow();
        if (LayerNr != 0) own->Delete();  // this node goes with its row
        tree.Model().Changed();
        return;
    }
    auto* root = dynamic_cast<TRootRasterNodeClass*>(n);
    if (!root || dynamic_cast<TRasterNodeClass*>(n)) return;
    if (root->LayerNr != 0) {
        if (LayerNr != 0 || Raster->Layer != 0) tree.RemoveLayerRasterRow(Raster);
        Raster->Layer = root->LayerNr;
        root->AddRasterRow(Raster);
        t.SaveRasterList();
        tree.NotifyMapWindow();
        tree.Model().Changed();
        return;
    }
    // Dragging a layer's raster row into the main branch just unbinds it. The raster has its row
    // there already, so none is added and its folder stays the same.
    if (LayerNr != 0) {
        Raster->Layer = 0;
        t.SaveRasterList();
        tree.NotifyMapWindow();
        own->Delete();
        tree.Model().Changed();
        return;
    }
    // What is left is a move within the main branch. The folder is stored by caption, and as an
    // empty name for the head, as AddRasterRows() expects it.
    FolderId = root->FolderId;
    Raster->LegendFolder = kavro::text::equalsNoCase(root->Caption, "RASTRY") ? std::string() : root->Caption;
    own->MoveTo(target, 0);
    t.SaveRasterList();
    tree.Model().Changed();
}

void TRasterNodeClass::DoubleClickAt(int x) {
    if (Raster && x > 10 && x < 30) Raster->Visible ? HideRaster() : ShowRaster();
}

// The raster may have a second row in another branch, so the rows are refreshed by raster and not
// just this one. The map window is left to the caller, which lets setRasters() tell it once for
// many rasters.
void TRasterNodeClass::SetVisible(bool visible) {
    if (!Raster) return;
    Raster->Visible = visible;
    tree_.Table().SaveRasterList();
    UpdateImage();
    tree_.RefreshRasterRows(Raster);
}

void TRasterNodeClass::ShowRaster() {
    SetVisible(true);
    tree_.NotifyMapWindow();
}

void TRasterNodeClass::HideRaster() {
    SetVisible(false);
    tree_.NotifyMapWindow();
}

bool TRasterNodeClass::RemoveFromList() {
    TRasterChain& chain = tree_.Table().RasterChain;
    // Every entry of the file goes; the rows of the raster must not keep any.
    std::vector<const TLRaster*> gone;
    for (const std::unique_ptr<TLRaster>& r : chain)
        if (kavro::text::equalsNoCase(r->FullFileName, FileName)) gone.push_back(r.get());
    if (gone.empty()) return false;
    // The whole tree is walked, because rows of the file can stand in both the main branch and a
    // layer. The pointers are cleared while the entries still exist; after the removal from the
    // chain they would point at destroyed rasters.
    for (TreeRow* r = tree_.Model().Top().Count() ? tree_.Model().Top().Child(0) : nullptr; r; r = r->NextInTree())
        if (auto* n = dynamic_cast<TRasterNodeClass*>(r->Node());
            n && std::find(gone.begin(), gone.end(), n->Raster) != gone.end())
            n->Raster = nullptr;
    kavro::raster::RemoveRasterFromChain(chain, FileName);
    tree_.Table().SaveRasterList();
    return true;
}

void TRasterNodeClass::RemoveFromMap() {
    if (!confirm("Czy napewno chcesz usunąć raster z mapy?")) return;
    // Copied, because FileName is destroyed with this node while RemoveRasterRows() is still at
    // work.
    const std::string file = FileName;
    TTreeViewLayer& tree = tree_;
    RemoveFromList();
    tree.NotifyMapWindow();
    tree.RemoveRasterRows(file);  // this node goes with its row
}

void TRasterNodeClass::UnbindFromLayer() {
    if (!Raster) return;
    Raster->Layer = 0;
    tree_.Table().SaveRasterList();
    TTreeViewLayer& tree = tree_;
    Node->Delete();  // this node goes with its row
    tree.Model().Changed();
}


// ---------------------------------------------------------------- views

namespace {

// Both the caption of the head and the folder name given to a view file that names none.
constexpr const char* kViewsHead = "WIDOKI";
constexpr const char* kViewSection = "Mapa";

std::string mapFile(Ttabele& t, const std::string& name) {
    return (std::filesystem::path(t.MapFolder()) / name).string();
}

// At least one character has to stand before the ending: "a.WID" passes, ".wid" does not.
bool endsWithWid(const std::string& name) {
    return name.size() > 4 && kavro::text::equalsNoCase(name.substr(name.size() - 4), ".wid");
}

// The folder a view file names; the head's name when it names none.
std::string viewFolderOf(const std::string& path) {
    // A view file that cannot be read counts as naming no folder, so one bad file does not stop
    // the listing of the others.
    try {
        return TIniFile(path).ReadString(kViewSection, "folder", kViewsHead);
    } catch (const kavro::IniError&) {
        return kViewsHead;
    }
}

}  // namespace

TRootViewNodeClass::TRootViewNodeClass(TTreeViewLayer& tree, TreeRow* row) : tree_(tree) {
    AttachNode(row);
    BuildActions();
    SetCaption(kViewsHead);
    ImageIndex = 57;
    // Derived classes construct this base without a row and attach theirs afterwards, so Node may
    // still be null.
    if (Node) Node->ImageIndex = ImageIndex;
}

void TRootViewNodeClass::BuildActions() {
    Actions = {entry("Dodaj folder", [this] { AddFolder(); }), entry("Dodaj widok", [this] { AddView(); })};
    for (TMyAction& a : Actions) a.ImageIndex = 233;
}

bool TRootViewNodeClass::focusedIsViewFolder() const {
    TreeRow* f = tree_.Model().Focused();
    TNodeClass* n = f ? f->Node() : nullptr;
    // Views and view folders both derive from this class. The typeid test compares the exact type
    // and so takes out just the views themselves.
    return n && typeid(*n) != typeid(TViewNodeClass) && dynamic_cast<TRootViewNodeClass*>(n);
}

void TRootViewNodeClass::AddFolder() { addFolderRecord(tree_, FolderId, 4); }

void TRootViewNodeClass::AddView() {
    if (!tree_.Hooks.SaveView) return;
    const std::string file = tree_.Hooks.SaveView();
    if (file.empty()) return;
    // A view saved in a folder is kept there when the branch is built anew.
    TreeRow* row = Node->AddChild();
    auto view = std::make_unique<TViewNodeClass>(tree_, file, row);
    TViewNodeClass* v = view.get();
    row->Text = view->Caption;
    row->SetNode(std::move(view));
    // `v` still points at the node the row now owns. The folder name is written into the view
    // file, where ListViews() looks for it.
    if (FolderId != 0) v->SetFolderName(FolderName);
    tree_.Model().Changed();
}

// Appends a row for each view file whose folder name matches FolderName without case, so
// FolderName has to be set before the call. Rows already there are not removed.
void TRootViewNodeClass::ListViews() {
    Ttabele& t = tree_.Table();
    std::vector<std::string> files;
    std::error_code ec;
    // The error code keeps the iteration from throwing: a map folder that cannot be read gives no
    // views, and an error on the way ends the listing early.
    for (std::filesystem::directory_iterator it(t.MapFolder(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code fe;
        if (endsWithWid(name) && !it->is_directory(fe)) files.push_back(name);
    }
    // Directory order is not defined, so the names are sorted. The comparison is by character
    // code, which puts "B.wid" before "a.wid".
    std::sort(files.begin(), files.end());
    for (const std::string& f : files) {
        if (!kavro::text::equalsNoCase(viewFolderOf(mapFile(t, f)), FolderName)) continue;
        TreeRow* row = Node->AddChild();
        auto view = std::make_unique<TViewNodeClass>(tree_, f, row);
        row->Text = view->Caption;
        row->SetNode(std::move(view));
    }
}

TFolderViewNodeClass::TFolderViewNodeClass(TTreeViewLayer& tree, TreeRow* row, const FolderRecord& folder)
    : TRootViewNodeClass(tree) {
    AttachNode(row);
    BuildActions();
    SetCaption(folder.Nazwa);
    FolderId = folder.IdFolder;
    ParentFolderId = folder.IdNFolder;
    FolderName = folder.Nazwa;
    ImageIndex = 1;
    if (Node) Node->ImageIndex = ImageIndex;
    ListViews();
}

void TFolderViewNodeClass::DropOn(TreeRow* target) {
    auto* n = target ? dynamic_cast<TRootViewNodeClass*>(target->Node()) : nullptr;
    if (!n || dynamic_cast<TViewNodeClass*>(n) || target == Node || Node->IsAncestorOf(target)) return;
    const std::int32_t id = n->FolderId;
    if (!Node->MoveTo(target, 0)) return;
    // View files refer to the folder by name and not by its place in the tree, so moving the
    // folder leaves them untouched.
    SetParentFolderId(id);
    tree_.Model().Changed();
    tree_.NotifyMapWindow();
}

void TFolderViewNodeClass::SetParentFolderId(std::int32_t id) {
    if (writeFolder(tree_.Table(), FolderId, [id](Table& f) {
            f.edit();
            f.field("IdNFolder").setInteger(id);
            f.post();
        }))
        ParentFolderId = id;
}

TViewNodeClass::TViewNodeClass(TTreeViewLayer& tree, const std::string& fileName, TreeRow* row)
    : TRootViewNodeClass(tree), FileName(fileName) {
    // Cuts the four characters of the ending: "plan.wid" becomes "plan". A name of four characters
    // or fewer is kept whole.
    ViewName = fileName.size() > 4 ? fileName.substr(0, fileName.size() - 4) : fileName;
    AttachNode(row);
    BuildActions();
    SetCaption(ViewName);
    ImageIndex = 5;
    if (Node) Node->ImageIndex = ImageIndex;
}

void TViewNodeClass::BuildActions() {
    Actions = {entry("Wczytaj widok", [this] { LoadView(); }), entry("Usuń widok", [this] { DeleteView(); })};
    for (TMyAction& a : Actions) a.ImageIndex = 233;
}

void TViewNodeClass::LoadView() {
    if (tree_.Hooks.LoadView) tree_.Hooks.LoadView(FileName);
    tree_.ReloadAllLayerRows();
}

void TViewNodeClass::DeleteView() {
    if (!confirm("Czy napewno chcesz usunąć widok z mapy?")) return;
    std::error_code ec;
    std::filesystem::remove(mapFile(tree_.Table(), FileName), ec);
    TTreeViewLayer& tree = tree_;
    tree.NotifyMapWindow();
    Node->Delete();  // this node goes with its row
    tree.Model().Changed();
}

void TViewNodeClass::SetFolderName(const std::string& folder) {
    try {
        TIniFile ini(mapFile(tree_.Table(), FileName));
        // Without the key viewFolderOf() falls back to the head, so an empty name moves the view
        // out of its folder.
        if (folder.empty()) ini.DeleteKey(kViewSection, "folder");
        else
            ini.WriteString(kViewSection, "folder", folder);
    } catch (const kavro::IniError& e) {
        kavro::ui::showError(e.what());
    }
}

void TViewNodeClass::DropOn(TreeRow* target) {
    auto* n = target ? dynamic_cast<TRootViewNodeClass*>(target->Node()) : nullptr;
    if (!n || dynamic_cast<TViewNodeClass*>(n)) return;
    // After the row has moved, the target's id is turned into a name through the folder records,
    // because a view file stores the name. An id without a record writes nothing.
    if (!Node->MoveTo(target, 0)) return;
    // The head has no folder record: the view then names no folder.
    if (n->FolderId == 0) SetFolderName("");
    else
        for (const FolderRecord& f : ReadFolders(tree_.Table()))
            if (f.IdFolder == n->FolderId) SetFolderName(f.Nazwa);
    tree_.Model().Changed();
    tree_.NotifyMapWindow();
}

// ---------------------------------------------------------------- data sets

TRootDataNodeClass::TRootDataNodeClass(TTreeViewLayer& tree, TreeRow* row) : tree_(tree) {
    AttachNode(row);
    BuildActions();
    SetCaption("BAZY DANYCH");
    ImageIndex = 57;
    if (Node) Node->ImageIndex = ImageIndex;
}

void TRootDataNodeClass::BuildActions() {
    Actions = {entry("Dodaj folder", [this] { AddFolder(); })};
    Actions[0].ImageIndex = 233;
}

void TRootDataNodeClass::AddFolder() { addFolderRecord(tree_, FolderId, 3); }

TFolderDataNodeClass::TFolderDataNodeClass(TTreeViewLayer& tree, TreeRow* row, const FolderRecord& folder)
    : TRootDataNodeClass(tree) {
    AttachNode(row);
    BuildActions();
    SetCaption(folder.Nazwa);
    FolderId = folder.IdFolder;
    ParentFolderId = folder.IdNFolder;
    ImageIndex = 1;
    if (Node) Node->ImageIndex = ImageIndex;
}

TZbiorDanychNodeClass::TZbiorDanychNodeClass(TTreeViewLayer& tree, bool forPoints, TreeRow* row)
    : ForPoints(forPoints), tree_(tree) {
    AttachNode(row);
    BuildActions();
    SetCaption(forPoints ? "Zbiór danych dla punktów" : "Zbiór danych dla obiektów");
    ImageIndex = 15;
    if (Node) Node->ImageIndex = ImageIndex;
}

void TZbiorDanychNodeClass::BuildActions() {
    Actions = {entry("Otwórz zbiór", [this] { OpenDataSet(); })};
    Actions[0].ImageIndex = 8;
    Actions[0].Tag = 1;
}

void TZbiorDanychNodeClass::OpenDataSet() {
    // The layer is found through the parent row, so a data set row works only directly below its
    // layer's row.
    TreeRow* parent = Node ? Node->Parent() : nullptr;
    auto* layer = parent ? dynamic_cast<TLayerNodeClass*>(parent->Node()) : nullptr;
    if (layer && tree_.Hooks.OpenDataSet) tree_.Hooks.OpenDataSet(layer->Nr);
}

// ---------------------------------------------------------------- codes

TRootCodeNodeClass::TRootCodeNodeClass(TTreeViewLayer& tree, std::int32_t layerNumber, TreeRow* row)
    : LayerNumber(layerNumber), tree_(tree) {
    AttachNode(row);
    BuildActions();
    SetCaption("KODY");
    ImageIndex = 47;
    if (Node) Node->ImageIndex = ImageIndex;
    Reload();
}

// Clears the layer's plain pointer to this node, or GetCodesNode() would hand out a destroyed one.
// The comparison with `this` leaves the pointer alone if the layer already refers to another codes
// node.
TRootCodeNodeClass::~TRootCodeNodeClass() {
    TreeRow* parent = Node ? Node->Parent() : nullptr;
    if (auto* layer = parent ? dynamic_cast<TLayerNodeClass*>(parent->Node()) : nullptr;
        layer && layer->CodesNode == this)
        layer->SetCodesNode(nullptr);
}

void TRootCodeNodeClass::LoadData() {
    for (std::int32_t code : CodesOfLayer(tree_.Table(), LayerNumber)) {
        TreeRow* row = Node->AddChild();
        auto node = std::make_unique<TCodeNodeClass>(tree_, code, row);
        row->Text = node->Caption;
        row->SetNode(std::move(node));
    }
}

// LoadData() only appends, so the old rows have to go first or each code would be listed twice.
void TRootCodeNodeClass::Reload() {
    Node->DeleteChildren();
    LoadData();
    ImageIndex = 47;
    Node->ImageIndex = ImageIndex;
}

TCodeNodeClass::TCodeNodeClass(TTreeViewLayer& tree, std::int32_t code, TreeRow* row) : Code(code), tree_(tree) {
    AttachNode(row);
    BuildActions();
    SetCaption(tree.Table().GetCodeText(code));
    ImageIndex = 47;
    if (Node) Node->ImageIndex = ImageIndex;
}

TRootCodeNodeClass* TCodeNodeClass::head() const {
    TreeRow* p = Node ? Node->Parent() : nullptr;
    return p ? dynamic_cast<TRootCodeNodeClass*>(p->Node()) : nullptr;
}

bool TCodeNodeClass::CanDrop() {
    TreeRow* f = tree_.Model().Focused();
    TNodeClass* n = f ? f->Node() : nullptr;
    if (auto* layer = dynamic_cast<TLayerNodeClass*>(n)) return layer->GetCodesNode() != head();
    if (auto* codes = dynamic_cast<TRootCodeNodeClass*>(n)) return codes != head();
    return false;
}

void TCodeNodeClass::DropOn(TreeRow* target) {
    TNodeClass* n = target ? target->Node() : nullptr;
    auto* layer = dynamic_cast<TLayerNodeClass*>(n);
    auto* codes = dynamic_cast<TRootCodeNodeClass*>(n);
    TRootCodeNodeClass* own = head();
    if ((!layer && !codes) || (codes && codes == own)) return;
    // Decided before the move: a count of 1 means this code is the last one under its "KODY" row.
    TreeRow* oldHead = own && own->Node->Count() == 1 ? own->Node : nullptr;
    if (codes) layer = dynamic_cast<TLayerNodeClass*>(codes->Node->Parent()->Node());
    if (!layer) return;
    // A missing "KODY" row is built here, filled from the table before the code is reassigned. The
    // other way round it would already list this code, and the row moved in below would be a
    // second one.
    TRootCodeNodeClass* to = layer->GetCodesNode();
    if (to == own) return;
    TTreeViewLayer& tree = tree_;
    // The table comes first: if the code cannot be assigned, the rows stay where they are.
    if (!AssignCodeToLayer(tree.Table(), Code, layer->Name)) return;
    Node->MoveTo(to->Node);
    tree.NotifyMapWindow();
    // Has to follow the move, since deleting the old head earlier would take this row and node
    // with it. Its destructor also clears the old layer's CodesNode.
    if (oldHead) oldHead->Delete();  // a layer without codes shows no "KODY"
    tree.Model().Changed();
}

}  // namespace kavro::legend
