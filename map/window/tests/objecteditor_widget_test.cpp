// The object editor's window: its grid shows the rows of the object, the
// grid keys add and delete rows, the popup's vertex order and the tool
// bar's row tools change what the grid shows, and the translation dialog
// confirms only with OK.
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QScreen>
#include <QMenu>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "core/edits/tests/edits_fixture.h"
#include "map/window/objecteditorwindow.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "settings/paths.h"

namespace edits_test {
namespace {

using kavro::mapwindow::Tfrmedob;
using kavro::mapwindow::Tmove_frm;

// Each test gets its own visible editor on map T1. Tests build an object with ring(), load it by
// id, then drive the grid through its current cell, key presses and actions looked up by caption,
// so changing a caption breaks the lookup. Results are mostly read back from the number column,
// with the code in column 2 and coordinates in columns 3 and 4.
class ObjectEditorWindow : public EditsFixture {
protected:
    // The base set-up runs first because the options, the projects folder and the table list used
    // below come from it. The layer row is marked editable before the editor is built on the same
    // tables.
    void SetUp() override {
        EditsFixture::SetUp();
        options_.WorkTableName = "T1";
        sql("UPDATE \"T1.map/opis.db\" SET Edytowalna = 1 WHERE Nr = 1");
        kavro::calc::CalcEnvironment env;
        env.Options = options_;
        env.ProjectsDir = ProjectsDir;
        env.Tables = &list();
        window_ = new Tfrmedob(env, "T1");
        window_->show();
    }
    // The editor holds a pointer to the base fixture's table list through its environment, so it
    // is destroyed before the base tears that down.
    void TearDown() override {
        delete window_;
        EditsFixture::TearDown();
    }
    // Every row must have an item in column 1, since it is read without a null check. The empty
    // entry row of an open object shows up as a trailing "" in the expected lists.
    std::vector<std::string> gridNumbers() {
        std::vector<std::string> out;
        for (int r = 0; r < window_->Grid()->rowCount(); ++r)
            out.push_back(window_->Grid()->item(r, 1)->text().toStdString());
        return out;
    }
    void key(int k) { QTest::keyClick(window_->Grid(), static_cast<Qt::Key>(k)); }

    Tfrmedob* window_ = nullptr;
};

TEST_F(ObjectEditorWindow, GridShowsTheRowsAndItsKeysAddAndDeleteRows) {
    EXPECT_EQ(window_->windowTitle().toStdString(), "Edytor obiektów dla mapy:T1");
    EXPECT_EQ(window_->Grid()->rowCount(), 1) << "a cleared editor shows one empty row";
    const std::int32_t idO = ring('o', {1, 2, 5});
    window_->LoadObject(idO, "T1");
    EXPECT_EQ(gridNumbers(), (std::vector<std::string>{"1", "2", "5", ""}));
    EXPECT_EQ(window_->Grid()->item(2, 3)->text(), "10.00");
    // Down in the last row adds a row only when that row has a number.
    window_->Grid()->setCurrentCell(3, 1);
    // Row 3 is the empty row after 1, 2 and 5, so the count stays at 4.
    key(Qt::Key_Down);
    EXPECT_EQ(window_->Grid()->rowCount(), 4);
    window_->Grid()->setCurrentCell(2, 1);
    // The row of point 5 goes, and the empty row after it stays as the last one.
    key(Qt::Key_Delete);
    EXPECT_EQ(gridNumbers(), (std::vector<std::string>{"1", "2", ""}));
    window_->Grid()->setCurrentCell(1, 4);
    window_->Editor().Shown = 2;
    window_->ShowRows();
    // The cell is set again after the rows are redrawn, so that Enter starts from column 4
    // whatever the redraw left current.
    window_->Grid()->setCurrentCell(1, 4);
    key(Qt::Key_Return);
    // Row 2 already follows row 1, so Enter only moves there and adds nothing.
    EXPECT_EQ(window_->Grid()->rowCount(), 3);
    EXPECT_EQ(window_->Grid()->currentColumn(), 1) << "Enter in Y or H goes to the next row's number";
    // Typed from scratch: the number fetches the point.
    window_->ClearRows();
    // Setting the item's text stands in for typing. Events are processed before the reads below,
    // so that work the edit has queued is done by then.
    window_->Grid()->item(0, 1)->setText("9");
    QApplication::processEvents();
    EXPECT_EQ(window_->Grid()->item(0, 3)->text(), "20.00");
    EXPECT_EQ(window_->Grid()->rowCount(), 2) << "a found number in the last row adds a row";
}

// A closed object lists its first point again at the end, so {1, 2, 5, 4} fills five rows and row
// 2 is point 5. Each order change must renew that closing row as well.
TEST_F(ObjectEditorWindow, PopupChangesTheVertexOrder) {
    const std::int32_t idO = ring('z', {1, 2, 5, 4});
    window_->LoadObject(idO, "T1");
    window_->Grid()->setCurrentCell(2, 1);
    window_->Action(QString::fromUtf8("Ustaw punkt początkowy obiektu na bieżący"))->trigger();
    EXPECT_EQ(gridNumbers(), (std::vector<std::string>{"5", "4", "1", "2", "5"}));
    // The four distinct points 5, 4, 1, 2 are reversed to 2, 1, 4, 5 and then closed with 2.
    // Reversing all five rows as they stand would instead keep 5 at both ends.
    window_->Action(QString::fromUtf8("Odwróć kierunek punktów w obiekcie"))->trigger();
    EXPECT_EQ(gridNumbers(), (std::vector<std::string>{"2", "1", "4", "5", "2"}));
    // The hook answers in place of the renumbering dialog, ignoring the values it is offered.
    window_->AskRenumber = [](const kavro::mapwindow::RenumberValues&) {
        kavro::mapwindow::RenumberValues v;
        v.First = 100;
        v.Step = 10;
        v.Prefix = "A";
        return std::optional<kavro::mapwindow::RenumberValues>(v);
    };
    window_->Action(QString::fromUtf8("Przenumerowanie punktów obiektu"))->trigger();
    // The closing row is the first point again, so it repeats A100 and does not go on to A140.
    EXPECT_EQ(gridNumbers(), (std::vector<std::string>{"A100", "A110", "A120", "A130", "A100"}));
    // The answer has to be queued before the trigger, because the prompt is answered while the
    // action runs.
    ui_.queueText(std::string("BUD"));
    window_->Action(QString::fromUtf8("Wstaw kod do punktów bez kodu"))->trigger();
    EXPECT_EQ(window_->Grid()->item(0, 2)->text(), "BUD");
    EXPECT_EQ(window_->Editor().LastCode, "BUD");
}

TEST_F(ObjectEditorWindow, TranslationDialogConfirmsOnlyWithOk) {
    const std::string ini = ProgramBinFile("init.INI");
    // The stored values are the starting state for both rounds: 3 comes back as Dx and as the X
    // field's text, and the trailing 1 as the checked operation.
    kavro::mapwindow::WriteTranslation(ini, {3, 4, 1});
    const std::int32_t idO = ring('o', {1, 2});
    window_->LoadObject(idO, "T1");
    // The close box: nothing moves, the values stay.
    window_->ShowTranslationDialog = [](const std::string& file) {
        // The dialog and the editor share their outcome through the INI file, not through a return
        // value. The typed 50 must therefore not reach the file, while the cancelled mark must.
        Tmove_frm d(file, 2);
        d.FieldX()->setText("50");
        d.show();
        d.close();
    };
    window_->Action("Translacja obiektu")->trigger();
    EXPECT_EQ(window_->Grid()->item(1, 4)->text(), "10.00");
    EXPECT_TRUE(kavro::mapwindow::TranslationCancelled(ini));
    EXPECT_EQ(kavro::mapwindow::ReadTranslation(ini).Dx, 3);
    // OK: the rows move by the dialog's values, which it then offers again.
    window_->ShowTranslationDialog = [](const std::string& file) {
        Tmove_frm d(file, 2);
        EXPECT_EQ(d.FieldX()->text(), "3.00");
        EXPECT_TRUE(d.Operation(1)->isChecked());
        d.FieldX()->setText("10");
        d.FieldY()->setText("-5");
        // The handler is called directly, so the dialog need not be shown. With -5 in the Y field,
        // column 4 of the second row goes from 10.00 to 5.00.
        d.OKBtnClick();
    };
    window_->Action("Translacja obiektu")->trigger();
    EXPECT_EQ(window_->Grid()->item(1, 3)->text(), "10.00");
    EXPECT_EQ(window_->Grid()->item(1, 4)->text(), "5.00");
    EXPECT_FALSE(kavro::mapwindow::TranslationCancelled(ini));
}

TEST_F(ObjectEditorWindow, MapPreviewFollowsTheActiveRow) {
    const std::int32_t idO = ring('o', {1, 5, 9});
    window_->LoadObject(idO, "T1");
    std::vector<std::pair<double, double>> centred;
    // The hook is in place before the active row changes, so the single entry expected at the end
    // also shows that moving between rows does not centre the maps; only the button does.
    window_->CentreMaps = [&](double x, double y) { centred.emplace_back(x, y); };
    window_->Action(QString::fromUtf8("Podgląd mapy"))->trigger();
    ASSERT_NE(window_->PreviewPanel(), nullptr);
    EXPECT_TRUE(window_->PreviewPanel()->isVisible());
    window_->Grid()->setCurrentCell(1, 1);
    // The centre is checked fatally first, as the coordinates mean something only when it is set.
    // Row 1 is point 5, whose X is 10.
    ASSERT_TRUE(window_->Preview()->HasCentre);
    EXPECT_EQ(window_->Preview()->CentreX, 10);
    const QImage& picture = window_->Preview()->Picture();
    // The sample lies two pixels right of the exact middle, and the colour limits leave room for a
    // red that is not pure.
    const QRgb mark = picture.pixel(picture.width() / 2 + 2, picture.height() / 2);
    EXPECT_GT(qRed(mark), 200);
    EXPECT_LT(qGreen(mark), 80) << "the red circle marks the middle";
    // The panel stands inside the editor beside the grid's columns, under the
    // tool bar, and shows all its buttons; the editor widened to hold it.
    QApplication::processEvents();
    QWidget* panel = window_->PreviewPanel();
    EXPECT_FALSE(panel->isWindow());
    // A widget's geometry is relative to its parent, so these comparisons hold only while panel,
    // tool bar and grid share the editor as their direct parent.
    EXPECT_TRUE(window_->rect().contains(panel->geometry()));
    EXPECT_FALSE(panel->geometry().intersects(window_->Bar()->geometry()));
    const QTableWidget* grid = window_->Grid();
    // Columns no wider in total than the viewport need no horizontal scrolling.
    EXPECT_LE(grid->horizontalHeader()->length(), grid->viewport()->width()) << "every grid column in sight";
    EXPECT_LT(grid->geometry().right(), panel->x());
    QToolButton* onMap = nullptr;
    for (const char* caption : {"+", "-", "Pokaż na mapie", "Opis punktów"}) {
        QToolButton* b = nullptr;
        // Buttons are found by the text of their default action; if two had the same caption, the
        // last would be taken.
        for (QToolButton* t : panel->findChildren<QToolButton*>())
            if (t->defaultAction() && t->defaultAction()->text() == QString::fromUtf8(caption)) b = t;
        ASSERT_NE(b, nullptr) << caption;
        EXPECT_TRUE(b->isVisible()) << caption;
        EXPECT_TRUE(panel->rect().contains(b->geometry())) << caption;
        // A button narrower than its measured text would cut the caption off.
        EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text())) << caption;
        if (b->text() == QString::fromUtf8("Pokaż na mapie")) onMap = b;
    }
    ASSERT_NE(onMap, nullptr);
    QTest::mouseClick(onMap, Qt::LeftButton);
    EXPECT_EQ(centred, (std::vector<std::pair<double, double>>{{10, 10}}));
    // The same action switches the preview off again. The panel is hidden but still exists, so it
    // can be asked for its visibility.
    window_->Action(QString::fromUtf8("Podgląd mapy"))->trigger();
    EXPECT_FALSE(window_->PreviewPanel()->isVisible());
}

// Opened from a main window, the editor stands at the left of its document
// area below the menus and tool bars, inside the screen, with every grid
// column in sight.
TEST_F(ObjectEditorWindow, OpensInsideTheMainWindowsWorkArea) {
    QMainWindow main;
    main.menuBar()->addMenu(QStringLiteral("&Plik"));
    main.addToolBar(QStringLiteral("bar"))->addAction(QStringLiteral("Nowy"));
    auto* area = new QMdiArea(&main);
    main.setCentralWidget(area);
    main.setGeometry(60, 40, 1000, 600);
    main.show();
    // The layout has to settle before the document area's position is read.
    QApplication::processEvents();
    kavro::calc::CalcEnvironment env;
    env.Options = options_;
    env.Tables = &list();
    // The editor is declared after its parent so that it is destroyed first; in the other order
    // the main window would try to delete a child that lives on the stack.
    Tfrmedob editor(env, "T1", &main);
    editor.show();
    QApplication::processEvents();
    const QPoint areaTop = area->mapToGlobal(QPoint(0, 0));
    // The frame, title bar included, has to meet the area's corner, so the outer geometry is
    // compared and not the client area.
    EXPECT_EQ(editor.frameGeometry().topLeft(), areaTop);
    EXPECT_GT(areaTop.y(), main.geometry().top()) << "below the menus and tool bars";
    EXPECT_TRUE(main.screen()->availableGeometry().contains(editor.frameGeometry()));
    const QTableWidget* grid = editor.Grid();
    EXPECT_LE(grid->horizontalHeader()->length(), grid->viewport()->width());
}

TEST_F(ObjectEditorWindow, HeadingClicksMoveTheActiveCell) {
    const std::int32_t idO = ring('o', {1, 2, 5});
    window_->LoadObject(idO, "T1");
    QTableWidget* grid = window_->Grid();
    grid->setCurrentCell(1, 1);
    // A column heading: that column of the same row.
    QHeaderView* head = grid->horizontalHeader();
    // Header clicks must go to the header's viewport, which receives the mouse. The point is the
    // middle of section 4, three pixels down, and the viewport position takes scrolling into
    // account.
    QTest::mouseClick(head->viewport(), Qt::LeftButton, {}, QPoint(head->sectionViewportPosition(4) + head->sectionSize(4) / 2, 3));
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(grid->currentColumn(), 4);
    // The "Lp" cell of a row: that row, in the column last used.
    const QRect lp = grid->visualItemRect(grid->item(2, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, lp.center());
    EXPECT_EQ(grid->currentRow(), 2);
    // Column 4 is kept from the heading click before; the click itself was in column 0.
    EXPECT_EQ(grid->currentColumn(), 4);
}

// The rows are cleared by a delayed step, not by the store action itself. The waits of 150 ms
// leave a margin over the 100 ms delay.
TEST_F(ObjectEditorWindow, RowsGoAHundredMillisecondsAfterAStore) {
    const std::int32_t idO = ring('o', {1, 2, 5});
    window_->LoadObject(idO, "T1");
    window_->Action("Zapisz obiekt")->trigger();
    // Three points and the empty row are still there when the trigger returns; afterwards one
    // empty row and the id -1 mark the cleared editor.
    EXPECT_EQ(window_->Grid()->rowCount(), 4) << "the rows stay while the store's event runs";
    EXPECT_EQ(window_->Editor().IdO, idO);
    QTest::qWait(150);
    EXPECT_EQ(window_->Grid()->rowCount(), 1);
    EXPECT_EQ(window_->Editor().IdO, -1);
    // An object loaded within the 100 ms stays.
    window_->LoadObject(idO, "T1");
    window_->Action("Zapisz obiekt")->trigger();
    // The same object is loaded again on purpose: its id equals the stored one, so comparing ids
    // could not tell the new load from the old, yet the pending clearing must leave it alone.
    window_->LoadObject(idO, "T1");
    QTest::qWait(150);
    EXPECT_EQ(window_->Grid()->rowCount(), 4);
    EXPECT_EQ(window_->Editor().IdO, idO);
}

}  // namespace
}  // namespace edits_test
