// EWMAPA files as a surveyor reaches them on the sample project: the map
// window of "pomiar", Plik > Eksport > "&EWMapa" with file names and a code
// pair typed in the grids, a folder chosen; then a new table's map, Plik >
// Import > "&EWMapa" of the point file and of the parcel file, the land-use
// recoding typed the same way; the program started again finds the map
// consistent.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/maptables.h"
#include "core/store/pointtable.h"
#include "core/store/testsupport/mapconsistency.h"
#include "exchange/export/window/Tfrmexpms.h"
#include "exchange/ewmapa/window/Tfrmimport.h"
#include "exchange/handheld/window/handhelddialogs.h"
#include "map/legend/Tfrmlegendaf.h"
#include "map/legend/layernode.h"
#include "project/tree/treemodel.h"
#include "shell/mainwindow/legenddock.h"
#include "platform/db/table.h"
#include "settings/paths.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/mapform.h"
#include "shell/mainwindow/pointtableform.h"
#include "shell/mainwindow/projectdock.h"
#include "shell/mainwindow/tests/mainform_fixture.h"
#include "tools/sampleproject/sampleproject.h"

namespace ewmapaform_test {

using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::db::Value;
using kavro::exchange::Tfrmexpms;
using kavro::mainwindow::CommandAction;
using kavro::mainwindow::CommandId;

// The titles of the import progress windows shown while it is installed.
struct ProgressWindowsShown : QObject {
    std::vector<std::string> titles;
    // Installed on the application, this sees the events of all its objects and picks the progress
    // window by its object name. Returning false lets the event go on to its receiver, so the
    // filter changes nothing.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show && o->objectName() == "frmsigi")
            titles.push_back(static_cast<QWidget*>(o)->windowTitle().toStdString());
        return false;
    }
};

class EwmapaFormTest : public MainFormFixture {
protected:
    void SetUp() override {
        // Stops here when the base fixture fails; the steps below need its program folder.
        ASSERT_NO_FATAL_FAILURE(MainFormFixture::SetUp());
        MakeSampleProject(program.path());
        kavro::mainwindow::RegisterProjectPanel();
        kavro::mainwindow::RegisterPointTableWindow();
        kavro::mainwindow::RegisterMapWindow();
        form = start();
        ASSERT_TRUE(form->Usable());
    }
    void TearDown() override {
        // The main form is destroyed before its panel is unregistered and the base fixture clears
        // up.
        form.reset();
        kavro::mainwindow::UnregisterProjectPanel();
        MainFormFixture::TearDown();
    }
    static std::string project() { return ProjectsDir + "/" + SampleProjectName; }

    // Answers the next file dialog with `path` (a folder or a file).
    void answerFileDialog(const std::string& path) {
        // Must be the last thing queued before the step that opens the dialog: a zero timer fires
        // at the next event processing, and if another window is in front then, it returns without
        // answering. The path is captured by value because the caller's string may be gone by that
        // time.
        QTimer::singleShot(0, [this, path] {
            auto* f = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!f) return;
            // Counts the dialogs really answered, so a test can tell one question from none or
            // several.
            ++fileDialogs;
            captions.push_back(f->windowTitle().toStdString());
            // In folder mode the dialog returns its current directory, so moving there is the
            // answer; otherwise a file is selected.
            if (f->fileMode() == QFileDialog::Directory) f->setDirectory(QString::fromStdString(path));
            else f->selectFile(QString::fromStdString(path));
            QMetaObject::invokeMethod(f, "accept");
        });
    }

    // Types `text` key by key into the grid's current cell, then `end`.
    static void typeCell(QTableWidget* g, const QString& text, Qt::Key end) {
        g->setFocus();
        // The receiver is looked up again for each key, since it changes on the way: for "12" the
        // 1 goes to the grid and opens the cell's editor, and the 2 goes to that editor.
        const auto target = [g]() -> QWidget* {
            // Qt may delete a closed editor a little later, so one left over can still be found
            // among the children; being visible marks the open one.
            for (QLineEdit* e : g->viewport()->findChildren<QLineEdit*>())
                if (e->isVisible()) return e;
            return g;
        };
        for (QChar ch : text) {
            QTest::keyClicks(target(), QString(ch));
            // Lets the editor open and take the character before the next one is sent.
            QApplication::processEvents();
        }
        QTest::keyClick(target(), end);
        QApplication::processEvents();
    }

    // Finds the first row whose column 1 holds exactly this name, or -1.
    static int rowNamed(QTableWidget* g, const QString& name) {
        for (int r = 0; r < g->rowCount(); ++r)
            if (g->item(r, 1)->text() == name) return r;
        return -1;
    }

    std::int64_t rows(const std::string& table, const std::string& file) {
        // Reads the table through the program's shared list, with a cursor of its own. "points"
        // and "o" choose their tables, other names fall through to the texts, and -1 means that
        // the table could not be acquired.
        auto t = ProjectTableList->AcquireTable(table);
        if (!t) return -1;
        if (file == "points") return t->Points.openAnother(OpenMode::ReadOnly).recordCount();
        if (file == "o") return t->O.openAnother(OpenMode::ReadOnly).recordCount();
        return t->N.openAnother(OpenMode::ReadOnly).recordCount();
    }

    static std::string bytes(const std::string& path) {
        // Opened in binary so that CR LF stays as written. A missing file gives an empty string,
        // so a caller's check for emptiness also covers a file that was never made.
        std::ifstream f(path, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }

    std::unique_ptr<TMainForm> form;
    int fileDialogs = 0;
    std::vector<std::string> captions;
};

TEST_F(EwmapaFormTest, ExportByTypedNamesThenImportIntoANewTable) {
    // Every point of the sample marked; the first one's code sent as "80 T".
    std::string firstCode;
    std::int64_t marked = 0;
    {
        auto t = ProjectTableList->AcquireTable(SampleTableName);
        ASSERT_TRUE(t);
        Table p = t->Points.openAnother();
        for (p.first(); p.hasCurrent() && !p.eof(); p.next()) {
            // Helper points and points without a coordinate are passed over, so `marked` is the
            // number of lines expected in the point file later on.
            if (p["pomoc"].asInteger() == kavro::store::HelperPointMark || !(p["X"].asFloat() < kavro::store::NoValue))
                continue;
            p.edit();
            p.field("Ozn").setBool(true);
            p.post();
            ++marked;
            const std::string code = t->GetCodeText(static_cast<std::int32_t>(p["Kod"].asInteger()));
            // Kept from the first marked point whose code has a text; the code table is later
            // filled in for this one.
            if (firstCode.empty()) firstCode = code;
        }
    }
    // An unmarked sample or one without codes would leave nothing to export or recode.
    ASSERT_GT(marked, 0);
    ASSERT_FALSE(firstCode.empty());
    kavro::mainwindow::TMapForm* map = kavro::mainwindow::OpenMapWindow(*form, project(), SampleTableName);
    ASSERT_NE(map, nullptr);
    const std::string out = program.path() + "/ewmapa";
    std::filesystem::create_directories(out);

    bool dialogSeen = false;
    std::string afterEnter, afterTab;
    QAction* exportItem = CommandAction(*form, CommandId::EWMapa1);
    ASSERT_NE(exportItem, nullptr);
    ASSERT_TRUE(exportItem->isEnabled());
    // Runs inside the modal export dialog while trigger() is waiting. Positions and results are
    // noted into local variables, as the dialog is gone when trigger() returns.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<Tfrmexpms*>(QApplication::activeModalWidget());
        if (!d) return;
        dialogSeen = true;
        // Key events are meant for a focused editor, so the dialog is made the active window
        // first.
        d->activateWindow();
        // "Plik EwMapy" of the points row, then of the parcel layer's row.
        d->grid->setCurrentCell(0, 5);
        typeCell(d->grid, "pkt.txt", Qt::Key_Return);
        // Records where Enter left the cursor: from row 0, column 5 it should have gone down to
        // row 1 in the same column.
        afterEnter = std::to_string(d->grid->currentRow()) + "," + std::to_string(d->grid->currentColumn());
        const int parcels = rowNamed(d->grid, QString::fromUtf8("Działki"));
        d->grid->setCurrentCell(parcels, 5);
        typeCell(d->grid, "dz.txt", Qt::Key_Tab);
        // The code page: the first point's code and its EWMAPA code.
        d->page1->setCurrentWidget(d->tab_plik);
        d->gridkody_ew->setCurrentCell(0, 1);
        // In the code grid Tab leads from the code to its value in the next column, and Enter on
        // the value leads to the code of the next entry, which is why "1,1" is expected.
        typeCell(d->gridkody_ew, QString::fromStdString(firstCode), Qt::Key_Tab);
        typeCell(d->gridkody_ew, "80 T", Qt::Key_Return);
        afterTab = std::to_string(d->gridkody_ew->currentRow()) + "," + std::to_string(d->gridkody_ew->currentColumn());
        // Queued after the typing because typeCell() processes events; queued earlier, the timer
        // would fire with the export dialog still in front and leave the folder question
        // unanswered.
        answerFileDialog(out);
        d->BitBtn1->click();
    });
    exportItem->trigger();
    ASSERT_TRUE(dialogSeen);
    EXPECT_EQ(afterEnter, "1,5") << "Enter stores the name and moves to the next row's file";
    EXPECT_EQ(afterTab, "1,1") << "past the value the next entry's code";
    // Two files are written but the folder is asked for once.
    ASSERT_EQ(captions.size(), 1u);
    EXPECT_EQ(captions[0], "Wybierz katalog exportu");
    const std::string points = bytes(out + "/pkt.txt");
    const std::string parcels = bytes(out + "/dz.txt");
    // Looks for the typed code inside a whole line ending, so the recoding and the CR LF are
    // checked together.
    EXPECT_NE(points.find("  80 T N  7 _\r\n"), std::string::npos) << points.substr(0, 200);
    // One line feed for each marked point, which also shows that unmarked ones were left out.
    EXPECT_EQ(std::count(points.begin(), points.end(), '\n'), marked);
    ASSERT_FALSE(parcels.empty());
    // Counted over the whole map by object type. It is compared with the number of objects in the
    // new table after the parcel file has been read back.
    const std::int64_t sampleParcels = [&] {
        auto t = ProjectTableList->AcquireTable(SampleTableName);
        Table o = t->O.openAnother(OpenMode::ReadOnly);
        std::int64_t n = 0;
        for (o.first(); o.hasCurrent() && !o.eof(); o.next()) n += o["Typ"].asString() == "d";
        return n;
    }();
    ASSERT_GT(sampleParcels, 0);

    // A new table with a map of two layers, its map window.
    ASSERT_TRUE(CreatePointTable(project(), "nowa"));
    // The folder has to exist before CreateMapTables puts the map's files in it.
    std::filesystem::create_directories(project() + "/nowa.map");
    ASSERT_TRUE(CreateMapTables(project(), "nowa"));
    {
        // The layers are written before the map window is opened, and the table is closed at the
        // end of this block, so the window finds them complete.
        Table opis = Table::open(project() + "/nowa.map/opis.db");
        // Layer 2 is of kind "u" and takes the parcel file later on; layer 1 has no kind. The
        // number also serves as the layer's place in the order.
        for (auto [nr, name, kind] : {std::tuple{1, "Warstwa_zerowa", ""}, std::tuple{2, "Użytki", "u"}}) {
            opis.append();
            opis.field("Nr").setInteger(nr);
            opis.field("Nazwa").setString(name);
            opis.field("Widoczna").setBool(true);
            opis.field("Typ_w").setString(kind);
            opis.field("Kolej").setInteger(nr);
            opis.field("Typ_lini").setInteger(257);
            opis.post();
        }
    }
    kavro::mainwindow::TMapForm* second = kavro::mainwindow::OpenMapWindow(*form, project(), "nowa");
    ASSERT_NE(second, nullptr);
    QAction* importItem = CommandAction(*form, CommandId::EWMapa2);
    ASSERT_NE(importItem, nullptr);
    ASSERT_TRUE(importItem->isEnabled());

    // The points row chosen by F5, the point file.
    dialogSeen = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<Tfrmexpms*>(QApplication::activeModalWidget());
        if (!d) return;
        dialogSeen = true;
        d->activateWindow();
        d->grid->setFocus();
        d->grid->setCurrentCell(0, 1);
        QTest::keyClick(d->grid, Qt::Key_F5);
        // Nothing in this test sets the button: choosing the points row with F5 has to switch the
        // kind of import.
        EXPECT_TRUE(d->ewKinds[0]->isChecked());
        answerFileDialog(out + "/pkt.txt");
        d->BitBtn1->click();
    });
    // Stays installed over both imports, so the list must be empty after the point file and hold
    // one title after the parcel file.
    ProgressWindowsShown progressWindows;
    qApp->installEventFilter(&progressWindows);
    importItem->trigger();
    ASSERT_TRUE(dialogSeen);
    // The table was empty, so its row count is the number of points that made the whole trip out
    // and back.
    EXPECT_EQ(rows("nowa", "points"), marked);
    EXPECT_TRUE(progressWindows.titles.empty()) << "the point file has no progress window";

    // The land-use layer, the parcel file, a recoding pair typed in.
    std::vector<kavro::exchange::LandUseRecoding> typed;
    // Cleared so that the answer given to the previous dialog does not pass for this one.
    dialogSeen = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<Tfrmexpms*>(QApplication::activeModalWidget());
        if (!d) return;
        dialogSeen = true;
        d->activateWindow();
        d->grid->setFocus();
        const int useRow = rowNamed(d->grid, QString::fromUtf8("Użytki"));
        d->grid->setCurrentCell(useRow, 1);
        QTest::keyClick(d->grid, Qt::Key_F5);
        d->page1->setCurrentWidget(d->tab_par);
        // In this grid Enter and Tab both go on to the next cell and from the second column to the
        // next row. The four entries therefore fill (0,0), (0,1), (1,0) and (1,1), that is 12 to R
        // and 13 to Ps.
        d->gridew->setCurrentCell(0, 0);
        typeCell(d->gridew, "12", Qt::Key_Return);
        typeCell(d->gridew, "R", Qt::Key_Return);
        typeCell(d->gridew, "13", Qt::Key_Tab);
        typeCell(d->gridew, "Ps", Qt::Key_Tab);
        // Taken while the dialog still exists; the pairs are checked after it has closed.
        typed = d->LandUse();
        d->chkprzekodowanie->setChecked(true);
        answerFileDialog(out + "/dz.txt");
        d->BitBtn1->click();
    });
    importItem->trigger();
    // Removed as soon as the second import is over, so no later window is added to the titles.
    qApp->removeEventFilter(&progressWindows);
    ASSERT_TRUE(dialogSeen);
    EXPECT_EQ(progressWindows.titles, std::vector<std::string>{"Importuje .."});
    // At least two, since the list may also return rows that were not typed in; the first two are
    // then compared.
    ASSERT_GE(typed.size(), 2u);
    EXPECT_EQ(typed[0].From, "12");
    EXPECT_EQ(typed[0].To, "R");
    EXPECT_EQ(typed[1].From, "13");
    EXPECT_EQ(typed[1].To, "Ps");
    EXPECT_EQ(rows("nowa", "o"), sampleParcels);
    // Vertices with numbers are matched to the points read from the first file, so the count must
    // not fall; it may grow by vertices that had no match.
    EXPECT_GE(rows("nowa", "points"), marked) << "the numbered vertices are the points read before";

    // The program started again: the map consistent.
    form.reset();
    // Dropped after the form, so that the reopened map comes from the files and not from tables
    // still in memory.
    ProjectTableList.reset();
    form = start();
    ASSERT_TRUE(form->Usable());
    kavro::mainwindow::TMapForm* again = kavro::mainwindow::OpenMapWindow(*form, project(), "nowa");
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again->Content(), nullptr);
    EXPECT_EQ(kavro::store::testing::MapConsistencyFaults(again->Content()->Controller().Table()),
              std::vector<std::string>{});
    EXPECT_EQ(rows("nowa", "o"), sampleParcels);
}

// Eksport > "InRoads": the parcel layer's objects as point lists, each
// closed one ended by its first point again in four fields.
TEST_F(EwmapaFormTest, InRoadsPointListsOfTheChosenLayer) {
    kavro::mainwindow::TMapForm* map = kavro::mainwindow::OpenMapWindow(*form, project(), SampleTableName);
    ASSERT_NE(map, nullptr);
    QAction* item = CommandAction(*form, CommandId::InRoads1);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    const std::string out = program.path() + "/inroads";
    std::filesystem::create_directories(out);
    bool dialogSeen = false;
    std::string title;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<Tfrmexpms*>(QApplication::activeModalWidget());
        if (!d) return;
        dialogSeen = true;
        title = d->windowTitle().toStdString();
        d->activateWindow();
        // Just the parcel layer is given a file name, and only that file is read below.
        d->grid->setCurrentCell(rowNamed(d->grid, QString::fromUtf8("Działki")), 5);
        typeCell(d->grid, "dz.txt", Qt::Key_Return);
        answerFileDialog(out);
        d->BitBtn1->click();
    });
    item->trigger();
    ASSERT_TRUE(dialogSeen);
    EXPECT_EQ(title, "Eksport do InRoads");
    // The closed objects of the layer, counted in the table.
    std::int64_t closed = 0;
    {
        auto t = ProjectTableList->AcquireTable(SampleTableName);
        ASSERT_TRUE(t);
        std::int64_t nr = -1;
        Table opis = t->Opis.openAnother(OpenMode::ReadOnly);
        // The dialog knows the layer by name but the objects store its number, so the number is
        // looked up first.
        for (opis.first(); opis.hasCurrent() && !opis.eof(); opis.next())
            if (opis["Nazwa"].asString() == "Działki") nr = opis["Nr"].asInteger();
        Table o = t->O.openAnother(OpenMode::ReadOnly);
        // Adds 1 for an object on this layer whose type is one of d, z or u.
        for (o.first(); o.hasCurrent() && !o.eof(); o.next())
            closed += o["Warstwa"].asInteger() == nr && std::string("dzu").find(o["Typ"].asString()) != std::string::npos;
    }
    ASSERT_GT(closed, 0);
    std::istringstream lines(bytes(out + "/dz.txt"));
    std::int64_t firsts = 0, ends = 0;
    // getline removes the line feed and leaves the carriage return, which is checked and then cut
    // off before the fields are split at white space.
    for (std::string line; std::getline(lines, line);) {
        ASSERT_FALSE(line.empty());
        EXPECT_EQ(line.back(), '\r');
        line.pop_back();
        std::istringstream fields(line);
        std::vector<std::string> f;
        for (std::string v; fields >> v;) f.push_back(v);
        ASSERT_TRUE(f.size() == 4 || f.size() == 5) << line;
        // Four fields are the repeated first point that ends an object; with five, the last is 1
        // for the first point of an object and 0 for the others. A parcel of four vertices gives
        // five lines: one with 1, three with 0 and one of four fields.
        if (f.size() == 4) {
            ++ends;
        } else if (f[4] == "1") {
            ++firsts;
        } else {
            EXPECT_EQ(f[4], "0") << line;
        }
    }
    // Both counts must equal the number of closed objects: an object without its closing line
    // shows in the first, one without a start in the second.
    EXPECT_EQ(ends, closed);
    EXPECT_EQ(firsts, closed);
}

// "&Nobel": every row chosen, the files in the program's export folder, the
// layers' objects one after another in one file.
TEST_F(EwmapaFormTest, NobelFilesGoToTheExportFolder) {
    kavro::mainwindow::TMapForm* map = kavro::mainwindow::OpenMapWindow(*form, project(), SampleTableName);
    ASSERT_NE(map, nullptr);
    QAction* item = CommandAction(*form, CommandId::Nobel1);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    bool dialogSeen = false;
    std::string pointsTarget, layerTarget;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<Tfrmexpms*>(QApplication::activeModalWidget());
        if (!d) return;
        dialogSeen = true;
        // The file names are read from the grid as the dialog proposes them, nothing being typed.
        // No folder question is answered either, as the files go to a fixed place.
        pointsTarget = d->grid->item(0, 5)->text().toStdString();
        layerTarget = d->grid->item(1, 5)->text().toStdString();
        d->BitBtn1->click();
    });
    item->trigger();
    ASSERT_TRUE(dialogSeen);
    const std::string folder = ProgramDir + "/export/";
    const std::string points = bytes(folder + pointsTarget), objects = bytes(folder + layerTarget);
    ASSERT_FALSE(points.empty()) << folder + pointsTarget;
    // 177 characters and two for the line ending make 179, so three points fill 537 bytes and the
    // remainder is 0. One line of another length would normally upset this.
    EXPECT_EQ(points.size() % 179, 0u) << "lines of 177 characters and CR LF";
    EXPECT_NE(objects.find("223\r\n**\r\n"), std::string::npos);
}

// Import > "EWMapa - wektory": a GW file's layer, segments and text reach the
// map of the active window.
TEST_F(EwmapaFormTest, GwVectorsReadIntoTheActiveMap) {
    kavro::mainwindow::TMapForm* map = kavro::mainwindow::OpenMapWindow(*form, project(), SampleTableName);
    ASSERT_NE(map, nullptr);
    const std::string file = program.path() + "/wektory.txt";
    // One heading, two segments that meet at 5600020, 7500020, and one text. The stream is a
    // temporary, closed at the end of the statement, so the file is complete before the import
    // opens it.
    std::ofstream(file, std::ios::binary) << "**\r\nGranice GW\r\ns s 5600010 7500010 5600020 7500020 0\r\n"
                                             "s s 5600020 7500020 5600030 7500010 0\r\n"
                                             "t 5600015 7500015 2.5 0 x \"GW\" end\r\n";
    // Counted before the import, as the sample map has objects and texts of its own.
    const std::int64_t objects = rows(SampleTableName, "o"), texts = rows(SampleTableName, "n");
    QAction* item = CommandAction(*form, CommandId::TBItem19);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    answerFileDialog(file);
    item->trigger();
    EXPECT_EQ(fileDialogs, 1);
    // Each "s" line becomes one object and the "t" line one text, so the map grows by 2 and 1.
    EXPECT_EQ(rows(SampleTableName, "o"), objects + 2);
    EXPECT_EQ(rows(SampleTableName, "n"), texts + 1);
    auto t = ProjectTableList->AcquireTable(SampleTableName);
    Table opis = t->Opis.openAnother(OpenMode::ReadOnly);
    bool found = false;
    // Walks through all the layers and keeps a match once found, wherever the new layer stands in
    // the list.
    for (opis.first(); opis.hasCurrent() && !opis.eof(); opis.next()) found |= opis["Nazwa"].asString() == "Granice GW";
    EXPECT_TRUE(found);
    EXPECT_EQ(kavro::store::testing::MapConsistencyFaults(*t), std::vector<std::string>{});
}

// "Pocket Kavro" out of the sample map with the layers chosen by the keypad
// and F5, and back into a new table, the first file layer sent to a layer
// typed in the import grid.
TEST_F(EwmapaFormTest, PocketKavroOutAndBack) {
    kavro::mainwindow::TMapForm* map = kavro::mainwindow::OpenMapWindow(*form, project(), SampleTableName);
    ASSERT_NE(map, nullptr);
    const std::string out = program.path() + "/mapa.ptv";
    QAction* exportItem = CommandAction(*form, CommandId::TBItem16);
    ASSERT_NE(exportItem, nullptr);
    ASSERT_TRUE(exportItem->isEnabled());
    std::vector<bool> ticks;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<kavro::exchange::handheld::Tpocket_kavro_dlg*>(QApplication::activeModalWidget());
        if (!d) return;
        d->activateWindow();
        d->grid->setFocus();
        // Sent with the keypad modifier, which tells these keys from the ones in the main block.
        // After them F5 turns round the current row alone.
        QTest::keyClick(d->grid, Qt::Key_Minus, Qt::KeypadModifier);     // none
        QTest::keyClick(d->grid, Qt::Key_Asterisk, Qt::KeypadModifier);  // all
        d->grid->setCurrentCell(rowNamed(d->grid, QString::fromUtf8("Działki")), 1);
        QTest::keyClick(d->grid, Qt::Key_F5);  // all but the parcels
        for (const auto& r : d->Rows()) ticks.push_back(r.Ticked);
        // The field may already hold a path, and typed keys would be added to it. The target is
        // typed here, so no file dialog follows.
        d->lmd_dir->clear();
        QTest::keyClicks(d->lmd_dir, QString::fromStdString(out));
        d->BitBtn1->click();
    });
    exportItem->trigger();
    ASSERT_GE(ticks.size(), 2u);
    // Exactly one row is off, which shows that F5 changed the parcel row and no other.
    EXPECT_EQ(std::count(ticks.begin(), ticks.end(), false), 1);
    const std::string file = bytes(out);
    ASSERT_FALSE(file.empty());
    // \xB3 is the letter "ł" in Windows-1250, so the name is searched for in the one-byte form
    // used in the file.
    EXPECT_EQ(file.find("=Dzia\xB3ki;"), std::string::npos) << "the unticked layer is not written";
    EXPECT_NE(file.find("[Points]\r\n"), std::string::npos);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"Eksport zakończony!"});
    // The choice and the file kept for next time.
    const std::string ini = bytes(ProgramDir + "/bin/export.ini"), last = bytes(ProgramDir + "/bin/exporty.ini");
    EXPECT_NE(ini.find("[warstwy_pocket_kavro]"), std::string::npos);
    // The settings file may hold the name in either encoding, so both are accepted; "n" marks the
    // layer that was not ticked.
    EXPECT_TRUE(ini.find("Dzia\xB3ki=n|") != std::string::npos || ini.find("Działki=n|") != std::string::npos) << ini;
    EXPECT_NE(last.find("mapa.ptv"), std::string::npos);

    ASSERT_TRUE(CreatePointTable(project(), "nowa"));
    // Made before the map tables that go into it. No layers are added here, so those found after
    // the import were brought in by it or made with the tables.
    std::filesystem::create_directories(project() + "/nowa.map");
    ASSERT_TRUE(CreateMapTables(project(), "nowa"));
    kavro::mainwindow::TMapForm* second = kavro::mainwindow::OpenMapWindow(*form, project(), "nowa");
    ASSERT_NE(second, nullptr);
    QAction* importItem = CommandAction(*form, CommandId::tb_imp_pocket_kavro);
    ASSERT_NE(importItem, nullptr);
    ASSERT_TRUE(importItem->isEnabled());
    std::vector<std::string> targets;
    QTimer::singleShot(0, [&] {
        auto* f = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!f) return;
        f->selectFile(QString::fromStdString(out));
        // The import dialog opens after the file dialog closes but still within the same
        // trigger(), so its answer is queued before the accept.
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<kavro::exchange::handheld::Timp_pocket_dlg*>(QApplication::activeModalWidget());
            if (!d) return;
            d->activateWindow();
            d->XDBGrid1->setCurrentCell(0, 2);
            d->XDBGrid1->setFocus();
            // F2 opens the editor on the proposed layer name, and selecting it all lets the first
            // typed letter replace it; otherwise "Cel" might be added to the old text.
            QTest::keyClick(d->XDBGrid1, Qt::Key_F2);
            QApplication::processEvents();
            for (QLineEdit* e : d->XDBGrid1->viewport()->findChildren<QLineEdit*>())
                if (e->isVisible()) e->selectAll();
            typeCell(d->XDBGrid1, "Cel", Qt::Key_Return);
            // Read before the click, which closes the dialog.
            targets = d->Targets();
            d->BitBtn1->click();
        });
        QMetaObject::invokeMethod(f, "accept");
    });
    importItem->trigger();
    ASSERT_FALSE(targets.empty());
    EXPECT_EQ(targets[0], "Cel");
    auto t = ProjectTableList->AcquireTable("nowa");
    ASSERT_TRUE(t);
    std::vector<std::string> layers;
    {
        Table opis = t->Opis.openAnother(OpenMode::ReadOnly);
        for (opis.first(); opis.hasCurrent() && !opis.eof(); opis.next()) layers.push_back(opis["Nazwa"].asString());
    }
    // The typed name was checked in the dialog above; this shows that a layer of that name really
    // exists in the map.
    EXPECT_NE(std::find(layers.begin(), layers.end(), "Cel"), layers.end());
    const std::size_t pts = file.find("PtsCount=");
    ASSERT_NE(pts, std::string::npos);
    // The expected number comes from the exported file itself. The key "PtsCount=" is 9 characters
    // long and stoll stops at the first character that is not a digit, so "PtsCount=12" followed
    // by CR LF gives 12.
    EXPECT_EQ(rows("nowa", "points"), std::stoll(file.substr(pts + 9)));
    EXPECT_GT(rows("nowa", "o"), 0);
    EXPECT_EQ(kavro::store::testing::MapConsistencyFaults(*t), std::vector<std::string>{});
}

// The legend's "Importuj z ... > Działki EwMapa" of the parcel layer: the
// wizard reads a parcel file, the staged number is typed over in its list,
// the parcel lands on the layer with that label.
TEST_F(EwmapaFormTest, TheLegendsParcelWizard) {
    kavro::mainwindow::TMapForm* map = kavro::mainwindow::OpenMapWindow(*form, project(), SampleTableName);
    ASSERT_NE(map, nullptr);
    const std::string file = program.path() + "/dz.txt";
    // One parcel, 12/3, with its label point in the middle of a square of 10 by 10. The 5 is the
    // number of vertex lines that follow, the last repeating vertex 901 to close the outline, and
    // an empty line ends the record.
    std::ofstream(file, std::ios::binary) << std::string(16, ' ') + "12/3\r\n  5600015.00  7500015.00\r\n5\r\n" +
                                                 "                 901  5600010.00  7500010.00\r\n" +
                                                 "                 902  5600010.00  7500020.00\r\n" +
                                                 "                 903  5600020.00  7500020.00\r\n" +
                                                 "                 904  5600020.00  7500010.00\r\n" +
                                                 "                 901  5600010.00  7500010.00\r\n\r\n";
    CommandAction(*form, CommandId::itm_leg)->trigger();
    QApplication::processEvents();
    // Asked for after the events have run, so that the legend opened by the command is in place.
    kavro::legend::Tfrmlegendaf* legend = kavro::mainwindow::CurrentLegend();
    ASSERT_NE(legend, nullptr);
    auto t = ProjectTableList->AcquireTable(SampleTableName);
    std::int32_t parcels = -1;
    {
        Table opis = t->Opis.openAnother(OpenMode::ReadOnly);
        // LayerNode() takes the layer's number, so the number is found by name first; it stays -1
        // if there is no such layer.
        for (opis.first(); opis.hasCurrent() && !opis.eof(); opis.next())
            if (opis["Nazwa"].asString() == "Działki") parcels = static_cast<std::int32_t>(opis["Nr"].asInteger());
    }
    ASSERT_GT(parcels, 0);
    kavro::legend::TLayerNodeClass* node = legend->Tree().LayerNode(parcels);
    ASSERT_NE(node, nullptr);
    const std::int64_t objects = rows(SampleTableName, "o");
    bool ran = false, wizardSeen = false;
    // Queued before the action is run, as the wizard is modal and Run() does not return until it
    // is closed.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<kavro::exchange::ewmapa::Tfrmimport*>(QApplication::activeModalWidget());
        if (!d) return;
        wizardSeen = true;
        // The file is handed to the frame directly, so no file dialog has to be answered.
        d->frame->LoadFile(file);
        d->frame->rSpacja->setChecked(true);
        d->frame->CheckBox1->setChecked(false);
        d->frame->CheckBox2->setChecked(true);
        // The first step reads the file and brings up the list of staged objects; the second click
        // below, after the number has been changed, sends them to the map.
        d->bnext->click();
        QTableWidget* g = d->objects->DBGrid1;
        g->setCurrentCell(0, 0);
        QTest::keyClick(g, Qt::Key_F2);
        // The text is selected so that typing replaces 12/3 instead of adding to it.
        for (QLineEdit* e : g->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible()) e->selectAll();
        typeCell(g, "77/1", Qt::Key_Return);
        d->bnext->click();
    });
    // The action is found by its caption, and an entry without a handler is passed over. `ran`
    // tells a missing menu entry from a wizard that did not open.
    for (const auto& a : node->GetActions())
        if (a.Caption == "Działki EwMapa" && a.Execute) {
            kavro::project::TTreeModel::Run(a);
            ran = true;
        }
    ASSERT_TRUE(ran);
    EXPECT_TRUE(wizardSeen);
    EXPECT_EQ(rows(SampleTableName, "o"), objects + 1);
    Table n = t->N.openAnother(OpenMode::ReadOnly);
    bool labelled = false;
    // The label has to carry the typed 77/1; finding it shows that the edited list, not the number
    // in the file, was used.
    for (n.first(); n.hasCurrent() && !n.eof(); n.next()) labelled |= n["Napis"].asString() == "77/1";
    EXPECT_TRUE(labelled);
    EXPECT_EQ(kavro::store::testing::MapConsistencyFaults(*t), std::vector<std::string>{});
}

}  // namespace ewmapaform_test
