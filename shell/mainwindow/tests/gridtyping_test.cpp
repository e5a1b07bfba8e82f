// Typing into the grids of the computation windows as a surveyor types: the
// windows opened from the "Obliczenia" menu on the sample project, a row
// typed key by key into the cell editor and ended cell by cell with Tab,
// the next with Enter, and every value read back from the cell it was typed
// for. With "Edycja kodów punktów" up the code column is hidden and skipped;
// down, it is typed like the others.
#include <gtest/gtest.h>

#include <QAction>
#include <QColor>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "compute/basic/window/Tobliczfrm.h"
#include "compute/tachymetry/tachtask.h"
#include "compute/tachymetry/window/Ttachimetrfrm.h"
#include "compute/terrain/window/Tobjfrm.h"
#include "compute/traverses/levelling/window/Tniw_frm.h"
#include "core/services/textformat.h"
#include "core/store/Ttabele.h"
#include "platform/db/table.h"
#include "project/database/Tfrmgrop.h"
#include "project/database/Tfrmliwa.h"
#include "project/database/Tfrmzbop.h"
#include "project/database/datasetgridmodel.h"
#include "shell/dialogs/tests/widgettest.h"
#include "shell/mainwindow/datasetpanel.h"
#include "shell/mainwindow/legenddock.h"
#include "shell/mainwindow/mapform.h"
#include "shell/mainwindow/windowopeners.h"
#include "shell/mainwindow/calcform.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/fieldbookform.h"
#include "shell/mainwindow/isectform.h"
#include "shell/mainwindow/lineforms.h"
#include "shell/mainwindow/orthoform.h"
#include "shell/mainwindow/preciseform.h"
#include "shell/mainwindow/tests/calcform_steps.h"

namespace gridtyping_test {

using kavro::mainwindow::CommandId;
using kavro::mainwindow::TCalcForm;

// One row as typed: the texts in the order typed, the key after each, and
// the grid column each text is meant for.
struct TypedRow {
    std::vector<QString> texts;
    Qt::Key key;
    std::vector<int> columns;
};

class GridTypingTest : public SampleCalcFixture {
protected:
    void SetUp() override {
        kavro::mainwindow::RegisterIsectWindow();
        kavro::mainwindow::RegisterOrthoWindow();
        kavro::mainwindow::RegisterLineWindows();
        kavro::mainwindow::RegisterPreciseWindow();
        kavro::mainwindow::RegisterFieldBookWindow();
        SampleCalcFixture::SetUp();
    }
    void TearDown() override {
        SampleCalcFixture::TearDown();
        kavro::mainwindow::UnregisterFieldBookWindow();
        kavro::mainwindow::UnregisterPreciseWindow();
        kavro::mainwindow::UnregisterLineWindows();
        kavro::mainwindow::UnregisterOrthoWindow();
        kavro::mainwindow::UnregisterIsectWindow();
    }

    // The window of a menu command, opened as a user opens it.
    QWidget* open(CommandId id) {
        QAction* item = kavro::mainwindow::CommandAction(*form, id);
        if (!item || !item->isEnabled()) return nullptr;
        item->trigger();
        QApplication::processEvents();
        QMdiSubWindow* sub = form->MdiArea()->activeSubWindow();
        auto* w = sub ? qobject_cast<TCalcForm*>(sub->widget()) : nullptr;
        return w ? w->Content() : nullptr;
    }

    static QLineEdit* editor(QTableView* grid) {
        for (QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible()) return e;
        return nullptr;
    }
    static QWidget* keyTarget(QTableView* grid) {
        QLineEdit* e = editor(grid);
        return e ? static_cast<QWidget*>(e) : grid;
    }

    // Each text typed character by character into the current cell (the
    // first character opens the editor), then the row's key.
    static void type(QTableView* grid, const TypedRow& row) {
        for (const QString& text : row.texts) {
            for (QChar ch : text) QTest::keyClicks(keyTarget(grid), QString(ch));
            QTest::keyClick(keyTarget(grid), row.key);
            QApplication::processEvents();
        }
    }

    static QString shown(QTableView* grid, int row, int column) {
        return grid->model()->data(grid->model()->index(row, column)).toString();
    }

    // Every text of the row shows in its cell: texts as typed (codes in
    // capitals), numbers to the decimals the cell shows.
    static void expectLanded(QTableView* grid, int row, const TypedRow& typed, const std::string& window) {
        ASSERT_EQ(typed.texts.size(), typed.columns.size());
        for (std::size_t i = 0; i < typed.texts.size(); ++i) {
            const QString& text = typed.texts[i];
            if (text.isEmpty()) continue;
            const int column = typed.columns[i];
            const QString cell = shown(grid, row, column);
            bool isNumber = false;
            const double value = text.toDouble(&isNumber);
            bool cellIsNumber = false;
            const double cellValue = cell.toDouble(&cellIsNumber);
            const std::string at = window + " row " + std::to_string(row) + " column " + std::to_string(column) + ": typed " +
                                   text.toStdString() + ", shows \"" + cell.toStdString() + "\"";
            const int decimals = cell.contains('.') ? static_cast<int>(cell.size() - cell.indexOf('.') - 1) : 0;
            if (isNumber && cellIsNumber)
                EXPECT_NEAR(cellValue, value, 0.5 * std::pow(10.0, -decimals) + 1e-9) << at;
            else
                EXPECT_EQ(cell.toStdString(), text.toUpper().toStdString()) << at;
        }
    }

    static void startAt(QTableView* grid, int row, int column) {
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(row, column));
        QApplication::processEvents();
    }
    static void expectCursor(QTableView* grid, int row, int column, const std::string& window) {
        EXPECT_EQ(grid->currentIndex().row(), row) << window;
        EXPECT_EQ(grid->currentIndex().column(), column) << window;
    }
    static std::string fileText(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static int codeColumn(QTableView* grid) {
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (grid->model()->headerData(c, Qt::Horizontal).toString() == "Kod") return c;
        return -1;
    }
};

// "5002" Tab "115.872" Tab ... lands in Numer, Odl., Kierunek, Kąt zenit.,
// Hc and Domiar with the values as typed, Enter types the next row, and
// with code editing on the code goes into "Kod".
TEST_F(GridTypingTest, TachymetryObservationsLandInTheirCells) {
    auto* w = qobject_cast<Ttachimetrfrm*>(open(CommandId::Tachimetria1));
    ASSERT_NE(w, nullptr);
    QTableView* grid = w->tabela;
    const auto& rows = w->Controller().Rows;
    using namespace kavro::tachy;
    EXPECT_TRUE(grid->isColumnHidden(2));
    EXPECT_EQ(grid->columnWidth(2), 0);

    const TypedRow first{{"5002", "115.872", "61.9433", "100", "1.5", "1.5"}, Qt::Key_Tab, {1, 3, 4, 5, 6, 7}};
    startAt(grid, 0, 1);
    type(grid, first);
    expectLanded(grid, 0, first, "Tachimetria");
    EXPECT_EQ(rows[0].Number, "5002");
    EXPECT_EQ(rows[0].Values[VDistance], 115.872);
    EXPECT_EQ(rows[0].Values[VDirection], 61.9433);
    EXPECT_EQ(rows[0].Values[VVertical], 100.0);
    EXPECT_EQ(shown(grid, 0, 5), "100.0000");
    EXPECT_EQ(rows[0].Values[VTarget], 1.5);
    EXPECT_EQ(rows[0].Values[VOffset], 1.5);
    // Past the result columns to the next row's number.
    expectCursor(grid, 1, 1, "Tachimetria");

    const TypedRow second{{"5003", "80.25", "120.5", "99.5", "1.6", ""}, Qt::Key_Return, {1, 3, 4, 5, 6, 7}};
    type(grid, second);
    expectLanded(grid, 1, second, "Tachimetria");
    EXPECT_EQ(rows[1].Values[VTarget], 1.6);
    expectCursor(grid, 2, 1, "Tachimetria");

    w->Frame().CodesAction->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(grid->isColumnHidden(2));
    EXPECT_GT(grid->columnWidth(2), 0);
    const TypedRow coded{{"101", "k1", "50.5", "200", "100.5", "1.4"}, Qt::Key_Tab, {1, 2, 3, 4, 5, 6}};
    startAt(grid, 2, 1);
    type(grid, coded);
    expectLanded(grid, 2, coded, "Tachimetria");
    EXPECT_EQ(rows[2].Code, "K1");
    EXPECT_EQ(rows[2].Values[VTarget], 1.4);
}

// A levelling line typed as a surveyor types it: every reading in its cell,
// the cursor staying on the typed row after each value, and the line
// computing as when its cells are set directly.
TEST_F(GridTypingTest, LevellingLineTypedCellByCellComputesAsBefore) {
    auto* w = qobject_cast<Tniw_frm*>(open(CommandId::Niwelacja1));
    ASSERT_NE(w, nullptr);
    QTableView* grid = w->tabela;
    using namespace kavro::levelling;
    EXPECT_TRUE(grid->isColumnHidden(2));

    // 5001 (112.48 in the table) - T1 - T2 - RP9 and an intermediate P1.
    const std::vector<int> columns = {1, 3, 4, 5, 6, 7};
    const std::vector<TypedRow> book = {
        {{"5001", "30", "1523", "1573", "", ""}, Qt::Key_Tab, columns},
        {{"T1", "30", "1012", "1062", "", ""}, Qt::Key_Return, columns},
        {{"", "32", "1634", "1684", "", ""}, Qt::Key_Tab, columns},
        {{"T2", "32", "1201", "1251", "", ""}, Qt::Key_Return, columns},
        {{"T2", "30", "1450", "1500", "", ""}, Qt::Key_Tab, columns},
        {{"RP9", "30", "1720", "1770", "", ""}, Qt::Key_Return, columns},
        {{"P1", "", "", "", "1300", "1350"}, Qt::Key_Tab, columns},
    };
    startAt(grid, 0, 1);
    for (std::size_t r = 0; r < book.size(); ++r) {
        type(grid, book[r]);
        expectLanded(grid, static_cast<int>(r), book[r], "Niwelacja");
        expectCursor(grid, static_cast<int>(r) + 1, 1, "Niwelacja");
    }
    const auto& rows = w->Controller().Rows;
    EXPECT_EQ(rows[1].Values[VReadingI], 1012);
    EXPECT_EQ(rows[1].Values[VReadingII], 1062);
    EXPECT_EQ(rows[2].Values[VDistance], 32);
    EXPECT_EQ(rows[6].Values[VIntermediateII], 1350);
    EXPECT_DOUBLE_EQ(rows[0].Values[VH], 112.48);

    ui.queueText("113,160");
    w->Frame().ComputeAction->trigger();
    QApplication::processEvents();
    const std::vector<double> expected = {112.48, 112.993, 112.993, 113.428, 113.428, 113.160, 113.578};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(rows[static_cast<int>(i)].Values[VH], expected[i], 1e-9) << i;
}

TEST_F(GridTypingTest, LevellingCodeColumnTypedWhileCodeEditingIsOn) {
    auto* w = qobject_cast<Tniw_frm*>(open(CommandId::Niwelacja1));
    ASSERT_NE(w, nullptr);
    QTableView* grid = w->tabela;
    w->Frame().CodesAction->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(grid->isColumnHidden(2));
    EXPECT_GT(grid->columnWidth(2), 0);
    const TypedRow row{{"5001", "RP", "30.125", "1523", "1573"}, Qt::Key_Return, {1, 2, 3, 4, 5}};
    startAt(grid, 0, 1);
    type(grid, row);
    expectLanded(grid, 0, row, "Niwelacja");
    EXPECT_EQ(w->Controller().Rows[0].Code, "RP");
    // The task keeps the distance as typed.
    const std::string path = sampleProject() + "/typed.niw";
    saveAs = path;
    w->Frame().SaveAction->trigger();
    QApplication::processEvents();
    EXPECT_NE(fileText(path).find("3=30.125"), std::string::npos) << fileText(path);
}

// The terrain points of "Obliczenie objętości": the code column follows
// "Edycja kodów punktów" and typed heights keep their decimals.
TEST_F(GridTypingTest, VolumePointsLandInTheirCellsAndTheCodeColumnFollowsTheSwitch) {
    auto* w = qobject_cast<Tobjfrm*>(open(CommandId::Obliczanieobjtoci1));
    ASSERT_NE(w, nullptr);
    w->Frame().TabSet1->setCurrentIndex(0);
    QApplication::processEvents();
    QTableView* grid = w->tabela0;
    const int code = codeColumn(grid);
    ASSERT_EQ(code, 2);
    for (QTableView* g : {w->tabela0, w->tabela1, w->tabela2}) EXPECT_TRUE(g->isColumnHidden(code));

    const TypedRow first{{"V1", "100.5", "200.25", "10.125"}, Qt::Key_Tab, {1, 3, 4, 5}};
    startAt(grid, 0, 1);
    type(grid, first);
    expectLanded(grid, 0, first, "Objętości");
    const auto& rows = w->Controller().Terrain;
    using kavro::terrain::VH;
    EXPECT_EQ(rows[0].Values[VH], 10.125);
    const TypedRow second{{"V2", "101.5", "201.25", "11"}, Qt::Key_Return, {1, 3, 4, 5}};
    startAt(grid, 1, 1);
    type(grid, second);
    expectLanded(grid, 1, second, "Objętości");

    w->Frame().CodesAction->trigger();
    QApplication::processEvents();
    for (QTableView* g : {w->tabela0, w->tabela1, w->tabela2}) {
        EXPECT_FALSE(g->isColumnHidden(code));
        EXPECT_GT(g->columnWidth(code), 0);
    }
    const TypedRow coded{{"V3", "SK", "102.5", "202.25", "12"}, Qt::Key_Tab, {1, 2, 3, 4, 5}};
    startAt(grid, 2, 1);
    type(grid, coded);
    expectLanded(grid, 2, coded, "Objętości");
    EXPECT_EQ(w->Controller().Terrain[2].Code, "SK");

    // The task keeps the height as typed.
    const std::string path = sampleProject() + "/typed.obj";
    saveAs = path;
    w->Frame().SaveAction->trigger();
    QApplication::processEvents();
    EXPECT_NE(fileText(path).find("5=10.125"), std::string::npos) << fileText(path);
}


// What is typed is what the task file keeps: the grid shows the options'
// decimals, the file the typed ones, also after the cell editor was opened
// and closed again on the shown text; date and time left empty are saved
// empty, not as the fields' blank marks.
TEST_F(GridTypingTest, TachymetryTaskKeepsTheTypedDecimalsAndAnEmptyDate) {
    auto* w = qobject_cast<Ttachimetrfrm*>(open(CommandId::Tachimetria1));
    ASSERT_NE(w, nullptr);
    using namespace kavro::tachy;
    QTest::keyClicks(w->edit1, "5001");
    QTableView* grid = w->tabela;
    const TypedRow row{{"5002", "230.868", "61.94335", "100.12345", "1.555"}, Qt::Key_Tab, {1, 3, 4, 5, 6}};
    startAt(grid, 0, 1);
    type(grid, row);
    expectLanded(grid, 0, row, "Tachimetria");
    EXPECT_EQ(shown(grid, 0, 3).toStdString(), FloatToText(GlobalOptions->XYDecimals, 230.868));
    startAt(grid, 0, 3);
    grid->edit(grid->currentIndex());
    ASSERT_NE(editor(grid), nullptr);
    QTest::keyClick(editor(grid), Qt::Key_Return);
    QApplication::processEvents();
    const auto& rows = w->Controller().Rows;
    EXPECT_EQ(rows[0].Values[VDistance], 230.868);

    const std::string path = sampleProject() + "/typed.tch";
    saveAs = path;
    w->Frame().SaveAction->trigger();
    QApplication::processEvents();
    Station st;
    ASSERT_EQ(ReadTchTask(path, st).Outcome, ReadOutcome::Read);
    EXPECT_EQ(st.Rows[1].Distance, 230.868);
    EXPECT_EQ(st.Rows[1].Direction, 61.94335);
    EXPECT_EQ(st.Rows[1].Vertical, 100.12345);
    EXPECT_EQ(st.Rows[1].TargetHeight, 1.555);
    EXPECT_EQ(st.Data.Number, "5001");
    EXPECT_EQ(st.Data.Date.find('_'), std::string::npos) << st.Data.Date;
    EXPECT_EQ(st.Data.Time.find('_'), std::string::npos) << st.Data.Time;
    for (const std::string& loss : DosTaskLosses(st)) EXPECT_EQ(loss.find("Data"), std::string::npos) << loss;
}

// Every other computation window on the common frame: the first grid of the
// page it opens on takes a row typed with Tab and the next with Enter, each
// value in the editable cell it was typed for.
TEST_F(GridTypingTest, EveryComputationGridTakesRowsTypedWithTabAndEnter) {
    const std::pair<CommandId, const char*> windows[] = {
        {CommandId::Wcicia1, "Wcięcia"},
        {CommandId::Azymutydugocikty1, "Azymuty, długości, kąty"},
        {CommandId::Ortogonalne1, "Ortogonalne"},
        {CommandId::Niwelacjaprecyzyjna1, "Niwelacja precyzyjna"},
    };
    for (const auto& [id, name] : windows) {
        SCOPED_TRACE(name);
        QAction* item = kavro::mainwindow::CommandAction(*form, id);
        ASSERT_TRUE(item && item->isEnabled());
        item->trigger();
        QApplication::processEvents();
        QMdiSubWindow* sub = form->MdiArea()->activeSubWindow();
        ASSERT_NE(sub, nullptr);
        auto* frame = sub->widget()->findChild<Tobliczfrm*>();
        ASSERT_NE(frame, nullptr);
        QTableView* grid = frame->CurrentGrid();
        if (!grid) grid = frame->Notebook1->currentWidget()->findChild<QTableView*>();
        ASSERT_NE(grid, nullptr);
        const QAbstractItemModel* m = grid->model();
        for (int row = 0; row < 2; ++row) {
            TypedRow typed{{}, row == 0 ? Qt::Key_Tab : Qt::Key_Return, {}};
            int first = -1;
            for (int v = 0; v < m->columnCount(); ++v) {
                const int c = grid->horizontalHeader()->logicalIndex(v);
                if (grid->isColumnHidden(c) || !(m->flags(m->index(row, c)) & Qt::ItemIsEditable)) continue;
                if (first < 0) first = c;
                const bool text = m->headerData(c, Qt::Horizontal).toString().startsWith("Numer");
                typed.texts.push_back(text ? QString("Q9%1").arg(row) : QString::number(10 * (row + 1) + v) + ".5");
                typed.columns.push_back(c);
            }
            ASSERT_GE(first, 0) << "no editable cell in row " << row;
            startAt(grid, row, first);
            type(grid, typed);
            expectLanded(grid, row, typed, name);
        }
    }
}

// Windows whose grids fetch points or have a model of their own, each in a
// window of its own on the sample project: the first rows of the grid the
// window opens on typed with Tab and Enter in turn, numbers the tables do
// not hold, every value in the editable cell it was typed for.
class GridTypingOwnGridsTest : public GridTypingTest {
protected:
    QTableView* openGrid(CommandId id) {
        QAction* item = kavro::mainwindow::CommandAction(*form, id);
        if (!item || !item->isEnabled()) return nullptr;
        item->trigger();
        QApplication::processEvents();
        QMdiSubWindow* sub = form->MdiArea()->activeSubWindow();
        auto* frame = sub ? sub->widget()->findChild<Tobliczfrm*>() : nullptr;
        if (!frame) return nullptr;
        QTableView* grid = frame->CurrentGrid();
        if (!grid) grid = frame->Notebook1->currentWidget()->findChild<QTableView*>();
        return grid;
    }
    // Numbers in the "Numer" cells (the prefix and the row: a computation
    // of one window stores its points, which the next window would fetch),
    // a value made of the row and the visual column elsewhere.
    static void typeRows(QTableView* grid, int rows, const QString& prefix, const std::string& name) {
        const QAbstractItemModel* m = grid->model();
        for (int row = 0; row < rows; ++row) {
            if (grid->isRowHidden(row)) continue;
            TypedRow typed{{}, row % 2 == 0 ? Qt::Key_Tab : Qt::Key_Return, {}};
            int first = -1;
            for (int v = 0; v < m->columnCount(); ++v) {
                const int c = grid->horizontalHeader()->logicalIndex(v);
                if (grid->isColumnHidden(c) || !(m->flags(m->index(row, c)) & Qt::ItemIsEditable)) continue;
                if (first < 0) first = c;
                const bool text = m->headerData(c, Qt::Horizontal).toString().startsWith("Numer");
                typed.texts.push_back(text ? prefix + QString::number(row) : QString::number(10 * (row + 1) + v) + ".5");
                typed.columns.push_back(c);
            }
            ASSERT_GE(first, 0) << name << ": no editable cell in row " << row;
            startAt(grid, row, first);
            type(grid, typed);
            expectLanded(grid, row, typed, name);
        }
    }
};

TEST_F(GridTypingOwnGridsTest, GridsTakeRowsTypedWithTabAndEnter) {
    const std::tuple<CommandId, const char*, int, const char*> windows[] = {
        {CommandId::Przecicia1, "Przecięcia", 2, "NP"},
        {CommandId::Biegunowe1, "Obliczenia biegunowe", 3, "NB"},
        {CommandId::Cigpoligonowy1, "Ciąg poligonowy", 4, "NC"},
    };
    for (const auto& [id, name, rows, prefix] : windows) {
        SCOPED_TRACE(name);
        QTableView* grid = openGrid(id);
        ASSERT_NE(grid, nullptr);
        typeRows(grid, rows, prefix, name);
    }
}

// A number the tables hold fills the point and moves the cursor on to the
// cell the window takes next; what is typed there lands in it.
TEST_F(GridTypingOwnGridsTest, FetchedNumbersMoveToTheWindowsNextCell) {
    struct Step {
        int row;
        const char* number;
        int toRow, toColumn;  // the cursor after the number
    };
    struct Window {
        CommandId id;
        const char* name;
        std::vector<Step> steps;
    };
    const Window windows[] = {
        // After the station its first reference, after a reference its direction.
        {CommandId::Biegunowe1, "Obliczenia biegunowe", {{0, "5001", 1, 1}, {1, "5002", 1, 5}, {2, "101", 2, 5}}},
        // P1 and K1 to their azimuth, P2 to K1's number, K2 to its Y.
        {CommandId::Cigpoligonowy1, "Ciąg poligonowy", {{0, "5001", 0, 5}, {1, "5002", 2, 1}, {2, "101", 2, 5}, {3, "102", 3, 4}}},
    };
    for (const Window& w : windows) {
        SCOPED_TRACE(w.name);
        QTableView* grid = openGrid(w.id);
        ASSERT_NE(grid, nullptr);
        for (const Step& s : w.steps) {
            startAt(grid, s.row, 1);
            type(grid, TypedRow{{s.number}, Qt::Key_Tab, {1}});
            expectLanded(grid, s.row, TypedRow{{s.number}, Qt::Key_Tab, {1}}, w.name);
            EXPECT_FALSE(shown(grid, s.row, 3).isEmpty()) << s.number << " fetched no X";
            expectCursor(grid, s.toRow, s.toColumn, w.name + std::string(" after ") + s.number);
            if (s.toColumn == 5) {
                const TypedRow next{{"7.5"}, Qt::Key_Return, {5}};
                type(grid, next);
                expectLanded(grid, s.toRow, next, w.name);
            }
        }
    }
}

// "Przecięcia": a number the tables hold fills the point, and the move on
// goes where the page takes its next value: on the line page from the
// start point to the end point's number and from there to the shift; on
// the frame and three-point pages to the next row's number; on the circle
// pages to the radius. A number the tables do not hold moves as Tab does.
TEST_F(GridTypingOwnGridsTest, IntersectionFetchedNumbersJumpAsTheirPageTakesThem) {
    ASSERT_NE(openGrid(CommandId::Przecicia1), nullptr);
    auto* calc = form->MdiArea()->activeSubWindow()->widget()->findChild<Tobliczfrm*>();
    ASSERT_NE(calc, nullptr);
    struct Step {
        int page, row, column;
        const char* number;
        int fetchedX;  // the X column the point fills; -1: not found
        int toRow, toColumn;
    };
    const Step steps[] = {
        {0, 0, 1, "5001", 3, 0, 5},
        {0, 0, 5, "5002", 7, 0, 9},
        {0, 1, 1, "Q77", -1, 1, 3},
        {1, 0, 1, "5001", 3, 1, 1},
        {1, 1, 1, "5002", 3, 2, 1},
        {2, 0, 1, "5001", 3, 1, 1},
        {2, 2, 1, "101", 3, 2, 5},
        {3, 0, 1, "5001", 3, 0, 5},
        {3, 1, 1, "102", 3, 1, 5},
        {4, 0, 1, "5001", 3, 1, 1},
        {4, 2, 1, "101", 3, 3, 1},
    };
    int i = 0;
    for (const Step& s : steps) {
        const std::string at = "page " + std::to_string(s.page) + " row " + std::to_string(s.row) + " " + s.number;
        SCOPED_TRACE(at);
        calc->TabSet1->setCurrentIndex(s.page);
        QApplication::processEvents();
        auto* grid = calc->Notebook1->widget(s.page)->findChild<QTableView*>();
        ASSERT_NE(grid, nullptr);
        const TypedRow typed{{s.number}, ++i % 2 ? Qt::Key_Tab : Qt::Key_Return, {s.column}};
        startAt(grid, s.row, s.column);
        type(grid, typed);
        expectLanded(grid, s.row, typed, "Przecięcia");
        if (s.fetchedX >= 0) EXPECT_FALSE(shown(grid, s.row, s.fetchedX).isEmpty()) << s.number << " fetched no X";
        expectCursor(grid, s.toRow, s.toColumn, "Przecięcia " + at);
        // What is typed there lands in that cell.
        if (s.toColumn == 5 || s.toColumn == 9) {
            const TypedRow next{{"7.5"}, Qt::Key_Tab, {s.toColumn}};
            type(grid, next);
            expectLanded(grid, s.toRow, next, "Przecięcia " + at);
        }
    }
}

// The line page of "Przecięcia": both points of a line typed along the row,
// the shift and the angle after them; the second line with Enter.
TEST_F(GridTypingOwnGridsTest, IntersectionLinesTypedAlongTheRow) {
    ASSERT_NE(openGrid(CommandId::Przecicia1), nullptr);
    auto* calc = form->MdiArea()->activeSubWindow()->widget()->findChild<Tobliczfrm*>();
    calc->TabSet1->setCurrentIndex(0);
    QApplication::processEvents();
    QTableView* grid = calc->Notebook1->currentWidget()->findChild<QTableView*>();
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(grid->isColumnHidden(2));
    const std::vector<int> columns = {1, 3, 4, 5, 7, 8, 9, 10};
    const TypedRow first{{"A1", "100.5", "200.5", "A2", "300.5", "400.5", "1.5", "10.5"}, Qt::Key_Tab, columns};
    startAt(grid, 0, 1);
    type(grid, first);
    expectLanded(grid, 0, first, "Przecięcia");
    expectCursor(grid, 1, 1, "Przecięcia");
    const TypedRow second{{"B1", "150.5", "250.5", "B2", "350.5", "450.5", "", ""}, Qt::Key_Return, columns};
    type(grid, second);
    expectLanded(grid, 1, second, "Przecięcia");
}

// The field books, the network adjustment and the sections keep grids of
// their own on the common frame: on every page (the sections' 15 layer
// pages) a row typed with Tab and the next with Enter land in
// the cells they were typed for, and each ends on the next row's first
// editable cell (past the read-only station cell of the angle book's second
// row).
TEST_F(GridTypingTest, FieldBookAdjustmentAndSectionPagesTakeRowsTypedWithTabAndEnter) {
    const struct {
        CommandId id;
        const char* name;
        int firstPage;
        int pages;  // 0: to the last page
    } windows[] = {
        {CommandId::Dziennikktwibokw1, "Dziennik kątów i boków", 0, 0},
        {CommandId::Wyrwnaniecise1, "Wyrównanie ścisłe", 0, 0},
        {CommandId::Przekroje1, "Przekroje", 1, 15},
    };
    for (const auto& [id, name, firstPage, pages] : windows) {
        QAction* item = kavro::mainwindow::CommandAction(*form, id);
        ASSERT_TRUE(item && item->isEnabled()) << name;
        item->trigger();
        QApplication::processEvents();
        QMdiSubWindow* sub = form->MdiArea()->activeSubWindow();
        ASSERT_NE(sub, nullptr) << name;
        auto* frame = sub->widget()->findChild<Tobliczfrm*>();
        ASSERT_NE(frame, nullptr) << name;
        const int end = pages > 0 ? firstPage + pages : frame->Notebook1->count();
        for (int page = firstPage; page < end; ++page) {
            const std::string at = std::string(name) + " page " + std::to_string(page);
            SCOPED_TRACE(at);
            frame->TabSet1->setCurrentIndex(page);
            QApplication::processEvents();
            auto* grid = frame->Notebook1->widget(page)->findChild<QTableView*>();
            ASSERT_NE(grid, nullptr);
            const QAbstractItemModel* m = grid->model();
            // The editable cells of a row in the order Tab visits them.
            auto editable = [&](int row) {
                std::vector<int> cells;
                for (int v = 0; v < m->columnCount(); ++v) {
                    const int c = grid->horizontalHeader()->logicalIndex(v);
                    if (!grid->isColumnHidden(c) && (m->flags(m->index(row, c)) & Qt::ItemIsEditable)) cells.push_back(c);
                }
                return cells;
            };
            for (int row = 0; row < 2; ++row) {
                TypedRow typed{{}, row == 0 ? Qt::Key_Tab : Qt::Key_Return, editable(row)};
                ASSERT_FALSE(typed.columns.empty()) << "no editable cell in row " << row;
                for (int c : typed.columns) typed.texts.push_back(QString::number(10 * (row + 1) + c) + ".5");
                if (row == 0) startAt(grid, row, typed.columns.front());
                type(grid, typed);
                expectLanded(grid, row, typed, at);
                expectCursor(grid, row + 1, editable(row + 1).front(), at);
            }
        }
    }
}


// A number of the point table typed into the adjustment's coordinates or
// heights fetches the point, and Tab goes past the fetched values: the next
// value typed lands in "mx" or "mH", not over the fetched X or H.
TEST_F(GridTypingTest, AdjustmentNumberFetchedThenTabSkipsTheFetchedValues) {
    QAction* item = kavro::mainwindow::CommandAction(*form, CommandId::Wyrwnaniecise1);
    ASSERT_TRUE(item && item->isEnabled());
    item->trigger();
    QApplication::processEvents();
    QMdiSubWindow* sub = form->MdiArea()->activeSubWindow();
    ASSERT_NE(sub, nullptr);
    auto* frame = sub->widget()->findChild<Tobliczfrm*>();
    ASSERT_NE(frame, nullptr);
    struct Case {
        int page;
        int fetched;  // the first fetched column
        int next;     // where Tab goes after the number
    };
    for (const Case& c : {Case{0, 2, 4}, Case{4, 2, 3}}) {
        SCOPED_TRACE("page " + std::to_string(c.page));
        frame->TabSet1->setCurrentIndex(c.page);
        QApplication::processEvents();
        auto* grid = frame->Notebook1->widget(c.page)->findChild<QTableView*>();
        ASSERT_NE(grid, nullptr);
        startAt(grid, 0, 1);
        type(grid, {{"5001"}, Qt::Key_Tab, {1}});
        const QString fetched = shown(grid, 0, c.fetched);
        EXPECT_FALSE(fetched.isEmpty());
        if (c.page == 4) {
            EXPECT_EQ(fetched.toDouble(), 112.48);
        }
        expectCursor(grid, 0, c.next, "Wyrównanie ścisłe");
        const TypedRow rest{{"0.015"}, Qt::Key_Tab, {c.next}};
        type(grid, rest);
        expectLanded(grid, 0, rest, "Wyrównanie ścisłe");
        EXPECT_EQ(shown(grid, 0, c.fetched).toStdString(), fetched.toStdString());
    }
}


// "Wstaw linie" and "Kasuj linie" in the field books and the adjustment
// leave the cursor where it was: the row typed next lands in the row the
// cursor showed.
TEST_F(GridTypingTest, RowInsertedOrDeletedKeepsTheCursorForTheNextTypedRow) {
    const struct {
        CommandId id;
        const char* name;
        int page;
    } windows[] = {
        {CommandId::Dziennikktwibokw1, "Dziennik kątów i boków", 1},
        {CommandId::Wyrwnaniecise1, "Wyrównanie ścisłe", 3},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.name);
        QAction* item = kavro::mainwindow::CommandAction(*form, w.id);
        ASSERT_TRUE(item && item->isEnabled());
        item->trigger();
        QApplication::processEvents();
        QMdiSubWindow* sub = form->MdiArea()->activeSubWindow();
        ASSERT_NE(sub, nullptr);
        auto* frame = sub->widget()->findChild<Tobliczfrm*>();
        ASSERT_NE(frame, nullptr);
        frame->TabSet1->setCurrentIndex(w.page);
        QApplication::processEvents();
        auto* grid = frame->Notebook1->widget(w.page)->findChild<QTableView*>();
        ASSERT_NE(grid, nullptr);
        for (QAction* command : {frame->InsertRowAction, frame->DeleteRowAction}) {
            SCOPED_TRACE(command->text().toStdString());
            startAt(grid, 2, 1);
            command->trigger();
            QApplication::processEvents();
            expectCursor(grid, 2, 1, w.name);
            const TypedRow row{{"A1", "B1", "12.5"}, Qt::Key_Tab, {1, 2, 3}};
            type(grid, row);
            expectLanded(grid, 2, row, w.name);
        }
    }
}


// F5 in a section layer marks the point passed over (its row header red) and
// leaves the cursor on it: the value typed next lands in that row, and F5
// again takes the mark off.
TEST_F(GridTypingTest, SectionSkipMarkKeepsTheCursorOnItsRow) {
    QAction* item = kavro::mainwindow::CommandAction(*form, CommandId::Przekroje1);
    ASSERT_TRUE(item && item->isEnabled());
    item->trigger();
    QApplication::processEvents();
    QMdiSubWindow* sub = form->MdiArea()->activeSubWindow();
    ASSERT_NE(sub, nullptr);
    auto* frame = sub->widget()->findChild<Tobliczfrm*>();
    ASSERT_NE(frame, nullptr);
    frame->TabSet1->setCurrentIndex(1);
    QApplication::processEvents();
    auto* grid = frame->Notebook1->widget(1)->findChild<QTableView*>();
    ASSERT_NE(grid, nullptr);
    auto red = [&] { return grid->model()->headerData(3, Qt::Vertical, Qt::BackgroundRole) == QColor(Qt::red); };
    startAt(grid, 3, 1);
    QTest::keyClick(grid, Qt::Key_F5);
    QApplication::processEvents();
    EXPECT_TRUE(red());
    expectCursor(grid, 3, 1, "Przekroje");
    const TypedRow row{{"12.5"}, Qt::Key_Tab, {1}};
    type(grid, row);
    expectLanded(grid, 3, row, "Przekroje");
    QTest::keyClick(grid, Qt::Key_F5);
    QApplication::processEvents();
    EXPECT_FALSE(red());
}


// The data set of the parcel layer in "Baza danych", made and opened from
// "&Dane" as a user does: two rows typed cell by cell, the first with Tab,
// the second with Enter, every value in its cell; the first row ends on the
// next row's first cell that takes typing (past the check box "Ozn"), the
// last stays on its object.
class GridTypingDataSetTest : public GridTypingTest {
protected:
    void SetUp() override {
        kavro::mainwindow::RegisterMapWindow();
        GridTypingTest::SetUp();
    }
    void TearDown() override {
        GridTypingTest::TearDown();
        RegisterWindowOpener(LayoutKind::Table, {});
        RegisterWindowOpener(LayoutKind::Map, {});
        kavro::mainwindow::UnregisterDataSetPanel();
        kavro::mainwindow::UnregisterLegendPanel();
    }
    static std::string project() { return ProjectsDir + "/" + SampleProjectName; }
    // The name of the parcel layer (kind d) of the sample's map.
    static std::string parcelLayerName() {
        kavro::db::Table opis = kavro::db::Table::open(project() + "/" + SampleTableName + ".map/opis.db",
                                                       kavro::db::OpenMode::ReadOnly);
        for (opis.first(); opis.hasCurrent() && !opis.eof(); opis.next())
            if (opis["Typ_w"].asString() == "d") return opis["Nazwa"].asString();
        return {};
    }
    static QListWidgetItem* itemNamed(QListWidget* l, const std::string& name) {
        for (int i = 0; i < l->count(); ++i)
            if (l->item(i)->text() == QString::fromStdString(name)) return l->item(i);
        return nullptr;
    }
};

TEST_F(GridTypingDataSetTest, DataSetRowsTypedWithTabAndEnter) {
    ASSERT_NE(kavro::mainwindow::OpenMapWindow(*form, project(), SampleTableName), nullptr);
    const std::string parcels = parcelLayerName();
    ASSERT_FALSE(parcels.empty());
    bool shown = false;
    kavro::testing::onModal<kavro::database::Tfrmzbop>([&](kavro::database::Tfrmzbop* w) {
        shown = true;
        kavro::testing::onModal<kavro::database::Tfrmliwa>([&](kavro::database::Tfrmliwa* n) {
            QListWidgetItem* item = itemNamed(n->Layers(), parcels);
            ASSERT_NE(item, nullptr);
            n->Layers()->setCurrentItem(item);
            n->ObjectsButton()->click();
        });
        w->Button3Click();
        QListWidgetItem* set = itemNamed(w->Sets(), parcels);
        ASSERT_NE(set, nullptr);
        w->Sets()->setCurrentItem(set);
        w->OpenButton()->click();
    });
    kavro::mainwindow::CommandAction(*form, CommandId::Dane1)->trigger();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    ASSERT_TRUE(shown);
    kavro::database::Tfrmgrop* frame = kavro::mainwindow::CurrentDataSetFrame();
    ASSERT_NE(frame, nullptr);
    QTableView* grid = frame->Grid();
    kavro::database::DataSetGridModel* m = frame->Model();
    ASSERT_EQ(m->rowCount(), 2) << "the sample's parcels";
    // The cells that take typing, in the order Tab visits them.
    std::vector<int> cells;
    for (int v = 0; v < m->columnCount(); ++v) {
        const int c = grid->horizontalHeader()->logicalIndex(v);
        if (!grid->isColumnHidden(c) && (m->flags(m->index(0, c)) & Qt::ItemIsEditable)) cells.push_back(c);
    }
    ASSERT_GE(cells.size(), 2u);
    const int ozn = m->ColumnOf("ozn");
    ASSERT_GE(ozn, 0);
    EXPECT_FALSE(m->flags(m->index(0, ozn)) & Qt::ItemIsEditable);
    std::vector<std::int32_t> ids;
    for (int row = 0; row < 2; ++row) {
        ids.push_back(m->IdAt(row));
        TypedRow typed{{}, row == 0 ? Qt::Key_Tab : Qt::Key_Return, cells};
        for (int c : cells) {
            const kavro::db::FieldType t = m->TypeOf(c);
            const bool text = t == kavro::db::FieldType::Text;
            const bool whole = t == kavro::db::FieldType::Int16 || t == kavro::db::FieldType::Int32;
            typed.texts.push_back(text ? QString("D%1K%2").arg(row).arg(c)
                                       : whole ? QString::number(10 * (row + 1) + c)
                                               : QString::number(10 * (row + 1) + c) + ".5");
        }
        if (row == 0) startAt(grid, 0, cells.front());
        type(grid, typed);
        // Read back by the object typed into, wherever the order put it:
        // the stored value (areas are typed in square metres, whatever the
        // unit they are shown in).
        const int at = m->RowOf(ids.back());
        ASSERT_GE(at, 0);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const QString stored = m->data(m->index(at, cells[i]), Qt::EditRole).toString();
            const std::string where = "Baza danych row " + std::to_string(row) + " column " + std::to_string(cells[i]);
            if (m->TypeOf(cells[i]) == kavro::db::FieldType::Text)
                EXPECT_EQ(stored.toStdString(), typed.texts[i].toStdString()) << where;
            else
                EXPECT_NEAR(stored.toDouble(), typed.texts[i].toDouble(), 1e-9) << where << ": " << stored.toStdString();
        }
        if (row == 0) {
            EXPECT_EQ(grid->currentIndex().column(), cells.front());
            EXPECT_EQ(grid->currentIndex().row(), at + 1);
        } else {
            EXPECT_EQ(m->IdAt(grid->currentIndex().row()), ids.back());
            EXPECT_EQ(grid->currentIndex().column(), cells.back());
        }
        if (HasFatalFailure()) return;
    }
    // What was typed is in the data set's file, not only in the grid.
    for (int row = 0; row < 2; ++row) {
        m->Reload();
        const int at = m->RowOf(ids[static_cast<std::size_t>(row)]);
        ASSERT_GE(at, 0);
        for (int c : cells)
            if (m->TypeOf(c) == kavro::db::FieldType::Text)
                EXPECT_EQ(m->Text(at, c), QString("D%1K%2").arg(row).arg(c).toStdString());
    }
}

}  // namespace gridtyping_test
