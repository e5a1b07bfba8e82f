// The options dialog from the main menu, over the program folder of the
// tests with the shipped settings, and what the main window does after OK.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <cmath>
#include <functional>

#include "map/control/mapcontroller.h"
#include "map/control/pointtool.h"
#include "map/render/trysuj.h"
#include "core/pointtable/window/Tfrmbaza.h"
#include "map/window/Tmapa.h"
#include "map/window/constructionpanelwindow.h"
#include "platform/ini/inifile.h"
#include "settings/optionsdialog.h"
#include "settings/paths.h"
#include "project/tree/projecttree.h"
#include "shell/dialogs/TColorPickCombo.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/dockpanels.h"
#include "shell/mainwindow/legenddock.h"
#include "shell/mainwindow/optionwindows.h"
#include "shell/mainwindow/routing.h"
#include "shell/mainwindow/tests/mapwindows_fixture.h"
#include "shell/options/Tfrmopcje.h"
#include "shell/session/session.h"

namespace optionsdialog_test {

using kavro::mainwindow::CommandAction;
using kavro::mainwindow::CommandId;
using kavro::mainwindow::TMapForm;

// Runs `act` on the options dialog as soon as it shows.
void onDialog(std::function<void(Tfrmopcje&)> act) {
    // The zero timer fires once an event loop runs, which is the dialog's own modal loop. So the
    // call has to be made before the command that opens the dialog, since that command returns
    // after the dialog has closed. The timer holds its own copy of `act`.
    QTimer::singleShot(0, [act] {
        auto* d = qobject_cast<Tfrmopcje*>(QApplication::activeModalWidget());
        // No options dialog is on top yet: queue the same action again for the next pass of the
        // event loop.
        if (!d) return onDialog(act);
        act(*d);
    });
}

// Helpers for the tests that go through the real dialog. They read the colour a map shows on its
// canvas, and get a map window either from the project tree or from the point table window already
// open. Failed lookups come back as null or as an impossible colour, so the calling test reports
// them.
class OptionsDialogFromTheMenu : public MapWindowsFixture {
protected:
    // A pixel of the map window's canvas as it shows on the screen.
    static QRgb canvasPixel(TMapForm& map) {
        // The canvas is found by its object name. The fallback value has bits above the lower 24,
        // which a masked pixel can't have, so a missing canvas never equals an expected colour.
        auto* im = map.Content()->findChild<QWidget*>("Im");
        if (!im) return 0x12345678u;
        // The middle: the tool panels lie over the corners.
        const QImage g = im->grab().toImage();
        // The mask drops the alpha byte: an opaque white pixel 0xFFFFFFFF becomes 0xFFFFFF and can
        // be compared with a plain colour.
        return g.pixel(g.width() / 2, g.height() / 2) & 0xFFFFFFu;
    }
    // The table "t" of project "P" opened again from the project tree, and
    // its map from the table window.
    TMapForm* reopenMap(TMainForm& form) {
        using kavro::mainwindow::CommandAction;
        // The project command runs first, because the tree frame is asked for right after it and a
        // null frame ends the helper.
        CommandAction(form, CommandId::Projekt1)->trigger();
        Tfrmprojekf* frame = kavro::mainwindow::ProjectTreeFrame(form);
        if (!frame) return nullptr;
        kavro::project::ProjectTree& tree = frame->Tree();
        kavro::project::TreeRow* row = tree.FindTableRow("P", "t");
        if (!row) return nullptr;
        // OpenFocused takes no row, so the row has to get the focus first.
        tree.FocusRow(row);
        tree.OpenFocused();
        return mapOfTable(form);
    }
    // The map of the open table window's table from its command.
    TMapForm* mapOfTable(TMainForm& form) {
        QAction* a = kavro::mainwindow::CommandAction(form, CommandId::itm_mapa_tab);
        if (!a) return nullptr;
        // QAction::trigger does nothing on a disabled action, so the command is enabled by hand
        // whatever state the window left it in.
        a->setEnabled(true);
        a->trigger();
        auto maps = windows<TMapForm>(form);
        // Exactly one map window must be open. None, or a second one left from before, gives null,
        // so callers close the old map first.
        return maps.size() == 1 ? maps[0] : nullptr;
    }
};

TEST_F(OptionsDialogFromTheMenu, OkChangesTheCaptionTheMapAndHoldsAfterARestart) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    TMapForm* map = openMap(*form);
    ASSERT_NE(map, nullptr);
    kavro::mapwindow::MapController& c = map->Content()->Controller();
    // Draws the map now, so that the first pixel is read from a finished picture and not from an
    // empty canvas.
    c.Redraw();
    EXPECT_EQ(canvasPixel(*map), 0xFFFFFFu) << "white to start with";

    QAction* item = CommandAction(*form, CommandId::Ustawienia1);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    // Set inside the dialog action. Without it a command that opened nothing would skip the edits,
    // and the later checks would fail with no hint of the cause.
    bool shown = false;
    // Queued before the trigger below. The captures by reference hold because the action runs
    // while that trigger is still waiting in this function.
    onDialog([&](Tfrmopcje& d) {
        shown = true;
        d.PageControl1->setCurrentIndex(1);
        d.xy->setFocus();
        // Selecting the old text makes the typed 3 replace it. Without this the digit would be
        // added to the number already there.
        d.xy->selectAll();
        QTest::keyClicks(d.xy, "3");
        // Tab moves the focus away, which ends the keyboard edit of the field as it would for a
        // user.
        QTest::keyClick(d.xy, Qt::Key_Tab);
        d.PageControl1->setCurrentIndex(0);
        // The entry is looked up by its text, so the test doesn't depend on its place in the list.
        d.comins->setCurrentIndex(d.comins->findText("Geo-Info 2.0"));
        d.tlo_kolor->SetActiveColor(0);
        d.BitBtn1->click();
    });
    // Returns after the dialog has closed, so the checks that follow see the options already
    // applied.
    item->trigger();
    ASSERT_TRUE(shown);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "closed by OK";
    EXPECT_NE(form->windowTitle().toStdString().find("Geo-Info 2.0"), std::string::npos)
        << form->windowTitle().toStdString();
    EXPECT_EQ(GlobalOptions->XYDecimals, 3);
    EXPECT_EQ(GlobalOptions->CodeSet, 1);
    auto tables = windows<kavro::mainwindow::TPointTableForm>(*form);
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0]->Content()->Controller().Options().XYDecimals, 3) << "the open point table";
    auto* commands = kavro::mainwindow::MainCommandsOf(*form);
    ASSERT_NE(commands, nullptr);
    EXPECT_EQ(commands->Caption(CommandId::GeoInfo2), "GeoInfo 2.0") << "the Geo-Info export item";
    // Lets pending paint events run before the pixel is read.
    QApplication::processEvents();
    EXPECT_EQ(canvasPixel(*map), 0u) << "the open map redrew dark";
    // The number in the file matches CodeSet 1 checked above, so the choice is on disk as well as
    // in memory.
    EXPECT_EQ(TIniFile(ProgramBinFile("init.INI")).ReadString("Instrukcja", "numer", ""), "1");

    // The next start reads the options back, the last project with them.
    form->close();
    // The window goes first, then the table list, then the globals. Starting again from the same
    // folder after this means that the values checked below can come only from the files.
    form.reset();
    ProjectTableList.reset();
    ReleaseShellGlobals();
    ASSERT_TRUE(InitializeShellGlobals(program.path()));
    form = start();
    ASSERT_TRUE(form->Usable());
    EXPECT_NE(form->windowTitle().toStdString().find("Geo-Info 2.0"), std::string::npos)
        << form->windowTitle().toStdString();
    EXPECT_EQ(GlobalOptions->XYDecimals, 3);
    EXPECT_EQ(GlobalOptions->CodeSet, 1);
    EXPECT_EQ(GlobalOptions->BackgroundColour, 0) << "the project's background";
    EXPECT_TRUE(GlobalOptions->DarkBackground);
    // The old pointer belonged to the window destroyed above, so it has to be replaced before use.
    map = reopenMap(*form);
    ASSERT_NE(map, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(canvasPixel(*map), 0u) << "the map opens dark";
}

// Display options changed in the dialog reach the open map window as they
// reach a map window opened afterwards.
TEST_F(OptionsDialogFromTheMenu, TheOpenMapTakesEveryDisplayOption) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    TMapForm* map = openMap(*form);
    ASSERT_NE(map, nullptr);
    kavro::mapwindow::Tmapa* m = map->Content();
    auto* sheet = m->findChild<QLabel*>("pnl_godlo");
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(sheet->isVisibleTo(m));
    // The counter and the rotation flag are taken before the dialog opens, because the checks
    // after OK compare with these starting values and not with fixed ones.
    const auto redraws = m->Controller().RedrawCount();
    const bool rotating = m->Controller().Renderer().Options.RotateAllTexts;

    onDialog([&](Tfrmopcje& d) {
        d.oliczba->setChecked(true);
        // The three colour bytes are equal, so the value reads the same whether red or blue comes
        // first, in the picker, the renderer and the screen pixel.
        d.tlo_kolor->SetActiveColor(0x404040);
        d.cb_godlo->setChecked(true);
        // Flipped and not set to a fixed state, so the option changes whatever the shipped
        // settings say. The matching check expects the opposite of `rotating`.
        d.cbobracaj->setChecked(!d.cbobracaj->isChecked());
        d.rx_poch->setValue(30);
        d.l_siatka->setValue(0.35);
        d.wyp2->setChecked(true);
        d.rx_wypel->setValue(2.5);
        d.PageControl1->setCurrentIndex(1);
        d.xy->setValue(4);
        d.h->setValue(1);
        d.PageControl1->setCurrentIndex(3);
        d.lineWidth[0]->setText("1.5");
        d.BitBtn1->click();
    });
    kavro::mainwindow::CommandAction(*form, CommandId::Ustawienia1)->trigger();
    ASSERT_EQ(QApplication::activeModalWidget(), nullptr);
    QApplication::processEvents();

    kavro::mapwindow::MapController& c = m->Controller();
    const Trysuj& r = c.Renderer();
    EXPECT_GT(c.RedrawCount(), redraws);
    EXPECT_EQ(r.BackgroundColour, 0x404040u);
    EXPECT_EQ(canvasPixel(*map), 0x404040u);
    EXPECT_FALSE(r.Options.CharacterCodes) << "codes shown as numbers";
    EXPECT_EQ(r.CoordDecimals, 4);
    EXPECT_EQ(r.HeightDecimals, 1);
    // The dialog takes an angle in degrees and the renderer keeps its tangent: 30 degrees becomes
    // about 0.577.
    EXPECT_NEAR(r.Options.TextSlant, std::tan(30 * M_PI / 180), 1e-12);
    EXPECT_DOUBLE_EQ(r.Options.GridLineWidth, 0.35);
    EXPECT_DOUBLE_EQ(r.Options.FillDensity, 2.5);
    EXPECT_DOUBLE_EQ(r.Options.LineWidthFactors[0], 1.5);
    EXPECT_EQ(r.Options.RotateAllTexts, !rotating);
    EXPECT_TRUE(sheet->isVisibleTo(m)) << "the sheet designation";
    EXPECT_EQ(c.Points().Options.XYDecimals, 4);
    EXPECT_EQ(c.Points().Options.HeightDecimals, 1);

    // A map window opened now takes the same.
    const kavro::mapwindow::MapWindowOptions taken = c.Options();
    // A copy, like `taken` above: `c` and `r` refer to objects of the window that is closed next.
    const TrysujOptions drawn = r.Options;
    // The map form sits inside an MDI subwindow, so its parent is the one to close.
    qobject_cast<QMdiSubWindow*>(map->parentWidget())->close();
    QApplication::processEvents();
    ASSERT_TRUE(windows<TMapForm>(*form).empty());
    // The new map comes from the table window that stayed open. It was never touched by the
    // dialog, so equal options show that both ways of setting up a map agree.
    TMapForm* fresh = mapOfTable(*form);
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->Content()->Controller().Options() == taken);
    EXPECT_TRUE(fresh->Content()->Controller().Renderer().Options == drawn);
}

TEST_F(OptionsDialogFromTheMenu, CancelWritesNothing) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    const std::string path = ProgramBinFile("init.INI");
    // The default tells a missing key from an empty one: if the key is absent now and Cancel wrote
    // an empty value, the two readings would differ.
    const std::string before = TIniFile(path).ReadString("Mapa", "skala", "<none>");
    onDialog([](Tfrmopcje& d) {
        // The scale is really changed before Cancel; otherwise an unchanged file would prove
        // nothing.
        d.comsk->setEditText("5000");
        d.BitBtn2->click();
    });
    CommandAction(*form, CommandId::Ustawienia1)->trigger();
    EXPECT_EQ(TIniFile(path).ReadString("Mapa", "skala", "<none>"), before);
}

// GlobalToolbars alone shows the seven map toolbars and hides every map
// window's two tool panels, and the other way back.
TEST_F(OptionsDialogFromTheMenu, GlobalToolbarsMoveTheMapToolsAtOnce) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    TMapForm* map = openMap(*form);
    ASSERT_NE(map, nullptr);
    auto* commands = kavro::mainwindow::MainCommandsOf(*form);
    ASSERT_NE(commands, nullptr);
    const CommandId bars[] = {CommandId::tool_zoom, CommandId::tool_mod,   CommandId::tool_n,  CommandId::tool_obl,
                              CommandId::tool_opisy, CommandId::tool_okna, CommandId::tool_rys};
    QDockWidget* legend = kavro::mainwindow::DockPanelOf(*form, "pnl_leg");
    ASSERT_NE(legend, nullptr);
    // True comes first and false second, so the second pass has to undo a state that the first one
    // set.
    for (const bool global : {true, false}) {
        SCOPED_TRACE(global);
        // The legend is shown again at the start of each pass, so that its hiding in the false
        // pass is a real change.
        kavro::mainwindow::ShowLegendFor(*map);
        ASSERT_TRUE(legend->isVisible());
        // The option and the outcome are set by hand, which leaves the dialog out and tests just
        // the step that runs after OK.
        GlobalOptions->GlobalToolbars = global;
        kavro::options::OptionsDialogOutcome outcome;
        outcome.ToolbarsChanged = true;
        kavro::mainwindow::ApplyOptionsToOpenWindows(*form, outcome);
        QApplication::processEvents();
        for (CommandId bar : bars) EXPECT_EQ(commands->Visible(bar), global);
        // isVisibleTo asks about the panel as seen from the map window, so the answer doesn't
        // depend on whether the windows above it are on the screen.
        EXPECT_EQ(map->Content()->Panel1()->isVisibleTo(map), !global);
        EXPECT_EQ(map->Content()->Pnl1()->isVisibleTo(map), !global);
        EXPECT_EQ(legend->isVisible(), global) << "the legend goes with the map tools";
    }
    // Unchanged: nothing moves.
    GlobalOptions->GlobalToolbars = true;
    // The last pass left the bars hidden. The option now says otherwise, but the default outcome
    // doesn't report a toolbar change, so the zoom bar must stay hidden.
    kavro::mainwindow::ApplyOptionsToOpenWindows(*form, {});
    EXPECT_FALSE(commands->Visible(CommandId::tool_zoom));
}

}  // namespace optionsdialog_test
