// The node model: menus built from action lists, rows, focus and actions
// whose handlers delete their own row.
#include "project/tree/treemodel.h"

#include <gtest/gtest.h>

namespace kavro::project {
namespace {

// Ordinary entries get a do-nothing handler and headers (kind -1) stay without one. The layout
// looks at the kind, group and caption only, so the handler never affects its result.
TMyAction entry(const std::string& caption, int group = 0, int kind = 0) {
    TMyAction a;
    a.Caption = caption;
    a.Group = group;
    a.Kind = kind;
    if (kind == 0) a.Execute = [] {};
    return a;
}

// Flattens a laid-out menu into strings that compare in one go: a header H with entries x and y
// becomes "H[x,y,]", and one without entries "H[]". The captions are read through the Action
// pointers, so the action list must still exist.
std::vector<std::string> captions(const std::vector<MenuItemLayout>& items) {
    std::vector<std::string> out;
    for (const MenuItemLayout& i : items) {
        std::string c = i.Action->Caption;
        if (i.Header) {
            c += "[";
            for (const MenuItemLayout& k : i.Children) c += k.Action->Caption + ",";
            c += "]";
        }
        out.push_back(c);
    }
    return out;
}

TEST(ActionMenu, GroupsGoUnderTheirHeaderWhateverStandsBetween) {
    const ActionList list{entry("Sortowanie", 1, -1), entry("a"), entry("po nazwie", 1), entry("-"),
                          entry("Szukaj", 2, -1), entry("po dacie", 1), entry("x", 2), entry("y", 0)};
    const auto menu = LayoutActionMenu(list);
    EXPECT_EQ(captions(menu), (std::vector<std::string>{"Sortowanie[po nazwie,po dacie,]", "a", "-",
                                                        "Szukaj[x,]", "y"}));
    // Indexes count top-level items, not list entries: the separator is fourth in the list but
    // third in the menu, because "po nazwie" went under its header.
    EXPECT_TRUE(menu[2].IsSeparator);
    EXPECT_FALSE(menu[1].IsSeparator);
}

TEST(ActionMenu, EmptyListAndGroupWithoutHeader) {
    EXPECT_TRUE(LayoutActionMenu({}).empty());
    // A grouped entry before its header has nowhere to go.
    const ActionList list{entry("x", 3), entry("H", 3, -1)};
    const auto menu = LayoutActionMenu(list);
    EXPECT_EQ(captions(menu), (std::vector<std::string>{"H[]"}));
}

class Leaf : public TNodeClass {
public:
    void BuildActions() override {}
};

TEST(TreeRows, MovingIntoItselfOrBelowIsRefused) {
    TTreeModel m;
    TreeRow* a = m.AddTopRow();
    TreeRow* b = a->AddChild();
    TreeRow* c = b->AddChild();
    TreeRow* d = m.AddTopRow();
    // Here a holds b and b holds c, so putting a under c would close a ring cut off from the top
    // rows.
    EXPECT_FALSE(a->MoveTo(c));
    EXPECT_FALSE(b->MoveTo(b));
    EXPECT_TRUE(c->MoveTo(d));
    EXPECT_EQ(c->Parent(), d);
    EXPECT_EQ(b->Count(), 0);
    EXPECT_TRUE(b->MoveTo(d, 0));
    EXPECT_EQ(d->Child(0), b);
    EXPECT_EQ(d->Child(1), c);
    // Depth-first order: a, d, b, c.
    std::vector<TreeRow*> order;
    for (TreeRow* r = m.Top().Child(0); r; r = r->NextInTree()) order.push_back(r);
    EXPECT_EQ(order, (std::vector<TreeRow*>{a, d, b, c}));
}

TEST(TreeRows, DeletingTheFocusedRowClearsFocusAndSelection) {
    TTreeModel m;
    TreeRow* a = m.AddTopRow();
    TreeRow* b = a->AddChild();
    b->SetNode(std::make_unique<Leaf>());
    EXPECT_EQ(b->Node()->Node, b);
    m.FocusRow(b);
    EXPECT_TRUE(a->Expanded);
    EXPECT_EQ(m.Selection().size(), 1u);
    // The focused row goes as a child of a, without a call on b itself, so the clearing has to
    // come from the row's destruction.
    a->DeleteChildren();
    EXPECT_EQ(m.Focused(), nullptr);
    EXPECT_TRUE(m.Selection().empty());
}

TEST(TreeRows, AHandlerMayDeleteItsOwnRow) {
    TTreeModel m;
    TreeRow* row = m.AddTopRow();
    row->SetNode(std::make_unique<Leaf>());
    int after = 0;
    TMyAction a;
    a.Execute = [row, &after] {
        // Destroys the node and its action list, including the stored handler. The next line still
        // uses a capture, which works only because Run calls a copy.
        row->Delete();
        ++after;
    };
    row->Node()->Actions.push_back(a);
    // The element in the node's own list is passed, not the local a, since only that one dies with
    // the row.
    TTreeModel::Run(row->Node()->Actions.front());
    EXPECT_EQ(after, 1);
    EXPECT_EQ(m.Top().Count(), 0);
}

TEST(TreeRows, BaseNodeRefusesEveryDrop) {
    Leaf l;
    EXPECT_FALSE(l.CanDrop());
}

}  // namespace
}  // namespace kavro::project
