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
#include <QTimer>
#include <QToolBar>
#include <filesystem>

#include "core/layers/layercommands.h"
#include "core/layers/layers.h"
#include "core/pointtable/window/commands.h"
#include "core/store/Ttabele.h"
#include "core/store/testsupport/mapconsistency.h"
#include "map/legend/Tfrmlegendaf.h"
#include "map/legend/legendnodes.h"
#include "map/legend/legendwindows.h"
#include "map/window/Tmapa.h"
#include "map/control/mapcontroller.h"
#include "map/control/layermanager.h"
#include "map/window/layermanagerwindow.h"
#include "project/tree/Tfrmprojekf.h"
#include "project/tree/tests/tree_fixture.h"
#include "raster/rasterchain.h"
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
#include "shell/mainwindow/tests/mainform_fixture.h"
#include "shell/mainwindow/windowopeners.h"

namespace {

using kavro::mainwindow::CommandAction;
using kavro::mainwindow::CommandId;
using kavro::mainwindow::ProjectTreeFrame;
using kavro::mainwindow::TMapForm;

class LayerWindowsTest : public MainFormFixture {
protected:
    kavro::project::testing::QueuedDialogs dialogs;

    void SetUp() override {
        MainFormFixture::SetUp();
        kavro::mainwindow::RegisterProjectPanel();
        kavro::mainwindow::RegisterPointTableWindow();
        kavro::mainwindow::RegisterMapWindow();
    }
    void TearDown() override {
        RegisterWindowOpener(LayoutKind::Table, {});
        RegisterWindowOpener(LayoutKind::Map, {});
        kavro::pointtable::RegisterPointTableCommand("OpenMapWindow", {});
        kavro::pointtable::RegisterPointTableCommand("ShowPointOnMap", {});
        kavro::mainwindow::UnregisterProjectPanel();
        kavro::mainwindow::UnregisterLegendPanel();
        MainFormFixture::TearDown();
    }
    // A table made through the project tree, its map opened from the table window.
    TMapForm* openMap(TMainForm& form) {
        CommandAction(form, CommandId::Projekt1)->trigger();
        Tfrmprojekf* frame = ProjectTreeFrame(form);
        if (!frame) return nullptr;
        frame->SetDialogs(&dialogs);
        kavro::project::ProjectTree& tree = frame->Tree();
        tree.FocusRow(tree.RootRow);
        dialogs.project("P");
        tree.AddProject();
        dialogs.table("t");
        tree.AddTable();
        tree.OpenFocused();
        trigger(form, CommandId::itm_mapa_tab);
        for (const auto& sub : form.ChildWindows())
            if (auto* w = qobject_cast<TMapForm*>(sub->widget())) return w;
        return nullptr;
    }
    static void trigger(TMainForm& form, CommandId id) {
        QAction* a = CommandAction(form, id);
        ASSERT_NE(a, nullptr);
        a->setEnabled(true);
        a->trigger();
    }
    static QAction* item(QMenu* menu, const char* name) {
        for (QAction* a : menu->findChildren<QAction*>())
            if (a->objectName() == name) return a;
        return nullptr;
    }
};

TEST_F(LayerWindowsTest, TheLayerManagerOpensFromTheMapMenu) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    TMapForm* map = openMap(*form);
    ASSERT_NE(map, nullptr);
    kavro::mapwindow::Tmapa* content = map->Content();
    ASSERT_NE(content, nullptr);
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
    ui.queueText(std::string("ogrodzenia"));
    dialog->findChild<QPushButton*>("Edytuj")->click();
    ASSERT_FALSE(ui.shown().empty());
    EXPECT_EQ(ui.shown().back().message.text, "Warstwa o podanej nazwie już istnieje");
    EXPECT_EQ(dialog->List()->item(0)->text().toStdString(), first);

    // A double click on the visible column of the selected row hides the layer.
    dialog->List()->setCurrentRow(before);
    dialog->DoubleClickAt(dialog->List()->viewport()->width() * 300 / 579);
    EXPECT_FALSE(dialog->Manager().SelectedLayer()->Visible);
    // A double click on its line column opens "Styl linii"; cancelled, the layer keeps its style.
    const std::int32_t lineType = dialog->Manager().SelectedLayer()->LineType;
    QString opened;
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
    QApplication::processEvents();
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(content->LayersDialog(), nullptr);
    const std::vector<std::string> faults = kavro::store::testing::MapConsistencyFaults(content->Controller().Table());
    EXPECT_TRUE(faults.empty()) << (faults.empty() ? "" : faults.front());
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
    for (const kavro::layers::LayerState& s : kavro::layers::ReadLayerStates(t))
        EXPECT_EQ(s.Selectable, s.Visible) << s.Name;
    // "Ustaw edytowalną + Edycja" on a highlighted line: its layer becomes editable, then the line is edited.
    EXPECT_FALSE(item(popup, "Ustawedytowalnedycja1")->isEnabled());
    std::int32_t lineLayer = 0;
    ASSERT_TRUE(AddLayer(t, "Linie", 0, 257, lineLayer));
    t.VertexCount = 2;
    t.Vertices[0] = {-1, 0, 0, 0};
    t.Vertices[1] = {-1, 10, 5, 0};
    double area = 0;
    const std::int32_t line = t.StoreObject(-1, lineLayer, 0, 'o', false, area);
    std::vector<std::pair<char, std::int32_t>> edited;
    content->ElementEditor = [&edited](char kind, std::int32_t id) { edited.emplace_back(kind, id); };
    content->Controller().HighlightElement(line, 'o');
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
    EXPECT_TRUE(content->actions().contains(item(popup, "Trybselekcji1")));
    EXPECT_TRUE(item(popup, "Trybwyacznoci1")->shortcut().isEmpty());
}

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
    EXPECT_EQ(legend->Model()->rowCount(legend->Model()->index(0, 0)), static_cast<int>(layers.size()));

    // Hiding a layer from its row's check box: the table says so and the map is drawn again.
    const std::int32_t nr = layers.front().Nr;
    kavro::legend::TLayerNodeClass* node = tree.LayerNode(nr);
    ASSERT_NE(node, nullptr);
    ASSERT_TRUE(node->Visible);
    const std::uint64_t redraws = content->Controller().RedrawCount();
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
    QAction* notEditable = nullptr;
    for (QAction* a : menu.actions())
        if (a->text() == QString::fromUtf8("Ustaw warstwę nieedytowalną")) notEditable = a;
    ASSERT_NE(notEditable, nullptr);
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
    EXPECT_EQ(status->text().toStdString(), "Edytowalna : " + layers.front().Name);
}

TEST_F(LayerWindowsTest, TheLegendsComputationRowsOpenTheirWindowsInTheMainWindow) {
    kavro::mainwindow::RegisterCalcWindows();
    struct Unregister {
        ~Unregister() { kavro::mainwindow::UnregisterCalcWindows(); }
    } unregister;
    auto form = start();
    ASSERT_TRUE(form->Usable());
    TMapForm* map = openMap(*form);
    ASSERT_NE(map, nullptr);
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
    auto newest = [&]() -> TFormKavroMDI* {
        const auto children = form->ChildWindows();
        return children.empty() ? nullptr : qobject_cast<TFormKavroMDI*>(children.back()->widget());
    };
    std::size_t before = form->ChildWindows().size();
    ASSERT_TRUE(choose(branch->Child(5)->Child(0), "Otwórz zadanie"));
    ASSERT_EQ(form->ChildWindows().size(), before + 1);
    ASSERT_NE(newest(), nullptr);
    EXPECT_EQ(newest()->windowTitle().toStdString(), "Przecięcia (z.prz)");
    before = form->ChildWindows().size();
    ASSERT_TRUE(choose(branch->Child(2), "Nowe zadanie"));
    ASSERT_EQ(form->ChildWindows().size(), before + 1);
    EXPECT_EQ(newest()->ModuleKind, 13);
}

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
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<kavro::legend::TfrmListaWarstw*>(QApplication::activeModalWidget());
        if (!w) return;
        for (int i = 0; i < w->Lista()->count(); ++i)
            if (w->Lista()->item(i)->checkState() == Qt::Checked) offered << w->Lista()->item(i)->text();
        w->findChild<QPushButton*>("BitBtn1")->click();
    });
    ASSERT_TRUE(choose(tree.LayersRoot(), "Usuń puste warstwy"));
    EXPECT_TRUE(offered.contains("Pusta"));
    EXPECT_FALSE(kavro::layers::ReadLayerState(t, empty));
    EXPECT_EQ(tree.LayerNode(empty), nullptr);
    const std::vector<std::string> faults = kavro::store::testing::MapConsistencyFaults(t);
    EXPECT_TRUE(faults.empty()) << (faults.empty() ? "" : faults.front());
}

// The legend's raster root reached from the main window: "Wpasuj raster"
// opens a fitting window, "Dodaj raster" asks for files and a bare TIFF
// for its placement, and the map's raster list takes them.
TEST_F(LayerWindowsTest, TheLegendsRasterRootFitsAndAddsRasters) {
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
        QMetaObject::invokeMethod(d, "accept");
    });
    QAction* add = menuAction("Dodaj raster");
    ASSERT_NE(add, nullptr);
    add->trigger();
    EXPECT_EQ(fileFilters.toStdString(), "Pliki RCF (*.rcf);;Pliki TIF (*.tif)");
    EXPECT_EQ(georefTitle, QString::fromUtf8("Połozenie pliku tiff"));
    Ttabele& t = map->Content()->Controller().Table();
    ASSERT_EQ(t.RasterChain.size(), 1u);
    EXPECT_EQ(t.RasterChain[0]->Kind, 4);
    EXPECT_TRUE(t.RasterChain[0]->Georeferenced);
    EXPECT_DOUBLE_EQ(t.RasterChain[0]->CornerX, 5600000.5);
    EXPECT_DOUBLE_EQ(t.RasterChain[0]->CornerY, 7400000.25);
    EXPECT_TRUE(std::filesystem::exists(dir + "/arkusz.tfw"));
    ASSERT_EQ(tree.RastersRoot()->Count(), 1);
    EXPECT_EQ(tree.RastersRoot()->Child(0)->Text, dir + "/arkusz.tif");
    kavro::raster::SetTiffGeorefDialog({});
}

}  // namespace

