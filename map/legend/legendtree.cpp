/*
 * Builds the legend's rows from the map tables, the raster list and the project folder, and keeps
 * them in step with later changes. The constructor makes the top branches in a fixed order, and
 * within a branch folder rows come first, because rows added later look up their folder among
 * those already standing. Later calls find rows by the class and fields of the node a row carries.
 * The root pointers are shared state: searches start from them, and the raster root also marks
 * where the search under the layers ends. Public methods that add, remove or refresh rows call
 * Changed on the model when done.
 */
#include "map/legend/legendtree.h"

#include <algorithm>
#include <memory>
#include <set>

#include "core/edits/layercommands.h"
#include "core/store/Ttabele.h"
#include "core/store/neighbours.h"
#include "map/legend/legendnodes.h"
#include "platform/db/table.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"
#include "project/tree/computenodes.h"

namespace kavro::legend {

using kavro::db::OpenMode;
using kavro::db::Table;

// Gives the folders of every type in one list, empty when the folder table is not open;
// inParentOrder picks out one branch. Reading through a second, read-only table object leaves the
// record position of t.Folder alone.
std::vector<FolderRecord> ReadFolders(Ttabele& t) {
    std::vector<FolderRecord> out;
    if (!t.Folder.isOpen()) return out;
    Table f = t.Folder.openAnother(OpenMode::ReadOnly);
    f.setIndex("");
    for (f.first(); f.hasCurrent() && !f.eof(); f.next()) {
        FolderRecord r;
        r.IdFolder = static_cast<std::int32_t>(f.field("IdFolder").asInteger());
        r.IdNFolder = f.field("IdNFolder").isNull() ? 0 : static_cast<std::int32_t>(f.field("IdNFolder").asInteger());
        r.Nazwa = f.field("Nazwa").asString();
        const std::string type = f.field("type").asString();
        // An empty or non-numeric type becomes 0, which matches none of the branch types 1 to 4,
        // so such a folder gets no row.
        r.Type = type.empty() ? 0 : std::atoi(type.c_str());
        out.push_back(std::move(r));
    }
    return out;
}

namespace {

// A folder branch in parent order: a folder after its parent, whatever the
// order of the records. Folders whose parent never comes (a missing parent,
// one of another type, a cycle) stand under the branch's root.
std::vector<FolderRecord> inParentOrder(const std::vector<FolderRecord>& all, int type) {
    std::vector<FolderRecord> pending, out;
    for (const FolderRecord& r : all)
        if (r.Type == type) pending.push_back(r);
    std::stable_sort(pending.begin(), pending.end(),
                     [](const FolderRecord& a, const FolderRecord& b) { return a.IdNFolder < b.IdNFolder; });
    std::set<std::int32_t> added;
    // Each pass places the folders whose parent already stands and puts off the others. With
    // id/parent 8/0, 2/5 and 5/8 the first pass places 8, puts off 2 and places 5; the second
    // places 2, giving 8, 5, 2. A pass that places nothing ends the loop, which is what stops it
    // on a cycle.
    for (bool progress = true; progress && !pending.empty();) {
        progress = false;
        std::vector<FolderRecord> later;
        for (const FolderRecord& r : pending) {
            // Of records sharing an id, the first one placed counts and the others are dropped.
            if (added.count(r.IdFolder)) continue;
            if (r.IdNFolder != 0 && !added.count(r.IdNFolder)) {
                later.push_back(r);
                continue;
            }
            added.insert(r.IdFolder);
            out.push_back(r);
            progress = true;
        }
        pending = std::move(later);
    }
    // With 4/6 and 6/4 neither folder was ever placed, so both get parent 0 here. The loop copies
    // each record, so only the result changes, not the table.
    for (FolderRecord r : pending) {
        if (added.count(r.IdFolder)) continue;
        added.insert(r.IdFolder);
        r.IdNFolder = 0;
        out.push_back(r);
    }
    return out;
}

// The exact class counts: a node of a derived class does not match, as it would with dynamic_cast.
// The null test must come first, since typeid would throw on a null node.
template <class NodeT>
bool sameClass(TNodeClass* n) {
    return n && typeid(*n) == typeid(NodeT);
}

// Where a new row with text `name` goes under `parent`.
template <class NodeT>
TreeRow* placeRow(TreeRow* parent, const std::string& name, bool sorted) {
    // Rows of other classes are passed over. The test is strict, so a new "B" among "A", "B" and
    // "C" goes after its equal, before "C".
    if (sorted)
        for (int i = 0; i < parent->Count(); ++i) {
            TreeRow* c = parent->Child(i);
            if (sameClass<NodeT>(c->Node()) && c->Text > name) return parent->InsertChild(i);
        }
    return parent->AddChild();
}

}  // namespace

// The order of the calls matters. Layers hang under folder rows, so the folders are built first,
// and the raster root must come after the layer root because row searches use it as their end
// mark. The data and view branches append at the bottom.
TTreeViewLayer::TTreeViewLayer(Ttabele& table, LegendHooks hooks) : Hooks(std::move(hooks)), table_(table) {
    buildLayerFolders();
    buildLayers();
    buildComputations();
    buildRasters();
    buildDataFolders();
    buildViewFolders();
    model_.ClearSelection();
    if (layersRoot_) model_.Expand(layersRoot_);
}

TTreeViewLayer::~TTreeViewLayer() = default;

// The row comes first because the node's constructor takes it; until SetNode the row has no node.
// The caption is copied before the move, which leaves the local pointer empty.
template <class NodeT>
TreeRow* TTreeViewLayer::addFolderRow(TreeRow* parent, const FolderRecord& folder, bool sorted) {
    TreeRow* row = placeRow<NodeT>(parent, folder.Nazwa, sorted);
    auto node = std::make_unique<NodeT>(*this, row, folder);
    row->Text = node->Caption;
    row->SetNode(std::move(node));
    return row;
}

// The root row is made once and kept, so layersRoot_ stays valid over a rebuild. Its children go,
// layers included, so buildLayers has to follow.
void TTreeViewLayer::buildLayerFolders() {
    if (layersRoot_) {
        layersRoot_->DeleteChildren();
    } else {
        layersRoot_ = model_.Top().InsertChild(0);
        auto root = std::make_unique<TRootFolderNodeClass>(*this, layersRoot_);
        layersRoot_->Text = root->Caption;
        layersRoot_->SetNode(std::move(root));
    }
    for (const FolderRecord& f : inParentOrder(ReadFolders(table_), 1)) AddLayerFolderRow(f, true);
}

// Sorted without regard to case, then added as last children, below the folder rows. Passing true
// instead would make placeRow compare character codes and put "B" before "a".
void TTreeViewLayer::buildLayers() {
    std::vector<kavro::layers::LayerState> layers = kavro::layers::ReadLayerStates(table_);
    std::stable_sort(layers.begin(), layers.end(), [](const auto& a, const auto& b) {
        return kavro::text::compareNoCase(a.Name, b.Name) < 0;
    });
    for (const kavro::layers::LayerState& s : layers) AddLayerRow(s.Nr, false);
}

void TTreeViewLayer::buildComputations() {
    TreeRow& top = model_.Top();
    const int before = top.Count();
    // Trailing slashes are cut, so "/maps/p1//" becomes "/maps/p1", but a lone "/" stays.
    std::string folder = table_.ProjectFolder();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    try {
        computationsRoot_ = kavro::project::AddComputationsBranch(&top, Hooks.Shell, folder);
    } catch (const std::exception& e) {
        // An unreadable folder ends the branch where it stood; the rest of
        // the legend builds.
        if (top.Count() > before) {
            // If the failed call got as far as adding its row, that row stands at the old row
            // count. Children left without a node are deleted from last to first, so the indexes
            // still to be visited stay right. Without a new row computationsRoot_ stays null.
            computationsRoot_ = top.Child(before);
            for (int i = computationsRoot_->Count() - 1; i >= 0; --i)
                if (!computationsRoot_->Child(i)->Node()) computationsRoot_->Child(i)->Delete();
        }
        kavro::ui::showError(e.what());
    }
}

void TTreeViewLayer::buildRasters() {
    // A raster's folder that is no raster folder is forgotten.
    const std::vector<FolderRecord> folders = ReadFolders(table_);
    bool changed = false;
    for (const auto& r : table_.RasterChain) {
        if (r->LegendFolder.empty()) continue;
        const bool known = std::any_of(folders.begin(), folders.end(), [&](const FolderRecord& f) {
            return f.Type == 2 && kavro::text::equalsNoCase(f.Nazwa, r->LegendFolder);
        });
        if (!known) {
            r->LegendFolder.clear();
            changed = true;
        }
    }
    // Written only when an entry was cleared, so an ordinary build does not save the list.
    if (changed) table_.SaveRasterList();
    if (rastersRoot_) {
        rastersRoot_->DeleteChildren();
    } else {
        rastersRoot_ = model_.AddTopRow();
        auto root = std::make_unique<TRootRasterNodeClass>(*this, rastersRoot_, 0);
        rastersRoot_->Text = root->Caption;
        rastersRoot_->SetNode(std::move(root));
    }
    for (const FolderRecord& f : inParentOrder(folders, 2)) AddRasterFolderRow(f, true);
    static_cast<TRootRasterNodeClass*>(rastersRoot_->Node())->AddRasterRows();
}

// Appends a new root on each call, unlike the layer and raster builders, so it must run only once.
void TTreeViewLayer::buildDataFolders() {
    dataRoot_ = model_.AddTopRow();
    auto root = std::make_unique<TRootDataNodeClass>(*this, dataRoot_);
    dataRoot_->Text = root->Caption;
    dataRoot_->SetNode(std::move(root));
    for (const FolderRecord& f : inParentOrder(ReadFolders(table_), 3)) AddDataFolderRow(f, true);
}

// Must run only once, like buildDataFolders. The raw pointer head is needed because root is empty
// after the move.
void TTreeViewLayer::buildViewFolders() {
    viewsRoot_ = model_.AddTopRow();
    auto root = std::make_unique<TRootViewNodeClass>(*this, viewsRoot_);
    TRootViewNodeClass* head = root.get();
    viewsRoot_->Text = root->Caption;
    viewsRoot_->SetNode(std::move(root));
    for (const FolderRecord& f : inParentOrder(ReadFolders(table_), 4)) AddViewFolderRow(f, true);
    head->ListViews();
}

void TTreeViewLayer::OpenFocusedView() {
    TreeRow* f = model_.Focused();
    if (auto* view = f ? dynamic_cast<TViewNodeClass*>(f->Node()) : nullptr) view->LoadView();
}

// Folders first, then layers, as in the constructor. The old layer rows go, so node pointers taken
// from LayerNode or SelectedLayerNodes must not be kept over this call.
void TTreeViewLayer::RebuildLayers() {
    buildLayerFolders();
    buildLayers();
    model_.Expand(layersRoot_);
    model_.Changed();
}

void TTreeViewLayer::RebuildRasters() {
    buildRasters();
    model_.Expand(rastersRoot_);
    model_.Changed();
}

// The parent is looked up among the rows already there, so parents must be added before children;
// with an unknown parent id the folder lands under the root.
TreeRow* TTreeViewLayer::AddLayerFolderRow(const FolderRecord& folder, bool sorted) {
    TreeRow* row = addFolderRow<TFolderNodeClass>(FindLayerFolderRow(folder.IdNFolder), folder, sorted);
    model_.Changed();
    return row;
}

TreeRow* TTreeViewLayer::AddRasterFolderRow(const FolderRecord& folder, bool sorted) {
    TreeRow* row = addFolderRow<TFolderRasterNodeClass>(FindRasterFolderRow(folder.IdNFolder), folder, sorted);
    model_.Changed();
    return row;
}

TreeRow* TTreeViewLayer::AddDataFolderRow(const FolderRecord& folder, bool sorted) {
    TreeRow* row = addFolderRow<TFolderDataNodeClass>(FindDataFolderRow(folder.IdNFolder), folder, sorted);
    model_.Changed();
    return row;
}

TreeRow* TTreeViewLayer::AddViewFolderRow(const FolderRecord& folder, bool sorted) {
    TreeRow* row = addFolderRow<TFolderViewNodeClass>(FindViewFolderRow(folder.IdNFolder), folder, sorted);
    model_.Changed();
    return row;
}

// Gives null and adds no row when the layer has no record. LoadData runs once the node sits in its
// row.
TreeRow* TTreeViewLayer::AddLayerRow(std::int32_t nr, bool sorted) {
    const std::optional<kavro::layers::LayerState> s = kavro::layers::ReadLayerState(table_, nr);
    if (!s) return nullptr;
    TreeRow* row = placeRow<TLayerNodeClass>(FindLayerFolderRow(s->FolderId), s->Name, sorted);
    auto node = std::make_unique<TLayerNodeClass>(*this, row, nr);
    TLayerNodeClass* n = node.get();
    row->Text = node->Caption;
    row->SetNode(std::move(node));
    n->LoadData();
    model_.Changed();
    return row;
}

// The root is the answer from the start, so 0 and an unknown id both give it. The walk does not
// stop at a match, so the last one wins.
TreeRow* TTreeViewLayer::FindLayerFolderRow(std::int32_t id) const {
    if (!layersRoot_) return nullptr;
    TreeRow* found = layersRoot_;
    if (id == 0) return found;
    for (TreeRow* r = layersRoot_; r; r = r->NextInTree()) {
        auto* f = dynamic_cast<TFolderNodeClass*>(r->Node());
        if (f && !dynamic_cast<TLayerNodeClass*>(f) && f->FolderId == id) found = r;
    }
    return found;
}

TreeRow* TTreeViewLayer::FindRasterFolderRow(std::int32_t id) const {
    if (!rastersRoot_) return nullptr;
    TreeRow* found = rastersRoot_;
    if (id == 0) return found;
    for (TreeRow* r = rastersRoot_; r; r = r->NextInTree()) {
        auto* f = dynamic_cast<TFolderRasterNodeClass*>(r->Node());
        if (f && f->FolderId == id) found = r;
    }
    return found;
}

TreeRow* TTreeViewLayer::FindDataFolderRow(std::int32_t id) const {
    if (!dataRoot_) return nullptr;
    TreeRow* found = dataRoot_;
    if (id == 0) return found;
    for (TreeRow* r = dataRoot_; r; r = r->NextInTree()) {
        auto* f = dynamic_cast<TFolderDataNodeClass*>(r->Node());
        if (f && f->FolderId == id) found = r;
    }
    return found;
}

TreeRow* TTreeViewLayer::FindViewFolderRow(std::int32_t id) const {
    if (!viewsRoot_) return nullptr;
    TreeRow* found = viewsRoot_;
    if (id == 0) return found;
    for (TreeRow* r = viewsRoot_; r; r = r->NextInTree()) {
        auto* f = dynamic_cast<TFolderViewNodeClass*>(r->Node());
        if (f && f->FolderId == id) found = r;
    }
    return found;
}

void TTreeViewLayer::RefreshLayerRows(std::int32_t nr) {
    for (TLayerNodeClass* n : LayerNodesBelow(layersRoot_))
        if (nr == 0 || n->Nr == nr) n->Refresh();
    model_.Changed();
}

// Does not go below a layer node, nor look at the given row itself. A folder holding layer A, a
// subfolder with layer B, and layer C gives A, B, C. A null row gives an empty list.
std::vector<TLayerNodeClass*> TTreeViewLayer::LayerNodesBelow(TreeRow* row) const {
    std::vector<TLayerNodeClass*> out;
    if (!row) return out;
    for (int i = 0; i < row->Count(); ++i) {
        TreeRow* c = row->Child(i);
        if (auto* n = dynamic_cast<TLayerNodeClass*>(c->Node())) out.push_back(n);
        else {
            std::vector<TLayerNodeClass*> below = LayerNodesBelow(c);
            out.insert(out.end(), below.begin(), below.end());
        }
    }
    return out;
}

TLayerNodeClass* TTreeViewLayer::LayerNode(std::int32_t nr) const {
    for (TLayerNodeClass* n : LayerNodesBelow(layersRoot_))
        if (n->Nr == nr) return n;
    return nullptr;
}

std::vector<TLayerNodeClass*> TTreeViewLayer::SelectedLayerNodes() const {
    std::vector<TLayerNodeClass*> out;
    for (TreeRow* r : model_.Selection())
        if (auto* n = dynamic_cast<TLayerNodeClass*>(r->Node())) out.push_back(n);
    return out;
}

namespace {

// Looks in tree order from the first row up to, but not including, `end`; a null `end` means up to
// the last row.
TreeRow* firstRasterRow(TreeRow* from, TreeRow* end, const std::function<bool(TRasterNodeClass&)>& match) {
    for (TreeRow* r = from; r && r != end; r = r->NextInTree())
        if (auto* n = dynamic_cast<TRasterNodeClass*>(r->Node()); n && match(*n)) return r;
    return nullptr;
}

}  // namespace

// The second search reads fileName again when the first row is already gone, so it must not refer
// to the FileName of that row's node.
void TTreeViewLayer::RemoveRasterRows(const std::string& fileName) {
    auto same = [&](TRasterNodeClass& n) { return kavro::text::equalsNoCase(n.FileName, fileName); };
    if (TreeRow* r = firstRasterRow(layersRoot_, rastersRoot_, same)) r->Delete();
    if (TreeRow* r = firstRasterRow(rastersRoot_, nullptr, same)) r->Delete();
    model_.Changed();
}

// The raster is matched by address only and is not dereferenced here.
void TTreeViewLayer::RemoveLayerRasterRow(const TLRaster* raster) {
    if (TreeRow* r = firstRasterRow(layersRoot_, rastersRoot_,
                                    [&](TRasterNodeClass& n) { return n.Raster == raster && n.LayerNr != 0; }))
        r->Delete();
    model_.Changed();
}

void TTreeViewLayer::AddMainRasterRow(TLRaster* raster) {
    if (rastersRoot_) static_cast<TRootRasterNodeClass*>(rastersRoot_->Node())->AddRasterRow(raster);
    model_.Changed();
}

// Refreshes at most one row on each side. The static casts hold because firstRasterRow returns
// only rows whose node is a TRasterNodeClass.
void TTreeViewLayer::RefreshRasterRows(const TLRaster* raster) {
    auto same = [&](TRasterNodeClass& n) { return n.Raster == raster; };
    if (TreeRow* r = firstRasterRow(layersRoot_, rastersRoot_, same))
        static_cast<TRasterNodeClass*>(r->Node())->RefreshRow();
    if (TreeRow* r = firstRasterRow(rastersRoot_, nullptr, same))
        static_cast<TRasterNodeClass*>(r->Node())->RefreshRow();
    model_.Changed();
}

}  // namespace kavro::legend
