// The data window's external table and tools in the program on the sample
// project: the parcel layer's set made and opened from "&Dane", a dBase
// table of owners (made by ogr2ogr, see make_owners_dbf.sh) linked on the
// parcel number, followed and filtered as the grid moves by keys, its owners
// written on the map; the link back after the program is closed and started
// again; a text import, an export to dBase that GDAL and shapelib read
// (make_datalinks_reference.sh), the chart and the 3-D dialog.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDockWidget>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "compute/terrain/window/Trys3d_dlg.h"
#include "core/store/Tlisttabele.h"
#include "map/window/labeltextswindow.h"
#include "platform/db/table.h"
#include "platform/ini/inifile.h"
#include "project/database/TframeOutDane.h"
#include "project/database/TfrmJoinFields.h"
#include "project/database/Tfrmexpdane.h"
#include "project/database/Tfrmgrop.h"
#include "project/database/Tfrmimportdane.h"
#include "project/database/Tfrmliwa.h"
#include "project/database/Tfrmzbop.h"
#include "project/database/Twyk2_dlg.h"
#include "project/database/Twykres2_dlg.h"
#include "project/database/externallink.h"
#include "settings/paths.h"
#include "shell/dialogs/tests/widgettest.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/datasetpanel.h"
#include "shell/mainwindow/legenddock.h"
#include "shell/mainwindow/mapform.h"
#include "shell/mainwindow/pointtableform.h"
#include "shell/mainwindow/projectdock.h"
#include "shell/mainwindow/tests/mainform_fixture.h"
#include "shell/mainwindow/windowopeners.h"
#include "tools/sampleproject/sampleproject.h"

namespace datalinks_test {

namespace fs = std::filesystem;
using kavro::database::Tfrmgrop;
using kavro::database::TframeOutDane;
using kavro::mapwindow::TNap2Map;
using kavro::mainwindow::CommandAction;
using kavro::mainwindow::CommandId;
using kavro::testing::onModal;

// Binary mode keeps CR LF pairs and high bytes as they are on disk, which the byte-for-byte
// comparison of the dBase file needs. A file that cannot be opened gives an empty string and no
// error, so the test checks the size before it indexes into the result.
std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class DataLinksTest : public MainFormFixture {
protected:
    // The base fixture goes first because the sample project is made under its program folder. The
    // openers are registered before any form is started, since the test opens the map window and
    // the data panel through them.
    void SetUp() override {
        MainFormFixture::SetUp();
        MakeSampleProject(program.path());
        kavro::mainwindow::RegisterProjectPanel();
        kavro::mainwindow::RegisterPointTableWindow();
        kavro::mainwindow::RegisterMapWindow();
    }
    void TearDown() override {
        // The form is destroyed while the openers and panels are still registered, and the base
        // fixture is torn down last. The registrations are not members of this fixture, so they
        // are undone by hand; an empty opener takes the place of the one set for each layout kind.
        form.reset();
        RegisterWindowOpener(LayoutKind::Table, {});
        RegisterWindowOpener(LayoutKind::Map, {});
        kavro::mainwindow::UnregisterDataSetPanel();
        kavro::mainwindow::UnregisterLegendPanel();
        kavro::mainwindow::UnregisterProjectPanel();
        MainFormFixture::TearDown();
    }
    static std::string project() { return ProjectsDir + "/" + SampleProjectName; }
    static std::string mapFolder() { return project() + "/" + SampleTableName + ".map"; }
    static std::string mapFile(const std::string& t) { return mapFolder() + "/" + t + ".db"; }
    static std::string data() { return std::string(KAVRO_SOURCE_DIR) + "/shell/mainwindow/tests/data"; }

    // The parcel layer (kind d) of the sample's map: number and name.
    static std::pair<std::int32_t, std::string> parcelLayer() {
        // The table is read from disk, independently of the open map. The first row of kind d
        // wins; with no such row the number is -1 and the name empty, which the test catches by
        // asking for a number above 0.
        kavro::db::Table opis = kavro::db::Table::open(mapFile("opis"), kavro::db::OpenMode::ReadOnly);
        for (opis.first(); opis.hasCurrent() && !opis.eof(); opis.next())
            if (opis["Typ_w"].asString() == "d")
                return {static_cast<std::int32_t>(opis["Nr"].asInteger()), opis["Nazwa"].asString()};
        return {-1, {}};
    }
    // Compares the whole text, case included, and returns the first match. No match gives nullptr,
    // so callers assert on the result before making it the current item.
    static QListWidgetItem* itemNamed(QListWidget* l, const std::string& name) {
        for (int i = 0; i < l->count(); ++i)
            if (l->item(i)->text() == QString::fromStdString(name)) return l->item(i);
        return nullptr;
    }
    // The map's texts of object `id`.
    static std::vector<std::string> textsOf(std::int32_t id) {
        // Rows come in table order, so back() is the last text of the object. Id_o is tested for
        // null before it is read as a number, and rows whose Typ_o is "p" are left out even when
        // the id fits.
        std::vector<std::string> out;
        kavro::db::Table n = kavro::db::Table::open(mapFile("n"), kavro::db::OpenMode::ReadOnly);
        for (n.first(); n.hasCurrent() && !n.eof(); n.next())
            if (!n["Id_o"].isNull() && n["Id_o"].asInteger() == id && n["Typ_o"].asString() != "p")
                out.push_back(n["Napis"].asString());
        return out;
    }
    // The link docks of the main window.
    std::vector<QDockWidget*> linkDocks() const {
        std::vector<QDockWidget*> out;
        // The object name alone is not taken as proof: a dock counts when the widget inside it is
        // really a TframeOutDane. The size of the result therefore shows a link docked twice as 2.
        for (QDockWidget* d : form->findChildren<QDockWidget*>("pnl_out"))
            if (d->widget() && qobject_cast<TframeOutDane*>(d->widget())) out.push_back(d);
        return out;
    }
    static void settle() {
        // Handling one event may post others, so the queue is run several times. This does not
        // wait for timers that are due later.
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }
    static void key(QWidget* w, Qt::Key k) {
        QTest::keyClick(w, k);
        settle();
    }
    // Typed into the focused cell character by character, then Enter.
    static void typeCell(QTableView* grid, const QString& text) {
        for (QChar ch : text) {
            // The target is looked up anew for every character because the editor comes into being
            // while typing. With "12/3" the "1" goes to the grid; once that has opened a line edit
            // in the viewport, "2", "/" and "3" go into the editor. Sent to the grid throughout,
            // they would bypass the open editor.
            QWidget* target = grid;
            for (QWidget* e : grid->viewport()->findChildren<QWidget*>())
                if (e->isVisible() && e->focusPolicy() != Qt::NoFocus && e->inherits("QLineEdit")) target = e;
            QTest::keyClicks(target, QString(ch));
        }
        // Looked up once more, as the editor may have appeared with the last character. Return has
        // to reach the editor for the text to be committed to the model; with no editor visible it
        // goes to the grid.
        QWidget* target = grid;
        for (QWidget* e : grid->viewport()->findChildren<QWidget*>())
            if (e->isVisible() && e->inherits("QLineEdit")) target = e;
        QTest::keyClick(target, Qt::Key_Return);
        settle();
    }
    // Who owns the cursor's row, as the link's grid shows it.
    static std::vector<std::string> shownOwners(TframeOutDane* link) {
        std::vector<std::string> out;
        QAbstractItemModel* m = link->DBGrid1->model();
        // The column is found by its header, so its position in the file does not matter. Without
        // a WLASC column the result is empty, the same as for a link that shows no rows.
        int owner = -1;
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == "WLASC") owner = c;
        if (owner < 0) return out;
        for (int r = 0; r < m->rowCount(); ++r) out.push_back(m->index(r, owner).data().toString().toStdString());
        return out;
    }
    static std::string currentOwner(TframeOutDane* link) {
        const auto text = link->FieldText("WLASC");
        return text.value_or("<none>");
    }

    // Owned here so that the test can destroy it and start a second one in the middle, while
    // TearDown still covers an early exit by a failed ASSERT.
    std::unique_ptr<TMainForm> form;
};

// One long run in which every stage builds on the last: the typed numbers are the key of the link,
// the link supplies the texts for the map, the same numbers take the text import, and the imported
// column goes into the export. The stages cannot be reordered or run alone.
TEST_F(DataLinksTest, OwnersLinkedFollowedWrittenAndBackThenImportExportChartAnd3d) {
    form = start();
    ASSERT_TRUE(form->Usable());
    ASSERT_TRUE(ProjectTableList);
    ASSERT_NE(kavro::mainwindow::OpenMapWindow(*form, project(), SampleTableName), nullptr);
    const std::pair<std::int32_t, std::string> layer = parcelLayer();
    const std::int32_t parcels = layer.first;
    const std::string parcelName = layer.second;
    ASSERT_GT(parcels, 0);

    // "&Dane": a new set for the parcel layer, then "&Otwórz".
    bool shown = false;
    // Handlers are set before the action that opens their dialog, because that call does not
    // return until the dialog is closed. The inner handler is likewise set just before
    // Button3Click. A failed ASSERT inside a lambda leaves that lambda and not the test, so the
    // flag and the frame are checked again outside.
    onModal<kavro::database::Tfrmzbop>([&](kavro::database::Tfrmzbop* w) {
        shown = true;
        onModal<kavro::database::Tfrmliwa>([&](kavro::database::Tfrmliwa* n) {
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
    ASSERT_EQ(frame->LayerNumber(), parcels);
    kavro::database::DataSetGridModel* model = frame->Model();
    ASSERT_EQ(model->rowCount(), 2) << "the sample's two parcels";
    const int number = model->ColumnOf("Numer_dzialki");
    ASSERT_GE(number, 0);

    // The parcel numbers typed in.
    QTableView* grid = frame->Grid();
    const char* numbers[] = {"12/3", "12/4"};
    std::int32_t ids[2];
    for (int r = 0; r < 2; ++r) {
        // The object id is kept, not the row: after the edit the row is asked for again with
        // RowOf, so the check holds even if the row has moved.
        ids[r] = model->IdAt(r);
        grid->setFocus();
        grid->setCurrentIndex(model->index(r, number));
        typeCell(grid, numbers[r]);
        ASSERT_EQ(model->Text(model->RowOf(ids[r]), number), numbers[r]);
    }

    // "Zewnętrzna baza danych DBF": the owners' file, joined on the number.
    const std::string owners = project() + "/wlasciciele.dbf";
    // The table is copied into the project, so the test works on its own copy and not on the
    // source tree. The .cpg file beside it names the encoding of the texts, which the Polish
    // letters in the owners' names depend on. copy_file throws if the target already exists.
    fs::copy_file(data() + "/owners/wlasciciele.dbf", owners);
    fs::copy_file(data() + "/owners/wlasciciele.cpg", project() + "/wlasciciele.cpg");
    bool joined = false;
    onModal<QFileDialog>([&](QFileDialog* d) {
        onModal<kavro::database::TfrmJoinFields>([&](kavro::database::TfrmJoinFields* j) {
            joined = true;
            QListWidgetItem* ours = itemNamed(j->srclist, "Numer_dzialki");
            QListWidgetItem* theirs = itemNamed(j->outlist, "NR");
            ASSERT_TRUE(ours && theirs);
            j->srclist->setCurrentItem(ours);
            j->outlist->setCurrentItem(theirs);
            j->Button1Click();
            j->OKBtn->click();
        });
        // "fileNameEdit" is the object name of the name box in Qt's own file dialog; a native
        // dialog has no such child. Return accepts the typed path, and the join dialog's handler
        // is already waiting by then.
        auto* name = d->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText(QString::fromStdString(owners));
        QTest::keyClick(name, Qt::Key_Return);
    });
    frame->Button("bzewn2")->click();
    settle();
    ASSERT_TRUE(joined);
    ASSERT_EQ(frame->LinkFrames().size(), 1u);
    TframeOutDane* link = frame->LinkFrames()[0];
    ASSERT_EQ(linkDocks().size(), 1u);
    EXPECT_EQ(form->dockWidgetArea(linkDocks()[0]), Qt::RightDockWidgetArea);
    EXPECT_EQ(link->Panel2->text().toStdString(), "Numer_dzialki->NR;");

    // The grid moved by keys: the link's cursor follows, by the number.
    const int first = model->RowOf(ids[0]);
    grid->setFocus();
    grid->setCurrentIndex(model->index(first, number));
    settle();
    EXPECT_EQ(currentOwner(link), "Żółć Łukasz");
    // With two rows the other parcel is either below or above: if ids[0] is in row 0 the key is
    // Down, if in row 1 it is Up. The id is checked afterwards, so the test does not depend on the
    // sort order.
    key(grid, first == 0 ? Qt::Key_Down : Qt::Key_Up);
    EXPECT_EQ(model->IdAt(grid->currentIndex().row()), ids[1]);
    EXPECT_EQ(currentOwner(link), "Wiśniewski Piotr");
    ASSERT_TRUE(link->GridRow());
    EXPECT_EQ(link->DBGrid1->currentIndex().row(), static_cast<int>(*link->GridRow()));

    // "Filtrowanie": only the row's owners.
    link->rFiltr->click();
    settle();
    EXPECT_EQ(shownOwners(link), std::vector<std::string>{"Wiśniewski Piotr"});
    key(grid, first == 0 ? Qt::Key_Up : Qt::Key_Down);
    // Two owners share 12/3, so the filter must keep both. The cursor check above could show just
    // the first of them.
    EXPECT_EQ(shownOwners(link), (std::vector<std::string>{"Żółć Łukasz", "Kowalska Anna"}));

    // Both parcels marked (F5, a shortcut of the active window), then the owners' column onto the map, each
    // owner under the last.
    form->activateWindow();
    // Shortcuts fire only in an active window, hence the wait. The first F5 falls on ids[0], where
    // the last arrow key left the cursor; then the cursor is set on ids[1] for the second.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    grid->setFocus();
    key(grid, Qt::Key_F5);
    grid->setCurrentIndex(model->index(model->RowOf(ids[1]), number));
    key(grid, Qt::Key_F5);
    ASSERT_EQ(frame->MarkedCount(), 2);
    std::vector<std::vector<std::string>> before;
    // Taken before anything is written, because the sample's parcels may already carry texts. The
    // expected results below are built on these.
    for (std::int32_t id : ids) before.push_back(textsOf(id));
    int owner = -1;
    for (int c = 0; c < link->DBGrid1->model()->columnCount(); ++c)
        if (link->DBGrid1->model()->headerData(c, Qt::Horizontal).toString() == "WLASC") owner = c;
    ASSERT_GE(owner, 0);
    grid->setCurrentIndex(model->index(model->RowOf(ids[0]), number));
    settle();
    // The menu command works on the current column, so a cell of WLASC is made current first. The
    // main grid is put on ids[0] before that: the link is still filtered, and this parcel is known
    // to have rows, so row 0 exists.
    link->DBGrid1->setCurrentIndex(link->DBGrid1->model()->index(0, owner));
    QAction* insert = nullptr;
    for (QMenu* m : link->findChildren<QMenu*>())
        for (QAction* a : m->actions())
            if (a->text() == QString::fromUtf8("Wstaw wartości z tej kolumny na mape")) insert = a;
    ASSERT_NE(insert, nullptr);
    bool font = false;
    onModal<TNap2Map>([&](TNap2Map* d) {
        font = true;
        if (d->FontBox()->currentIndex() < 0) d->FontBox()->setCurrentIndex(0);
        d->SizeBox()->setCurrentText("2.5");
        d->Positions()->button(4)->setChecked(true);  // "Dodaj "pod""
        d->accept();
    });
    insert->trigger();
    settle();
    ASSERT_TRUE(font);
    const auto written = [&](int i) {
        const std::vector<std::string> now = textsOf(ids[i]);
        // Writing under an existing text extends it and adds no second one. A parcel with 2 texts
        // must still have 2, a parcel with none must have 1. EXPECT lets the lambda go on, so the
        // empty case is handled before back() is called.
        EXPECT_EQ(now.size(), std::max<std::size_t>(before[i].size(), 1)) << "one text for the parcel";
        return now.empty() ? std::string() : now.back();
    };
    // The old last text stays on top, followed by CR LF and the owners, one to a line. If the last
    // text were "A", the first parcel would end as "A", "Żółć Łukasz" and "Kowalska Anna" on three
    // lines; with no old text the first owner starts the text.
    const std::string under0 = before[0].empty() ? "" : before[0].back() + "\r\n";
    const std::string under1 = before[1].empty() ? "" : before[1].back() + "\r\n";
    EXPECT_EQ(written(0), under0 + "Żółć Łukasz\r\nKowalska Anna");
    EXPECT_EQ(written(1), under1 + "Wiśniewski Piotr");

    // The program closed and started again: the link is back, docked once.
    form->close();
    settle();
    form.reset();
    // Read after the form is gone, so this is what reached the disk. "ile" holds the number of
    // links and the keys carry the link's index, here 0. Field lists end each name with a
    // semicolon. The defaults 0 and "" differ from the expected values, so an absent key fails.
    const TIniFile ini(kavro::database::LinkFilePath(mapFolder(), parcels));
    EXPECT_EQ(ini.ReadInteger("bazy", "ile", 0), 1);
    EXPECT_EQ(ini.ReadString("bazy", "srcpola0", ""), "Numer_dzialki;");
    EXPECT_EQ(ini.ReadString("bazy", "outpola0", ""), "NR;");
    form = start();
    ASSERT_TRUE(form->Usable());
    ASSERT_NE(kavro::mainwindow::OpenMapWindow(*form, project(), SampleTableName), nullptr);
    kavro::mainwindow::OpenDataSetPanel(*form, SampleTableName, parcels);
    settle();
    // The frame, link, model and grid pointers belonged to the first form and died with it, so
    // each is fetched again. The ids and the column number are plain values and are carried over.
    frame = kavro::mainwindow::CurrentDataSetFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->LinkFrames().size(), 1u);
    EXPECT_EQ(linkDocks().size(), 1u);
    link = frame->LinkFrames()[0];
    model = frame->Model();
    grid = frame->Grid();
    grid->setFocus();
    grid->setCurrentIndex(model->index(model->RowOf(ids[1]), number));
    settle();
    EXPECT_EQ(currentOwner(link), "Wiśniewski Piotr");

    // "Import z pliku tekstowego": the land use by parcel number, in 1250.
    const std::string landUse = project() + "/uzytki.txt";
    // In code page 1250 the bytes A3 B9 are "Ł" and "ą", so the first value reads "Łąka". No
    // parcel has the number 12/9, which makes three rows read and two imported. The temporary
    // stream closes at the end of the statement, so the file is complete before the dialog opens
    // it.
    std::ofstream(landUse, std::ios::binary) << "NR\tUZYTEK\r\n12/3\t\xA3\xB9ka\r\n12/4\tR IIIa\r\n12/9\tLs\r\n";
    std::string report;
    onModal<kavro::database::Tfrmimportdane>([&](kavro::database::Tfrmimportdane* d) {
        d->FileBox->setText(QString::fromStdString(landUse));
        // The first click reads the file and brings up the field lists, the second runs the import
        // on the chosen pair. The report has to be copied before the dialog is closed.
        d->bnext->click();
        QListWidgetItem* theirs = itemNamed(d->listapol, "NR");
        QListWidgetItem* ours = itemNamed(d->listapoldane, "Numer_dzialki");
        ASSERT_TRUE(theirs && ours);
        d->listapol->setCurrentItem(theirs);
        d->listapoldane->setCurrentItem(ours);
        d->bnext->click();
        report = d->Report->toPlainText().toStdString();
        d->bzamknij->click();
    });
    QAction* import = nullptr;
    for (QAction* a : frame->Button("sb_export")->menu()->actions())
        if (a->text() == QString::fromUtf8("Import z pliku tekstowego")) import = a;
    ASSERT_NE(import, nullptr);
    import->trigger();
    settle();
    EXPECT_NE(report.find("Ilość wierszy w pliku : 3\nIlość wierszy zaimportowana : 2\n"), std::string::npos) << report;
    // The import adds a column, so the frame and its model are asked for again and the column is
    // found by name.
    frame = kavro::mainwindow::CurrentDataSetFrame();
    ASSERT_NE(frame, nullptr);
    model = frame->Model();
    const int use = model->ColumnOf("UZYTEK");
    ASSERT_GE(use, 0) << "the column added";
    EXPECT_EQ(model->Text(model->RowOf(ids[0]), use), "Łąka");
    EXPECT_EQ(model->Text(model->RowOf(ids[1]), use), "R IIIa");

    // "Export do DBF": the number and the land use.
    const std::string exported = project() + "/dzialki.DBF";
    onModal<kavro::database::Tfrmexpdane>([&](kavro::database::Tfrmexpdane* d) {
        for (const char* f : {"Numer_dzialki", "UZYTEK"}) {
            QListWidgetItem* item = itemNamed(d->Available, f);
            ASSERT_NE(item, nullptr) << f;
            d->Available->setCurrentItem(item);
            d->IncludeBtnClick();
        }
        // Stands in for the file question and must be set before OK is clicked. The answer ends in
        // ".DBF", while the file is looked for below as ".dbf": the export writes the extension in
        // small letters.
        d->AskFile = [&](const std::string&, const std::string&) { return exported; };
        d->OKBtn->click();
    });
    frame->Button("SpeedButton5")->click();
    settle();
    const std::string dbf = project() + "/dzialki.dbf";
    ASSERT_TRUE(fs::exists(dbf));
    const std::string bytes = bytesOf(dbf);
    ASSERT_GT(bytes.size(), 32u);
    // Byte 29 of a dBase header is the language driver. The cast matters where char is signed:
    // 0xC8 would otherwise compare as -56 and not as 200.
    EXPECT_EQ(static_cast<unsigned char>(bytes[29]), 0xC8) << "code page 1250 declared";
    // With the variable set, the fresh export is kept for making the reference anew. The copy
    // comes before the comparison, so it is there when the two differ.
    if (const char* keep = std::getenv("KAVRO_DATALINKS_REFERENCE_OUT"))
        fs::copy_file(dbf, std::string(keep) + "/dzialki.dbf", fs::copy_options::overwrite_existing);
    EXPECT_EQ(bytes, bytesOf(data() + "/datalinks/dzialki.dbf")) << "not the file GDAL and shapelib read";
    // The readers' stored output speaks for the new export only because the bytes were just found
    // equal to the reference. dBase field names hold at most 10 characters, so "Numer_dzialki"
    // appears as "Numer_dzia".
    const std::string readers = bytesOf(data() + "/datalinks/readers.txt");
    for (const char* line : {"  Numer_dzia (String) = 12/3", "  UZYTEK (String) = Łąka", "  Numer_dzia (String) = 12/4",
                             "  UZYTEK (String) = R IIIa"})
        EXPECT_NE(readers.find(line), std::string::npos) << line;
    // dbfdump's rows, split at blanks.
    const std::size_t dump = readers.find("# dbfdump");
    ASSERT_NE(dump, std::string::npos);
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(readers.substr(dump));
    std::string line;
    // Drops the "# dbfdump" line itself. Splitting at blanks makes the column widths irrelevant,
    // but it also cuts "R IIIa" in two, which is why the last expected row has three words.
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::vector<std::string> row;
        for (std::string w; words >> w;) row.push_back(w);
        rows.push_back(row);
    }
    const std::vector<std::vector<std::string>> dumped = {
        {"Numer_dzia", "UZYTEK"}, {"12/3", "Łąka"}, {"12/4", "R", "IIIa"}};
    EXPECT_EQ(rows, dumped);

    // "Wykres": the parameters dialog; "Model 3D": its dialog over the set.
    bool chart = false;
    onModal<kavro::database::Twyk2_dlg>([&](kavro::database::Twyk2_dlg* d) {
        chart = true;
        EXPECT_EQ(d->cbosx->itemText(0).toStdString(), "BRAK");
        // Item 0 is "BRAK", so a real field is found at 1 or later; findText gives -1 for a name
        // that is not there.
        EXPECT_GE(d->cbosx->findText("Numer_dzialki"), 1);
        d->BitBtn2->click();
    });
    frame->Button("SpeedButton9")->click();
    settle();
    EXPECT_TRUE(chart);
    // The checks inside a handler run only if the dialog opens. Without the flag, a button that
    // did nothing would pass.
    bool model3d = false;
    onModal<Trys3d_dlg>([&](Trys3d_dlg* d) {
        model3d = true;
        EXPECT_EQ(d->windowTitle().toStdString(), "Rysunek 3D");
        d->BitBtn2->click();
    });
    frame->Button("SpeedButton10")->click();
    settle();
    EXPECT_TRUE(model3d);
}

}  // namespace datalinks_test
