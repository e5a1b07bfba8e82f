// The layer windows of the map window reached as a user reaches them: the
// layer manager from the main window's "Warstwy", the layer commands from
// the map's popup menu.
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QTimer>
#include <QToolBar>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/edits/layercommands.h"
#include "core/edits/layeredits.h"
#include "core/pointtable/window/commands.h"
#include "core/store/Ttabele.h"
#include "core/store/testsupport/mapconsistency.h"
#include "map/legend/Tfrmlegendaf.h"
#include "map/legend/Tfrmrasterdescription.h"
#include "map/legend/Twar_attr_dlg.h"
#include "map/legend/legendnodes.h"
#include "map/legend/legendwindows.h"
#include "map/window/Tmapa.h"
#include "map/control/mapcontroller.h"
#include "map/control/layermanager.h"
#include "core/reports/markup.h"
#include "map/window/layermanagerwindow.h"
#include "map/window/layerstatisticswindow.h"
#include "project/tree/Tfrmprojekf.h"
#include "project/tree/tests/tree_fixture.h"
#include "raster/rasterchain.h"
#include "raster/rcf.h"
#include "raster/tests/rasterfiles.h"
#include "raster/window/Trej_tif_dlg.h"
#include "shell/mainwindow/TFormKavroMDI.h"
#include "shell/mainwindow/calcform.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/dockpanels.h"
#include "shell/mainwindow/legenddock.h"
#include "shell/mainwindow/mapform.h"
#include "shell/mainwindow/pointtableform.h"
#include "shell/mainwindow/projectdock.h"
#include "shell/mainwindow/rasterfitform.h"
#include "shell/mainwindow/reportforms.h"
#include "shell/mainwindow/tests/mapwindows_fixture.h"
#include "shell/mainwindow/windowopeners.h"
#include "tools/sampleproject/sampleproject.h"

namespace {

using kavro::mainwindow::CommandAction;
using kavro::mainwindow::CommandId;
using kavro::mainwindow::ProjectTreeFrame;
using kavro::mainwindow::TMapForm;

// The tests share the base fixture's program folder, main window and scripted `ui`. An answer is
// queued with `ui.queueText` before the click that asks for it, and messages are read back
// afterwards from `ui.shown()`. The two helpers below reach commands by id and menu items by
// object name, so a changed caption does not break the lookup itself.
class LayerWindowsTest : public MapWindowsFixture {
protected:
    void SetUp() override {
        MapWindowsFixture::SetUp();
    }
    // The legend panel is unregistered through a free function without arguments, so its
    // registration belongs to the process and not to one form. Doing it here covers a test that
    // left early on a failed ASSERT as well, since googletest still runs TearDown then, and the
    // next test starts without a leftover panel. It comes before the base fixture takes down its
    // own part.
    void TearDown() override {
        kavro::mainwindow::UnregisterLegendPanel();
        MapWindowsFixture::TearDown();
    }
    // Triggers a main window command without going through its menu. A failed ASSERT in here
    // returns from this helper alone and the calling test runs on, so callers check the window
    // they expect right after the call.
    static void trigger(TMainForm& form, CommandId id) {
        QAction* a = CommandAction(form, id);
        ASSERT_NE(a, nullptr);
        // `QAction::trigger` does nothing on a disabled action, so the command is enabled first. A
        // test using this helper therefore proves what the command does, not that a user could
        // have chosen it at that moment.
        a->setEnabled(true);
        a->trigger();
    }
    // Finds an action by object name among the menu's descendants; `findChildren` is recursive, so
    // an item whose action belongs to a submenu is found too. Returns null when no name matches,
    // and callers use the result unchecked, so the name must be one the menu really carries.
    static QAction* item(QMenu* menu, const char* name) {
        for (QAction* a : menu->findChildren<QAction*>())
            if (a->objectName() == name) return a;
        return nullptr;
    }
};

// Walks one session of the layer manager: a layer added, a rename refused, a layer hidden, a style
// dialog cancelled, the window closed. The effects are read from the dialog's list and its
// `Manager()`, and at the end from the map's table.
TEST_F(LayerWindowsTest, TheLayerManagerOpensFromTheMapMenu) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    TMapForm* map = openMap(*form);
    ASSERT_NE(map, nullptr);
    kavro::mapwindow::Tmapa* content = map->Content();
    ASSERT_NE(content, nullptr);
    // Counted from before the dialog opens until after it closes. The value 1 expected at the end
    // means the map window reports the whole session once, although a layer was added and another
    // switch was changed along the way.
    int changed = 0;
    QObject::connect(content, &kavro::mapwindow::Tmapa::layersChanged, [&changed] { ++changed; });

    trigger(*form, CommandId::Warstwy1);
    kavro::mapwindow::Tfrmwarstwy* dialog = content->LayersDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    const int before = dialog->List()->count();
    ASSERT_GE(before, 1);

    // "&Dodaj" with a name, then "&Edytuj" onto the new name of another layer: refused.
    ui.queueText(std::string("Ogrodzenia"));
    dialog->findChild<QPushButton*>("Dodaj")->click();
    ASSERT_EQ(dialog->List()->count(), before + 1);
    EXPECT_EQ(dialog->List()->currentItem()->text().toStdString(), "Ogrodzenia");
    dialog->List()->setCurrentRow(0);
    const std::string first = dialog->List()->item(0)->text().toStdString();
    // The added layer is "Ogrodzenia", the name typed here starts with a small letter. The refusal
    // shows that names are compared without regard to case, and row 0 must keep the text it had.
    ui.queueText(std::string("ogrodzenia"));
    dialog->findChild<QPushButton*>("Edytuj")->click();
    ASSERT_FALSE(ui.shown().empty());
    EXPECT_EQ(ui.shown().back().message.text, "Warstwa o podanej nazwie już istnieje");
    EXPECT_EQ(dialog->List()->item(0)->text().toStdString(), first);

    // A double click on the visible column of the selected row hides the layer.
    dialog->List()->setCurrentRow(before);
    // The x is given for a row 579 wide and scaled to the real viewport, so the click hits the
    // same column at any width: a viewport of 1158 gives 1158 * 300 / 579 = 600. Multiplying
    // before dividing matters, as 300 / 579 in integers is 0.
    dialog->DoubleClickAt(dialog->List()->viewport()->width() * 300 / 579);
    EXPECT_FALSE(dialog->Manager().SelectedLayer()->Visible);
    // A double click on its line column opens "Styl linii"; cancelled, the layer keeps its style.
    const std::int32_t lineType = dialog->Manager().SelectedLayer()->LineType;
    QString opened;
    // The double click below does not return while the modal dialog is open, so its closing has to
    // be arranged beforehand. A zero timer fires in the dialog's own event loop, where
    // `activeModalWidget` is that dialog. Had no dialog opened, `opened` would stay empty and the
    // title check would fail.
    QTimer::singleShot(0, [&opened] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened = modal->windowTitle();
            modal->close();
        }
    });
    dialog->DoubleClickAt(dialog->List()->viewport()->width() * 490 / 579);
    EXPECT_EQ(opened.toStdString(), "Styl linii");
    EXPECT_EQ(dialog->Manager().SelectedLayer()->LineType, lineType);
    dialog->findChild<QPushButton*>("Zamknij")->click();
    // A round of events lets work posted by the close finish before the signal count and the
    // dialog pointer are checked.
    QApplication::processEvents();
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(content->LayersDialog(), nullptr);
    // Looks past the window at the table itself: the add, the refused rename and the hidden layer
    // must leave it consistent. On a failure the first fault found is printed.
    const std::vector<std::string> faults = kavro::store::testing::MapConsistencyFaults(content->Controller().Table());
    EXPECT_TRUE(faults.empty()) << (faults.empty() ? "" : faults.front());
}

// The statistics dialog is modal, so the test reads its tree and presses its buttons from a timer
// callback, then compares what was collected with the layer table and with the report file.
TEST_F(LayerWindowsTest, TheLayerStatisticsCountEachLayerAndGoToTheResultsWindow) {
    kavro::mainwindow::RegisterReportWindows();
    auto form = start();
    ASSERT_TRUE(form->Usable());
    TMapForm* map = openMap(*form);
    ASSERT_NE(map, nullptr);
    kavro::mapwindow::Tmapa* content = map->Content();
    trigger(*form, CommandId::Warstwy1);
    kavro::mapwindow::Tfrmwarstwy* dialog = content->LayersDialog();
    ASSERT_NE(dialog, nullptr);
    ui.queueText(std::string("Ogrodzenia"));
    dialog->findChild<QPushButton*>("Dodaj")->click();
    // Taken after the layer was added, so the count includes "Ogrodzenia".
    const std::size_t layers = kavro::layers::ReadLayerStates(content->Controller().Table()).size();

    std::vector<std::string> tree;
    bool reported = false;
    // Runs inside the statistics dialog's event loop. It copies the captions depth first (root,
    // layer, the layer's counters), because the tree is gone once the dialog closes, then makes
    // the report while the dialog is still open and closes it last. `reported` stays false if
    // another window, or none, was modal.
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<kavro::mapwindow::Tstatwar*>(QApplication::activeModalWidget());
        if (!w) return;
        QTreeWidgetItem* root = w->Tree()->topLevelItem(0);
        tree.push_back(root->text(0).toStdString());
        for (int i = 0; i < root->childCount(); ++i) {
            tree.push_back(root->child(i)->text(0).toStdString());
            for (int j = 0; j < root->child(i)->childCount(); ++j)
                tree.push_back(root->child(i)->child(j)->text(0).toStdString());
        }
        w->findChild<QPushButton*>("Raport")->click();
        reported = true;
        w->findChild<QPushButton*>("Zamknij")->click();
    });
    dialog->findChild<QPushButton*>("Statystyka")->click();
    ASSERT_TRUE(reported);
    // One root, and for each layer its name followed by three counters: 3 layers would give 1 + 4
    // * 3 = 13 captions. The size is asserted before the last four are cut off, which needs at
    // least four entries.
    ASSERT_EQ(tree.size(), 1 + 4 * layers);
    EXPECT_EQ(tree.front(), "Warstwy");
    const std::vector<std::string> last(tree.end() - 4, tree.end());
    EXPECT_EQ(last, (std::vector<std::string>{"Ogrodzenia", "Punktów : 0", "Obiektów : 0", "Napisów : 0"}));
    // The report holds the tree line by line, and the results window shows it.
    std::ifstream in(ReportTempFile(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.rfind("Warstwy\r\n", 0), 0u);
    // The report is in a single-byte Central European encoding, where "ó" is the byte F3, while
    // the tree's captions above are compared as UTF-8. The escape ends before the "w", which is
    // not a hexadecimal digit.
    EXPECT_NE(bytes.find("Ogrodzenia\r\nPunkt\xf3w : 0\r\n"), std::string::npos);
    bool shown = false;
    // Looks through the child windows for the results form by type, so the test does not depend on
    // the order in which the windows were opened.
    for (const auto& sub : form->ChildWindows())
        shown = shown || qobject_cast<kavro::mainwindow::TResultsForm*>(sub->widget()) != nullptr;
    EXPECT_TRUE(shown);
    dialog->findChild<QPushButton*>("Zamknij")->click();
    kavro::mainwindow::UnregisterReportWindows();
}

TEST_F(LayerWindowsTest, ThePopupMenuCarriesTheLayerCommands) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    TMapForm* map = openMap(*form);
    ASSERT_NE(map, nullptr);
    kavro::mapwindow::Tmapa* content = map->Content();
    QMenu* popup = content->PopupMenu();
    ASSERT_NE(popup, nullptr);
    Ttabele& t = content->Controller().Table();
    // `ToggleLayerFlag` flips the flag instead of setting it, so layers that are not selectable
    // are skipped; toggling them would switch them on. The following loop confirms the clean start
    // that "Tryb selekcji" is measured against.
    for (const kavro::layers::LayerState& s : kavro::layers::ReadLayerStates(t))
        if (s.Selectable) {
            ASSERT_TRUE(kavro::layers::ToggleLayerFlag(t, s.Nr, kavro::layers::LayerFlag::Selectable));
        }
    for (const kavro::layers::LayerState& s : kavro::layers::ReadLayerStates(t)) ASSERT_FALSE(s.Selectable);

    // Nothing highlighted: the editable items are off, "Tryb selekcji" makes
    // every visible layer selectable.
    QMetaObject::invokeMethod(popup, "aboutToShow");
    EXPECT_FALSE(item(popup, "Ustawedytowaln1")->isEnabled());
    EXPECT_FALSE(item(popup, "Przeniena1")->isVisible());
    item(popup, "Trybselekcji1")->trigger();
    // Compared with `Visible` rather than with true: a hidden layer must remain unselectable, and
    // with every layer shown the test still holds.
    for (const kavro::layers::LayerState& s : kavro::layers::ReadLayerStates(t))
        EXPECT_EQ(s.Selectable, s.Visible) << s.Name;
    // "Ustaw edytowalną + Edycja" on a highlighted line: its layer becomes editable, then the line is edited.
    EXPECT_FALSE(item(popup, "Ustawedytowalnedycja1")->isEnabled());
    std::int32_t lineLayer = 0;
    ASSERT_TRUE(AddLayer(t, "Linie", 0, 257, lineLayer));
    // `StoreObject` takes no points as arguments; the two vertices are put into the table's own
    // buffer first, together with their count. The number it returns identifies the line in the
    // highlight and in the expected edit call.
    t.VertexCount = 2;
    t.Vertices[0] = {-1, 0, 0, 0};
    t.Vertices[1] = {-1, 10, 5, 0};
    double area = 0;
    const std::int32_t line = t.StoreObject(-1, lineLayer, 0, 'o', false, area);
    std::vector<std::pair<char, std::int32_t>> edited;
    // A recorder stands in for the element editor, so the edit command can be checked by the kind
    // and number it passes on. It holds a reference to the local `edited`, which is destroyed
    // before the form, and is therefore taken out again below.
    content->ElementEditor = [&edited](char kind, std::int32_t id) { edited.emplace_back(kind, id); };
    content->Controller().HighlightElement(line, 'o');
    // Raised again because the highlight changed since the last time; the item was disabled a few
    // lines above and becomes available with a line highlighted.
    QMetaObject::invokeMethod(popup, "aboutToShow");
    ASSERT_TRUE(item(popup, "Ustawedytowalnedycja1")->isEnabled());
    item(popup, "Ustawedytowalnedycja1")->trigger();
    EXPECT_TRUE(kavro::layers::ReadLayerState(t, lineLayer)->Editable);
    EXPECT_EQ(edited, (std::vector<std::pair<char, std::int32_t>>{{'o', line}}));
    content->ElementEditor = nullptr;
    // The shortcuts stand in the map window. "Przenieś na" shows Ctrl+M, the
    // window's own move action; Ctrl+W is the window's layer dialog, so the
    // exclusive mode has no key.
    EXPECT_EQ(item(popup, "Przeniena1")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_M));
    // Qt serves an action's shortcut through the widgets the action was added to. Being among the
    // map window's own actions is what lets the key work while the popup menu is closed.
    EXPECT_TRUE(content->actions().contains(item(popup, "Trybselekcji1")));
    EXPECT_TRUE(item(popup, "Trybwyacznoci1")->shortcut().isEmpty());
}

// Follows the legend through its life: the dock exists but is hidden, the command shows it with a
// tree built from the map's layers, edits go from the legend to the table and back, and closing
// the map takes the legend away.
TEST_F(LayerWindowsTest, TheLegendDocksBesideTheMapFromItsCommand) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    TMapForm* map = openMap(*form);
    ASSERT_NE(map, nullptr);
    kavro::mapwindow::Tmapa* content = map->Content();
    QDockWidget* dock = kavro::mainwindow::DockPanelOf(*form, "pnl_leg");
    ASSERT_NE(dock, nullptr);
    EXPECT_FALSE(dock->isVisible());

    trigger(*form, CommandId::itm_leg);
    EXPECT_TRUE(dock->isVisible());
    kavro::legend::Tfrmlegendaf* legend = kavro::mainwindow::CurrentLegend();
    ASSERT_NE(legend, nullptr);
    EXPECT_TRUE(dock->isAncestorOf(legend));
    kavro::legend::TTreeViewLayer& tree = legend->Tree();
    const std::vector<kavro::layers::LayerState> layers = kavro::layers::ReadLayerStates(content->Controller().Table());
    ASSERT_FALSE(layers.empty());
    EXPECT_EQ(tree.LayerNodesBelow(tree.LayersRoot()).size(), layers.size());
    // The view shows the model's rows.
    EXPECT_EQ(legend->Model()->rowCount(), 5);
    // Row 0 of the five top rows is the layers' branch; its children in the view's model must
    // match the table, as the tree's own nodes did above.
    EXPECT_EQ(legend->Model()->rowCount(legend->Model()->index(0, 0)), static_cast<int>(layers.size()));

    // Hiding a layer from its row's check box: the table says so and the map is drawn again.
    const std::int32_t nr = layers.front().Nr;
    kavro::legend::TLayerNodeClass* node = tree.LayerNode(nr);
    ASSERT_NE(node, nullptr);
    // The double click switches the flag over, so hiding is proved only if the layer starts out
    // visible.
    ASSERT_TRUE(node->Visible);
    const std::uint64_t redraws = content->Controller().RedrawCount();
    // `visualRect` gives the row's place in the view, and the offset from its left edge picks the
    // part that is hit: 20 lands on the check box, while 5, used in the status bar test, lands on
    // the pencil. Counting from the row's own edge keeps the tree's indentation out of the
    // numbers.
    legend->DoubleClickAt(node->Node, legend->View()->visualRect(legend->Model()->IndexOf(node->Node)).left() + 20);
    EXPECT_FALSE(kavro::layers::ReadLayerState(content->Controller().Table(), nr)->Visible);
    EXPECT_GT(content->Controller().RedrawCount(), redraws);

    // A layer added in the layer manager shows in the legend once it closes.
    trigger(*form, CommandId::Warstwy1);
    ASSERT_NE(content->LayersDialog(), nullptr);
    ui.queueText(std::string("Nowa"));
    content->LayersDialog()->findChild<QPushButton*>("Dodaj")->click();
    content->LayersDialog()->findChild<QPushButton*>("Zamknij")->click();
    QApplication::processEvents();
    // The legend is asked for again, and the layer's node is looked up by number again below, so
    // that no pointer taken before the layer list changed is relied on.
    legend = kavro::mainwindow::CurrentLegend();
    ASSERT_NE(legend, nullptr);
    EXPECT_EQ(legend->Tree().LayerNodesBelow(legend->Tree().LayersRoot()).size(), layers.size() + 1);

    // The popup menu of a layer row holds its actions.
    legend->Tree().Model().SetFocused(legend->Tree().LayerNode(nr)->Node);
    QMenu menu;
    legend->FillActionMenu(menu);
    bool show = false;
    for (QAction* a : menu.actions()) show = show || a->text() == QString::fromUtf8("Ustaw warstwę widoczną");
    EXPECT_TRUE(show);

    // The map window's own buttons "Legenda" and "Warstwy".
    dock->hide();
    content->Panel4()->findChild<QAction*>("sb_leg")->trigger();
    EXPECT_TRUE(dock->isVisible());
    EXPECT_EQ(kavro::mainwindow::CurrentLegend(), legend);
    content->Panel4()->findChild<QAction*>("WarstwyButton")->trigger();
    ASSERT_NE(content->LayersDialog(), nullptr);
    content->LayersDialog()->findChild<QPushButton*>("Zamknij")->click();
    QApplication::processEvents();

    // Closing the map window frees the legend.
    map->close();
    // Deleted outright, so the check does not wait for a deferred deletion. From here on
    // `content`, `legend` and `tree` must not be used.
    delete map;
    QApplication::processEvents();
    EXPECT_EQ(kavro::mainwindow::CurrentLegend(), nullptr);
}

// The editable layer chosen in the legend shows in the map's status bar at
// once, while the mouse is still over the legend.
TEST_F(LayerWindowsTest, TheEditableLayerChosenInTheLegendShowsInTheStatusBarAtOnce) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    TMapForm* map = openMap(*form);
    ASSERT_NE(map, nullptr);
    kavro::mapwindow::Tmapa* content = map->Content();
    trigger(*form, CommandId::itm_leg);
    kavro::legend::Tfrmlegendaf* legend = kavro::mainwindow::CurrentLegend();
    ASSERT_NE(legend, nullptr);
    QApplication::processEvents();
    // The label is read directly after each change with no mouse event sent to the map, which is
    // the point of the test: the text must not wait for the next movement over the drawing.
    auto* status = content->findChild<QLabel*>("mf_Panel6");
    ASSERT_NE(status, nullptr);
    kavro::legend::TTreeViewLayer& tree = legend->Tree();
    const std::vector<kavro::layers::LayerState> layers = kavro::layers::ReadLayerStates(content->Controller().Table());
    ASSERT_FALSE(layers.empty());
    const std::int32_t nr = layers.front().Nr;
    kavro::legend::TLayerNodeClass* node = tree.LayerNode(nr);
    ASSERT_NE(node, nullptr);
    // Made not editable from the row's popup menu: the panel empties at once.
    tree.Model().SetFocused(node->Node);
    QMenu menu;
    legend->FillActionMenu(menu);
    // The action is picked out now and triggered further down, once the layer is known to be
    // editable; `menu` stays in scope until then.
    QAction* notEditable = nullptr;
    for (QAction* a : menu.actions())
        if (a->text() == QString::fromUtf8("Ustaw warstwę nieedytowalną")) notEditable = a;
    ASSERT_NE(notEditable, nullptr);
    // An empty status text proves something only if the layer was editable just before, so a layer
    // that is not editable yet is made so first.
    if (!layers.front().Editable) {
        // A double click on the row's pencil makes it editable first.
        legend->DoubleClickAt(node->Node, legend->View()->visualRect(legend->Model()->IndexOf(node->Node)).left() + 5);
        QApplication::processEvents();
    }
    notEditable->trigger();
    ASSERT_FALSE(kavro::layers::ReadLayerState(content->Controller().Table(), nr)->Editable);
    QApplication::processEvents();
    EXPECT_EQ(status->text().toStdString(), "");
    // A double click on the row's pencil: the panel names it at once.
    legend->DoubleClickAt(node->Node, legend->View()->visualRect(legend->Model()->IndexOf(node->Node)).left() + 5);
    ASSERT_TRUE(kavro::layers::ReadLayerState(content->Controller().Table(), nr)->Editable);
    QApplication::processEvents();
    // The layer's name follows a fixed prefix: a layer called "Drogi" would read "Edytowalna :
    // Drogi".
    EXPECT_EQ(status->text().toStdString(), "Edytowalna : " + layers.front().Name);
}

TEST_F(LayerWindowsTest, TheLegendsComputationRowsOpenTheirWindowsInTheMainWindow) {
    kavro::mainwindow::RegisterCalcWindows();
    // Undoes the registration in a destructor, so it happens on an early return from a failed
    // ASSERT too. Declared before `form`, the guard is destroyed after it, and the calculation
    // windows stay registered for as long as the main window exists.
    struct Unregister {
        ~Unregister() { kavro::mainwindow::UnregisterCalcWindows(); }
    } unregister;
    auto form = start();
    ASSERT_TRUE(form->Usable());
    TMapForm* map = openMap(*form);
    ASSERT_NE(map, nullptr);
    // Written before the legend opens, so that the computations branch already has the file to
    // list. It is the single child expected under row 5 below, and it gives the opened window its
    // title.
    program.write("projekty/P/z.prz", "");
    trigger(*form, CommandId::itm_leg);
    kavro::legend::Tfrmlegendaf* legend = kavro::mainwindow::CurrentLegend();
    ASSERT_NE(legend, nullptr);
    kavro::legend::TTreeViewLayer& tree = legend->Tree();
    kavro::project::TreeRow* branch = tree.ComputationsRoot();
    ASSERT_NE(branch, nullptr);
    EXPECT_EQ(legend->Model()->index(1, 0).data().toString().toStdString(), "Obliczenia");
    ASSERT_EQ(branch->Count(), 17);
    ASSERT_EQ(branch->Child(5)->Count(), 1);

    // Each row's popup menu, as the user opens it.
    auto choose = [&](kavro::project::TreeRow* row, const char* caption) {
        tree.Model().SetFocused(row);
        QMenu menu;
        legend->FillActionMenu(menu);
        for (QAction* a : menu.actions())
            if (a->text() == QString::fromUtf8(caption)) {
                a->trigger();
                QApplication::processEvents();
                return true;
            }
        return false;
    };
    // Takes the last child window as the newest one. The cast gives null for a widget of another
    // class, which the first use checks before reading the title.
    auto newest = [&]() -> TFormKavroMDI* {
        const auto children = form->ChildWindows();
        return children.empty() ? nullptr : qobject_cast<TFormKavroMDI*>(children.back()->widget());
    };
    std::size_t before = form->ChildWindows().size();
    ASSERT_TRUE(choose(branch->Child(5)->Child(0), "Otwórz zadanie"));
    ASSERT_EQ(form->ChildWindows().size(), before + 1);
    ASSERT_NE(newest(), nullptr);
    EXPECT_EQ(newest()->windowTitle().toStdString(), "Przecięcia (z.prz)");
    // Counted again, since the first task's window is now among the children; the next step must
    // add exactly one more.
    before = form->ChildWindows().size();
    ASSERT_TRUE(choose(branch->Child(2), "Nowe zadanie"));
    ASSERT_EQ(form->ChildWindows().size(), before + 1);
    EXPECT_EQ(newest()->ModuleKind, 13);
}

// A view is saved while the first layer is visible, the layer is hidden behind the legend's back,
// and the view is loaded again. The layer has to come back both in the table and in the legend's
// tree.
TEST_F(LayerWindowsTest, TheLegendsViewRowsSaveAndLoadTheMapsViews) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    TMapForm* map = openMap(*form);
    ASSERT_NE(map, nullptr);
    trigger(*form, CommandId::itm_leg);
    kavro::legend::Tfrmlegendaf* legend = kavro::mainwindow::CurrentLegend();
    ASSERT_NE(legend, nullptr);
    kavro::legend::TTreeViewLayer& tree = legend->Tree();
    ASSERT_NE(tree.ViewsRoot(), nullptr);
    EXPECT_EQ(legend->Model()->rowCount(), 5);
    EXPECT_EQ(tree.ViewsRoot()->Count(), 0);

    // "Dodaj widok" on "WIDOKI": the map window asks the name and writes the file.
    tree.Model().SetFocused(tree.ViewsRoot());
    QMenu menu;
    legend->FillActionMenu(menu);
    QAction* add = nullptr;
    for (QAction* a : menu.actions())
        if (a->text() == QString::fromUtf8("Dodaj widok")) add = a;
    ASSERT_NE(add, nullptr);
    // Queued before the trigger, because the name is asked for while the action runs. The answer
    // "plan" becomes the row's text and, with ".wid" added, the file name in the map's folder.
    ui.queueText(std::string("plan"));
    add->trigger();
    QApplication::processEvents();
    ASSERT_EQ(tree.ViewsRoot()->Count(), 1);
    EXPECT_EQ(tree.ViewsRoot()->Child(0)->Text, "plan");
    const std::string file = map->Content()->Controller().Table().MapFolder() + "/plan.wid";
    EXPECT_TRUE(std::filesystem::exists(file));

    // A double click on the view's row shows it: a layer hidden since comes back.
    Ttabele& t = map->Content()->Controller().Table();
    const std::int32_t nr = kavro::layers::ReadLayerStates(t).front().Nr;
    ASSERT_TRUE(kavro::layers::ReadLayerState(t, nr)->Visible);
    // Changed directly in the table, not through the legend, after the view file was written. The
    // saved view still has the layer visible, so loading it is what turns the flag on again.
    ASSERT_TRUE(kavro::layers::ToggleLayerFlag(t, nr, kavro::layers::LayerFlag::Visible));
    legend->DoubleClickAt(tree.ViewsRoot()->Child(0), legend->View()->visualRect(
                                                           legend->Model()->IndexOf(tree.ViewsRoot()->Child(0))).left() + 40);
    EXPECT_TRUE(kavro::layers::ReadLayerState(t, nr)->Visible);
    EXPECT_TRUE(tree.LayerNode(nr)->Visible);
}

TEST_F(LayerWindowsTest, TheLegendsStatisticsAndEmptyLayerWindowsOpenFromItsMenus) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    TMapForm* map = openMap(*form);
    ASSERT_NE(map, nullptr);
    Ttabele& t = map->Content()->Controller().Table();
    std::int32_t empty = 0;
    // Added before the legend opens, so the new tree includes it. No object is put on it, which
    // makes it a candidate for "Usuń puste warstwy"; `empty` receives its number for the checks
    // after the deletion.
    ASSERT_TRUE(AddLayer(t, "Pusta", 0, 257, empty));
    trigger(*form, CommandId::itm_leg);
    kavro::legend::Tfrmlegendaf* legend = kavro::mainwindow::CurrentLegend();
    ASSERT_NE(legend, nullptr);
    kavro::legend::TTreeViewLayer& tree = legend->Tree();
    auto choose = [&](kavro::project::TreeRow* row, const char* caption) {
        tree.Model().SetFocused(row);
        QMenu menu;
        legend->FillActionMenu(menu);
        for (QAction* a : menu.actions())
            if (a->text() == QString::fromUtf8(caption)) {
                a->trigger();
                QApplication::processEvents();
                return true;
            }
        return false;
    };

    // "Właściwości" of "WARSTWY": one row per layer; "Raport" opens the report editor.
    int rows = -1;
    QString title;
    // Reads the title and the row count inside the dialog's event loop, and triggers "Raport"
    // last, after the values have been copied out.
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<kavro::legend::Tfrmwlasciwosciwarstw*>(QApplication::activeModalWidget());
        if (!w) return;
        title = w->windowTitle();
        rows = w->Grid()->rowCount();
        for (QAction* a : w->ToolBar()->actions())
            if (a->text() == "Raport") a->trigger();
    });
    ASSERT_TRUE(choose(tree.LayersRoot(), "Właściwości"));
    EXPECT_EQ(title.toStdString(), "Właściwości");
    EXPECT_EQ(rows, static_cast<int>(kavro::layers::ReadLayerStates(t).size()));
    EXPECT_NE(kavro::mainwindow::CurrentReportEditor(), nullptr);

    // "Usuń puste warstwy": the list offers the empty layer checked; OK deletes it.
    QStringList offered;
    // Collects the checked entries before pressing OK. The test asks whether "Pusta" is among them
    // and not whether it is alone, as the map may hold other empty layers.
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<kavro::legend::TfrmListaWarstw*>(QApplication::activeModalWidget());
        if (!w) return;
        for (int i = 0; i < w->Lista()->count(); ++i)
            if (w->Lista()->item(i)->checkState() == Qt::Checked) offered << w->Lista()->item(i)->text();
        w->findChild<QPushButton*>("BitBtn1")->click();
    });
    ASSERT_TRUE(choose(tree.LayersRoot(), "Usuń puste warstwy"));
    EXPECT_TRUE(offered.contains("Pusta"));
    // With the layer gone the lookup yields an empty result, which converts to false. The tree
    // must have dropped its node as well, and the table is then checked for consistency after the
    // deletion.
    EXPECT_FALSE(kavro::layers::ReadLayerState(t, empty));
    EXPECT_EQ(tree.LayerNode(empty), nullptr);
    const std::vector<std::string> faults = kavro::store::testing::MapConsistencyFaults(t);
    EXPECT_TRUE(faults.empty()) << (faults.empty() ? "" : faults.front());
}

// The legend's raster root reached from the main window: "Wpasuj raster"
// opens a fitting window, "Dodaj raster" asks for files and a bare TIFF
// for its placement, and the map's raster list takes them.
TEST_F(LayerWindowsTest, TheLegendsRasterRootFitsAndAddsRasters) {
    // Both hooks are installed before any raster is added: adding the TIFF further down needs the
    // placement dialog to ask with.
    kavro::raster::InstallRasterHooks();
    kavro::rasterwindow::InstallTiffGeorefDialog();
    auto form = start();
    ASSERT_TRUE(form->Usable());
    TMapForm* map = openMap(*form);
    ASSERT_NE(map, nullptr);
    trigger(*form, CommandId::itm_leg);
    kavro::legend::Tfrmlegendaf* legend = kavro::mainwindow::CurrentLegend();
    ASSERT_NE(legend, nullptr);
    kavro::legend::TTreeViewLayer& tree = legend->Tree();
    auto menuAction = [&](const char* caption) -> QAction* {
        tree.Model().SetFocused(tree.RastersRoot());
        // The menu is allocated with the legend as its parent instead of living in the lambda,
        // because the action handed back is triggered after the lambda has returned. The legend
        // frees it in the end.
        auto* menu = new QMenu(legend);
        legend->FillActionMenu(*menu);
        for (QAction* a : menu->actions())
            if (a->text() == QString::fromUtf8(caption)) return a;
        return nullptr;
    };

    QAction* fit = menuAction("Wpasuj raster");
    ASSERT_NE(fit, nullptr);
    fit->trigger();
    QApplication::processEvents();
    // Counted, not just searched for, so a second fitting window would fail the test too.
    int fitting = 0;
    for (const auto& sub : form->ChildWindows())
        if (auto* w = qobject_cast<kavro::mainwindow::TRasterFitForm*>(sub->widget())) {
            ++fitting;
            EXPECT_EQ(w->ModuleKind, 24);
            EXPECT_EQ(w->windowTitle(), QString::fromUtf8("Wpasowanie rastra"));
        }
    EXPECT_EQ(fitting, 1);

    const std::string dir = program.path() + "/skany";
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(std::string(KAVRO_SOURCE_DIR) + "/raster/tests/data/rgb7x3.tif", dir + "/arkusz.tif");
    QString fileFilters, georefTitle;
    // Two dialogs follow one another inside a single `trigger`. The outer callback runs in the
    // file dialog and arms the inner one before accepting, so that the inner fires in the event
    // loop of the placement dialog opened next. Armed after the trigger, neither would run in
    // time.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!d) return;
        fileFilters = d->nameFilters().join(";;");
        QTimer::singleShot(0, [&] {
            auto* g = qobject_cast<Trej_tif_dlg*>(QApplication::activeModalWidget());
            if (!g) return;
            georefTitle = g->windowTitle();
            g->findChild<QLineEdit*>("tfw_x")->setText("5600000.5");
            g->findChild<QLineEdit*>("tfw_y")->setText("7400000.25");
            g->findChild<QLineEdit*>("tfw_roz_x")->setText("0.5");
            g->findChild<QLineEdit*>("tfw_roz_y")->setText("0.5");
            g->findChild<QPushButton*>("BitBtn1")->click();
        });
        d->selectFile(QString::fromStdString(dir + "/arkusz.tif"));
        // `QFileDialog::accept` is protected, so it is invoked by name through the meta-object
        // system.
        QMetaObject::invokeMethod(d, "accept");
    });
    QAction* add = menuAction("Dodaj raster");
    ASSERT_NE(add, nullptr);
    add->trigger();
    EXPECT_EQ(fileFilters.toStdString(), "Pliki RCF (*.rcf);;Pliki TIF (*.tif)");
    EXPECT_EQ(georefTitle, QString::fromUtf8("Połozenie pliku tiff"));
    Ttabele& t = map->Content()->Controller().Table();
    // What was typed must arrive in the map's raster: the x field as `CornerX`, the y field as
    // `CornerY`. The values end in .5 and .25, which binary doubles hold exactly.
    ASSERT_EQ(t.RasterChain.size(), 1u);
    EXPECT_EQ(t.RasterChain[0]->Kind, 4);
    EXPECT_TRUE(t.RasterChain[0]->Georeferenced);
    EXPECT_DOUBLE_EQ(t.RasterChain[0]->CornerX, 5600000.5);
    EXPECT_DOUBLE_EQ(t.RasterChain[0]->CornerY, 7400000.25);
    // The folder was created for this test and held just the TIFF, so the world file beside it was
    // written while the raster was being added. It keeps the typed placement with the image.
    EXPECT_TRUE(std::filesystem::exists(dir + "/arkusz.tfw"));
    ASSERT_EQ(tree.RastersRoot()->Count(), 1);
    EXPECT_EQ(tree.RastersRoot()->Child(0)->Text, dir + "/arkusz.tif");
    // An empty function takes the dialog hook out again, since it is set for the process and would
    // otherwise reach the tests that follow.
    kavro::raster::SetTiffGeorefDialog({});
}


// The raster rows of the legend on the sample project: "Właściwości" shows
// "Opis rastra" with the header's range in the program's decimals and the
// raster's own text, "Przesunięcie rastra" moves and scales an RCF raster's
// placement, leaving its pixels, and leaves a raster of another kind as it
// was.
TEST_F(LayerWindowsTest, TheLegendsRasterRowsDescribeAndShiftTheSamplesRasters) {
    kavro::raster::InstallRasterHooks();
    MakeSampleProject(program.path());
    const std::string dir = program.path() + "/skany";
    std::filesystem::create_directories(dir);
    {
        Trcf w(dir + "/arkusz.rcf", "Arkusz 6.113.27", 3);
        w.XTop = 5789300.0, w.YLeft = 7503350.0, w.Height = 120.0, w.Width = 160.0;
        w.SetWidth(64);
        w.SetRowCount(48);
        w.BeginWrite();
        for (int y = 0; y < 48; ++y) {
            // Multiplying by 0x010101 repeats one value in the three colour bytes, giving a grey:
            // x = 10, y = 4 makes 62, or 3E, and so 3E3E3E. The varied pattern makes a shifted or
            // rewritten pixel show up in the byte comparison later.
            for (int x = 0; x < 64; ++x) w.SetPixel(x, TColor((x * 5 + y * 3) % 256) * 0x010101u);
            w.NextRow();
        }
        w.Finish();
    }
    std::filesystem::copy_file(std::string(KAVRO_SOURCE_DIR) + "/raster/tests/data/rgb7x3.tif", dir + "/skan.tif");
    {
        // With a world file beside it the TIFF already has its placement, so adding it opens the
        // file dialog and nothing further. The stream is a temporary, closed at the end of the
        // statement, and the file is complete before it is read.
        std::ofstream(dir + "/skan.tfw") << "0.5\n0\n0\n-0.5\n7503400.25\n5789200.5\n";
    }
    const auto bytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // Taken before the program starts, as the baseline for what the shift may and may not change.
    const std::string rcfBefore = bytes(dir + "/arkusz.rcf"), tifBefore = bytes(dir + "/skan.tif");

    auto form = start();
    ASSERT_TRUE(form->Usable());
    ASSERT_EQ(GlobalOptions->ProjectFolder, SampleProjectName);
    TMapForm* map = kavro::mainwindow::OpenMapWindow(*form, ProjectsDir + "/" + SampleProjectName, SampleTableName);
    ASSERT_NE(map, nullptr);
    trigger(*form, CommandId::itm_leg);
    kavro::legend::Tfrmlegendaf* legend = kavro::mainwindow::CurrentLegend();
    ASSERT_NE(legend, nullptr);
    kavro::legend::TTreeViewLayer& tree = legend->Tree();
    Ttabele& t = legend->Table();
    // Uses the legend's own popup menu and raises `aboutToShow`, so its items are refreshed for
    // the row focused just before, as on a real right click. Returns false when the caption is not
    // offered for that row.
    auto choose = [&](kavro::project::TreeRow* row, const char* caption) {
        tree.Model().SetFocused(row);
        QMenu* menu = legend->PopupMenu2();
        QMetaObject::invokeMethod(menu, "aboutToShow");
        for (QAction* a : menu->actions())
            if (a->text() == QString::fromUtf8(caption)) {
                a->trigger();
                QApplication::processEvents();
                return true;
            }
        return false;
    };
    // Both files added from the raster root's "Dodaj raster".
    for (const char* name : {"arkusz.rcf", "skan.tif"}) {
        const std::string path = dir + "/" + name;
        // One timer is armed per file, directly before the action that opens the dialog. `path` is
        // copied into the callback, so it does not depend on the loop's variable.
        QTimer::singleShot(0, [path] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!d) return;
            d->selectFile(QString::fromStdString(path));
            QMetaObject::invokeMethod(d, "accept");
        });
        ASSERT_TRUE(choose(tree.RastersRoot(), "Dodaj raster"));
    }
    ASSERT_EQ(t.RasterChain.size(), 2u);
    ASSERT_EQ(tree.RastersRoot()->Count(), 2);
    kavro::project::TreeRow* rcfRow = nullptr;
    kavro::project::TreeRow* tifRow = nullptr;
    // The rows are told apart by their text, not their position. Whatever is not the RCF goes to
    // `tifRow`, and the asserts below confirm that it really is the TIFF.
    for (int i = 0; i < 2; ++i) {
        kavro::project::TreeRow* r = tree.RastersRoot()->Child(i);
        (r->Text == dir + "/arkusz.rcf" ? rcfRow : tifRow) = r;
    }
    ASSERT_NE(rcfRow, nullptr);
    ASSERT_NE(tifRow, nullptr);
    ASSERT_EQ(tifRow->Text, dir + "/skan.tif");

    // "Właściwości": the dialog with the sample's two decimal places.
    QString title, parameters, description;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<kavro::legend::Tfrmrasterdescription*>(QApplication::activeModalWidget());
        if (!d) return;
        title = d->windowTitle();
        parameters = d->L_opis1->text();
        description = d->L_opis2->text();
        d->SpeedButton1->click();
    });
    ASSERT_TRUE(choose(rcfRow, "Właściwości"));
    EXPECT_EQ(title.toStdString(), "Opis rastra");
    // X runs down from the top edge and Y to the right from the left one: 5789300 - 120 = 5789180
    // for X, 7503350 + 160 = 7503510 for Y.
    EXPECT_EQ(parameters.toStdString(), "Raster : " + dir + "/arkusz.rcf\nZakres\n   X: (5789180.00 , 5789300.00)\n"
                                        "   Y: (7503350.00 , 7503510.00)\n256 odcieni szarości");
    EXPECT_EQ(description.toStdString(), "Arkusz 6.113.27");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // "Przesunięcie rastra": 10 m north, 5 m west, twice as high; the width's answer is out of range.
    const std::uint64_t redraws = map->Content()->Controller().RedrawCount();
    // Queued in the order of the prompts: both shifts, then both scales. The first three take
    // effect, giving 5789300 + 10 = 5789310, 7503350 - 5 = 7503345 and 120 * 2 = 240. The last,
    // 12, lies outside 0.1-10, so the width stays 160 without cancelling the other changes.
    for (const char* answer : {"10", "-5", "2", "12"}) ui.queueText(std::string(answer));
    ASSERT_TRUE(choose(rcfRow, "Przesunięcie rastra"));
    EXPECT_EQ(ui.prompts(), (std::vector<std::string>{"Dx = ", "Dy = ", "Rx (0.1-10) = ", "Ry (0.1-10) = "}));
    const std::string rcfAfter = bytes(dir + "/arkusz.rcf");
    ASSERT_EQ(rcfAfter.size(), rcfBefore.size());
    EXPECT_EQ(rcfAfter.substr(0, 4), "Rcf2");
    // The placement is rewritten in place: same file length, same opening mark, and differences
    // allowed nowhere but in the first 36 bytes.
    EXPECT_EQ(rcfAfter.substr(36), rcfBefore.substr(36)) << "the pixels stay byte for byte";
    RcfReader header(dir + "/arkusz.rcf");
    ASSERT_TRUE(header.valid());
    EXPECT_EQ(header.placement().XTop, 5789310.0);
    EXPECT_EQ(header.placement().YLeft, 7503345.0);
    EXPECT_EQ(header.placement().Height, 240.0);
    EXPECT_EQ(header.placement().Width, 160.0);
    // Found by file name, as the order of the chain is not assumed. The raster in memory must
    // match the rewritten header: `CornerX` equals the new top edge and `ExtentX` the new height.
    const auto rcf = std::find_if(t.RasterChain.begin(), t.RasterChain.end(),
                                  [&](const auto& r) { return r->FullFileName == dir + "/arkusz.rcf"; });
    ASSERT_NE(rcf, t.RasterChain.end());
    EXPECT_EQ((*rcf)->CornerX, 5789310.0) << "the map's raster follows its header";
    EXPECT_EQ((*rcf)->ExtentX, 240.0);
    EXPECT_GT(map->Content()->Controller().RedrawCount(), redraws);

    // The TIFF: nothing asked, its bytes kept.
    ui.clear();
    ui.queueText(std::string("100"));
    ASSERT_TRUE(choose(tifRow, "Przesunięcie rastra"));
    EXPECT_TRUE(ui.prompts().empty());
    EXPECT_TRUE(ui.shown().empty());
    EXPECT_EQ(bytes(dir + "/skan.tif"), tifBefore);
    EXPECT_EQ(bytes(dir + "/arkusz.rcf"), rcfAfter);
    kavro::raster::SetTiffGeorefDialog({});
}


// A raster of the sample's map whose file was moved away: its legend row is
// grey (the file not found) until "Aktualizuj scieżke rastra" of its popup
// chooses the file where it now lies, in the open-file dialog; the row then
// shows that file, and the map's raster takes its placement from it. Moved
// into the project's raster folder, the raster root's "Aktualizuj scieżki
// rastrów" finds it.
TEST_F(LayerWindowsTest, TheLegendsRasterRowFindsAMovedRasterFile) {
    kavro::raster::InstallRasterHooks();
    MakeSampleProject(program.path());
    const std::string dir = program.path() + "/skany", moved = program.path() + "/archiwum";
    std::filesystem::create_directories(dir);
    std::filesystem::create_directories(moved);
    rastertest::writeRcf(dir + "/arkusz.rcf", 2, 8, 6, [](int x, int y) { return TColor(x * 30 + y); }, 5789300,
                         7503350, 120, 160);
    auto form = start();
    ASSERT_TRUE(form->Usable());
    TMapForm* map = kavro::mainwindow::OpenMapWindow(*form, ProjectsDir + "/" + SampleProjectName, SampleTableName);
    ASSERT_NE(map, nullptr);
    trigger(*form, CommandId::itm_leg);
    kavro::legend::Tfrmlegendaf* legend = kavro::mainwindow::CurrentLegend();
    ASSERT_NE(legend, nullptr);
    kavro::legend::TTreeViewLayer& tree = legend->Tree();
    Ttabele& t = legend->Table();
    auto choose = [&](kavro::project::TreeRow* row, const char* caption) {
        tree.Model().SetFocused(row);
        QMenu* menu = legend->PopupMenu2();
        QMetaObject::invokeMethod(menu, "aboutToShow");
        for (QAction* a : menu->actions())
            if (a->text() == QString::fromUtf8(caption)) {
                a->trigger();
                QApplication::processEvents();
                return true;
            }
        return false;
    };
    // The file the open-file dialog chooses, with the filters it offered.
    QStringList filters;
    // Arms the answer to the next open-file dialog, so it has to be called right before the action
    // that opens one. The path is copied into the callback: callers pass a temporary string that
    // is gone by the time the timer fires. `filters` is captured by reference to carry the result
    // out.
    const auto pick = [&](const std::string& path) {
        QTimer::singleShot(0, [&filters, path] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!d) return;
            filters = d->nameFilters();
            d->selectFile(QString::fromStdString(path));
            QMetaObject::invokeMethod(d, "accept");
        });
    };
    pick(dir + "/arkusz.rcf");
    ASSERT_TRUE(choose(tree.RastersRoot(), "Dodaj raster"));
    ASSERT_EQ(t.RasterChain.size(), 1u);
    // Kept through the whole test. The later checks on this pointer show that updating the path
    // changes the existing raster in place instead of putting a new one into the chain.
    TLRaster* raster = t.RasterChain[0].get();

    // Moved away: after "Odśwież" the row is grey.
    std::filesystem::rename(dir + "/arkusz.rcf", moved + "/arkusz.rcf");
    ASSERT_TRUE(choose(tree.RastersRoot(), "Odśwież"));
    ASSERT_EQ(tree.RastersRoot()->Count(), 1);
    // Fetched from the row again after each refresh or update, and not carried over, because those
    // actions may replace the tree's nodes. A null cast means the row does not belong to a raster.
    auto* node = dynamic_cast<kavro::legend::TRasterNodeClass*>(tree.RastersRoot()->Child(0)->Node());
    ASSERT_NE(node, nullptr);
    EXPECT_FALSE(node->Found);

    pick(moved + "/arkusz.rcf");
    ASSERT_TRUE(choose(tree.RastersRoot()->Child(0), "Aktualizuj scieżke rastra"));
    // An RCF raster can be pointed at another RCF file alone, so one filter is offered here, where
    // "Dodaj raster" offers both kinds.
    EXPECT_EQ(filters, QStringList{"Pliki RCF (*.rcf)"});
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_EQ(t.RasterChain.size(), 1u);
    // The chosen path is stored three ways: in full, as the folder with its closing slash, and as
    // the name without extension. For ".../archiwum/arkusz.rcf" the last two are ".../archiwum/"
    // and "arkusz".
    EXPECT_EQ(raster->FullFileName, moved + "/arkusz.rcf");
    EXPECT_EQ(raster->FolderPath, moved + "/");
    EXPECT_EQ(raster->FileName, "arkusz");
    EXPECT_TRUE(raster->Georeferenced);
    EXPECT_EQ(raster->CornerX, 5789300.0);
    EXPECT_EQ(raster->ExtentY, 160.0);
    ASSERT_EQ(tree.RastersRoot()->Count(), 1);
    node = dynamic_cast<kavro::legend::TRasterNodeClass*>(tree.RastersRoot()->Child(0)->Node());
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->Found);
    EXPECT_EQ(tree.RastersRoot()->Child(0)->Text, moved + "/arkusz.rcf");

    // Moved into the project's "raster" folder: "Aktualizuj scieżki rastrów"
    // of the raster root finds it there, and the map is drawn again.
    const std::string inProject = t.ProjectFolder() + "/raster";
    // The folder has to exist before the move, as `rename` does not create it and this overload
    // throws on failure.
    std::filesystem::create_directories(inProject);
    std::filesystem::rename(moved + "/arkusz.rcf", inProject + "/arkusz.rcf");
    ASSERT_TRUE(choose(tree.RastersRoot(), "Odśwież"));
    // Read after the refresh, so that a higher count further down can come just from updating the
    // paths. No file choice is armed for that step: the raster is to be found without asking.
    const std::uint64_t redraws = map->Content()->Controller().RedrawCount();
    ASSERT_TRUE(choose(tree.RastersRoot(), "Aktualizuj scieżki rastrów"));
    EXPECT_EQ(raster->FullFileName, inProject + "/arkusz.rcf");
    EXPECT_TRUE(raster->Georeferenced);
    EXPECT_EQ(tree.RastersRoot()->Child(0)->Text, inProject + "/arkusz.rcf");
    EXPECT_GT(map->Content()->Controller().RedrawCount(), redraws);
    EXPECT_TRUE(ui.shown().empty());
}

// "Alternatywne atrybuty warstw", the main window's hidden command, opens for
// the active map window's table and for nothing else; on the sample project,
// which has no "pro" folder until a report is filed, the engine's error is
// shown first and the dialog stays shut.
TEST_F(LayerWindowsTest, TheAlternativeAttributesCommandOpensForTheActiveMap) {
    MakeSampleProject(program.path());
    auto form = start();
    ASSERT_TRUE(form->Usable());
    QAction* command = CommandAction(*form, CommandId::Alternatywneatrybutywarstw1);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->text(), QString::fromUtf8("Alternatywne atrybuty warstw"));
    EXPECT_FALSE(command->isVisible());
    int rows = -1;
    QStringList names;
    // Resets the results and arms a look at the next modal dialog, so it is called before each
    // trigger. `rows` left at -1 means that the dialog did not open, which differs from an opened
    // dialog with no rows. The dialog is rejected after reading, so nothing is confirmed.
    const auto watch = [&] {
        rows = -1;
        names.clear();
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<kavro::legend::Twar_attr_dlg*>(QApplication::activeModalWidget());
            if (!d) return;
            rows = d->Grid()->rowCount();
            for (int i = 0; i < rows; ++i) names << d->Grid()->item(i, 0)->text();
            d->reject();
        });
    };
    const std::string pro = ProjectsDir + "/" + SampleProjectName + "/pro";

    // The sample's map, reopened at the start, closed: no map window, nothing.
    trigger(*form, CommandId::zamknijw);
    QApplication::processEvents();
    ASSERT_TRUE(form->ChildWindows().empty());
    watch();
    trigger(*form, CommandId::Alternatywneatrybutywarstw1);
    // No dialog is expected, so no nested event loop runs the armed timer. Processing events here
    // uses it up; left pending, it could fire in a later step.
    QApplication::processEvents();
    EXPECT_EQ(rows, -1);
    EXPECT_TRUE(ui.shown().empty());

    TMapForm* map = kavro::mainwindow::OpenMapWindow(*form, ProjectsDir + "/" + SampleProjectName, SampleTableName);
    ASSERT_NE(map, nullptr);
    // The error case depends on the folder being absent, so that is made sure of first. After the
    // refusal it must still be absent: the failed command may not create it.
    ASSERT_FALSE(std::filesystem::exists(pro));
    watch();
    trigger(*form, CommandId::Alternatywneatrybutywarstw1);
    QApplication::processEvents();
    EXPECT_EQ(rows, -1);
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_EQ(ui.shown()[0].message.icon, kavro::ui::Icon::Error);
    EXPECT_FALSE(std::filesystem::exists(pro));

    // With the folder: one row per layer name of the sample's map.
    std::filesystem::create_directories(pro);
    // Drops the error shown in the previous step, so that the empty list below refers to this
    // attempt.
    ui.clear();
    watch();
    trigger(*form, CommandId::Alternatywneatrybutywarstw1);
    EXPECT_TRUE(ui.shown().empty());
    // Builds the expected rows: layer names in table order, each name once. Layers named A, B, A
    // would give the two rows A and B.
    QStringList layers;
    for (const kavro::layers::LayerState& s : kavro::layers::ReadLayerStates(map->Content()->Controller().Table()))
        if (!layers.contains(QString::fromStdString(s.Name))) layers << QString::fromStdString(s.Name);
    ASSERT_GT(layers.size(), 1);
    EXPECT_EQ(rows, static_cast<int>(layers.size()));
    EXPECT_EQ(names, layers);
    // Both files are there although the dialog was rejected, so their creation does not depend on
    // confirming it.
    EXPECT_TRUE(std::filesystem::exists(pro + "/attr1.dat"));
    EXPECT_TRUE(std::filesystem::exists(pro + "/attr2.dat"));
}

}  // namespace

