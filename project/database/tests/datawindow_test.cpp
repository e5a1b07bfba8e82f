// The data window and its dialogs on a small map: marks and the status bar,
// the display formats of areas, sorting, finding, the row timer's highlight,
// a point set's object commands, a set without Ozn, renumbering in grid
// order, and the data sets window's lists, structure and deletion.
#include <gtest/gtest.h>
#include <shapefil.h>
#include <sqlite3.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QImage>
#include <QLineSeries>
#include <QPainter>
#include <QCheckBox>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSpinBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QHeaderView>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "compute/terrain/window/TGLVisir_frm.h"
#include "compute/terrain/window/Trys3d_dlg.h"
#include "core/datasets/datasetchart.h"
#include "platform/ini/inifile.h"
#include "core/datasets/datasetfiles.h"
#include "core/datasets/oleobject.h"
#include "core/datasets/datasetmarks.h"
#include "core/datasets/tests/datasets_fixture.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "platform/testsupport/sanitizers.h"
#include "core/reports/markup.h"
#include "core/reports/rtfconvert.h"
#include "core/reports/tests/libreoffice.h"
#include "project/database/Tfrmexpdane.h"
#include "project/database/Tfrmole.h"
#include "project/database/TfrmJoinFields.h"
#include "project/database/TframeOutDane.h"
#include "project/database/externallink.h"
#include "project/database/Tfrmgrop.h"
#include "project/database/Tfrmimportdane.h"
#include "project/database/Tfrmprzegrop.h"
#include "project/database/Tfrmsql.h"
#include "project/database/Tfrmstzb.h"
#include "project/database/Tfrmwypelnijpole.h"
#include "shell/dialogs/Tfrmlipol2.h"
#include "project/database/Tfrmzbop.h"
#include "project/database/Twyk2_dlg.h"
#include "project/database/Twykres2_dlg.h"
#include "shell/dialogs/tests/widgettest.h"

namespace database_window_test {
namespace {

using datasets_test::DataSetFixture;
using kavro::database::DataWindowHooks;
using kavro::database::DataWindowOptions;
using kavro::database::Tfrmgrop;
using kavro::database::Tfrmzbop;
using kavro::db::FieldType;
using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::db::Value;
using kavro::testing::onModal;
using Ids = std::vector<std::int32_t>;

// Holds one data window at a time and records what it asks of its surroundings: highlighted
// elements, redraw requests and texts to insert on the map. Tests build the map's objects and sets
// first, open the window, drive it through its actions, then read the tables through handles of
// their own.
class DataWindowTest : public DataSetFixture {
protected:
    // The window goes before the base fixture ends, so it can't outlive what that fixture set up.
    // Deleting null does nothing, which covers tests that open no window; a test in which the
    // window is closed by the code it runs must set frame to null itself, or this would delete it
    // twice.
    void TearDown() override {
        delete frame;
        frame = nullptr;
        DataSetFixture::TearDown();
    }
    // Stores n line objects on the same two points, 1 and 2. The ids come back in storing order,
    // so o[i] stands for the i-th object wherever a test compares rows or marks.
    Ids storeLines(int layer, int n) {
        Ids ids;
        for (int i = 0; i < n; ++i) ids.push_back(storeObject('o', layer, {1, 2}));
        return ids;
    }
    // Opens the set of a layer of map T1 with hooks that record into the members below.
    // DataSetFrame is set before OpenDataSet, so code that finds the window through that global
    // sees the same one. The call overwrites frame without deleting an earlier window, so it fits
    // once into a test.
    Tfrmgrop* open(int layer, DataWindowOptions options = {}) {
        DataWindowHooks hooks;
        hooks.Highlight = [this](const std::string& table, std::int32_t l, std::int32_t id) {
            highlighted.push_back(table + ":" + std::to_string(l) + ":" + std::to_string(id));
        };
        hooks.Redraw = [this](const std::string&) { ++redraws; };
        hooks.InsertExternalTexts = [this](const std::string&, std::int32_t, const std::string& field, bool all,
                                           kavro::mapwindow::TOutDane&, kavro::mapwindow::ExternalDataset& ext) {
            // hooksInsert is looked up when the hook runs, not when the window is made, so a test
            // may set it after open(); while it is unset the call does nothing.
            if (hooksInsert) hooksInsert(field, all, ext);
        };
        frame = new Tfrmgrop(list(), "T1", options, hooks);
        DataSetFrame = frame;
        // With -1 no particular record is asked for; tests that need a certain record current on
        // opening pass its Id_o here instead.
        frame->OpenDataSet(-1, "T1", layer);
        return frame;
    }
    // Moves the grid's current cell. The column matters as much as the row: sorting, filling,
    // copying and renumbering work on the column that is current.
    void select(int row, int column = 0) { frame->Grid()->setCurrentIndex(frame->Model()->index(row, column)); }
    std::string status(int panel) const { return frame->Status(panel)->text().toStdString(); }
    // Ids of the objects marked in the map's own object table. It reads the table through a new
    // read-only handle, so it shows what was written there and not what the grid displays; a row
    // marked in the set alone does not appear.
    Ids markedObjects() {
        Ids out;
        Table o = Table::open(mapFile("o"), OpenMode::ReadOnly);
        for (o.first(); o.hasCurrent() && !o.eof(); o.next())
            if (o["ozn"].asBool()) out.push_back(static_cast<std::int32_t>(o["Id_o"].asInteger()));
        return out;
    }
    // Writes one field of one record through a handle that closes on return. A record has to be
    // found, put into edit state, changed and posted, in that order. A failed ASSERT leaves this
    // helper alone, not the calling test, so a missing id shows up as a failure while the test
    // runs on.
    void setValue(int layer, std::int32_t id, const char* field, const Value& v) {
        Table s = Table::open(setFile(layer));
        ASSERT_TRUE(s.findKey({Value(id)}));
        s.edit();
        s[field].setValue(v);
        s.post();
    }

    Tfrmgrop* frame = nullptr;
    std::function<void(const std::string&, bool, kavro::mapwindow::ExternalDataset&)> hooksInsert;
    std::vector<std::string> highlighted;
    int redraws = 0;
};

TEST_F(DataWindowTest, MarksAndTheStatusBar) {
    const Ids o = storeLines(5, 3);
    ASSERT_TRUE(CreateLayerDataSet(t(), 5, 1));
    open(5);
    EXPECT_EQ(frame->windowTitle().toStdString(), "T1\\Warstwa 5");
    EXPECT_EQ(status(0), "Ilość obiektów : 3");
    EXPECT_EQ(status(1), "Ilość zaznaczonych : 0");
    select(1);
    frame->Action("Zaznacz")->trigger();
    EXPECT_EQ(status(1), "Ilość zaznaczonych : 1");
    EXPECT_EQ(markedObjects(), Ids{o[1]});
    // The one marked row of three, row 1, is cleared and the rows 0 and 2 become marked, so the
    // count goes from 1 to 2. The same change has to reach the object table.
    frame->Action("Zaznacz odwrotnie")->trigger();
    EXPECT_EQ(status(1), "Ilość zaznaczonych : 2");
    EXPECT_EQ(markedObjects(), (Ids{o[0], o[2]}));
    EXPECT_EQ(frame->Grid()->currentIndex().row(), 1) << "the current row stays";
    // A clicked check box changes the row alone.
    const int ozn = frame->Model()->ColumnOf("ozn");
    ASSERT_GE(ozn, 0);
    // Ticks the box of row 1 through the model, as a click in the grid would. The set now counts
    // three marked rows while the object table still has two marked objects: this path writes the
    // set's row and leaves the map's object as it was.
    ASSERT_TRUE(frame->Model()->setData(frame->Model()->index(1, ozn), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(status(1), "Ilość zaznaczonych : 3");
    EXPECT_EQ(markedObjects(), (Ids{o[0], o[2]}));
    frame->Action("Odznacz wszystko")->trigger();
    EXPECT_EQ(status(1), "Ilość zaznaczonych : 0");
    EXPECT_EQ(markedObjects(), Ids{});
    // At least one redraw must have been asked for, since marks show on the map; how many is left
    // open.
    EXPECT_GT(redraws, 0);
    expectConsistent();
}

TEST_F(DataWindowTest, AnEmptySetAndItsButtons) {
    ASSERT_TRUE(CreateLayerDataSet(t(), 1, 1));
    open(1);
    // Marking everything in a set without records must leave both counts at 0 and must not fail
    // for lack of a current row.
    frame->Action("Zaznacz wszystko")->trigger();
    EXPECT_EQ(status(0), "Ilość obiektów : 0");
    EXPECT_EQ(status(1), "Ilość zaznaczonych : 0");
    // Commands that need a record are off in an empty set, while those that work on the set as a
    // whole stay on.
    EXPECT_FALSE(frame->Action("&Kasuj obiekt")->isEnabled());
    EXPECT_TRUE(frame->Button("SpeedButton3")->isEnabled());
    EXPECT_TRUE(frame->Button("sb_export")->isEnabled());
    EXPECT_TRUE(frame->Button("SpeedButton5")->isEnabled());
    EXPECT_TRUE(frame->Button("printbtn")->isEnabled());
    EXPECT_TRUE(frame->Button("SpeedButton9")->isEnabled());
    EXPECT_TRUE(frame->Button("SpeedButton10")->isEnabled());
    EXPECT_TRUE(frame->Button("bzewn2")->isEnabled());
    EXPECT_TRUE(frame->Button("bzewn")->isEnabled());
    // This button inserts point coordinates. It is off for this object set, and ColumnCommandsTest
    // finds it on for a point set.
    for (const char* b : {"SpeedButton7"})
        EXPECT_FALSE(frame->Button(b)->isEnabled()) << b;
    EXPECT_FALSE(frame->Action("Edytuj obiekt")->isEnabled());
    EXPECT_EQ(frame->Button("SpeedButton8")->toolTip().toStdString(), "Wybierz SQL");
}

TEST_F(DataWindowTest, AreasShowInTheOptionsUnit) {
    const Ids o = storeLines(2, 1);
    ASSERT_TRUE(CreateLayerDataSet(t(), 2, 1));
    // 25000 square metres are 250 ares or 2.5 hectares, so with one decimal the same stored number
    // must read "250.0" and then "2.5".
    setValue(2, o[0], "Powierzchnia", Value(25000.0));
    setValue(2, o[0], "Pow_ew", Value(25000.0));
    DataWindowOptions options;
    options.AreaUnit = " a";
    options.AreaDecimals = 1;
    open(2, options);
    const int area = frame->Model()->ColumnOf("Powierzchnia");
    EXPECT_EQ(frame->Model()->Text(0, area), "250.0");
    EXPECT_EQ(frame->Model()->Text(0, frame->Model()->ColumnOf("Pow_ew")), "250.0");
    options.AreaUnit = "ha";
    // New options apply to the window that is already open; the set is not opened again.
    frame->SetOptions(options);
    EXPECT_EQ(frame->Model()->Text(0, area), "2.5");
    EXPECT_EQ(frame->Model()->ColumnOf("id_o"), -1) << "Id_o is not shown";
    // The file still holds 25000: the unit changes the displayed text and not the value.
    EXPECT_EQ(column(setFile(2), "Powierzchnia"), std::vector<Value>{Value(25000.0)});
}

TEST_F(DataWindowTest, SortingMakesItsIndexOnceAndFindingWraps) {
    const Ids o = storeLines(5, 3);
    ASSERT_TRUE(CreateLayerDataSet(t(), 5, 1));
    // In storing order the codes are b, c, a. Sorted they become a, b, c, so o[0], the row that is
    // current before the sort, ends up in the middle.
    const char* codes[] = {"b", "c", "a"};
    for (int i = 0; i < 3; ++i) setValue(5, o[static_cast<std::size_t>(i)], "Kod", Value(codes[i]));
    open(5);
    const int kod = frame->Model()->ColumnOf("Kod");
    select(0, kod);
    // Counts the indexes stored with the set before the first sort. Sorting on Kod must add
    // exactly one, and sorting on it a second time must find that one and add none.
    const std::size_t before = Table::open(setFile(5), OpenMode::ReadOnly).indexNames().size();
    frame->Action("Sortuj")->trigger();
    EXPECT_EQ(frame->Model()->Text(0, kod), "a");
    EXPECT_EQ(frame->Model()->Text(2, kod), "c");
    // Checked by id because the row number changes: o[0] moves from row 0 to row 1 and the
    // selection has to move with it.
    EXPECT_EQ(frame->CurrentId(), o[0]) << "the row stays current";
    const std::size_t after = Table::open(setFile(5), OpenMode::ReadOnly).indexNames().size();
    EXPECT_EQ(after, before + 1);
    frame->Action("Sortuj")->trigger();
    EXPECT_EQ(Table::open(setFile(5), OpenMode::ReadOnly).indexNames().size(), after);
    // Finding: from the row after the current one; the current row last.
    select(1, kod);  // "b"
    // From row 1 the search looks at row 2 ("c"), wraps to row 0 ("a") and reaches row 1 itself
    // last. That is why "b" is still found although it stands in no other row.
    EXPECT_TRUE(frame->Find("b"));
    EXPECT_EQ(frame->Grid()->currentIndex().row(), 1);
    // Again from row 1: row 2 does not match, then the wrap finds row 0. A search that stopped at
    // the end of the grid would miss it.
    EXPECT_TRUE(frame->Find("a"));
    EXPECT_EQ(frame->Grid()->currentIndex().row(), 0);
    // A failed search returns false and leaves the current row where the last hit put it.
    EXPECT_FALSE(frame->Find("zzz"));
    EXPECT_EQ(frame->Grid()->currentIndex().row(), 0);
}

TEST_F(DataWindowTest, TheRowTimerHighlightsTheRowsElement) {
    const Ids o = storeLines(5, 2);
    ASSERT_TRUE(CreateLayerDataSet(t(), 5, 1));
    open(5);
    select(1);
    // The highlight comes from a timer, and timers fire only while events are processed, so the
    // test runs the event loop itself. It stops at the first highlight or after two seconds,
    // whichever comes first.
    QElapsedTimer clock;
    clock.start();
    while (highlighted.empty() && clock.elapsed() < 2000) QApplication::processEvents();
    ASSERT_FALSE(highlighted.empty());
    EXPECT_EQ(highlighted.back(), "T1:5:" + std::to_string(o[1]));
    // The count so far is the baseline. Nearly half a second more of event processing with the
    // same row current must add nothing, so a timer that keeps ticking must compare the row with
    // the last one it reported.
    const std::size_t n = highlighted.size();
    clock.restart();
    while (clock.elapsed() < 450) QApplication::processEvents();
    EXPECT_EQ(highlighted.size(), n) << "an unchanged row is not highlighted again";
}

TEST_F(DataWindowTest, APointSetHasNoObjectCommands) {
    // Six line objects are stored although the set is one of points, so that numbers of points are
    // valid Id_o values as well. Code that took a point's number for an object's would then hit a
    // real object, and the checks below would see it.
    storeLines(1, 6);  // objects whose Id_o equal the points' ids
    ASSERT_TRUE(CreateLayerDataSet(t(), 5, 0));
    open(5);
    EXPECT_TRUE(frame->PointSet());
    EXPECT_FALSE(frame->Action("&Kasuj obiekt")->isEnabled());
    EXPECT_FALSE(frame->Action("Kasuj zaznaczone obiekty")->isEnabled());
    // A Yes is ready in case a question is put after all: the deletion would then go through and
    // the count of six objects would show it.
    ui_.queueAnswer(kavro::ui::Button::Yes);
    frame->DeleteObject();
    EXPECT_TRUE(messages().empty()) << "not even asked";
    EXPECT_EQ(column(mapFile("o"), "Id_o").size(), 6u);
    // Marks the rows of the set. The objects that share their numbers must stay unmarked.
    frame->MarkAll(true);
    EXPECT_EQ(markedObjects(), Ids{});
    expectConsistent();
}

TEST_F(DataWindowTest, ASetWithoutOznGetsIt) {
    // Builds the set by hand without a mark column, which CreateLayerDataSet would supply. The key
    // on Id_o is still needed, as records are found by it.
    kavro::db::TableDef def;
    def.fields = {{"Id_o", FieldType::Int32}, {"Kod", FieldType::Text, 5}};
    def.indexes = {kavro::db::primaryIndex("Id_o", "Id_o")};
    kavro::db::createTable(setFile(5), def);
    insert(setFile(5), {{"Id_o", Value(1)}});
    {
        // The layer's row in the opis table has to say that a set exists, which creating the file
        // alone does not do. The block closes the handle before the window opens the map's tables.
        Table opis = Table::open(mapFile("opis"));
        ASSERT_TRUE(opis.findKey({Value(5)}));
        opis.edit();
        opis["Zbior"].setBool(true);
        opis.post();
    }
    open(5);
    const int ozn = frame->Model()->ColumnOf("ozn");
    ASSERT_GE(ozn, 0);
    // The column must not merely exist: its cells have to be check boxes, or rows could not be
    // marked by clicking.
    EXPECT_TRUE(frame->Model()->flags(frame->Model()->index(0, ozn)) & Qt::ItemIsUserCheckable);
}

TEST_F(DataWindowTest, RenumberingFollowsTheGrid) {
    const Ids o = storeLines(5, 3);
    ASSERT_TRUE(CreateLayerDataSet(t(), 5, 1));
    // The codes are chosen so that grid order differs from storing order: sorted by Kod the rows
    // are o[1], o[2], o[0].
    const char* codes[] = {"c", "a", "b"};
    for (int i = 0; i < 3; ++i) setValue(5, o[static_cast<std::size_t>(i)], "Kod", Value(codes[i]));
    open(5);
    select(0, frame->Model()->ColumnOf("Kod"));
    frame->Action("Sortuj")->trigger();  // a, b, c: o[1], o[2], o[0]
    frame->MarkAll(true);
    // The numbers go into the column that is current, so the selection moves from the sorted
    // column to the one to be filled. The order of the rows stays as sorted.
    select(0, frame->Model()->ColumnOf("Nazwa_obiektu"));
    // The handler has to be set before the command runs: trigger() does not return while the modal
    // dialog is open, so nothing after it could answer. For the same reason a handler must end by
    // closing its dialog.
    onModal<kavro::database::Tfrmprzegrop>([](kavro::database::Tfrmprzegrop* d) {
        // Start 10, step 5 and prefix "A-" give A-10, A-15 and A-20 from the top of the grid down.
        d->Start()->setText("10");
        d->Step()->setText("5");
        d->Prefix()->setText("A-");
        d->findChild<QPushButton*>("OKBtn")->click();
    });
    frame->Action("Przenumerowanie")->trigger();
    Table s = Table::open(setFile(5), OpenMode::ReadOnly);
    std::vector<std::string> names;
    // Reads back by id in storing order. o[0] has code "c" and stood last in the grid, so it holds
    // A-20; o[1] came first with A-10 and o[2] second with A-15.
    for (std::int32_t id : o) {
        ASSERT_TRUE(s.findKey({Value(id)}));
        names.push_back(s["Nazwa_obiektu"].asString());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"A-20", "A-10", "A-15"}));
    // The prefix must also have been kept in the map's settings file, from which the dialog's
    // values can be read again.
    EXPECT_EQ(kavro::datasets::ReadRenumberSettings(kavro::datasets::GrdFile(project(), "T1")).Prefix, "A-");
    EXPECT_EQ(frame->Model()->Text(0, frame->Model()->ColumnOf("Nazwa_obiektu")), "A-10");
    expectConsistent();
}

TEST_F(DataWindowTest, TheDataSetsWindow) {
    ASSERT_TRUE(CreateLayerDataSet(t(), 5, 1));
    // Files named idt in both letter cases and a folder idt.map look like parts of a map. The list
    // of maps must leave that name out whatever its case.
    for (const char* extra : {"idt.db", "IDT.DB"}) std::ofstream(project() + "/" + extra) << "x";
    std::filesystem::create_directories(project() + "/idt.map");
    // A second map with no set.
    ASSERT_TRUE(CreatePointTable(project(), "T2"));
    std::filesystem::create_directories(mapDir("T2"));
    ASSERT_TRUE(CreateMapTables(project(), "T2"));
    {
        // This window starts on T2, which has tables but no data set: the map is selected, its
        // list of sets is empty and there is nothing to open.
        Tfrmzbop w(list(), "Proj", 0, "T2", {});
        EXPECT_EQ(w.windowTitle().toStdString(), "Zbiory opisów w projekcie : Proj");
        ASSERT_NE(w.Maps()->currentItem(), nullptr);
        EXPECT_EQ(w.Maps()->currentItem()->text().toStdString(), "T2");
        EXPECT_EQ(w.Sets()->count(), 0);
        EXPECT_FALSE(w.OpenButton()->isEnabled());
        for (int i = 0; i < w.Maps()->count(); ++i) EXPECT_NE(w.Maps()->item(i)->text().toLower(), "idt");
        w.Pages()->setCurrentIndex(1);
        EXPECT_EQ(w.Tables()->count(), 2);
    }
    // "Struktura zbioru" on the set the data window shows: it shows the new column.
    open(5);
    Tfrmzbop w(list(), "Proj", 0, "T1", {});
    ASSERT_EQ(w.Sets()->count(), 1);
    EXPECT_EQ(w.Sets()->item(0)->text().toStdString(), "Warstwa 5");
    // Adds one field in the structure dialog and accepts it. The set is open in the data window at
    // the same time, so the change has to work around that window and then show in its grid as
    // Pole4.
    onModal<kavro::database::Tfrmstzb>([](kavro::database::Tfrmstzb* d) {
        d->AddField();
        d->findChild<QPushButton*>("BitBtn1")->click();
    });
    w.Button1Click();
    EXPECT_GE(frame->Model()->ColumnOf("Pole4"), 0);
    // "Usuń zbiór" closes the data window first.
    QPointer<Tfrmgrop> watched(frame);
    ui_.queueAnswer(kavro::ui::Button::Yes);
    w.Button2Click();
    EXPECT_TRUE(watched.isNull());
    // The window is already gone; without this TearDown would delete it again.
    frame = nullptr;
    EXPECT_EQ(DataSetFrame, nullptr);
    EXPECT_EQ(w.Sets()->count(), 0);
    // The file goes together with the list entry, and the consistency check that follows covers
    // the map's own record of the set.
    EXPECT_FALSE(std::filesystem::exists(setFile(5)));
    expectConsistent();
}

TEST_F(DataWindowTest, TheFieldChooserRefusesBadNames) {
    ASSERT_TRUE(CreateLayerDataSet(t(), 2, 1));
    kavro::database::Tfrmlipol chooser(t(), 2, false);
    EXPECT_EQ(chooser.windowTitle().toStdString(), "Dla warstwy: Warstwa 2");
    // Taken before both attempts, so that the final count of one more proves that the refused name
    // left no entry behind.
    const int before = chooser.List()->count();
    EXPECT_FALSE(chooser.AddField("a\"b"));
    EXPECT_EQ(messages(), std::vector<std::string>{"Zła nazwa pola"});
    // A blank inside a name is allowed; a double quote, as in the call before, is not.
    EXPECT_TRUE(chooser.AddField("Pow obl"));
    EXPECT_EQ(chooser.List()->count(), before + 1);
}

// "Model 3D" offers the set's floating-point columns and the objects of
// "obiekt"; OK without a column does nothing, a set without "x" or "y" is
// refused; the records become heights of one object or of all.
TEST_F(DataWindowTest, Model3dOffersTheColumnsAndObjectsAndBuildsHeights) {
    const Ids ids = storeLines(1, 5);
    ASSERT_TRUE(CreateLayerDataSet(t(), 1, 1));
    {
        // The columns are added in a block of their own so that the handle is closed before values
        // are written and the window opens the set.
        Table s = Table::open(setFile(1));
        for (const char* f : {"x", "y", "h1", "h2"}) s.addField({f, FieldType::Float, 0});
        s.addField({"obiekt", FieldType::Text, 40});
    }
    const double rows[5][4] = {{0, 0, 10, 12}, {0, 10, 11, 15}, {10, 0, 12, 20}, {10, 10, 13, 21}, {5, 5, 14, 30}};
    // Names have the form object_number. A and B are offered as objects, but "C" has no number and
    // is missing from the choice; its record still counts when no object is given.
    const char* objects[5] = {"A_1", "A_2", "A_3", "B_1", "C"};
    for (int i = 0; i < 5; ++i) {
        setValue(1, ids[i], "x", Value(rows[i][0]));
        setValue(1, ids[i], "y", Value(rows[i][1]));
        setValue(1, ids[i], "h1", Value(rows[i][2]));
        setValue(1, ids[i], "h2", Value(rows[i][3]));
        setValue(1, ids[i], "obiekt", Value(std::string(objects[i])));
    }
    open(1);
    ASSERT_TRUE(frame->Button("SpeedButton10")->isEnabled());
    // Set inside the handler and checked after the click. If the dialog did not open, the
    // expectations in the handler would not run at all, and the test would otherwise pass without
    // them.
    bool seen = false;
    onModal<Trys3d_dlg>([&](Trys3d_dlg* d) {
        seen = true;
        EXPECT_LE(d->frameGeometry().width(), 1366);
        std::vector<std::string> columns, names;
        for (int i = 0; i < d->cb_kol1->count(); ++i) columns.push_back(d->cb_kol1->itemText(i).toStdString());
        for (int i = 0; i < d->cb_obiekt->count(); ++i) names.push_back(d->cb_obiekt->itemText(i).toStdString());
        // The floating-point columns are offered in the set's order. The text column obiekt is not
        // among them, as it can hold no heights.
        EXPECT_EQ(columns, (std::vector<std::string>{"x", "y", "h1", "h2"}));
        EXPECT_EQ(names, (std::vector<std::string>{"", "A", "B"}));
        EXPECT_DOUBLE_EQ(d->osz->value(), 1.0);
        EXPECT_FALSE(d->cb_kol2->isEnabled());
        // With no column chosen OK must do nothing: no model window and no message. The dialog is
        // still open after it and has to be closed by the other button.
        d->BitBtn1->click();  // no column chosen
        EXPECT_TRUE(ModelViewWindow.isNull());
        EXPECT_TRUE(messages().empty());
        d->BitBtn2->click();
    });
    frame->Button("SpeedButton10")->click();
    EXPECT_TRUE(seen);

    Table set = Table::open(setFile(1), OpenMode::ReadOnly);
    using kavro::terrain::view3d::BuildPointModel;
    // The heights are sorted before the comparison, so the checks depend on the values and not on
    // the order in which the model lists its vertices.
    const auto heights = [](const kavro::terrain::view3d::PointModel& m) {
        std::vector<double> z;
        for (const auto& v : m.Model.Vertices) z.push_back(v.Z);
        std::sort(z.begin(), z.end());
        return z;
    };
    // No object and no second column: the five values 10 to 14 of h1, multiplied by the factor 2,
    // give 20 to 28.
    const auto all = BuildPointModel(1, DataSetRecords(set, "h1", ""), "", 2.0, false);
    ASSERT_TRUE(all);
    EXPECT_EQ(heights(*all), (std::vector<double>{20, 22, 24, 26, 28}));
    // Object A with the difference of the two columns: 12 - 10, 15 - 11 and 20 - 12 give 2, 4 and
    // 8. The records of B and C must not contribute.
    const auto a = BuildPointModel(1, DataSetRecords(set, "h1", "h2"), "A", 1.0, true);
    ASSERT_TRUE(a);
    EXPECT_EQ(heights(*a), (std::vector<double>{2, 4, 8}));
    // A column less itself gives height 0 at all five points. That is still a model, flat but
    // valid.
    const auto flat = BuildPointModel(1, DataSetRecords(set, "h1", "h1"), "", 1.0, true);
    ASSERT_TRUE(flat);
    EXPECT_EQ(heights(*flat), (std::vector<double>(5, 0.0)));
    // B has a single point, which spans no surface, so the result is empty and not a model with
    // one vertex.
    EXPECT_FALSE(BuildPointModel(1, DataSetRecords(set, "h1", ""), "B", 1.0, false)) << "one point of B";
}

TEST_F(DataWindowTest, Model3dRefusesASetWithoutXOrY) {
    storeLines(1, 3);
    ASSERT_TRUE(CreateLayerDataSet(t(), 1, 1));
    {
        Table s = Table::open(setFile(1));
        // The set gets x but no y, so a column can be chosen while a position can't be worked out.
        s.addField({"x", FieldType::Float, 0});
        s.addField({"h", FieldType::Float, 0});
    }
    open(1);
    onModal<Trys3d_dlg>([&](Trys3d_dlg* d) {
        // The choices are x and h, so index 1 is h. Choosing a column first matters: without one
        // OK would return silently and the refusal would not be reached.
        d->cb_kol1->setCurrentIndex(1);
        d->BitBtn1->click();
        EXPECT_TRUE(ModelViewWindow.isNull());
        d->BitBtn2->click();
    });
    frame->Button("SpeedButton10")->click();
    EXPECT_EQ(messages(), (std::vector<std::string>{NoXYColumnText}));
}

// Charts: a set of 25 records with two columns and an object's points.
class ChartTest : public DataWindowTest {
protected:
    // Fills layer 1 with 25 records whose values the chart tests use in their sums: a runs from 10
    // to 34, b is 1.5 times the row index and nr runs from P1 to P25.
    void SetUp() override {
        DataWindowTest::SetUp();
        ids = storeLines(1, 25);
        ASSERT_TRUE(CreateLayerDataSet(t(), 1, 1));
        {
            Table s = Table::open(setFile(1));
            // The order x, y, b, a is not alphabetical, so a dialog that lists the columns sorted
            // can be told from one that lists them as stored.
            for (const char* f : {"x", "y", "b", "a"}) s.addField({f, FieldType::Float, 0});
            s.addField({"obiekt", FieldType::Text, 40});
            s.addField({"nr", FieldType::Text, 10});
        }
        for (int i = 0; i < 25; ++i) {
            setValue(1, ids[i], "a", Value(10.0 + i));
            // Row 3 keeps an empty b. It is the record on which the tests check how a missing
            // value is charted, subtracted and printed.
            if (i != 3) setValue(1, ids[i], "b", Value(1.5 * i));
            setValue(1, ids[i], "nr", Value("P" + std::to_string(i + 1)));
        }
        // Object K: points 1, 2 and 4 on a 3-4-5 triangle's sides.
        const double xy[3][2] = {{0, 0}, {3, 4}, {6, 8}};
        const char* names[3] = {"K_1", "K_2", "K_4"};
        // From K_1 at (0, 0) to K_2 at (3, 4) the distance is 5. The next record is K_4, so number
        // 3 is absent and the run of consecutive points ends at K_2.
        for (int i = 0; i < 3; ++i) {
            setValue(1, ids[i], "x", Value(xy[i][0]));
            setValue(1, ids[i], "y", Value(xy[i][1]));
            setValue(1, ids[i], "obiekt", Value(std::string(names[i])));
        }
        // A second object, so that the list of object names has more than one entry and selecting
        // K has something to leave out.
        setValue(1, ids[5], "obiekt", Value(std::string("L_1")));
    }
    // Opens a new read-only handle at each call, so it sees what setValue has written up to then.
    Table set() { return Table::open(setFile(1), OpenMode::ReadOnly); }
    Ids ids;
};

TEST_F(ChartTest, SeriesOfRecordsAndOfAnObject) {
    using namespace kavro::datasets;
    Table s = set();
    ChartRequest r;
    r.Columns = {"a", "b"};
    r.LabelColumn = "nr";
    ChartData d = BuildChart(s, r);
    ASSERT_EQ(d.Series.size(), 2u);
    ASSERT_EQ(d.Series[0].Points.size(), 25u);
    EXPECT_EQ(d.Series[0].Points[2].Label, "P3");
    // Row 2 has a = 10 + 2 = 12 and the label P3, because the labels count from 1.
    EXPECT_DOUBLE_EQ(d.Series[0].Points[2].Value, 12);
    EXPECT_DOUBLE_EQ(d.Series[1].Points[3].Value, 0) << "an empty value reads as 0";
    // 25 records at 10 to a page need a third page for the last five.
    EXPECT_EQ(ChartPages(25, 10), 3);
    // With differences on, the first chosen column is taken away from each series, itself
    // included. In row 2 that makes 3 - 12 = -9 for b.
    r.Differences = true;
    d = BuildChart(s, r);
    for (const ChartPoint& p : d.Series[0].Points) EXPECT_DOUBLE_EQ(p.Value, 0) << "the first column less itself";
    EXPECT_DOUBLE_EQ(d.Series[1].Points[2].Value, 3 - 12);
    // The chart gives 0 for row 3 because b is empty there, and not 0 - 13. The report treats the
    // same case differently: it prints -13.000.
    EXPECT_DOUBLE_EQ(d.Series[1].Points[3].Value, 0) << "one side empty";

    r = {};
    r.Columns = {"a"};
    // Naming an object changes the horizontal axis: the points carry their distance along the
    // object, and with no label column the distance itself is the label, with two decimals.
    r.Object = "K";
    d = BuildChart(s, r);
    ASSERT_EQ(d.Series[0].Points.size(), 2u) << "points 1 and 2; 4 follows a gap";
    EXPECT_TRUE(d.Distances);
    EXPECT_DOUBLE_EQ(d.Series[0].Points[1].S, 5);
    EXPECT_EQ(d.Series[0].Points[1].Label, "5.00");
    // An unknown object still gives a series for the requested column, but one without points, so
    // callers may index the series before they look for points.
    EXPECT_TRUE(BuildChart(s, {.Object = "Q", .Columns = {"a"}}).Series[0].Points.empty());
    EXPECT_EQ(ObjectNames(s), (std::vector<std::string>{"K", "L"}));
}

TEST_F(ChartTest, TheReportCutsValuesToEightCharacters) {
    using namespace kavro::datasets;
    // Nine characters, one more than a cell holds. The value is written before set() opens the
    // table that the report reads.
    setValue(1, ids[0], "a", Value(98765.432));
    Table s = set();
    EXPECT_EQ(ChartCell("98765.432"), "98765.43");
    EXPECT_EQ(ChartCell("ab"), "      ab");
    // The four letters take seven bytes in UTF-8, so a width counted in bytes would add one blank
    // and not four. Cells are padded by characters.
    EXPECT_EQ(ChartCell("Łódź"), "    Łódź");
    ChartRequest r;
    r.Columns = {"a"};
    r.LabelColumn = "nr";
    const std::vector<PrintoutLine> lines = ChartReport(s, r);
    // Six lines of heading, one for each of the 25 records and one to close. Index 6 is therefore
    // the first record, which the checks below rely on.
    ASSERT_EQ(lines.size(), 6u + 25u + 1u);
    EXPECT_EQ(lines[0], (PrintoutLine{10, "^j\"0\"b\"1\"h\"3\"t\"1\"^WYKRES - DANE"}));
    EXPECT_EQ(lines[2], (PrintoutLine{1, "------------------"}));
    EXPECT_EQ(lines[3], (PrintoutLine{1, "^j\"1\"b\"1\"^|      nr|       a|"}));
    EXPECT_EQ(lines[6], (PrintoutLine{5, "|      P1|98765.43|"}));
    EXPECT_EQ(lines.back().Kind, 2);
    // No column: the label column alone.
    const std::vector<PrintoutLine> bare = ChartReport(s, {.LabelColumn = "nr"});
    EXPECT_EQ(bare[3].Text, "^j\"1\"b\"1\"^|      nr|");
    EXPECT_EQ(bare[6].Text, "|      P1|");
    // With differences an empty value counts as 0.
    const std::vector<PrintoutLine> diff = ChartReport(s, {.Differences = true, .Columns = {"a", "b"}});
    // The fourth record, row index 3. No label column was asked for, so the first cell is blank; a
    // less itself is 0.000 and the empty b less 13 is -13.000.
    EXPECT_EQ(diff[6 + 3].Text, "|        |   0.000| -13.000|");
}

TEST_F(ChartTest, TheDialogsPagesAndKeptChoices) {
    open(1);
    ASSERT_TRUE(frame->Button("SpeedButton9")->isEnabled());
    bool charted = false;
    // The parameters dialog is answered from inside a handler that is set before the button is
    // clicked, since the click returns only after the dialog has closed.
    onModal<kavro::database::Twyk2_dlg>([&](kavro::database::Twyk2_dlg* d) {
        EXPECT_LE(d->frameGeometry().width(), 1366);
        EXPECT_LE(d->frameGeometry().height(), 768);
        EXPECT_EQ(d->cbosx->itemText(0).toStdString(), "BRAK");
        EXPECT_GE(d->cbosx->findText("nr"), 1);
        std::vector<std::string> src;
        for (int i = 0; i < d->SrcList->count(); ++i) src.push_back(d->SrcList->item(i)->text().toStdString());
        EXPECT_EQ(src, (std::vector<std::string>{"a", "b", "x", "y"})) << "sorted";
        EXPECT_FALSE(d->ExcludeBtn->isEnabled());
        // Items 0 and 1 are a and b. Moved together they arrive as b, a, which also fixes the
        // order of the series and is what the second visit has to bring back.
        d->SrcList->item(0)->setSelected(true);
        d->SrcList->item(1)->setSelected(true);
        d->IncludeBtn->click();
        ASSERT_EQ(d->DstList->count(), 2);
        EXPECT_EQ(d->DstList->item(0)->text().toStdString(), "b") << "a group arrives reversed";
        EXPECT_TRUE(d->ExcludeBtn->isEnabled());
        d->cbosx->setCurrentIndex(d->cbosx->findText("nr"));
        d->ed_tytul->setText("Przekrój");
        d->se_wiersze->setValue(10);
        // The chart opens modally on top of this dialog when OK is clicked, so its handler has to
        // be set here, while the first handler is still running.
        onModal<kavro::database::Twykres2_dlg>([&](kavro::database::Twykres2_dlg* w) {
            charted = true;
            EXPECT_LE(w->frameGeometry().width(), 1366);
            EXPECT_LE(w->frameGeometry().height(), 768);
            EXPECT_EQ(w->Chart()->title().toStdString(), "Przekrój");
            EXPECT_EQ(w->Pages(), 3);
            EXPECT_EQ(w->Chart()->series().size(), 1) << "one bar series of two sets";
            EXPECT_FALSE(w->SpeedButton3->isEnabled());
            // Two clicks lead from page 0 to page 2, the last of three. The third click must
            // change nothing instead of showing an empty page.
            w->SpeedButton4->click();
            w->SpeedButton4->click();
            EXPECT_EQ(w->Page(), 2);
            w->SpeedButton4->click();
            EXPECT_EQ(w->Page(), 2) << "the last page stays";
            w->SpeedButton2->click();
        });
        d->BitBtn1->click();
        EXPECT_TRUE(d->isVisible()) << "OK leaves the parameters open";
        d->BitBtn2->click();
    });
    frame->Button("SpeedButton9")->click();
    EXPECT_TRUE(charted);
    // The choices come back.
    onModal<kavro::database::Twyk2_dlg>([&](kavro::database::Twyk2_dlg* d) {
        EXPECT_EQ(d->cbosx->currentText().toStdString(), "nr");
        EXPECT_EQ(d->ed_tytul->text().toStdString(), "Przekrój");
        ASSERT_EQ(d->DstList->count(), 2);
        EXPECT_EQ(d->DstList->item(1)->text().toStdString(), "a");
        EXPECT_EQ(d->SrcList->count(), 2);
        d->BitBtn2->click();
    });
    frame->Button("SpeedButton9")->click();
}

TEST_F(ChartTest, MoreThanSixteenColumnsAreRefused) {
    {
        Table s = Table::open(setFile(1));
        // With x, y, b and a these make 18 floating-point columns, two more than a chart accepts.
        for (int i = 0; i < 14; ++i) s.addField({"c" + std::to_string(i), FieldType::Float, 0});
    }
    open(1);
    onModal<kavro::database::Twyk2_dlg>([&](kavro::database::Twyk2_dlg* d) {
        // Taking over all 18 at once is refused as a whole: the list of chosen columns stays empty
        // and is not filled up to the limit.
        d->IncAllBtn->click();
        EXPECT_EQ(d->DstList->count(), 0);
        // One by one, sixteen fit. A moved column leaves the source list, so index 0 is a
        // different column each time round.
        for (int i = 0; i < 16; ++i) {
            d->SrcList->clearSelection();
            d->SrcList->item(0)->setSelected(true);
            d->IncludeBtn->click();
        }
        EXPECT_EQ(d->DstList->count(), 16);
        // Two columns are left, so there is one to try as the seventeenth. It is refused with the
        // same text, which makes two messages in total.
        d->SrcList->item(0)->setSelected(true);
        d->IncludeBtn->click();
        EXPECT_EQ(d->DstList->count(), 16);
        d->BitBtn2->click();
    });
    frame->Button("SpeedButton9")->click();
    EXPECT_EQ(messages(), (std::vector<std::string>(2, kavro::database::TooManyChartColumnsText)));
}

TEST_F(ChartTest, TheChartPrintsOnOneLandscapePage) {
    const std::string pdf = root_ + "/wykres.pdf";
    kavro::datasets::ChartRequest r;
    r.Columns = {"a"};
    kavro::database::Twykres2_dlg w(r, setFile(1));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    // The printer starts upright so that two things can be told apart: the page must come out
    // landscape, and the caller's setting must be back afterwards.
    printer.setPageOrientation(QPageLayout::Portrait);
    w.PrintTo(printer);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait) << "restored";
    ASSERT_TRUE(std::filesystem::exists(pdf));
    QProcess info;
    // The page count and size are read from the finished PDF by an outside program. If it can't
    // run, the test fails and is not skipped, since the layout would go unchecked.
    info.start("pdfinfo", {QString::fromStdString(pdf)});
    if (info.waitForFinished(20000) && info.exitCode() == 0) {
        const QString out = QString::fromUtf8(info.readAllStandardOutput());
        EXPECT_TRUE(out.contains(QRegularExpression("Pages:\\s+1\\b"))) << out.toStdString();
        const QRegularExpressionMatch m = QRegularExpression("Page size:\\s+([0-9.]+) x ([0-9.]+)").match(out);
        ASSERT_TRUE(m.hasMatch()) << out.toStdString();
        // A page wider than it is high is landscape, whatever the paper size.
        EXPECT_GT(m.captured(1).toDouble(), m.captured(2).toDouble()) << "landscape";
    } else {
        ADD_FAILURE() << "pdfinfo (poppler-utils) did not run";
    }
}

// "3D" is down at start: just above-right of a bar the darker shade of its
// set's colour; up, the chart's background there, as beside the bar; a
// click brings the depth back. The line chart's ribbons likewise.
TEST_F(ChartTest, The3DSwitchGivesBarsAndLinesDepth) {
    kavro::datasets::ChartRequest r;
    r.Columns = {"a"};
    // Five bars on a page come out wide enough for probing single pixels; the size checks below
    // stop the test if they do not.
    r.RowsPerPage = 5;
    kavro::database::Twykres2_dlg w(r, setFile(1));
    w.resize(800, 560);
    w.show();
    // No grid lines or value labels across the probed pixels.
    w.btn_siatka->click();
    w.btn_labelki->click();
    QApplication::processEvents();
    ASSERT_TRUE(w.btn_3d->isEnabled());
    ASSERT_TRUE(w.btn_3d->isChecked());
    auto* view = w.findChild<QChartView*>("Chart1");
    ASSERT_NE(view, nullptr);
    // The third bar of the first set. The probe points are computed from its rectangle and not
    // fixed, so they follow the layout.
    const QRectF bar = w.BarRect(0, 2);
    ASSERT_GT(bar.width(), 20);
    ASSERT_GT(bar.height(), 20);
    auto* set = qobject_cast<QBarSeries*>(w.Chart()->series().at(0))->barSets().at(0);
    const QColor face = set->color();
    // Depth is drawn up and to the right. The first point lies four pixels over the bar's right
    // part, where the top face shows, and the next one four pixels to the right at half height, on
    // the side face. The third lies up and to the left, which the depth does not reach.
    const QPoint above(qRound(bar.right() - bar.width() / 4), qRound(bar.top() - 4));
    const QPoint side(qRound(bar.right() + 4), qRound(bar.center().y()));
    const QPoint beside(qRound(bar.left() - 4), qRound(bar.top() - 4));
    // Counts a pixel as shaded if it is clearly darker than the front, by more than 20 steps of
    // lightness, and has nearly the same hue. Exact colours are not required, so the shade may be
    // tuned without breaking the test.
    const auto darker = [&](QColor c) {
        return c.lightness() < face.lightness() - 20 && std::abs(c.hslHue() - face.hslHue()) <= 12;
    };
    const auto shot = [&] { return view->grab().toImage(); };
    QImage on = shot();
    EXPECT_TRUE(darker(on.pixelColor(above))) << on.pixelColor(above).name().toStdString() << " / " << face.name().toStdString();
    EXPECT_TRUE(darker(on.pixelColor(side))) << on.pixelColor(side).name().toStdString();
    EXPECT_EQ(on.pixelColor(bar.center().toPoint()), face) << "the front is left as it is";

    w.btn_3d->click();
    EXPECT_FALSE(w.btn_3d->isChecked());
    // The repaint after the click waits in the event queue; a picture taken before it is processed
    // could still show the old state.
    QApplication::processEvents();
    const QImage off = shot();
    // With depth off, the pixel above the bar must equal the one beside it, where no face was
    // drawn before. The next check does the same for the side with a pixel two further to the
    // right.
    EXPECT_EQ(off.pixelColor(above), off.pixelColor(beside)) << "background";
    EXPECT_EQ(off.pixelColor(side).rgb(), off.pixelColor(QPoint(side.x() + 2, side.y())).rgb());
    EXPECT_FALSE(darker(off.pixelColor(side)));

    w.btn_3d->click();
    QApplication::processEvents();
    on = shot();
    EXPECT_TRUE(darker(on.pixelColor(above)));

    // Printed as shown.
    QImage printed(view->size(), QImage::Format_ARGB32);
    printed.fill(Qt::white);
    {
        QPainter p(&printed);
        view->render(&p);
    }
    EXPECT_TRUE(darker(printed.pixelColor(above)));

    // Two sets side by side: each bar's faces in its own set's shade.
    kavro::datasets::ChartRequest two = r;
    // A second column puts two bars side by side in each group. A face painted in a shade of the
    // wrong set would differ in hue from its own front.
    two.Columns = {"a", "b"};
    kavro::database::Twykres2_dlg tw(two, setFile(1));
    tw.resize(800, 560);
    tw.show();
    tw.btn_siatka->click();
    tw.btn_labelki->click();
    QApplication::processEvents();
    const QImage both = tw.findChild<QChartView*>("Chart1")->grab().toImage();
    const QList<QBarSet*> sets = qobject_cast<QBarSeries*>(tw.Chart()->series().at(0))->barSets();
    for (int k = 0; k < 2; ++k) {
        const QRectF front = tw.BarRect(k, 2);
        ASSERT_GT(front.height(), 10) << k;
        const QColor c = sets.at(k)->color();
        EXPECT_EQ(both.pixelColor(front.center().toPoint()), c) << k;
        // Three pixels above the right part of the bar. The threshold here is 15 steps of
        // lightness and not 20.
        const QColor top = both.pixelColor(QPoint(qRound(front.right() - front.width() / 4), qRound(front.top() - 3)));
        EXPECT_LT(top.lightness(), c.lightness() - 15) << k;
        EXPECT_LE(std::abs(top.hslHue() - c.hslHue()), 12) << k;
    }

    // An object's line: its ribbon runs above-right of the line.
    kavro::datasets::ChartRequest l;
    // The points of K that can be charted are the first two, so the line is one straight piece and
    // its midpoint is easy to find.
    l.Columns = {"a"};
    l.Object = "K";
    l.Line = true;
    kavro::database::Twykres2_dlg lw(l, setFile(1));
    lw.resize(800, 560);
    lw.show();
    lw.btn_siatka->click();
    lw.btn_labelki->click();
    QApplication::processEvents();
    auto* line = qobject_cast<QLineSeries*>(lw.Chart()->series().at(0));
    ASSERT_NE(line, nullptr);
    ASSERT_GE(line->count(), 2);
    auto* lview = lw.findChild<QChartView*>("Chart1");
    // mapToPosition gives chart coordinates, while the picture has those of the view. The midpoint
    // is therefore moved up and to the right, then taken through the scene into the view before
    // its pixel is read.
    const QPointF a = lw.Chart()->mapToPosition(line->at(0), line), b = lw.Chart()->mapToPosition(line->at(1), line);
    const QPoint ribbon = lview->mapFromScene(lw.Chart()->mapToScene((a + b) / 2 + QPointF(4, -5)));
    const QColor lineColour = line->color();
    const auto shade = [&](QColor c) {
        return c.lightness() < lineColour.lightness() - 20 && std::abs(c.hslHue() - lineColour.hslHue()) <= 12;
    };
    EXPECT_TRUE(shade(lview->grab().toImage().pixelColor(ribbon)));
    // Without depth the same pixel must lose the line's darker shade, which shows that it was the
    // ribbon and not the line itself.
    lw.btn_3d->click();
    QApplication::processEvents();
    EXPECT_FALSE(shade(lview->grab().toImage().pixelColor(ribbon)));
}

// The toolbar holds its fifteen speed buttons as images with their captions
// as hints, so that the docked frame fits a narrow dock.
TEST_F(DataWindowTest, TheToolbarIsSpeedButtonsThatFitANarrowDock) {
    storeLines(5, 2);
    ASSERT_TRUE(CreateLayerDataSet(t(), 5, 1));
    open(5);
    frame->show();
    // The narrowest width the frame accepts. It may take up to a third of a screen 1366 pixels
    // wide, which is 455.
    const int narrow = frame->minimumSizeHint().width();
    EXPECT_LE(narrow, 1366 / 3);
    // Shrinks the frame to that width and lets the layout settle, because the positions checked
    // below are those of the narrow state.
    frame->resize(narrow, 400);
    QApplication::processEvents();
    const QWidget* bar = frame->findChild<QWidget*>("Panel1");
    ASSERT_NE(bar, nullptr);
    const std::vector<std::pair<const char*, const char*>> hints = {
        {"SpeedButton1", "Struktura"}, {"SpeedButton2", "Przenieś na mape"}, {"SpeedButton4", "Wyszukiwanie "},
        {"SpeedButton3", "Oblicz pole powierzchni"}, {"SpeedButton7", "Wstaw X,Y,H"}, {"bsql", "Pokaż obiekt"},
        {"printbtn", "Drukuj"}, {"SpeedButton5", "Export do DBF"}, {"SpeedButton8", "Wybierz SQL"},
        {"oleb", "Przeglądaj memo i ole"}, {"SpeedButton9", "Wykres"}, {"bzewn", "Zewnętrzna baza danych ACCESS"},
        {"SpeedButton10", "Model 3D"}, {"sb_export", "Import"}, {"bzewn2", "Zewnętrzna baza danych DBF"}};
    // For each button the name, the hint and the picture must be there. The position check matters
    // as well: a button pushed beyond the end of the row may still count as visible.
    for (const auto& [name, hint] : hints) {
        const QToolButton* b = frame->Button(name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(b->toolTip(), QString::fromUtf8(hint)) << name;
        EXPECT_FALSE(b->icon().isNull()) << name;
        EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonIconOnly) << name;
        EXPECT_TRUE(b->isVisible()) << name;
        EXPECT_TRUE(bar->rect().contains(b->geometry())) << name << " lies outside the tool row";
    }
}

// "Wybierz SQL" opens wide enough for the headings of its conditions and
// shows every condition column without scrolling sideways.
TEST_F(DataWindowTest, TheSelectionDialogShowsItsConditionColumns) {
    storeLines(5, 2);
    ASSERT_TRUE(CreateLayerDataSet(t(), 5, 1));
    // The dialog is built directly and not through the data window, so its constructor gets the
    // layer, the area unit and the settings file by hand. Valid() must be checked before it is
    // shown.
    kavro::database::Tfrmsql dialog(t(), 5, "", "m2", 2, kavro::datasets::GrdFile(t().ProjectFolder(), "T1"), 0);
    ASSERT_TRUE(dialog.Valid());
    dialog.show();
    QApplication::processEvents();
    QTableWidget* grid = dialog.Conditions();
    const QHeaderView* h = grid->horizontalHeader();
    // The header as a whole is no wider than the visible part of the grid, so there is nothing to
    // scroll to sideways.
    EXPECT_LE(h->length(), grid->viewport()->width());
    const QFontMetrics fm(h->font());
    for (int c = 0; c < grid->columnCount(); ++c) {
        const QString head = grid->horizontalHeaderItem(c)->text();
        // Two measures of the same need: the header's own size hint, which includes its margins,
        // and the bare width of the heading text.
        EXPECT_LE(h->sectionSizeHint(c), h->sectionSize(c)) << head.toStdString();
        EXPECT_GE(h->sectionSize(c), fm.horizontalAdvance(head)) << head.toStdString();
    }
    // A value of 20 characters fits the "Warunek" column.
    EXPECT_GE(h->sectionSize(2), fm.horizontalAdvance(QString(20, QLatin1Char('0'))));
    EXPECT_LE(dialog.frameGeometry().width(), 1366);
}

// The column commands as the grid menu and the toolbar menus run them.
class ColumnCommandsTest : public DataWindowTest {
protected:
    // The field's text for the given ids, in their order and straight from the file. An empty
    // value comes back as "<null>", so it can be told from an empty text.
    std::vector<std::string> texts(int layer, const Ids& ids, const char* field) {
        Table s = Table::open(setFile(layer), OpenMode::ReadOnly);
        std::vector<std::string> out;
        for (std::int32_t id : ids) {
            // EXPECT and not ASSERT: an ASSERT returns without a value, which a function with a
            // result does not allow.
            EXPECT_TRUE(s.findKey({Value(id)}));
            out.push_back(s[field].isNull() ? "<null>" : s[field].asString());
        }
        return out;
    }
    // Runs the fill command on the current column with the given text. The second argument is a
    // pointer to a member, so the caller names the radio button (empty, marked or all rows) before
    // a dialog exists to take it from.
    void fill(const char* value, QRadioButton* kavro::database::Tfrmwypelnijpole::*rows) {
        onModal<kavro::database::Tfrmwypelnijpole>([value, rows](kavro::database::Tfrmwypelnijpole* d) {
            EXPECT_TRUE(d->RadioAll->isChecked());
            d->Edit1->setText(QString::fromUtf8(value));
            (d->*rows)->setChecked(true);
            d->OKBtn->click();
        });
        frame->Action("&Wypełnij pole")->trigger();
    }
    // Finds a command in a button's menu by its full caption, with the "&" of its shortcut.
    // Callers use the result at once, so the caption has to match exactly; a miss is reported as a
    // failure before null is returned.
    QAction* menuItem(const char* button, const char* caption) {
        for (QAction* a : frame->Button(button)->menu()->actions())
            if (a->text() == QString::fromUtf8(caption)) return a;
        ADD_FAILURE() << "no " << caption << " in the menu of " << button;
        return nullptr;
    }
    // Answers the field chooser: adds `add` when given, chooses it, OK; or cancels.
    void choose(const char* add) {
        onModal<kavro::database::Tfrmlipol>([add](kavro::database::Tfrmlipol* d) {
            if (!add) {
                d->reject();
                return;
            }
            EXPECT_TRUE(d->AddField(add));
            const auto found = d->List()->findItems(QString::fromUtf8(add), Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);
            d->List()->setCurrentItem(found[0]);
            for (QPushButton* b : d->findChildren<QPushButton*>())
                if (b->text() == "OK") b->click();
        });
    }
    using Dialog = kavro::database::Tfrmwypelnijpole;
};

TEST_F(ColumnCommandsTest, FillingTheEmptyOrTheMarkedRowsOfAColumn) {
    const Ids o = storeLines(5, 3);
    ASSERT_TRUE(CreateLayerDataSet(t(), 5, 1));
    // The middle record keeps an empty Kod, so filling the empty rows must change that one and
    // leave A and B.
    setValue(5, o[0], "Kod", Value("A"));
    setValue(5, o[2], "Kod", Value("B"));
    open(5);
    const int kod = frame->Model()->ColumnOf("Kod");
    select(0, kod);
    fill("X", &Dialog::RadioEmpty);
    EXPECT_EQ(texts(5, o, "Kod"), (std::vector<std::string>{"A", "X", "B"}));
    EXPECT_EQ(frame->Model()->Text(1, kod), "X") << "the grid shows the new values";
    // Marks the third row. The next fill may then change just that row, from B to M, although X
    // and A are in the same column.
    select(2, kod);
    frame->Action("Zaznacz")->trigger();
    fill("M", &Dialog::RadioMarked);
    EXPECT_EQ(texts(5, o, "Kod"), (std::vector<std::string>{"A", "X", "M"}));
    fill("Z", &Dialog::RadioAll);
    EXPECT_EQ(texts(5, o, "Kod"), (std::vector<std::string>{"Z", "Z", "Z"}));
    EXPECT_EQ(frame->Grid()->currentIndex().row(), 2) << "the current row stays";
    // Cancelled: nothing.
    onModal<Dialog>([](Dialog* d) {
        d->Edit1->setText("Q");
        d->CancelBtn->click();
    });
    frame->Action("&Wypełnij pole")->trigger();
    EXPECT_EQ(texts(5, o, "Kod"), (std::vector<std::string>{"Z", "Z", "Z"}));
    // Not offered for the logical Ozn.
    select(0, frame->Model()->ColumnOf("ozn"));
    EXPECT_FALSE(frame->Action("&Wypełnij pole")->isEnabled());
    EXPECT_FALSE(frame->Action("Kopiuj zawartość tej kolumny do innej")->isEnabled());
    EXPECT_TRUE(messages().empty());
    expectConsistent();
}

TEST_F(ColumnCommandsTest, AFloatColumnTakesOnlyANumberWithAPoint) {
    // A parcel on four points gives the set one record, whose Pow_wyr is still empty. After the
    // refusal it must be empty as before, not 0 or 1.
    const std::int32_t p = storeObject('d', 2, {1, 2, 5, 4});
    ASSERT_TRUE(CreateLayerDataSet(t(), 2, 2));
    open(2);
    select(0, frame->Model()->ColumnOf("Pow_wyr"));
    fill("1,5", &Dialog::RadioAll);
    EXPECT_EQ(messages(), std::vector<std::string>{"Podana wartość nie jest odpowiednia dla tego pola"});
    EXPECT_EQ(texts(2, {p}, "Pow_wyr"), std::vector<std::string>{"<null>"});
    // With a point the same number is accepted, and the count of messages stays at the one from
    // the refusal.
    fill("1.5", &Dialog::RadioAll);
    EXPECT_EQ(texts(2, {p}, "Pow_wyr"), std::vector<std::string>{"1.5"});
    EXPECT_EQ(messages().size(), 1u);
}

TEST_F(ColumnCommandsTest, CopyingAColumnReplacesOrAppends) {
    const Ids o = storeLines(5, 2);
    ASSERT_TRUE(CreateLayerDataSet(t(), 5, 1));
    // The sources are "7" and "1,25", while the target holds "A" in the first record and nothing
    // in the second. That gives appending a filled and an empty target to deal with.
    setValue(5, o[0], "Nazwa_obiektu", Value("7"));
    setValue(5, o[1], "Nazwa_obiektu", Value("1,25"));
    setValue(5, o[0], "Kod", Value("A"));
    open(5);
    select(0, frame->Model()->ColumnOf("Nazwa_obiektu"));
    std::vector<std::string> offered;
    onModal<Tfrmlipol2>([&offered](Tfrmlipol2* d) {
        for (int i = 0; i < d->list->count(); ++i) offered.push_back(d->list->item(i)->text().toStdString());
        EXPECT_EQ(d->list->currentRow(), 0);
        EXPECT_TRUE(d->rb1->isChecked());
        // Switches from replacing, the preset choice, to appending with "-" between the texts. The
        // separator is written for an empty target too: "A" and "7" make "A-7", while nothing and
        // "1,25" make "-1,25".
        d->rb2->setChecked(true);
        d->Edit1->setText("-");
        d->BitBtn1->click();
    });
    frame->Action("Kopiuj zawartość tej kolumny do innej")->trigger();
    EXPECT_EQ(offered, std::vector<std::string>{"Kod"}) << "not Id_o, Ozn or the source";
    EXPECT_EQ(texts(5, o, "Kod"), (std::vector<std::string>{"A-7", "-1,25"}));
    EXPECT_EQ(frame->Model()->Text(0, frame->Model()->ColumnOf("Kod")), "A-7");
    // The second run keeps the preset choice, so the old contents are replaced and nothing of
    // "A-7" is left.
    onModal<Tfrmlipol2>([](Tfrmlipol2* d) { d->BitBtn1->click(); });
    frame->Action("Kopiuj zawartość tej kolumny do innej")->trigger();
    EXPECT_EQ(texts(5, o, "Kod"), (std::vector<std::string>{"7", "1,25"}));
    EXPECT_TRUE(messages().empty());
}

TEST_F(ColumnCommandsTest, ASetWithNoOtherColumnHasNoTarget) {
    kavro::db::TableDef def;
    // Key, mark and Kod are the whole set. With Kod as the source no target remains, so a message
    // comes instead of the dialog; no handler is set because none may open.
    def.fields = {{"Id_o", FieldType::Int32}, {"Ozn", FieldType::Bool}, {"Kod", FieldType::Text, 5}};
    def.indexes = {kavro::db::primaryIndex("Id_o", "Id_o")};
    kavro::db::createTable(setFile(5), def);
    insert(setFile(5), {{"Id_o", Value(1)}, {"Kod", Value("k")}});
    {
        Table opis = Table::open(mapFile("opis"));
        ASSERT_TRUE(opis.findKey({Value(5)}));
        opis.edit();
        opis["Zbior"].setBool(true);
        opis.post();
    }
    open(5);
    select(0, frame->Model()->ColumnOf("Kod"));
    frame->Action("Kopiuj zawartość tej kolumny do innej")->trigger();
    EXPECT_EQ(messages(), std::vector<std::string>{"Brak możliwych docelowych kolumn"});
}

TEST_F(ColumnCommandsTest, InsertingHAddsTheFieldAndFillsThePointsWithAHeight) {
    ASSERT_TRUE(CreateLayerDataSet(t(), 5, 0));
    {
        // Point 2 gets a height and the others do not. The block closes the point table before the
        // window opens and reads it.
        Table p = Table::open(pointFile());
        ASSERT_TRUE(p.findKey({Value(2)}));
        p.edit();
        p["h"].setFloat(12.5);
        p.post();
    }
    open(5);
    ASSERT_TRUE(frame->PointSet());
    ASSERT_TRUE(frame->Button("SpeedButton7")->isEnabled());
    // The set has no such column yet, so the command has to add it and then fill it.
    EXPECT_EQ(frame->Model()->ColumnOf("h"), -1);
    menuItem("SpeedButton7", "Wstaw &H")->trigger();
    const std::vector<std::string> names = fieldNames(setFile(5));
    EXPECT_NE(std::find(names.begin(), names.end(), "h"), names.end());
    // Points without a height stay empty and do not get 0, which would read as a real height.
    EXPECT_EQ(texts(5, {1, 2, 3}, "h"), (std::vector<std::string>{"<null>", "12.5", "<null>"}));
    EXPECT_GE(frame->Model()->ColumnOf("h"), 0) << "the grid shows the new field";
    // X: the field is added too, and every point has one.
    menuItem("SpeedButton7", "Wstaw &X")->trigger();
    EXPECT_EQ(texts(5, {1, 4}, "x"), (std::vector<std::string>{"0", "10"}));
    EXPECT_TRUE(messages().empty());
    expectConsistent();
}

TEST_F(ColumnCommandsTest, AreasAskForTheFieldOnceAndACancelChangesNothing) {
    // The object runs through the points 1, 2, 5 and 4, a square with a side of 10, so the area to
    // be written is 100.
    const std::int32_t z = storeObject('z', 5, {1, 2, 5, 4});
    ASSERT_TRUE(CreateLayerDataSet(t(), 5, 1));
    open(5);
    const std::vector<std::string> before = fieldNames(setFile(5));
    // Backing out of the chooser must leave the fields and the layer's N_p as they were, and the
    // set must be open again afterwards.
    choose(nullptr);
    menuItem("SpeedButton3", "Oblicz pole powierzchni")->trigger();
    EXPECT_EQ(fieldNames(setFile(5)), before);
    EXPECT_EQ(layer(5).N_p, "");
    EXPECT_TRUE(frame->SetOpen());
    EXPECT_TRUE(messages().empty());
    choose("Pole_z");
    menuItem("SpeedButton3", "Oblicz pole powierzchni")->trigger();
    // The chosen field is remembered in the layer's N_p, which is what makes the second run
    // possible without a question.
    EXPECT_EQ(layer(5).N_p, "Pole_z");
    EXPECT_EQ(texts(5, {z}, "Pole_z"), std::vector<std::string>{"100"});
    // The field is known now: no chooser.
    setValue(5, z, "Pole_z", Value(1.0));
    menuItem("SpeedButton3", "Oblicz pole powierzchni")->trigger();
    EXPECT_EQ(texts(5, {z}, "Pole_z"), std::vector<std::string>{"100"});
    EXPECT_TRUE(messages().empty());
    expectConsistent();
}

TEST_F(ColumnCommandsTest, AreasOfAPointSetAreRefusedWithTheirMessage) {
    ASSERT_TRUE(CreateLayerDataSet(t(), 5, 0));
    {
        Table opis = Table::open(mapFile("opis"));
        ASSERT_TRUE(opis.findKey({Value(5)}));
        opis.edit();
        // The area field is named beforehand so that the command does not stop at the chooser.
        // What remains to be tested is the refusal because the set describes points.
        opis["N_p"].setString("Kod");
        opis.post();
    }
    open(5);
    menuItem("SpeedButton3", "Oblicz pole powierzchni")->trigger();
    EXPECT_EQ(messages(), std::vector<std::string>{"Dane nie są dla obiektów"});
}

TEST_F(ColumnCommandsTest, LengthsGoToTheChosenField) {
    const Ids o = storeLines(5, 1);  // 1 to 2: 10 m
    ASSERT_TRUE(CreateLayerDataSet(t(), 5, 1));
    open(5);
    // Lengths have no remembered field: the chooser opens at both runs, unlike for areas, so an
    // answer has to be prepared each time.
    choose("Dlugosc");
    menuItem("SpeedButton3", "Oblicz długośc obiektu")->trigger();
    EXPECT_EQ(texts(5, o, "Dlugosc"), std::vector<std::string>{"10"});
    EXPECT_TRUE(frame->SetOpen());
    EXPECT_GE(frame->Model()->ColumnOf("Dlugosc"), 0);
    choose(nullptr);
    // A marker value. If the cancelled run wrote anything, the 1 would turn back into 10.
    setValue(5, o[0], "Dlugosc", Value(1.0));
    menuItem("SpeedButton3", "Oblicz długośc obiektu")->trigger();
    EXPECT_EQ(texts(5, o, "Dlugosc"), std::vector<std::string>{"1"}) << "cancelled: nothing written";
    expectConsistent();
}

// "Import z pliku tekstowego" run through its three pages.
class TextImportTest : public ColumnCommandsTest {
protected:
    // Writes the bytes unchanged: in binary mode the line ends stay as the test gives them, "\r\n"
    // in one and "\n" in others. The stream is a temporary, so the file is closed before the path
    // is returned.
    std::string writeFile(const std::string& bytes) {
        const std::string path = project() + "/wlasciciele.txt";
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Runs the wizard on `path`, keys chosen by name; the summary's report.
    std::string runImport(const std::string& path, const char* fileKey, const char* dataKey) {
        std::string report;
        onModal<kavro::database::Tfrmimportdane>([&](kavro::database::Tfrmimportdane* d) {
            d->FileBox->setText(QString::fromStdString(path));
            d->bnext->click();
            EXPECT_EQ(d->Page(), 1);
            auto pick = [](QListWidget* list, const char* name) {
                const auto found = list->findItems(QString::fromUtf8(name), Qt::MatchExactly);
                ASSERT_EQ(found.size(), 1) << name;
                list->setCurrentItem(found[0]);
            };
            pick(d->listapol, fileKey);
            pick(d->listapoldane, dataKey);
            d->bnext->click();
            EXPECT_EQ(d->Page(), 2);
            // On the last page there is nowhere further to go, so the button for the next page is
            // hidden.
            EXPECT_FALSE(d->bnext->isVisible());
            report = d->Report->toPlainText().toStdString();
            d->bzamknij->click();
        });
        menuItem("sb_export", "Import z pliku tekstowego")->trigger();
        return report;
    }
};

TEST_F(TextImportTest, AFileOfOwnersAddsItsColumnsAndFillsTheMatchedRows) {
    const Ids o = storeLines(5, 3);
    ASSERT_TRUE(CreateLayerDataSet(t(), 5, 1));
    // The set has A, B and c, while the file has A, C and Z. A alone matches: "c" and "C" differ
    // in case, B has no line in the file and Z no record in the set.
    const char* names[] = {"A", "B", "c"};
    for (int i = 0; i < 3; ++i) setValue(5, o[static_cast<std::size_t>(i)], "Nazwa_obiektu", Value(names[i]));
    open(5);
    const std::string path = writeFile("NR\tWLASC\tSTARY NUMER\r\nA\tKowalski\t1\r\nC\tNowak\t2\r\nZ\tObcy\t3\r\n");
    const std::string report = runImport(path, "NR", "Nazwa_obiektu");
    // The counts say three lines read and one taken over, and the two lines without a record are
    // listed in full so that the user can see what was left out.
    EXPECT_NE(report.find("Ilość wierszy w pliku : 3\nIlość wierszy zaimportowana : 1\n"), std::string::npos) << report;
    EXPECT_NE(report.find("C\tNowak\t2\nZ\tObcy\t3\n"), std::string::npos) << report;
    const std::vector<std::string> names_ = fieldNames(setFile(5));
    EXPECT_NE(std::find(names_.begin(), names_.end(), "WLASC"), names_.end());
    EXPECT_NE(std::find(names_.begin(), names_.end(), "STARY NUMER"), names_.end());
    EXPECT_EQ(std::find(names_.begin(), names_.end(), "NR"), names_.end()) << "the file key is not added";
    // Records without a line in the file keep an empty value in the new columns.
    EXPECT_EQ(texts(5, o, "WLASC"), (std::vector<std::string>{"Kowalski", "<null>", "<null>"}));
    EXPECT_EQ(texts(5, o, "STARY NUMER"), (std::vector<std::string>{"1", "<null>", "<null>"}));
    EXPECT_TRUE(frame->SetOpen());
    EXPECT_GE(frame->Model()->ColumnOf("WLASC"), 0) << "the grid shows the added column";
    expectConsistent();
}

TEST_F(TextImportTest, TheBindingPageWantsBothKeys) {
    storeLines(5, 1);
    ASSERT_TRUE(CreateLayerDataSet(t(), 5, 1));
    open(5);
    const std::string path = writeFile("NR\tWLASC\n1\ta\n");
    onModal<kavro::database::Tfrmimportdane>([&](kavro::database::Tfrmimportdane* d) {
        EXPECT_FALSE(d->bprev->isEnabled());
        d->FileBox->setText(QString::fromStdString(path));
        d->bnext->click();
        EXPECT_EQ(d->listapol->count(), 2);
        // Neither key is chosen, so this one click gives two messages, first for the file and then
        // for the set. With the file's key chosen the next click gives the second message alone,
        // three in total.
        d->bnext->click();
        EXPECT_EQ(d->Page(), 1);
        d->listapol->setCurrentRow(0);
        d->bnext->click();
        EXPECT_EQ(d->Page(), 1);
        d->bprev->click();
        EXPECT_EQ(d->Page(), 0);
        // Leaving the wizard halfway must leave the data window with its set open.
        d->reject();
    });
    menuItem("sb_export", "Import z pliku tekstowego")->trigger();
    EXPECT_EQ(messages(), (std::vector<std::string>{"Wybierz pole w zbiorze importowanym", "Wybierz pole w zbiorze danych",
                                                    "Wybierz pole w zbiorze danych"}));
    EXPECT_TRUE(frame->SetOpen());
}

// A name from the file that holds a double quote would end the column's
// quoted name in the statement that adds it: it is refused, nothing added.
TEST_F(TextImportTest, AColumnNameWithADoubleQuoteIsRefused) {
    const Ids o = storeLines(5, 1);
    ASSERT_TRUE(CreateLayerDataSet(t(), 5, 1));
    setValue(5, o[0], "Nazwa_obiektu", Value("A"));
    open(5);
    const std::vector<std::string> before = fieldNames(setFile(5));
    // Put between double quotes in a statement, this name would close the quotes early and define
    // a column of its own.
    const std::string bad = "X\" CHAR(5), \"Y";
    const std::string path = writeFile("NR\tDOBRA\t" + bad + "\nA\t1\t2\n");
    // The wizard still goes through to its last page, as the checks in the helper require; the
    // refusal shows as a message and in the unchanged set.
    runImport(path, "NR", "Nazwa_obiektu");
    EXPECT_EQ(messages(), std::vector<std::string>{bad + " nie może być nazwą pola"});
    EXPECT_EQ(fieldNames(setFile(5)), before) << "not even the good column is added";
    EXPECT_EQ(texts(5, o, "Kod"), std::vector<std::string>{"<null>"});
    EXPECT_TRUE(frame->SetOpen());
}

// "Export do DBF" of an imported column whose name holds a blank.
TEST_F(TextImportTest, AnImportedColumnWithABlankExportsToDbfAndText) {
    const Ids o = storeLines(5, 2);
    ASSERT_TRUE(CreateLayerDataSet(t(), 5, 1));
    setValue(5, o[0], "Nazwa_obiektu", Value("A"));
    setValue(5, o[1], "Nazwa_obiektu", Value("B"));
    open(5);
    runImport(writeFile("NR\tSTARY NUMER\nA\t7/1\nB\t7/2\n"), "NR", "Nazwa_obiektu");
    // Runs the export dialog for the given path, as dBase or as text. Both runs choose the same
    // two columns, so the results differ by format alone.
    auto exportTo = [&](const std::string& path, bool text) {
        onModal<kavro::database::Tfrmexpdane>([&](kavro::database::Tfrmexpdane* d) {
            EXPECT_TRUE(d->DbfFile->isChecked());
            EXPECT_FALSE(d->SeparatorGroup->isVisible());
            std::vector<std::string> offered;
            for (int i = 0; i < d->Available->count(); ++i) offered.push_back(d->Available->item(i)->text().toStdString());
            EXPECT_EQ(offered, (std::vector<std::string>{"Nazwa_obiektu", "Kod", "STARY NUMER"}));
            // STARY NUMER at index 2 is taken first and Nazwa_obiektu after it. The output follows
            // this order and not that of the set.
            d->Available->setCurrentRow(2);
            d->IncludeBtnClick();
            d->Available->setCurrentRow(0);
            d->IncludeBtnClick();
            if (text) {
                d->TextFile->setChecked(true);
                d->Other->setChecked(true);
                d->OtherBox->setText(";");
                d->Titles->setChecked(true);
            }
            // Replaces the question for the file name, which would otherwise open a dialog of its
            // own.
            d->AskFile = [path](const std::string&, const std::string&) { return path; };
            d->OKBtn->click();
        });
        frame->Button("SpeedButton5")->click();
    };
    // The name is given with ".DBF" in capitals, but the file that must exist ends in ".dbf".
    exportTo(project() + "/stare.DBF", false);
    EXPECT_TRUE(std::filesystem::exists(project() + "/stare.dbf"));
    // A dBase field name has room for ten characters. "STARY NUMER" has eleven and "Nazwa_obiektu"
    // thirteen, so both are cut and the message tells the user which name became which.
    EXPECT_EQ(messages(), std::vector<std::string>{"Nazwy pól w pliku DBF:\nSTARY NUMER -> STARY NUME\n"
                                                   "Nazwa_obiektu -> Nazwa_obie"});
    exportTo(project() + "/stare.txt", true);
    std::ifstream in(project() + "/stare.txt", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The separator also follows the last field of a line, in the headings as in the records, and
    // lines end in "\r\n". Names are not shortened in a text file, so no second message comes.
    EXPECT_EQ(text, "STARY NUMER;Nazwa_obiektu;\r\n7/1;A;\r\n7/2;B;\r\n");
    EXPECT_EQ(messages().size(), 1u);
}

// "Drukuj": the chosen fields as a report, then the editor.
TEST_F(ColumnCommandsTest, ThePrintoutGoesToTheReportEditor) {
    const Ids o = storeLines(2, 1);
    ASSERT_TRUE(CreateLayerDataSet(t(), 2, 2));
    setValue(2, o[0], "Numer_dzialki", Value("12/1"));
    setValue(2, o[0], "Powierzchnia", Value(950.0));
    DataWindowHooks hooks;
    int editors = 0;
    // This test needs a hook that open() does not set, so it builds the window itself. It still
    // goes into frame, which makes TearDown delete it.
    hooks.OpenReportEditor = [&editors] { ++editors; };
    DataWindowOptions options;
    options.AreaUnit = " a";
    options.AreaDecimals = 2;
    frame = new Tfrmgrop(list(), "T1", options, hooks);
    DataSetFrame = frame;
    frame->OpenDataSet(-1, "T1", 2);
    onModal<kavro::database::Tfrmexpdane>([](kavro::database::Tfrmexpdane* d) {
        EXPECT_EQ(d->windowTitle(), QString::fromUtf8("Co drukować ?"));
        EXPECT_FALSE(d->DbfFile->isVisible());
        // The fields are included by name in the order in which they are to stand in the report.
        for (const char* f : {"Numer_dzialki", "Powierzchnia"}) {
            d->Available->setCurrentItem(d->Available->findItems(f, Qt::MatchExactly).value(0));
            d->IncludeBtnClick();
        }
        d->OKBtn->click();
    });
    frame->Button("printbtn")->click();
    EXPECT_EQ(editors, 1);
    std::vector<std::string> lines;
    for (const std::string& raw : ReadReportFile(ReportTempFile())) {
        std::string text;
        std::uint8_t kind = 0;
        // Lines that do not decode are left out, so the indexes used below count the decoded
        // lines.
        if (DecodeReportLine(raw, text, kind)) lines.push_back(text);
    }
    ASSERT_GE(lines.size(), 6u);
    // Numer_dzialki is CHAR(21): 24 wide; 950 m2 in ares.
    EXPECT_EQ(lines[3], "|" + std::string(11, ' ') + "Numer_dzialki|Powierzchnia|");
    // The first cell has 20 blanks and 4 characters, which makes 24. The area of 950 in ares with
    // two decimals is 9.50, set right in the 12 characters of its heading.
    EXPECT_EQ(lines[5], "^j\"2\"^|" + std::string(20, ' ') + "12/1|        9.50|");
    EXPECT_TRUE(std::filesystem::exists(ReportRtfFile()));
    EXPECT_TRUE(messages().empty());
    // LibreOffice opens the printout with its lines.
    if (!reports_test::haveSoffice()) GTEST_SKIP() << "soffice (LibreOffice Writer) is not installed";
    reports_test::LibreOffice office(root_);
    ASSERT_TRUE(office.convertTo("txt:Text (encoded):UTF8", ReportRtfFile())) << office.log();
    const std::string text = office.read(office.out("rap.txt"));
    EXPECT_NE(text.find("12/1"), std::string::npos) << text;
    EXPECT_NE(text.find("9.50"), std::string::npos) << text;
}

// The chart's "Drukuj": the chosen columns as a report in the editor, which
// LibreOffice opens.
TEST_F(ChartTest, TheChartsColumnsPrintToTheReportEditor) {
    int editors = 0;
    DataWindowHooks hooks;
    hooks.OpenReportEditor = [&editors] { ++editors; };
    frame = new Tfrmgrop(list(), "T1", {}, hooks);
    // As in open(), the global is set before the set is opened.
    DataSetFrame = frame;
    frame->OpenDataSet(-1, "T1", 1);
    onModal<kavro::database::Twyk2_dlg>([&](kavro::database::Twyk2_dlg* d) {
        d->SrcList->findItems("a", Qt::MatchExactly).front()->setSelected(true);
        d->IncludeBtn->click();
        d->cbosx->setCurrentIndex(d->cbosx->findText("nr"));
        // Prints from the parameters dialog without opening a chart, so no second handler is
        // needed. The dialog stays open and is then closed by its own button.
        d->druk_btn->click();
        d->BitBtn2->click();
    });
    frame->Button("SpeedButton9")->click();
    EXPECT_EQ(editors, 1);
    ASSERT_TRUE(std::filesystem::exists(ReportRtfFile()));
    if (!reports_test::haveSoffice()) GTEST_SKIP() << "soffice (LibreOffice Writer) is not installed";
    reports_test::LibreOffice office(root_);
    ASSERT_TRUE(office.convertTo("txt:Text (encoded):UTF8", ReportRtfFile())) << office.log();
    const std::string text = office.read(office.out("rap.txt"));
    EXPECT_NE(text.find("WYKRES - DANE"), std::string::npos) << text;
    // The table's cells come out a line each.
    const std::size_t last = text.find("P25");
    ASSERT_NE(last, std::string::npos) << text;
    EXPECT_EQ(text.find("34.000", last), text.find_first_not_of("\r\n", last + 3)) << text;
}

// The link file: field lists, two links with their own pairs, a name with
// a blank, what an empty file, an Access path and a folder without its "/"
// give.
TEST(ExternalLinkFile, ListsAndLinksRoundTrip) {
    using namespace kavro::database;
    // The last two cases give no fields: "NUMER" lacks the semicolon that makes a second piece,
    // and the empty text has nothing to split. A name with a blank must stay in one piece.
    const struct {
        const char* text;
        std::vector<std::string> fields;
    } lists[] = {{"NUMER;OBREB;", {"NUMER", "OBREB"}}, {"NUMER;", {"NUMER"}}, {"STARY NUMER;", {"STARY NUMER"}},
                 {"NUMER", {}}, {"", {}}};
    for (const auto& c : lists) EXPECT_EQ(ReadFieldList(c.text), c.fields) << c.text;
    EXPECT_EQ(WriteFieldList({"NUMER", "OBREB"}), "NUMER;OBREB;");

    const std::string dir = std::string(KAVRO_TEST_BINARY_DIR) + "/linkfile";
    // The folder lies in the build tree and outlives a run, so it is emptied first. A link file
    // left from before would spoil the check for a missing file.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string file = LinkFilePath(dir, 2);
    EXPECT_TRUE(ReadLinks(file).empty()) << "no file";
    std::ofstream(file) << "[inne]\nx=1\n";
    EXPECT_TRUE(ReadLinks(file).empty()) << "no section";
    // The two links differ on purpose in the number of pairs, and the second folder lacks its
    // final "/", which DbfPathOf has to supply.
    const std::vector<ExternalLink> links = {{"/dane/", "wlasc.dbf", {"NUMER", "OBREB"}, {"NR", "OBR"}},
                                             {"/dane", "uzytki.dbf", {"STARY NUMER"}, {"NR"}}};
    SaveLinks(file, links);
    const std::vector<ExternalLink> back = ReadLinks(file);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].SourceFields, links[0].SourceFields);
    // The second link has its own single pair. Fields of the first link that leaked into it would
    // show here.
    EXPECT_EQ(back[1].SourceFields, (std::vector<std::string>{"STARY NUMER"}));
    EXPECT_EQ(back[1].OutputFields, (std::vector<std::string>{"NR"}));
    EXPECT_EQ(DbfPathOf(back[1]), "/dane/uzytki.dbf");
    EXPECT_EQ(PairsCaption(back[0]), "NUMER->NR;OBREB->OBR;");
    // Reads the raw keys, so that the stored format itself is fixed and not merely the agreement
    // between writing and reading.
    const TIniFile ini(file);
    EXPECT_EQ(ini.ReadString("bazy", "srcpola0", ""), "NUMER;OBREB;");
    EXPECT_EQ(ini.ReadString("bazy", "outpola0", ""), "NR;OBR;");
    EXPECT_EQ(ini.ReadString("inne", "x", ""), "1") << "other keys stay";
    SaveLinks(file, {});
    // The default of -1 tells a missing count from a stored one: after saving no links the key has
    // to be there and hold 0.
    EXPECT_EQ(TIniFile(file).ReadInteger("bazy", "ile", -1), 0);
    EXPECT_TRUE(ReadLinks(file).empty());
    EXPECT_TRUE(IsAccessLink({"C:/bazy/EWID.MDB", "wlasc", {}, {}}));
    EXPECT_FALSE(IsAccessLink(links[0]));
}

// A dBase table of owners, joined on the parcel number.
class ExternalLinkTest : public DataWindowTest {
protected:
    void SetUp() override {
        DataWindowTest::SetUp();
        dbf = root_ + "/wlasc.dbf";
        DBFHandle h = DBFCreateEx(dbf.c_str(), "UTF-8");
        DBFAddField(h, "NR", FTString, 20, 0);
        DBFAddField(h, "WLASC", FTString, 40, 0);
        DBFAddField(h, "POW", FTDouble, 12, 2);
        // The rows are chosen for the ways keys can compare: 12/1 stands twice, ABC and abc differ
        // in case, one key begins with a letter outside a-z and one record has no number.
        const char* rows[][3] = {{"12/1", "Kowalski", "950.50"}, {"ABC", "Nowak", "10"},  {"abc", "Mała", "11"},
                                 {"ŻAK", "Duży", "12"},           {"", "Brak numeru", "0"}, {"12/1", "Kowalska", "1"}};
        for (int r = 0; r < 6; ++r) {
            // The empty number is written as a null attribute, so the join meets a missing value
            // and not a text of length 0.
            if (rows[r][0][0]) DBFWriteStringAttribute(h, r, 0, rows[r][0]);
            else DBFWriteNULLAttribute(h, r, 0);
            DBFWriteStringAttribute(h, r, 1, rows[r][1]);
            DBFWriteDoubleAttribute(h, r, 2, std::atof(rows[r][2]));
        }
        DBFClose(h);
    }
    // Reads the file anew for each cursor, as a cursor takes over its table. The folder is passed
    // with its final "/", and src and out pair up by position.
    kavro::database::ExternalLinkCursor cursor(std::vector<std::string> src, std::vector<std::string> out) {
        auto t = kavro::database::OpenDbfTable(dbf);
        EXPECT_TRUE(t);
        return {{root_ + "/", "wlasc.dbf", std::move(src), std::move(out)}, std::move(*t)};
    }
    std::string dbf;
};

TEST_F(ExternalLinkTest, SearchFilterAndNone) {
    using Mode = kavro::database::ExternalLinkCursor::Mode;
    const Ids o = storeLines(2, 4);
    ASSERT_TRUE(CreateLayerDataSet(t(), 2, 2));
    {
        Table s = Table::open(setFile(2));
        s.addField({"ob", FieldType::Text, 10});
        s.addField({"pw", FieldType::Float, 0});
    }
    setValue(2, o[0], "Numer_dzialki", Value(std::string("12/1")));
    setValue(2, o[1], "Numer_dzialki", Value(std::string("abc")));
    setValue(2, o[2], "Numer_dzialki", Value(std::string("żak")));
    setValue(2, o[0], "pw", Value(950.5));
    Table set = Table::open(setFile(2), OpenMode::ReadOnly);
    // Moves the set to the record with this id. The cursor does not follow by itself: SyncTo has
    // to be called after each move.
    const auto at = [&](std::int32_t id) { ASSERT_TRUE(set.findKey({Value(id)})); };
    // The WLASC texts of the rows shown, in table order, which tell the two records numbered 12/1
    // apart.
    const auto walls = [](const kavro::database::ExternalLinkCursor& c) {
        std::vector<std::string> out;
        for (std::size_t r : c.Visible()) out.push_back(c.Table().Rows[r][1].value_or(""));
        return out;
    };

    auto c = cursor({"Numer_dzialki"}, {"NR"});
    at(o[0]);
    EXPECT_TRUE(c.SyncTo(set));
    // 12/1 stands in rows 0 and 5, and the search takes the first.
    EXPECT_EQ(c.Current(), 0u);
    at(o[1]);
    EXPECT_TRUE(c.SyncTo(set));
    EXPECT_EQ(c.Current(), 2u) << "exact, case-sensitive: abc, not ABC";
    at(o[2]);
    EXPECT_FALSE(c.SyncTo(set));
    // The key żak is in no row, so SyncTo gives false and the cursor keeps row 2 from the search
    // before. The result, and not Current(), tells whether there was a match.
    EXPECT_EQ(c.Current(), 2u) << "no match: the cursor stays";

    c.SetMode(Mode::Filter);
    at(o[1]);
    c.SyncTo(set);
    // The same key abc that found one row in search mode shows two here, because a filter ignores
    // the case of a-z.
    EXPECT_EQ(walls(c), (std::vector<std::string>{"Nowak", "Mała"})) << "a-z as upper case";
    at(o[2]);
    c.SyncTo(set);
    EXPECT_TRUE(c.Visible().empty()) << "ż does not match Ż";
    // o[3] has no parcel number. Its empty key counts as "", as does the null number in the table,
    // so the record without a number is shown.
    at(o[3]);
    c.SyncTo(set);
    EXPECT_EQ(walls(c), (std::vector<std::string>{"Brak numeru"})) << "a blank key shows the empty fields";
    c.SetMode(Mode::None);
    // Without a mode the whole table is shown and SyncTo gives false, but the current row must
    // survive the change.
    const std::size_t before = c.Current();
    EXPECT_FALSE(c.SyncTo(set));
    EXPECT_EQ(c.Visible().size(), 6u);
    EXPECT_EQ(c.Current(), before);

    // Two pairs, a number by value.
    auto two = cursor({"Numer_dzialki", "pw"}, {"NR", "POW"});
    at(o[0]);
    EXPECT_TRUE(two.SyncTo(set));
    EXPECT_EQ(two.Current(), 0u);
    // Rows 0 and 5 both begin with this text, and the search from the top gives row 0. In lower
    // case there is no hit.
    EXPECT_EQ(two.FindPrefix(1, "Kowalsk"), std::optional<std::size_t>(0));
    EXPECT_EQ(two.FindPrefix(1, "kowal"), std::nullopt);

    // The table's field is called NR. A pair that names NUMER instead must raise an error and not
    // count as a key without a match.
    auto missing = cursor({"Numer_dzialki"}, {"NUMER"});
    EXPECT_THROW(missing.SyncTo(set), kavro::db::DbError);
}

// "Zewnętrzna baza danych DBF" from the data window: the pairs chosen, the
// frame following the grid, the link kept in 2.ini and back with the set,
// the column written onto the map through the window's hook.
TEST_F(ExternalLinkTest, TheDataWindowsLinkFollowsTheGridAndComesBack) {
    const Ids o = storeLines(2, 3);
    ASSERT_TRUE(CreateLayerDataSet(t(), 2, 2));
    setValue(2, o[0], "Numer_dzialki", Value(std::string("ABC")));
    setValue(2, o[1], "Numer_dzialki", Value(std::string("12/1")));
    // A second set to switch to, because links are stored when the window leaves a set.
    ASSERT_TRUE(CreateLayerDataSet(t(), 1, 1));
    open(2);
    ASSERT_TRUE(frame->Button("bzewn2")->isEnabled());
    // Stands in for the file dialog, so the button goes straight on to joining the fields.
    frame->ChooseLinkFile = [&](QWidget*) { return QString::fromStdString(dbf); };
    onModal<kavro::database::TfrmJoinFields>([&](kavro::database::TfrmJoinFields* d) {
        const QList<QListWidgetItem*> number = d->srclist->findItems("Numer_dzialki", Qt::MatchExactly);
        ASSERT_EQ(number.size(), 1);
        d->srclist->setCurrentItem(number.front());
        d->outlist->setCurrentRow(0);
        d->Button1Click();
        d->OKBtn->click();
    });
    frame->Button("bzewn2")->click();
    ASSERT_EQ(frame->LinkFrames().size(), 1u);
    kavro::database::TframeOutDane* link = frame->LinkFrames()[0];
    EXPECT_EQ(link->Panel2->text().toStdString(), "Numer_dzialki->NR;");
    select(0);
    // In the dBase file ABC is row 1 and 12/1 is row 0, so grid and link move in opposite
    // directions; a link that merely copied the grid's row number would fail.
    EXPECT_EQ(link->Cursor().Current(), 1u);
    select(1);
    EXPECT_EQ(link->Cursor().Current(), 0u);
    EXPECT_EQ(link->GridRow(), std::optional<std::size_t>(0));
    link->rFiltr->click();
    EXPECT_EQ(link->DBGrid1->model()->rowCount(), 2) << "both owners of 12/1";

    std::vector<std::string> written;
    // Walks the rows that the window hands over, the way the map's own code would. It must get the
    // two filtered rows and not the whole table of six.
    hooksInsert = [&](const std::string& field, bool all, kavro::mapwindow::ExternalDataset& ext) {
        for (ext.First(); !ext.Eof(); ext.Next()) written.push_back(field + "=" + ext.FieldText(field).value_or("?"));
        EXPECT_TRUE(all);
    };
    // The focused column decides which field goes onto the map: column 1 is WLASC.
    link->DBGrid1->setCurrentIndex(link->DBGrid1->model()->index(0, 1));
    link->InsertFocusedColumn();
    EXPECT_EQ(written, (std::vector<std::string>{"WLASC=Kowalski", "WLASC=Kowalska"}));

    // Another set: the links go to 2.ini; back: the frame again, in search mode.
    frame->OpenDataSet(-1, "T1", 1);
    EXPECT_TRUE(frame->LinkFrames().empty());
    const TIniFile ini(kavro::database::LinkFilePath(t().MapFolder(), 2));
    EXPECT_EQ(ini.ReadInteger("bazy", "ile", 0), 1);
    EXPECT_EQ(ini.ReadString("bazy", "srcpola0", ""), "Numer_dzialki;");
    EXPECT_EQ(ini.ReadString("bazy", "filename0", ""), "wlasc.dbf");
    // Opening with o[0] as the record makes the restored link search at once: ABC is row 1. The
    // mode is not kept, so the filter chosen before is back to search.
    frame->OpenDataSet(o[0], "T1", 2);
    EXPECT_TRUE(kavro::database::ReadLinks(kavro::database::LinkFilePath(t().MapFolder(), 1)).empty())
        << "set 1's file takes none of set 2's links";
    ASSERT_EQ(frame->LinkFrames().size(), 1u);
    EXPECT_TRUE(frame->LinkFrames()[0]->rWysz->isChecked());
    EXPECT_EQ(frame->LinkFrames()[0]->Cursor().Current(), 1u);
    EXPECT_TRUE(messages().empty());
}

// Access: a table of the Jackcess test database as a link's frame, and as
// the window's own Access panel that follows the grid, filters, is kept in
// the table's INI file and is not reopened once released.
class AccessLinkTest : public DataWindowTest {
protected:
    void SetUp() override {
        DataWindowTest::SetUp();
        o = storeLines(2, 3);
        ASSERT_TRUE(CreateLayerDataSet(t(), 2, 2));
        setValue(2, o[0], "Numer_dzialki", Value(std::string("a")));
        setValue(2, o[1], "Numer_dzialki", Value(std::string("abcdefg")));
        setValue(2, o[2], "Numer_dzialki", Value(std::string("zzz")));
    }
    static std::string mdb() { return std::string(KAVRO_SOURCE_DIR) + "/exchange/mdb/tests/data/testV1997.mdb"; }
    // Selects the one entry with exactly this text. A failed ASSERT leaves this helper alone, with
    // the list's selection unchanged.
    static void pick(QListWidget* list, const char* text) {
        const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text;
        list->setCurrentItem(found.front());
    }
    Ids o;
};

TEST_F(AccessLinkTest, AnAccessTableAsALinkFrame) {
    open(2);
    frame->ChooseLinkFile = [](QWidget*) { return QString::fromStdString(mdb()); };
    onModal<kavro::database::TfrmSelectAccessTable>([&](kavro::database::TfrmSelectAccessTable* s) {
        EXPECT_EQ(s->list->count(), 4) << "Table1 .. Table4, no system tables";
        pick(s->list, "Table1");
        // Joining the fields starts when the table is accepted, while the chooser is still open.
        // Its handler must therefore be set before the OK click below.
        onModal<kavro::database::TfrmJoinFields>([&](kavro::database::TfrmJoinFields* d) {
            pick(d->srclist, "Numer_dzialki");
            pick(d->outlist, "A");
            d->Button1Click();
            d->OKBtn->click();
        });
        s->OKBtn->click();
    });
    frame->Button("bzewn2")->click();
    ASSERT_EQ(frame->LinkFrames().size(), 1u);
    select(1);
    EXPECT_EQ(frame->LinkFrames()[0]->Cursor().Current(), 1u);
    EXPECT_EQ(frame->LinkFrames()[0]->FieldText("E"), std::optional<std::string>("333333333"));
    // Leaving the set writes the link file, which the next lines read.
    frame->OpenDataSet(-1, "T1", 1);
    const TIniFile ini(kavro::database::LinkFilePath(t().MapFolder(), 2));
    // For an Access link the key for the folder holds the whole path of the database, and the one
    // for the file holds the name of the table.
    EXPECT_EQ(ini.ReadString("bazy", "databasename0", ""), mdb());
    EXPECT_EQ(ini.ReadString("bazy", "filename0", ""), "Table1");
}

// The Access panel lists the stored queries after the tables: a plain select
// over one table (the fixture's DeleteQuery made one) shows its columns as a
// table does; any other query is refused by name.
TEST_F(AccessLinkTest, APlainSelectQueryOpensLikeATable) {
    std::ifstream in(std::string(KAVRO_SOURCE_DIR) + "/exchange/mdb/tests/data/queryTestV2000.mdb", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The length is given because the bytes contain zeros; without it the string would end at the
    // first one.
    const std::string row("\x0c\x00\x00\x80\x01\x05\x00", 7);  // its type row: ObjectId, Attribute 1, Flag 5
    const std::size_t at = bytes.find(row);
    ASSERT_NE(at, std::string::npos);
    // Changes the one byte at offset 5, the flag, which turns the delete query into a select. The
    // change is made in memory and saved as a new file under root_, so the stored test database
    // stays as it is.
    bytes[at + 5] = 1;
    const std::string file = root_ + "/zapytania.mdb";
    std::ofstream(file, std::ios::binary) << bytes;
    kavro::database::Tfrmpolaaccess d(file, {"Numer_dzialki"});
    // Three tables come first and nine queries after them, so index 3 is the first query.
    ASSERT_EQ(d.lista->count(), 3 + 9);
    EXPECT_EQ(d.lista->item(3)->text().toStdString(), "SelectQuery");
    pick(d.lista, "DeleteQuery");
    std::vector<std::string> columns;
    for (int i = 0; i < d.listapol->count(); ++i) columns.push_back(d.listapol->item(i)->text().toStdString());
    EXPECT_EQ(columns, (std::vector<std::string>{"col1", "col2", "col3"}));
    EXPECT_TRUE(messages().empty());
    pick(d.lista, "SelectQuery");
    // The columns of the query chosen before must not stay in the list when the next one is
    // refused; joining them would name fields of another source.
    EXPECT_EQ(d.listapol->count(), 0);
    EXPECT_EQ(messages(), (std::vector<std::string>{
                              "Zapytanie SelectQuery (wybierające) nie jest prostym zapytaniem wybierającym z jednej tabeli"}));
}

TEST_F(AccessLinkTest, TheAccessPanelFollowsFiltersAndIsReleased) {
    open(2);
    frame->ChooseAccessFile = [](QWidget*) { return QString::fromStdString(mdb()); };
    onModal<kavro::database::Tfrmpolaaccess>([&](kavro::database::Tfrmpolaaccess* d) {
        EXPECT_LE(d->frameGeometry().width(), 1366);
        EXPECT_LE(d->frameGeometry().height(), 768);
        pick(d->lista, "Table1");
        EXPECT_EQ(d->listapol->count(), 9);
        pick(d->listapol, "A");
        EXPECT_TRUE(d->listapoldane->findItems("Ozn", Qt::MatchFixedString).isEmpty()) << "no Ozn";
        pick(d->listapoldane, "Numer_dzialki");
        d->OKBtn->click();
    });
    frame->Button("bzewn")->click();
    ASSERT_TRUE(frame->AccessLinkOn());
    EXPECT_TRUE(frame->Button("bzewn")->isChecked());
    EXPECT_FALSE(frame->AccessPanel()->isHidden());
    // The link is stored as soon as it is made, not on leaving the set, unlike the links with
    // frames of their own.
    const auto stored = kavro::datasets::ReadAccessLink(t().ProjectFolder(), "T1", 2);
    EXPECT_TRUE(stored.Complete());
    EXPECT_EQ(stored.Table, "Table1");
    EXPECT_EQ(stored.AccessField, "A");
    select(1);
    EXPECT_EQ(frame->AccessCurrent(), 1u);
    // Until the filter is on, both records of the table are shown and the matching one is merely
    // current.
    EXPECT_EQ(frame->AccessRows().size(), 2u);
    frame->AccessMarkedOnly()->click();
    EXPECT_EQ(frame->AccessRows(), (std::vector<std::size_t>{1}));
    select(2);
    EXPECT_TRUE(frame->AccessRows().empty()) << "zzz is in no Access record";
    select(0);
    EXPECT_EQ(frame->AccessRows(), (std::vector<std::size_t>{0}));

    // Shown again: the stored link comes back; released: it does not.
    frame->OpenDataSet(-1, "T1", 1);
    EXPECT_FALSE(frame->AccessLinkOn());
    frame->OpenDataSet(-1, "T1", 2);
    EXPECT_TRUE(frame->AccessLinkOn());
    EXPECT_TRUE(frame->Button("bzewn")->isChecked());
    // The button is a switch: a click while the link is on releases it, and the next return to the
    // set must not bring it back.
    frame->Button("bzewn")->click();
    EXPECT_FALSE(frame->AccessLinkOn());
    EXPECT_TRUE(frame->AccessPanel()->isHidden());
    frame->OpenDataSet(-1, "T1", 1);
    frame->OpenDataSet(-1, "T1", 2);
    EXPECT_FALSE(frame->AccessLinkOn());
    EXPECT_EQ(kavro::datasets::ReadAccessLink(t().ProjectFolder(), "T1", 2).Table, "Table1") << "the other keys stay";
    EXPECT_TRUE(messages().empty());
}

// "Źródło danych ODBC": a table of an SQLite database through its ODBC
// driver, under a private ODBCSYSINI, chosen by source and table, kept as
// odbc:<DSN> and back with the set.
TEST_F(AccessLinkTest, AnOdbcSourcesTableAsALinkFrame) {
    // unixODBC keeps what it reads of its ini files in a module it unloads.
    const kavro::testing::LeaksIgnored odbcKeeps;
    if (!std::filesystem::exists("/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so"))
        GTEST_SKIP() << "the SQLite ODBC driver (libsqliteodbc) is not installed";
    // Everything the ODBC driver manager needs is made under root_, so the test does not depend on
    // the sources set up on the machine.
    const std::string dir = root_ + "/odbc";
    std::filesystem::create_directories(dir);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir + "/owners.db").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE wlasc (NR TEXT, WLASC TEXT); INSERT INTO wlasc VALUES ('a', 'Kowalski');"
                           "INSERT INTO wlasc VALUES ('abcdefg', 'Nowak');", nullptr, nullptr, nullptr), SQLITE_OK);
    // The database is closed before the driver opens the same file.
    sqlite3_close(db);
    std::ofstream(dir + "/odbcinst.ini") << "[SQLite3]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\n";
    std::ofstream(dir + "/odbc.ini") << "[kavro_test]\nDriver=SQLite3\nDatabase=" << dir << "/owners.db\n";
    // Both variables have to be set before the window asks for the list of sources. They are taken
    // back at the end, as they would hold for later tests of the same process.
    setenv("ODBCSYSINI", dir.c_str(), 1);
    setenv("ODBCINI", (dir + "/odbc.ini").c_str(), 1);
    open(2);
    // The bare "odbc:" in place of a path leads to the list of sources. The chosen source then
    // completes it to "odbc:kavro_test".
    frame->ChooseLinkFile = [](QWidget*) { return QString("odbc:"); };
    // Three dialogs open inside each other: the source, its table and the field pairs. The first
    // two are of the same class, so each inner handler must be set just before the click that
    // opens its dialog.
    onModal<kavro::database::TfrmSelectAccessTable>([&](kavro::database::TfrmSelectAccessTable* sources) {
        EXPECT_EQ(sources->windowTitle().toStdString(), "Źródło danych ODBC");
        pick(sources->list, "kavro_test");
        onModal<kavro::database::TfrmSelectAccessTable>([&](kavro::database::TfrmSelectAccessTable* tables) {
            pick(tables->list, "wlasc");
            onModal<kavro::database::TfrmJoinFields>([&](kavro::database::TfrmJoinFields* d) {
                pick(d->srclist, "Numer_dzialki");
                pick(d->outlist, "NR");
                d->Button1Click();
                d->OKBtn->click();
            });
            tables->OKBtn->click();
        });
        sources->OKBtn->click();
    });
    frame->Button("bzewn2")->click();
    ASSERT_EQ(frame->LinkFrames().size(), 1u);
    select(1);
    EXPECT_EQ(frame->LinkFrames()[0]->FieldText("WLASC"), std::optional<std::string>("Nowak"));
    frame->OpenDataSet(-1, "T1", 1);
    const TIniFile ini(kavro::database::LinkFilePath(t().MapFolder(), 2));
    EXPECT_EQ(ini.ReadString("bazy", "databasename0", ""), "odbc:kavro_test");
    EXPECT_EQ(ini.ReadString("bazy", "filename0", ""), "wlasc");
    // Returns with the first record current, so the link that was read back has to search by
    // itself and find the row of "a".
    frame->OpenDataSet(o[0], "T1", 2);
    ASSERT_EQ(frame->LinkFrames().size(), 1u);
    EXPECT_EQ(frame->LinkFrames()[0]->FieldText("WLASC"), std::optional<std::string>("Kowalski"));
    unsetenv("ODBCSYSINI");
    unsetenv("ODBCINI");
    EXPECT_TRUE(messages().empty());
}

// "Obiekty Ole" from the grid menu on a BLOB cell: a file read in and
// stored, back on reopening, shown from a private copy, through the
// clipboard; a foreign BLOB is refused and closing without storing changes
// nothing.
TEST_F(DataWindowTest, AnOleObjectIsStoredShownAndCopied) {
    const Ids o = storeLines(1, 2);
    ASSERT_TRUE(CreateLayerDataSet(t(), 1, 1));
    {
        Table s = Table::open(setFile(1));
        s.addField({"ole", FieldType::Blob, 0});
    }
    const std::string file = root_ + "/szkic.txt";
    std::ofstream(file, std::ios::binary) << "szkic polowy\n";
    // A BLOB that was not written by this window. Its length of 8 is given because it holds zero
    // bytes, and the last check compares it byte for byte.
    setValue(1, o[1], "ole", Value(std::string("\x01\x05\0\0obcy", 8)));
    open(1);
    const int column = frame->Model()->ColumnOf("ole");
    ASSERT_GE(column, 0);
    select(0, column);
    QAction* edit = frame->Action("&Edytuj obiekt OLE");
    ASSERT_TRUE(edit->isEnabled());
    onModal<kavro::database::Tfrmole>([&](kavro::database::Tfrmole* d) {
        EXPECT_LE(d->frameGeometry().width(), 1366);
        EXPECT_FALSE(d->Object());
        d->ChooseFile = [&](QWidget*) { return QString::fromStdString(file); };
        d->BitBtn1->click();
        ASSERT_TRUE(d->Object());
        EXPECT_EQ(d->Object()->Name, "szkic.txt");
        // Choosing a file only loads it into the window. This button writes it into the record,
        // and the next visit relies on that.
        d->Button3->click();
        EXPECT_TRUE(d->Stored());
        d->SpeedButton1->click();
    });
    edit->trigger();
    std::string shownPath, shownText;
    onModal<kavro::database::Tfrmole>([&](kavro::database::Tfrmole* d) {
        ASSERT_TRUE(d->Object()) << "back from the record";
        EXPECT_EQ(d->Object()->Bytes, "szkic polowy\n");
        // Takes the place of opening the file with another program. The contents are read at once,
        // because the file is removed when the window closes.
        d->OpenCopy = [&](const QString& path) {
            shownPath = path.toStdString();
            std::ifstream in(shownPath, std::ios::binary);
            shownText.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            return true;
        };
        d->ShowObject();
        // The copy may be read and written by its owner and nobody else.
        EXPECT_EQ(std::filesystem::status(shownPath).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        d->BitBtn2->click();  // to the clipboard
        d->SpeedButton1->click();
    });
    edit->trigger();
    EXPECT_EQ(std::filesystem::path(shownPath).filename(), "szkic.txt");
    EXPECT_EQ(shownText, "szkic polowy\n");
    EXPECT_FALSE(std::filesystem::exists(shownPath)) << "the copy goes with the window";

    // The foreign BLOB: refused; the clipboard's object pasted and not stored.
    select(1, column);
    onModal<kavro::database::Tfrmole>([&](kavro::database::Tfrmole* d) {
        // The foreign BLOB gives a message and an empty window, not an object with unreadable
        // contents.
        EXPECT_FALSE(d->Object());
        // Pastes what the earlier window put on the clipboard. The window is then closed without
        // storing, so the pasted object must not reach the record.
        d->BitBtn3->click();
        ASSERT_TRUE(d->Object());
        EXPECT_EQ(d->Object()->Name, "szkic.txt");
        d->SpeedButton1->click();
    });
    edit->trigger();
    EXPECT_EQ(messages(), (std::vector<std::string>{kavro::datasets::ForeignOleText}));
    Table s = Table::open(setFile(1), OpenMode::ReadOnly);
    ASSERT_TRUE(s.findKey({Value(o[1])}));
    EXPECT_EQ(s["ole"].asString(), std::string("\x01\x05\0\0obcy", 8)) << "not stored: unchanged";
}

// "Połącz pola": pairs in the order joined, the same pair twice if asked,
// none when closed without one.
TEST(JoinFields, PairsInTheOrderJoined) {
    kavro::database::TfrmJoinFields d;
    d.Init({"Id_o", "Numer_dzialki", "Kod"}, {"NR", "WLASC"});
    EXPECT_TRUE(d.DataFieldNames().empty());
    EXPECT_TRUE(d.ExternalFieldNames().empty());
    d.Button1Click();  // nothing selected: nothing joined
    EXPECT_EQ(d.lpolaczen->count(), 0);
    d.srclist->setCurrentRow(1);
    d.outlist->setCurrentRow(0);
    // Joined twice in a row, the same pair is listed twice; repeats are the user's business and
    // are not filtered out.
    d.Button1Click();
    d.Button1Click();
    d.srclist->setCurrentRow(2);
    d.outlist->setCurrentRow(1);
    d.Button1Click();
    EXPECT_EQ(d.lpolaczen->item(0)->text().toStdString(), "Numer_dzialki->NR");
    // Both name lists run in step: entry i of one belongs to entry i of the other, also after a
    // pair has been removed.
    EXPECT_EQ(d.DataFieldNames(), (std::vector<std::string>{"Numer_dzialki", "Numer_dzialki", "Kod"}));
    EXPECT_EQ(d.ExternalFieldNames(), (std::vector<std::string>{"NR", "NR", "WLASC"}));
    // Removes the second of the two equal pairs. Removal goes by position, so the first one stays.
    d.lpolaczen->setCurrentRow(1);
    d.Button2Click();
    EXPECT_EQ(d.DataFieldNames(), (std::vector<std::string>{"Numer_dzialki", "Kod"}));
    // With no pair selected the button must change nothing, which the unchanged names below
    // confirm.
    d.lpolaczen->setCurrentRow(-1);
    d.Button2Click();  // no pair selected
    EXPECT_EQ(d.ExternalFieldNames(), (std::vector<std::string>{"NR", "WLASC"}));
    kavro::database::TfrmSelectAccessTable s;
    // Without a selection the table name is empty, so a caller can tell that nothing was chosen.
    EXPECT_EQ(s.Selected(), "");
    s.list->addItems({"wlasciciele", "dzialki"});
    s.list->setCurrentRow(1);
    EXPECT_EQ(s.Selected(), "dzialki");
}

}  // namespace
}  // namespace database_window_test
