// GEO-INFO 2.6 files as a surveyor reaches them on the sample project under
// code set 2: the map window of "pomiar", Plik > Eksport > "GeoInfo 2.6"
// with the points' GEO-INFO field names typed in `gridgeo`, the file chosen;
// then a new table's map, Plik > Import > "Geo-Info 2.6", the file and its
// sections through the chooser; the project opened again, the map whole.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/datasets/layerdatasets.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/maptables.h"
#include "core/store/pointtable.h"
#include "core/store/testsupport/mapconsistency.h"
#include "exchange/dxfimport/Tfrmwybwar.h"
#include "exchange/export/window/Tfrmexpms.h"
#include "map/window/Tmapa.h"
#include "platform/ini/bigini.h"
#include "settings/paths.h"
#include "shell/dialogs/tests/widgettest.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/mapform.h"
#include "shell/mainwindow/pointtableform.h"
#include "shell/mainwindow/projectdock.h"
#include "shell/mainwindow/tests/mainform_fixture.h"
#include "tools/sampleproject/sampleproject.h"

namespace geoinfo26form_test {

using kavro::exchange::Tfrmexpms;
using kavro::mainwindow::CommandAction;
using kavro::mainwindow::CommandId;

class GeoInfo26FormTest : public MainFormFixture {
protected:
    // The order matters: the sample project is made first, then its files are changed, then the
    // windows are registered, and only then does the program start and read all this.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(MainFormFixture::SetUp());
        MakeSampleProject(program.path());
        // The program folder's GEO-INFO sections, as shipped.
        std::filesystem::copy_file(std::string(KAVRO_SOURCE_DIR) + "/data/bin/geoinfo.ini",
                                   program.path() + "/bin/geoinfo.ini",
                                   std::filesystem::copy_options::overwrite_existing);
        {
            // Code set 2 is chosen in the project's own options before the start. The inner block
            // ends the ini object's life before the program opens the same file.
            TBigIniFile ini(project() + "/opcje.INI");
            ini.WriteInteger("Instrukcja", "numer", 2);
            ini.UpdateFile();
        }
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
    static std::string project() { return ProjectsDir + "/" + SampleProjectName; }

    // Answers the next file dialog with `file`; `filters` gets its filters.
    void answerFileDialog(const std::string& file, QStringList* filters) {
        // A file dialog blocks its caller, so the answer is queued beforehand and runs inside the
        // dialog's own event loop. Call this directly before the step that opens the dialog: if
        // another window is modal when the timer fires, nothing is answered and there is no second
        // try. `filters` may be null, otherwise it must outlive the dialog.
        QTimer::singleShot(0, [file, filters] {
            auto* f = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!f) return;
            if (filters) *filters = f->nameFilters();
            f->selectFile(QString::fromStdString(file));
            // QFileDialog::accept is protected, so it is called by name through the meta-object.
            QMetaObject::invokeMethod(f, "accept");
        });
    }

    // Counts records through a second read-only handle, so the cursor of a table open in a window
    // is not moved. The result is -1 when the table cannot be acquired, and a `file` other than
    // "points" or "o" counts N.
    std::int64_t rows(const std::string& table, const std::string& file) {
        auto t = ProjectTableList->AcquireTable(table);
        if (!t) return -1;
        if (file == "points") return t->Points.openAnother(kavro::db::OpenMode::ReadOnly).recordCount();
        if (file == "o") return t->O.openAnother(kavro::db::OpenMode::ReadOnly).recordCount();
        return t->N.openAnother(kavro::db::OpenMode::ReadOnly).recordCount();
    }

    std::unique_ptr<TMainForm> form;
};

TEST_F(GeoInfo26FormTest, ExportWithTypedFieldNamesThenImportThroughTheChooser) {
    kavro::mainwindow::TMapForm* map = kavro::mainwindow::OpenMapWindow(*form, project(), SampleTableName);
    ASSERT_NE(map, nullptr);
    // A data set of the first object's layer with two columns, as the data
    // window makes them.
    {
        ASSERT_NE(map->Content(), nullptr);
        // The map window's own table object is used, so the new data set belongs to the table that
        // the export will read. The handle on the objects is closed with this block, before the
        // export starts.
        Ttabele* t = &map->Content()->Controller().Table();
        kavro::db::Table o = t->O.openAnother(kavro::db::OpenMode::ReadOnly);
        o.first();
        ASSERT_TRUE(o.hasCurrent());
        // The layer is taken from an object that exists, so the data set belongs to a layer with
        // something in it to export.
        const auto layer = static_cast<std::int32_t>(o["Warstwa"].asInteger());
        ASSERT_TRUE(CreateLayerDataSet(*t, layer, 2));
        ASSERT_TRUE(AddDataSetField(*t, layer, "uwaga", 1, 12)) << (ui.shown().empty() ? std::string() : ui.shown().back().message.text);
        ASSERT_TRUE(AddDataSetField(*t, layer, "stan", 1, 20));
    }
    const std::int64_t sourcePoints = rows(SampleTableName, "points"), sourceObjects = rows(SampleTableName, "o");
    ASSERT_GT(sourceObjects, 0);

    // Code set 2 names the export item and enables only the 2.6 import.
    CommandAction(*form, CommandId::N8)->menu()->aboutToShow();
    // The item's text and state are read after the menu's aboutToShow was emitted by hand, as they
    // are set when the menu is about to open.
    QAction* exportItem = CommandAction(*form, CommandId::GeoInfo2);
    ASSERT_NE(exportItem, nullptr);
    EXPECT_EQ(exportItem->text().toStdString(), "GeoInfo 2.6");
    ASSERT_TRUE(exportItem->isEnabled());

    const std::string out = program.path() + "/wymiana.wsd";
    bool dialogSeen = false;
    std::vector<std::string> typed;
    std::string fieldsRow, structure;
    QStringList saveFilters;
    // Triggering the export returns only once its dialog is closed, so the whole session is queued
    // first. The lambda holds references to the locals above, which stay alive because the trigger
    // below does not return earlier. If the dialog never comes, dialogSeen stays false and the
    // test stops there.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<Tfrmexpms*>(QApplication::activeModalWidget());
        if (!d) return;
        dialogSeen = true;
        // Every layer chosen; the points row's field names typed.
        for (int r = 0; r < d->grid->rowCount(); ++r)
            if (d->grid->item(r, 0)->checkState() != Qt::Checked) {
                // F5 goes only to rows that are not checked yet, with the current cell set first
                // because the key acts on the current row.
                d->grid->setCurrentCell(r, 1);
                QTest::keyClick(d->grid, Qt::Key_F5);
            }
        d->activateWindow();
        // The first row whose fields the field grid shows.
        QTableWidget* g = d->gridgeo;
        // Making a row current fills the field grid for its layer, so rows are tried in turn until
        // that grid has one. If the loop runs to the end, row equals the row count and no layer
        // had fields.
        int row = 0;
        for (; row < d->grid->rowCount(); ++row) {
            d->grid->setCurrentCell(row, 1);
            QApplication::processEvents();
            if (g->rowCount() >= 1) break;
        }
        if (row == d->grid->rowCount()) {
            ADD_FAILURE() << "no row with fields";
            // The dialog has to be closed on this path too, or the trigger would never return and
            // the test would hang.
            d->CancelBtn->click();
            return;
        }
        fieldsRow = d->grid->item(row, 1)->text().toStdString();
        // The layer's GEO-INFO structure typed in its row.
        {
            d->grid->setFocus();
            d->grid->setCurrentCell(row, 5);
            QApplication::processEvents();
            // Finds where the next key has to go: the visible line editor inside the grid, or the
            // grid itself while no editor is open. For "INNE" the "I" goes to the grid and opens
            // the editor, and the rest goes to that editor. It is looked up before each key
            // because the editor comes and goes.
            const auto cell = [d]() -> QWidget* {
                for (QLineEdit* e : d->grid->viewport()->findChildren<QLineEdit*>())
                    if (e->isVisible()) return e;
                return d->grid;
            };
            // Events are handled after each letter, so that an editor opened by one key is there
            // for the next.
            for (QChar ch : QString("INNE")) {
                QTest::keyClicks(cell(), QString(ch));
                QApplication::processEvents();
            }
            QTest::keyClick(cell(), Qt::Key_Return);
            QApplication::processEvents();
            // The text is read after Return has closed the editor, as the item holds the old text
            // until then.
            structure = d->grid->item(row, 5)->text().toStdString();
            d->grid->setCurrentCell(row, 1);
            QApplication::processEvents();
        }
        g->setFocus();
        g->setCurrentCell(0, 2);
        QApplication::processEvents();
        const auto editor = [g]() -> QWidget* {
            for (QLineEdit* e : g->viewport()->findChildren<QLineEdit*>())
                if (e->isVisible()) return e;
            return g;
        };
        // The current cell is set only once, to row 0. Return stores "POLEA" and moves to row 1,
        // where "POLEB" lands without another setCurrentCell; the check of `typed` proves both the
        // storing and the moving.
        for (const QString& name : {QString("POLEA"), QString("POLEB")}) {
            for (QChar ch : name) {
                QTest::keyClicks(editor(), QString(ch));
                QApplication::processEvents();
            }
            QTest::keyClick(editor(), Qt::Key_Return);
            QApplication::processEvents();
        }
        typed = {g->item(0, 2)->text().toStdString(), g->item(1, 2)->text().toStdString()};
        // The answer is queued before the click, because the click itself opens the file dialog
        // and waits for it.
        answerFileDialog(out, &saveFilters);
        d->BitBtn1->click();
    });
    exportItem->trigger();
    ASSERT_TRUE(dialogSeen);
    EXPECT_EQ(typed, (std::vector<std::string>{"POLEA", "POLEB"})) << "Enter stores a name and moves down";
    EXPECT_EQ(saveFilters.join(";;").toStdString(), "Pliki WSD (*.wsd);;Pliki TXT (*.TXT)");
    ASSERT_TRUE(std::filesystem::exists(out));
    std::string bytes;
    {
        std::ifstream f(out, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        bytes = s.str();
    }
    EXPECT_EQ(structure, "INNE");
    // The structure name typed in the layer's row has to head a section of the file, and the field
    // names have to follow in the order of the rows, each closed by a semicolon.
    EXPECT_NE(bytes.find("#INNE="), std::string::npos);
    EXPECT_NE(bytes.find("=POLEA;POLEB;"), std::string::npos) << fieldsRow << "\n" << bytes.substr(0, 400);

    // A new table with a map, its map window, the file read through the chooser.
    ASSERT_TRUE(CreatePointTable(project(), "nowa"));
    // The map tables live in a folder named after the table with ".map", which has to exist before
    // they are created.
    std::filesystem::create_directories(project() + "/nowa.map");
    ASSERT_TRUE(CreateMapTables(project(), "nowa"));
    kavro::mainwindow::TMapForm* second = kavro::mainwindow::OpenMapWindow(*form, project(), "nowa");
    ASSERT_NE(second, nullptr);
    CommandAction(*form, CommandId::Import1)->menu()->aboutToShow();
    EXPECT_FALSE(CommandAction(*form, CommandId::GeoInfo1)->isEnabled());
    QAction* importItem = CommandAction(*form, CommandId::GeoInfo261);
    ASSERT_NE(importItem, nullptr);
    ASSERT_TRUE(importItem->isEnabled());
    int offered = 0;
    bool chooserSeen = false;
    // Two modal windows follow each other within one trigger. The handler for the chooser is
    // therefore set up from inside the file dialog, before that is accepted; the chooser then
    // finds its answer waiting.
    QTimer::singleShot(0, [&] {
        auto* f = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!f) return;
        // The chooser comes after the file dialog.
        kavro::testing::onModal<Tfrmwybwar>([&](Tfrmwybwar* w) {
            chooserSeen = true;
            offered = w->list->count();
            // Every section offered is selected, so the import is limited only by what the export
            // wrote.
            for (int i = 0; i < w->list->count(); ++i) w->list->item(i)->setSelected(true);
            w->OKBtn->click();
        });
        f->selectFile(QString::fromStdString(out));
        QMetaObject::invokeMethod(f, "accept");
    });
    importItem->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(chooserSeen);
    EXPECT_GT(offered, 0);
    const std::int64_t points = rows("nowa", "points"), objects = rows("nowa", "o");
    EXPECT_GT(points, 0);
    // The new table may hold fewer points than the source, but never more, as it started empty and
    // the file came from that source.
    EXPECT_LE(points, sourcePoints);
    EXPECT_GT(objects, 0);

    // The program started again on the project: the new map as it was, whole.
    second = nullptr;
    // Both map pointers are cleared because their windows die with the main form.
    map = nullptr;
    form.reset();
    // Dropping the table list as well makes the second start read the tables from disk instead of
    // finding them still open.
    ProjectTableList.reset();
    form = start();
    ASSERT_TRUE(form->Usable());
    kavro::mainwindow::TMapForm* again = kavro::mainwindow::OpenMapWindow(*form, project(), "nowa");
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again->Content(), nullptr);
    EXPECT_EQ(rows("nowa", "points"), points);
    EXPECT_EQ(rows("nowa", "o"), objects);
    // The check returns a list of texts, empty for a consistent map, so a failure prints what is
    // wrong.
    EXPECT_EQ(kavro::store::testing::MapConsistencyFaults(again->Content()->Controller().Table()),
              std::vector<std::string>{});
}

}  // namespace geoinfo26form_test
