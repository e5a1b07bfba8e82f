// The map window opened as a user opens it: a table made through the project
// tree and given a map, the map opened from the table window's commands, the
// main window's map commands run on it, and the opener of the reopening.
#include <array>
#include <functional>

#include <QAction>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QImage>
#include <QListWidget>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <filesystem>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QElapsedTimer>
#include <QTableView>
#include <QTableWidget>
#include <QRadioButton>
#include <QCursor>
#include <QLabel>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTest>
#include <QTreeWidget>

#include "core/pointtable/window/Tfrmbaza.h"
#include "core/pointtable/window/commands.h"
#include "core/codes/tkodk.h"
#include "core/edits/layeredits.h"
#include "core/store/Ttabele.h"
#include "core/store/maptables.h"
#include "core/store/neighbours.h"
#include "core/store/testsupport/mapconsistency.h"
#include "platform/db/query.h"
#include "platform/ini/inifile.h"
#include "map/interact/Tfw_snape.h"
#include "map/templates/Tdef_ob_dlg.h"
#include "map/templates/Tdod_el_txt_dlg.h"
#include "map/templates/Tm95_frm.h"
#include "map/templates/dialogsupport.h"
#include "shell/dialogs/TColorPickCombo.h"
#include "shell/dialogs/tests/widgettest.h"
#include "map/templates/templatestore.h"
#include "map/window/codechooserwindow.h"
#include "map/window/labelsettingswindow.h"
#include "map/control/mapsettings.h"
#include "map/control/maptools.h"
#include "map/render/trysuj.h"
#include "map/window/Tmapa.h"
#include "map/control/constructionpanel.h"
#include "map/window/constructionwindows.h"
#include "map/window/constructionpanelwindow.h"
#include "map/control/constructions.h"
#include "map/control/overview.h"
#include "map/window/overviewpanel.h"
#include "map/window/richtextdialog.h"
#include "map/window/searchwindow.h"
#include "map/window/layeroverlaydialogwindow.h"
#include "map/window/sheetdivisionwindow.h"
#include "map/window/viewswindow.h"
#include "project/tree/Tfrmprojekf.h"
#include "project/tree/tests/tree_fixture.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/mapform.h"
#include "shell/mainwindow/pointtableform.h"
#include "shell/mainwindow/projectdock.h"
#include "shell/mainwindow/routing.h"
#include "shell/mainwindow/tests/mapwindows_fixture.h"
#include "shell/mainwindow/tests/toolplacement_check.h"
#include "shell/mainwindow/windowopeners.h"

namespace {

using kavro::mainwindow::CommandAction;
using kavro::mainwindow::CommandId;
using kavro::mainwindow::ProjectTreeFrame;
using kavro::mainwindow::TMapForm;
using kavro::mainwindow::TPointTableForm;

class MapWindowTest : public MapWindowsFixture {
protected:
    void trigger(TMainForm& form, CommandId id) {
        QAction* a = CommandAction(form, id);
        ASSERT_NE(a, nullptr);
        a->setEnabled(true);
        a->trigger();
    }
};

TEST_F(MapWindowTest, OpenedFromTheTableWindowAndDrivenByTheMainWindow) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    CommandAction(*form, CommandId::Projekt1)->trigger();
    Tfrmprojekf* frame = ProjectTreeFrame(*form);
    ASSERT_NE(frame, nullptr);
    frame->SetDialogs(&dialogs);
    kavro::project::ProjectTree& tree = frame->Tree();
    tree.FocusRow(tree.RootRow);
    dialogs.project("P");
    tree.AddProject();
    dialogs.table("t");
    tree.AddTable();
    tree.OpenFocused();
    auto tables = windows<TPointTableForm>(*form);
    ASSERT_EQ(tables.size(), 1u);
    const std::string folder = tables[0]->TableFolder();
    // A new table has its map.
    ASSERT_TRUE(std::filesystem::is_directory(folder + "/t.map"));
    trigger(*form, CommandId::itm_mapa_tab);
    auto maps = windows<TMapForm>(*form);
    ASSERT_EQ(maps.size(), 1u);
    TMapForm* map = maps[0];
    ASSERT_NE(map->Content(), nullptr);
    EXPECT_EQ(map->ModuleKind, 0);
    EXPECT_EQ(map->windowTitle().toStdString(), "Mapa: t  1:500");
    EXPECT_EQ(form->MdiArea()->activeSubWindow()->widget(), map);

    // The main window's map items reach it.
    trigger(*form, CommandId::itm_zoom_in);
    EXPECT_EQ(map->Content()->Controller().CurrentTool(), 1);
    trigger(*form, CommandId::itm_wyb);
    EXPECT_EQ(map->Content()->Controller().CurrentTool(), 6);
    // The drawing toolbar's circles, arc and contour tools.
    const std::pair<CommandId, int> drawing[] = {{CommandId::irm_okr1, 29}, {CommandId::itm_okr2, 15},
                                                 {CommandId::itm_luk, 16},  {CommandId::itm_war1, 18},
                                                 {CommandId::itm_war2, 19}};
    for (const auto& [command, code] : drawing) {
        trigger(*form, command);
        EXPECT_EQ(map->Content()->Controller().CurrentTool(), code) << code;
    }
    trigger(*form, CommandId::itm_wyb);
    const double scale = map->Content()->Controller().ScaleDenominator();
    form->MdiArea()->setActiveSubWindow(form->ChildWindows().back());
    trigger(*form, CommandId::itm_zoom_all);
    trigger(*form, CommandId::itm_zoom_last);
    EXPECT_DOUBLE_EQ(map->Content()->Controller().ScaleDenominator(), scale);

    // From the map back to the table, and the table's own map command
    // brings the one map window to the front.
    EXPECT_TRUE(map->RunMainCommand(CommandId::itm_mapa_tab, 0));
    Tfrmbaza* table = windows<TPointTableForm>(*form)[0]->Content();
    EXPECT_EQ(form->MdiArea()->activeSubWindow()->widget(), windows<TPointTableForm>(*form)[0]);
    QAction* open = nullptr;
    for (QMenu* m : table->findChildren<QMenu*>())
        for (QAction* a : m->actions())
            if (a->text() == QString::fromUtf8("&Otwórz mapę")) open = a;
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(open->isEnabled());
    open->trigger();
    EXPECT_EQ(windows<TMapForm>(*form).size(), 1u);
    EXPECT_EQ(form->MdiArea()->activeSubWindow()->widget(), map);

    // The reopening's opener makes a map window of a recorded entry.
    const WindowOpener* opener = FindWindowOpener(LayoutKind::Map);
    ASSERT_TRUE(opener && *opener);
    LayoutEntry e;
    e.TableFolder = folder;
    e.TableName = "t";
    std::unique_ptr<TFormKavroMDI> reopened((*opener)(e));
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->ModuleKind, 0);
    e.TableName = "none";
    EXPECT_EQ((*opener)(e), nullptr);
}

// A table double-clicked in the project tree while its map is in front
// comes to the front itself.
TEST_F(MapWindowTest, ATableDoubleClickedInTheTreeComesInFrontOfItsMap) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    ASSERT_NE(openMap(*form), nullptr);
    Tfrmprojekf* frame = ProjectTreeFrame(*form);
    ASSERT_NE(frame, nullptr);
    delete qobject_cast<QMdiSubWindow*>(windows<TPointTableForm>(*form)[0]->parentWidget());
    ASSERT_TRUE(windows<TPointTableForm>(*form).empty());
    form->show();
    QApplication::processEvents();
    auto* view = frame->findChild<QTreeWidget*>();
    ASSERT_NE(view, nullptr);
    const QList<QTreeWidgetItem*> items = view->findItems("t", Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(items.size(), 1);
    const QPoint at = view->visualItemRect(items[0]).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
    ASSERT_EQ(windows<TPointTableForm>(*form).size(), 1u);
    EXPECT_EQ(form->MdiArea()->activeSubWindow()->widget(), windows<TPointTableForm>(*form)[0]);
    EXPECT_EQ(form->MdiArea()->subWindowList(QMdiArea::StackingOrder).back()->widget(),
              windows<TPointTableForm>(*form)[0]);
}

TEST_F(MapWindowTest, TheSideWindowsOpenFromTheMainWindowAndTheMapWindow) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    TMapForm* map = openMap(*form);
    ASSERT_NE(map, nullptr);
    kavro::mapwindow::Tmapa* content = map->Content();
    ASSERT_NE(content, nullptr);
    kavro::mapwindow::MapController& c = content->Controller();

    // The overview is shown by default, over the map image; the main window's
    // item hides and shows it again and MAPA.INI keeps the choice.
    kavro::mapwindow::OverviewPanel* overview = content->OverviewWindow();
    ASSERT_NE(overview, nullptr);
    EXPECT_TRUE(overview->isVisibleTo(content));
    EXPECT_EQ(overview->parentWidget(), content->Im());
    trigger(*form, CommandId::itm_podglad);
    EXPECT_FALSE(overview->isVisibleTo(content));
    EXPECT_FALSE(c.Settings().Overview);
    trigger(*form, CommandId::itm_podglad);
    EXPECT_TRUE(overview->isVisibleTo(content));
    // A press and release on the picture outside the frame centres the view there.
    form->show();
    QApplication::processEvents();
    EXPECT_EQ(overview->HeaderCaption().toStdString(), "Podgląd");
    QWidget* picture = overview->Picture();
    ASSERT_NE(picture, nullptr);
    for (int i = 0; i < 3; ++i) c.ZoomInAt(c.Geometry().ImageWidth / 2, c.Geometry().ImageHeight / 2);
    const kavro::gdi::Point target{2, 2};
    ASSERT_FALSE(content->OverviewLogic().PointInFrame(target));
    const QPoint at(target.x * picture->width() / content->OverviewLogic().Picture().width() + 1,
                    target.y * picture->height() / content->OverviewLogic().Picture().height() + 1);
    const kavro::gdi::Point pixel{at.x() * content->OverviewLogic().Picture().width() / picture->width(),
                                  at.y() * content->OverviewLogic().Picture().height() / picture->height()};
    const double wantX = content->OverviewLogic().Renderer().MapX(pixel.x, pixel.y);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, QPointF(at), picture->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(picture, &e);
    }
    EXPECT_NEAR(c.Centre().X, wantX, 1e-6);
    // Its own close button hides it as the main window's item does.
    const auto close = overview->CloseRect();
    QTest::mouseClick(overview, Qt::LeftButton, {},
                      overview->Client()->mapTo(overview, QPoint((close.Left + close.Right) / 2, (close.Top + close.Bottom) / 2)));
    EXPECT_FALSE(overview->isVisibleTo(content));
    EXPECT_FALSE(c.Settings().Overview);
    trigger(*form, CommandId::itm_podglad);
    EXPECT_TRUE(overview->isVisibleTo(content));

    // "Odszukanie punktu": the search on its point page; a number the table
    // lacks is said so.
    trigger(*form, CommandId::Odszukaniepunktu2);
    kavro::mapwindow::SearchWindow* search = content->Search();
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(search->isVisible());
    EXPECT_EQ(search->Pages()->currentIndex(), 0);
    search->Field(kavro::mapwindow::SearchField::Number)->setText("77");
    search->findChild<QPushButton*>("sbSzukaj")->click();
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_EQ(ui.shown()[0].message.text, "Punktu o danym numerze nie ma w bazie.");
    ui.clear();

    // "Okienka z narzędziami" > "Widoki": the saved views; saving lists the new one.
    QAction* sideWindows = content->Panel4()->findChild<QAction*>("sb_wid");
    ASSERT_NE(sideWindows, nullptr);
    ASSERT_NE(sideWindows->menu(), nullptr);
    QAction* viewsItem = nullptr;
    for (QAction* a : sideWindows->menu()->actions())
        if (a->text() == "Widoki") viewsItem = a;
    ASSERT_NE(viewsItem, nullptr);
    viewsItem->trigger();
    kavro::mapwindow::ViewsWindow* views = content->Views();
    EXPECT_TRUE(views->isVisible());
    ui.queueText(std::string("plan"));
    views->findChild<QToolButton*>("sb_wid_save")->click();
    ASSERT_EQ(views->List()->count(), 1);
    EXPECT_EQ(views->List()->item(0)->text(), "plan");
    EXPECT_TRUE(std::filesystem::is_regular_file(c.MapFolder() + "/plan.wid"));

    // "Przyciąganie" of the map menu and "Opcje przyciągania" of the drawing
    // bar: the snapping window with the map's range.
    c.Settings().Snape = 200;
    for (CommandId id : {CommandId::Wys1, CommandId::itm_snap}) {
        if (content->Snapping()) content->Snapping()->hide();
        trigger(*form, id);
        ASSERT_NE(content->Snapping(), nullptr);
        EXPECT_TRUE(content->Snapping()->isVisible()) << static_cast<int>(id);
        EXPECT_DOUBLE_EQ(content->Snapping()->rx_przyc->value(), 2.0);
    }
    content->Snapping()->hide();

    // "Zapisz szablon": the chosen file gets the layer-set template.
    const std::string chosen = c.MapFolder() + "/../szablon.SZ";
    auto saved = kavro::mapwindow::Tmapa::TemplateDialog();
    kavro::mapwindow::Tmapa::TemplateDialog() = [&](const std::string&, const std::string&, const std::string&) {
        return std::optional<std::string>(chosen);
    };
    trigger(*form, CommandId::mnusch);
    kavro::mapwindow::Tmapa::TemplateDialog() = saved;
    EXPECT_TRUE(std::filesystem::is_regular_file(chosen));
    EXPECT_TRUE(ui.shown().empty());

    // Closing the window keeps the overview's picture.
    const std::string folder = c.MapFolder();
    form->FreeAllWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(std::filesystem::is_regular_file(kavro::mapwindow::OverviewPicturePath(folder)));
}

TEST_F(MapWindowTest, ThePreviewsShowOnMapCentresTheOpenMapOnTheCurrentPoint) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    form->show();
    TMapForm* map = openMap(*form);
    ASSERT_NE(map, nullptr);
    kavro::mapwindow::MapController& c = map->Content()->Controller();
    auto tables = windows<TPointTableForm>(*form);
    ASSERT_EQ(tables.size(), 1u);
    Tfrmbaza& t = *tables[0]->Content();
    QToolButton* onMap = t.findChild<QToolButton*>("sb_mapa");
    ASSERT_NE(onMap, nullptr);

    // Two points typed into the grid; the preview shown from the main window.
    form->MdiArea()->setActiveSubWindow(form->ChildWindows()[0]);
    QAbstractItemModel* m = t.Grid()->model();
    ASSERT_TRUE(m->setData(m->index(0, 0), "1", Qt::EditRole));
    ASSERT_TRUE(m->setData(m->index(0, 2), "10", Qt::EditRole));
    ASSERT_TRUE(m->setData(m->index(0, 3), "20", Qt::EditRole));
    ASSERT_TRUE(m->setData(m->index(0, 4), "0", Qt::EditRole));
    ASSERT_TRUE(m->setData(m->index(1, 0), "2", Qt::EditRole));
    ASSERT_TRUE(m->setData(m->index(1, 2), "5432.25", Qt::EditRole));
    ASSERT_TRUE(m->setData(m->index(1, 3), "-1234.5", Qt::EditRole));
    trigger(*form, CommandId::itm_podglad_mapy);
    ASSERT_TRUE(t.MapPreviewBox()->isVisible());
    const double scale = c.ScaleDenominator();

    // The active row's point becomes the current point shortly after the
    // move; "Pokaż na mapie" centres the map on it at the same scale and
    // brings the map to the front.
    for (const auto& [row, x, y] : {std::tuple{1, 5432.25, -1234.5}, std::tuple{0, 10.0, 20.0}}) {
        SCOPED_TRACE(row);
        form->MdiArea()->setActiveSubWindow(form->ChildWindows()[0]);
        const std::int32_t before = t.CurrentPointId();
        t.Grid()->setCurrentIndex(m->index(row, 1));
        QElapsedTimer clock;
        clock.start();
        while (t.CurrentPointId() == before && clock.elapsed() < 2000) QApplication::processEvents();
        ASSERT_NE(t.CurrentPointId(), before);
        EXPECT_NE(form->MdiArea()->activeSubWindow()->widget(), map);
        onMap->click();
        EXPECT_NEAR(c.Centre().X, x, c.ViewScale());
        EXPECT_NEAR(c.Centre().Y, y, c.ViewScale());
        EXPECT_DOUBLE_EQ(c.ScaleDenominator(), scale);
        EXPECT_EQ(form->MdiArea()->activeSubWindow()->widget(), map);
    }

    // Without an open map window of the table nothing opens or moves.
    delete map->parentWidget();
    QApplication::processEvents();
    ASSERT_TRUE(windows<TMapForm>(*form).empty());
    onMap->click();
    EXPECT_TRUE(windows<TMapForm>(*form).empty());
}

// Following the active row: with the map's information switch on and its
// select tool active, the open map window of the table highlights the point
// of the table window's active row; "Pokaż na mapie" highlights it as well.
TEST_F(MapWindowTest, TheActiveRowsPointIsHighlightedOnTheOpenMap) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    form->show();
    TMapForm* map = openMap(*form);
    ASSERT_NE(map, nullptr);
    kavro::mapwindow::MapController& c = map->Content()->Controller();
    auto tables = windows<TPointTableForm>(*form);
    ASSERT_EQ(tables.size(), 1u);
    Tfrmbaza& t = *tables[0]->Content();
    form->MdiArea()->setActiveSubWindow(form->ChildWindows()[0]);
    QAbstractItemModel* m = t.Grid()->model();
    ASSERT_TRUE(m->setData(m->index(0, 0), "1", Qt::EditRole));
    ASSERT_TRUE(m->setData(m->index(0, 2), "10", Qt::EditRole));
    ASSERT_TRUE(m->setData(m->index(0, 3), "20", Qt::EditRole));
    ASSERT_TRUE(m->setData(m->index(0, 4), "0", Qt::EditRole));
    ASSERT_TRUE(m->setData(m->index(1, 0), "2", Qt::EditRole));
    ASSERT_TRUE(m->setData(m->index(1, 2), "30", Qt::EditRole));
    ASSERT_TRUE(m->setData(m->index(1, 3), "40", Qt::EditRole));
    const std::int32_t id1 = static_cast<std::int32_t>(t.Controller().RowPointId(0));
    const std::int32_t id2 = static_cast<std::int32_t>(t.Controller().RowPointId(1));
    ASSERT_NE(id1, id2);

    // The layer of the typed points, shown or hidden on the map.
    auto setLayerVisible = [&](bool visible) {
        kavro::db::Table& o = t.Table().Opis;
        o.setIndex("");
        for (o.first(); !o.eof(); o.next())
            if (o["Nr"].asInteger() == 1) {
                o.edit();
                o["Widoczna"].setBool(visible);
                o.post();
                return;
            }
        ADD_FAILURE() << "no layer 1";
    };
    // Makes the row active, waits for the window to follow it.
    auto follow = [&](int row) {
        form->MdiArea()->setActiveSubWindow(form->ChildWindows()[0]);
        t.Grid()->setCurrentIndex(m->index(row, 1));
        const std::int32_t want = row == 0 ? id1 : id2;
        QElapsedTimer clock;
        clock.start();
        while (t.CurrentPointId() != want && clock.elapsed() < 2000) QApplication::processEvents();
        EXPECT_EQ(t.CurrentPointId(), want);
    };
    struct Case {
        const char* what;
        bool information;
        int tool;
        bool layerVisible;
        bool highlighted;
    };
    const Case cases[] = {
        {"information and select", true, 6, true, true},
        {"information off", false, 6, true, false},
        {"another tool", true, 1, true, false},
        {"hidden layer", true, 6, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        follow(1);
        c.Settings().Information = k.information;
        map->Content()->SetTool(static_cast<std::uint16_t>(k.tool));
        setLayerVisible(k.layerVisible);
        c.ClearHighlight();
        follow(0);
        EXPECT_EQ(c.Selection().HasHighlight, k.highlighted);
        if (k.highlighted) {
            EXPECT_EQ(c.Selection().HighlightedId, id1);
            EXPECT_EQ(c.Selection().HighlightedKind, 'p');
            EXPECT_EQ(c.Selection().HighlightedPointNumber, "1");
        }
        // The other row's point takes the highlight over.
        follow(1);
        EXPECT_EQ(c.Selection().HasHighlight, k.highlighted);
        if (k.highlighted) {
            EXPECT_EQ(c.Selection().HighlightedId, id2);
        }
    }

    // "Pokaż na mapie" centres the map on the point and highlights it.
    setLayerVisible(true);
    c.Settings().Information = true;
    map->Content()->SetTool(6);
    follow(0);
    c.ClearHighlight();
    QToolButton* onMap = t.findChild<QToolButton*>("sb_mapa");
    ASSERT_NE(onMap, nullptr);
    onMap->click();
    EXPECT_EQ(form->MdiArea()->activeSubWindow()->widget(), map);
    EXPECT_NEAR(c.Centre().X, 10, c.ViewScale());
    ASSERT_TRUE(c.Selection().HasHighlight);
    EXPECT_EQ(c.Selection().HighlightedId, id1);
}

// A point picked on the map with the select tool becomes the current row of
// the table's window; "Opis punktów" of the main window opens the label
// dialog over the active map and its answer shows the labels.
TEST_F(MapWindowTest, ThePickedPointGoesToTheTableAndTheLabelsDialogOpensFromTheMenu) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    form->show();
    TMapForm* map = openMap(*form);
    ASSERT_NE(map, nullptr);
    kavro::mapwindow::MapController& c = map->Content()->Controller();
    auto tables = windows<TPointTableForm>(*form);
    ASSERT_EQ(tables.size(), 1u);
    Tfrmbaza& t = *tables[0]->Content();
    form->MdiArea()->setActiveSubWindow(form->ChildWindows()[0]);
    QAbstractItemModel* m = t.Grid()->model();
    const struct {
        int row, column;
        const char* value;
    } cells[] = {{0, 0, "1"}, {0, 2, "10"}, {0, 3, "20"}, {0, 4, "0"}, {1, 0, "2"}, {1, 2, "30"}, {1, 3, "40"}};
    for (const auto& cell : cells) ASSERT_TRUE(m->setData(m->index(cell.row, cell.column), cell.value, Qt::EditRole));
    const std::int32_t id1 = static_cast<std::int32_t>(t.Controller().RowPointId(0));
    const std::int32_t id2 = static_cast<std::int32_t>(t.Controller().RowPointId(1));
    ASSERT_NE(id1, id2);
    t.Grid()->setCurrentIndex(m->index(1, 1));
    QElapsedTimer clock;
    clock.start();
    while (t.CurrentPointId() != id2 && clock.elapsed() < 2000) QApplication::processEvents();
    ASSERT_EQ(t.CurrentPointId(), id2);

    form->MdiArea()->setActiveSubWindow(form->ChildWindows()[1]);
    ASSERT_EQ(form->MdiArea()->activeSubWindow()->widget(), map);
    map->Content()->SetTool(6);
    c.CentreOn(10, 20);
    c.Redraw();
    const kavro::gdi::Point at = c.Renderer().MapToPixel({10, 20});
    QWidget* im = map->Content()->Im();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, QPointF(at.x, at.y), im->mapToGlobal(QPointF(at.x, at.y)), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(im, &e);
    }
    ASSERT_TRUE(c.Selection().HasHighlight);
    EXPECT_EQ(c.Selection().HighlightedId, id1);
    clock.restart();
    while (t.CurrentPointId() != id1 && clock.elapsed() < 2000) QApplication::processEvents();
    EXPECT_EQ(t.CurrentPointId(), id1);

    ASSERT_FALSE(c.Renderer().LabelsOn);
    GlobalOptions->PrinterLabelSize = 1.5;
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<kavro::mapwindow::Topisyfrm*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        shown = true;
        for (QRadioButton* b : d->findChildren<QRadioButton*>())
            if (b->text() == QString::fromUtf8("włączony")) b->setChecked(true);
        d->findChild<QDoubleSpinBox*>()->setValue(2.5);
        d->accept();
    });
    trigger(*form, CommandId::itm_opis_pkt);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(c.Renderer().LabelsOn);
    EXPECT_DOUBLE_EQ(GlobalOptions->PrinterLabelSize, 2.5);
}

// "Symbole" of the drawing toolbar opens the code chooser in its symbol
// mode over the active map; cancelled with no code, the select tool stays.
// Mapa > Raster > "Wczytaj raster" opens the raster list of the active map,
// as its key Ctrl+R does.
TEST_F(MapWindowTest, WczytajRasterOpensTheRasterListOfTheActiveMap) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    TMapForm* map = openMap(*form);
    ASSERT_NE(map, nullptr);
    form->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(map->parentWidget()));
    QApplication::processEvents();
    std::vector<const Ttabele*> shown;
    auto& hook = kavro::store::Hooks().ShowRasterList;
    const auto saved = hook;
    hook = [&](std::vector<RasterListLine>&, Ttabele& table) {
        shown.push_back(&table);
        return false;
    };
    QAction* item = CommandAction(*form, CommandId::Wczytajraster1);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    hook = saved;
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], &map->Content()->Controller().Table());
}

TEST_F(MapWindowTest, TheSymbolCommandOpensTheCodeChooser) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    form->show();
    TMapForm* map = openMap(*form);
    ASSERT_NE(map, nullptr);
    form->MdiArea()->setActiveSubWindow(form->ChildWindows()[1]);
    ASSERT_EQ(form->MdiArea()->activeSubWindow()->widget(), map);
    ASSERT_NE(CodeDictionary, nullptr);
    QString caption;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<kavro::mapwindow::Tz_kodu*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        caption = d->windowTitle();
        d->reject();
    });
    trigger(*form, CommandId::itm_symb);
    EXPECT_EQ(caption, "Symbole");
    EXPECT_EQ(map->Content()->Controller().CurrentTool(), 6);
}

}  // namespace

namespace {

// "Obiekty K1" on the map window's bar: the palette of the run, over the
// active map; an open line picked from its menu arms the map's tool.
TEST_F(MapWindowTest, TheObjectPaletteOpensFromTheMapWindowAndArmsItsTool) {
    const std::string bin = program.path() + "/bin";
    kavro::templates::CreateTemplateTables(bin);
    {
        kavro::templates::TemplateStore store(bin);
        const std::int32_t fence = store.AddTemplate({0, "ZOG", 300, "ogrodzenie", "OGRODZENIA"});
        kavro::templates::ElementRecord e;
        e.Typ = kavro::templates::OpenType;
        e.Nazwa = "linia";
        e.Id_o = fence;
        e.F = {3.5, 3.5, 3.5, 3.5};
        e.I1 = 2;
        e.Kolor = 255;
        store.AddElement(e);
    }
    auto form = start();
    ASSERT_TRUE(form->Usable());
    TMapForm* map = openMap(*form);
    ASSERT_NE(map, nullptr);
    QAction* k1 = map->Content()->Panel4()->findChild<QAction*>("sb_k1");
    ASSERT_NE(k1, nullptr);
    EXPECT_EQ(k1->text(), "Obiekty K1");
    k1->trigger();
    Tm95_frm* palette = Tm95_frm::Shared();
    ASSERT_NE(palette, nullptr);
    EXPECT_TRUE(palette->isVisible());
    EXPECT_EQ(palette->windowTitle(), "K1");
    EXPECT_EQ(ToolWindowPlaceFaults(*form, *palette), "");
    // Clear of the map's status bar with its readouts.
    const QWidget* status = map->Content()->findChild<QWidget*>("Panel5");
    ASSERT_NE(status, nullptr);
    EXPECT_FALSE(QRect(status->mapToGlobal(QPoint(0, 0)), status->size()).intersects(palette->frameGeometry()));
    ASSERT_EQ(palette->cb_grupy->count(), 1);
    EXPECT_EQ(palette->cb_grupy->itemText(0), "OGRODZENIA");
    palette->tbx_ob2->setCurrentIndex(0);
    EXPECT_EQ(palette->tbx_ob2->currentText(), "ZOG ogrodzenie");
    EXPECT_FALSE(palette->ElementButtons[0]->isEnabled()) << "no symbols";
    ASSERT_EQ(palette->ElementMenus[3]->actions().size(), 1);
    form->MdiArea()->setActiveSubWindow(form->ChildWindows().back());
    palette->ElementMenus[3]->actions()[0]->trigger();
    kavro::mapwindow::MapController& c = map->Content()->Controller();
    EXPECT_EQ(c.CurrentTool(), kavro::mapwindow::tool::OpenObject);
    EXPECT_EQ(c.Drawing().CurrentLineType, 2 + 256 * 3);
    EXPECT_EQ(c.Drawing().CurrentColour, 255);
    // "Definicja obiektów" opens the template editor; its element dialogs
    // take the program's colour box.
    std::vector<std::string> dialogs;
    bool programBox = false;
    kavro::templates::ModalRun() = [&](QDialog& d) {
        dialogs.push_back(d.objectName().toStdString());
        if (auto* e = dynamic_cast<Tdef_ob_dlg*>(&d)) {
            EXPECT_EQ(e->GridObjects->rowCount(), 1);
            e->Command("Tekst")->trigger();
        } else if (auto* t = dynamic_cast<Tdod_el_txt_dlg*>(&d)) {
            programBox = dynamic_cast<TColorPickCombo*>(t->cb_kolor.Widget) != nullptr;
        }
        return int(QDialog::Rejected);
    };
    palette->itm_def->click();
    kavro::templates::ModalRun() = [](QDialog& d) { return d.exec(); };
    EXPECT_EQ(dialogs, (std::vector<std::string>{"def_ob_dlg", "dod_el_txt_dlg"}));
    EXPECT_TRUE(programBox);
    EXPECT_EQ(palette->cb_grupy->itemText(0), "OGRODZENIA");
    // A second press shows the same palette.
    k1->trigger();
    EXPECT_EQ(Tm95_frm::Shared(), palette);
    Tm95_frm::FreeShared();
    EXPECT_EQ(Tm95_frm::Shared(), nullptr);
}

// The modification toolbar's fill and line-style items and the colour
// palette restyle the highlighted object of the active map window.
TEST_F(MapWindowTest, TheModificationItemsRestyleTheHighlightedObject) {
    auto form = start();
    TMapForm* map = openMap(*form);
    ASSERT_NE(map, nullptr);
    kavro::mapwindow::Tmapa& m = *map->Content();
    Ttabele& t = m.Controller().Table();
    const double at[][2] = {{0, 0}, {10, 0}, {10, 10}};
    for (int i = 0; i < 3; ++i) t.Vertices[i] = {-1, at[i][0], at[i][1], 0};
    t.VertexCount = 3;
    double area = 0;
    std::int32_t layer = 1;
    {
        kavro::db::Table opis = t.Opis.openAnother(kavro::db::OpenMode::ReadOnly);
        opis.first();
        if (!opis.eof()) layer = static_cast<std::int32_t>(opis.field("Nr").asInteger());
    }
    const std::int32_t id = t.StoreObject(-1, layer, 0, 'z', false, area);
    m.Controller().HighlightElement(id, 'z');
    const auto field = [&](const char* name) {
        kavro::db::Table o = t.O.openAnother(kavro::db::OpenMode::ReadOnly);
        EXPECT_TRUE(o.findRowId(id));
        return o.field(name).isNull() ? -999 : o.field(name).asInteger();
    };
    int fills = 0;
    m.ChooseFill = [&](std::int32_t& v) {
        ++fills;
        v = (6 << 24) | 0x00FF00;
        return true;
    };
    // "Zmień wypełnienie" and "Zmień styl linii" show the floating windows;
    // their preview and "Zmień styl" choose, "Zastosuj" applies.
    trigger(*form, CommandId::itm_m_wyp);
    ASSERT_TRUE(m.FillWindow());
    EXPECT_TRUE(m.FillWindow()->isVisible());
    {
        QWidget* preview = m.FillWindow()->Preview();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), preview->mapToGlobal(QPointF(5, 5)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(preview, &press);
    }
    m.Controller().HighlightElement(id, 'z');
    m.FillWindow()->ApplyButton()->click();
    EXPECT_EQ(fills, 1);
    EXPECT_EQ(field("wzor"), 6);
    EXPECT_EQ(field("wzor_kolor"), 0x00FF00);
    m.ChooseLineStyle = [](std::int32_t& type, std::int32_t& colour) {
        type = 2 + 256 * 3;
        colour = 0xFF;
        return true;
    };
    trigger(*form, CommandId::itm_m_styl);
    ASSERT_TRUE(m.LineStyleWindow());
    EXPECT_TRUE(m.LineStyleWindow()->isVisible());
    m.LineStyleWindow()->ChangeButton()->click();
    m.Controller().HighlightElement(id, 'z');
    m.LineStyleWindow()->ApplyButton()->click();
    EXPECT_EQ(field("Typ_l"), 2 + 256 * 3);
    EXPECT_EQ(field("kolor"), 0xFF);
    kavro::mainwindow::MainCommands* commands = kavro::mainwindow::MainCommandsOf(*form);
    ASSERT_NE(commands, nullptr);
    form->MdiArea()->setActiveSubWindow(form->ChildWindows().back());
    commands->ChoosePaletteColour(0x123456);
    EXPECT_EQ(field("kolor"), 0x123456);

    // "Przesuń" and "Obróć" open the move and turn pages of the construction panel.
    trigger(*form, CommandId::itm_m_przes);
    EXPECT_EQ(m.Constructions().Panel().Page(), 11);
    EXPECT_TRUE(m.PanelObl()->isVisible());
    trigger(*form, CommandId::itm_m_obrot);
    EXPECT_EQ(m.Constructions().Panel().Page(), 12);

    // "wstaw opis dla czołówek" asks for the layers once a layer is editable.
    std::vector<bool> asked;
    m.ChooseLayers = [&](bool sideLabels) -> std::optional<std::vector<std::int32_t>> {
        asked.push_back(sideLabels);
        return std::nullopt;
    };
    ui.clear();
    m.Controller().UpdateEditableLayerInfo();
    const bool editable = m.Controller().EditableLayer() > 0;
    trigger(*form, CommandId::Czowki1);
    if (editable) {
        EXPECT_EQ(asked, std::vector<bool>{true});
    } else {
        ASSERT_EQ(ui.shown().size(), 1u);
        EXPECT_EQ(ui.shown()[0].message.text, "Nie wybrano warstwy edytowalnej.");
        EXPECT_TRUE(asked.empty());
    }
}

// "Interpolacja warstwic" of the main window runs on the active map window:
// its dialog, then contours over the triangles of the chosen layer.
TEST_F(MapWindowTest, TheContourCommandInterpolatesOverTheActiveMapsTriangles) {
    auto form = start();
    TMapForm* map = openMap(*form);
    ASSERT_NE(map, nullptr);
    kavro::mapwindow::Tmapa& m = *map->Content();
    Ttabele& t = m.Controller().Table();
    std::int32_t layer = 1;
    std::string name;
    {
        kavro::db::Table opis = t.Opis.openAnother(kavro::db::OpenMode::ReadOnly);
        opis.first();
        ASSERT_FALSE(opis.eof());
        layer = static_cast<std::int32_t>(opis.field("Nr").asInteger());
        name = opis.field("Nazwa").asString();
    }
    // By 1 m (the normal class alone): level 11 runs from T2 (0,10) to the
    // edge T3-T1 at (5,0) in the first triangle; in the second from T2 to
    // the edge T4-T3 at (10, 6.667). One contour of three vertices.
    const double at[4][3] = {{0, 0, 10}, {0, 10, 11}, {10, 0, 12}, {10, 10, 10.5}};
    std::int32_t ids[4] = {};
    {
        kavro::db::Table p = t.Points.openAnother();
        for (int i = 0; i < 4; ++i) {
            p.append();
            p.field("Numer").setString("T" + std::to_string(i + 1));
            p.field("x").setFloat(at[i][0]);
            p.field("y").setFloat(at[i][1]);
            p.field("h").setFloat(at[i][2]);
            p.field("Kod").setInteger(-1);
            p.field("pomoc").setInteger(0);
            p.post();
            ids[i] = static_cast<std::int32_t>(p.rowId());
        }
    }
    for (const auto& tri : {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{1, 3, 2}}) {
        for (int k = 0; k < 3; ++k) t.Vertices[k] = {ids[tri[k]], at[tri[k]][0], at[tri[k]][1], 0};
        t.VertexCount = 3;
        double area = 0;
        t.StoreObject(-1, layer, 0, 'z', false, area);
    }
    int asked = 0;
    m.ChooseContourSettings = [&](kavro::mapwindow::ContourDialogValues& v,
                                  const std::vector<kavro::mapwindow::ContourLayer>&) {
        ++asked;
        v.SourceLayer = name;
        v.Classes[2].Drawn = false;
        return true;
    };
    trigger(*form, CommandId::TBXItem4);
    EXPECT_EQ(asked, 1);
    kavro::db::Query q(t.ProjectFolder());
    q.exec("SELECT count(*) FROM " + kavro::db::quoteTableName(t.TableName() + ".map/o.db") + " WHERE Typ = 'h'");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.asInteger(0), 1);
    q.close();
    std::string faults;
    for (const std::string& f : kavro::store::testing::MapConsistencyFaults(t)) faults += f + "\n";
    EXPECT_EQ(faults, "");
}

}  // namespace

namespace {

// The map window's own bar: "Opis punktów" opens the label dialog with the
// program's options, "Przełącz na tabele" brings the table window to the
// front and "Zamknij mapę" closes the map window.
TEST_F(MapWindowTest, TheBarsLabelTableAndCloseButtons) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    form->show();
    TMapForm* map = openMap(*form);
    ASSERT_NE(map, nullptr);
    kavro::mapwindow::Tmapa* content = map->Content();
    QAction* labels = content->findChild<QAction*>("Wspolrzedne");
    QAction* table = content->findChild<QAction*>("SpeedButton18");
    QAction* close = content->findChild<QAction*>("koniecbtn");
    ASSERT_TRUE(labels && table && close);

    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<kavro::mapwindow::Topisyfrm*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        shown = true;
        d->reject();
    });
    labels->trigger();
    EXPECT_TRUE(shown);
    EXPECT_FALSE(labels->isChecked());

    ASSERT_EQ(form->MdiArea()->activeSubWindow()->widget(), map);
    table->trigger();
    auto tables = windows<TPointTableForm>(*form);
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(form->MdiArea()->activeSubWindow()->widget(), tables[0]);

    close->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(windows<TMapForm>(*form).empty());
    EXPECT_EQ(windows<TPointTableForm>(*form).size(), 1u);
}

// The kept geometry of MAPA.INI through the real window and file: a map
// window closes with "Zamknij mapę" and opens again from its table window.
class MapPlacementTest : public MapWindowTest {
protected:
    struct Kept {
        int width, height, left, top, state;
        bool operator==(const Kept&) const = default;
    };
    friend std::ostream& operator<<(std::ostream& os, const Kept& k) {
        return os << k.width << "x" << k.height << " at " << k.left << "," << k.top << " state " << k.state;
    }
    std::string settingsFile;

    static QMdiSubWindow* frameOf(TMapForm* map) { return qobject_cast<QMdiSubWindow*>(map->parentWidget()); }
    void close(TMainForm& form, TMapForm* map) {
        QAction* close = map->Content()->findChild<QAction*>("koniecbtn");
        ASSERT_NE(close, nullptr);
        close->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(windows<TMapForm>(form).empty());
    }
    // The map opened again from the table window.
    TMapForm* reopen(TMainForm& form) {
        auto tables = windows<TPointTableForm>(form);
        if (tables.size() != 1) return nullptr;
        form.MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(tables[0]->parentWidget()));
        QAction* a = CommandAction(form, CommandId::itm_mapa_tab);
        a->setEnabled(true);
        a->trigger();
        QApplication::processEvents();
        auto maps = windows<TMapForm>(form);
        return maps.size() == 1 ? maps[0] : nullptr;
    }
    Kept kept() const {
        const TIniFile ini(settingsFile);
        return {ini.ReadInteger("Mapa", "okno_width", -9), ini.ReadInteger("Mapa", "okno_height", -9),
                ini.ReadInteger("Mapa", "map_left", -9), ini.ReadInteger("Mapa", "map_top", -9),
                ini.ReadInteger("Mapa", "WindowState", -9)};
    }
};

TEST_F(MapPlacementTest, TheMapOpensAgainWithTheClientSizePlaceAndStateItWasClosedWith) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    TMapForm* map = openMap(*form);
    ASSERT_NE(map, nullptr);
    settingsFile = kavro::mapwindow::MapSettingsPath(map->Content()->Controller().MapFolder());
    QMdiSubWindow* sub = frameOf(map);
    ASSERT_NE(sub, nullptr);
    // A new map has no kept geometry: the window stays as the main window put it.
    EXPECT_LT(kept().width, 1);
    EXPECT_FALSE(sub->isMaximized() || sub->isMinimized());

    // The user moves and resizes the frame; the file gets the client size.
    sub->setGeometry(23, 17, 610, 430);
    QApplication::processEvents();
    const QSize client = map->size();
    ASSERT_NE(client, QSize(610, 430));  // the frame is not the client area
    close(*form, map);
    const Kept normal{client.width(), client.height(), 23, 17, 0};
    EXPECT_EQ(kept(), normal);

    // Twice opened and closed: the same place and size each time.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        map = reopen(*form);
        ASSERT_NE(map, nullptr);
        sub = frameOf(map);
        EXPECT_FALSE(sub->isMaximized() || sub->isMinimized());
        EXPECT_EQ(map->size(), client);
        EXPECT_EQ(sub->pos(), QPoint(23, 17));
        close(*form, map);
        EXPECT_EQ(kept(), normal);
    }

    // Closed maximised: opened maximised, the normal geometry kept as it was.
    map = reopen(*form);
    ASSERT_NE(map, nullptr);
    frameOf(map)->showMaximized();
    QApplication::processEvents();
    close(*form, map);
    EXPECT_EQ(kept(), (Kept{client.width(), client.height(), 23, 17, 1}));
    map = reopen(*form);
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(frameOf(map)->isMaximized());
    close(*form, map);
    EXPECT_EQ(kept(), (Kept{client.width(), client.height(), 23, 17, 1}));

    // A move in the normal state after the maximised opening is what is kept.
    map = reopen(*form);
    ASSERT_NE(map, nullptr);
    sub = frameOf(map);
    sub->showNormal();
    sub->move(41, 5);
    QApplication::processEvents();
    const QSize restored = map->size();
    sub->showMinimized();
    QApplication::processEvents();
    close(*form, map);
    const Kept minimised{restored.width(), restored.height(), 41, 5, 2};
    EXPECT_EQ(kept(), minimised);
    map = reopen(*form);
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(frameOf(map)->isMinimized());
    close(*form, map);
    EXPECT_EQ(kept(), minimised);

    // A size below 1, a state the file does not know or no state at all:
    // the window opens where the main window puts it, and the file then
    // keeps that geometry.
    const std::function<void(TIniFile&)> edits[] = {
        [](TIniFile& ini) { ini.WriteInteger("Mapa", "okno_width", 0), ini.WriteInteger("Mapa", "WindowState", 0); },
        [](TIniFile& ini) { ini.WriteInteger("Mapa", "okno_height", -1), ini.WriteInteger("Mapa", "WindowState", 1); },
        [](TIniFile& ini) { ini.WriteInteger("Mapa", "WindowState", 5); },
        [](TIniFile& ini) { ini.DeleteKey("Mapa", "WindowState"); },
    };
    for (std::size_t i = 0; i < std::size(edits); ++i) {
        SCOPED_TRACE(i);
        TIniFile ini(settingsFile);
        // Where the main window puts a map that has no kept geometry.
        ini.WriteInteger("Mapa", "okno_width", -1);
        ini.WriteInteger("Mapa", "okno_height", -1);
        map = reopen(*form);
        ASSERT_NE(map, nullptr);
        const QRect placed = frameOf(map)->geometry();
        close(*form, map);

        ini.WriteInteger("Mapa", "okno_width", 300);
        ini.WriteInteger("Mapa", "okno_height", 200);
        ini.WriteInteger("Mapa", "map_left", 77);
        ini.WriteInteger("Mapa", "map_top", 66);
        edits[i](ini);
        map = reopen(*form);
        ASSERT_NE(map, nullptr);
        sub = frameOf(map);
        EXPECT_FALSE(sub->isMaximized() || sub->isMinimized());
        EXPECT_EQ(sub->geometry(), placed);
        const QSize asPlaced = map->size();
        close(*form, map);
        EXPECT_EQ(kept(), (Kept{asPlaced.width(), asPlaced.height(), placed.left(), placed.top(), 0}));
    }
}

TEST_F(MapPlacementTest, TheMapReopenedAtTheNextStartComesBackWhereItWasLeft) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    TMapForm* map = openMap(*form);
    ASSERT_NE(map, nullptr);
    settingsFile = kavro::mapwindow::MapSettingsPath(map->Content()->Controller().MapFolder());
    frameOf(map)->setGeometry(31, 9, 640, 450);
    QApplication::processEvents();
    const QSize client = map->size();
    // The program ends with the map open: the layout names it and MAPA.INI keeps its place.
    form->close();
    form.reset();
    EXPECT_EQ(kept(), (Kept{client.width(), client.height(), 31, 9, 0}));

    form = start();
    ASSERT_TRUE(form->Usable());
    auto maps = windows<TMapForm>(*form);
    ASSERT_EQ(maps.size(), 1u);
    EXPECT_EQ(maps[0]->size(), client);
    EXPECT_EQ(frameOf(maps[0])->pos(), QPoint(31, 9));
}

// Left maximised when the program ended: maximised again at the next start,
// the view centred where it was and the map's content on the screen.
TEST_F(MapPlacementTest, TheMapLeftMaximisedComesBackMaximisedAtTheNextStart) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    TMapForm* map = openMap(*form);
    ASSERT_NE(map, nullptr);
    settingsFile = kavro::mapwindow::MapSettingsPath(map->Content()->Controller().MapFolder());
    frameOf(map)->setGeometry(31, 9, 420, 330);
    QApplication::processEvents();
    const QSize normal = map->size();
    frameOf(map)->showMaximized();
    QApplication::processEvents();
    ASSERT_TRUE(frameOf(map)->isMaximized());
    kavro::mapwindow::MapController& c = map->Content()->Controller();
    const MapPoint centre = c.Centre();
    form->close();
    form.reset();
    EXPECT_EQ(kept(), (Kept{normal.width(), normal.height(), 31, 9, 1}));

    form = start();
    ASSERT_TRUE(form->Usable());
    QApplication::processEvents();
    auto maps = windows<TMapForm>(*form);
    ASSERT_EQ(maps.size(), 1u);
    QMdiSubWindow* sub = frameOf(maps[0]);
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(sub->isMaximized());
    EXPECT_EQ(sub->size(), form->MdiArea()->viewport()->size());
    kavro::mapwindow::MapController& d = maps[0]->Content()->Controller();
    EXPECT_EQ(d.Geometry().ImageWidth, maps[0]->Content()->Im()->width());
    EXPECT_NEAR(d.Centre().X, centre.X, 2 * d.ViewScale());
    EXPECT_NEAR(d.Centre().Y, centre.Y, 2 * d.ViewScale());
    // The map's content is on the screen.
    const kavro::gdi::Rect r = d.ViewRect();
    const kavro::gdi::Point middle = d.Renderer().MapToPixel(centre);
    EXPECT_GT(middle.x, r.left);
    EXPECT_LT(middle.x, r.right);
    EXPECT_GT(middle.y, r.top);
    EXPECT_LT(middle.y, r.bottom);
}

}  // namespace

// The map window's buttons show the main window's pictures of the same
// commands, the K1 objects' button added by the main window too.
TEST_F(MapWindowTest, TheMapWindowsButtonsShowTheMainWindowsPictures) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    form->show();
    TMapForm* map = openMap(*form);
    ASSERT_NE(map, nullptr);
    QApplication::processEvents();
    kavro::mapwindow::Tmapa* content = map->Content();
    const struct {
        CommandId command;
        const char* button;
    } pairs[] = {
        {CommandId::itm_zoom_in, "SpeedButton1"}, {CommandId::itm_zoom_all, "SpeedButton13"},
        {CommandId::itm_zam, "SpeedButton4"},     {CommandId::itm_wyb, "SpeedButton6"},
        {CommandId::itm_txt, "SpeedButton8"},     {CommandId::itm_siatka, "SiatkaKwadratow"},
        {CommandId::itm_info, "Informacja"},      {CommandId::itm_warstwa, "WarstwyButton"},
        {CommandId::itm_refr, "SpeedButton12"},   {CommandId::itm_leg, "sb_leg"},
        {CommandId::itm_k1, "sb_k1"},
    };
    for (const auto& p : pairs) {
        SCOPED_TRACE(p.button);
        QAction* main = CommandAction(*form, p.command);
        QAction* button = content->findChild<QAction*>(p.button);
        ASSERT_TRUE(main && button);
        const QImage mainPicture = main->icon().pixmap(16, 16).toImage();
        ASSERT_FALSE(mainPicture.isNull());
        EXPECT_EQ(button->icon().pixmap(16, 16).toImage(), mainPicture);
    }
    auto* styl = content->findChild<QToolButton*>("Styl_Button");
    ASSERT_NE(styl, nullptr);
    EXPECT_EQ(styl->icon().pixmap(16, 16).toImage(),
              CommandAction(*form, CommandId::itm_m_styl)->icon().pixmap(16, 16).toImage());
}

namespace {

QMdiSubWindow* frameOf(QWidget* document) { return qobject_cast<QMdiSubWindow*>(document->parentWidget()); }

QString panelText(kavro::mapwindow::Tmapa& m, const char* name) {
    auto* l = m.findChild<QLabel*>(name);
    return l ? l->text() : QString("(no %1)").arg(name);
}

// The first layer of the map's table made its editable layer.
std::int32_t makeFirstLayerEditable(kavro::mapwindow::MapController& c) {
    {
        kavro::db::Table opis = c.Table().Opis.openAnother();
        opis.setIndex("");
        opis.first();
        if (opis.eof()) return 0;
        opis.edit();
        opis.field("Edytowalna").setBool(true);
        opis.post();
    }
    c.UpdateEditableLayerInfo();
    return c.EditableLayer();
}

// "Tekst formatowany" of the main window's drawing menu, with the map window
// active: Trtf_dlg opens on an empty page, and the typed document is placed
// by a click on the map, on the editable layer, as a rich text. The item's
// key is Ctrl+Alt+R.
TEST_F(MapWindowTest, TheRichTextCommandPlacesARichTextOnTheActiveMap) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    form->show();
    TMapForm* map = openMap(*form);
    ASSERT_NE(map, nullptr);
    kavro::mapwindow::Tmapa& m = *map->Content();
    kavro::mapwindow::MapController& c = m.Controller();
    const std::int32_t layer = makeFirstLayerEditable(c);
    ASSERT_GT(layer, 0);
    form->MdiArea()->setActiveSubWindow(frameOf(map));
    QApplication::processEvents();
    QAction* item = CommandAction(*form, CommandId::itm_rtf);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QString::fromUtf8("Tekst formatowany"));
    EXPECT_EQ(item->shortcut(), QKeySequence("Ctrl+Alt+R"));
    ASSERT_TRUE(item->isEnabled());
    const auto richTexts = [&] {
        std::vector<std::string> out;
        kavro::db::Table n = c.Table().N.openAnother(kavro::db::OpenMode::ReadOnly);
        for (n.first(); !n.eof(); n.next()) {
            if (n.field("Font").asString() != "@RTF@") continue;
            out.push_back(n.field("Napis").asString());
            EXPECT_EQ(n.field("Warstwa").asInteger(), layer);
        }
        return out;
    };

    // Cancelled: nothing placed, the select tool back.
    using kavro::mapwindow::Trtf_dlg;
    kavro::testing::onModal<Trtf_dlg>([](Trtf_dlg* d) { d->CancelButton()->click(); });
    item->trigger();
    EXPECT_EQ(c.CurrentTool(), 6);
    EXPECT_TRUE(richTexts().empty());

    bool typed = false;
    kavro::testing::onModal<Trtf_dlg>([&](Trtf_dlg* d) {
        EXPECT_TRUE(d->Editor()->toPlainText().isEmpty());
        EXPECT_DOUBLE_EQ(d->PageWidthMm(), 210);
        d->Editor()->setFocus();
        QTest::keyClicks(d->Editor(), "Dom");
        typed = true;
        d->OkButton()->click();
    });
    item->trigger();
    ASSERT_TRUE(typed);
    EXPECT_TRUE(richTexts().empty()) << "placed only by the click";
    const QPoint at(120, 100);
    QTest::mouseMove(m.Im(), at);
    QTest::mouseClick(m.Im(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
    const std::vector<std::string> placed = richTexts();
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].rfind("{\\rtf", 0), 0u) << placed[0];
    EXPECT_NE(placed[0].find("Dom"), std::string::npos) << placed[0];
    const std::vector<std::string> faults = kavro::store::testing::MapConsistencyFaults(c.Table());
    EXPECT_TRUE(faults.empty()) << (faults.empty() ? "" : faults.front());
    EXPECT_TRUE(ui.shown().empty());
}

// The option "pasek" of the program's options (init.INI, [mapa]): the map
// window's top bar lies over the image and slides up out of sight while
// the cursor is away from it; without the option it stays at 0 above the
// image.
class TopBarOptionTest : public MapWindowTest {
protected:
    // The main window started with the option, a map open and active, the
    // cursor far below the bar; the map window.
    kavro::mapwindow::Tmapa* openWithOption(std::unique_ptr<TMainForm>& form, bool pasek) {
        program.write("bin/init.INI", std::string("[opcje]\r\nlog=0\r\n[mapa]\r\nAutoMapy=0\r\npasek=") +
                                          (pasek ? "1" : "0") + "\r\n");
        ReleaseShellGlobals();
        EXPECT_TRUE(InitializeShellGlobals(program.path()));
        form = start();
        if (!form->Usable()) return nullptr;
        form->show();
        TMapForm* map = openMap(*form);
        if (!map || !map->Content()) return nullptr;
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get(), 2000));
        form->MdiArea()->setActiveSubWindow(frameOf(map));
        QApplication::processEvents();
        kavro::mapwindow::Tmapa* m = map->Content();
        QCursor::setPos(m->mapToGlobal(QPoint(m->width() / 2, m->Panel1()->height() + 100)));
        return m;
    }
};

TEST_F(TopBarOptionTest, WithTheOptionTheBarSlidesAwayFromTheCursor) {
    std::unique_ptr<TMainForm> form;
    kavro::mapwindow::Tmapa* m = openWithOption(form, true);
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(GlobalOptions->SlideMapMenuBar);
    QWidget* bar = m->Panel1();
    const int h = bar->height();
    ASSERT_GT(h, 10);
    EXPECT_EQ(m->Im()->y(), 0) << "the bar lies over the image";
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->y() == -h; }, 3000)) << bar->y();
    // Back at the bar it comes down again.
    QCursor::setPos(m->mapToGlobal(QPoint(m->width() / 2, 2)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->y() == 0; }, 3000)) << bar->y();
}

TEST_F(TopBarOptionTest, WithoutTheOptionTheBarStaysAboveTheImage) {
    std::unique_ptr<TMainForm> form;
    kavro::mapwindow::Tmapa* m = openWithOption(form, false);
    ASSERT_NE(m, nullptr);
    ASSERT_FALSE(GlobalOptions->SlideMapMenuBar);
    ASSERT_TRUE(m->Timer1->isActive());
    QTest::qWait(150);
    EXPECT_EQ(m->Panel1()->y(), 0);
    EXPECT_GE(m->Im()->y(), m->Panel1()->height()) << "the image under the bar";
}

// The selection panel (mf_Panel6) of the active map window shows what is
// selected or editable of the moment while the select tool is on, also when
// it changed without a word to the map (here the editable layer, chosen in
// the layer table and read again by the map); with another tool the panel is
// left as it is. Another window made active empties the map's status
// panels; they show the map's state again when the map is active again.
TEST_F(MapWindowTest, TheSelectionPanelFollowsTheMapWhileItsSelectToolIsOn) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    form->show();
    TMapForm* map = openMap(*form);
    ASSERT_NE(map, nullptr);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), 2000));
    kavro::mapwindow::Tmapa& m = *map->Content();
    kavro::mapwindow::MapController& c = m.Controller();
    Ttabele& t = c.Table();
    std::int32_t other = 0;
    ASSERT_TRUE(AddLayer(t, "Druga", 0, 257, other));
    // The layer `nr` alone editable, read again by the map only.
    const auto editable = [&](std::int32_t nr) {
        kavro::db::Table opis = t.Opis.openAnother();
        opis.setIndex("");
        for (opis.first(); !opis.eof(); opis.next()) {
            opis.edit();
            opis.field("Edytowalna").setBool(opis.field("Nr").asInteger() == nr);
            opis.post();
        }
        opis.close();
        c.UpdateEditableLayerInfo();
    };
    const auto panel6 = [&] { return panelText(m, "mf_Panel6").toStdString(); };
    std::int32_t first = 0;
    std::string firstName;
    {
        kavro::db::Table opis = t.Opis.openAnother(kavro::db::OpenMode::ReadOnly);
        opis.setIndex("");
        opis.first();
        ASSERT_FALSE(opis.eof());
        first = static_cast<std::int32_t>(opis.field("Nr").asInteger());
        firstName = opis.field("Nazwa").asString();
    }
    ASSERT_NE(first, other);
    QMdiSubWindow* mapFrame = frameOf(map);
    QMdiSubWindow* tableFrame = frameOf(windows<TPointTableForm>(*form).at(0));
    form->MdiArea()->setActiveSubWindow(mapFrame);
    QApplication::processEvents();
    ASSERT_EQ(c.CurrentTool(), 6);

    editable(other);
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel6() == "Edytowalna : Druga"; }, 3000)) << panel6();
    // Another tool: the panel is left as it was.
    trigger(*form, CommandId::itm_zoom_in);
    ASSERT_EQ(c.CurrentTool(), 1);
    QApplication::processEvents();  // the redraw of the tool change shown
    editable(first);
    QTest::qWait(100);
    EXPECT_EQ(panel6(), "Edytowalna : Druga");
    trigger(*form, CommandId::itm_wyb);
    EXPECT_EQ(panel6(), "Edytowalna : " + firstName);

    // The table window active: the map's panels go empty and stay so, also
    // through the redraw of the tool change still pending.
    ASSERT_FALSE(panelText(m, "mf_Panel3").isEmpty());
    form->MdiArea()->setActiveSubWindow(tableFrame);
    QApplication::processEvents();
    editable(other);
    QTest::qWait(100);
    for (const char* panel : {"mf_Panel3", "mf_Panel4", "mf_Panel5", "mf_Panel6"})
        EXPECT_TRUE(panelText(m, panel).isEmpty()) << panel << ": " << panelText(m, panel).toStdString();
    // The map active again: its scale and its editable layer of now.
    editable(first);
    form->MdiArea()->setActiveSubWindow(mapFrame);
    QApplication::processEvents();
    EXPECT_EQ(panelText(m, "mf_Panel3").toStdString(), c.ScaleText());
    EXPECT_EQ(panel6(), "Edytowalna : " + firstName);

    // Back from another program, the mouse only moved over the map: X and Y
    // follow it, no click needed.
    QEvent away(QEvent::ApplicationDeactivate);
    QCoreApplication::sendEvent(qApp, &away);
    QApplication::processEvents();
    for (const QPoint at : {QPoint(120, 90), QPoint(160, 110)}) {
        QTest::mouseMove(m.Im(), at);
        QApplication::processEvents();
        EXPECT_EQ(panelText(m, "mf_Panel4").toStdString(), c.CoordinateText(true));
        EXPECT_EQ(panelText(m, "mf_Panel5").toStdString(), c.CoordinateText(false));
    }
    EXPECT_FALSE(panelText(m, "mf_Panel4").isEmpty());
}

}  // namespace

// "Wstaw podział sekcyjny ... jako obiekty" and "Przecięcie warstw" of the
// "Mapa" menu over the map window: grid squares written on one layer, that
// layer overlaid with itself into another, and the map read again holds both.
TEST_F(MapWindowTest, GridSquaresAndTheLayerOverlayFromTheMapMenu) {
    auto form = start();
    TMapForm* map = openMap(*form);
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map->Content(), nullptr);
    Ttabele& t = map->Content()->Controller().Table();
    std::int32_t grid = 0, result = 0;
    ASSERT_TRUE(AddLayer(t, "Siatka", 0, 257, grid));
    ASSERT_TRUE(AddLayer(t, "Wynik", 0, 257, result));
    const auto choose = [](QComboBox* box, std::int32_t nr) { box->setCurrentIndex(box->findData(QVariant(nr))); };
    const auto objectsOn = [&](std::int32_t layer) {
        int n = 0;
        kavro::db::Table o = kavro::db::Table::open(t.O.path(), kavro::db::OpenMode::ReadOnly);
        for (o.first(); !o.eof(); o.next()) n += o.field("Warstwa").asInteger() == layer && o.field("Typ").asString() == "z";
        return n;
    };

    for (int run = 0; run < 2; ++run) {
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<kavro::mapwindow::Tgod_frm*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            for (int k = 0; k < d->LayerList()->count(); ++k)
                if (d->LayerList()->item(k)->data(Qt::UserRole).toInt() == grid) d->LayerList()->setCurrentRow(k);
            d->SquaresButton()->setChecked(true);
            d->ScaleBox()->setCurrentIndex(d->ScaleBox()->findText("1000"));
            d->TypedExtentButton()->setChecked(true);
            const char* corners[4] = {"5512000", "4471000", "5512200", "4471200"};
            for (int k = 0; k < 4; ++k) d->ExtentField(k)->setText(corners[k]);
            d->OkButton()->click();
        });
        trigger(*form, CommandId::Podzial21);
        EXPECT_EQ(objectsOn(grid), 4) << "run " << run << ": a second run adds nothing";
    }

    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<kavro::mapwindow::Tprzec_warstw_dlg*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        choose(d->FirstLayer(), grid);
        choose(d->SecondLayer(), grid);
        choose(d->ResultLayer(), result);
        d->OkButton()->click();
    });
    trigger(*form, CommandId::tbi_przec_warstw);
    // Each square with itself; neighbours only touch.
    EXPECT_EQ(objectsOn(result), 4);
}
