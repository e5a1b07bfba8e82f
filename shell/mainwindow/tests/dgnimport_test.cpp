// A DGN design imported in the program on the sample project: a new table
// made in the project tree, its map opened, "Plik > Import > Microstation
// (*.dgn)" with GDAL's design chosen and a layer name typed in the settings
// form; the design's objects are in the map, and still there, consistent,
// once the program is started again and the map reopened.
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QTableWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "core/pointtable/window/commands.h"
#include "core/store/Ttabele.h"
#include "core/store/testsupport/mapconsistency.h"
#include "exchange/dgn/Tfrmimpdgn.h"
#include "map/control/mapcontroller.h"
#include "map/window/Tmapa.h"
#include "platform/db/query.h"
#include "platform/testsupport/keytyping.h"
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

namespace dgnimport_e2e_test {

using kavro::mainwindow::CommandAction;
using kavro::mainwindow::CommandId;
using kavro::mainwindow::ProjectTreeFrame;
using kavro::mainwindow::TMapForm;

class DgnImportWindowTest : public MapWindowsFixture {
protected:
    // The project tree is given a pointer to this object, so it belongs to the fixture and
    // outlives the form each test creates.
    kavro::project::testing::QueuedDialogs dialogs;

    void SetUp() override {
        MapWindowsFixture::SetUp();
        MakeSampleProject(program.path());
    }
    static std::string project() { return ProjectsDir + "/" + SampleProjectName; }
    // Collects the open map windows in the order of the child list; other kinds of window fail the
    // cast and are skipped.
    std::vector<TMapForm*> maps(TMainForm& form) {
        std::vector<TMapForm*> out;
        for (const auto& sub : form.ChildWindows())
            if (auto* w = qobject_cast<TMapForm*>(sub->widget())) out.push_back(w);
        return out;
    }
    // Gives -1 when the query returns no row, which can't be mistaken for a count of 0.
    static std::int64_t count(const std::string& sql) {
        kavro::db::Query q(project());
        q.exec(sql);
        return q.next() ? q.asInteger(0) : -1;
    }
};

// Builds an empty table through the project tree, imports a design into its map, then drops the
// program's state and starts it again. The same counts are checked before and after, so what
// passes the second time was really stored.
TEST_F(DgnImportWindowTest, ADesignImportedIntoANewTablesMapStaysThereAfterARestart) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    CommandAction(*form, CommandId::Projekt1)->trigger();
    Tfrmprojekf* frame = ProjectTreeFrame(*form);
    ASSERT_NE(frame, nullptr);
    // Set before the first tree command that asks something, so that its questions go to the
    // queued answers and no real dialog opens.
    frame->SetDialogs(&dialogs);
    kavro::project::ProjectTree& tree = frame->Tree();
    // The tree is refreshed first so that the sample project has a row to find.
    tree.Root()->Refresh();
    kavro::project::TreeRow* p = tree.FindProjectRow(SampleProjectName);
    ASSERT_NE(p, nullptr);
    // AddTable works from the focused row, so the project is focused before the new table's name
    // is queued and the command called.
    tree.FocusRow(p);
    dialogs.table("projekt");
    tree.AddTable();
    ASSERT_TRUE(std::filesystem::exists(project() + "/projekt.map"));
    // No row is focused in between, so this relies on AddTable having left the focus on the new
    // table.
    tree.OpenFocused();
    CommandAction(*form, CommandId::itm_mapa_tab)->trigger();
    QApplication::processEvents();
    TMapForm* map = nullptr;
    // Chosen by table name, since other map windows may be open as well.
    for (TMapForm* m : maps(*form))
        if (m->TableName() == "projekt") map = m;
    ASSERT_NE(map, nullptr);
    form->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(map->parentWidget()));
    QApplication::processEvents();

    // Plik > Import > "Microstation (*.dgn)": the file, then "drogi" typed
    // as the first level's layer and Enter to the next row.
    const std::string design = std::string(KAVRO_SOURCE_DIR) + "/exchange/dgn/tests/data/gdal_2000.dgn";
    QStringList filters;
    bool formSeen = false;
    // The settings form appears some time after the file dialog closes, so this polls for it: 200
    // tries 10 ms apart, about two seconds. It is a std::function because it has to name itself,
    // and `tries` is captured by value because the call that set the timer has ended when it
    // fires.
    std::function<void(int)> answerForm = [&](int tries) {
        auto* f = qobject_cast<Tfrmimpdgn*>(QApplication::activeModalWidget());
        if (!f) {
            if (tries > 0) QTimer::singleShot(10, [&, tries] { answerForm(tries - 1); });
            return;
        }
        formSeen = true;
        EXPECT_EQ(f->windowTitle().toStdString(), design);
        EXPECT_EQ(f->Dalej->text().toStdString(), "Dalej");
        // Levels 5, 7, 9 (the chains' levels, not their components').
        ASSERT_EQ(f->levels->rowCount(), 3);
        EXPECT_EQ(f->levels->item(1, Tfrmimpdgn::ColLevel)->text(), "7");
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f, 2000));
        f->levels->setFocus();
        f->levels->setCurrentCell(0, Tfrmimpdgn::ColName);
        // The cell is emptied first so that the typed name replaces the one it held.
        f->levels->item(0, Tfrmimpdgn::ColName)->setText("");
        kavro::testing::typeText("drogi");

        kavro::testing::typeKey(Qt::Key_Return);
        // The move to row 1 shows that Enter ended the edit, so the name is in place before
        // "Dalej" is clicked.
        EXPECT_EQ(f->levels->currentRow(), 1);
        f->Dalej->click();
    };
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!d) return;
        // Saved for a check after the command, when the dialog no longer exists.
        filters = d->nameFilters();
        d->selectFile(QString::fromStdString(design));
        // Queued before the dialog is accepted, as the rest of the import runs while the trigger
        // below is still waiting.
        QTimer::singleShot(0, [&] { answerForm(200); });
        QMetaObject::invokeMethod(d, "accept");
    });
    QAction* item = CommandAction(*form, CommandId::Microstationdgn1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "Microstation (*.dgn)");
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    QApplication::processEvents();
    EXPECT_EQ(filters.join(";;").toStdString(), "MicroStation (*.dgn *.DGN)");
    ASSERT_TRUE(formSeen);
    bool told = false;
    // Searches the whole list, because the import may show other messages besides the closing one.
    for (const auto& s : ui.shown())
        if (s.message.caption == "Import zakończono") told = true;
    EXPECT_TRUE(told) << ::testing::PrintToString(shownTexts());

    // Three line strings and two shapes in 2000-system coordinates.
    const auto check = [&] {
        // These counts are read from the map's stored tables and not from the open window, so one
        // set of checks serves both before and after the restart.
        EXPECT_EQ(count("SELECT COUNT(*) FROM \"projekt.map/o.db\" WHERE Typ = 'o'"), 3);
        EXPECT_EQ(count("SELECT COUNT(*) FROM \"projekt.map/o.db\" WHERE Typ = 'z'"), 2);
        // One layer has the typed name; the two rows left alone got "w" and their level number, 7
        // and 9.
        EXPECT_EQ(count("SELECT COUNT(*) FROM \"projekt.map/opis.db\" WHERE Nazwa IN ('drogi', 'w7', 'w9')"), 3);
        // Joined through the layer number, which shows that objects are really attached to the
        // typed layer: two of the five.
        EXPECT_EQ(count("SELECT COUNT(*) FROM \"projekt.map/o.db\" o JOIN \"projekt.map/opis.db\" w ON o.Warstwa = w.Nr "
                        "WHERE w.Nazwa = 'drogi'"), 2);
    };
    check();
    const MapExtent e = map->Content()->Controller().Table().GetMapExtent();
    EXPECT_GE(e.MaxY, 7500000);
    EXPECT_GE(e.MaxX, 5599000);

    // The windows go first, then the shared table list, so the second start has to load the map
    // from disk. `map` is no longer valid after this line, hence the new pointer below.
    form.reset();
    ProjectTableList.reset();
    form = start();
    ASSERT_TRUE(form->Usable());
    TMapForm* again = kavro::mainwindow::OpenMapWindow(*form, project(), "projekt");
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again->Content(), nullptr);
    check();
    // The faults are joined into one string, so a failure prints the complete list and not just
    // its length.
    std::string faults;
    for (const std::string& f : kavro::store::testing::MapConsistencyFaults(again->Content()->Controller().Table()))
        faults += f + "\n";
    EXPECT_EQ(faults, "");
}

}  // namespace dgnimport_e2e_test
