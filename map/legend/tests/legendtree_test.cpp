// The legend's layer tree over a map's tables: how the branches are built
// from the folder and layer tables and the raster list, and what the layer,
// folder and raster nodes write.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/edits/layercommands.h"
#include "core/edits/layeredits.h"
#include "core/edits/layerorder.h"
#include "core/layers/layers.h"
#include "core/store/neighbours.h"
#include "core/store/tests/store_fixture.h"
#include "core/store/testsupport/mapconsistency.h"
#include "map/legend/legendnodes.h"
#include "map/legend/layerproperties.h"
#include "map/legend/legendtree.h"
#include "platform/db/testsupport/faults.h"
#include "platform/fs/fs.h"
#include "platform/ini/bigini.h"
#include "platform/ini/inifile.h"
#include "project/tree/computenodes.h"
#include "raster/rasterchain.h"
#include "raster/tests/rasterfiles.h"

namespace {

using kavro::legend::TFolderNodeClass;
using kavro::legend::TLayerNodeClass;
using kavro::legend::TRasterNodeClass;
using kavro::legend::TRootRasterNodeClass;
using kavro::legend::TreeRow;
using kavro::legend::TTreeViewLayer;
using kavro::ui::Button;

// Every test works on one map, T1, opened afresh in SetUp. The helpers write straight into the
// tables and the raster list and touch no tree, so a test calls them before it builds a
// TTreeViewLayer, or rebuilds the tree afterwards. Expectations then compare both sides: state()
// and ReadFolders() for the tables, outline() and rowNamed() for the rows.
class LegendTest : public store_test::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        makeTableWithMap();
        // The fixture's own set-up and the map must come first: list() has to find a T1 to open.
        table_ = std::make_unique<ScopedTable>(list(), "T1");
    }
    void TearDown() override {
        // The open table goes before the fixture it came from; it was opened through that
        // fixture's list.
        table_.reset();
        StoreFixture::TearDown();
    }
    Ttabele& t() { return **table_; }

    // Adds a layer with colour 0 and line type 257, values that later checks use to tell an
    // untouched layer from a changed one. The Nr comes back through AddLayer's last argument. With
    // folder 0 the record stays as AddLayer wrote it; otherwise its IdFolder is set in a second
    // edit, without a check that such a folder exists.
    std::int32_t layer(const std::string& name, std::int32_t folder = 0) {
        std::int32_t nr = 0;
        EXPECT_TRUE(AddLayer(t(), name, 0, 257, nr));
        if (folder) {
            t().Opis.setIndex("");
            EXPECT_TRUE(t().Opis.findKey({kavro::db::Value(nr)}));
            t().Opis.edit();
            t().Opis.field("IdFolder").setInteger(folder);
            t().Opis.post();
        }
        return nr;
    }
    // Appends a folder record and returns the id read back after the post, since the table and not
    // the caller gives IdFolder. Parent 0 means a top folder. The type decides the branch: 1 for
    // layers, 2 for rasters, 3 for data sets, 4 for views. The parent is not checked, so a test
    // can name one that does not exist.
    std::int32_t folder(const std::string& name, std::int32_t parent, int type = 1) {
        kavro::db::Table& f = t().Folder;
        f.append();
        f.field("Nazwa").setString(name);
        f.field("IdNFolder").setInteger(parent);
        f.field("type").setString(std::to_string(type));
        f.post();
        return static_cast<std::int32_t>(f.field("IdFolder").asInteger());
    }
    // Needed for shapes that folder() cannot make in one go, because a parent's id is known only
    // after its record is posted: a child stored before its parent, or two folders that point at
    // each other.
    void setFolderParent(std::int32_t id, std::int32_t parent) {
        kavro::db::Table& f = t().Folder;
        f.setIndex("");
        ASSERT_TRUE(f.findKey({kavro::db::Value(id)}));
        f.edit();
        f.field("IdNFolder").setInteger(parent);
        f.post();
    }
    // Puts an entry straight into the raster list without making or reading a file, so the raster
    // counts as missing unless the test writes one. FileName keeps its extension here, unlike that
    // of a raster opened from disk. The list owns the entry; the returned pointer holds only until
    // that entry is removed or the table released.
    TLRaster* raster(const std::string& file, std::int32_t layerNr, const std::string& legendFolder = "") {
        auto r = std::make_unique<TLRaster>();
        r->FullFileName = project() + "/" + file;
        r->FileName = file;
        r->FolderPath = project() + "/";
        r->Layer = layerNr;
        r->Kind = 1;
        r->LegendFolder = legendFolder;
        t().RasterChain.push_back(std::move(r));
        return t().RasterChain.back().get();
    }
    // The rows below `row` as an indented outline (layer rows without their
    // own raster roots unless they hold rasters).
    static std::string outline(const TreeRow* row, int depth = 0) {
        std::string out;
        for (int i = 0; i < row->Count(); ++i) {
            const TreeRow* c = row->Child(i);
            // Only at depth 0 is an empty "RASTRY" printed. The outline of a whole branch thus
            // stays free of one such line per layer, while a call on a layer's own row still shows
            // its raster root.
            if (c->Text == "RASTRY" && c->Count() == 0 && depth > 0) continue;
            // Two blanks per level, then the row's text, then the rows below it. A folder "A"
            // holding "B" holding "w_b" gives "A", "  B" and "    w_b".
            out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + c->Text + "\n" + outline(c, depth + 1);
        }
        return out;
    }
    // Returns the first row in tree order whose text matches exactly, `from` itself included, or
    // null. Nothing here stops the walk at the end of `from`'s branch, so a text that also occurs
    // in a later branch can match there.
    static TreeRow* rowNamed(TreeRow* from, const std::string& text) {
        for (TreeRow* r = from; r; r = r->NextInTree())
            if (r->Text == text) return r;
        return nullptr;
    }
    // Reads the layer's record from the tables, not from the tree, and is empty once the layer is
    // deleted. Comparing it with LayerNode(nr) shows whether the rows have followed the tables.
    std::optional<kavro::layers::LayerState> state(std::int32_t nr) { return kavro::layers::ReadLayerState(t(), nr); }
    // Shows the first fault only; the others are found but not printed.
    void expectConsistent() {
        const std::vector<std::string> faults = kavro::store::testing::MapConsistencyFaults(t());
        EXPECT_TRUE(faults.empty()) << (faults.empty() ? "" : faults.front());
    }

    // Held by pointer so that a test can release the table in mid-course, to see what is written
    // then, and open it again. Between the two t() must not be called.
    std::unique_ptr<ScopedTable> table_;
};

// Builds the tree over folder records in awkward order and with broken parents, to show that each
// folder and layer still gets exactly one row.
TEST_F(LegendTest, BranchesFollowTheFolderTableAndTheNames) {
    // B's record comes before its parent A's; C and D point at each other;
    // E names a folder that does not exist.
    const std::int32_t b = folder("B", 0);
    const std::int32_t a = folder("A", 0);
    // B now hangs below a folder whose record follows its own, so the branch cannot be built in a
    // single pass that expects parents first.
    setFolderParent(b, a);
    const std::int32_t c = folder("C", 0), d = folder("D", 0);
    setFolderParent(c, d);
    setFolderParent(d, c);
    folder("E", 999);
    folder("Skany", 0, 2);
    layer("zeta", a);
    layer("Alfa", a);
    layer("w_b", b);
    layer("luzem", 4242);  // a folder id that names no folder
    raster("plan.rcf", 0, "Skany");
    raster("mapa.rcf", 0, "Nieznany");  // loses its folder name

    TTreeViewLayer tree(t());
    // In each folder the subfolders come first, then the layers, both by name without regard to
    // case: "luzem" stands before "Warstwa_zerowa", which plain byte order would reverse. C and D,
    // whose parents form a loop, E with its unknown parent and the layer with the unknown folder
    // id all go to the top level, so nothing is lost and nothing recurses without end.
    EXPECT_EQ(outline(tree.LayersRoot()), "A\n  B\n    w_b\n  Alfa\n  zeta\nC\nD\nE\n" + std::string("luzem\n") +
                                              "Warstwa_zerowa\n");
    // A raster finds its folder by name, not by id. One whose name matches no raster folder stands
    // directly under the root, after the folders.
    EXPECT_EQ(outline(tree.RastersRoot()), "Skany\n  " + project() + "/plan.rcf\n" + project() + "/mapa.rcf\n");
    // Building the tree changes the map's own raster list here: the name that matched no folder is
    // cleared in the entry itself.
    EXPECT_EQ(t().RasterChain[1]->LegendFolder, "");
    EXPECT_EQ(tree.Model().Top().Child(0)->Text, "WARSTWY");
    EXPECT_EQ(tree.Model().Top().Child(1)->Text, "Obliczenia");
    EXPECT_EQ(tree.Model().Top().Child(2)->Text, "RASTRY");
}

// The task rows come from the files in the project folder, sorted into kinds by extension, and
// their commands go out through the two Shell hooks with the kind's number.
TEST_F(LegendTest, TheComputationRowsListTheProjectsTasksAndOpenThemThroughTheShell) {
    store_test::writeFile(project() + "/zad1.bgn", "12345");
    // The extension in capitals must count as the same kind as "zad1.bgn".
    store_test::writeFile(project() + "/Z2.BGN", "");
    store_test::writeFile(project() + "/z.kty", "");
    std::filesystem::create_directories(project() + "/stare.bgn");  // a folder is no task
    std::vector<std::pair<int, std::string>> opened;
    std::vector<int> started;
    kavro::legend::LegendHooks hooks;
    hooks.Shell.OpenComputationTask = [&](int kind, const std::string& path) { opened.emplace_back(kind, path); };
    hooks.Shell.NewComputationTask = [&](int kind) { started.push_back(kind); };
    TTreeViewLayer tree(t(), hooks);

    TreeRow* branch = tree.ComputationsRoot();
    ASSERT_NE(branch, nullptr);
    EXPECT_EQ(branch->Parent(), &tree.Model().Top());
    EXPECT_EQ(branch->Index(), 1);
    ASSERT_EQ(branch->Count(), kavro::project::ComputationKindCount);
    for (int k = 0; k < branch->Count(); ++k)
        EXPECT_EQ(branch->Child(k)->Text, kavro::project::ComputationKindDesc(k).Caption);
    // Kind 1 collects the .bgn files and kind 14 the .kty file. The directory "stare.bgn" is left
    // out, hence two rows and not three.
    TreeRow* polar = branch->Child(1);
    ASSERT_EQ(polar->Count(), 2);
    std::vector<std::string> names;
    for (int i = 0; i < polar->Count(); ++i)
        names.push_back(static_cast<kavro::project::TItemCountNodeClass*>(polar->Child(i)->Node())->FileInfo.Name);
    // Sorted so that the check does not depend on the order in which the files were listed.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Z2.BGN", "zad1.bgn"}));
    EXPECT_EQ(branch->Child(14)->Count(), 1);
    EXPECT_EQ(branch->Child(0)->Count(), 0);

    // Runs a command as the menu would: the row is focused first, then the entry with this caption
    // goes through TTreeModel::Run. Entries without an Execute are passed over, and the result is
    // false when no entry fits, so a missing caption fails the test instead of passing unnoticed.
    auto run = [&](TreeRow* row, const std::string& caption) {
        tree.Model().SetFocused(row);
        for (const kavro::project::TMyAction& a : row->Node()->GetActions())
            if (a.Caption == caption && a.Execute) {
                kavro::project::TTreeModel::Run(a);
                return true;
            }
        return false;
    };
    ASSERT_TRUE(run(branch->Child(14)->Child(0), "Otwórz zadanie"));
    ASSERT_EQ(opened.size(), 1u);
    // The hook gets the kind and the full path, which it needs to open the right task window on
    // the right file.
    EXPECT_EQ(opened[0], std::make_pair(14, project() + "/z.kty"));
    ASSERT_TRUE(run(branch->Child(6), "Nowe zadanie"));
    EXPECT_EQ(started, std::vector<int>{6});
    // The head of the branch has no commands of its own; only the kinds and the tasks below it
    // have.
    EXPECT_TRUE(branch->Node()->GetActions().empty());

    // Rebuilding the layers keeps the branch where it stands.
    tree.RebuildLayers();
    EXPECT_EQ(tree.Model().Top().Child(0), tree.LayersRoot());
    // The same row object as before, not merely one with the same text. The pointer taken at the
    // start stays good, since rebuilding the layers replaces only their branch.
    EXPECT_EQ(tree.Model().Top().Child(1), branch);
    EXPECT_EQ(tree.Model().Top().Child(2), tree.RastersRoot());
}

// Commands on a folder row reach each layer in it and no other. The layer "Drogi" outside the
// folder is there to show the second half.
TEST_F(LegendTest, FolderCommandsActOnEveryLayerBelow) {
    const std::int32_t f = folder("Budowle", 0);
    const std::int32_t a = layer("Domy", f), b = layer("Mury", f), out = layer("Drogi");
    // One layer starts out editable so that hiding it has an editable flag to clear.
    ASSERT_TRUE(kavro::layers::ToggleLayerFlag(t(), a, kavro::layers::LayerFlag::Editable));
    int notified = 0;
    kavro::legend::LegendHooks hooks;
    hooks.NotifyMapWindow = [&] { ++notified; };
    TTreeViewLayer tree(t(), hooks);
    auto* folderNode = dynamic_cast<TFolderNodeClass*>(rowNamed(tree.LayersRoot(), "Budowle")->Node());
    ASSERT_NE(folderNode, nullptr);

    // Hiding takes the other two flags along, because a layer that is not visible may be neither
    // selectable nor editable.
    folderNode->SetLayersVisible(false);
    for (std::int32_t nr : {a, b}) {
        EXPECT_FALSE(state(nr)->Visible);
        EXPECT_FALSE(state(nr)->Selectable);
        EXPECT_FALSE(state(nr)->Editable);
    }
    EXPECT_TRUE(state(out)->Visible);
    // One notice for the whole folder and not one per layer, so the map is redrawn once however
    // many layers change.
    EXPECT_EQ(notified, 1);
    folderNode->SetLayersSelectable(true);  // selectable makes visible
    EXPECT_TRUE(state(a)->Visible && state(a)->Selectable);

    // Colour and line type with line type 0: only the colours change.
    tree.Hooks.EditLayerLineStyle = [](std::int32_t& lineType, std::int32_t& colour) {
        // The hook is offered line type 0, and 0 in its answer means "leave the line types alone".
        // Any other value would be set on the layers along with the colour.
        EXPECT_EQ(lineType, 0);
        lineType = 0;
        colour = 0x0000FF;
        return true;
    };
    folderNode->SetLayersColourAndLineType();
    EXPECT_EQ(state(a)->Colour, 0x0000FF);
    // The type that layer() gave is still there, although the colour of both layers has changed.
    EXPECT_EQ(state(b)->LineType, 257);
    // Outside the folder: neither the colour nor anything else was touched.
    EXPECT_EQ(state(out)->Colour, 0);

    // A new layer in the folder: the next Nr, the folder's id.
    ui_.queueText(std::string("Mury"));
    // "Mury" exists already, so this first call ends in the message and adds nothing. The second
    // call, with a free name, goes through.
    folderNode->AddLayer();
    ASSERT_FALSE(ui_.shown().empty());
    EXPECT_EQ(ui_.shown().back().message.text, "Warstwa o podanej nazwie już istnieje");
    ui_.queueText(std::string("Bramy"));
    folderNode->AddLayer();
    const std::int32_t nr = kavro::layers::FindLayerNr(t(), "Bramy");
    // "Drogi" was added last and holds the highest Nr, so the new layer gets the next one. This
    // also shows that the refused call used up no number.
    EXPECT_EQ(nr, out + 1);
    EXPECT_EQ(state(nr)->FolderId, f);
    EXPECT_EQ(outline(rowNamed(tree.LayersRoot(), "Budowle")), "Bramy\nDomy\nMury\n");

    // A folder name that a layer folder has already adds nothing.
    ui_.queueText(std::string("budowle"));
    folderNode->AddFolder();
    // "budowle" and "Budowle" count as the same name, so the table still holds one folder.
    EXPECT_EQ(kavro::legend::ReadFolders(t()).size(), 1u);
    expectConsistent();
}

// The place of a double click on a layer row decides what it does, and a rename must keep layer
// names unique.
TEST_F(LegendTest, LayerRowDoubleClicksAndRename) {
    const std::int32_t a = layer("Domy"), b = layer("Mury");
    // The second layer starts as the editable one, so the cases can show that the flag moves: only
    // one layer is left editable after a click that sets it.
    ASSERT_TRUE(kavro::layers::ToggleLayerFlag(t(), b, kavro::layers::LayerFlag::Editable));
    TTreeViewLayer tree(t());
    TLayerNodeClass* node = tree.LayerNode(a);
    ASSERT_NE(node, nullptr);

    // One click at x and the flags expected after it. The cases run on the same layers, so each
    // starts from the state the one before has left, and their order matters.
    struct Case {
        int x;
        bool visible, editableA, editableB;
    };
    // Limits act on nothing; 5 makes it editable (and b not), 20 toggles visibility.
    const std::vector<Case> cases = {{1, true, false, true}, {12, true, false, true}, {5, true, true, false},
                                     {20, false, false, false}, {20, true, false, false}, {30, true, false, false}};
    for (const Case& c : cases) {
        // Fetched anew for each case, so that no pointer is kept across a click that may have
        // renewed the row.
        node = tree.LayerNode(a);
        node->DoubleClickAt(c.x);
        EXPECT_EQ(state(a)->Visible, c.visible) << c.x;
        EXPECT_EQ(state(a)->Editable, c.editableA) << c.x;
        EXPECT_EQ(state(b)->Editable, c.editableB) << c.x;
        // The row's own copy of the flag must agree with the table after the click, since painting
        // uses the row.
        EXPECT_EQ(tree.LayerNode(a)->Visible, c.visible) << c.x;
    }

    // Renaming to another layer's name is refused; to a new one, the row follows.
    ui_.queueText(std::string("MURY"));
    // "MURY" differs from the other layer's name in case only and is still refused, so the
    // comparison ignores case.
    tree.LayerNode(a)->RenameLayer();
    EXPECT_EQ(state(a)->Name, "Domy");
    EXPECT_EQ(ui_.shown().back().message.text, "Warstwa o podanej nazwie już istnieje");
    ui_.queueText(std::string("Budynki"));
    tree.LayerNode(a)->RenameLayer();
    EXPECT_EQ(state(a)->Name, "Budynki");
    // The node's caption follows at once, without the test rebuilding the tree.
    EXPECT_EQ(tree.LayerNode(a)->Caption, "Budynki");
}

// A drop changes the parent stored in the tables and moves the row. Targets that would make no
// sense are ignored without a message.
TEST_F(LegendTest, DropsMoveLayersAndFoldersIntoFolders) {
    const std::int32_t top = folder("Gora", 0);
    const std::int32_t sub = folder("Dol", top);
    const std::int32_t a = layer("Domy");
    TTreeViewLayer tree(t());
    TreeRow* topRow = rowNamed(tree.LayersRoot(), "Gora");
    TreeRow* subRow = rowNamed(tree.LayersRoot(), "Dol");

    // The layer into the subfolder: only IdFolder changes.
    tree.Model().SetFocused(subRow);
    TLayerNodeClass* node = tree.LayerNode(a);
    ASSERT_TRUE(node->CanDrop());
    node->DropOn(subRow);
    EXPECT_EQ(state(a)->FolderId, sub);
    // `subRow` is still the same row after the drop, and the layer's row now hangs below it.
    EXPECT_EQ(tree.LayerNode(a)->Node->Parent(), subRow);

    // A folder onto its own subfolder or a layer row: nothing.
    auto* topNode = dynamic_cast<TFolderNodeClass*>(topRow->Node());
    // A folder put below its own subfolder would close a loop and cut both off from the root. A
    // layer row is no folder and can hold none. Both drops leave the folder where it was.
    topNode->DropOn(subRow);
    topNode->DropOn(tree.LayerNode(a)->Node);
    EXPECT_EQ(topRow->Parent(), tree.LayersRoot());
    // The subfolder onto the root: a top folder.
    dynamic_cast<TFolderNodeClass*>(subRow->Node())->DropOn(tree.LayersRoot());
    const std::vector<kavro::legend::FolderRecord> folders = kavro::legend::ReadFolders(t());
    for (const auto& f : folders)
        if (f.IdFolder == sub) {
            // 0 is the stored form of "no parent"; the root row has no record of its own to point
            // at.
            EXPECT_EQ(f.IdNFolder, 0);
        }
    // The root itself is never dragged.
    EXPECT_FALSE(tree.LayersRoot()->Node()->CanDrop());
}

// Deleting takes two rounds when a folder still holds layers: the first call removes the layers
// and leaves the folder standing empty, and only the next one removes the folder.
TEST_F(LegendTest, DeletingAFolderTakesItsLayersFirst) {
    const std::int32_t f = folder("Stare", 0);
    const std::int32_t a = layer("S1", f), b = layer("S2", f);
    TTreeViewLayer tree(t());
    auto* node = dynamic_cast<TFolderNodeClass*>(rowNamed(tree.LayersRoot(), "Stare")->Node());
    // Answers are taken in the order queued. Two are ready for the first call and one for the
    // second.
    ui_.queueAnswer(Button::Yes);
    ui_.queueAnswer(Button::Yes);
    node->DeleteFolder();
    EXPECT_FALSE(state(a));
    EXPECT_FALSE(state(b));
    // Looked up again because the pointers from before the deletion may no longer be good. The row
    // must still be there, now without children.
    TreeRow* row = rowNamed(tree.LayersRoot(), "Stare");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Count(), 0);
    EXPECT_EQ(kavro::legend::ReadFolders(t()).size(), 1u);
    ui_.queueAnswer(Button::Yes);
    dynamic_cast<TFolderNodeClass*>(row->Node())->DeleteFolder();
    EXPECT_EQ(rowNamed(tree.LayersRoot(), "Stare"), nullptr);
    EXPECT_TRUE(kavro::legend::ReadFolders(t()).empty());
    expectConsistent();
}

// A raster with a layer has one entry in the list but two rows, one in the raster branch and one
// under the layer. Whatever is done through either row must reach the other.
TEST_F(LegendTest, ARasterBoundToALayerShowsTwice) {
    const std::int32_t five = layer("Piec");
    TLRaster* bound = raster("arkusz.rcf", five);
    raster("inny.rcf", 0);
    TTreeViewLayer tree(t());
    const std::string file = project() + "/arkusz.rcf";
    // Counts the raster's rows in the whole tree, from the invisible top row on, by file name.
    // Rows of other kinds fail the cast and are passed over.
    auto rowsOf = [&] {
        int n = 0;
        for (TreeRow* r = &tree.Model().Top(); r; r = r->NextInTree())
            if (auto* node = dynamic_cast<TRasterNodeClass*>(r->Node()); node && node->FileName == file) ++n;
        return n;
    };
    EXPECT_EQ(rowsOf(), 2);
    EXPECT_EQ(outline(tree.LayerNode(five)->Node), "RASTRY\n  " + file + "\n");

    // Hidden from one row, hidden in both.
    auto* underLayer = dynamic_cast<TRasterNodeClass*>(tree.LayerNode(five)->RastersNode->Child(0)->Node());
    ASSERT_NE(underLayer, nullptr);
    underLayer->DoubleClickAt(20);
    // The flag belongs to the shared list entry and not to the row, which is why both rows change
    // together.
    EXPECT_FALSE(bound->Visible);

    // Unbinding keeps the raster in the branch; removing takes both rows.
    underLayer->UnbindFromLayer();
    // 0 means bound to no layer. Only the row under the layer goes, so one row is left.
    EXPECT_EQ(bound->Layer, 0);
    EXPECT_EQ(rowsOf(), 1);
    auto* main = dynamic_cast<TRasterNodeClass*>(rowNamed(tree.RastersRoot(), file)->Node());
    ui_.queueAnswer(Button::Yes);
    // From here on `bound` must not be used: its entry has been removed from the list that owned
    // it.
    main->RemoveFromMap();
    EXPECT_EQ(rowsOf(), 0);
    ASSERT_EQ(t().RasterChain.size(), 1u);
    EXPECT_EQ(t().RasterChain[0]->FileName, "inny.rcf");
}

// A file listed twice in the map's rasters: removing it from the map takes
// every entry, so that none is left drawn without a row.
TEST_F(LegendTest, RemovingARasterTakesEveryEntryOfItsFile) {
    raster("arkusz.rcf", 0);
    raster("inny.rcf", 0);
    // Differs from the first entry in case only. Entries are matched by file name without regard
    // to case, so this one goes too.
    raster("ARKUSZ.RCF", 0);
    TTreeViewLayer tree(t());
    auto* main = dynamic_cast<TRasterNodeClass*>(rowNamed(tree.RastersRoot(), project() + "/arkusz.rcf")->Node());
    ASSERT_NE(main, nullptr);
    ui_.queueAnswer(Button::Yes);
    main->RemoveFromMap();
    ASSERT_EQ(t().RasterChain.size(), 1u);
    EXPECT_EQ(t().RasterChain[0]->FileName, "inny.rcf");
    // Rows hold plain pointers into the raster list. One kept after its entry is gone would be
    // followed the next time the row is painted or clicked, so every raster row must point at the
    // entry that is left.
    for (TreeRow* r = &tree.Model().Top(); r; r = r->NextInTree())
        if (auto* node = dynamic_cast<TRasterNodeClass*>(r->Node()); node && node->Raster) {
            EXPECT_EQ(node->Raster, t().RasterChain[0].get()) << "a row keeps a removed raster";
        }
}

// Views are files in the map's folder that name their view folder by text, while the folders
// themselves are records. The branch joins the two by name.
TEST_F(LegendTest, ViewsAndDataSetFoldersMakeTheirBranches) {
    const std::int32_t plany = folder("Plany", 0, 4);
    folder("Sub", plany, 4);
    folder("widoki", 0, 4);  // named like the head: lists the head's views too
    folder("Zbiory", 0, 3);
    // No "folder" key, so the view belongs to the head of the branch.
    store_test::writeFile(mapDir() + "/a.wid", "[Mapa]\r\nwidok=500\r\n");
    // The extension counts in any case and is cut from the row's text, which becomes "b". The next
    // view shows that the folder's name is matched without regard to case as well.
    store_test::writeFile(mapDir() + "/b.WID", "[Mapa]\r\nfolder=Plany\r\n");
    store_test::writeFile(mapDir() + "/c.wid", "[Mapa]\r\nfolder=PLANY\r\n");
    store_test::writeFile(mapDir() + "/d.wid", "[Mapa]\r\nfolder=Nigdzie\r\n");  // listed nowhere
    store_test::writeFile(mapDir() + "/e.txt", "");
    // A directory with a fitting name is not a view, and neither is the text file above.
    std::filesystem::create_directories(mapDir() + "/f.wid");
    TTreeViewLayer tree(t());

    std::vector<std::string> top;
    for (int i = 0; i < tree.Model().Top().Count(); ++i) top.push_back(tree.Model().Top().Child(i)->Text);
    EXPECT_EQ(top, (std::vector<std::string>{"WARSTWY", "Obliczenia", "RASTRY", "BAZY DANYCH", "WIDOKI"}));
    EXPECT_EQ(tree.Model().Top().Child(3), tree.DataRoot());
    EXPECT_EQ(tree.Model().Top().Child(4), tree.ViewsRoot());
    // A folder lists its views when it is made; its subfolders follow them.
    EXPECT_EQ(outline(tree.ViewsRoot()), "Plany\n  b\n  c\n  Sub\nwidoki\n  a\na\n");
    EXPECT_EQ(outline(tree.DataRoot()), "Zbiory\n");
    EXPECT_EQ(tree.FindViewFolderRow(plany)->Text, "Plany");
    // An unknown id gives the head of the branch and not null, so the caller always has a row to
    // work under.
    EXPECT_EQ(tree.FindViewFolderRow(4242), tree.ViewsRoot());

    // "Dodaj folder": a view folder's name is taken among view folders only.
    ui_.queueText(std::string("plany"));
    // "plany" is taken by a view folder in other case, so nothing is added. The same name is free
    // among the data set folders, where the next call adds it.
    static_cast<kavro::legend::TRootViewNodeClass*>(tree.ViewsRoot()->Node())->AddFolder();
    ui_.queueText(std::string("Plany"));
    static_cast<kavro::legend::TRootDataNodeClass*>(tree.DataRoot()->Node())->AddFolder();
    int views = 0, sets = 0;
    for (const kavro::legend::FolderRecord& f : kavro::legend::ReadFolders(t())) {
        views += f.Type == 4;
        sets += f.Type == 3;
    }
    // Plany, Sub and widoki, as before the refused call.
    EXPECT_EQ(views, 3);
    EXPECT_EQ(sets, 2);
    EXPECT_EQ(outline(tree.DataRoot()), "Plany\nZbiory\n");
}

// Loading, moving, adding and deleting of views. The view's file is the only record of its place,
// so each step is checked in the file as well as in the tree.
TEST_F(LegendTest, ViewRowsLoadDeleteAndMoveTheirFiles) {
    const std::int32_t plany = folder("Plany", 0, 4);
    const std::int32_t sub = folder("Sub", plany, 4);
    store_test::writeFile(mapDir() + "/a.wid", "[Mapa]\r\nwidok=500\r\n");
    store_test::writeFile(mapDir() + "/b.wid", "[Mapa]\r\nfolder=Plany\r\n");
    const std::int32_t nr = layer("Domy");
    std::vector<std::string> loaded;
    int notified = 0;
    kavro::legend::LegendHooks hooks;
    hooks.NotifyMapWindow = [&] { ++notified; };
    // Like the map window, the hook changes only the table. If the layer row shows the new state
    // afterwards, the tree has read it again by itself.
    hooks.LoadView = [&](const std::string& file) {
        loaded.push_back(file);
        ASSERT_TRUE(kavro::layers::ToggleLayerFlag(t(), nr, kavro::layers::LayerFlag::Visible));
    };
    // The hook writes the file and returns its bare name. It knows nothing of folders; putting the
    // folder's name in is left to the node that called it.
    hooks.SaveView = [&] {
        store_test::writeFile(mapDir() + "/nowy.wid", "[Mapa]\r\nwidok=1000\r\n");
        return std::string("nowy.wid");
    };
    TTreeViewLayer tree(t(), hooks);
    // Opens the file anew each time and so sees what is on disk. The default "(none)" makes a
    // missing key visible.
    auto folderOf = [&](const std::string& file) {
        return TIniFile(mapDir() + "/" + file).ReadString("Mapa", "folder", "(none)");
    };

    // A double click on a view loads it; the layer rows follow the table.
    ASSERT_TRUE(tree.LayerNode(nr)->Visible);
    tree.Model().SetFocused(rowNamed(tree.ViewsRoot(), "a"));
    tree.OpenFocusedView();
    EXPECT_EQ(loaded, std::vector<std::string>{"a.wid"});
    EXPECT_FALSE(tree.LayerNode(nr)->Visible);
    tree.Model().SetFocused(tree.LayerNode(nr)->Node);
    tree.OpenFocusedView();  // not a view: nothing
    EXPECT_EQ(loaded.size(), 1u);

    // A view dropped on a folder carries the folder's name in its file, on the head none.
    auto* a = static_cast<kavro::legend::TViewNodeClass*>(rowNamed(tree.ViewsRoot(), "a")->Node());
    TreeRow* subRow = tree.FindViewFolderRow(sub);
    // The folder is focused because CanDrop judges the focused row, as it does for layers.
    tree.Model().SetFocused(subRow);
    EXPECT_TRUE(a->CanDrop());
    a->DropOn(subRow);
    EXPECT_EQ(folderOf("a.wid"), "Sub");
    EXPECT_EQ(subRow->Child(0)->Text, "a");
    tree.Model().SetFocused(tree.LayerNode(nr)->Node);
    EXPECT_FALSE(a->CanDrop());
    a->DropOn(tree.LayerNode(nr)->Node);  // no view folder: nothing
    EXPECT_EQ(folderOf("a.wid"), "Sub");
    a->DropOn(tree.ViewsRoot());
    // Back under the head, the file no longer gives a folder name. Otherwise the next tree built
    // would put the view in "Sub" again.
    EXPECT_EQ(folderOf("a.wid"), "(none)");
    EXPECT_EQ(a->Node->Parent(), tree.ViewsRoot());

    // A folder never goes below itself; onto the head its parent becomes 0.
    auto* plan = static_cast<kavro::legend::TFolderViewNodeClass*>(tree.FindViewFolderRow(plany)->Node());
    plan->DropOn(subRow);
    // "Sub" is below "Plany", so the drop the other way round is ignored and both stay where they
    // were.
    EXPECT_EQ(subRow->Parent(), plan->Node);
    auto* subNode = static_cast<kavro::legend::TFolderViewNodeClass*>(subRow->Node());
    subNode->DropOn(tree.ViewsRoot());
    EXPECT_EQ(subRow->Parent(), tree.ViewsRoot());
    for (const kavro::legend::FolderRecord& f : kavro::legend::ReadFolders(t()))
        if (f.IdFolder == sub) {
            // Both folders end with parent 0: "Sub" because it was moved to the head, "Plany"
            // because its drop was refused and wrote nothing.
            EXPECT_EQ(f.IdNFolder, 0);
        } else if (f.IdFolder == plany) {
            EXPECT_EQ(f.IdNFolder, 0);
        }

    // "Dodaj widok" in a folder: the map window's file names the folder.
    plan->AddView();
    TreeRow* added = rowNamed(plan->Node, "nowy");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Parent(), plan->Node);
    // The name was added after the hook had returned, since the file the hook writes has only its
    // "widok" key.
    EXPECT_EQ(folderOf("nowy.wid"), "Plany");

    // "Usuń widok": No keeps the file, Yes deletes it with its row.
    auto* b = static_cast<kavro::legend::TViewNodeClass*>(rowNamed(tree.ViewsRoot(), "b")->Node());
    ui_.queueAnswer(Button::No);
    b->DeleteView();
    EXPECT_TRUE(std::filesystem::exists(mapDir() + "/b.wid"));
    // Taken just before the second call, so that the check below counts only notices that came
    // with the actual deletion.
    const int before = notified;
    ui_.queueAnswer(Button::Yes);
    b->DeleteView();
    EXPECT_FALSE(std::filesystem::exists(mapDir() + "/b.wid"));
    EXPECT_EQ(rowNamed(tree.ViewsRoot(), "b"), nullptr);
    EXPECT_GT(notified, before);

    // Built anew, the branch shows the files as they are now.
    TTreeViewLayer again(t());
    EXPECT_EQ(outline(again.ViewsRoot()), "Plany\n  nowy\nSub\na\n");
}

// Rows below a layer stand in a fixed order: the data set, then "KODY", then "RASTRY". The first
// two exist only when there is something to show.
TEST_F(LegendTest, LayerRowsCarryTheirDataSetAndCodes) {
    const std::int32_t a = layer("Domy"), b = layer("Mury");
    for (const auto& [code, nr] : std::vector<std::pair<int, std::int32_t>>{{501, a}, {502, a}, {503, b}}) {
        t().Owik.setIndex("");
        // The map may bring a record for this code already. Then it is edited, so that a code
        // keeps a single record and belongs to a single layer.
        if (t().Owik.findKey({kavro::db::Value(code)})) t().Owik.edit();
        else {
            t().Owik.append();
            t().Owik.field("Kod").setInteger(code);
        }
        t().Owik.field("Id_w").setInteger(nr);
        t().Owik.post();
    }
    std::vector<std::int32_t> opened;
    kavro::legend::LegendHooks hooks;
    hooks.OpenDataSet = [&](std::int32_t nr) { opened.push_back(nr); };
    TTreeViewLayer tree(t(), hooks);
    TLayerNodeClass* da = tree.LayerNode(a);
    ASSERT_NE(da->CodesNode, nullptr);
    EXPECT_EQ(da->Node->Child(0)->Text, "KODY");
    EXPECT_EQ(da->CodesNode->Node->Count(), 2);
    EXPECT_EQ(da->Node->Child(da->Node->Count() - 1)->Text, "RASTRY");
    // Layer 1 came with the map and has no codes, so it has no "KODY" head either. It serves as
    // the target further down.
    EXPECT_EQ(tree.LayerNode(1)->CodesNode, nullptr);

    // "Dla punktów": the set is made and its row shows first, focused.
    auto has = [](TLayerNodeClass* n, const std::string& caption) {
        for (const kavro::project::TMyAction& x : n->GetActions())
            if (x.Caption == caption) return true;
        return false;
    };
    // Offered only while the layer has no data set; once one is made, the entry is gone.
    EXPECT_TRUE(has(da, "Nowy zbiór danych.... "));
    da->NewPointDataSet();
    ASSERT_NE(da->DataSetNode, nullptr);
    EXPECT_TRUE(state(a)->DataSet);
    EXPECT_EQ(tree.Model().Focused(), da->DataSetNode->Node);
    EXPECT_FALSE(has(da, "Nowy zbiór danych.... "));
    // Reloaded, the set stands first, then the codes, then the rasters.
    tree.RefreshLayerRows(a);
    // RefreshLayerRows renews the rows below the layer, so the node is asked for again before its
    // children are read.
    da = tree.LayerNode(a);
    ASSERT_GE(da->Node->Count(), 3);
    EXPECT_EQ(da->Node->Child(0)->Text, "Zbiór danych dla punktów");
    EXPECT_EQ(da->Node->Child(1)->Text, "KODY");
    da->DataSetNode->OpenDataSet();
    EXPECT_EQ(opened, std::vector<std::int32_t>{a});

    // A code dragged onto another layer goes there; the last code of a layer takes its "KODY" along.
    TLayerNodeClass* db = tree.LayerNode(b);
    auto* code = static_cast<kavro::legend::TCodeNodeClass*>(db->CodesNode->Node->Child(0)->Node());
    EXPECT_EQ(code->Code, 503);
    tree.Model().SetFocused(db->CodesNode->Node);
    // A code is already at home under its own head, so a drop there is refused.
    EXPECT_FALSE(code->CanDrop());  // its own head
    tree.Model().SetFocused(da->Node);
    EXPECT_TRUE(code->CanDrop());
    code->DropOn(da->Node);
    // `db` was not fetched again: the node drops its own pointer when the last code leaves, which
    // keeps it from pointing at a removed row.
    EXPECT_EQ(db->CodesNode, nullptr);
    for (int i = 0; i < db->Node->Count(); ++i) EXPECT_NE(db->Node->Child(i)->Text, "KODY");
    EXPECT_EQ(da->CodesNode->Node->Count(), 3);
    EXPECT_EQ(kavro::legend::CodesOfLayer(t(), a), (std::vector<std::int32_t>{501, 502, 503}));
    EXPECT_TRUE(kavro::legend::CodesOfLayer(t(), b).empty());
    // Onto a layer without "KODY": the head is made for it.
    auto* first = static_cast<kavro::legend::TCodeNodeClass*>(da->CodesNode->Node->Child(0)->Node());
    TLayerNodeClass* zero = tree.LayerNode(1);
    tree.Model().SetFocused(zero->Node);
    // The question changes the tree. When the focused layer has no "KODY" head yet, CanDrop makes
    // one, and DropOn then puts the code below it. The check of CodesNode therefore has to come
    // after this call.
    ASSERT_TRUE(first->CanDrop());
    ASSERT_NE(zero->CodesNode, nullptr);  // asking made the head
    first->DropOn(zero->Node);
    EXPECT_EQ(zero->CodesNode->Node->Count(), 1);
    EXPECT_EQ(kavro::legend::CodesOfLayer(t(), 1), std::vector<std::int32_t>{501});
    expectConsistent();
}

// Covers the rounding of the figures, the counts and sums per layer in three area units, and the
// fixed-width lines of the report.
TEST_F(LegendTest, StatisticsCountAndMeasureTheLayers) {
    struct Rounding {
        double x;
        int decimals;
        const char* text;
    };
    // A value exactly half way goes to the even neighbour: 0.5 gives 0, 2.5 gives 2, 3.5 gives 4,
    // and 1.25 with one decimal gives 1.2. Missing decimals are filled with zeros, and -0.001
    // comes out as "0.00", without a minus sign.
    for (const Rounding& r : std::vector<Rounding>{{0.5, 0, "0"}, {2.5, 0, "2"}, {3.5, 0, "4"}, {10, 2, "10.00"},
                                                   {1.25, 1, "1.2"}, {-0.001, 2, "0.00"}, {1234567.891, 2, "1234567.89"}})
        EXPECT_EQ(kavro::legend::FixedText(kavro::legend::RoundHalfEven(r.x, r.decimals), r.decimals), r.text)
            << r.x << " " << r.decimals;

    const std::int32_t nr = layer("Ploty"), empty = layer("Pusta");
    // Stores one object through the table's shared vertex buffer. StoreObject is given no points
    // of its own, so the count and the vertices must be in place before the call.
    auto store = [&](char typ, const std::vector<std::pair<double, double>>& xy) {
        t().VertexCount = static_cast<int>(xy.size());
        for (std::size_t i = 0; i < xy.size(); ++i) t().Vertices[i] = {-1, xy[i].first, xy[i].second, 0};
        double area = 0;
        t().StoreObject(-1, nr, 0, typ, false, area);
    };
    // From (0,0) to (3,4) is 5 and from there to (3,10) is 6, together 11.
    store('o', {{0, 0}, {3, 4}, {3, 10}});                 // 11 m long, no area
    // A square of 10 by 10, given by its four corners without repeating the first.
    store('z', {{0, 0}, {10, 0}, {10, 10}, {0, 10}});       // 100 m2, no length
    raster("plan.rcf", nr);

    struct Case {
        int decimals;
        const char* unit;
        const char* length;
        const char* area;
    };
    // The same 100 m2 three times: 1 a, or 0.01 ha, which needs four decimals to read 0.0100. The
    // decimals also apply to the length. The blank in " a" belongs to the unit and is not doubled
    // in "1 a".
    for (const Case& c : std::vector<Case>{{2, "m2", "11.00 m", "100.00 m2"}, {0, " a", "11 m", "1 a"},
                                           {4, "ha", "11.0000 m", "0.0100 ha"}}) {
        kavro::legend::TLayerProperties p(t(), {c.decimals, c.unit, 2});
        const kavro::legend::LayerStatistics s = p.Count(nr);
        EXPECT_EQ(s.Name, "Ploty");
        EXPECT_EQ(s.Objects, 2);
        EXPECT_EQ(s.Points, 0);
        EXPECT_EQ(s.Texts, 0);
        EXPECT_EQ(s.Rasters, 1);
        EXPECT_EQ(s.LengthText, c.length) << c.unit;
        EXPECT_EQ(s.AreaText, c.area) << c.unit;
        // The two objects and the raster together. A raster alone is enough to keep a layer from
        // counting as empty.
        EXPECT_EQ(p.ElementCount(nr), 3);
        EXPECT_EQ(p.ElementCount(empty), 0);
    }

    // The report: title, head, one line per layer in the order asked, the closing rule.
    kavro::legend::TLayerProperties p(t(), {2, "m2", 2});
    // The lines follow the order of the numbers given, so the empty layer comes first although its
    // Nr is higher.
    ASSERT_EQ(p.Fill({empty, nr}).size(), 2u);
    const auto lines = p.ReportLines("3", "2.2");
    // Title, text format, four lines of head, two layers and the closing rule. The two arguments
    // are the text heights that turn up in the first two lines.
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0].first, "^j\"0\"b\"1\"h\"3\"t\"1\"^STATYSTYKA");
    EXPECT_EQ(lines[0].second, 10);
    EXPECT_EQ(lines[1].first, "^b\"0\"h\"2.2\"^");
    const std::string row = lines[7].first;
    // The name is set to the right in 35 places, 30 blanks and the 5 letters of "Ploty". The
    // columns line up only if every field keeps its width.
    EXPECT_EQ(row, "|" + std::string(30, ' ') + "Ploty|        0|         2|        0|        1|      11.00 m|      100.00 m2|");
    EXPECT_EQ(lines[6].first.substr(0, 36), "|" + std::string(30, ' ') + "Pusta");
    // The rule above the head is as long as a row, so the frame of the table closes.
    EXPECT_EQ(lines[2].first.size(), row.size());
    EXPECT_EQ(lines[8].second, 2);
}

// A folder's empty layers are offered in a list first, and only those still checked when it is
// confirmed are deleted.
TEST_F(LegendTest, EmptyLayersGoAfterTheListIsConfirmed) {
    const std::int32_t f = folder("Budowle", 0);
    // Two empty layers, one that will hold a raster, and one outside the folder. Only the first
    // two may be offered.
    const std::int32_t a = layer("Altany", f), b = layer("baseny", f), full = layer("Domy", f), out = layer("Drogi");
    raster("plan.rcf", full);
    std::vector<std::vector<std::pair<std::string, bool>>> asked;
    bool confirm = true;
    std::vector<std::vector<std::int32_t>> shown;
    kavro::legend::LegendHooks hooks;
    // The list comes by reference, each name with its check mark. The hook may clear marks, and a
    // false result cancels the whole command whatever the marks say.
    hooks.ChooseLayers = [&](std::vector<std::pair<std::string, bool>>& items) {
        asked.push_back(items);
        for (auto& i : items)
            if (i.first == "baseny") i.second = false;  // the user unchecks one
        return confirm;
    };
    hooks.ShowLayerProperties = [&](const std::vector<std::int32_t>& layers) { shown.push_back(layers); };
    TTreeViewLayer tree(t(), hooks);
    auto* folderNode = static_cast<TFolderNodeClass*>(tree.FindLayerFolderRow(f)->Node());

    // "Właściwości" of a folder: the layers below it; of a layer: its own.
    folderNode->ShowProperties(0);
    tree.LayerNode(out)->ShowProperties(0);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], (std::vector<std::int32_t>{a, b, full}));
    EXPECT_EQ(shown[1], std::vector<std::int32_t>{out});

    // Cancelled: nothing goes.
    confirm = false;
    folderNode->DeleteEmptyLayers();
    ASSERT_EQ(asked.size(), 1u);
    // Both start checked. "Domy" is missing because of its raster, "Drogi" because it is not in
    // the folder.
    EXPECT_EQ(asked[0], (std::vector<std::pair<std::string, bool>>{{"Altany", true}, {"baseny", true}}));
    EXPECT_TRUE(state(a) && state(b));
    confirm = true;
    folderNode->DeleteEmptyLayers();
    EXPECT_FALSE(state(a));
    // Unchecked in the list, so it stays although it is just as empty as the one deleted.
    EXPECT_TRUE(state(b));
    EXPECT_TRUE(state(full));
    EXPECT_EQ(tree.LayerNode(a), nullptr);
    EXPECT_NE(tree.LayerNode(b), nullptr);
    expectConsistent();

    // With no empty layer below, no list is shown.
    ASSERT_TRUE(DeleteLayer(t(), "baseny"));
    tree.RebuildLayers();
    auto* folderNow = static_cast<TFolderNodeClass*>(tree.FindLayerFolderRow(f)->Node());
    folderNow->DeleteEmptyLayers();
    // Still two, from the two calls above: with nothing to offer, the hook is not called.
    EXPECT_EQ(asked.size(), 2u);
}

// "Dodaj raster" of the raster roots and folders: the chosen files join the
// list with the kind their side files give (a bare TIFF through the
// georeference question), under this node, and are written to MAPA.INI.
TEST_F(LegendTest, AddingRastersFromTheFileDialog) {
    const std::int32_t five = layer("Piec");
    folder("Arkusze", 0, 2);
    const std::string dir = project() + "/rastry";
    std::filesystem::create_directories(dir);
    for (const char* n : {"a", "b", "c"})
        rastertest::writeRcf(dir + "/" + n + ".rcf", 2, 4, 3, [](int x, int y) { return TColor(x * 40 + y); });
    // Copied without a world file, so the raster's position is unknown and the question has to be
    // asked.
    std::filesystem::copy_file(std::string(KAVRO_SOURCE_DIR) + "/raster/tests/data/rgb7x3.tif", dir + "/bare.tif");
    std::filesystem::copy_file(dir + "/bare.tif", dir + "/refused.tif");

    kavro::raster::InstallRasterHooks();
    std::vector<std::string> asked;
    // Stands in for the georeference dialog. It gets the name without extension and the folder
    // with its closing slash. 0 means cancelled; otherwise the result becomes the raster's kind,
    // and the world file written here supplies the position.
    kavro::raster::SetTiffGeorefDialog([&](const std::string& name, const std::string& folder) {
        asked.push_back(name);
        if (name == "refused") return 0;
        rastertest::writeFile(folder + name + ".tfw", "0.5\n0\n0\n-0.5\n7400000.25\n5600000.5\n");
        return 4;
    });
    std::vector<std::vector<std::string>> choices;
    std::string filter;
    int fits = 0;
    kavro::legend::LegendHooks hooks;
    // Hands out one prepared choice per call. An empty list is what a cancelled file dialog gives,
    // and so is the answer when nothing is prepared.
    hooks.ChooseFiles = [&](const std::string& ext, const std::string& f) {
        filter = ext + " " + f;
        std::vector<std::string> next;
        if (!choices.empty()) next = choices.front(), choices.erase(choices.begin());
        return next;
    };
    hooks.FitRaster = [&] { ++fits; };
    TTreeViewLayer tree(t(), hooks);
    auto* main = dynamic_cast<TRootRasterNodeClass*>(tree.RastersRoot()->Node());
    ASSERT_NE(main, nullptr);
    auto captions = [](TRootRasterNodeClass& n) {
        std::vector<std::string> out;
        for (const auto& a : n.GetActions()) out.push_back(a.Caption);
        return out;
    };
    const std::vector<std::string> mainActions = captions(*main);
    ASSERT_FALSE(mainActions.empty());
    EXPECT_EQ(mainActions.front(), "Wpasuj raster");
    EXPECT_NE(std::find(mainActions.begin(), mainActions.end(), "Dodaj raster"), mainActions.end());
    main->GetActions().front().Execute();
    EXPECT_EQ(fits, 1);

    // The main root: an RCF and a bare TIFF asked for; a cancelled question adds nothing.
    choices = {{dir + "/a.rcf", dir + "/bare.tif", dir + "/refused.tif"}};
    main->AddRaster();
    EXPECT_EQ(filter, "rcf Pliki RCF|*.rcf|Pliki TIF|*.tif");
    EXPECT_EQ(asked, (std::vector<std::string>{"bare", "refused"}));
    // Three files were chosen, but the refused TIFF is left out without holding up the others.
    ASSERT_EQ(t().RasterChain.size(), 2u);
    EXPECT_EQ(t().RasterChain[0]->Kind, 1);
    EXPECT_EQ(t().RasterChain[1]->Kind, 4);
    EXPECT_TRUE(t().RasterChain[1]->Georeferenced);
    EXPECT_EQ(outline(tree.RastersRoot()), "Arkusze\n" + dir + "/a.rcf\n" + dir + "/bare.tif\n");
    {
        // Read from disk to show that the list was saved by the command itself. Entries count from
        // 1: the plain key holds the name without extension, "typ" the kind, and "p" the folder
        // with its closing slash.
        TBigIniFile ini(kavro::fs::resolveNoCase(mapDir(), "MAPA.INI"));
        EXPECT_EQ(ini.ReadString("Raster", "1", ""), "a");
        EXPECT_EQ(ini.ReadString("Raster", "2", ""), "bare");
        EXPECT_EQ(ini.ReadString("Raster", "2typ", ""), "4");
        EXPECT_EQ(ini.ReadString("Raster", "2p", ""), dir + "/");
    }

    // A file already on the map is refused with a message; a cancelled dialog does nothing.
    ui_.clear();
    // The first call gets a file that is on the map already, the second an empty choice. Only the
    // first may give a message, hence the single one below.
    choices = {{dir + "/a.rcf"}, {}};
    main->AddRaster();
    main->AddRaster();
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_EQ(ui_.shown()[0].message.text, "Raster " + dir + "/a.rcf jest już na mapie");
    EXPECT_EQ(t().RasterChain.size(), 2u);

    // A layer's root binds the raster to the layer and shows it in the branch too;
    // a raster folder gives it its name. Only the roots offer "Wpasuj raster".
    auto* layerRoot = dynamic_cast<TRootRasterNodeClass*>(tree.LayerNode(five)->RastersNode->Node());
    ASSERT_NE(layerRoot, nullptr);
    EXPECT_EQ(captions(*layerRoot).front(), "Wpasuj raster");
    choices = {{dir + "/b.rcf"}};
    layerRoot->AddRaster();
    ASSERT_EQ(t().RasterChain.size(), 3u);
    // Added under a layer, the raster is bound to it. It gets a second row in the branch as well,
    // as if it had been bound from the start.
    EXPECT_EQ(t().RasterChain[2]->Layer, five);
    EXPECT_EQ(outline(tree.LayerNode(five)->Node), "RASTRY\n  " + dir + "/b.rcf\n");
    EXPECT_NE(rowNamed(tree.RastersRoot(), dir + "/b.rcf"), nullptr);

    // The cast holds for a raster folder's node too, so AddRaster works the same way in all three
    // places; only what the new entry is tied to differs.
    auto* folderNode = dynamic_cast<TRootRasterNodeClass*>(rowNamed(tree.RastersRoot(), "Arkusze")->Node());
    ASSERT_NE(folderNode, nullptr);
    const std::vector<std::string> folderActions = captions(*folderNode);
    EXPECT_EQ(std::find(folderActions.begin(), folderActions.end(), "Wpasuj raster"), folderActions.end());
    choices = {{dir + "/c.rcf"}};
    folderNode->AddRaster();
    ASSERT_EQ(t().RasterChain.size(), 4u);
    EXPECT_EQ(t().RasterChain[3]->LegendFolder, "Arkusze");
    EXPECT_EQ(outline(folderNode->Node), dir + "/c.rcf\n");
    // The handler holds references to this test's local variables, so it must be taken out before
    // they go.
    kavro::raster::SetTiffGeorefDialog({});
    expectConsistent();
}


// The raster row's menu, as the row of a visible raster in the raster branch
// offers it.
TEST_F(LegendTest, ARasterRowOffersItsShiftAndDescription) {
    raster("arkusz.rcf", 0);
    TTreeViewLayer tree(t());
    auto* node = dynamic_cast<TRasterNodeClass*>(tree.RastersRoot()->Child(0)->Node());
    ASSERT_NE(node, nullptr);
    std::vector<std::string> captions;
    for (const auto& a : node->GetActions()) captions.push_back(a.Caption);
    // "-" is a separator line. The first entry depends on the state: this raster is visible, so
    // hiding it is what is offered.
    EXPECT_EQ(captions, (std::vector<std::string>{"Ustaw raster nie widoczny", "-", "Usuń raster z mapy",
                                                  "Przesunięcie rastra", "-", "Aktualizuj scieżke rastra", "-",
                                                  "Właściwości"}));
}

// "Aktualizuj scieżke rastra" of a raster whose file is gone: the file chosen
// in its place (a sheet name with dots) becomes the raster's, on both of its
// rows, with the placement of its header; a cancelled choice changes
// nothing, and a repaired row removes its raster. The list is written when
// the table is released, under a name by which the next opening finds the
// file.
TEST_F(LegendTest, ChoosingTheFileOfAMissingRasterRepairsIt) {
    const std::int32_t five = layer("Piec");
    kavro::raster::InstallRasterHooks();
    const std::string dir = project() + "/skany";
    std::filesystem::create_directories(dir);
    const std::string moved = dir + "/6.113.27.rcf", other = dir + "/drugi.rcf";
    // The last four numbers are the placement in the header: X, Y and the two extents. They must
    // turn up in the list entry once this file is chosen.
    rastertest::writeRcf(moved, 2, 4, 3, [](int x, int y) { return TColor(x * 40 + y); }, 5789300, 7503350, 120, 160);
    rastertest::writeRcf(other, 2, 4, 3, [](int x, int y) { return TColor(x + y); });
    TLRaster* r = raster("stary.rcf", five);
    raster("drugi.rcf", 0);
    // Saved now, so MAPA.INI holds the old name and the checks below can tell when it is written
    // again.
    t().SaveRasterList();
    const std::string ini = kavro::fs::resolveNoCase(mapDir(), "MAPA.INI");
    const auto listed = [&](const std::string& key) { return TBigIniFile(ini).ReadString("Raster", key, ""); };
    ASSERT_EQ(listed("1"), "stary.rcf");

    std::vector<std::string> asked;
    // Used up one per question: first a cancelled choice, then the new file for the first raster,
    // then that for the second.
    std::vector<std::string> answers = {"", moved, other};
    kavro::legend::LegendHooks hooks;
    int notified = 0;
    hooks.NotifyMapWindow = [&] { ++notified; };
    hooks.ChooseFile = [&](const std::string& ext, const std::string& filter) {
        asked.push_back(ext + " " + filter);
        const std::string next = answers.front();
        answers.erase(answers.begin());
        return next;
    };
    {
        // The tree lives in this block only, since it works on the table that is released right
        // after it.
        TTreeViewLayer tree(t(), hooks);
        const std::string old = project() + "/stary.rcf";
        auto* main = dynamic_cast<TRasterNodeClass*>(rowNamed(tree.RastersRoot(), old)->Node());
        auto* underLayer = dynamic_cast<TRasterNodeClass*>(tree.LayerNode(five)->RastersNode->Child(0)->Node());
        auto* second = dynamic_cast<TRasterNodeClass*>(rowNamed(tree.RastersRoot(), project() + "/drugi.rcf")->Node());
        ASSERT_NE(main, nullptr);
        ASSERT_NE(underLayer, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_FALSE(main->Found);
        const auto choose = [](TRasterNodeClass& n) {
            for (const auto& a : n.GetActions())
                if (a.Caption == "Aktualizuj scieżke rastra") a.Execute();
        };

        choose(*main);  // cancelled
        EXPECT_EQ(r->FullFileName, old);
        EXPECT_EQ(main->Node->Text, old);
        choose(*main);
        EXPECT_EQ(asked, (std::vector<std::string>{"rcf Pliki RCF|*.rcf", "rcf Pliki RCF|*.rcf"}));
        EXPECT_EQ(r->FullFileName, moved);
        // Only the last extension is cut. The dots inside the sheet name stay, or the name would
        // end as "6".
        EXPECT_EQ(r->FileName, "6.113.27");
        EXPECT_EQ(r->FolderPath, dir + "/");
        EXPECT_TRUE(r->Georeferenced);
        EXPECT_DOUBLE_EQ(r->CornerX, 5789300);
        // Taken from the header of the chosen file: the entry made by raster() had no placement at
        // all.
        EXPECT_DOUBLE_EQ(r->ExtentY, 160);
        EXPECT_EQ(r->Layer, five);
        // One choice through one row; the row under the layer must take the new path as well and
        // no longer count as missing.
        for (TRasterNodeClass* n : {main, underLayer}) {
            EXPECT_EQ(n->Node->Text, moved);
            EXPECT_TRUE(n->Found);
    }
    EXPECT_EQ(listed("1"), "stary.rcf") << "not written by the choice";
    EXPECT_EQ(notified, 0);

    // The second raster repaired, then removed from the map by its row.
    choose(*second);
    ASSERT_EQ(t().RasterChain.size(), 2u);
    EXPECT_EQ(t().RasterChain[1]->FullFileName, other);
    ui_.queueAnswer(Button::Yes);
    // The row removes its raster by the file it has now. If it still went by the old path, it
    // would find nothing to remove.
    second->RemoveFromMap();
    ASSERT_EQ(t().RasterChain.size(), 1u);
    EXPECT_EQ(t().RasterChain[0].get(), r);
    EXPECT_EQ(rowNamed(tree.RastersRoot(), other), nullptr);
    }

    // Released, the table writes the list; opened again, the raster is the moved file.
    table_.reset();
    EXPECT_EQ(listed("1"), "6.113.27");
    EXPECT_EQ(listed("1p"), dir + "/");
    EXPECT_EQ(listed("2"), "");
    table_ = std::make_unique<ScopedTable>(list(), "T1");
    ASSERT_EQ(t().RasterChain.size(), 1u);
    // MAPA.INI holds only "6.113.27" and the folder. Opening has to add the extension and must not
    // take ".27" for one.
    EXPECT_EQ(t().RasterChain[0]->FullFileName, moved);
    EXPECT_TRUE(t().RasterChain[0]->Georeferenced);
    EXPECT_DOUBLE_EQ(t().RasterChain[0]->CornerX, 5789300);
    expectConsistent();
}

// "Aktualizuj scieżki rastrów" of the main raster root: each raster whose
// file is missing is found by its file name in the project folder, then in
// its "raster" and "rastry" folders (a path written on Windows included);
// one found nowhere stays as it was. The list is written and the map told;
// with no rasters nothing happens. A layer's raster root has no such entry.
TEST_F(LegendTest, UpdatingTheRasterPathsFindsMissingFilesInTheProject) {
    const std::int32_t five = layer("Piec");
    kavro::raster::InstallRasterHooks();
    int notified = 0;
    kavro::legend::LegendHooks hooks;
    hooks.NotifyMapWindow = [&] { ++notified; };
    const auto captions = [](TreeRow* row) {
        std::vector<std::string> out;
        for (const auto& a : row->Node()->GetActions()) out.push_back(a.Caption);
        return out;
    };
    const auto update = [&](TTreeViewLayer& tree) {
        for (const auto& a : tree.RastersRoot()->Node()->GetActions())
            if (a.Caption == "Aktualizuj scieżki rastrów") a.Execute();
    };
    {
        TTreeViewLayer tree(t(), hooks);
        update(tree);
        EXPECT_EQ(notified, 0) << "no rasters: nothing";
    }

    std::filesystem::create_directories(project() + "/raster");
    // In capitals, although the folder is looked for as "rastry": the name is matched without
    // regard to case.
    std::filesystem::create_directories(project() + "/RASTRY");
    // Each file gets its own X, so the position read later tells which file was really opened.
    const auto rcf = [](const std::string& path, double xTop) {
        rastertest::writeRcf(path, 2, 4, 3, [](int x, int y) { return TColor(x + y); }, xTop, 7503350, 120, 160);
    };
    rcf(project() + "/raster/a.rcf", 1000);
    rcf(project() + "/RASTRY/6.113.27.rcf", 2000);
    rcf(project() + "/b.rcf", 3000);
    // Has the same name as the file above but another X. If this one were taken, 3333 would show
    // instead of 3000.
    rcf(project() + "/raster/b.rcf", 3333);  // the project folder comes first
    rcf(project() + "/jest.rcf", 4000);
    struct Case {
        const char* listed;  // the raster's file as the list holds it
        std::string found;   // where it is found, empty: nowhere
        const char* name;
        double xTop;
    } cases[] = {
        {"/stare/a.rcf", project() + "/raster/a.rcf", "a", 1000},
        {"/stare/6.113.27.rcf", project() + "/RASTRY/6.113.27.rcf", "6.113.27", 2000},
        {"C:\\Mapy\\b.rcf", project() + "/b.rcf", "b", 3000},
        {"/stare/brak.rcf", "", "brak.rcf", 0},
    };
    for (const Case& c : cases) {
        auto r = std::make_unique<TLRaster>();
        r->FullFileName = c.listed;
        r->FileName = c.name;
        r->FolderPath = "/stare/";
        r->Kind = 1;
        // Compares addresses to pick out the first case, which works because `c` is a reference
        // into the array. Only that raster is bound to the layer.
        r->Layer = &c == &cases[0] ? five : 0;
        t().RasterChain.push_back(std::move(r));
    }
    raster("jest.rcf", 0);
    // raster() sets no position, so it is read from the file here.
    kavro::raster::ReadGeoreference(*t().RasterChain.back());
    ASSERT_DOUBLE_EQ(t().RasterChain.back()->CornerX, 4000);

    TTreeViewLayer tree(t(), hooks);
    const std::vector<std::string> main = captions(tree.RastersRoot());
    ASSERT_GE(main.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(main.end() - 6, main.end()),
              (std::vector<std::string>{"-", "Dodaj folder", "-", "Aktualizuj scieżki rastrów", "-", "Odśwież"}));
    const std::vector<std::string> ofLayer = captions(tree.LayerNode(five)->RastersNode);
    // The command works on the whole list and would be out of place on the root of a single layer.
    EXPECT_EQ(std::find(ofLayer.begin(), ofLayer.end(), "Aktualizuj scieżki rastrów"), ofLayer.end());

    update(tree);
    // One notice for the whole list, although three rasters were changed.
    EXPECT_EQ(notified, 1);
    ASSERT_EQ(t().RasterChain.size(), 5u);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const TLRaster& r = *t().RasterChain[i];
        SCOPED_TRACE(c.listed);
        // Found nowhere: path and folder stay as listed, so the entry is not lost and can still be
        // repaired by hand.
        if (c.found.empty()) {
            EXPECT_EQ(r.FullFileName, c.listed);
            EXPECT_EQ(r.FolderPath, "/stare/");
            continue;
        }
        // For "C:\Mapy\b.rcf" the file name must be split off at the backslash too, even where
        // that is not the system's separator; only then is "b.rcf" found in the project.
        EXPECT_EQ(r.FullFileName, c.found);
        EXPECT_EQ(r.FileName, c.name);
        EXPECT_EQ(r.FolderPath, std::filesystem::path(c.found).parent_path().string() + "/");
        EXPECT_TRUE(r.Georeferenced);
        EXPECT_DOUBLE_EQ(r.CornerX, c.xTop);
        TreeRow* row = rowNamed(tree.RastersRoot(), c.found);
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(dynamic_cast<TRasterNodeClass*>(row->Node())->Found);
    }
    // The raster under its layer follows too; the file that was there is kept.
    EXPECT_EQ(tree.LayerNode(five)->RastersNode->Child(0)->Text, project() + "/raster/a.rcf");
    EXPECT_EQ(t().RasterChain[4]->FullFileName, project() + "/jest.rcf");
    TBigIniFile ini(kavro::fs::resolveNoCase(mapDir(), "MAPA.INI"));
    EXPECT_EQ(ini.ReadString("Raster", "2", ""), "6.113.27");
    EXPECT_EQ(ini.ReadString("Raster", "2p", ""), project() + "/RASTRY/");
    // The missing raster keeps its place in the written list, under the name it had.
    EXPECT_EQ(ini.ReadString("Raster", "4", ""), "brak.rcf");
}

// "Opis rastra" of RCF files of each colour kind, of a file of another kind
// and of a missing one.
TEST_F(LegendTest, TheRasterDescriptionReadsTheRcfHeader) {
    const std::string dir = project() + "/rastry";
    std::filesystem::create_directories(dir);
    // Line feed first, then carriage return: the order in which the texts really have them.
    const std::string br = "\n\r";
    // One file per colour type, with the colour line expected and the text block to store. The
    // blocks run from empty to 255 characters, and each must come back unchanged.
    struct Case {
        int type;
        const char* colours;
        std::string text;
    } cases[] = {
        {1, "Dwa kolory (czarny/bialy)", ""},
        {2, "16 odcieni szarości", "Arkusz 6.113.27"},
        {3, "256 odcieni szarości", std::string(255, 'z')},
        {4, "16 kolorów", "a"},
        {5, "256 kolorów", ""},
    };
    for (const Case& c : cases) {
        const std::string file = dir + "/k" + std::to_string(c.type) + ".rcf";
        Trcf w(file, c.text, c.type);
        // The ranges follow from these numbers. X runs down from the top, 5789250.125 - 100.25 =
        // 5789149.875. Y runs on from the left, 7503400.5 + 50.5 = 7503451.
        w.XTop = 5789250.125;
        w.YLeft = 7503400.5;
        w.Height = 100.25;
        w.Width = 50.5;
        w.SetWidth(4);
        w.SetRowCount(3);
        w.BeginWrite();
        for (int y = 0; y < 3; ++y) w.NextRow();
        w.Finish();
        const kavro::legend::RasterDescriptionTexts d = kavro::legend::DescribeRaster(file, 3);
        EXPECT_EQ(d.Parameters, "Raster : " + file + br + "Zakres" + br + "   X: (5789149.875 , 5789250.125)" + br +
                                    "   Y: (7503400.500 , 7503451.000)" + br + c.colours)
            << c.type;
        EXPECT_EQ(d.Description, c.text);
    }
    // Two decimal places; the block in code page 1250.
    {
        const std::string file = dir + "/pl.rcf";
        // The byte F1 is "ń" in code page 1250; the description must come back converted to UTF-8.
        Trcf w(file, "Gda\xf1sk", 1);
        w.XTop = 10, w.YLeft = 20, w.Height = 1, w.Width = 2;
        w.SetWidth(1);
        w.SetRowCount(1);
        w.BeginWrite();
        w.Finish();
        const kavro::legend::RasterDescriptionTexts d = kavro::legend::DescribeRaster(file, 2);
        EXPECT_EQ(d.Parameters, "Raster : " + file + br + "Zakres" + br + "   X: (9.00 , 10.00)" + br +
                                    "   Y: (20.00 , 22.00)" + br + "Dwa kolory (czarny/bialy)");
        EXPECT_EQ(d.Description, "Gdańsk");
    }
    // A file that is no RCF, or is not there, still gives a text: its name and zero ranges,
    // without a colour line. Only an empty path gives an empty text.
    const std::string zeros = br + "Zakres" + br + "   X: (0.00 , 0.00)" + br + "   Y: (0.00 , 0.00)";
    std::filesystem::copy_file(std::string(KAVRO_SOURCE_DIR) + "/raster/tests/data/rgb7x3.tif", dir + "/skan.tif");
    EXPECT_EQ(kavro::legend::DescribeRaster(dir + "/skan.tif", 2).Parameters, "Raster : " + dir + "/skan.tif" + zeros);
    EXPECT_EQ(kavro::legend::DescribeRaster(dir + "/brak.rcf", 2).Parameters, "Raster : " + dir + "/brak.rcf" + zeros);
    EXPECT_EQ(kavro::legend::DescribeRaster("", 2).Parameters, "");

    // "Właściwości" of the row hands the texts, with the decimals it was given, to the dialog.
    raster("rastry/k2.rcf", 0);
    std::vector<std::pair<std::string, std::string>> shown;
    kavro::legend::LegendHooks hooks;
    hooks.XYDecimals = 1;
    hooks.ShowRasterDescription = [&](const std::string& a, const std::string& b) { shown.emplace_back(a, b); };
    TTreeViewLayer tree(t(), hooks);
    auto* node = dynamic_cast<TRasterNodeClass*>(tree.RastersRoot()->Child(0)->Node());
    ASSERT_NE(node, nullptr);
    // "Właściwości" is the last entry of the row's menu.
    node->GetActions().back().Execute();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, kavro::legend::DescribeRaster(dir + "/k2.rcf", 1).Parameters);
    // One decimal place, from XYDecimals: 5789149.875 becomes 5789149.9 and 5789250.125 becomes
    // 5789250.1.
    EXPECT_NE(shown[0].first.find("   X: (5789149.9 , 5789250.1)"), std::string::npos) << shown[0].first;
    EXPECT_EQ(shown[0].second, "Arkusz 6.113.27");
}

namespace {
// The scripted interface, keeping each question's caption and start value.
struct AskingUi : kavro::ui::ScriptedUi {
    std::vector<std::string> asked;
    // Notes the question and then leaves the answer to the scripted base class, so queued texts
    // work as usual.
    std::optional<std::string> inputText(const std::string& caption, const std::string& prompt,
                                         const std::string& initial) override {
        asked.push_back(caption + "|" + prompt + "|" + initial);
        return ScriptedUi::inputText(caption, prompt, initial);
    }
};

// Opened in binary mode, as line-end conversion would spoil a byte-for-byte comparison.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

// "Przesunięcie rastra": the four answers move and scale the placement in
// the RCF header; answers that are no numbers, or scales outside 0.1 to 10,
// are ignored one by one. The pixels stay byte for byte, the list reads its
// placement again and the map is told.
TEST_F(LegendTest, ShiftingAnRcfRasterRewritesItsHeader) {
    const std::string dir = project() + "/rastry";
    std::filesystem::create_directories(dir);
    const std::string file = dir + "/arkusz.rcf";
    struct Case {
        const char* name;
        // An empty optional stands for a cancelled question, an empty string for a confirmed but
        // blank one. Both leave their value alone, without affecting the other three.
        std::vector<std::optional<std::string>> answers;  // Dx, Dy, Rx, Ry
        // The start is always X 1000, Y 2000, height 30, width 40. Dx and Dy are added, Rx
        // multiplies the height and Ry the width. In the first case 1000 + 12.5 = 1012.5, 2000 - 3
        // = 1997, 30 * 2 = 60 and 40 * 0.5 = 20. The limits 0.1 and 10 themselves are allowed and
        // give 3 and 400.
        RasterPlacement expected;
    } cases[] = {
        {"moved and scaled", {"12.5", "-3", "2", "0.5"}, {1012.5, 1997, 60, 20}},
        {"Rx 0.05 and Ry 12", {"0.0", "0.0", "0.05", "12"}, {1000, 2000, 30, 40}},
        {"the limits", {"", "", "0.1", "10"}, {1000, 2000, 3, 400}},
        {"not numbers", {"abc", "1,5", "x", "2"}, {1000, 2000, 30, 80}},
        {"cancelled", {std::nullopt, std::nullopt, std::nullopt, std::nullopt}, {1000, 2000, 30, 40}},
        {"only Dy", {std::nullopt, "250.25", std::nullopt, std::nullopt}, {1000, 2250.25, 30, 40}},
    };
    for (const Case& c : cases) {
        // Each case starts from a new file, since the one before has rewritten the header.
        std::filesystem::remove(file);
        rastertest::writeRcf(file, 3, 9, 7, [](int x, int y) { return TColor(x * 20 + y * 3) * 0x010101u; }, 1000, 2000,
                             30, 40);
        const std::string before = fileBytes(file);
        const auto stamp = std::filesystem::last_write_time(file);
        // The list still holds the raster of the last case; without this the tree would show two.
        t().RasterChain.clear();
        kavro::raster::InstallRasterHooks();
        TLRaster* r = OpenRasterIntoChain(t().RasterChain, "arkusz", dir + "/", 0);
        ASSERT_NE(r, nullptr);
        ASSERT_DOUBLE_EQ(r->CornerX, 1000);
        AskingUi ui;
        // Declared after `ui`, so it is undone first and the installed interface never outlives
        // its object.
        kavro::ui::ScopedInstall installed(&ui);
        for (const auto& a : c.answers) ui.queueText(a);
        int notified = 0;
        kavro::legend::LegendHooks hooks;
        hooks.NotifyMapWindow = [&] { ++notified; };
        TTreeViewLayer tree(t(), hooks);
        auto* node = dynamic_cast<TRasterNodeClass*>(tree.RastersRoot()->Child(0)->Node());
        ASSERT_NE(node, nullptr);
        for (const auto& a : node->GetActions())
            if (a.Caption == "Przesunięcie rastra") a.Execute();
        // All four questions come each time, even after a cancelled one, and offer values that
        // change nothing: 0.0 to add and 1.0 to multiply by.
        EXPECT_EQ(ui.asked, (std::vector<std::string>{"Translacja po osi X|Dx = |0.0", "Translacja po osi Y|Dy = |0.0",
                                                      "Translacja po osi X|Rx (0.1-10) = |1.0",
                                                      "Translacja po osi Y|Ry (0.1-10) = |1.0"}))
            << c.name;
        const std::string after = fileBytes(file);
        ASSERT_EQ(after.size(), before.size()) << c.name;
        EXPECT_EQ(after.substr(0, 4), "Rcf2");
        // The placement lies before byte 36. Everything from there on must be identical, and so
        // must the signature at the start.
        EXPECT_EQ(after.substr(36), before.substr(36)) << c.name << ": the pixels and the row table";
        RcfReader read(file);
        ASSERT_TRUE(read.valid()) << c.name;
        EXPECT_DOUBLE_EQ(read.placement().XTop, c.expected.XTop) << c.name;
        EXPECT_DOUBLE_EQ(read.placement().YLeft, c.expected.YLeft) << c.name;
        EXPECT_DOUBLE_EQ(read.placement().Height, c.expected.Height) << c.name;
        EXPECT_DOUBLE_EQ(read.placement().Width, c.expected.Width) << c.name;
        // True for the cancelled case and for the one with both scales out of range. There the
        // file must not even be rewritten with equal content, which the time stamp shows.
        const bool unchanged = c.expected.XTop == 1000 && c.expected.YLeft == 2000 && c.expected.Height == 30 &&
                               c.expected.Width == 40;
        if (unchanged) {
            EXPECT_EQ(after, before) << c.name;
            EXPECT_EQ(std::filesystem::last_write_time(file), stamp) << c.name << ": nothing written";
        }
        // The list's raster follows the header; the map is drawn again.
        EXPECT_DOUBLE_EQ(t().RasterChain[0]->CornerX, c.expected.XTop) << c.name;
        EXPECT_DOUBLE_EQ(t().RasterChain[0]->CornerY, c.expected.YLeft) << c.name;
        // The notice comes even when no value was changed.
        EXPECT_EQ(notified, 1) << c.name;
        EXPECT_TRUE(ui.shown().empty()) << c.name;
    }
}

// A raster of another signature is not asked about and keeps its bytes; the
// list still reads its placements again and the map is told.
TEST_F(LegendTest, ShiftingARasterOfAnotherKindLeavesItUntouched) {
    const std::string dir = project() + "/rastry";
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(std::string(KAVRO_SOURCE_DIR) + "/raster/tests/data/rgb7x3.tif", dir + "/skan.tif");
    rastertest::writeFile(dir + "/skan.tfw", "0.5\n0\n0\n-0.5\n7400000.25\n5600000.5\n");
    // The extension fits but the signature does not, which shows that the file's content decides
    // and not its name.
    rastertest::writeFile(dir + "/zly.rcf", "Rcf9" + std::string(100, '\x42'));
    kavro::raster::InstallRasterHooks();
    ASSERT_NE(OpenRasterIntoChain(t().RasterChain, "skan", dir + "/", 0), nullptr);
    raster("rastry/zly.rcf", 0);
    raster("rastry/brak.rcf", 0);
    const double cornerX = t().RasterChain[0]->CornerX;
    // A value the world file does not contain. If the old position is back at the end, it was read
    // again from disk.
    t().RasterChain[0]->CornerX = -1;  // read again from the world file
    int notified = 0;
    kavro::legend::LegendHooks hooks;
    hooks.NotifyMapWindow = [&] { ++notified; };
    TTreeViewLayer tree(t(), hooks);
    ASSERT_EQ(tree.RastersRoot()->Count(), 3);
    for (const std::string name : {"skan.tif", "zly.rcf", "brak.rcf"}) {
        const std::string file = dir + "/" + name;
        const std::string before = std::filesystem::exists(file) ? fileBytes(file) : "";
        ui_.clear();
        TRasterNodeClass* node = nullptr;
        // Looked up by path, so the check does not depend on the order of the rows.
        for (int i = 0; i < tree.RastersRoot()->Count(); ++i)
            if (tree.RastersRoot()->Child(i)->Text == file)
                node = dynamic_cast<TRasterNodeClass*>(tree.RastersRoot()->Child(i)->Node());
        ASSERT_NE(node, nullptr) << name;
        node->ShiftRaster();
        EXPECT_TRUE(ui_.prompts().empty()) << name;
        EXPECT_TRUE(ui_.shown().empty()) << name;
        // For the missing raster both sides are empty.
        EXPECT_EQ(std::filesystem::exists(file) ? fileBytes(file) : "", before) << name;
    }
    // One per raster, even though none of the three files was touched.
    EXPECT_EQ(notified, 3);
    EXPECT_DOUBLE_EQ(t().RasterChain[0]->CornerX, cornerX);
}

// "Usuń warstwę" deletes the layer and renumbers the order of those left as
// one edit: killed at any step, it leaves the layer with the order as it
// was, or the layer gone with the order running on without a gap.
class LayerDeletionTest : public LegendTest {
protected:
    // Nr and Kolej of every layer of the map in `folder`, in Nr order.
    static std::vector<std::pair<std::int32_t, std::int64_t>> order(const std::string& folder) {
        std::vector<std::pair<std::int32_t, std::int64_t>> out;
        // Read straight from the file in read-only mode, because opening the map's table would
        // renumber the order and hide what is to be seen.
        kavro::db::Table opis = kavro::db::Table::open(folder + "/T1.map/opis.db", kavro::db::OpenMode::ReadOnly);
        opis.setIndex("");
        for (opis.first(); opis.hasCurrent() && !opis.eof(); opis.next())
            out.emplace_back(static_cast<std::int32_t>(opis.field("Nr").asInteger()),
                             opis.field("Kolej").isNull() ? -1 : opis.field("Kolej").asInteger());
        return out;
    }
};

// Works out the two allowed results, order before and order after, then compares what each
// interrupted run has left with both.
TEST_F(LayerDeletionTest, AKilledDeletionLeavesTheLayersAsBeforeOrAsAfter) {
    layer("Domy");
    const std::int32_t gone = layer("Mury");
    layer("Drogi");
    // Brings the order into a run without gaps first, so that `before` is itself a proper state.
    kavro::edits::RenumberLayerOrder(t());
    // Table and list are closed before the sweep, so the files are complete on disk and not held
    // open by this test.
    table_.reset();
    list_.reset();
    const auto before = order(project());
    ASSERT_EQ(before.size(), 4u);
    std::vector<std::pair<std::int32_t, std::int64_t>> after;
    // `k` moves on only for layers that stay, so the places close up. With four layers and the
    // third one deleted, the others get 1, 2 and 3.
    for (std::size_t i = 0, k = 1; i < before.size(); ++i)
        if (before[i].first != gone) after.emplace_back(before[i].first, static_cast<std::int64_t>(k++));

    int kept = 0;
    std::string faults;
    const kavro::db::faults::SweepResult r = kavro::db::faults::killSweep(
        project(),
        [&](const std::string& folder) {
            // Each run opens its own list and table in the folder it is given, and queues its own
            // answer, since one is used up per deletion.
            Tlisttabele list(folder, &options_, true, tableCodes_);
            ScopedTable table(list, "T1");
            TTreeViewLayer tree(*table);
            ui_.queueAnswer(Button::Yes);
            tree.LayerNode(gone)->DeleteLayer();
        },
        [&](const std::string& folder, const kavro::db::faults::Outcome& o) {
            // The rows as the kill left them (opening the table would
            // renumber the order itself).
            std::vector<kavro::db::Table> files;
            for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
                if (e.is_regular_file() && e.path().extension() == ".db")
                    files.push_back(kavro::db::Table::open(e.path().string(), kavro::db::OpenMode::Shared));
            const auto found = order(folder);
            kept += found == before ? 1 : 0;  // a kill before the commit
            // A run that was not interrupted has to reach the new state; finding the old one is
            // allowed only after a kill.
            if (o.finished && found != after) faults += "finished, but not as after the deletion\n";
            if (found != before && found != after)
                faults += "step " + std::to_string(o.step) + ": the order is neither as before nor as after\n";
        });
    EXPECT_EQ(r.problem, "");
    EXPECT_TRUE(r.completed);
    // At least one kill must have come before the commit. Otherwise the sweep would have shown
    // only finished deletions and proved nothing about undoing.
    EXPECT_GT(kept, 0);
    EXPECT_EQ(faults, "");
    table_ = std::make_unique<ScopedTable>(list(), "T1");
}

}  // namespace

// The import is a hook from outside the legend, and its result decides whether the tree is rebuilt
// and the map window told.
TEST_F(LegendTest, TheRootsCadEntryRunsTheImportThenRebuildsTheLayers) {
    layer("Drogi");
    const auto captions = [](TreeRow* row) {
        std::vector<std::string> out;
        for (const auto& a : row->Node()->GetActions()) out.push_back(a.Caption);
        return out;
    };
    const auto has = [](const std::vector<std::string>& list, const char* c) {
        return std::find(list.begin(), list.end(), c) != list.end();
    };
    {
        // Without the hook the root offers no import.
        TTreeViewLayer tree(t(), kavro::legend::LegendHooks{});
        // The entry depends on the hook being set, so the user never sees a command that could do
        // nothing.
        EXPECT_FALSE(has(captions(tree.LayersRoot()), "CAD"));
    }
    int notified = 0, imports = 0;
    bool stores = false;
    kavro::legend::LegendHooks hooks;
    hooks.NotifyMapWindow = [&] { ++notified; };
    // Returns whether anything was stored. The layer is added to the tables only, so its row can
    // appear only if the tree is rebuilt after a true result.
    hooks.ImportCad = [&] {
        ++imports;
        if (!stores) return false;
        std::int32_t nr = 0;
        EXPECT_TRUE(AddLayer(t(), "Rysunek", 0, 257, nr));
        return true;
    };
    TTreeViewLayer tree(t(), hooks);
    const std::vector<std::string> root = captions(tree.LayersRoot());
    ASSERT_TRUE(has(root, "Importuj z ... "));
    ASSERT_TRUE(has(root, "CAD"));
    // Only the root offers it.
    TreeRow* drogi = rowNamed(tree.LayersRoot(), "Drogi");
    ASSERT_NE(drogi, nullptr);
    EXPECT_FALSE(has(captions(drogi), "CAD"));

    // The actions are asked for anew on each run, and the entry goes through TTreeModel::Run as
    // from the menu.
    const auto run = [&] {
        for (const auto& a : tree.LayersRoot()->Node()->GetActions())
            if (a.Caption == "CAD") kavro::project::TTreeModel::Run(a);
    };
    run();  // cancelled: nothing rebuilt, the map window not told
    EXPECT_EQ(imports, 1);
    EXPECT_EQ(notified, 0);
    EXPECT_EQ(rowNamed(tree.LayersRoot(), "Rysunek"), nullptr);
    stores = true;
    run();
    EXPECT_EQ(imports, 2);
    // Told once, for the import that stored something; the cancelled one added no notice.
    EXPECT_EQ(notified, 1);
    EXPECT_NE(rowNamed(tree.LayersRoot(), "Rysunek"), nullptr);
}
