// The DXF export as a surveyor reaches it on the sample project: the map
// window of "pomiar", Plik > Eksport > "&Auto Cad DXF", the export dialog on
// the map's layers, "&Eksportuj", the file chosen in the save dialog; the
// drawing is written with the map's layers, points and objects, and the
// dialog keeps its rows and the folder for the next time.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QMenu>
#include <QMouseEvent>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <filesystem>
#include <set>

#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "exchange/dxf/dxfexport.h"
#include "exchange/dxf/tests/dxf_reading.h"
#include "exchange/export/window/Tfrmexpms.h"
#include "platform/ini/bigini.h"
#include "settings/paths.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/mapform.h"
#include "shell/mainwindow/pointtableform.h"
#include "shell/mainwindow/projectdock.h"
#include "shell/mainwindow/tests/mainform_fixture.h"
#include "tools/sampleproject/sampleproject.h"

namespace dxfexportform_test {

using kavro::exchange::Tfrmexpms;
using kavro::mainwindow::CommandAction;
using kavro::mainwindow::CommandId;

// The program is started in SetUp, so a test finds a running main form with the sample project on
// disk. The export itself is driven by exportVia, which answers both dialogs of one run.
class DxfExportFormTest : public MainFormFixture {
protected:
    void SetUp() override {
        // A fatal failure in the base SetUp returns from that function alone; the wrapper makes
        // this one stop as well.
        ASSERT_NO_FATAL_FAILURE(MainFormFixture::SetUp());
        MakeSampleProject(program.path());
        // The installed line-type table.
        std::filesystem::copy_file(std::string(KAVRO_SOURCE_DIR) + "/data/bin/linieacad.dxf",
                                   program.path() + "/bin/linieacad.dxf");
        // The panel and the window kinds are registered before start() builds the main form.
        kavro::mainwindow::RegisterProjectPanel();
        kavro::mainwindow::RegisterPointTableWindow();
        kavro::mainwindow::RegisterMapWindow();
        form = start();
        ASSERT_TRUE(form->Usable());
    }
    void TearDown() override {
        // The form goes first, while the panel registered for it and the base fixture's folder
        // still exist.
        form.reset();
        kavro::mainwindow::UnregisterProjectPanel();
        MainFormFixture::TearDown();
    }

    // Runs the menu item; `inDialog` acts on the export dialog, the file
    // dialog gets `file`.
    void exportVia(const std::function<void(Tfrmexpms&)>& inDialog, const std::string& file) {
        QAction* item = CommandAction(*form, CommandId::AutoCadDXF1);
        ASSERT_NE(item, nullptr);
        // An assertion here leaves the helper, not the test that called it, so the tests look at
        // dialogSeen or at the written file afterwards.
        ASSERT_TRUE(item->isEnabled()) << "a map window is active";
        // trigger() does not return until the export dialog is closed, so the answer is queued
        // beforehand and runs in the dialog's event loop. Capturing by reference is enough because
        // both timers fire before trigger() returns.
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<Tfrmexpms*>(QApplication::activeModalWidget());
            if (!d) return;
            dialogSeen = true;
            inDialog(*d);
            // Queued before the click for the same reason one level down: click() stays busy while
            // the file dialog is open, and this runs in that dialog's loop.
            QTimer::singleShot(0, [&] {
                auto* f = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                if (!f) return;
                fileDialogFilters = f->nameFilters().join(";;").toStdString();
                f->selectFile(QString::fromStdString(file));
                QMetaObject::invokeMethod(f, "accept");
            });
            d->BitBtn1->click();
        });
        item->trigger();
    }

    std::unique_ptr<TMainForm> form;
    bool dialogSeen = false;
    std::string fileDialogFilters;
};

TEST_F(DxfExportFormTest, MenuItemWritesTheMapAsADrawing) {
    kavro::mainwindow::TMapForm* map =
        kavro::mainwindow::OpenMapWindow(*form, ProjectsDir + "/" + SampleProjectName, SampleTableName);
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map->Content(), nullptr);

    // What the map holds, read through the table the window shows.
    std::set<std::string> layerNames;
    int points = 0, objects = 0;
    {
        auto table = ProjectTableList->AcquireTable(SampleTableName);
        ASSERT_TRUE(table);
        // A second cursor on the same table, so that walking through it does not move the current
        // row of the one the window uses.
        kavro::db::Table opis = table->Opis.openAnother(kavro::db::OpenMode::ReadOnly);
        std::set<std::int64_t> numbers;
        for (opis.first(); opis.hasCurrent() && !opis.eof(); opis.next()) {
            numbers.insert(opis["Nr"].asInteger());
            // Layer 1 is left out of the names but its number is kept, so points lying on it still
            // count as points with a known layer.
            if (opis["Nr"].asInteger() != 1) layerNames.insert(opis["Nazwa"].asString());
        }
        kavro::db::Table p = table->Points.openAnother(kavro::db::OpenMode::ReadOnly);
        // Adds 1 for a point with both coordinates below 1e20 and a layer number found above,
        // otherwise 0. A point with x = 1e30, or on a layer missing from the list, adds nothing.
        for (p.first(); p.hasCurrent() && !p.eof(); p.next())
            points += p["x"].asFloat() < 1e20 && p["y"].asFloat() < 1e20 && numbers.count(p["warstwa"].asInteger());
        objects = static_cast<int>(table->O.openAnother(kavro::db::OpenMode::ReadOnly).recordCount());
    }
    // Without points and objects in the sample the comparisons further down would prove nothing.
    ASSERT_GT(points, 0);
    ASSERT_GT(objects, 0);

    const std::string out = program.path() + "/rysunki/mapa.dxf";
    std::filesystem::create_directories(program.path() + "/rysunki");
    std::string caption;
    int rows = 0;
    exportVia(
        [&](Tfrmexpms& d) {
            caption = d.windowTitle().toStdString();
            rows = d.grid->rowCount();
            d.chkexpsiat->setChecked(false);
        },
        out);
    ASSERT_TRUE(dialogSeen);
    EXPECT_EQ(caption, "Eksport do Auto Cad'a");
    // The grid has one row more than there are named layers, so three names would give four rows.
    EXPECT_EQ(rows, static_cast<int>(layerNames.size()) + 1);
    EXPECT_EQ(fileDialogFilters, "Pliki DXF (*.DXF *.dxf)");
    ASSERT_TRUE(std::filesystem::exists(out)) << "the drawing was written";
    // The streamed text is evaluated on failure alone, so front() is not called on an empty list.
    EXPECT_TRUE(ui.shown().empty()) << ui.shown().front().message.text;

    using namespace dxf_test;
    const Pairs pairs = pairsOf(readBytes(out));
    ASSERT_GT(pairs.size(), 10u);
    // A DXF file closes with the pair 0, EOF; finding it last shows that writing reached the end.
    EXPECT_EQ(pairs.back(), (std::pair<int, std::string>{0, "EOF"}));
    std::set<std::string> layers;
    int ltypes = 0;
    for (const Entity& e : entitiesOf(pairs, "TABLES")) {
        // Group code 2 holds the name of a table entry. Layer "0" is the standard layer of the
        // format and not one of the map's, so it is set aside.
        if (e.type == "LAYER" && e.get(2) != "0") layers.insert(e.get(2));
        ltypes += e.type == "LTYPE";
    }
    EXPECT_GT(ltypes, 1) << "the installed line types";
    std::set<std::string> expected;
    // The map's names pass through the exporter's own conversion before they are compared, so a
    // name changed to suit the format still matches.
    for (const std::string& n : layerNames) expected.insert(kavro::dxf::DxfLayerName(n, true));
    EXPECT_EQ(layers, expected);
    const auto entities = entitiesOf(pairs, "ENTITIES");
    EXPECT_EQ(count(entities, "POINT"), points);
    EXPECT_GT(count(entities, "POLYLINE") + count(entities, "CIRCLE") + count(entities, "ARC"), 0) << "the objects";

    // The settings of the run: the grid box is not stored, the rows and the
    // folder are; the next opening starts there.
    TBigIniFile ini(ProgramBinFile("export.ini"));
    // The folder is stored without the file name and with a closing slash.
    EXPECT_EQ(ini.ReadString("sciezka", "dxf", ""), program.path() + "/rysunki/");
    EXPECT_TRUE(ini.SectionExists("warstwy_dxf"));

    std::string second = program.path() + "/rysunki/druga.dxf";
    exportVia(
        [&](Tfrmexpms& d) {
            // Only the first layer row stays selected.
            d.grid->setFocus();
            d.grid->setCurrentCell(0, 1);
            auto* menu = d.mnuzaz;
            for (QAction* a : menu->actions())
                if (a->text() == "&Odznacz wszystkie") a->trigger();
            ASSERT_GT(d.grid->rowCount(), 1);
            // The press goes to the viewport, which is the widget that receives mouse events in an
            // item view. It lands 5 pixels from the left edge at the height of row 1, and the
            // check state below confirms that it hit the box.
            const QRect cell = d.grid->visualItemRect(d.grid->item(1, 0));
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, cell.center().y()),
                              d.grid->viewport()->mapToGlobal(QPointF(5, cell.center().y())), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(d.grid->viewport(), &press);
            EXPECT_EQ(d.grid->item(1, 0)->checkState(), Qt::Checked);
        },
        second);
    ASSERT_TRUE(std::filesystem::exists(second));
    const auto fewer = entitiesOf(pairsOf(readBytes(second)), "ENTITIES");
    // Fewer points than in the first run shows that the choice of rows limits the points too, not
    // just the objects.
    EXPECT_LT(count(fewer, "POINT"), points) << "one layer only";
    TBigIniFile again(ProgramBinFile("export.ini"));
    int selected = 0;
    TStrings keys;
    again.ReadSection("warstwy_dxf", keys);
    // A value beginning with 't' marks a selected row. A missing or empty value yields a null
    // character here and adds 0, so the sum is the number of rows left ticked.
    for (const std::string& k : keys) selected += again.ReadString("warstwy_dxf", k, "")[0] == 't';
    EXPECT_EQ(selected, 1);
}

}  // namespace dxfexportform_test
