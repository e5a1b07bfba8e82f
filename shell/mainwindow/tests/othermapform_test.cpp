// The copy of layers to another map as a surveyor runs it on the sample
// project: the map window of the sample table, Plik > Eksport > "&Do innej
// mapy", every layer checked, "&Eksportuj", a new table of the project
// clicked in "Projekty" and OK; the project opened again holds the copy.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <filesystem>

#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/maptables.h"
#include "core/store/pointtable.h"
#include "core/store/testsupport/mapconsistency.h"
#include "exchange/export/window/Tfrmexpms.h"
#include "project/tree/TTreeViewProject.h"
#include "project/tree/Tfrmprojekf.h"
#include "project/tree/projecttree.h"
#include "settings/options.h"
#include "settings/paths.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/mapform.h"
#include "shell/mainwindow/pointtableform.h"
#include "shell/mainwindow/projectdock.h"
#include "shell/mainwindow/tests/mainform_fixture.h"
#include "tools/sampleproject/sampleproject.h"

namespace othermapform_test {

using kavro::exchange::Tfrmexpms;
using kavro::mainwindow::CommandAction;
using kavro::mainwindow::CommandId;

// Runs the main window on a sample project made in the test's program folder. It can count the
// records of a table directly in the store, and can play the user in the nested "Projekty" dialog.
// The tests compare such counts before and after a restart.
class OtherMapFormTest : public MainFormFixture {
protected:
    void SetUp() override {
        // A failed ASSERT in the base SetUp returns from that function alone. The wrapper stops
        // this one too, so the sample isn't made in a folder that was never set up.
        ASSERT_NO_FATAL_FAILURE(MainFormFixture::SetUp());
        MakeSampleProject(program.path());
        // The panels and windows are registered before start, so the main window finds them when
        // it opens.
        kavro::mainwindow::RegisterProjectPanel();
        kavro::mainwindow::RegisterPointTableWindow();
        kavro::mainwindow::RegisterMapWindow();
        form = start();
        ASSERT_TRUE(form->Usable());
    }
    void TearDown() override {
        form.reset();
        kavro::mainwindow::UnregisterProjectPanel();
        MainFormFixture::TearDown();
    }

    // Counts the records of the points, the objects ("o") or, for other names, the "n" table. A
    // table that can't be acquired gives -1, which can't be mistaken for an empty one.
    std::int64_t rows(const std::string& table, const std::string& file) {
        auto t = ProjectTableList->AcquireTable(table);
        if (!t) return -1;
        std::int64_t n = 0;
        // A second read-only handle does the counting, so the position of the shared table isn't
        // moved.
        if (file == "points") n = t->Points.openAnother(kavro::db::OpenMode::ReadOnly).recordCount();
        else if (file == "o") n = t->O.openAnother(kavro::db::OpenMode::ReadOnly).recordCount();
        else n = t->N.openAnother(kavro::db::OpenMode::ReadOnly).recordCount();
        // Pairs with AcquireTable above; an early return between the two would keep the table
        // held.
        ProjectTableList->ReleaseTable(t.get());
        return n;
    }

    // In "Projekty": the table's row clicked, then OK.
    void chooseInProjects(const std::string& table, bool& seen) {
        // The timer fires after this function has returned. The table name is therefore copied,
        // while `seen` is a reference and has to outlive the dialog in the caller.
        QTimer::singleShot(0, [this, table, &seen] {
            auto* d = qobject_cast<Tfrmproject2*>(QApplication::activeModalWidget());
            if (!d) return;
            seen = true;
            kavro::project::ProjectTree& tree = d->Frame()->Tree();
            TTreeViewProject* view = d->Frame()->View();
            if (kavro::project::TreeRow* p = tree.FindProjectRow(SampleProjectName))
                if (QTreeWidgetItem* item = view->ItemOf(p)) item->setExpanded(true);
            QApplication::processEvents();
            kavro::project::TreeRow* row = tree.FindTableRow(SampleProjectName, table);
            QTreeWidgetItem* item = row ? view->ItemOf(row) : nullptr;
            if (item) {
                // Brings the row into the viewport first, so that the centre of its rectangle is a
                // point the mouse can hit.
                view->scrollToItem(item);
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(item).center());
                QApplication::processEvents();
            }
            // OK is found by its label and pressed even if the row was not found; a wrong choice
            // then shows up in the record counts.
            for (QPushButton* b : d->findChildren<QPushButton*>())
                if (b->text() == "OK") b->click();
        });
    }

    std::unique_ptr<TMainForm> form;
};

TEST_F(OtherMapFormTest, EveryLayerIntoANewTableChosenInProjects) {
    const std::string project = ProjectsDir + "/" + SampleProjectName;
    // The target is built in three steps, the point table, its map folder and the map tables, so
    // the copy starts with an empty map of its own.
    ASSERT_TRUE(CreatePointTable(project, "kopia"));
    std::filesystem::create_directories(project + "/kopia.map");
    ASSERT_TRUE(CreateMapTables(project, "kopia"));
    // Remembered because the export must leave the program's coordinate decimals as they were.
    const int decimals = GlobalOptions->XYDecimals;
    kavro::mainwindow::TMapForm* map = kavro::mainwindow::OpenMapWindow(*form, project, SampleTableName);
    ASSERT_NE(map, nullptr);
    QAction* item = CommandAction(*form, CommandId::Doinnejmapy1);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    bool dialogSeen = false, chooserSeen = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<Tfrmexpms*>(QApplication::activeModalWidget());
        if (!d) return;
        dialogSeen = true;
        d->activateWindow();
        d->grid->setFocus();
        // F5 is pressed just on rows that aren't checked yet. The key acts on the current row, so
        // the cell is made current first.
        for (int r = 0; r < d->grid->rowCount(); ++r)
            if (d->grid->item(r, 0)->checkState() != Qt::Checked) {
                d->grid->setCurrentCell(r, 1);
                QTest::keyClick(d->grid, Qt::Key_F5);
            }
        // Queued before the button, because the click opens the "Projekty" dialog and waits in it;
        // the timer then fires inside that second modal loop.
        chooseInProjects("kopia", chooserSeen);
        d->BitBtn1->click();
    });
    item->trigger();
    ASSERT_TRUE(dialogSeen);
    ASSERT_TRUE(chooserSeen);
    // The sample has three building layers; the target takes the first one,
    // the other two are refused in each pass.
    EXPECT_EQ(shownTexts(), std::vector<std::string>(4, "Warstwa o tym typie istnieje"));
    EXPECT_EQ(GlobalOptions->XYDecimals, decimals);
    // Kept to compare with the counts after the restart.
    const std::int64_t objects = rows("kopia", "o"), points = rows("kopia", "points"), texts = rows("kopia", "n");
    EXPECT_GT(objects, 0);
    EXPECT_GT(points, 0);
    // Compares whether there are texts at all, so the test holds for a sample with texts as well
    // as for one without.
    EXPECT_EQ(texts > 0, rows(SampleTableName, "n") > 0) << "the texts come along";

    // The project opened again: the copy is there and sound.
    form.reset();
    // The table list is dropped after the window that uses it. The next start has to open the
    // project from disk, so the counts below show what was really saved.
    ProjectTableList.reset();
    form = start();
    ASSERT_TRUE(form->Usable());
    ASSERT_TRUE(ProjectTableList);
    EXPECT_EQ(rows("kopia", "o"), objects);
    EXPECT_EQ(rows("kopia", "points"), points);
    EXPECT_EQ(rows("kopia", "n"), texts);
    std::string faults;
    // The faults are joined into one string, so a failing comparison prints them all at once.
    for (const std::string& f : kavro::store::testing::MapConsistencyFaults(project, "kopia")) faults += f + "\n";
    EXPECT_EQ(faults, "");
}

}  // namespace othermapform_test
