// The point table's "Model 3D" as a user reaches it: a project and a table
// made through the project tree, points typed and marked, the main window's
// item, then OK twice in "Rysunek 3D". Its OpenGL window needs a display:
// this runs under Xvfb with Mesa's software renderer.
#include <QAbstractItemModel>
#include <QAction>
#include <QComboBox>
#include <QRadioButton>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <functional>

#include "compute/terrain/window/TGLVisir_frm.h"
#include "compute/terrain/window/Trys3d_dlg.h"
#include "compute/terrain/window/Trys3d_dlg2.h"
#include "core/datasets/tests/datasets_fixture.h"
#include "project/database/Tfrmgrop.h"
#include "shell/dialogs/tests/widgettest.h"
#include "core/pointtable/window/Tfrmbaza.h"
#include "project/tree/Tfrmprojekf.h"
#include "project/tree/tests/tree_fixture.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/pointtableform.h"
#include "shell/mainwindow/projectdock.h"
#include "shell/mainwindow/tests/mainform_fixture.h"
#include "shell/mainwindow/windowopeners.h"

namespace {

using kavro::mainwindow::CommandAction;
using kavro::mainwindow::CommandId;
using kavro::mainwindow::ProjectTreeFrame;
using kavro::mainwindow::TPointTableForm;

// The queued answers are a member of the fixture, so they outlive the form a test holds locally,
// and with it the project tree frame that is given a pointer to them.
class Model3dTest : public MainFormFixture {
protected:
    kavro::project::testing::QueuedDialogs dialogs;

    void SetUp() override {
        MainFormFixture::SetUp();
        kavro::mainwindow::RegisterProjectPanel();
        kavro::mainwindow::RegisterPointTableWindow();
    }
    // Undoes SetUp in reverse: the openers and the panel are registered process-wide, so the table
    // opener is replaced by an empty one and the panel removed before the base fixture goes.
    // Otherwise they would still be in place for the next test.
    void TearDown() override {
        RegisterWindowOpener(LayoutKind::Table, {});
        kavro::mainwindow::UnregisterProjectPanel();
        MainFormFixture::TearDown();
    }
    // "&Projekty", a new project "P" with table "t", opened from the tree.
    bool openTable(TMainForm& form) {
        QAction* item = CommandAction(form, CommandId::Projekt1);
        if (!item) return false;
        item->trigger();
        Tfrmprojekf* frame = ProjectTreeFrame(form);
        if (!frame) return false;
        // Must come before the first AddProject. From here the tree takes its answers from the
        // queue, and each name is queued just ahead of the call that asks for it.
        frame->SetDialogs(&dialogs);
        kavro::project::ProjectTree& tree = frame->Tree();
        tree.FocusRow(tree.RootRow);
        dialogs.project("P");
        tree.AddProject();
        dialogs.table("t");
        tree.AddTable();
        // Relies on the focus standing on the table just added. The result is not reported here:
        // true means only that the menu item and the tree frame were found, so the caller counts
        // the table windows itself.
        tree.OpenFocused();
        return true;
    }
    // The cast gives null for child windows of other kinds, which are left out.
    std::vector<TPointTableForm*> tableWindows(TMainForm& form) {
        std::vector<TPointTableForm*> out;
        for (const auto& sub : form.ChildWindows())
            if (auto* w = qobject_cast<TPointTableForm*>(sub->widget())) out.push_back(w);
        return out;
    }
    void trigger(TMainForm& form, CommandId id) {
        QAction* a = CommandAction(form, id);
        ASSERT_NE(a, nullptr);
        // QAction::trigger does nothing on a disabled action, so the item is enabled by force. The
        // test therefore says nothing about when the program itself enables it.
        a->setEnabled(true);
        a->trigger();
    }
};

}  // namespace

TEST_F(Model3dTest, TheMarkedPointsOkTwiceReplacesTheWindow) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    ASSERT_TRUE(openTable(*form));
    auto windows = tableWindows(*form);
    ASSERT_EQ(windows.size(), 1u);
    Tfrmbaza& t = *windows[0]->Content();
    QAbstractItemModel* m = t.Grid()->model();
    // Finds a column by its caption, ignoring case and surrounding blanks; -1 if there is none.
    const auto column = [&](const char* head) {
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString().trimmed().compare(head, Qt::CaseInsensitive) == 0) return c;
        return -1;
    };
    const int cx = column("X"), cy = column("Y"), ch = column("H");
    // One check for all three columns: a single missing one makes the minimum -1.
    ASSERT_GE(std::min({cx, cy, ch}), 0);
    // Number, X, Y and H of the corners of a 20 by 20 square. The highest H is 104, the value the
    // check of the top relies on.
    const char* rows[][4] = {{"1", "5500000", "6500000", "100"},
                             {"2", "5500020", "6500000", "104"},
                             {"3", "5500000", "6500020", "102"},
                             {"4", "5500020", "6500020", "101"}};
    for (int r = 0; r < 4; ++r) {
        ASSERT_TRUE(m->setData(m->index(r, 0), rows[r][0], Qt::EditRole));
        ASSERT_TRUE(m->setData(m->index(r, cx), rows[r][1], Qt::EditRole));
        ASSERT_TRUE(m->setData(m->index(r, cy), rows[r][2], Qt::EditRole));
        ASSERT_TRUE(m->setData(m->index(r, ch), rows[r][3], Qt::EditRole));
    }
    form->MdiArea()->setActiveSubWindow(form->ChildWindows()[0]);
    trigger(*form, CommandId::itm_zaz);  // the blank row after the points is marked too, without coordinates

    // The dialog stays open over OK; each OK replaces the window of the last.
    QPointer<TGLVisir_frm> first, second;
    int tries = 0;
    bool answered = false;
    // Runs inside the dialog's own event loop. While no such dialog is active it queues itself
    // again every 10 ms, up to 200 tries or about two seconds, then gives up and leaves `answered`
    // false.
    std::function<void()> answer = [&] {
        auto* d = qobject_cast<Trys3d_dlg2*>(QApplication::activeModalWidget());
        if (!d) {
            if (++tries < 200) QTimer::singleShot(10, answer);
            return;
        }
        answered = true;
        EXPECT_EQ(d->windowTitle().toStdString(), "Rysunek 3D");
        EXPECT_DOUBLE_EQ(d->osz->value(), 1.0);
        d->BitBtn1->click();
        first = ModelViewWindow;
        d->osz->setValue(2.0);
        d->BitBtn1->click();
        second = ModelViewWindow;
        EXPECT_TRUE(d->isVisible());
        // Closes the dialog, which lets the trigger call below return.
        d->BitBtn2->click();
    };
    // Queued before the item is triggered, because that call does not return until the dialog is
    // closed.
    QTimer::singleShot(0, answer);
    trigger(*form, CommandId::itm_t_3d);
    ASSERT_TRUE(answered);
    EXPECT_TRUE(first.isNull());  // freed by the second OK
    ASSERT_FALSE(second.isNull());
    EXPECT_EQ(ModelViewWindow, second);
    // Four points: two triangles, heights times the exaggeration.
    EXPECT_EQ(second->Model().Faces.size(), 2u);
    // The marked blank row adds no vertex: five rows are marked, four vertices come out.
    EXPECT_EQ(second->Model().Vertices.size(), 4u);
    double top = 0;
    for (const auto& v : second->Model().Vertices) top = std::max(top, v.Z);
    // The second OK ran with factor 2, so the top is 104 * 2 = 208. Heights are scaled from zero,
    // not from the lowest point.
    EXPECT_DOUBLE_EQ(top, 208);
    EXPECT_TRUE(ui.shown().empty());
    // The view window outlives the dialog that opened it, so the test deletes it.
    delete second.data();
}

// A data set's column over its x and y: OK opens the window with the
// records as vertices, the difference with a second column as heights.
TEST(DataSetModel3d, OkBuildsTheWindowFromTheSetsColumns) {
    ScratchFolder scratch;
    const std::string path = scratch / "1.db";
    using kavro::db::FieldType;
    kavro::db::createTable(path, {{{"Id_o", FieldType::Int32, 0},
                                   {"x", FieldType::Float, 0},
                                   {"y", FieldType::Float, 0},
                                   {"h", FieldType::Float, 0},
                                   {"g", FieldType::Float, 0}},
                                  {kavro::db::primaryIndex("pk", "Id_o")}});
    {
        // The inner scope closes the table before the dialog opens the same file.
        kavro::db::Table t = kavro::db::Table::open(path);
        // Columns x, y, h, g.
        const double rows[4][4] = {{0, 0, 100, 101}, {20, 0, 104, 110}, {0, 20, 102, 104}, {20, 20, 101, 101}};
        for (int i = 0; i < 4; ++i) {
            t.append();
            t["Id_o"].setInteger(i + 1);
            t["x"].setFloat(rows[i][0]);
            t["y"].setFloat(rows[i][1]);
            t["h"].setFloat(rows[i][2]);
            t["g"].setFloat(rows[i][3]);
            t.post();
        }
    }
    Trys3d_dlg d(path);
    d.cb_kol1->setCurrentText("h");
    d.cb_kol2->setCurrentText("g");
    d.rb_roznica->setChecked(true);
    // The dialog is never shown or executed; clicking its button directly is enough to build the
    // window.
    d.BitBtn1->click();
    QPointer<TGLVisir_frm> w = ModelViewWindow;
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(w->Model().Faces.size(), 2u);
    std::vector<double> z;
    for (const auto& v : w->Model().Vertices) z.push_back(v.Z);
    std::sort(z.begin(), z.end());
    // Second column minus first: 101-100=1, 110-104=6, 104-102=2, 101-101=0. Sorted beforehand, so
    // the order of the vertices does not matter.
    EXPECT_EQ(z, (std::vector<double>{0, 1, 2, 6}));
    delete w.data();
}

// "Model 3D" of the data window: the set's column over its x and y, OK in
// its dialog opens the OpenGL window with a vertex for each record.
class DataWindowModel3d : public datasets_test::DataSetFixture {};

TEST_F(DataWindowModel3d, TheButtonsDialogOpensTheWindow) {
    using kavro::db::FieldType;
    using kavro::db::Value;
    std::vector<std::int32_t> ids;
    // Five stored objects give the set the records that are looked up by id below.
    for (int i = 0; i < 5; ++i) ids.push_back(storeObject('o', 1, {1, 2}));
    ASSERT_TRUE(CreateLayerDataSet(t(), 1, 1));
    {
        kavro::db::Table s = kavro::db::Table::open(setFile(1));
        // The coordinate and height columns are added by hand, and the table is closed again
        // before it is reopened for the values.
        for (const char* f : {"x", "y", "h"}) s.addField({f, FieldType::Float, 0});
    }
    const double rows[5][3] = {{0, 0, 100}, {20, 0, 104}, {0, 20, 102}, {20, 20, 101}, {10, 10, 110}};
    {
        kavro::db::Table s = kavro::db::Table::open(setFile(1));
        for (int i = 0; i < 5; ++i) {
            // Each record is found by its object's id rather than by position, so rows[i] belongs
            // to ids[i] whatever order the set keeps.
            ASSERT_TRUE(s.findKey({Value(ids[static_cast<std::size_t>(i)])}));
            s.edit();
            s["x"].setFloat(rows[i][0]);
            s["y"].setFloat(rows[i][1]);
            s["h"].setFloat(rows[i][2]);
            s.post();
        }
    }
    kavro::database::Tfrmgrop frame(list(), "T1", {}, {});
    frame.OpenDataSet(-1, "T1", 1);
    frame.show();
    // A click on a disabled button would do nothing and the dialog would never appear, so this is
    // checked first.
    ASSERT_TRUE(frame.Button("SpeedButton10")->isEnabled());
    QPointer<TGLVisir_frm> w;
    bool seen = false;
    // Set up before the click, which returns only after the dialog has been closed by this
    // handler.
    kavro::testing::onModal<Trys3d_dlg>([&](Trys3d_dlg* d) {
        seen = true;
        d->cb_kol1->setCurrentText("h");
        d->osz->setValue(2.0);
        d->BitBtn1->click();
        w = ModelViewWindow;
        d->BitBtn2->click();
    });
    frame.Button("SpeedButton10")->click();
    // Shows that the handler really ran; the checks inside it would otherwise be skipped
    // unnoticed.
    ASSERT_TRUE(seen);
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->Model().Vertices.size(), 5u);
    // The fifth point (10, 10) lies in the middle of the 20 by 20 square, so each side forms one
    // triangle with it: four faces.
    EXPECT_EQ(w->Model().Faces.size(), 4u) << "a centre point in a square";
    double top = 0;
    for (const auto& v : w->Model().Vertices) top = std::max(top, v.Z);
    // The centre point is the highest: 110 times the factor 2 is 220.
    EXPECT_DOUBLE_EQ(top, 220);
    EXPECT_TRUE(messages().empty());
    delete w.data();
}

int main(int argc, char** argv) { return runQtTests(argc, argv); }
