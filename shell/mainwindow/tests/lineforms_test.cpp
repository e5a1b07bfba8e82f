// The azimuth and intersection windows opened as a user opens them, from the
// computations menu: a new window for each click, computing what is typed,
// and asking before a changed task is closed.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTabBar>
#include <QLabel>

#include <algorithm>
#include <tuple>

#include "compute/basic/window/Tazd_frm.h"
#include "compute/basic/window/Tobliczfrm.h"
#include "compute/basic/window/Tprze_frm.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/lineforms.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "shell/mainwindow/tests/mainform_fixture.h"

namespace {

using kavro::mainwindow::CommandAction;
using kavro::mainwindow::CommandId;
using kavro::mainwindow::TAzimuthForm;
using kavro::mainwindow::TIntersectionForm;
using kavro::ui::Button;

// Opens the intersection and azimuth windows through their menu actions, fills them by grid cell
// or through the controller rows, and compares the grids and labels with results that can be
// worked out by hand. SetUp registers the line windows on top of the base fixture and TearDown
// undoes this in reverse order. The closing checks queue an answer in ui, close the MDI subwindow
// and count the windows left, so the answer has to be queued before the close.
class LineFormsTest : public MainFormFixture {
protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        kavro::mainwindow::RegisterLineWindows();
        // Behaves like a cancelled file dialog, so no real one can open and block the run. The
        // handler is shared beyond this fixture, which is why TearDown resets it.
        kavro::calc::TaskFileDialog() = [](const kavro::calc::FileDialogRequest&) { return std::nullopt; };
    }
    void TearDown() override {
        kavro::calc::TaskFileDialog() = nullptr;
        kavro::mainwindow::UnregisterLineWindows();
        MainFormFixture::TearDown();
    }
    // Reads the form's present children at each call, so a count taken after a close shows whether
    // the window went. qobject_cast gives null for other window classes and these are left out.
    template <class W> std::vector<W*> windows(TMainForm& form) {
        std::vector<W*> out;
        for (const auto& sub : form.ChildWindows())
            if (auto* w = qobject_cast<W*>(sub->widget())) out.push_back(w);
        return out;
    }
};

}  // namespace

TEST_F(LineFormsTest, IntersectionsFromTheMenuComputeAndAskBeforeLosingATask) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    QAction* item = CommandAction(*form, CommandId::Przecicia1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text().toStdString(), "&Przecięcia");
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    item->trigger();
    auto open = windows<TIntersectionForm>(*form);
    ASSERT_EQ(open.size(), 2u);  // a new window each time
    TIntersectionForm* w = open[0];
    EXPECT_EQ(w->ModuleKind, 8);
    EXPECT_EQ(w->windowTitle().toStdString(), "Przecięcia");
    Tprze_frm* c = w->Content();
    EXPECT_EQ(c->Controller().Page, kavro::calc::kSheetFramePage);  // opens on the frame page

    // A designation typed on the frame page fills its corners.
    c->Frame().SetPage(kavro::calc::kSheetFramePage);
    c->TypeCell(kavro::calc::kSheetFramePage, 4, 1, "140.234");
    QTableView* frameGrid = c->Grid(kavro::calc::kSheetFramePage);
    EXPECT_EQ(frameGrid->model()->index(5, 3).data().toString().toStdString(), "5505000.00");
    EXPECT_EQ(frameGrid->model()->index(6, 4).data().toString().toStdString(), "4400000.00");
    EXPECT_EQ(frameGrid->model()->index(4, 0).data().toString().toStdString(), "Godło mapy");

    // Two circles typed on their page and computed with the toolbar command.
    c->Frame().SetPage(kavro::calc::kCirclesPage);
    // The compute action takes no page argument, so the circles page has to be current before the
    // action is triggered; going on without it would make the results below meaningless.
    ASSERT_EQ(c->Controller().Page, kavro::calc::kCirclesPage);
    // One entry has to name std::tuple, since a bare brace list gives no element type to deduce.
    // The circles are centred at (0, 0) and (0, 10), both with radius 10. They meet at Y = 5 and X
    // = ±sqrt(100 - 25) = ±8.66, which appear in rows 2 and 3.
    for (auto [row, col, text] : {std::tuple{0, 3, "0"}, {0, 4, "0"}, {0, 5, "10"}, {1, 3, "0"}, {1, 4, "10"},
                                  {1, 5, "10"}})
        ASSERT_TRUE(c->TypeCell(kavro::calc::kCirclesPage, row, col, QString::fromUtf8(text)));
    c->Frame().ComputeAction->trigger();
    QTableView* grid = c->Grid(kavro::calc::kCirclesPage);
    // The heading above the grid follows the current cell, so the radius column is selected before
    // header1 is read.
    grid->setCurrentIndex(grid->model()->index(1, 5));
    EXPECT_EQ(c->Frame().header1->text().toStdString(), "Promień okręgu");
    EXPECT_EQ(grid->model()->index(2, 3).data().toString().toStdString(), "-8.66");
    EXPECT_EQ(grid->model()->index(3, 3).data().toString().toStdString(), "8.66");
    EXPECT_EQ(grid->model()->index(3, 4).data().toString().toStdString(), "5.00");

    // The three-point page shows its radius under the grid.
    c->Frame().SetPage(kavro::calc::kThreePointPage);
    // The points (0, 0), (1, 1) and (2, 0) lie on the circle around (1, 0), so the radius is 1.00.
    for (auto [row, col, text] : {std::tuple{0, 3, "0"}, {0, 4, "0"}, {1, 3, "1"}, {1, 4, "1"}, {2, 3, "2"},
                                  {2, 4, "0"}})
        c->TypeCell(kavro::calc::kThreePointPage, row, col, QString::fromUtf8(text));
    c->Frame().ComputeAction->trigger();
    EXPECT_EQ(c->label_r->text().toStdString(), "1.00");

    // A radius edited alone still asks on closing; "Anuluj" keeps the window.
    c->Controller().Modified = false;
    c->Frame().SetPage(kavro::calc::kCirclesPage);
    c->TypeCell(kavro::calc::kCirclesPage, 1, 5, "12");
    EXPECT_EQ(c->Frame().zmod->text().toStdString(), "Zmieniono");
    ui.queueAnswer(Button::Cancel);
    // The form sits inside an MDI subwindow, and it is this frame that a user closes.
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_NE(sub, nullptr);
    sub->close();
    QApplication::processEvents();
    EXPECT_EQ(windows<TIntersectionForm>(*form).size(), 2u);
    // The refused close left the same subwindow usable; "No" now drops the changes and one of the
    // two windows remains.
    ui.queueAnswer(Button::No);
    sub->close();
    QApplication::processEvents();
    EXPECT_EQ(windows<TIntersectionForm>(*form).size(), 1u);
}

TEST_F(LineFormsTest, AzimuthsFromTheMenuKeepBothPages) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    QAction* item = CommandAction(*form, CommandId::Azymutydugocikty1);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    auto open = windows<TAzimuthForm>(*form);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0]->ModuleKind, 10);
    EXPECT_EQ(open[0]->windowTitle().toStdString(), "Azymuty i długości");
    Tazd_frm* c = open[0]->Content();
    // A reference into the controller, so the assignments below change the task itself without
    // passing through the grid.
    auto& rows = c->Controller().AzimuthRows;
    rows[0].Number = "1";
    rows[0].Values[0] = 0;
    rows[0].Values[1] = 0;
    rows[1].Number = "2";
    rows[1].Values[0] = 0;
    // The line runs from (0, 0) to (0, 100), straight along Y. That is a quarter turn from the X
    // axis, 100.0000 in a circle of 400 grads, and the length is 100.00.
    rows[1].Values[1] = 100;
    c->Frame().ComputeAction->trigger();
    EXPECT_EQ(c->tabela->model()->index(0, 6).data().toString().toStdString(), "100.0000");
    EXPECT_EQ(c->tabela->model()->index(0, 7).data().toString().toStdString(), "100.00");
    EXPECT_TRUE(c->tabela->isColumnHidden(2));
    c->Frame().CodesAction->trigger();  // "Edycja kodów punktów" shows the codes
    EXPECT_FALSE(c->tabela->isColumnHidden(2));
    c->tabela->setCurrentIndex(c->tabela->model()->index(1, 3));
    EXPECT_EQ(c->Frame().header1->text().toStdString(), "Współrzędna X punktu końcowego prostej");

    // The angle page and back: the lines come back; an angle typed there
    // makes closing ask although the azimuth page is shown.
    c->Frame().TabSet1->setCurrentIndex(1);
    EXPECT_EQ(c->Controller().Page(), kavro::calc::AzimuthPage::Angles);
    EXPECT_EQ(c->tabela1->model()->index(0, 1).data().toString().toStdString(), "");
    c->Controller().AngleRows[0].Number = "L";
    // Writing to AngleRows directly bypasses cell editing, so the change has to be marked by hand.
    c->Controller().MarkModified();
    c->Frame().TabSet1->setCurrentIndex(0);
    // The second azimuth point is still in the grid after the visit to the other page.
    EXPECT_EQ(c->tabela->model()->index(1, 1).data().toString().toStdString(), "2");
    ui.queueAnswer(Button::Cancel);
    auto* sub = qobject_cast<QMdiSubWindow*>(open[0]->parentWidget());
    ASSERT_NE(sub, nullptr);
    sub->close();
    QApplication::processEvents();
    ASSERT_EQ(windows<TAzimuthForm>(*form).size(), 1u);
    // The surviving window alone does not show that a question was asked, so its text is looked
    // for among the messages shown.
    const std::vector<std::string> texts = shownTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Dane zostały zmienione. Zapisać zmiany ?"), texts.end());
}
