// The construction panel on a shown map window: the button column opens
// it on a page, the prompt follows the pick, clicks on the map fill its
// fields and Enter moves between them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "core/store/testsupport/mapconsistency.h"
#include "map/window/Tmapa.h"
#include "map/window/constructionpanelwindow.h"
#include "map/control/constructions.h"
#include "map/control/pointpick.h"
#include "map/control/tests/window_fixture.h"
#include "platform/ui/ui.h"

using namespace kavro::mapwindow;
using window_test::WindowFixture;

namespace {

// Drives a shown map window over a small test map, pressing construction buttons and clicking the
// image, then checks the panel, the pick steps and the stored rows. The fixture builds the map,
// installs a scripted user interface and opens the window. A test then seeds numbered points,
// presses a button and answers the page by clicking the map or by typing numbers. Expected
// positions come from the same pixel-to-map conversion that places the points, so no map scale is
// written down here.
class ConstructionWindow : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // The scripted interface goes in before the window is built, so it is in place for the
        // window's whole life. The one it replaces is kept for TearDown to put back.
        previousUi_ = kavro::ui::install(&ui_);
        addLayer(1, 1, drawmap_test::kRed, drawmap_test::kThin);
        setLayerFlag(1, "Wybieralna", true);
        auto c = MapController::Create(list(), "T1", project(), windowOptions(), geometry(320, 240));
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a missing or
        // unexposed window.
        ASSERT_TRUE(c);
        window_ = std::make_unique<Tmapa>(std::move(c));
        window_->resize(400, 320);
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get(), 2000));
    }
    void TearDown() override {
        // The window goes first, while ui_ and the fixture's tables that it works on are still
        // there.
        window_.reset();
        kavro::ui::install(previousUi_);
        WindowFixture::TearDown();
    }
    // A numbered point under the image's pixel.
    std::int32_t pointAt(QPoint pixel, const std::string& number) {
        const MapPoint m = window_->Controller().PixelToMap(pixel.x(), pixel.y());
        // addPoints takes its pairs turned and scaled: map Y times 100, then map X negated times
        // 100. A map position of X 2, Y 3 is passed as {300, -200}.
        const std::int32_t id = addPoints({{m.Y * 100, -m.X * 100}}, 1)[0];
        // The number is written through a second cursor on the same table, found by row id. It is
        // what the panel's fields show and look up, so a point seeded without it could not be
        // named on a page.
        kavro::db::Table p = table().Points.openAnother();
        EXPECT_TRUE(p.findRowId(id));
        p.edit();
        p.field("Numer").setString(number);
        p.post();
        return id;
    }
    // Reaches a button as the user would: unfolds the column if needed, clicks the group that
    // lists the button, then the button itself. The assertion leaves only this helper, so the
    // calling test goes on after a failure here.
    void press(const char* button) {
        ConstructionColumn* column = window_->Pnl1();
        if (column->Folded()) column->findChild<QToolButton*>("sb1")->click();
        for (const ButtonGroup& g : ButtonGroups())
            for (std::size_t i = 0; i < g.Buttons.size(); ++i)
                if (std::string(g.Buttons[i]) == button) column->findChild<QToolButton*>(g.Name)->click();
        auto* b = window_->Pnl1()->findChild<QToolButton*>(button);
        ASSERT_TRUE(b) << button;
        b->click();
    }
    QLineEdit* field(const char* name) { return window_->PanelObl()->findChild<QLineEdit*>(name); }

    kavro::ui::ScriptedUi ui_;
    kavro::ui::UserInterface* previousUi_ = nullptr;
    std::unique_ptr<Tmapa> window_;
};

TEST_F(ConstructionWindow, JobButtonOpensThePageAndPicksFillIt) {
    const QPoint a(60, 60), b(200, 60);
    const std::int32_t ia = pointAt(a, "10"), ib = pointAt(b, "11");
    const MapController& c = window_->Controller();
    const MapPoint ma = c.PixelToMap(a.x(), a.y()), mb = c.PixelToMap(b.x(), b.y());
    // Passing the ids ties the object's ends to points 10 and 11, and the coordinates use the same
    // turned, scaled form as in pointAt.
    addObject('o', 1, {{ma.Y * 100, -ma.X * 100}, {mb.Y * 100, -mb.X * 100}}, -1, 0, {ia, ib});
    pointAt({120, 150}, "5");

    ConstructionPanelWindow* panel = window_->PanelObl();
    EXPECT_FALSE(panel->isVisible());
    press("sbt12");
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->windowTitle(), QString::fromUtf8("Prosta prostopadła"));
    EXPECT_EQ(panel->size(), QSize(143, 454));
    EXPECT_EQ(c.CurrentTool(), tool::Select);
    EXPECT_EQ(c.SelectSubMode(), 12);
    EXPECT_EQ(c.PickStep(), 1);
    EXPECT_TRUE(panel->Prompt()->isVisible());
    EXPECT_EQ(panel->Prompt()->text(), QString::fromUtf8("Wskaż myszką punkt początkowy prostej danej"));

    // A click on the side fills both ends of the given line.
    QTest::mouseClick(window_->Im(), Qt::LeftButton, {}, QPoint(130, 61));
    // The click at row 61 is one pixel off the side at row 60 and 70 columns from either end, so
    // it is the side that is hit and not a point.
    EXPECT_EQ(field("p_p1")->text(), "10");
    EXPECT_EQ(field("p_k1")->text(), "11");
    // One click answered two steps, so the count goes from 1 straight to 3.
    EXPECT_EQ(c.PickStep(), 3);
    EXPECT_EQ(panel->Prompt()->text(), QString::fromUtf8("Wskaż myszką punkt początkowy nowej prostej"));
    // "czołówka" for the end: the start point ends the pick and the prompt goes.
    panel->findChild<QRadioButton*>("rb14")->click();
    QTest::mouseClick(window_->Im(), Qt::LeftButton, {}, QPoint(120, 150));
    EXPECT_EQ(field("nr1")->text(), "5");
    // Sub-mode 0 means that no construction is picking any more, although the panel stays open.
    EXPECT_EQ(c.SelectSubMode(), 0);
    EXPECT_FALSE(panel->Prompt()->isVisible());

    // Pressed again: the numbers go, the radio buttons stay.
    press("sbt12");
    EXPECT_EQ(field("p_p1")->text(), "");
    EXPECT_TRUE(panel->findChild<QRadioButton*>("rb14")->isChecked());
    // Typing goes into the panel's state.
    QTest::keyClicks(field("p_p1"), "77");
    EXPECT_EQ(window_->Constructions().Panel().Text("p_p1"), "77");
}

TEST_F(ConstructionWindow, ComputeButtonStoresTheOffsetPoint) {
    pointAt({60, 60}, "1");
    pointAt({60, 160}, "2");
    press("sbt11");
    auto* compute = window_->PanelObl()->findChild<QPushButton*>("obl_btn");
    ASSERT_TRUE(compute);
    // The fields are still empty here. The button must come on only by the time all five below are
    // filled, and it goes off again after the computation.
    EXPECT_FALSE(compute->isEnabled());
    QTest::keyClicks(field("p0"), "1");
    QTest::keyClicks(field("k0"), "2");
    QTest::keyClicks(field("b0"), "0.5");
    QTest::keyClicks(field("d0"), "0");
    QTest::keyClicks(field("nro0"), "N1");
    EXPECT_TRUE(compute->isVisible());
    ASSERT_TRUE(compute->isEnabled());
    compute->click();
    EXPECT_FALSE(compute->isEnabled());
    EXPECT_FALSE(field("p_x0")->text().isEmpty());
    double x = 0, y = 0;
    ASSERT_TRUE(LookupPanelPoint(table(), "N1", x, y));
    const MapPoint a = window_->Controller().PixelToMap(60, 60), b = window_->Controller().PixelToMap(60, 160);
    const double l = std::hypot(b.X - a.X, b.Y - a.Y);
    // The expected point lies 0.5 from point 1 along the unit vector towards point 2, since d0 is
    // 0. With points 10 apart it would be one twentieth of the way.
    EXPECT_NEAR(x, a.X + 0.5 * (b.X - a.X) / l, 1e-9);
    EXPECT_NEAR(y, a.Y + 0.5 * (b.Y - a.Y) / l, 1e-9);
}

TEST_F(ConstructionWindow, EnterMovesToTheNextField) {
    press("sbt11");
    QLineEdit* p0 = field("p0");
    window_->PanelObl()->activateWindow();
    // QApplication reports a focus widget only for the active window, so without this wait the
    // focus checks could see null.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_->PanelObl(), 2000));
    p0->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), p0);
    QTest::keyClick(p0, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), field("k0"));
    // Shift with Enter must leave the focus where it is, while the Up key goes back one field.
    QTest::keyClick(field("k0"), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), field("k0"));
    QTest::keyClick(field("k0"), Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), p0);
}

TEST_F(ConstructionWindow, GroupsAngleOrderAndRotationCentre) {
    ConstructionColumn* column = window_->Pnl1();
    // Folded to its caption at start; sb1 unfolds it.
    EXPECT_TRUE(column->Folded());
    column->findChild<QToolButton*>("sb1")->click();
    EXPECT_FALSE(column->Folded());
    column->findChild<QToolButton*>("sbt2")->click();
    EXPECT_EQ(column->Group(), 1);
    press("sbt24");
    EXPECT_EQ(window_->Controller().SelectSubMode(), 24);
    // "w punkcie" switches the sub-mode at once.
    window_->PanelObl()->findChild<QRadioButton*>("rg24_3")->click();
    EXPECT_EQ(window_->Controller().SelectSubMode(), 27);
    // The turn page takes its centre from a click.
    pointAt({100, 100}, "8");
    press("sbt32");
    EXPECT_EQ(window_->Controller().SelectSubMode(), 32);
    QTest::mouseClick(window_->Im(), Qt::LeftButton, {}, QPoint(101, 101));
    const MapPoint m = window_->Controller().PixelToMap(100, 100);
    // The click is one pixel off in both directions, yet the centre must equal the position of
    // point 8 to 1e-9, so the point is taken and not the clicked place. X is checked in the
    // selection and Y in the panel's state.
    EXPECT_NEAR(window_->Controller().Selection().RotationCentreX, m.X, 1e-9);
    EXPECT_NEAR(window_->Constructions().Panel().Value("y11"), m.Y, 1e-9);
    EXPECT_FALSE(field("y11")->text().isEmpty());
    // Closing the panel takes it down.
    window_->PanelObl()->findChild<QToolButton*>("sb2")->click();
    EXPECT_FALSE(window_->PanelObl()->isVisible());
}

}  // namespace

namespace {

// "graficznie" for the end: after "Oblicz" the next click on the map,
// pulled onto the perpendicular, gives the end point and the line.
TEST_F(ConstructionWindow, GraphicEndPointIsClickedOnTheMap) {
    setLayerFlag(1, "Edytowalna", true);
    // The layer becomes editable after the controller was created, so the controller is told to
    // refresh what it holds about it.
    window_->Controller().UpdateEditableLayerInfo();
    window_->Controller().Settings().SnapFreeClicks = true;
    pointAt({60, 60}, "1");
    pointAt({200, 60}, "2");
    pointAt({130, 60}, "3");
    press("sbt12");
    QTest::keyClicks(field("p_p1"), "1");
    QTest::keyClicks(field("p_k1"), "2");
    QTest::keyClicks(field("nr1"), "3");
    window_->PanelObl()->findChild<QRadioButton*>("rb15")->click();
    QTest::keyClicks(field("nrk1"), "G1");
    auto* compute = window_->PanelObl()->findChild<QPushButton*>("obl_btn");
    ASSERT_TRUE(compute->isEnabled());
    compute->click();
    const MapController& c = window_->Controller();
    // The computation does not end the job here: the tool changes to wait for one click, and that
    // click brings the select tool back.
    EXPECT_EQ(c.CurrentTool(), tool::ComputedLine);
    QTest::mouseClick(window_->Im(), Qt::LeftButton, {}, QPoint(137, 150));
    EXPECT_EQ(c.CurrentTool(), tool::Select);
    double x = 0, y = 0, sx = 0, sy = 0;
    ASSERT_TRUE(LookupPanelPoint(table(), "G1", x, y));
    ASSERT_TRUE(LookupPanelPoint(table(), "3", sx, sy));
    const MapPoint clicked = c.PixelToMap(137, 150);
    // The given line runs along a pixel row, so its perpendicular keeps map Y and changes map X.
    // The click at column 137 is pulled back to column 130 of point 3, while its row 150 still
    // sets X.
    EXPECT_NEAR(y, sy, 1e-9) << "on the perpendicular through point 3";
    EXPECT_NEAR(x, clicked.X, 1e-9);
    kavro::db::Table o = table().O.openAnother(kavro::db::OpenMode::ReadOnly);
    int lines = 0;
    // Each comparison adds 1 or 0. No object was seeded, so the one line found is the one the
    // click made.
    for (o.first(); !o.eof(); o.next()) lines += o.field("Typ").asString() == "o";
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(kavro::store::testing::MapConsistencyFaults(window_->Controller().Table()).empty());
}

}  // namespace
