// The options dialog from the main menu, over the program folder of the
// tests with the shipped settings, and what the main window does after OK.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <functional>

#include "map/control/mapcontroller.h"
#include "core/pointtable/window/Tfrmbaza.h"
#include "map/window/Tmapa.h"
#include "map/window/constructionpanelwindow.h"
#include "platform/ini/inifile.h"
#include "settings/optionsdialog.h"
#include "settings/paths.h"
#include "shell/dialogs/TColorPickCombo.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/optionwindows.h"
#include "shell/mainwindow/routing.h"
#include "shell/mainwindow/tests/mapwindows_fixture.h"
#include "shell/options/Tfrmopcje.h"

namespace optionsdialog_test {

using kavro::mainwindow::CommandAction;
using kavro::mainwindow::CommandId;
using kavro::mainwindow::TMapForm;

// Runs `act` on the options dialog as soon as it shows.
void onDialog(std::function<void(Tfrmopcje&)> act) {
    QTimer::singleShot(0, [act] {
        auto* d = qobject_cast<Tfrmopcje*>(QApplication::activeModalWidget());
        if (!d) return onDialog(act);
        act(*d);
    });
}

class OptionsDialogFromTheMenu : public MapWindowsFixture {};

TEST_F(OptionsDialogFromTheMenu, OkChangesTheCaptionTheMapAndHoldsAfterARestart) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    TMapForm* map = openMap(*form);
    ASSERT_NE(map, nullptr);
    kavro::mapwindow::MapController& c = map->Content()->Controller();
    c.Redraw();
    EXPECT_EQ(c.Image().pixel(3, 3), 0xFFFFFFu) << "white to start with";

    QAction* item = CommandAction(*form, CommandId::Ustawienia1);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    bool shown = false;
    onDialog([&](Tfrmopcje& d) {
        shown = true;
        d.PageControl1->setCurrentIndex(1);
        d.xy->setFocus();
        d.xy->selectAll();
        QTest::keyClicks(d.xy, "3");
        QTest::keyClick(d.xy, Qt::Key_Tab);
        d.PageControl1->setCurrentIndex(0);
        d.comins->setCurrentIndex(d.comins->findText("Geo-Info 2.0"));
        d.tlo_kolor->SetActiveColor(0);
        d.BitBtn1->click();
    });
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
    QApplication::processEvents();
    EXPECT_EQ(c.Image().pixel(3, 3), 0u) << "the open map redrew dark";
    EXPECT_EQ(TIniFile(ProgramBinFile("init.INI")).ReadString("Instrukcja", "numer", ""), "1");

    // The next start reads the options back.
    form.reset();
    *GlobalOptions = Topcja{};
    form = start();
    ASSERT_TRUE(form->Usable());
    EXPECT_EQ(GlobalOptions->XYDecimals, 3);
    EXPECT_EQ(GlobalOptions->CodeSet, 1);
    EXPECT_EQ(GlobalOptions->BackgroundColour, 0xFFFFFF) << "the background is the project's";
}

TEST_F(OptionsDialogFromTheMenu, CancelWritesNothing) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    const std::string path = ProgramBinFile("init.INI");
    const std::string before = TIniFile(path).ReadString("Mapa", "skala", "<none>");
    onDialog([](Tfrmopcje& d) {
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
    for (const bool global : {true, false}) {
        SCOPED_TRACE(global);
        GlobalOptions->GlobalToolbars = global;
        kavro::options::OptionsDialogOutcome outcome;
        outcome.ToolbarsChanged = true;
        kavro::mainwindow::ApplyOptionsToOpenWindows(*form, outcome);
        QApplication::processEvents();
        for (CommandId bar : bars) EXPECT_EQ(commands->Visible(bar), global);
        EXPECT_EQ(map->Content()->Panel1()->isVisibleTo(map), !global);
        EXPECT_EQ(map->Content()->Pnl1()->isVisibleTo(map), !global);
    }
    // Unchanged: nothing moves.
    GlobalOptions->GlobalToolbars = true;
    kavro::mainwindow::ApplyOptionsToOpenWindows(*form, {});
    EXPECT_FALSE(commands->Visible(CommandId::tool_zoom));
}

}  // namespace optionsdialog_test
