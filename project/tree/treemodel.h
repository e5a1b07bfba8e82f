#pragma once
// The widget-free model of the project tree: rows that carry node objects,
// the nodes' action lists, the focused row and the selection. The tree view
// (TTreeViewProject) shows a model and sends its events here; tests drive a
// model directly.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kavro::project {

class TNodeClass;
class TTreeModel;

// One entry of a node's action list.
struct TMyAction {
    std::string Caption;          // "-" is a separator
    int ImageIndex = -1;
    int Group = 0;                // 0 top level; n: under the header of group n
    int Kind = 0;                 // -1 submenu header, 0 ordinary entry
    int Tag = 0;
    bool Checked = false;
    std::function<void()> Execute;  // empty for headers and separators
};
using ActionList = std::vector<TMyAction>;

// A separator entry of the node classes.
TMyAction Separator();

// One item of a menu built from an action list (FillActionMenu): a header
// with its grouped entries, or an entry.
struct MenuItemLayout {
    const TMyAction* Action = nullptr;
    bool Header = false;
    bool IsSeparator = false;
    std::vector<MenuItemLayout> Children;
};
// The menu of an action list: headers at the top level; an entry of group n
// under the top-level header whose group is n (dropped when no such header
// came before it), other entries at the top level.
std::vector<MenuItemLayout> LayoutActionMenu(const ActionList& actions);

// A row of the tree. The row owns its node and its child rows.
class TreeRow {
public:
    explicit TreeRow(TTreeModel* model, TreeRow* parent = nullptr);
    ~TreeRow();
    TreeRow(const TreeRow&) = delete;
    TreeRow& operator=(const TreeRow&) = delete;

    std::string Text;                 // the first column
    int ImageIndex = -1;
    bool Expanded = false;

    TreeRow* Parent() const { return parent_; }
    TTreeModel* Model() const { return model_; }
    TNodeClass* Node() const { return node_.get(); }
    void SetNode(std::unique_ptr<TNodeClass> node);

    int Count() const { return static_cast<int>(children_.size()); }
    TreeRow* Child(int i) const { return children_[static_cast<std::size_t>(i)].get(); }
    int Index() const;          // among the parent's children; -1 for a top row
    int Level() const;          // 0 for a top row

    TreeRow* AddChild();                 // as the last child
    TreeRow* InsertChild(int index);     // before child `index`
    void DeleteChildren();
    // Deletes this row and everything below it (from its parent).
    void Delete();
    // Moves this row under `parent` at `index` (-1: last). Refused (false) onto
    // itself or one of its own descendants.
    bool MoveTo(TreeRow* parent, int index = -1);
    // The next row in depth-first order; nullptr after the last.
    TreeRow* NextInTree() const;
    bool IsAncestorOf(const TreeRow* row) const;

private:
    friend class TTreeModel;
    TTreeModel* model_;
    TreeRow* parent_;
    std::unique_ptr<TNodeClass> node_;
    std::vector<std::unique_ptr<TreeRow>> children_;
};

// Base of every node of the tree.
class TNodeClass {
public:
    virtual ~TNodeClass() = default;

    std::uint8_t Level = 0;
    std::string Caption;
    ActionList Actions;
    int ImageIndex = -1;
    TreeRow* Node = nullptr;

    virtual void UpdateImage();
    virtual void BuildActions() = 0;
    virtual void LoadData() {}
    virtual ActionList GetActions() { return Actions; }
    virtual void ShowProperties(int);
    virtual bool CanDrop() { return false; }
    virtual void DoubleClickAt(int) {}
    virtual void Reload() {}
    virtual void DropOn(TreeRow*) {}
    // First expansion of the row: lazily built children. False when the node
    // builds none.
    virtual bool ExpandChildren() { return false; }

    void SetCaption(const std::string& c) { Caption = c; }
    void AttachNode(TreeRow* row) { Node = row; }
    void SetLevel(std::uint8_t l) { Level = l; }
};

// The rows, the focus and the selection; what the view shows.
class TTreeModel {
public:
    TTreeModel();
    ~TTreeModel();

    // The top rows.
    TreeRow& Top() { return top_; }
    TreeRow* AddTopRow() { return top_.AddChild(); }

    TreeRow* Focused() const { return focused_; }
    const std::vector<TreeRow*>& Selection() const { return selection_; }
    void ClearSelection();
    void Select(TreeRow* row, bool add = false);
    // Focuses the row (null clears the focus) and runs the focus callback.
    void SetFocused(TreeRow* row);
    // FocusRow: clear the selection, select, expand the parents, focus.
    void FocusRow(TreeRow* row);

    // Expanding a row runs its node's first-expansion building.
    void Expand(TreeRow* row);
    void Collapse(TreeRow* row, bool recursive = false);

    // The drop of the dragged rows on the focused row: each dragged row whose
    // node answers CanDrop gets DropOn(target). Returns the rows moved.
    int Drop(const std::vector<TreeRow*>& dragged, TreeRow* target);

    // Runs an action's handler on a copy, so that a handler that deletes its
    // own row (and so its node and action list) stays valid.
    static void Run(const TMyAction& action);

    // Called when the focus moves and after a change of rows.
    std::function<void(TreeRow*)> OnFocusChanged;
    std::function<void()> OnChanged;
    void Changed();

    // Counts changes so that a view can tell that it must show the model anew.
    std::uint64_t Revision() const { return revision_; }

private:
    friend class TreeRow;
    void forget(TreeRow* row);
    TreeRow top_;
    TreeRow* focused_ = nullptr;
    std::vector<TreeRow*> selection_;
    std::uint64_t revision_ = 0;
    bool dying_ = false;
};

}  // namespace kavro::project
