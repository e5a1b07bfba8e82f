// The point-table window opened as a user opens it: a project and a table
// made through the project tree, the table opened from the tree, then the
// main window's table commands run on it.
#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QListWidget>
#include <QKeyEvent>
#include <QToolButton>
#include <QTableView>

#include "core/pointtable/window/Tfrmbaza.h"
#include "core/pointtable/window/commands.h"
#include "core/pointtable/window/pointfilecommands.h"
#include "shell/dialogs/tests/widgettest.h"
#include "core/reports/markup.h"
#include "core/reports/rtfconvert.h"
#include "core/services/coordlist/coordlist.h"
#include "core/services/window/Twsp_co_druk.h"
#include "platform/rtf/rtf.h"
#include "platform/text/codepage.h"
#include <functional>
#include "settings/reportoutput.h"
#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QElapsedTimer>
#include <map>
#include <fstream>
#include <sstream>
#include "core/pointstore/pointstore.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/pointtable.h"
#include "platform/db/table.h"
#include "platform/fs/fs.h"
#include "project/tree/Tfrmprojekf.h"
#include "project/tree/tests/tree_fixture.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/pointtableform.h"
#include "shell/mainwindow/projectdock.h"
#include "shell/mainwindow/tests/mainform_fixture.h"
#include "shell/mainwindow/windowopeners.h"
#include "platform/testsupport/keytyping.h"
#include "raster/window/Tview_dlg.h"
#include "raster/window/imageview.h"

namespace {

using kavro::mainwindow::CommandAction;
using kavro::testing::typeKey;
using kavro::testing::typeText;
using kavro::mainwindow::CommandId;
using kavro::mainwindow::ProjectTreeFrame;
using kavro::mainwindow::TPointTableForm;

void waitMs(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QApplication::processEvents();
}

// A row typed as a surveyor types it: number, Tab over the code, X, Y, H,
// Enter; the move to the next row's number follows a moment later.
void typeRow(const QString& number, const QString& x, const QString& y, const QString& h) {
    typeText(number);
    typeKey(Qt::Key_Tab);
    typeKey(Qt::Key_Tab);
    typeText(x);
    typeKey(Qt::Key_Tab);
    typeText(y);
    typeKey(Qt::Key_Tab);
    typeText(h);
    typeKey(Qt::Key_Return);
    waitMs(80);
}

// Number -> "X Y H" of every point of the table file.
std::map<std::string, std::string> pointsOf(const std::string& file) {
    std::map<std::string, std::string> out;
    kavro::db::Table p = kavro::db::Table::open(file, kavro::db::OpenMode::ReadOnly);
    auto v = [&](const char* f) {
        const double d = p.field(f).isNull() ? 1e20 : p.field(f).asFloat();
        return d >= 1e20 ? std::string("-") : QString::number(d, 'f', 2).toStdString();
    };
    for (p.first(); !p.eof(); p.next()) {
        const std::string n = QString::fromStdString(p.field("Numer").asString()).trimmed().toStdString();
        out[n.empty() ? "<blank>" : n] = v("x") + " " + v("y") + " " + v("h");
    }
    return out;
}

class PointTableWindowTest : public MainFormFixture {
protected:
    kavro::project::testing::QueuedDialogs dialogs;

    void SetUp() override {
        MainFormFixture::SetUp();
        kavro::mainwindow::RegisterProjectPanel();
        kavro::mainwindow::RegisterPointTableWindow();
    }
    void TearDown() override {
        RegisterWindowOpener(LayoutKind::Table, {});
        kavro::mainwindow::UnregisterProjectPanel();
        MainFormFixture::TearDown();
    }

    // "&Projekty", a new project "P" with table "t", opened from the tree.
    kavro::project::ProjectTree* openTable(TMainForm& form) {
        QAction* item = CommandAction(form, CommandId::Projekt1);
        if (!item) return nullptr;
        item->trigger();
        Tfrmprojekf* frame = ProjectTreeFrame(form);
        if (!frame) return nullptr;
        frame->SetDialogs(&dialogs);
        kavro::project::ProjectTree& tree = frame->Tree();
        tree.FocusRow(tree.RootRow);
        dialogs.project("P");
        tree.AddProject();
        dialogs.table("t");
        tree.AddTable();
        tree.OpenFocused();
        return &tree;
    }
    std::vector<TPointTableForm*> tableWindows(TMainForm& form) {
        std::vector<TPointTableForm*> out;
        for (const auto& sub : form.ChildWindows())
            if (auto* w = qobject_cast<TPointTableForm*>(sub->widget())) out.push_back(w);
        return out;
    }
    void trigger(TMainForm& form, CommandId id) {
        QAction* a = CommandAction(form, id);
        ASSERT_NE(a, nullptr);
        a->setEnabled(true);
        a->trigger();
    }
};

TEST_F(PointTableWindowTest, OpenedFromTheTreeAndDrivenByTheMainWindow) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    kavro::project::ProjectTree* tree = openTable(*form);
    ASSERT_NE(tree, nullptr);
    auto windows = tableWindows(*form);
    ASSERT_EQ(windows.size(), 1u);
    TPointTableForm* w = windows[0];
    ASSERT_NE(w->Content(), nullptr);
    EXPECT_EQ(w->ModuleKind, 1);
    EXPECT_EQ(w->windowTitle().toStdString(), "Tabela: t");
    Tfrmbaza& t = *w->Content();
    // A new table shows its one blank row.
    EXPECT_EQ(t.Grid()->model()->rowCount(), 1);
    EXPECT_EQ(t.PointsPanel()->text().toStdString(), "Ilość punktów :0");  // the blank row is no point
    EXPECT_EQ(t.MarkedPanel()->text().toStdString(), "Ilość zaznaczonych :0");

    // Typing into the grid stores through the window's rules; Enter in the
    // height of the last row appends the next point.
    QAbstractItemModel* m = t.Grid()->model();
    ASSERT_TRUE(m->setData(m->index(0, 0), "5", Qt::EditRole));
    ASSERT_TRUE(m->setData(m->index(0, 2), "100.5", Qt::EditRole));
    ASSERT_TRUE(m->setData(m->index(0, 4), "3", Qt::EditRole));
    EXPECT_EQ(m->rowCount(), 2);
    ASSERT_TRUE(m->setData(m->index(1, 0), "2", Qt::EditRole));
    ASSERT_TRUE(m->setData(m->index(1, 2), "50", Qt::EditRole));
    EXPECT_EQ(m->data(m->index(0, 2)).toString().toStdString(), "100.50");
    EXPECT_EQ(t.PointsPanel()->text().toStdString(), "Ilość punktów :2");

    // The main window's sort items reach the window and keep the table open.
    form->MdiArea()->setActiveSubWindow(form->ChildWindows()[0]);
    trigger(*form, CommandId::x);
    EXPECT_EQ(w->GetSortField(), "x");
    EXPECT_EQ(m->data(m->index(0, 0)).toString().toStdString(), "2");
    EXPECT_TRUE(t.Table().Points.isOpen());
    trigger(*form, CommandId::numer);
    EXPECT_EQ(w->GetSortField(), "sort");
    EXPECT_EQ(m->data(m->index(0, 0)).toString().toStdString(), "2");
    trigger(*form, CommandId::itm_zaz);
    EXPECT_EQ(t.MarkedPanel()->text().toStdString(), "Ilość zaznaczonych :2");

    // A command nobody registered is refused, not run.
    EXPECT_FALSE(w->RunMainCommand(CommandId::itm_mapa_tab, 0));

    // Column widths come back when the table is opened again.
    t.Grid()->setColumnWidth(2, 123);
    tree->OpenFocused();  // the same table: the window comes to the front
    EXPECT_EQ(tableWindows(*form).size(), 1u);
    delete form->ChildWindows()[0].data();
    EXPECT_TRUE(tableWindows(*form).empty());
    tree->OpenFocused();
    windows = tableWindows(*form);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0]->Content()->Grid()->columnWidth(2), 123);
    EXPECT_EQ(windows[0]->Content()->Grid()->model()->rowCount(), 2);
}

// Rows typed by keys into the blank row of a sorted table: the blank row
// sorts first, the number typed into it moves the point; every later value
// of the row still goes to that point, and a number changed on an existing
// point ("1" to "600") takes that point's X as well. No other point changes.
TEST_F(PointTableWindowTest, ValuesTypedAfterANumberGoToThePointThatWasNumbered) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    ASSERT_NE(openTable(*form), nullptr);
    auto windows = tableWindows(*form);
    ASSERT_EQ(windows.size(), 1u);
    Tfrmbaza& t = *windows[0]->Content();
    QTableView* grid = t.Grid();
    QAbstractItemModel* m = grid->model();
    form->MdiArea()->setActiveSubWindow(form->ChildWindows()[0]);
    grid->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), grid);
    typeRow("1", "100", "200", "10");
    typeRow("9", "900", "900", "90");
    ASSERT_EQ(m->rowCount(), 3);
    // Sorted by number, the blank row appended after 9 comes first.
    trigger(*form, CommandId::numer);
    ASSERT_EQ(m->data(m->index(0, 0)).toString().trimmed().toStdString(), "");
    ASSERT_EQ(m->data(m->index(1, 0)).toString().toStdString(), "1");
    grid->setFocus();
    grid->setCurrentIndex(m->index(0, 0));
    QApplication::processEvents();
    const std::string file = t.Table().PointTablePath();

    typeRow("5", "5545000", "7000", "50");
    typeRow("6", "600", "700", "60");
    // A number that sorts the point elsewhere: its X follows it.
    grid->setFocus();
    grid->setCurrentIndex(m->index(0, 0));
    ASSERT_EQ(m->data(m->index(0, 0)).toString().toStdString(), "1");
    typeText("600");
    typeKey(Qt::Key_Tab);
    typeKey(Qt::Key_Tab);
    typeText("111");
    typeKey(Qt::Key_Tab);
    const std::map<std::string, std::string> expected = {
        {"600", "111.00 200.00 10.00"},
        {"9", "900.00 900.00 90.00"},
        {"5", "5545000.00 7000.00 50.00"},
        {"6", "600.00 700.00 60.00"},
        {"<blank>", "- - -"},
    };
    EXPECT_EQ(pointsOf(file), expected);
    // The cursor is on the point it numbered.
    const QModelIndex at = grid->currentIndex();
    EXPECT_EQ(m->data(m->index(at.row(), 0)).toString().toStdString(), "600");
    EXPECT_EQ(at.column(), 3);
}

// Another window writes the table while its point-table window is open (a
// computation storing a new point, a height stored into an existing one):
// the open window shows the table as it is then, on the point it was on.
TEST_F(PointTableWindowTest, AnOpenWindowShowsWhatAnotherWindowStoredInItsTable) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    ASSERT_NE(openTable(*form), nullptr);
    auto windows = tableWindows(*form);
    ASSERT_EQ(windows.size(), 1u);
    Tfrmbaza& t = *windows[0]->Content();
    QAbstractItemModel* m = t.Grid()->model();
    ASSERT_TRUE(m->setData(m->index(0, 0), "5", Qt::EditRole));
    ASSERT_TRUE(m->setData(m->index(0, 2), "100", Qt::EditRole));
    ASSERT_TRUE(m->setData(m->index(0, 4), "3", Qt::EditRole));
    ASSERT_TRUE(m->setData(m->index(1, 0), "6", Qt::EditRole));
    ASSERT_TRUE(m->setData(m->index(1, 2), "50", Qt::EditRole));
    t.Grid()->setCurrentIndex(m->index(1, 2));
    QApplication::processEvents();
    const auto rowOf = [&](const char* number) {
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->data(m->index(r, 0)).toString() == number) return r;
        return -1;
    };

    {
        ScopedTable table(*ProjectTableList, "t");
        ASSERT_TRUE(table);
        PointStoreSession heights;
        BeginPointStore(heights);
        heights.StoreHOnly = true;
        StorePoint(heights, PointRecord{"6", 1e20, 1e20, 7.25, ""}, nullptr, table.get().get());
        EndPointStore(heights, table.get().get());
        PointStoreSession points;
        BeginPointStore(points);
        StorePoint(points, PointRecord{"1", 10, 20, 1e20, ""}, nullptr, table.get().get());
        EndPointStore(points, table.get().get());
    }
    QElapsedTimer clock;
    clock.start();
    while (rowOf("1") < 0 && clock.elapsed() < 3000) QApplication::processEvents();
    ASSERT_GE(rowOf("1"), 0) << "the new point is not shown";
    ASSERT_GE(rowOf("6"), 0);
    EXPECT_EQ(m->data(m->index(rowOf("6"), 4)).toString().toStdString(), "7.250");
    EXPECT_EQ(t.PointsPanel()->text().toStdString(), "Ilość punktów :3");
    // Still on point 6, wherever its row went.
    EXPECT_EQ(t.Grid()->currentIndex().row(), rowOf("6"));
    EXPECT_EQ(t.Grid()->currentIndex().column(), 2);
    // Left alone, the window reads nothing more: its own reading writes nothing.
    waitMs(700);
    EXPECT_FALSE(t.ReloadIfChanged());
}

TEST_F(PointTableWindowTest, DocumentsOfTheActivePointFromTheWindowsButton) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    kavro::project::ProjectTree* tree = openTable(*form);
    ASSERT_NE(tree, nullptr);
    auto windows = tableWindows(*form);
    ASSERT_EQ(windows.size(), 1u);
    Tfrmbaza* t = windows[0]->Content();
    QAbstractItemModel* m = t->Grid()->model();
    ASSERT_TRUE(m->setData(m->index(0, 0), "5", Qt::EditRole));
    t->FollowActiveRow();
    const std::int32_t point = t->CurrentPointId();
    EXPECT_FALSE(t->HasPointDocuments());
    const std::string folder = t->TableFolder();

    // A picture attached to the point, then the table opened again from the tree.
    delete form->ChildWindows()[0].data();
    ASSERT_TRUE(CreatePointDocumentTable(folder, "t"));
    const std::string picture = std::string("\x89PNG\r\n\x1A\n", 8) + "picture";
    std::int64_t doc = 0;
    {
        kavro::db::Table d = kavro::db::Table::open(folder + "/pkt/t.db");
        d.append();
        d.field("id_pkt").setInteger(point);
        d.field("typ").setInteger(0);
        d.field("big").setBlob(picture);
        d.post();
        doc = d.rowId();
    }
    tree->OpenFocused();
    windows = tableWindows(*form);
    ASSERT_EQ(windows.size(), 1u);
    t = windows[0]->Content();
    EXPECT_TRUE(t->HasPointDocuments());

    // The window's own button "Dokumenty dla punktów" shows the thumbnail;
    // Enter on it shows the document in the viewer "Podgląd".
    auto* button = t->findChild<QToolButton*>("sb_doc");
    ASSERT_NE(button, nullptr);
    button->click();
    auto* panel = t->findChild<QListWidget*>("img_panel2");
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->count(), 1);
    EXPECT_EQ(panel->item(0)->text().toStdString(), std::to_string(doc));
    std::vector<std::int64_t> viewed;
    QImage shown;
    kavro::testing::onModal<Tview_dlg>([&](Tview_dlg* d) {
        viewed.push_back(d->DocumentId());
        shown = d->ImageEnView1->Image();
        d->close();
    });
    panel->setCurrentRow(0);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(panel, &enter);
    ASSERT_EQ(viewed, (std::vector<std::int64_t>{doc}));
    QImage want;
    want.loadFromData(QByteArray::fromStdString(picture));
    EXPECT_EQ(shown.convertToFormat(QImage::Format_RGB32), want.convertToFormat(QImage::Format_RGB32));
}

TEST_F(PointTableWindowTest, TableItemsOpenTheWindowsDialogs) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    ASSERT_NE(openTable(*form), nullptr);
    auto windows = tableWindows(*form);
    ASSERT_EQ(windows.size(), 1u);
    Tfrmbaza& t = *windows[0]->Content();
    QAbstractItemModel* m = t.Grid()->model();
    ASSERT_TRUE(m->setData(m->index(0, 0), "5", Qt::EditRole));
    ASSERT_TRUE(m->setData(m->index(0, 2), "100", Qt::EditRole));
    ASSERT_TRUE(m->setData(m->index(0, 4), "3", Qt::EditRole));
    ASSERT_TRUE(m->setData(m->index(1, 0), "6", Qt::EditRole));
    ASSERT_TRUE(m->setData(m->index(1, 2), "100.5", Qt::EditRole));
    form->MdiArea()->setActiveSubWindow(form->ChildWindows()[0]);
    trigger(*form, CommandId::itm_zaz);
    ASSERT_EQ(t.MarkedPanel()->text().toStdString(), "Ilość zaznaczonych :2");

    // Each item opens its dialog on the window's table; cancelled, it leaves
    // the table as it was.
    struct Case {
        CommandId id;
        const char* dialog;
    };
    const Case cases[] = {
        {CommandId::Wybieraniepunktw1, "Tfrmwybieranie"},
        {CommandId::WybieraniepuktwodNumerudoNumeru1, "Tfrmwybieranie"},
        {CommandId::Numerwzorzec1, "Tfrmwybieranie"},
        {CommandId::Obszar1, "Tfrmwybor"},
        {CommandId::itm_zaz_sql, "Tfrmsqlbaza"},
        {CommandId::Przenumerwaniepunktw1, "Tfrmprzepunktow"},
        {CommandId::Zmianakodupunktow1, "Tfrmzmkodu"},
        {CommandId::Translacja1, "Tfrmtransl"},
        {CommandId::Przesiewanieprostoktem1, "Tfrmprzeprost"},
        {CommandId::Coedytowa1, "Tfrmcoed"},
        {CommandId::pooonebliskosiebie1, "Tfrmprn"},
        {CommandId::itm_struk, "Tfrmstbazy"},
        {CommandId::P892, "Tfrmopentvo"},
        {CommandId::KAVROdlaDOS1, "Tfrmopentvo"},
    };
    for (const Case& c : cases) {
        std::string shown;
        kavro::testing::onModal<QDialog>([&](QDialog* d) {
            shown = d->metaObject()->className();
            d->reject();
        });
        trigger(*form, c.id);
        EXPECT_EQ(shown, c.dialog);
        EXPECT_EQ(t.PointsPanel()->text().toStdString(), "Ilość punktów :2") << c.dialog;
        EXPECT_EQ(t.MarkedPanel()->text().toStdString(), "Ilość zaznaczonych :2") << c.dialog;
    }
    // The exports ask for a file of their format.
    auto saved = kavro::pointtable::PointFileSaveDialog();
    std::vector<std::string> filters;
    kavro::pointtable::PointFileSaveDialog() = [&](QWidget*, const QString& filter, const QString&) {
        filters.push_back(filter.toStdString());
        return QString();
    };
    for (CommandId id : {CommandId::P891, CommandId::KAVROdlaDos2, CommandId::XY1, CommandId::XYH1}) trigger(*form, id);
    kavro::pointtable::PointFileSaveDialog() = saved;
    EXPECT_EQ(filters, (std::vector<std::string>{"Pliki P89 (*.P89)", "Pliki KAVRO (*.TVO)", "Pliki kartometru (*.xy)",
                                                 "Pliki kartometru (*.xyh)"}));
    // The checks of repeated and of near points report on the table.
    ui.clear();
    trigger(*form, CommandId::otakimsamymnumerze1);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"Brak powtarzających się punktów"});
    kavro::testing::onModal<QDialog>([&](QDialog* d) {
        ASSERT_STREQ(d->metaObject()->className(), "Tfrmprn");
        d->findChild<QLineEdit*>()->setText("0.1");
        d->accept();
    });
    trigger(*form, CommandId::pooonebliskosiebie1);
    EXPECT_EQ(shownTexts().back(), "Brak punktów bliskich");

    // "Podgląd mapy" shows and hides the preview of the active point.
    ASSERT_NE(t.MapPreviewBox(), nullptr);
    trigger(*form, CommandId::itm_podglad_mapy);
    EXPECT_TRUE(t.MapPreviewBox()->isVisible());
    trigger(*form, CommandId::itm_podglad_mapy);
    EXPECT_FALSE(t.MapPreviewBox()->isVisible());
}

TEST_F(PointTableWindowTest, CoordinateListFromTheMainWindowsPrintItem) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    ASSERT_NE(openTable(*form), nullptr);
    auto windows = tableWindows(*form);
    ASSERT_EQ(windows.size(), 1u);
    Tfrmbaza& t = *windows[0]->Content();
    QAbstractItemModel* m = t.Grid()->model();
    ASSERT_TRUE(m->setData(m->index(0, 0), "5", Qt::EditRole));
    ASSERT_TRUE(m->setData(m->index(0, 2), "100.5", Qt::EditRole));
    ASSERT_TRUE(m->setData(m->index(0, 3), "200.25", Qt::EditRole));
    ASSERT_TRUE(m->setData(m->index(0, 4), "3", Qt::EditRole));
    ASSERT_TRUE(m->setData(m->index(1, 0), "7{\\}", Qt::EditRole));
    ASSERT_TRUE(m->setData(m->index(1, 2), "50", Qt::EditRole));

    TReportOutput output;
    std::string opened;
    RegisterCoordinateListCommand([&] {
        CoordinateListInputs in;
        in.output = &output;
        in.projectDir = program.path() + "/projekty/P";
        in.openEditor = [&](const std::string& rtf) { opened = rtf; };
        return in;
    });
    // The dialog offers the columns of the table; OK keeps numbers, X and Y only.
    bool shown = false;
    auto* timer = new QTimer(form.get());
    QObject::connect(timer, &QTimer::timeout, [&, timer] {
        auto* d = qobject_cast<Twsp_co_druk*>(QApplication::activeModalWidget());
        if (!d) return;
        timer->stop();
        shown = true;
        EXPECT_EQ(d->windowTitle(), "Co drukować ?");
        EXPECT_TRUE(d->rb1k->isChecked());
        EXPECT_TRUE(d->rw->isChecked());
        EXPECT_EQ(d->doda1->findText("wyb"), -1);
        d->cb[1]->setChecked(false);
        d->cb[4]->setChecked(false);
        d->cb[5]->setChecked(false);
        d->OKBtn->click();
    });
    timer->start(10);
    form->MdiArea()->setActiveSubWindow(form->ChildWindows()[0]);
    trigger(*form, CommandId::itm_t_druk);
    timer->stop();
    kavro::pointtable::RegisterPointTableCommand(kCoordinateListCommand, {});
    ASSERT_TRUE(shown);
    EXPECT_EQ(opened, ReportRtfFile());
    const std::vector<std::string> lines = ReadReportFile(ReportTempFile());
    std::vector<std::string> texts;
    for (const std::string& l : lines) {
        std::string text;
        std::uint8_t kind = 0;
        if (DecodeReportLine(l, text, kind)) texts.push_back(text);
    }
    ASSERT_EQ(texts.size(), 8u);
    EXPECT_EQ(texts[5], "|              5 |        100.50 |        200.25 |");
    EXPECT_EQ(texts[6], "|           7{\\} |         50.00 |               |");
    // The converted report holds the rows, its braces escaped.
    std::ifstream in(ReportRtfFile(), std::ios::binary);
    std::stringstream rtf;
    rtf << in.rdbuf();
    EXPECT_NE(rtf.str().find("100.50"), std::string::npos);
    EXPECT_NE(rtf.str().find("7\\{\\\\\\}"), std::string::npos);
    EXPECT_FALSE(output.ResultsJournal);
    // Settings kept for the next list.
    const kavro::coordlist::CoordinateListSettings s = kavro::coordlist::LoadCoordinateListSettings();
    EXPECT_FALSE(s.printed[1]);
    EXPECT_TRUE(s.printed[2]);
}

TEST_F(PointTableWindowTest, CoordinateListTemplatesMergedWithThePoints) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    auto field = [](const std::string& name) {
        return "{\\field{\\*\\fldinst MERGEFIELD " + name + "}{\\fldrslt <" + name + ">}}";
    };
    program.write("bin/wsp2/para.rtf", "{\\rtf1\\ansi\\margl900\\margr800\\margt700\\margb600 Tabela " +
                                           field("nazwa") + "\\par " + field("@grupa") + field("lp") + ": " +
                                           field("numer") + " " + field("x") + " / " + field("numer1") + " " +
                                           field("y1") + "\\par " + field("@koniec") + "}");
    program.write("bin/wykaz_wsp.rtf", "{\\rtf1\\ansi " + field("@grupa") + field("lp") + " " + field("numer") +
                                           " " + field("id") + " " + field("h") + "\\par " + field("@koniec") + "}");
    ASSERT_NE(openTable(*form), nullptr);
    auto windows = tableWindows(*form);
    ASSERT_EQ(windows.size(), 1u);
    Tfrmbaza& t = *windows[0]->Content();
    QAbstractItemModel* m = t.Grid()->model();
    const char* rows[2][4] = {{"5", "100.5", "200.25", "3"}, {"6", "110", "210", "12.5"}};
    for (int r = 0; r < 2; ++r) {
        ASSERT_TRUE(m->setData(m->index(r, 0), rows[r][0], Qt::EditRole)) << r;
        ASSERT_TRUE(m->setData(m->index(r, 2), rows[r][1], Qt::EditRole));
        ASSERT_TRUE(m->setData(m->index(r, 3), rows[r][2], Qt::EditRole));
        ASSERT_TRUE(m->setData(m->index(r, 4), rows[r][3], Qt::EditRole));
    }

    TReportOutput output;
    std::string opened;
    RegisterCoordinateListCommand([&] {
        CoordinateListInputs in;
        in.output = &output;
        in.projectDir = program.path() + "/projekty/P";
        in.openEditor = [&](const std::string& rtf) { opened = rtf; };
        return in;
    });
    // Runs the list command with `choose` filling in the dialog.
    auto list = [&](const std::function<void(Twsp_co_druk&)>& choose) {
        bool shown = false;
        auto* timer = new QTimer(form.get());
        QObject::connect(timer, &QTimer::timeout, [&, timer] {
            auto* d = qobject_cast<Twsp_co_druk*>(QApplication::activeModalWidget());
            if (!d) return;
            timer->stop();
            shown = true;
            choose(*d);
            d->OKBtn->click();
        });
        timer->start(10);
        form->MdiArea()->setActiveSubWindow(form->ChildWindows()[0]);
        trigger(*form, CommandId::itm_t_druk);
        timer->stop();
        delete timer;
        return shown;
    };
    auto report = [] {
        std::ifstream in(ReportRtfFile(), std::ios::binary);
        std::stringstream rtf;
        rtf << in.rdbuf();
        std::vector<std::string> texts;
        for (const kavro::rtf::Paragraph& p : kavro::rtf::parse(rtf.str()).paragraphs)
            if (!p.text().empty()) texts.push_back(p.text());
        return std::make_pair(rtf.str(), texts);
    };

    // Two columns from the chosen template: both points in one group, the
    // grid's blank row after them not listed.
    program.write("bin/wyniki.tmp", "old report");
    ASSERT_TRUE(list([](Twsp_co_druk& d) {
        EXPECT_TRUE(d.rb2k->isEnabled());
        EXPECT_GE(d.cb_wzor->findText("para"), 0);
        d.rb2k->setChecked(true);
        d.cb_wzor->setCurrentIndex(d.cb_wzor->findText("para"));
    }));
    EXPECT_EQ(opened, ReportRtfFile());
    auto [rtf, texts] = report();
    EXPECT_EQ(texts, (std::vector<std::string>{"Tabela t", "1: 5 100.50 / 6 210.00"}));
    EXPECT_NE(rtf.find("\\margl900\\margr800\\margt700\\margb600"), std::string::npos);
    EXPECT_FALSE(program.exists("bin/wyniki.tmp"));

    // The boundary points of the marked points; the layout and its columns
    // are kept and shown again. With the results journal on nothing opens.
    t.Controller().ToggleMark(1);
    output.ResultsJournal = true;
    opened.clear();
    ASSERT_TRUE(list([](Twsp_co_druk& d) {
        EXPECT_TRUE(d.rb2k->isChecked());
        EXPECT_EQ(d.cb_wzor->currentText(), "para");
        d.rb3k->setChecked(true);
        d.rz->setChecked(true);
        const int numberColumn = d.atr[0]->findText("numer", Qt::MatchFixedString);
        ASSERT_GT(numberColumn, 0);
        d.atr[0]->setCurrentIndex(numberColumn);
    }));
    kavro::pointtable::RegisterPointTableCommand(kCoordinateListCommand, {});
    EXPECT_EQ(opened, "");
    EXPECT_TRUE(output.ResultsJournal);
    EXPECT_EQ(report().second, (std::vector<std::string>{"1 6 6 12.500"}));
    const kavro::coordlist::CoordinateListSettings s = kavro::coordlist::LoadCoordinateListSettings();
    EXPECT_EQ(s.layout, 3);
    EXPECT_TRUE(kavro::text::equalsNoCase(s.attributes[0], "numer"));
    EXPECT_EQ(s.templateName, "para");
}

}  // namespace
