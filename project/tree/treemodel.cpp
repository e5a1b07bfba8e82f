/*
 * Keeps the project tree as rows owned by their parents under a hidden root, and turns flat action
 * lists into menus. Each row owns its node and points back to the model; its destructor calls
 * forget, which takes the row out of the focus and the selection. Focus changes, expanding,
 * collapsing and row destruction raise the revision counter directly. Adding or moving rows does
 * not, so code that does this calls Changed afterwards, as Drop does. Actions go through Run,
 * because a handler may destroy the row it belongs to.
 */
#include "project/tree/treemodel.h"

#include <algorithm>

#include "platform/ui/ui.h"

namespace kavro::project {

// Has no handler, so Run ignores it. The menu layout knows a separator by its caption "-" alone,
// not by the image or the tag.
TMyAction Separator() {
    TMyAction a;
    a.Caption = "-";
    a.ImageIndex = 39;
    a.Tag = 11;
    return a;
}

// One pass in list order. The items keep pointers into `actions`, so that list must outlive the
// menu and must not be changed while the menu is in use.
std::vector<MenuItemLayout> LayoutActionMenu(const ActionList& actions) {
    std::vector<MenuItemLayout> menu;
    std::vector<int> headerGroups;  // parallel to menu: the group of a header, else 0
    for (const TMyAction& a : actions) {
        MenuItemLayout item;
        item.Action = &a;
        if (a.Kind == -1) {
            item.Header = true;
            menu.push_back(std::move(item));
            headerGroups.push_back(a.Group);
            continue;
        }
        item.IsSeparator = a.Caption == "-";
        if (a.Group < 1) {
            menu.push_back(std::move(item));
            headerGroups.push_back(0);
            continue;
        }
        // The first header of the group takes the entry, so a second header with the same group
        // number stays empty. With no match the item is simply not stored.
        for (std::size_t i = 0; i < menu.size(); ++i) {
            if (menu[i].Header && headerGroups[i] == a.Group) {
                menu[i].Children.push_back(std::move(item));
                break;
            }
        }
    }
    return menu;
}

// ---- TreeRow ---------------------------------------------------------------

TreeRow::TreeRow(TTreeModel* model, TreeRow* parent) : model_(model), parent_(parent) {}

TreeRow::~TreeRow() {
    // Children go first, then the node, and forget comes last, so the row still stands with its
    // text and parent while everything below it is destroyed.
    children_.clear();
    node_.reset();
    if (model_) model_->forget(this);
}

// Destroys the node held before. The new one gets its back pointer here, and a null argument
// leaves the row without a node.
void TreeRow::SetNode(std::unique_ptr<TNodeClass> node) {
    node_ = std::move(node);
    if (node_) node_->AttachNode(this);
}

// A linear search. Only a row without a parent, such as the hidden root, gives -1; rows made by
// AddTopRow have the root as parent and get their real position.
int TreeRow::Index() const {
    if (!parent_) return -1;
    for (int i = 0; i < parent_->Count(); ++i)
        if (parent_->Child(i) == this) return i;
    return -1;
}

int TreeRow::Level() const {
    int l = -1;
    // Counting starts at -1 to leave out the hidden root: a top row has one ancestor and gives 0,
    // its child gives 1. The root itself would give -1 and is reported as 0.
    for (const TreeRow* p = parent_; p; p = p->parent_) ++l;
    return l < 0 ? 0 : l;
}

TreeRow* TreeRow::AddChild() { return InsertChild(Count()); }

TreeRow* TreeRow::InsertChild(int index) {
    // An index out of range is pulled to the nearest end. Rows are held by pointer, so TreeRow
    // addresses stay valid when the vector grows or shifts.
    index = std::clamp(index, 0, Count());
    auto row = std::make_unique<TreeRow>(model_, this);
    TreeRow* r = row.get();
    children_.insert(children_.begin() + index, std::move(row));
    return r;
}

void TreeRow::DeleteChildren() {
    // Rows go one by one, last first, so that a node destroyed on the way
    // never sees a half-cleared list.
    while (!children_.empty()) {
        std::unique_ptr<TreeRow> last = std::move(children_.back());
        children_.pop_back();
        last.reset();
    }
}

void TreeRow::Delete() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    for (auto it = siblings.begin(); it != siblings.end(); ++it) {
        if (it->get() == this) {
            // Ownership leaves the list before the erase, so the row is destroyed only after the
            // siblings are consistent again. After Delete returns, the caller's pointer to the row
            // is dead.
            std::unique_ptr<TreeRow> self = std::move(*it);
            siblings.erase(it);
            return;  // self goes here
        }
    }
}

bool TreeRow::IsAncestorOf(const TreeRow* row) const {
    for (const TreeRow* p = row ? row->parent_ : nullptr; p; p = p->parent_)
        if (p == this) return true;
    return false;
}

bool TreeRow::MoveTo(TreeRow* parent, int index) {
    if (!parent_ || !parent || parent == this || IsAncestorOf(parent)) return false;
    auto& siblings = parent_->children_;
    std::unique_ptr<TreeRow> self;
    for (auto it = siblings.begin(); it != siblings.end(); ++it) {
        if (it->get() == this) {
            self = std::move(*it);
            siblings.erase(it);
            break;
        }
    }
    if (!self) return false;
    // The index counts positions after the row was taken out. Moving the first of three siblings
    // to index 2 under the same parent therefore makes it the last.
    if (index < 0 || index > parent->Count()) index = parent->Count();
    parent_ = parent;
    parent->children_.insert(parent->children_.begin() + index, std::move(self));
    return true;
}

TreeRow* TreeRow::NextInTree() const {
    if (!children_.empty()) return children_.front().get();
    // With no children, climbs until some ancestor has a next sibling. The last child of the last
    // top row climbs to the root, which has no parent, and the walk ends with nullptr.
    for (const TreeRow* r = this; r && r->parent_; r = r->parent_) {
        const int i = r->Index();
        if (i + 1 < r->parent_->Count()) return r->parent_->Child(i + 1);
    }
    return nullptr;
}

// ---- TNodeClass -------------------------------------------------------------

void TNodeClass::UpdateImage() {
    if (Node) Node->ImageIndex = ImageIndex;
}

void TNodeClass::ShowProperties(int) { kavro::ui::showInformation("Wlasciwosci sa nie dostepne"); }

// ---- TTreeModel --------------------------------------------------------------

TTreeModel::TTreeModel() : top_(this) {}

TTreeModel::~TTreeModel() {
    // Set before the rows go, and the callbacks are dropped too, so a node destructor that calls
    // Changed or SetFocused reaches no listener.
    dying_ = true;
    OnFocusChanged = nullptr;
    OnChanged = nullptr;
    top_.DeleteChildren();
}

// Runs from the row's destructor, so the pointer is only compared. The focus is cleared without
// OnFocusChanged; a view notices through the revision.
void TTreeModel::forget(TreeRow* row) {
    if (focused_ == row) focused_ = nullptr;
    selection_.erase(std::remove(selection_.begin(), selection_.end(), row), selection_.end());
    ++revision_;
}

void TTreeModel::ClearSelection() { selection_.clear(); }

// A null row without `add` just clears the selection. A row already selected is not entered twice.
void TTreeModel::Select(TreeRow* row, bool add) {
    if (!add) selection_.clear();
    if (row && std::find(selection_.begin(), selection_.end(), row) == selection_.end()) selection_.push_back(row);
}

void TTreeModel::SetFocused(TreeRow* row) {
    focused_ = row;
    ++revision_;
    if (OnFocusChanged) OnFocusChanged(row);
}

void TTreeModel::FocusRow(TreeRow* row) {
    ClearSelection();
    if (!row) {
        SetFocused(nullptr);
        return;
    }
    Select(row);
    // Sets the flag directly instead of calling Expand, so the ancestors' nodes build no children
    // here. The row itself is not expanded.
    for (TreeRow* p = row->Parent(); p && p != &top_; p = p->Parent()) p->Expanded = true;
    SetFocused(row);
}

void TTreeModel::Expand(TreeRow* row) {
    if (!row) return;
    // Runs on every call, not just the first, so a node that builds its children once has to
    // remember that itself.
    if (TNodeClass* n = row->Node()) n->ExpandChildren();
    row->Expanded = true;
    ++revision_;
}

void TTreeModel::Collapse(TreeRow* row, bool recursive) {
    if (!row) return;
    row->Expanded = false;
    // Without `recursive` the rows below keep their own flags and show as before when this row is
    // opened again.
    if (recursive)
        for (int i = 0; i < row->Count(); ++i) Collapse(row->Child(i), true);
    ++revision_;
}

int TTreeModel::Drop(const std::vector<TreeRow*>& dragged, TreeRow* target) {
    if (!target) return 0;
    // The rows are taken first: each drop moves rows.
    std::vector<TreeRow*> rows = dragged;
    int moved = 0;
    for (TreeRow* r : rows) {
        if (!r || r == target || r->IsAncestorOf(target) || !r->Node()) continue;
        TNodeClass* n = r->Node();
        TreeRow* before = r->Parent();
        const int index = r->Index();
        n->DropOn(target);
        // A drop counts when the parent or the position differs afterwards. The row is read again
        // here, so DropOn must not delete the row it is called for.
        if (r->Parent() != before || r->Index() != index) ++moved;
    }
    Changed();
    return moved;
}

void TTreeModel::Run(const TMyAction& action) {
    if (!action.Execute) return;
    const std::function<void()> run = action.Execute;
    // The handler may have destroyed `action`, so nothing may read it after this call.
    run();
}

void TTreeModel::Changed() {
    ++revision_;
    if (OnChanged && !dying_) OnChanged();
}

}  // namespace kavro::project
