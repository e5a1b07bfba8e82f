// The spatial-transformation window offscreen, driven as a user drives it:
// rows typed by key events, three rows marked, computed by the button, the
// points in the work table, saved and reopened; a reception over a
// pseudo-terminal; the three-point window's two grids.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPixmap>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <charconv>
#include <filesystem>
#include <memory>
#include <optional>

#include "compute/basic/window/Tobliczfrm.h"
#include "compute/special/tests/planereference.h"
#include "compute/special/window/planewindow.h"
#include "core/pointstore/tests/pointstore_fixture.h"
#include "devices/serial/testsupport/ptypeer.h"
#include "devices/window/Tterminal_dlg.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "settings/paths.h"
#include "settings/testsupport/programfolders.h"

namespace {

using kavro::calc::FileDialogRequest;
using kavro::special::PlanePresent;

// Runs the windows against a point store with work table T1. Tests adjust env_ before they build a
// window from it, and read stored points back through the helpers of the base fixture.
class PlaneWindowTest : public pointstore_test::PointStoreFixture {
protected:
    void SetUp() override {
        PointStoreFixture::SetUp();
        EndPointStore(store_, table_.get());
        env_.Options = options_;
        env_.Options.WorkTableName = "T1";
        env_.ProjectsDir = ProjectsDir;
        env_.Tables = &list();
        // Each request is recorded so that a test can check what the window asked for, such as the
        // default extension. The answer is chosen_ as it stands at that moment; empty means
        // cancelled.
        kavro::calc::TaskFileDialog() = [this](const FileDialogRequest& r) {
            requests_.push_back(r);
            return chosen_;
        };
    }
    void TearDown() override {
        // The lambda holds a pointer to this fixture, so it must not stay installed after the
        // test.
        kavro::calc::TaskFileDialog() = nullptr;
        PointStoreFixture::TearDown();
    }

    // Types the text into the current cell (the first key opens its
    // editor), then ends it with `end`.
    static void typeCell(QTableView* grid, const std::string& text, Qt::Key end = Qt::Key_Return) {
        // Keys go to the grid until an editor becomes visible, then to that editor. With an empty
        // text only the end key is sent, to the grid, which steps past the cell. Characters are
        // sent as single chars, so the text has to be ASCII.
        QWidget* target = grid;
        for (char ch : text) {
            QTest::keyClick(target, ch);
            for (QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>())
                if (e->isVisible()) target = e;
        }
        QTest::keyClick(target, end);
    }
    static QString cell(QTableView* t, int row, int col) { return t->model()->index(row, col).data().toString(); }
    // to_chars ignores the locale and always writes a point. It adds no terminating zero, so the
    // string is built from the returned end pointer.
    static std::string fixed6(double v) {
        char b[64];
        return std::string(b, std::to_chars(b, b + sizeof b, v, std::chars_format::fixed, 6).ptr);
    }

    kavro::calc::CalcEnvironment env_;
    std::optional<std::string> chosen_;
    std::vector<FileDialogRequest> requests_;
};

TEST_F(PlaneWindowTest, TypedMarkedComputedStoredSavedAndReopened) {
    const std::vector<plane_test::Pair> ref = plane_test::reference();
    // Six pairs are needed: the first three define the plane and the other three are only carried
    // over.
    ASSERT_GE(ref.size(), 6u);
    auto w = std::make_unique<Tstatki_v2>(env_);
    w->resize(1300, 700);
    w->show();
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8("Odległości od Płaszczyzny"));
    EXPECT_LE(w->minimumSizeHint().width(), 1366);
    EXPECT_LE(w->minimumSizeHint().height(), 768);
    // Emitting the signal does not itself move the combo's index, so the effect is checked on the
    // controller's Unit.
    emit w->jednostka->activated(3);  // "m."
    ASSERT_EQ(w->Controller().Unit, 3);

    QTableView* grid = w->tabela();
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 2));
    const int count = 6;
    for (int i = 0; i < count; ++i) {
        const auto& r = ref[static_cast<std::size_t>(i)];
        // The seven cells of a row run from column 2 to column 8, and the last Return must land on
        // the number of the next row. A slip of one cell would put every later value in the wrong
        // column, so the position is checked before each row.
        ASSERT_EQ(grid->currentIndex().row(), i);
        ASSERT_EQ(grid->currentIndex().column(), 2);
        typeCell(grid, std::to_string(20 + i));
        // W wz., H wz., G wz: the plane rows only; a comma as separator.
        for (double v : {r.q.x, r.q.y, r.q.z}) {
            // Rows from index 3 on get an empty text here, which leaves their three plane cells
            // blank.
            std::string t = i < 3 ? fixed6(v) : "";
            if (i == 1) std::replace(t.begin(), t.end(), '.', ',');
            typeCell(grid, t);
        }
        for (double v : {r.p.x, r.p.y, r.p.z}) typeCell(grid, fixed6(v));
    }
    // An exact comparison: row 1 was typed with a comma, as "42,150000", and has to give the same
    // double as the literal.
    EXPECT_EQ(w->Controller().Rows[1].Wwz, 42.15);
    EXPECT_TRUE(w->Controller().Modified);
    EXPECT_EQ(w->Frame().zmod->text(), "Zmieniono");
    for (int i = 0; i < 3; ++i) {
        // Column 1 holds the check box, and Space toggles it. The three rows marked are those with
        // plane coordinates.
        grid->setCurrentIndex(grid->model()->index(i, 1));
        QTest::keyClick(grid, Qt::Key_Space);
    }
    ASSERT_TRUE(w->Controller().Rows[2].Wyb);

    w->Frame().ComputeAction->trigger();
    ASSERT_TRUE(w->Controller().LastComputeOk());
    for (int i = 0; i < count; ++i) {
        // The computed W and G are compared with q.x and q.z on all six rows, the marked ones
        // included. The tolerance leaves room for the typed values having been rounded to six
        // decimals.
        EXPECT_NEAR(w->Controller().Rows[static_cast<std::size_t>(i)].W, ref[static_cast<std::size_t>(i)].q.x, 1e-5);
        EXPECT_NEAR(w->Controller().Rows[static_cast<std::size_t>(i)].G, ref[static_cast<std::size_t>(i)].q.z, 1e-5);
    }
    // The computed columns are the ones shown now.
    EXPECT_EQ(w->wyniki->currentIndex(), 1);
    // Column 6, the X typed above, is hidden in favour of column 9, the computed W.
    EXPECT_TRUE(grid->isColumnHidden(6));
    EXPECT_FALSE(grid->isColumnHidden(9));
    EXPECT_EQ(cell(grid, 1, 9), "42.15");
    EXPECT_FALSE(w->rysunek->pixmap().isNull());
    // In the point table: the references, then the carried points with "o".
    EXPECT_NEAR(only("21").y, 42.15, 1e-9);
    // The table's y takes W and its x takes G. Row 5 was typed with number 20 + 5, so its carried
    // point is "25o".
    EXPECT_NEAR(only("25o").y, ref[5].q.x, 1e-5);
    EXPECT_NEAR(only("25o").x, ref[5].q.z, 1e-5);
    // Three references and six carried points make nine: the marked rows are stored both under
    // their own number and with the "o".
    EXPECT_EQ(rows().size(), 3u + count);

    const std::string path = ProjectsDir + "/Proj/plane.oop";
    std::filesystem::create_directories(ProjectsDir + "/Proj");
    chosen_ = path;
    w->Frame().SaveAction->trigger();
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_FALSE(w->Controller().Modified);
    EXPECT_EQ(w->windowTitle(), "Statki (plane.oop)");
    ASSERT_FALSE(requests_.empty());
    EXPECT_EQ(requests_.back().defaultExt, "oop");
    // Destroyed before the second window opens, so what that one shows comes from the file.
    // chosen_ still holds the path and answers its open dialog too.
    w.reset();

    auto again = std::make_unique<Tstatki_v2>(env_);
    again->Frame().OpenAction->trigger();
    EXPECT_EQ(again->jednostka->currentIndex(), 3);
    EXPECT_EQ(cell(again->tabela(), 4, 2), "24");
    EXPECT_EQ(again->tabela()->model()->index(2, 1).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    // The expected value is rounded as the typed text was; saving and reading must lose nothing
    // beyond that.
    EXPECT_DOUBLE_EQ(again->Controller().Rows[4].Z, std::round(ref[4].p.z * 1e6) / 1e6);
    EXPECT_FALSE(again->Controller().Modified);
}

// The submenu of a report column group by its title.
QMenu* groupMenu(QMenu* columns, const char* title) {
    // Actions without a submenu are passed over even when their title matches. nullptr means no
    // such group.
    for (QAction* a : columns->actions())
        if (a->menu() && a->text() == QString::fromUtf8(title)) return a->menu();
    return nullptr;
}

TEST_F(PlaneWindowTest, ReportColumnsAreSwitchedAndSized) {
    Tstatki_v2 w(env_);
    QMenu* g = groupMenu(w.kolumny, "G");
    ASSERT_NE(g, nullptr);
    EXPECT_FALSE(g->menuAction()->isChecked());
    QAction* onOff = g->actions().at(0);
    EXPECT_EQ(onOff->text(), QString::fromUtf8("włącz"));
    EXPECT_FALSE(g->actions().at(3)->isEnabled());  // "17 znaków" while off
    onOff->trigger();
    EXPECT_TRUE(w.Controller().ReportColumns[3].on);
    EXPECT_EQ(onOff->text(), QString::fromUtf8("wyłącz"));
    // Action 3 is the 17-character width and each following action is one narrower, so width n
    // sits at 3 + 17 - n: 12 at index 8 and 9 at index 11.
    QAction* twelve = g->actions().at(3 + 17 - 12);
    EXPECT_EQ(twelve->text(), QString::fromUtf8("12 znaków"));
    twelve->trigger();
    EXPECT_EQ(w.Controller().ReportColumns[3].width, 12);
    EXPECT_TRUE(twelve->isChecked());
    EXPECT_FALSE(g->actions().at(3 + 17 - 9)->isChecked());
    // Off and on again keeps the width.
    onOff->trigger();
    onOff->trigger();
    EXPECT_EQ(w.Controller().ReportColumns[3].width, 12);
}

TEST_F(PlaneWindowTest, AFoundNumberSendsTheCursorToTheNextNumber) {
    store("P1", 100.5, 200.25, 7);
    store("P2", 101.5, 201.25, 8);
    Tstatki_v2 w(env_);
    w.show();
    QTableView* grid = w.tabela();
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 2));
    typeCell(grid, "P1");
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_EQ(grid->currentIndex().column(), 2);
    // The stored y of 200.25 m becomes W in millimetres, the unit in force here: 200.25 * 1000 =
    // 200250.
    EXPECT_DOUBLE_EQ(w.Controller().Rows[0].Wwz, 200250);
    // A number the tables lack: the cursor goes on to its W wz.
    typeCell(grid, "none");
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_EQ(grid->currentIndex().column(), 3);

    // The three-point window's plane grid stays on its last row.
    Tstatki t(env_);
    t.show();
    QTableView* plane = t.tabela1();
    plane->setFocus();
    // Row 2 is the last of the plane's three rows, so a found number has no next row to go to.
    plane->setCurrentIndex(plane->model()->index(2, 1));
    typeCell(plane, "P2");
    EXPECT_EQ(plane->currentIndex().row(), 2);
    EXPECT_EQ(plane->currentIndex().column(), 1);
    EXPECT_DOUBLE_EQ(t.Controller().Plane[2].W, 201250);
}

TEST_F(PlaneWindowTest, CancelledCloseKeepsTheWindowAndItsData) {
    Tstatki_v2 w(env_);
    w.show();
    QTableView* grid = w.tabela();
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 6));
    typeCell(grid, "1,5");
    EXPECT_DOUBLE_EQ(w.Controller().Rows[0].X, 1.5);
    EXPECT_TRUE(w.Controller().Modified);
    // Yes asks for a save, but the dialog then returns no path. Nothing is written, so the window
    // must refuse to close.
    ui_.queueAnswer(kavro::ui::Button::Yes);
    chosen_.reset();  // the save dialog cancelled
    EXPECT_FALSE(w.CanClose());
    EXPECT_DOUBLE_EQ(w.Controller().Rows[0].X, 1.5);
    EXPECT_TRUE(w.Controller().Modified);
}

TEST_F(PlaneWindowTest, ReceptionOverAPseudoTerminalFillsTheRows) {
    ScopedProgramFolders folders;
    ProgramDir = (std::filesystem::path(KAVRO_TEST_BINARY_DIR) / "plane_terminal_program").string();
    // Cleared at the start as well as at the end, because a failed ASSERT leaves the test before
    // the last line.
    std::filesystem::remove_all(ProgramDir);
    std::filesystem::create_directories(ProgramDir + "/bin");
    kavro::devices::testsupport::PtyPeer peer;
    ASSERT_TRUE(peer.ok());
    env_.Options.RecorderPort = peer.Device();
    // Stored before the reception, which looks the received number "7" up for its plane
    // coordinates.
    store("7", 1.25, 2.5, 3.75);
    Tstatki_v2 w(env_);
    // Pads a field on the left to 16 characters, so "7" gets 15 spaces. The text must not be
    // longer than 16, since the subtraction is unsigned.
    auto f = [](const std::string& s) { return std::string(16 - s.size(), ' ') + s; };
    const std::string sent = "09F1" + f("1") + f("7") + f("12.345") + f("100.0000") + f("0.0000") + f("0") + "\r\n" +
                             "41000001+00000001\r\n";
    // Queued before the trigger below, which blocks in the modal dialog. The lambda runs from that
    // dialog's event loop, plays the instrument and closes the dialog.
    QTimer::singleShot(0, [&] {
        auto* t = qobject_cast<kavro::devices::Tterminal_dlg*>(QApplication::activeModalWidget());
        ASSERT_NE(t, nullptr);
        ASSERT_TRUE(t->Port().IsOpen()) << t->Port().ErrorText();
        ASSERT_TRUE(peer.Send(sent));
        // Waits for the last byte before the button is clicked, so the reception is not cut short.
        ASSERT_TRUE(kavro::devices::testsupport::ProcessUntil([&] { return t->Captured() == sent.size(); }));
        QTest::mouseClick(t->BitBtn1, Qt::LeftButton);
    });
    w.transm->trigger();
    EXPECT_EQ(cell(w.tabela(), 0, 2), "7");
    EXPECT_NEAR(w.Controller().Rows[0].X, 12345, 1e-6);  // "mm."
    EXPECT_NEAR(w.Controller().Rows[0].Z, 0, 1e-6);
    // Wwz comes from the stored y and Gwz from the stored x: 2.5 m gives 2500 and 1.25 m gives
    // 1250.
    EXPECT_DOUBLE_EQ(w.Controller().Rows[0].Wwz, 2500);
    EXPECT_DOUBLE_EQ(w.Controller().Rows[0].Gwz, 1250);
    // The second line sent produces no row of its own.
    EXPECT_TRUE(w.Controller().Rows[1].Empty());
    EXPECT_TRUE(w.Controller().Modified);
    std::filesystem::remove_all(ProgramDir);
}

TEST_F(PlaneWindowTest, ThreePointWindowMatchesItsPlaneGridToTheData) {
    const std::vector<plane_test::Pair> ref = plane_test::reference();
    Tstatki w(env_);
    w.show();
    emit w.jednostka->activated(3);
    QTableView* data = w.tabela2();
    data->setFocus();
    data->setCurrentIndex(data->model()->index(0, 1));
    for (int i = 0; i < 4; ++i) {
        typeCell(data, "D" + std::to_string(i));
        for (double v : {ref[static_cast<std::size_t>(i)].p.x, ref[static_cast<std::size_t>(i)].p.y,
                         ref[static_cast<std::size_t>(i)].p.z})
            typeCell(data, fixed6(v));
    }
    QTableView* plane = w.tabela1();
    plane->setFocus();
    plane->setCurrentIndex(plane->model()->index(0, 1));
    for (int k = 0; k < 3; ++k) {
        // The plane rows reuse the numbers D0 to D2, which is how they are paired with the data
        // rows. D3 has no plane row and is only carried over.
        typeCell(plane, "D" + std::to_string(k));
        typeCell(plane, fixed6(ref[static_cast<std::size_t>(k)].q.x));
        typeCell(plane, fixed6(ref[static_cast<std::size_t>(k)].q.y));
        // G is passed over with Return alone and stays untyped.
        typeCell(plane, "");
    }
    EXPECT_EQ(w.Controller().Plane[2].Numer, "D2");
    w.Frame().ComputeAction->trigger();
    ASSERT_TRUE(w.Controller().LastComputeOk());
    EXPECT_TRUE(w.odleglosci->isChecked());
    // After the computation the data grid shows results, so column 2 is now headed W.
    EXPECT_EQ(data->model()->headerData(2, Qt::Horizontal).toString(), "W");
    EXPECT_NEAR(w.Controller().Rows[3].G, ref[3].q.z, 1e-5);
    // This window stores the carried point under its plain number, without the "o", and again x
    // takes G.
    EXPECT_NEAR(only("D3").x, ref[3].q.z, 1e-5);
}

}  // namespace
