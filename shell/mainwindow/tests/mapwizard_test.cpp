// The map-from-codes wizard reached as a user reaches it: the table window's
// "Przełącz na mapę" on a table without a map, the main menu's "Tworzenie
// mapy" over a table window and the map window's "Kody <-> warstwy".
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>

#include <filesystem>

#include "core/mapwizard/window/Tfrmwiz.h"
#include "core/pointtable/window/Tfrmbaza.h"
#include "core/pointtable/window/commands.h"
#include "core/store/Ttabele.h"
#include "core/store/testsupport/mapconsistency.h"
#include "map/window/Tmapa.h"
#include "platform/db/query.h"
#include "platform/ini/inifile.h"
#include "project/tree/Tfrmprojekf.h"
#include "project/tree/tests/tree_fixture.h"
#include "settings/options.h"
#include "settings/paths.h"
#include "shell/session/session.h"
#include "shell/dialogs/tests/widgettest.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/legenddock.h"
#include "shell/mainwindow/mapform.h"
#include "shell/mainwindow/pointtableform.h"
#include "shell/mainwindow/projectdock.h"
#include "shell/mainwindow/tests/mainform_fixture.h"
#include "shell/mainwindow/windowopeners.h"

namespace {

using kavro::mainwindow::CommandAction;
using kavro::mainwindow::CommandId;
using kavro::mainwindow::ProjectTreeFrame;
using kavro::mainwindow::TMapForm;
using kavro::mainwindow::TPointTableForm;
using kavro::testing::onModal;

// Every test takes its own form from start(), works it through menu actions and queued dialog
// answers, then checks both the open child windows and what was written to the project folder on
// disk. Wizard handlers are set with onModal before the action that brings the wizard up, and the
// values they capture are checked once that action has returned.
class MapWizardWindowTest : public MainFormFixture {
protected:
    kavro::project::testing::QueuedDialogs dialogs;

    void SetUp() override {
        MainFormFixture::SetUp();
        kavro::mainwindow::RegisterProjectPanel();
        kavro::mainwindow::RegisterPointTableWindow();
        kavro::mainwindow::RegisterMapWindow();
    }
    // The registrations are made without reference to a form, so they would outlast the test.
    // Registering an empty value under the same kind or name clears each one before the base
    // fixture is torn down.
    void TearDown() override {
        RegisterWindowOpener(LayoutKind::Table, {});
        RegisterWindowOpener(LayoutKind::Map, {});
        for (const char* c : {"OpenMapWindow", "ShowPointOnMap", "HighlightPointOnMap"})
            kavro::pointtable::RegisterPointTableCommand(c, {});
        kavro::mainwindow::UnregisterProjectPanel();
        kavro::mainwindow::UnregisterLegendPanel();
        MainFormFixture::TearDown();
    }

    // Must agree with the project name queued in openTable, since the map, ini and database paths
    // in the tests are all built from it.
    std::string folder() const { return ProjectsDir + "/P"; }

    // A project "P" with table "t" made in the tree, its map taken away
    // when asked, then the table opened from the tree.
    Tfrmbaza* openTable(TMainForm& form, bool keepMap) {
        CommandAction(form, CommandId::Projekt1)->trigger();
        Tfrmprojekf* frame = ProjectTreeFrame(form);
        if (!frame) return nullptr;
        frame->SetDialogs(&dialogs);
        kavro::project::ProjectTree& tree = frame->Tree();
        // The project is added from the focused row, so the root has to be focused first. Each
        // dialog answer is queued just before the call that uses it.
        tree.FocusRow(tree.RootRow);
        dialogs.project("P");
        tree.AddProject();
        dialogs.table("t");
        tree.AddTable();
        // Has to come after AddTable, which leaves the map folder in place, and before
        // OpenFocused, so that the table window opens with its map already missing.
        if (!keepMap) std::filesystem::remove_all(folder() + "/t.map");
        tree.OpenFocused();
        auto tables = windows<TPointTableForm>(form);
        // Null unless exactly one table window is open, so a second window stops the calling test
        // just as a missing one does.
        return tables.size() == 1 ? tables[0]->Content() : nullptr;
    }
    template <class W>
    static std::vector<W*> windows(TMainForm& form) {
        std::vector<W*> out;
        for (const auto& sub : form.ChildWindows())
            if (sub)
                if (auto* w = qobject_cast<W*>(sub->widget())) out.push_back(w);
        return out;
    }
    static void trigger(TMainForm& form, CommandId id) {
        QAction* a = CommandAction(form, id);
        ASSERT_NE(a, nullptr);
        // A disabled QAction ignores trigger(), so the action is enabled whatever state the form
        // left it in.
        a->setEnabled(true);
        a->trigger();
    }
    static void settle() {
        // Handling one event may post another; repeated passes let short chains finish, and the
        // fixed count keeps the helper from hanging.
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }
    std::vector<std::string> layerNames() {
        // The query is opened on the project folder, so the map's table is named relative to it,
        // in quotes because of the slash and dots. Ordering by Nr lets the tests compare whole
        // vectors.
        kavro::db::Query q(folder());
        q.exec("SELECT Nazwa FROM \"t.map/opis.db\" ORDER BY Nr");
        std::vector<std::string> out;
        while (q.next()) out.push_back(q.asString(0));
        return out;
    }
};

TEST_F(MapWizardWindowTest, SwitchingToAMissingMapOffersTheWizardWhichMakesAndOpensIt) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    Tfrmbaza* table = openTable(*form, false);
    ASSERT_NE(table, nullptr);
    ASSERT_FALSE(std::filesystem::exists(folder() + "/t.map"));

    // Declined: nothing is made.
    ui.queueAnswer(kavro::ui::Button::No);
    trigger(*form, CommandId::itm_mapa_tab);
    ASSERT_EQ(shownTexts(), std::vector<std::string>{"Mapa nie istnieje, czy stworzyć ?"});
    EXPECT_FALSE(std::filesystem::exists(folder() + "/t.map"));

    // Drops the question recorded in the declined round; otherwise the later check for a single
    // shown text would find two.
    ui.clear();
    ui.queueAnswer(kavro::ui::Button::Yes);
    // Values the wizard is not expected to give: if the handler never runs, the checks below fail
    // instead of passing by chance.
    int mode = -1, step = -1;
    std::string caption;
    onModal<Tfrmwiz>([&](Tfrmwiz* w) {
        mode = w->Wizard().Mode();
        caption = w->windowTitle().toStdString();
        QElapsedTimer clock;
        // The first page may not be ready when the handler starts, so events are pumped until step
        // 1, for five seconds at most. After a timeout the clicks still go ahead and the checks
        // after the trigger show the failure.
        clock.start();
        while (w->Wizard().Step() != 1 && clock.elapsed() < 5000) QApplication::processEvents();
        w->NextButton()->click();  // "Automatyczne"
        // Read before the map is opened, while the wizard still stands on the page that the button
        // led to: from step 1 to step 2.
        step = w->Wizard().Step();
        w->OpenMapButton()->click();
    });
    trigger(*form, CommandId::itm_mapa_tab);
    settle();
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(caption, "Tabela: t");
    EXPECT_EQ(step, 2);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"Mapa nie istnieje, czy stworzyć ?"});
    EXPECT_TRUE(std::filesystem::exists(folder() + "/t.map/opis.db"));
    EXPECT_EQ(layerNames(), std::vector<std::string>{"Warstwa_zerowa"});
    // The map window is open, the table window stays.
    auto maps = windows<TMapForm>(*form);
    ASSERT_EQ(maps.size(), 1u);
    ASSERT_NE(maps[0]->Content(), nullptr);
    EXPECT_EQ(windows<TPointTableForm>(*form).size(), 1u);
    EXPECT_TRUE(kavro::store::testing::MapConsistencyFaults(table->Table()).empty());
}

TEST_F(MapWizardWindowTest, TheMainMenusMakeTheMapItemRunsTheWizardAndClosesTheTableWindow) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    Tfrmbaza* table = openTable(*form, true);
    ASSERT_NE(table, nullptr);
    int mode = -1, step = -1;
    onModal<Tfrmwiz>([&](Tfrmwiz* w) {
        mode = w->Wizard().Mode();
        step = w->Wizard().Step();
        // Typed before closing, because the scale is expected in projekt.ini afterwards, under the
        // table's name "t".
        w->ScaleBox()->setEditText("1000");
        w->CloseButton()->click();
    });
    trigger(*form, CommandId::temptworz1);
    settle();
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(step, 1);
    // The table pointer is not used past the trigger, as its window is gone by now.
    EXPECT_TRUE(windows<TPointTableForm>(*form).empty());
    EXPECT_EQ(TIniFile(folder() + "/projekt.ini").ReadString("Dane mapy", "t", ""), "1000");
}

TEST_F(MapWizardWindowTest, TheMapsCodesToLayersItemOpensTheCodesPageAndRedrawsTheMap) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    ASSERT_NE(openTable(*form, true), nullptr);
    trigger(*form, CommandId::itm_mapa_tab);
    auto maps = windows<TMapForm>(*form);
    ASSERT_EQ(maps.size(), 1u);
    kavro::mapwindow::Tmapa* map = maps[0]->Content();
    ASSERT_NE(map, nullptr);
    int changed = 0;
    // Connected before the wizard runs and after the map has opened, so only changes caused by the
    // wizard are counted.
    QObject::connect(map, &kavro::mapwindow::Tmapa::layersChanged, [&changed] { ++changed; });

    int mode = -1, step = -1;
    // Starts as true so that the check for a disabled button fails if the handler never runs.
    bool openEnabled = true;
    onModal<Tfrmwiz>([&](Tfrmwiz* w) {
        mode = w->Wizard().Mode();
        step = w->Wizard().Step();
        openEnabled = w->OpenMapButton()->isEnabled();
        // The layer name is queued before the click that asks for it; it then appears as the
        // second layer, after "Warstwa_zerowa".
        ui.queueText(std::string("Ogrodzenia"));
        w->findChild<QPushButton*>("Button2")->click();
        w->CloseButton()->click();
    });
    trigger(*form, CommandId::Rozgrupowanierczne1);
    settle();
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(step, 2);
    EXPECT_FALSE(openEnabled);
    EXPECT_EQ(layerNames(), (std::vector<std::string>{"Warstwa_zerowa", "Ogrodzenia"}));
    EXPECT_EQ(changed, 1);
    EXPECT_TRUE(kavro::store::testing::MapConsistencyFaults(map->Controller().Table()).empty());
}

TEST_F(MapWizardWindowTest, WithAutomaticMapOpeningTheMapComesUpWithItsTable) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    // Set before the table is opened, since no map command is triggered here: the map window has
    // to come from opening the table alone.
    GlobalOptions->AutoOpenMap = true;
    ASSERT_NE(openTable(*form, true), nullptr);
    settle();
    auto maps = windows<TMapForm>(*form);
    ASSERT_EQ(maps.size(), 1u);
    EXPECT_EQ(maps[0]->TableName(), "t");
    EXPECT_EQ(windows<TPointTableForm>(*form).size(), 1u);
    // The map folder was kept, so the question about making a missing map must not appear.
    EXPECT_TRUE(shownTexts().empty());
}

}  // namespace

