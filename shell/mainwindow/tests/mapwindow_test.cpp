// The map window opened as a user opens it: a table made through the project
// tree and given a map, the map opened from the table window's commands, the
// main window's map commands run on it, and the opener of the reopening.
#include <QAction>
#include <filesystem>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

#include "core/pointtable/window/Tfrmbaza.h"
#include "core/pointtable/window/commands.h"
#include "core/store/maptables.h"
#include "map/window/Tmapa.h"
#include "project/tree/Tfrmprojekf.h"
#include "project/tree/tests/tree_fixture.h"
#include "shell/mainwindow/commandswidgets.h"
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

class MapWindowTest : public MainFormFixture {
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
        kavro::mainwindow::UnregisterProjectPanel();
        MainFormFixture::TearDown();
    }
    template <class W> std::vector<W*> windows(TMainForm& form) {
        std::vector<W*> out;
        for (const auto& sub : form.ChildWindows())
            if (auto* w = qobject_cast<W*>(sub->widget())) out.push_back(w);
        return out;
    }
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

}  // namespace
int main(int argc, char** argv) { return runQtTests(argc, argv); }
