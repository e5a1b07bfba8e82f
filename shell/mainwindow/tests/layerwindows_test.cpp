// The layer windows of the map window reached as a user reaches them: the
// layer manager from the main window's "Warstwy", the layer commands from
// the map's popup menu.
#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>

#include "core/layers/layercommands.h"
#include "core/pointtable/window/commands.h"
#include "core/store/Ttabele.h"
#include "core/store/testsupport/mapconsistency.h"
#include "map/window/Tmapa.h"
#include "map/window/layermanager.h"
#include "map/window/layermanagerwindow.h"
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
    // The shortcuts stand in the map window.
    EXPECT_EQ(item(popup, "Przeniena1")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_M));
    EXPECT_TRUE(content->actions().contains(item(popup, "Trybwyacznoci1")));
}

}  // namespace

int main(int argc, char** argv) { return runQtTests(argc, argv); }
