// The descriptive database in the program on the sample project: "&Dane"
// creates the parcel layer's data set and opens it in the docked data
// window with the map's object information on; "Wybierz SQL" marks parcels
// by a condition and the map's objects take the marks; "Struktura" adds a
// text field; the project closed and reopened shows the marks, the column,
// the column layout and the settings again.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <QTableWidget>
#include <QElapsedTimer>
#include <QPushButton>
#include <algorithm>
#include <filesystem>
#include <QTimer>
#include <QToolButton>

#include "core/datasets/datasetfiles.h"
#include "core/datasets/datasetmarks.h"
#include "core/datasets/datasetselection.h"
#include "core/store/Tlisttabele.h"
#include "core/datasets/objectlist.h"
#include "core/store/Ttabele.h"
#include "core/store/testsupport/mapconsistency.h"
#include "map/window/Tmapa.h"
#include "platform/db/table.h"
#include "platform/ini/inifile.h"
#include "project/database/Tfrmgrop.h"
#include "project/database/Tfrmsql.h"
#include "project/database/Tfrmstzb.h"
#include "project/database/Tfrmliwa.h"
#include "project/database/Tfrmzbop.h"
#include "settings/paths.h"
#include "shell/dialogs/tests/widgettest.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/datasetpanel.h"
#include "shell/mainwindow/dockpanels.h"
#include "shell/mainwindow/legenddock.h"
#include "shell/mainwindow/mapform.h"
#include "shell/mainwindow/pointtableform.h"
#include "shell/mainwindow/projectdock.h"
#include "shell/mainwindow/tests/mainform_fixture.h"
#include "shell/mainwindow/windowopeners.h"
#include "shell/session/session.h"
#include "tools/sampleproject/sampleproject.h"

namespace datasetwindow_test {

using kavro::database::Tfrmgrop;
using kavro::database::Tfrmliwa;
using kavro::database::Tfrmsql;
using kavro::database::Tfrmstzb;
using kavro::database::Tfrmzbop;
using kavro::mainwindow::CommandAction;
using kavro::mainwindow::CommandId;
using kavro::mainwindow::TMapForm;
using kavro::testing::onModal;

// Keeps the running program and offers readers that go to the map's files on disk, so that what
// the windows show can be compared with what was stored.
class DataSetWindowTest : public MainFormFixture {
protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        MakeSampleProject(program.path());
        kavro::mainwindow::RegisterProjectPanel();
        kavro::mainwindow::RegisterPointTableWindow();
        kavro::mainwindow::RegisterMapWindow();
    }
    void TearDown() override {
        // The form goes first, while everything it was opened with is still registered. The layer
        // chooser is a global hook reached through a reference; it is cleared so that no later
        // test calls into a window that is gone.
        form.reset();
        RegisterWindowOpener(LayoutKind::Table, {});
        RegisterWindowOpener(LayoutKind::Map, {});
        kavro::mainwindow::UnregisterDataSetPanel();
        kavro::mainwindow::UnregisterLegendPanel();
        kavro::mainwindow::UnregisterProjectPanel();
        kavro::datasets::ObjectListLayerChooser() = nullptr;
        MainFormFixture::TearDown();
    }
    static std::string project() { return ProjectsDir + "/" + SampleProjectName; }
    std::string mapFile(const std::string& t) const { return project() + "/" + SampleTableName + ".map/" + t + ".db"; }

    // The number of the parcel layer (kind d) of the sample's map.
    std::int32_t parcelLayer() const {
        kavro::db::Table opis = kavro::db::Table::open(mapFile("opis"), kavro::db::OpenMode::ReadOnly);
        for (opis.first(); opis.hasCurrent() && !opis.eof(); opis.next())
            if (opis["Typ_w"].asString() == "d") return static_cast<std::int32_t>(opis["Nr"].asInteger());
        return -1;
    }
    std::string layerName(std::int32_t nr) const {
        // Looks the layer up by its key, the number. A number that is not in the table gives an
        // empty name.
        kavro::db::Table opis = kavro::db::Table::open(mapFile("opis"), kavro::db::OpenMode::ReadOnly);
        return opis.findKey({kavro::db::Value(nr)}) ? opis["Nazwa"].asString() : std::string();
    }
    // Id_o of the objects marked in o.
    std::vector<std::int32_t> markedObjects() const {
        // Reads the ozn flags from the map's object table and not from the data window, so it
        // shows whether the marks reached the map. The ids come in table order.
        std::vector<std::int32_t> out;
        kavro::db::Table o = kavro::db::Table::open(mapFile("o"), kavro::db::OpenMode::ReadOnly);
        for (o.first(); o.hasCurrent() && !o.eof(); o.next())
            if (o["ozn"].asBool()) out.push_back(static_cast<std::int32_t>(o["Id_o"].asInteger()));
        return out;
    }
    static QListWidgetItem* itemNamed(QListWidget* l, const std::string& name) {
        for (int i = 0; i < l->count(); ++i)
            if (l->item(i)->text() == QString::fromStdString(name)) return l->item(i);
        return nullptr;
    }
    void expectConsistent() {
        // The table is held for the length of this check and released on return. The ASSERT leaves
        // this helper alone; the calling test goes on, though it is already marked as failed.
        ScopedTable t(*ProjectTableList, SampleTableName);
        ASSERT_TRUE(t);
        EXPECT_TRUE(kavro::store::testing::MapConsistencyFaults(*t).empty());
    }
    static void settle() {
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }

    std::unique_ptr<TMainForm> form;
};

TEST_F(DataSetWindowTest, TheParcelSetFromDaneToReopening) {
    form = start();
    ASSERT_TRUE(form->Usable());
    ASSERT_TRUE(ProjectTableList);
    TMapForm* map = kavro::mainwindow::OpenMapWindow(*form, project(), SampleTableName);
    ASSERT_TRUE(map && map->Content());
    const std::int32_t parcels = parcelLayer();
    ASSERT_GT(parcels, 0);
    const std::string parcelName = layerName(parcels);
    // A set's file is named after its layer number. It must not exist yet, otherwise the steps
    // below would open an old set and not prove that one was created.
    ASSERT_FALSE(std::filesystem::exists(mapFile(std::to_string(parcels))));

    // "&Dane": "&Nowy zbiór" for the parcel layer, then "&Otwórz".
    bool shown = false;
    onModal<Tfrmzbop>([&](Tfrmzbop* w) {
        shown = true;
        EXPECT_EQ(w->Pages()->currentIndex(), 0);
        ASSERT_NE(w->Maps()->currentItem(), nullptr);
        EXPECT_EQ(w->Maps()->currentItem()->text().toStdString(), SampleTableName);
        EXPECT_EQ(itemNamed(w->Sets(), parcelName), nullptr);
        // Set inside the outer handler and before Button3Click, since that call returns only after
        // the inner dialog is closed. The set's name is absent from the list before and present
        // after, which ties its creation to this step.
        onModal<Tfrmliwa>([&](Tfrmliwa* n) {
            QListWidgetItem* item = itemNamed(n->Layers(), parcelName);
            ASSERT_NE(item, nullptr);
            n->Layers()->setCurrentItem(item);
            n->ObjectsButton()->click();
        });
        w->Button3Click();
        QListWidgetItem* set = itemNamed(w->Sets(), parcelName);
        ASSERT_NE(set, nullptr);
        w->Sets()->setCurrentItem(set);
        w->OpenButton()->click();
    });
    CommandAction(*form, CommandId::Dane1)->trigger();
    settle();
    ASSERT_TRUE(shown);
    Tfrmgrop* frame = kavro::mainwindow::CurrentDataSetFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->LayerNumber(), parcels);
    QDockWidget* dock = kavro::mainwindow::DockPanelOf(*form, "pnl_dane");
    ASSERT_NE(dock, nullptr);
    EXPECT_TRUE(dock->isVisible());
    // The action is found by its visible text. If the map has no such action the flag stays false
    // and the check fails.
    bool information = false;
    for (QAction* a : map->Content()->findChildren<QAction*>())
        if (a->text() == "Informacja") information = a->isChecked();
    EXPECT_TRUE(information);
    const int rows = frame->Model()->rowCount();
    ASSERT_GE(rows, 2) << "the sample has parcels";
    EXPECT_EQ(frame->Status(0)->text().toStdString(), "Ilość obiektów : " + std::to_string(rows));
    EXPECT_EQ(frame->Status(1)->text().toStdString(), "Ilość zaznaczonych : 0");
    // Disabled until their windows come.
    for (const char* b : {"printbtn", "SpeedButton5", "sb_export", "SpeedButton9", "SpeedButton10", "bzewn2", "bzewn"}) EXPECT_TRUE(frame->Button(b)->isEnabled()) << b;
    EXPECT_TRUE(frame->Button("SpeedButton8")->isEnabled());

    // Parcel numbers typed into the grid.
    kavro::database::DataSetGridModel* model = frame->Model();
    const int numberColumn = model->ColumnOf("Numer_dzialki");
    ASSERT_GE(numberColumn, 0);
    const char* numbers[] = {"101", "202"};
    // Written through the model with the edit role, without a cell editor. The two values are
    // chosen for the query that follows: "101" ends in "01" and "202" does not.
    for (int r = 0; r < 2; ++r)
        ASSERT_TRUE(model->setData(model->index(r, numberColumn), QString(numbers[r]), Qt::EditRole));
    // The id, not the row, identifies the parcel from here on, across the query, the new column
    // and the restart.
    const std::int32_t firstId = model->IdAt(0);

    // "Wybierz SQL": numbers ending in 01 (mode "*er").
    shown = false;
    onModal<Tfrmsql>([&](Tfrmsql* d) {
        shown = true;
        EXPECT_EQ(d->PreviewRows(), rows);
        int row = -1;
        // Rows() and the lines of the condition table run in parallel, so the index found in one
        // is used in the other. It stays -1 if the field is not offered.
        for (int r = 0; r < d->Conditions()->rowCount(); ++r)
            if (d->Rows()[static_cast<std::size_t>(r)].FieldName == "Numer_dzialki") row = r;
        ASSERT_GE(row, 0);
        d->SetMode(kavro::datasets::EndsWith);
        d->Conditions()->item(row, 2)->setText("01");
        // Changing a condition does not refresh the preview at once but starts a timer. The loop
        // handles events until the timer has stopped, for at most 3 seconds, so a refresh that
        // never comes fails the next check and does not hang the test. The preview then falls from
        // all rows to the one that ends in "01".
        EXPECT_TRUE(d->RefreshTimer()->isActive());
        QElapsedTimer clock;
        clock.start();
        while (d->RefreshTimer()->isActive() && clock.elapsed() < 3000) QApplication::processEvents();
        EXPECT_EQ(d->PreviewRows(), 1);
        d->findChild<QPushButton*>("BitBtn3")->click();
    });
    frame->Button("SpeedButton8")->click();
    settle();
    ASSERT_TRUE(shown);
    // The frame is fetched again after each dialog that may have rebuilt the data window; an older
    // pointer is not relied on.
    frame = kavro::mainwindow::CurrentDataSetFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->MarkedCount(), 1);
    EXPECT_EQ(frame->Status(1)->text().toStdString(), "Ilość zaznaczonych : 1");
    const std::vector<std::int32_t> expected{firstId};
    // The same single parcel must be marked in the map's object table, not just counted in the
    // data window.
    EXPECT_EQ(markedObjects(), expected);
    expectConsistent();

    // "Struktura": a text field added.
    shown = false;
    onModal<Tfrmstzb>([&](Tfrmstzb* d) {
        shown = true;
        d->AddField();
        d->NameBox()->setText("Uwagi");
        // setText does not emit textEdited, which Qt keeps for typing by the user. It is emitted
        // by hand so that the dialog takes the new name as if it had been typed.
        emit d->NameBox()->textEdited("Uwagi");
        d->findChild<QPushButton*>("BitBtn1")->click();
    });
    frame->Button("SpeedButton1")->click();
    settle();
    ASSERT_TRUE(shown);
    frame = kavro::mainwindow::CurrentDataSetFrame();
    ASSERT_NE(frame, nullptr);
    const int notes = frame->Model()->ColumnOf("Uwagi");
    ASSERT_GE(notes, 0);
    EXPECT_EQ(frame->Model()->TypeOf(notes), kavro::db::FieldType::Text);
    // The column layout: the number column made wide.
    frame->Grid()->horizontalHeader()->resizeSection(frame->Model()->ColumnOf("Numer_dzialki"), 177);
    settle();
    // The layout file is already there while the window is open, so the width is stored on
    // resizing and does not wait for the program to close.
    const std::string layout =
        kavro::datasets::GridLayoutFile(project(), SampleTableName, std::to_string(parcels));
    EXPECT_TRUE(std::filesystem::exists(layout));
    expectConsistent();

    // The project closed with the program and opened again.
    form->close();
    settle();
    form.reset();
    // Once the form is destroyed no data frame may be left as the current one. The settings are
    // read from the file after that, so they come from disk.
    EXPECT_EQ(kavro::mainwindow::CurrentDataSetFrame(), nullptr);
    const std::string grd = kavro::datasets::GrdFile(project(), SampleTableName);
    EXPECT_TRUE(TIniFile(grd).SectionExists("grop"));
    EXPECT_EQ(kavro::datasets::ReadComparisonMode(grd), kavro::datasets::EndsWith);

    form = start();
    ASSERT_TRUE(form->Usable());
    ASSERT_TRUE(ProjectTableList);
    kavro::mainwindow::OpenMapWindow(*form, project(), SampleTableName);
    // The map window is opened before the panel, as in the first run. The set is now opened
    // directly by its layer number, without the "&Dane" dialog.
    kavro::mainwindow::OpenDataSetPanel(*form, SampleTableName, parcels);
    settle();
    frame = kavro::mainwindow::CurrentDataSetFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->MarkedCount(), 1);
    EXPECT_EQ(markedObjects(), expected);
    EXPECT_GE(frame->Model()->ColumnOf("Uwagi"), 0);
    // 177 is the width set before closing. The column is looked up by name, so the check holds
    // wherever the column stands after reopening.
    EXPECT_EQ(frame->Grid()->horizontalHeader()->sectionSize(frame->Model()->ColumnOf("Numer_dzialki")), 177);
    EXPECT_EQ(frame->Model()->Text(frame->Model()->RowOf(firstId), frame->Model()->ColumnOf("Numer_dzialki")), "101");
    expectConsistent();
}

}  // namespace datasetwindow_test
