// The parcel window in the program on the sample project: "&Działki" after
// the parcel layer got its data set; "Wczytaj obiekt" loads a parcel; a ring
// typed over new points is stored as a new parcel, once however often it is
// stored; after the project is opened again the parcel highlighted on the
// map is edited ("Edycja"); the areas
// are adjusted to a total, the report is filed and the land uses settled.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QHeaderView>
#include <QTest>
#include <QToolButton>
#include <QTimer>
#include <QToolBar>
#include <filesystem>
#include <map>
#include <set>

#include "cadastre/layerparcels.h"
#include "cadastre/window/TNap_map.h"
#include "cadastre/window/Tdziuzy_z_odc.h"
#include "cadastre/window/Tfrmdzialki.h"
#include "cadastre/window/Tfrmopendz.h"
#include "cadastre/window/Tfrmwyrownanie.h"
#include "cadastre/window/Trenum_dlg.h"
#include "cadastre/window/Trozl_frm.h"
#include "cadastre/parceloptions.h"
#include "core/datasets/layerdatasets.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/testsupport/mapconsistency.h"
#include "core/store/testsupport/sweepmap.h"
#include "platform/db/table.h"
#include "platform/ui/ui.h"
#include "shell/dialogs/tests/widgettest.h"
#include "shell/mainwindow/cadastreform.h"
#include "map/window/Tmapa.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/mapform.h"
#include "shell/mainwindow/optionwindows.h"
#include "map/window/objecteditorwindow.h"
#include "shell/mainwindow/windowopeners.h"
#include "shell/mainwindow/reportforms.h"
#include "shell/mainwindow/tests/mainform_fixture.h"
#include "shell/mainwindow/tests/toolplacement_check.h"
#include "settings/paths.h"
#include "shell/session/session.h"
#include "tools/sampleproject/sampleproject.h"
#include "platform/testsupport/keytyping.h"

namespace parcelwindow_test {

using kavro::mainwindow::CommandAction;
using kavro::mainwindow::CommandId;
using kavro::testing::onModal;

class ParcelWindowTest : public MainFormFixture {
protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        MakeSampleProject(program.path());
        kavro::mainwindow::RegisterCadastreWindows();
        kavro::mainwindow::RegisterReportWindows();
        kavro::mainwindow::RegisterMapWindow();
    }
    void TearDown() override {
        if (CurrentParcelWindow) delete CurrentParcelWindow;
        form.reset();
        kavro::mainwindow::UnregisterCadastreWindows();
        kavro::mainwindow::UnregisterReportWindows();
        RegisterWindowOpener(LayoutKind::Map, {});
        MainFormFixture::TearDown();
    }
    static std::string project() { return ProjectsDir + "/" + SampleProjectName; }
    static void settle() {
        for (int i = 0; i < 10; ++i) QApplication::processEvents();
    }
    QAction* tool(const char* name) {
        for (QAction* a : CurrentParcelWindow->toolbar->actions())
            if (a->objectName() == name) return a;
        ADD_FAILURE() << name;
        return nullptr;
    }
    // Types into a grid cell as the user does: a double click opens the
    // cell's editor, the text is typed, Enter ends the edit.
    void typeCell(int row, int column, const QString& text) {
        QTableWidget* g = CurrentParcelWindow->grid;
        ASSERT_LT(row, g->rowCount());
        QTableWidgetItem* item = g->item(row, column);
        ASSERT_NE(item, nullptr);
        g->scrollToItem(item);
        const QPoint at = g->visualItemRect(item).center();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, at);
        QLineEdit* editor = nullptr;
        for (QLineEdit* e : g->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible()) editor = e;
        ASSERT_NE(editor, nullptr) << row << " " << column;
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        settle();
    }
    std::set<std::string> gridNumbers() {
        std::set<std::string> out;
        QTableWidget* g = CurrentParcelWindow->grid;
        for (int r = 0; r < g->rowCount(); ++r)
            if (g->item(r, 1) && !g->item(r, 1)->text().isEmpty()) out.insert(g->item(r, 1)->text().toStdString());
        return out;
    }
    void expectConsistent() {
        ScopedTable t(*ProjectTableList, SampleTableName);
        ASSERT_TRUE(t);
        const std::vector<std::string> faults = kavro::store::testing::MapConsistencyFaults(*t);
        std::string all;
        for (const std::string& f : faults) all += f + "\n";
        EXPECT_EQ(all, "");
    }
    std::unique_ptr<TMainForm> form;
};

TEST_F(ParcelWindowTest, FromDzialkiToTheSettlement) {
    form = start();
    ASSERT_TRUE(form->Usable());
    ASSERT_TRUE(ProjectTableList);
    if (GlobalOptions->WorkTableName.empty()) GlobalOptions->WorkTableName = SampleTableName;
    ASSERT_EQ(GlobalOptions->WorkTableName, SampleTableName);

    // The parcel layer gets its data set, the two parcels their numbers.
    std::int32_t layer = -1;
    std::int32_t parcel123 = -1;
    {
        ScopedTable t(*ProjectTableList, SampleTableName);
        ASSERT_TRUE(t);
        layer = kavro::cadastre::FindLayerOfKind(*t, 'd').Nr;
        ASSERT_GT(layer, 0);
        ASSERT_TRUE(CreateLayerDataSet(*t, layer, 2));
        FillObjectDataSet(*t, layer);
        kavro::db::Table set = kavro::db::Table::open(kavro::datasets::DataSetPath(*t, layer));
        for (set.first(); set.hasCurrent() && !set.eof(); set.next()) {
            const std::int32_t id = static_cast<std::int32_t>(set["Id_o"].asInteger());
            std::set<std::string> numbers;
            for (const kavro::cadastre::BoundaryRow& r : kavro::cadastre::LoadParcelRing(*t, id, 2)) numbers.insert(r.Number);
            t->VertexCount = 0;
            const bool first = numbers == std::set<std::string>{"101", "102", "105", "106"};
            if (first) parcel123 = id;
            set.edit();
            set["Numer_dzialki"].setString(first ? "12/3" : "12/4");
            set.post();
        }
    }
    ASSERT_GT(parcel123, 0);

    QAction* dzialki = CommandAction(*form, CommandId::Dziaki1);
    ASSERT_NE(dzialki, nullptr);
    ASSERT_TRUE(dzialki->isEnabled());
    dzialki->trigger();
    settle();
    ASSERT_NE(CurrentParcelWindow, nullptr);
    EXPECT_EQ(CurrentParcelWindow->windowTitle().toStdString(), std::string("Działki dla mapy :") + SampleTableName);
    // At the left edge of the work area, under the menus and toolbars.
    EXPECT_EQ(ToolWindowPlaceFaults(*form, *CurrentParcelWindow), "");
    EXPECT_EQ(CurrentParcelWindow->frameGeometry().left(), kavro::mainwindow::WorkAreaOf(form.get()).left());

    // "Wczytaj obiekt": typing the number highlights it, OK loads it.
    bool chosen = false;
    onModal<Tfrmopendz>([&](Tfrmopendz* d) {
        chosen = true;
        EXPECT_EQ(d->lista->count(), 2);
        QTest::keyClicks(d->Edit1, "12/3");
        EXPECT_EQ(d->lista->currentItem()->text().toStdString(), "12/3");
        d->findChild<QPushButton*>("OKBtn")->click();
    });
    tool("openbtn")->trigger();
    settle();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(gridNumbers(), (std::set<std::string>{"101", "102", "105", "106"}));
    EXPECT_EQ(CurrentParcelWindow->numer_sf->text().toStdString(), "12/3");
    EXPECT_EQ(CurrentParcelWindow->Editor()->CurrentObject, parcel123);

    // A new ring over new points: 901 .. 904, a 20 x 20 m square.
    tool("SpeedButton1")->trigger();
    settle();
    const char* numbers[] = {"901", "902", "903", "904"};
    const char* xs[] = {"100.00", "100.00", "120.00", "120.00"};
    const char* ys[] = {"100.00", "120.00", "120.00", "100.00"};
    for (int i = 0; i < 4; ++i) {
        typeCell(i, 1, numbers[i]);
        typeCell(i, 2, xs[i]);
        typeCell(i, 3, ys[i]);
        // The shipped options edit the measured fronts: typing one opens the next row.
        typeCell(i, 4, "20.00");
    }
    EXPECT_EQ(gridNumbers(), (std::set<std::string>{"901", "902", "903", "904"}));
    QTest::keyClicks(CurrentParcelWindow->numer_sf, "77");
    const std::string unit = CurrentParcelWindow->Label3->text().toStdString();
    const double div = unit == "ha" ? 10000 : unit == " a" ? 100 : 1;
    QTest::keyClicks(CurrentParcelWindow->pow_ew, QString::number(401 / div, 'f', 4));
    QTest::keyClick(CurrentParcelWindow->pow_ew, Qt::Key_Return);
    const std::size_t before = ui.shown().size();
    tool("savebtn")->trigger();
    settle();
    const std::int32_t stored = CurrentParcelWindow->Editor()->CurrentObject;
    ASSERT_GT(stored, 0) << (ui.shown().size() > before ? ui.shown().back().message.text : std::string());
    EXPECT_NE(stored, parcel123);
    // Stored again: the same object, no second one.
    tool("savebtn")->trigger();
    settle();
    EXPECT_EQ(CurrentParcelWindow->Editor()->CurrentObject, stored);
    {
        ScopedTable t(*ProjectTableList, SampleTableName);
        const std::vector<kavro::cadastre::LayerParcel> ps =
            kavro::cadastre::ReadLayerParcels(*t, kavro::cadastre::FindLayerOfKind(*t, 'd'), 2);
        t->VertexCount = 0;
        ASSERT_EQ(ps.size(), 3u);
        EXPECT_EQ(ps[2].Number, "77");
        EXPECT_EQ(ps[2].IdO, stored);
        EXPECT_NEAR(ps[2].RegisteredArea, 401, 1e-6);
        EXPECT_NEAR(kavro::cadastre::ShoelaceArea(ps[2].Ring).Area, 400, 1e-9);
    }
    expectConsistent();

    // The project closed with the program and opened again; the parcel is
    // edited as the map window's selection edits it.
    delete CurrentParcelWindow;
    form->close();
    settle();
    form.reset();
    form = start();
    ASSERT_TRUE(form->Usable());
    if (GlobalOptions->WorkTableName.empty()) GlobalOptions->WorkTableName = SampleTableName;
    kavro::mainwindow::TMapForm* map = kavro::mainwindow::OpenMapWindow(*form, project(), SampleTableName);
    ASSERT_TRUE(map && map->Content());
    map->Content()->Controller().HighlightElement(stored, 'd');
    map->Content()->EditHighlighted();
    settle();
    ASSERT_NE(CurrentParcelWindow, nullptr);
    EXPECT_EQ(CurrentParcelWindow->numer_sf->text().toStdString(), "77");
    EXPECT_NEAR(CurrentParcelWindow->pow_ew->text().toDouble() * div, 401, 1e-6);
    EXPECT_EQ(gridNumbers(), (std::set<std::string>{"901", "902", "903", "904"}));

    // "Wyrównanie powierzchni" to a total.
    bool adjusted = false;
    onModal<Tfrmwyrownanie>([&](Tfrmwyrownanie* w) {
        adjusted = true;
        EXPECT_EQ(w->Rows().size(), 3u);
        double sum = 0;
        for (const auto& r : w->Rows()) sum += r.Area;
        QTest::keyClicks(w->ewyr, QString::number(sum + 3 / div, 'f', 4));
        w->findChild<QPushButton*>("BitBtn1")->click();
        w->findChild<QPushButton*>("BitBtn2")->click();
    });
    tool("SpeedButton2")->trigger();
    settle();
    ASSERT_TRUE(adjusted);
    {
        ScopedTable t(*ProjectTableList, SampleTableName);
        const std::vector<kavro::cadastre::LayerParcel> ps =
            kavro::cadastre::ReadLayerParcels(*t, kavro::cadastre::FindLayerOfKind(*t, 'd'), 2);
        t->VertexCount = 0;
        double computed = 0, total = 0;
        for (const auto& p : ps) {
            ASSERT_TRUE(p.HasAdjustedField);
            ASSERT_LT(p.AdjustedArea, 1e20) << p.Number;
            computed += kavro::cadastre::ShoelaceArea(p.Ring).Area;
            total += p.AdjustedArea;
        }
        EXPECT_NEAR(total - computed, 3, 1.0);
    }

    // "Raport": filed in the register, with the drawing of the ring (the
    // option is on by default), whose sketch files it writes.
    std::filesystem::remove(ProgramBinFile("rys.pkt"));
    tool("rap_btn")->trigger();
    settle();
    ASSERT_TRUE(std::filesystem::exists(ProgramBinFile("rys.pkt")));
    EXPECT_GT(std::filesystem::file_size(ProgramBinFile("rys.pkt")), 0u);
    const std::string reports = project() + "/pro/raporty.db";
    ASSERT_TRUE(std::filesystem::exists(reports));
    EXPECT_GE(kavro::db::Table::open(reports, kavro::db::OpenMode::ReadOnly).recordCount(), 1);

    // "&Rozliczenie użytków" > "Powierzchnie wyrównane".
    bool settled = false;
    onModal<Trozl_frm>([&](Trozl_frm* f) {
        settled = true;
        EXPECT_EQ(f->Rows().size(), 3u);
        for (const auto& r : f->Rows()) EXPECT_FALSE(r.NoAdjustedArea) << r.Number;
        EXPECT_EQ(f->grid->rowCount(), 3);
        f->findChild<QPushButton*>("BitBtn1")->click();
    });
    CommandAction(*form, CommandId::Powierzchniewyrwnane1)->trigger();
    settle();
    EXPECT_TRUE(settled);
    expectConsistent();
}

// Marks `layer` as the map's only editable layer, of kind `kind`.
static void makeEditable(kavro::mapwindow::Tmapa& m, std::int32_t layer, char kind) {
    {
        kavro::db::Table opis = m.Controller().Table().Opis.openAnother();
        opis.setIndex("");
        for (opis.first(); !opis.eof(); opis.next()) {
            const bool it = opis.field("Nr").asInteger() == layer;
            opis.edit();
            opis.field("Edytowalna").setBool(it);
            if (it) opis.field("Typ_w").setString(std::string(1, kind));
            opis.post();
        }
    }
    m.Controller().UpdateEditableLayerInfo();
}

// "Edytor obiektów" of the map window on a land-use layer opens the parcel
// window for land use, once; in it the preview follows the typed ring, the
// grid keys, heading clicks and the options' font size work, and the window
// shrinks around a dialog.
TEST_F(ParcelWindowTest, TheLayerEditorOpensTheParcelWindowWithItsPreviewKeysAndShrinking) {
    form = start();
    ASSERT_TRUE(form->Usable());
    if (GlobalOptions->WorkTableName.empty()) GlobalOptions->WorkTableName = SampleTableName;
    kavro::mainwindow::TMapForm* map = kavro::mainwindow::OpenMapWindow(*form, project(), SampleTableName);
    ASSERT_TRUE(map && map->Content());
    kavro::mapwindow::Tmapa& m = *map->Content();
    std::int32_t parcels = -1, other = -1;
    {
        kavro::db::Table opis = m.Controller().Table().Opis.openAnother(kavro::db::OpenMode::ReadOnly);
        opis.setIndex("");
        for (opis.first(); !opis.eof(); opis.next()) {
            const std::string typ = opis.field("Typ_w").asString();
            const auto nr = static_cast<std::int32_t>(opis.field("Nr").asInteger());
            if (typ == "d") parcels = nr;
            else if (other < 0) other = nr;
        }
    }
    ASSERT_GT(parcels, 0);
    ASSERT_GT(other, 0);
    // The land-use layer: another layer of the sample made one.
    makeEditable(m, other, 'u');
    ASSERT_EQ(m.Controller().EditableLayer(), other);
    QAction* editor = CommandAction(*form, CommandId::itm_ed);
    ASSERT_NE(editor, nullptr);
    map->activateWindow();
    editor->trigger();
    settle();
    ASSERT_NE(CurrentParcelWindow, nullptr);
    Tfrmdzialki* w = CurrentParcelWindow;
    EXPECT_EQ(w->windowTitle().toStdString(), std::string("Użytki dla mapy :") + SampleTableName);
    EXPECT_EQ(ToolWindowPlaceFaults(*form, *w), "");
    // Again, also with the parcel layer editable: the same window, unchanged.
    makeEditable(m, parcels, 'd');
    editor->trigger();
    settle();
    EXPECT_EQ(CurrentParcelWindow, w);
    EXPECT_EQ(w->windowTitle().toStdString(), std::string("Użytki dla mapy :") + SampleTableName);

    // The grid's font size comes from the options.
    const int s = GlobalOptions->EditorFontHeight;
    ASSERT_GT(s, 0);
    EXPECT_EQ(w->grid->font().pointSize(), s);
    EXPECT_EQ(w->grid->columnWidth(1), 11 * s);
    EXPECT_EQ(w->grid->columnWidth(3), 11 * s);
    EXPECT_EQ(w->grid->columnWidth(4), 7 * s);
    EXPECT_EQ(w->grid->columnWidth(5), 7 * s);
    EXPECT_EQ(w->grid->columnWidth(6), 5 * s);
    EXPECT_EQ(w->grid->rowHeight(0), static_cast<int>(std::lround(2.5 * s)));

    // The preview is shown by default and white while the list is empty.
    EXPECT_TRUE(w->btnrys->isChecked());
    EXPECT_FALSE(w->Prys->isHidden());
    EXPECT_EQ(w->PreviewImage().size(), QSize(120, 100));
    EXPECT_EQ(w->PreviewImage().pixel(60, 90), qRgb(255, 255, 255));
    // A 20 m square over new points: scale 4, offsets 20 and 10 in the
    // 120 x 100 image; the corners (20, 90), (100, 90), (100, 10), (20, 10).
    const char* numbers[] = {"801", "802", "803", "804"};
    const char* xs[] = {"100.00", "100.00", "120.00", "120.00"};
    const char* ys[] = {"100.00", "120.00", "120.00", "100.00"};
    for (int i = 0; i < 4; ++i) {
        typeCell(i, 1, numbers[i]);
        typeCell(i, 2, xs[i]);
        typeCell(i, 3, ys[i]);
        typeCell(i, 4, "20.00");
    }
    ASSERT_EQ(w->grid->rowCount(), 5);
    const QImage& im = w->PreviewImage();
    EXPECT_EQ(im.pixel(60, 90), qRgb(0, 0, 0)) << "first side";
    EXPECT_EQ(im.pixel(100, 50), qRgb(0, 0, 0)) << "second side";
    EXPECT_EQ(im.pixel(20, 50), qRgb(0, 0, 0)) << "closing side";
    EXPECT_EQ(im.pixel(60, 50), qRgb(255, 255, 255)) << "inside";

    // Delete on 802: the rows close up, 801's side runs to 803, the preview
    // loses the corner.
    w->grid->setFocus();
    w->grid->setCurrentCell(1, 1);
    QTest::keyClick(w->grid, Qt::Key_Delete);
    settle();
    ASSERT_EQ(w->grid->rowCount(), 4);
    EXPECT_EQ(w->grid->item(1, 1)->text().toStdString(), "803");
    EXPECT_EQ(w->grid->item(0, 5)->text().toStdString(), "28.28");
    EXPECT_EQ(w->PreviewImage().pixel(100, 50), qRgb(255, 255, 255));
    // Down in the last row appends only when that row has a number; Enter
    // does right of "Y".
    w->grid->setCurrentCell(3, 1);
    QTest::keyClick(w->grid, Qt::Key_Down);
    settle();
    EXPECT_EQ(w->grid->rowCount(), 4);
    QTest::keyClick(w->grid, Qt::Key_Delete);
    settle();
    ASSERT_EQ(w->grid->rowCount(), 3);
    w->grid->setCurrentCell(2, 1);
    QTest::keyClick(w->grid, Qt::Key_Down);
    settle();
    EXPECT_EQ(w->grid->rowCount(), 4);
    EXPECT_EQ(w->grid->currentRow(), 3);
    QTest::keyClick(w->grid, Qt::Key_Delete);
    settle();
    w->grid->setCurrentCell(2, 3);
    QTest::keyClick(w->grid, Qt::Key_Return);
    settle();
    EXPECT_EQ(w->grid->rowCount(), 3) << "Enter in Y";
    w->grid->setCurrentCell(2, 4);
    QTest::keyClick(w->grid, Qt::Key_Return);
    settle();
    EXPECT_EQ(w->grid->rowCount(), 4) << "Enter in Cz_p";
    // Up in the first row goes to the number field.
    w->grid->setCurrentCell(0, 2);
    QTest::keyClick(w->grid, Qt::Key_Up);
    settle();
    EXPECT_EQ(QApplication::focusWidget(), w->numer_sf);

    // A click on a heading makes its column active, one on a row number its row.
    w->grid->setCurrentCell(0, 1);
    QHeaderView* h = w->grid->horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(3) + h->sectionSize(3) / 2, h->height() / 2));
    settle();
    EXPECT_EQ(w->grid->currentColumn(), 3);
    QTest::mouseClick(w->grid->viewport(), Qt::LeftButton, {}, w->grid->visualItemRect(w->grid->item(2, 0)).center());
    settle();
    EXPECT_EQ(w->grid->currentRow(), 2);
    EXPECT_EQ(w->grid->currentColumn(), 3);

    // Around a dialog the window sits small in the top left corner.
    w->move(40, 30);
    settle();
    const QRect before = w->geometry();
    bool asked = false;
    onModal<Trenum_dlg>([&](Trenum_dlg* d) {
        asked = true;
        EXPECT_TRUE(CurrentParcelWindow->IsShrunk());
        EXPECT_EQ(CurrentParcelWindow->width(), 180);
        EXPECT_EQ(CurrentParcelWindow->pos(), QPoint(0, 0));
        d->reject();
    });
    tool("SpeedButton6")->trigger();
    settle();
    ASSERT_TRUE(asked);
    EXPECT_FALSE(w->IsShrunk());
    EXPECT_EQ(w->geometry(), before);

    // The preview switched off stays off in the next window.
    w->btnrys->click();
    EXPECT_TRUE(w->Prys->isHidden());
    w->close();
    settle();
    EXPECT_EQ(CurrentParcelWindow, nullptr);
    EXPECT_FALSE(kavro::cadastre::ReadParcelPreviewShown());
    editor->trigger();
    settle();
    ASSERT_NE(CurrentParcelWindow, nullptr);
    EXPECT_EQ(CurrentParcelWindow->windowTitle().toStdString(), std::string("Działki dla mapy :") + SampleTableName);
    EXPECT_FALSE(CurrentParcelWindow->btnrys->isChecked());
    EXPECT_TRUE(CurrentParcelWindow->Prys->isHidden());
}

// A grid that reloads after each edit: a few rounds of events after each key.
static void typeKey(int key, const QString& text = {}) { kavro::testing::typeKey(key, text, 10); }
static void typeText(const QString& text) { kavro::testing::typeText(text, 10); }

// A ring typed into "Działki" from the keyboard alone, with the shipped
// options (measured fronts edited): a number of the table fills X and Y and
// goes on to "Cz_p"; Enter and Tab store and go to the next cell to type;
// a new number goes on to X; Down goes down, appending below the last
// numbered row. Every value lands in its own cell.
TEST_F(ParcelWindowTest, ARingIsTypedByKeys) {
    form = start();
    ASSERT_TRUE(form->Usable());
    if (GlobalOptions->WorkTableName.empty()) GlobalOptions->WorkTableName = SampleTableName;
    QAction* dzialki = CommandAction(*form, CommandId::Dziaki1);
    ASSERT_NE(dzialki, nullptr);
    dzialki->trigger();
    settle();
    ASSERT_NE(CurrentParcelWindow, nullptr);
    Tfrmdzialki* w = CurrentParcelWindow;
    ASSERT_TRUE(w->Editor()->Settings.Options.D_pom);
    QTableWidget* g = w->grid;
    w->activateWindow();
    g->setFocus();
    g->setCurrentCell(0, 1);
    settle();
    auto at = [&] { return std::make_pair(g->currentRow(), g->currentColumn()); };
    using P = std::pair<int, int>;

    typeText("101");
    typeKey(Qt::Key_Return);
    EXPECT_EQ(at(), P(0, 4)) << "a found number goes on to the front";
    typeText("30.12");
    typeKey(Qt::Key_Tab);
    EXPECT_EQ(at(), P(1, 1));
    typeText("103");
    typeKey(Qt::Key_Tab);
    EXPECT_EQ(at(), P(1, 4));
    typeKey(Qt::Key_Down);
    EXPECT_EQ(at(), P(2, 1)) << "Down below the last numbered row";
    typeText("901");
    typeKey(Qt::Key_Tab);
    EXPECT_EQ(at(), P(2, 2)) << "a new number goes on to X";
    typeText("100");
    typeKey(Qt::Key_Tab);
    EXPECT_EQ(at(), P(2, 3));
    typeText("200");
    typeKey(Qt::Key_Return);
    EXPECT_EQ(at(), P(2, 4));
    typeText("5");
    typeKey(Qt::Key_Return);
    EXPECT_EQ(at(), P(3, 1));
    typeText("105");
    typeKey(Qt::Key_Return);
    EXPECT_EQ(at(), P(3, 4));
    // Up and Down go up and down, also out of a cell being typed.
    typeKey(Qt::Key_Up);
    EXPECT_EQ(at(), P(2, 4));
    typeKey(Qt::Key_Left);
    typeKey(Qt::Key_Left);
    typeText("150");
    typeKey(Qt::Key_Down);
    EXPECT_EQ(at(), P(3, 2));

    std::vector<std::string> rows;
    for (int r = 0; r < g->rowCount(); ++r) {
        std::string line;
        for (int c = 1; c <= 4; ++c) line += (c > 1 ? " " : "") + g->item(r, c)->text().toStdString();
        rows.push_back(line);
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"101 5789200.00 7503400.00 30.12", "103 5789200.71 7503460.08 ",
                                              "901 150.00 200.00 5.00", "105 5789240.18 7503429.87 ", "   "}));
}

// The sample map's layers: the parcel layer and the first other one.
static void sampleLayers(kavro::mapwindow::Tmapa& m, std::int32_t& parcels, std::int32_t& other) {
    parcels = other = -1;
    kavro::db::Table opis = m.Controller().Table().Opis.openAnother(kavro::db::OpenMode::ReadOnly);
    opis.setIndex("");
    for (opis.first(); !opis.eof(); opis.next()) {
        const auto nr = static_cast<std::int32_t>(opis.field("Nr").asInteger());
        if (opis.field("Typ_w").asString() == "d")
            parcels = nr;
        else if (other < 0)
            other = nr;
    }
}

// The first parcel of the sample map.
static std::int32_t firstSampleParcel(kavro::mapwindow::Tmapa& m) {
    kavro::db::Table o = m.Controller().Table().O.openAnother(kavro::db::OpenMode::ReadOnly);
    for (o.first(); o.hasCurrent() && !o.eof(); o.next())
        if (o.field("Typ").asString() == "d") return static_cast<std::int32_t>(o.field("Id_o").asInteger());
    return -1;
}

// The map popup's "Edycja" on a parcel of a layer that is not editable
// refuses as moving it does and opens nothing; "Ustaw edytowalną + Edycja"
// makes the layer editable and opens the parcel in the parcel window.
TEST_F(ParcelWindowTest, EdycjaRefusesAParcelOfALayerThatIsNotEditable) {
    form = start();
    ASSERT_TRUE(form->Usable());
    if (GlobalOptions->WorkTableName.empty()) GlobalOptions->WorkTableName = SampleTableName;
    kavro::mainwindow::TMapForm* map = kavro::mainwindow::OpenMapWindow(*form, project(), SampleTableName);
    ASSERT_TRUE(map && map->Content());
    kavro::mapwindow::Tmapa& m = *map->Content();
    std::int32_t parcels = -1, other = -1;
    sampleLayers(m, parcels, other);
    ASSERT_GT(parcels, 0);
    ASSERT_GT(other, 0);
    const std::int32_t parcel = firstSampleParcel(m);
    ASSERT_GT(parcel, 0);
    QAction* edit = m.PopupMenu()->findChild<QAction*>("Edycja1");
    QAction* editableEdit = m.PopupMenu()->findChild<QAction*>("Ustawedytowalnedycja1");
    ASSERT_TRUE(edit && editableEdit);

    makeEditable(m, other, 'z');
    m.Controller().HighlightElement(parcel, 'd');
    ASSERT_TRUE(m.Controller().Selection().HasHighlight);
    const std::size_t before = ui.shown().size();
    edit->trigger();
    settle();
    EXPECT_EQ(CurrentParcelWindow, nullptr);
    ASSERT_EQ(ui.shown().size(), before + 1);
    EXPECT_EQ(ui.shown().back().message.text, "Obiekt znajduje się na warstwie nie edytowalnej.");
    EXPECT_EQ(ui.shown().back().message.icon, kavro::ui::Icon::Warning);
    // The same with no editable layer at all.
    makeEditable(m, -1, 'z');
    m.Controller().HighlightElement(parcel, 'd');
    edit->trigger();
    settle();
    EXPECT_EQ(CurrentParcelWindow, nullptr);
    ASSERT_EQ(ui.shown().size(), before + 2);
    EXPECT_EQ(ui.shown().back().message.text, "Obiekt znajduje się na warstwie nie edytowalnej.");

    m.Controller().HighlightElement(parcel, 'd');
    editableEdit->trigger();
    settle();
    EXPECT_EQ(m.Controller().EditableLayer(), parcels);
    ASSERT_NE(CurrentParcelWindow, nullptr);
    EXPECT_EQ(CurrentParcelWindow->Editor()->CurrentObject, parcel);
    EXPECT_EQ(gridNumbers().size(), 4u);
    EXPECT_EQ(ui.shown().size(), before + 2);

    // A line on the other layer while the parcel layer is the editable one:
    // refused too, until its own layer is editable.
    Ttabele& t = m.Controller().Table();
    t.VertexCount = 2;
    t.Vertices[0] = {-1, 0, 0, 0};
    t.Vertices[1] = {-1, 10, 5, 0};
    double area = 0;
    const std::int32_t line = t.StoreObject(-1, other, 0, 'o', false, area);
    ASSERT_GT(line, 0);
    m.Controller().HighlightElement(line, 'o');
    edit->trigger();
    settle();
    EXPECT_EQ(kavro::mapwindow::CurrentObjectEditor(), nullptr);
    ASSERT_EQ(ui.shown().size(), before + 3);
    EXPECT_EQ(ui.shown().back().message.text, "Obiekt znajduje się na warstwie nie edytowalnej.");
    makeEditable(m, other, 'z');
    m.Controller().HighlightElement(line, 'o');
    edit->trigger();
    settle();
    ASSERT_NE(kavro::mapwindow::CurrentObjectEditor(), nullptr);
    EXPECT_EQ(kavro::mapwindow::CurrentObjectEditor()->Editor().IdO, line);
    EXPECT_EQ(ui.shown().size(), before + 3);
    kavro::mapwindow::CurrentObjectEditor()->close();
}

// Options changed while the parcel window and the object editor are open:
// both take them at once, not only the next window.
TEST_F(ParcelWindowTest, OpenWindowsTakeChangedOptions) {
    form = start();
    ASSERT_TRUE(form->Usable());
    if (GlobalOptions->WorkTableName.empty()) GlobalOptions->WorkTableName = SampleTableName;
    kavro::mainwindow::TMapForm* map = kavro::mainwindow::OpenMapWindow(*form, project(), SampleTableName);
    ASSERT_TRUE(map && map->Content());
    kavro::mapwindow::Tmapa& m = *map->Content();
    std::int32_t parcels = -1, other = -1;
    sampleLayers(m, parcels, other);
    ASSERT_GT(other, 0);
    // The object editor from "Edytor obiektów" on an object layer, the
    // parcel window from "&Działki".
    makeEditable(m, other, 'z');
    map->activateWindow();
    CommandAction(*form, CommandId::itm_ed)->trigger();
    settle();
    kavro::mapwindow::Tfrmedob* editor = kavro::mapwindow::CurrentObjectEditor();
    ASSERT_NE(editor, nullptr);
    CommandAction(*form, CommandId::Dziaki1)->trigger();
    settle();
    ASSERT_NE(CurrentParcelWindow, nullptr);
    Tfrmdzialki* w = CurrentParcelWindow;

    const Topcja saved = *GlobalOptions;
    const int s0 = GlobalOptions->EditorFontHeight;
    ASSERT_GT(s0, 0);
    EXPECT_EQ(w->grid->font().pointSize(), s0);
    EXPECT_EQ(editor->Grid()->font().pointSize(), s0);
    const int s = s0 == 12 ? 14 : 12;
    GlobalOptions->EditorFontHeight = s;
    GlobalOptions->AreaUnit = GlobalOptions->AreaUnit == "m2" ? "ha" : "m2";
    kavro::mainwindow::ApplyOptionsToOpenWindows(*form, {});

    EXPECT_EQ(w->grid->font().pointSize(), s);
    EXPECT_EQ(w->grid->columnWidth(1), 11 * s);
    EXPECT_EQ(w->grid->columnWidth(4), 7 * s);
    EXPECT_EQ(w->grid->columnWidth(6), 5 * s);
    EXPECT_EQ(w->grid->rowHeight(0), static_cast<int>(std::lround(2.5 * s)));
    EXPECT_EQ(w->Label3->text().toStdString(), GlobalOptions->AreaUnit);
    EXPECT_EQ(editor->Grid()->font().pointSize(), s);
    EXPECT_EQ(editor->Grid()->columnWidth(1), 11 * s);
    EXPECT_EQ(editor->Grid()->columnWidth(2), 6 * s);
    // An option outside the range gives the editor its default size.
    GlobalOptions->EditorFontHeight = 0;
    kavro::mainwindow::ApplyOptionsToOpenWindows(*form, {});
    EXPECT_EQ(editor->Grid()->font().pointSize(), 8);
    *GlobalOptions = saved;
    kavro::mainwindow::ApplyOptionsToOpenWindows(*form, {});
    EXPECT_EQ(w->grid->font().pointSize(), s0);
    editor->close();
}

// "Zamknij wszystkie" and closing every window (as the project tree does
// before it closes the project and its tables) free the parcel window.
TEST_F(ParcelWindowTest, ClosingAllWindowsFreesTheParcelWindow) {
    form = start();
    ASSERT_TRUE(form->Usable());
    if (GlobalOptions->WorkTableName.empty()) GlobalOptions->WorkTableName = SampleTableName;
    QAction* dzialki = CommandAction(*form, CommandId::Dziaki1);
    ASSERT_NE(dzialki, nullptr);
    dzialki->trigger();
    settle();
    ASSERT_NE(CurrentParcelWindow, nullptr);
    QPointer<Tfrmdzialki> first(CurrentParcelWindow);
    CommandAction(*form, CommandId::zamknijw)->trigger();
    settle();
    EXPECT_EQ(CurrentParcelWindow, nullptr);
    EXPECT_TRUE(first.isNull());

    dzialki->trigger();
    settle();
    ASSERT_NE(CurrentParcelWindow, nullptr);
    QPointer<Tfrmdzialki> second(CurrentParcelWindow);
    EXPECT_TRUE(form->CloseAllWindows());
    EXPECT_EQ(CurrentParcelWindow, nullptr);
    EXPECT_TRUE(second.isNull());
}

// "Stwórz obiekty" > "dla warstwy działek" on the sample map: the two
// parcels are rebuilt from their segments under new ids, the same count and
// areas, the window reporting them until OK.
TEST_F(ParcelWindowTest, StworzObiektyRebuildsTheSampleParcels) {
    form = start();
    ASSERT_TRUE(form->Usable());
    auto parcels = [] {
        std::map<std::int32_t, double> out;
        ScopedTable t(*ProjectTableList, SampleTableName);
        kavro::db::Table o = t->O.openAnother(kavro::db::OpenMode::ReadOnly);
        for (o.first(); o.hasCurrent();) {
            if (o.field("Typ").asString() == "d")
                out[static_cast<std::int32_t>(o.field("Id_o").asInteger())] =
                    (o.field("Max_x").asFloat() - o.field("Min_x").asFloat()) *
                    (o.field("Max_y").asFloat() - o.field("Min_y").asFloat());
            o.next();
            if (o.eof()) break;
        }
        return out;
    };
    const std::map<std::int32_t, double> before = parcels();
    ASSERT_EQ(before.size(), 2u);
    kavro::mainwindow::TMapForm* map = kavro::mainwindow::OpenMapWindow(*form, project(), SampleTableName);
    ASSERT_TRUE(map && map->Content());
    form->MdiArea()->setActiveSubWindow(form->ChildWindows().back());
    settle();
    QAction* item = CommandAction(*form, CommandId::dlawarstwydziaek1);
    ASSERT_TRUE(item);
    kavro::ui::ScriptedUi questions;
    for (int i = 0; i < 20; ++i) questions.queueAnswer(kavro::ui::Button::Yes);
    kavro::ui::ScopedInstall scripted(&questions);
    bool shown = false;
    // The run starts once the window is shown and may still be going when
    // the window is found: the checks wait for OK without blocking it.
    QTimer poll;
    poll.setInterval(5);
    int tries = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* w = qobject_cast<Tdziuzy_z_odc*>(QApplication::activeModalWidget());
        if (++tries > 4000) {
            poll.stop();
            ADD_FAILURE() << "the run did not end";
            if (w) w->close();
            return;
        }
        if (!w || !w->OKBtn->isEnabled()) return;
        poll.stop();
        shown = true;
        EXPECT_EQ(w->windowTitle().toStdString(), "Tworzenie działek z czołówek");
        EXPECT_EQ(w->Memo1->toPlainText().toStdString(), "Obiektów = 2\nGrup obiektów = 1");
        EXPECT_EQ(w->Label1->text().toStdString(), "Skasowano 2");
        EXPECT_EQ(w->gaug->value(), 350);
        EXPECT_FALSE(w->im->pixmap().isNull());  // the phases' picture
        w->OKBtn->click();
    });
    poll.start();
    item->trigger();
    settle();
    EXPECT_TRUE(shown);
    std::string asked;
    for (const auto& q : questions.shown()) asked += q.message.text + "\n";
    EXPECT_EQ(asked, "");  // the sample's segments neither cross nor hang
    const std::map<std::int32_t, double> after = parcels();
    ASSERT_EQ(after.size(), 2u);
    std::multiset<double> a, b;
    for (const auto& [id, box] : before) {
        EXPECT_FALSE(after.count(id)) << id;
        a.insert(box);
    }
    for (const auto& [id, box] : after) b.insert(box);
    EXPECT_EQ(a, b);
    expectConsistent();
}

// "&Kontrola spójności mapy" on the sample map after "Stwórz obiekty": a
// run from "Start" finds nothing to repair and changes no row; the dialog
// stays open, and a run stopped at once by the stop button writes nothing
// either.
TEST_F(ParcelWindowTest, KontrolaSpojnosciMapyChangesNothingOnTheRebuiltSample) {
    form = start();
    ASSERT_TRUE(form->Usable());
    kavro::mainwindow::TMapForm* map = kavro::mainwindow::OpenMapWindow(*form, project(), SampleTableName);
    ASSERT_TRUE(map && map->Content());
    form->MdiArea()->setActiveSubWindow(form->ChildWindows().back());
    settle();
    QAction* item = CommandAction(*form, CommandId::Kontrolamapy1);
    ASSERT_TRUE(item);
    // The parcels rebuilt from their segments first ("Stwórz obiekty").
    {
        kavro::ui::ScriptedUi questions;
        kavro::ui::ScopedInstall scripted(&questions);
        QTimer poll;
        poll.setInterval(5);
        int tries = 0;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* w = qobject_cast<Tdziuzy_z_odc*>(QApplication::activeModalWidget());
            if (++tries > 4000) {
                poll.stop();
                ADD_FAILURE() << "the rebuild did not end";
                if (w) w->close();
                return;
            }
            if (!w || !w->OKBtn->isEnabled()) return;
            poll.stop();
            w->OKBtn->click();
        });
        poll.start();
        CommandAction(*form, CommandId::dlawarstwydziaek1)->trigger();
        settle();
        EXPECT_TRUE(questions.shown().empty());
    }
    const std::string before = kavro::store::testing::MapRowsDigest(project());
    bool shown = false;
    onModal<TNap_map>([&](TNap_map* d) {
        shown = true;
        EXPECT_EQ(d->windowTitle().toStdString(), "Kontrola spójności mapy");
        EXPECT_TRUE(d->cb_zbiory->isChecked() && d->cb_dzialki->isChecked() && d->cb_inne->isChecked() &&
                    d->cb_zakres->isChecked() && d->cb_napisy->isChecked() && d->cb_punkty->isChecked());
        EXPECT_TRUE(d->BitBtn1->isHidden());
        QTest::mouseClick(d->btn_start, Qt::LeftButton);
        EXPECT_TRUE(d->Result().Done);
        const kavro::edits::MapRepair& r = d->Result().Repair;
        EXPECT_TRUE(r.empty()) << r.PointsToLayerOne.size() << " layers, " << r.PointSetRows.size() << " rows, "
                               << r.NewHelpers.size() << " helpers, " << r.Segments.size() << " segments, "
                               << r.Merges.size() << " merges, " << r.Vertices.size() << " vertices, "
                               << r.ChainEnds.size() << " chain ends, " << r.DeletedObjects.size() << " objects, "
                               << r.Texts.size() << " texts, " << r.DeletedHelpers.size() << " helpers deleted";
        EXPECT_EQ(d->Label1->text().toStdString(), "Koniec");
        EXPECT_FALSE(d->btn_start->isHidden());
        EXPECT_TRUE(d->BitBtn1->isHidden());
        // The stop button, shown during the run, stops it at its first step.
        bool stopShown = false;
        QTimer::singleShot(0, d, [&] {
            stopShown = !d->BitBtn1->isHidden() && d->btn_start->isHidden();
            QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
        });
        QTest::mouseClick(d->btn_start, Qt::LeftButton);
        EXPECT_TRUE(stopShown);
        EXPECT_FALSE(d->Result().Done);
        EXPECT_EQ(d->Runs(), 2);
        QTest::mouseClick(d->btn_anuluj, Qt::LeftButton);
    });
    item->trigger();
    settle();
    EXPECT_TRUE(shown);
    EXPECT_EQ(kavro::store::testing::MapRowsDigest(project()), before);
    expectConsistent();
}

// A hanging boundary segment on the sample map (101 to 201, the latter on no
// parcel): "Stwórz obiekty" asks about it with the active map window centred
// on the segment's start at a scale that holds it, the segment marked, and
// the question's box at 10, 10; "No" stops the run.
TEST_F(ParcelWindowTest, StworzObiektyMarksTheAskedSegmentOnTheMap) {
    form = start();
    ASSERT_TRUE(form->Usable());
    double p101[2] = {0, 0}, p201[2] = {0, 0};
    {
        ScopedTable t(*ProjectTableList, SampleTableName);
        kavro::db::Table p = t->Points.openAnother(kavro::db::OpenMode::ReadOnly);
        std::int32_t ids[2] = {0, 0};
        for (p.first(); p.hasCurrent();) {
            const std::string n = p.field("Numer").asString();
            double* at = n == "101" ? p101 : n == "201" ? p201 : nullptr;
            if (at) {
                at[0] = p.field("x").asFloat();
                at[1] = p.field("y").asFloat();
                ids[at == p101 ? 0 : 1] = static_cast<std::int32_t>(p.field("Id_p").asInteger());
            }
            p.next();
            if (p.eof()) break;
        }
        ASSERT_TRUE(ids[0] > 0 && ids[1] > 0);
        kavro::db::Table cz = t->CZ.openAnother();
        cz.append();
        cz.field("Id_p1").setInteger(std::min(ids[0], ids[1]));
        cz.field("Id_p2").setInteger(std::max(ids[0], ids[1]));
        const bool first101 = ids[0] < ids[1];
        cz.field("x1").setFloat(first101 ? p101[0] : p201[0]);
        cz.field("y1").setFloat(first101 ? p101[1] : p201[1]);
        cz.field("x2").setFloat(first101 ? p201[0] : p101[0]);
        cz.field("y2").setFloat(first101 ? p201[1] : p101[1]);
        cz.field("Typ").setString("d");
        cz.post();
    }
    kavro::mainwindow::TMapForm* map = kavro::mainwindow::OpenMapWindow(*form, project(), SampleTableName);
    ASSERT_TRUE(map && map->Content());
    form->MdiArea()->setActiveSubWindow(form->ChildWindows().back());
    settle();
    kavro::mapwindow::MapController& view = map->Content()->Controller();
    struct AskingUi : kavro::ui::ScriptedUi {
        std::function<void(const kavro::ui::Message&)> asked;
        kavro::ui::Button message(const kavro::ui::Message& m) override {
            if (asked) asked(m);
            return kavro::ui::Button::No;
        }
    } questions;
    int asks = 0;
    questions.asked = [&](const kavro::ui::Message& m) {
        ++asks;
        EXPECT_EQ(m.text, "Pojedyńcza czołówka kontynuować?");
        EXPECT_EQ(m.left, 10);
        EXPECT_EQ(m.top, 10);
        ASSERT_EQ(view.MarkedSegments().size(), 1u);
        const auto& s = view.MarkedSegments()[0];
        const bool from101 = s.X1 == p101[0] && s.Y1 == p101[1];
        const double* start = from101 ? p101 : p201;
        const double* end = from101 ? p201 : p101;
        EXPECT_EQ(s.X1, start[0]);
        EXPECT_EQ(s.Y1, start[1]);
        EXPECT_EQ(s.X2, end[0]);
        EXPECT_EQ(s.Y2, end[1]);
        const MapPoint c = view.Centre();
        EXPECT_NEAR(c.X, start[0], 2 * view.ViewScale());
        EXPECT_NEAR(c.Y, start[1], 2 * view.ViewScale());
        // The view holds twice the segment's extent around its start.
        const kavro::mapwindow::ViewGeometry& g = view.Geometry();
        EXPECT_GE(view.ViewScale() * (g.ClientHeight - g.TopBarHeight), 2 * std::fabs(end[0] - start[0]) * (1 - 1e-9));
        EXPECT_GE(view.ViewScale() * g.ClientWidth, 2 * std::fabs(end[1] - start[1]) * (1 - 1e-9));
    };
    kavro::ui::ScopedInstall scripted(&questions);
    CommandAction(*form, CommandId::dlawarstwydziaek1)->trigger();
    settle();
    EXPECT_EQ(asks, 1);
    expectConsistent();
}

}  // namespace parcelwindow_test
