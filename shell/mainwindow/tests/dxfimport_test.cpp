// A DXF drawing imported in the program on the sample project: a new table
// made in the project tree, its map opened, "Plik > Import > Auto Cad DXF"
// with the file chosen and every layer taken in the chooser; the drawing's
// objects and texts are in the map, and still there once the program is
// started again and the map reopened.
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "core/pointtable/window/commands.h"
#include "core/store/Ttabele.h"
#include "exchange/dxfimport/Tfrmwybwar.h"
#include "map/control/mapcontroller.h"
#include "map/window/Tmapa.h"
#include "platform/db/query.h"
#include "project/tree/Tfrmprojekf.h"
#include "project/tree/tests/tree_fixture.h"
#include "settings/paths.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/mapform.h"
#include "shell/mainwindow/pointtableform.h"
#include "shell/mainwindow/projectdock.h"
#include "shell/mainwindow/tests/mapwindows_fixture.h"
#include "shell/mainwindow/windowopeners.h"
#include "tools/sampleproject/sampleproject.h"

namespace dxfimport_e2e_test {

using kavro::mainwindow::CommandAction;
using kavro::mainwindow::CommandId;
using kavro::mainwindow::ProjectTreeFrame;
using kavro::mainwindow::TMapForm;

class DxfImportWindowTest : public MapWindowsFixture {
protected:
    // Answers for the project tree's questions. The frame is given its address, so it has to
    // outlive the form; as a fixture member it does, the form being local to the test.
    kavro::project::testing::QueuedDialogs dialogs;

    void SetUp() override {
        MapWindowsFixture::SetUp();
        MakeSampleProject(program.path());
    }
    static std::string project() { return ProjectsDir + "/" + SampleProjectName; }
    // Collects the map windows in the order of ChildWindows(). The test picks from them by table
    // name, so it does not depend on how many are open.
    std::vector<TMapForm*> maps(TMainForm& form) {
        std::vector<TMapForm*> out;
        for (const auto& sub : form.ChildWindows())
            if (auto* w = qobject_cast<TMapForm*>(sub->widget())) out.push_back(w);
        return out;
    }
    static std::int64_t count(const std::string& sql) {
        kavro::db::Query q(project());
        q.exec(sql);
        // -1 stands for a query without a row, which a COUNT(*) that matches nothing does not
        // produce.
        return q.next() ? q.asInteger(0) : -1;
    }
};

TEST_F(DxfImportWindowTest, ADrawingImportedIntoANewTablesMapStaysThereAfterARestart) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    // "Dodaj nową tabele" on the sample project, its map opened.
    CommandAction(*form, CommandId::Projekt1)->trigger();
    Tfrmprojekf* frame = ProjectTreeFrame(*form);
    ASSERT_NE(frame, nullptr);
    // Set before AddTable(), which asks for the name of the new table; the answer is queued below
    // as "rysunek".
    frame->SetDialogs(&dialogs);
    kavro::project::ProjectTree& tree = frame->Tree();
    // The tree is read anew before the project is looked up in it.
    tree.Root()->Refresh();
    kavro::project::TreeRow* p = tree.FindProjectRow(SampleProjectName);
    ASSERT_NE(p, nullptr);
    // AddTable() takes no argument and works from the focused row, so the project has to be
    // focused first.
    tree.FocusRow(p);
    dialogs.table("rysunek");
    tree.AddTable();
    ASSERT_TRUE(std::filesystem::exists(project() + "/rysunek.map"));
    tree.OpenFocused();
    CommandAction(*form, CommandId::itm_mapa_tab)->trigger();
    QApplication::processEvents();
    TMapForm* map = nullptr;
    for (TMapForm* m : maps(*form))
        if (m->TableName() == "rysunek") map = m;
    ASSERT_NE(map, nullptr);
    // The import goes to the active map, so the new table's window is brought forward before the
    // command is looked up.
    form->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(map->parentWidget()));
    QApplication::processEvents();

    // Plik > Import > "&Auto Cad DXF": the file, then every layer.
    const std::string drawing = std::string(KAVRO_SOURCE_DIR) + "/exchange/dxfimport/tests/data/ezdxf_r12.dxf";
    QStringList filters, offered;
    bool chooserSeen = false;
    // The chooser appears some time after the file dialog closes, so it is polled for: each miss
    // queues another try 10 ms later with one try fewer. From 200 this gives up after about two
    // seconds and leaves chooserSeen false. It is a std::function because it calls itself, and it
    // must outlive the pending timers that refer to it.
    std::function<void(int)> answerChooser = [&](int tries) {
        auto* c = qobject_cast<Tfrmwybwar*>(QApplication::activeModalWidget());
        if (!c) {
            if (tries > 0) QTimer::singleShot(10, [&, tries] { answerChooser(tries - 1); });
            return;
        }
        chooserSeen = true;
        EXPECT_EQ(c->windowTitle(), "Wybor warstw do importu");
        EXPECT_EQ(c->OKBtn->text().toStdString(), "OK");
        EXPECT_EQ(c->CancelBtn->text().toStdString(), "Anuluj");
        for (int i = 0; i < c->list->count(); ++i) offered << c->list->item(i)->text();
        // Ctrl+A in the list takes every layer.
        c->list->setFocus();
        // The selection is made with the keyboard and then compared with the number of rows, so a
        // list allowing a single selection would fail here.
        QTest::keyClick(c->list, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(c->list->selectedItems().size(), c->list->count());
        c->OKBtn->click();
    };
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!d) return;
        filters = d->nameFilters();
        d->selectFile(QString::fromStdString(drawing));
        // The polling is queued before the file dialog is accepted, because the command goes on to
        // the chooser without returning to the test.
        QTimer::singleShot(0, [&] { answerChooser(200); });
        QMetaObject::invokeMethod(d, "accept");
    });
    QAction* item = CommandAction(*form, CommandId::AutoCadDXF2);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "&Auto Cad DXF");
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    QApplication::processEvents();
    EXPECT_EQ(filters.join(";;").toStdString(), "Pliki DXF (*.dxf *.DXF)");
    ASSERT_TRUE(chooserSeen);
    EXPECT_TRUE(offered.contains("budynki"));
    EXPECT_TRUE(offered.contains("łąki"));
    bool told = false;
    // Other messages may have been shown as well, so the list is searched for the caption; on
    // failure all the texts are printed.
    for (const auto& s : ui.shown())
        if (s.message.caption == "Import zakończono pomyślnie") told = true;
    EXPECT_TRUE(told) << ::testing::PrintToString(shownTexts());

    // Objects and texts in the map, the whole drawing in view.
    const auto check = [&] {
        // The table was created empty in this test, so exact counts are compared with no "before"
        // value. The queries read the stored tables, which lets the same lambda serve after the
        // restart.
        EXPECT_EQ(count("SELECT COUNT(*) FROM \"rysunek.map/o.db\" WHERE Typ = 'z'"), 2);
        EXPECT_EQ(count("SELECT COUNT(*) FROM \"rysunek.map/o.db\" WHERE Typ = 'o'"), 2);
        EXPECT_EQ(count("SELECT COUNT(*) FROM \"rysunek.map/o.db\" WHERE Typ = 'e'"), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM \"rysunek.map/n.db\" WHERE Napis = 'Łąka źródło'"), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM \"rysunek.map/opis.db\" WHERE Nazwa IN ('budynki', 'łąki')"), 2);
    };
    check();
    Ttabele& t = map->Content()->Controller().Table();
    // A copy, not a reference, so it can still be compared once the form and the table `t` are
    // gone.
    const MapExtent e = t.GetMapExtent();
    // The bounds are tested as containing the range from 0 to 507.5 in Y, with 1e-9 allowed for
    // rounding; a larger extent passes too.
    EXPECT_LE(e.MinY, 0.0 + 1e-9);
    EXPECT_GE(e.MaxY, 507.5 - 1e-9);

    // The program started again: the map of the table reopened shows the same.
    form.reset();
    // The list of open tables is dropped along with the form, so the map reopened below is loaded
    // from disk.
    ProjectTableList.reset();
    form = start();
    ASSERT_TRUE(form->Usable());
    TMapForm* again = kavro::mainwindow::OpenMapWindow(*form, project(), "rysunek");
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again->Content(), nullptr);
    const MapExtent e2 = again->Content()->Controller().Table().GetMapExtent();
    // The stored drawing must give the same extent as the live one did, here without the tolerance
    // used above.
    EXPECT_DOUBLE_EQ(e2.MaxY, e.MaxY);
    EXPECT_DOUBLE_EQ(e2.MinX, e.MinX);
    check();
}

}  // namespace dxfimport_e2e_test
