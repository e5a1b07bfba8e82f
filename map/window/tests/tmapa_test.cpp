/*
 * Drives a real map window with synthetic clicks, keys, wheel events and action triggers, then
 * checks what reached its MapController, the tables, the cursor and the painted pixels. The
 * fixture fills the tables, builds a controller over them and moves it into the window, so tests
 * reach it through window_->Controller(). A ScriptedUi stands in for the user interface: texts
 * queued beforehand answer prompts, and messages are recorded instead of needing a user. Popup
 * menus are refreshed by emitting aboutToShow, and dialogs are replaced by callbacks, so no test
 * waits for input.
 */
#include "map/window/Tmapa.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QMenu>
#include <QRadioButton>
#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QToolBar>
#include <QWheelEvent>

#include "core/services/textformat.h"
#include "core/store/Ttabele.h"
#include "map/interact/Tfw_snape.h"
#include "map/sheets/sheets.h"
#include "map/window/overviewpanel.h"
#include "map/window/searchwindow.h"
#include "map/control/symboltool.h"
#include "map/control/texttool.h"
#include "map/control/tests/window_fixture.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "platform/ui/ui.h"

using namespace kavro::mapwindow;
using window_test::WindowFixture;

namespace {

// Gives each test a shown window over table T1 with one layer and one red closed object. The layer
// starts without its "Edytowalna" flag set here; tests that draw or delete set it themselves.
class TmapaTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // Installed before the window exists, so that prompts go to ui_ from the start. The
        // pointer returned is kept for TearDown to put back.
        previousUi_ = kavro::ui::install(&ui_);
        addLayer(1, 1, drawmap_test::kRed, drawmap_test::kThin);
        // A square of side 200 with its corners between 100 and 300. It is the object that tests
        // later find as the first row of table O.
        addObject('z', 1, {{100, 100}, {300, 100}, {300, 300}, {100, 300}});
        auto c = MapController::Create(list(), "T1", project(), windowOptions(), geometry(320, 240));
        // A fatal failure here skips the test body, but TearDown still runs; it copes, because
        // resetting an empty window_ does nothing and previousUi_ is already set.
        ASSERT_TRUE(c);
        // The controller is moved into the window, so c must not be used after this line.
        window_ = std::make_unique<Tmapa>(std::move(c));
        window_->resize(400, 320);
        window_->show();
        window_->activateWindow();
        // Focus, cursor and pixel checks need a window that is really on screen, hence the wait of
        // up to two seconds.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get(), 2000));
    }
    void TearDown() override {
        // The window goes first, while ui_ and the tables of the base fixture still exist; the
        // earlier user interface is put back next, and the base fixture is torn down last.
        window_.reset();
        kavro::ui::install(previousUi_);
        WindowFixture::TearDown();
    }
    // In the image widget's own coordinates, which is what the QTest mouse functions expect.
    QPoint middle() const { return window_->Im()->rect().center(); }

    kavro::ui::ScriptedUi ui_;
    kavro::ui::UserInterface* previousUi_ = nullptr;
    std::unique_ptr<Tmapa> window_;
};

}  // namespace

TEST_F(TmapaTest, TheImageShowsTheControllersViewAtItsSize) {
    MapController& c = window_->Controller();
    EXPECT_EQ(c.Geometry().ImageWidth, window_->Im()->width());
    EXPECT_EQ(c.Geometry().ImageHeight, window_->Im()->height());
    // grab() renders the widget itself, so the count does not depend on other windows covering it.
    const QImage shown = window_->Im()->grab().toImage();
    int red = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) red += shown.pixelColor(x, y) == QColor(255, 0, 0);
    // Counts exact red, so blended edge pixels are left out. The bound is loose: it proves that
    // the outline is drawn, not where.
    EXPECT_GT(red, 50);
}

TEST_F(TmapaTest, AClickGivesTheImageTheFocusAndKeysScroll) {
    QTest::mouseClick(window_->Im(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(window_->Im()->hasFocus());
    MapController& c = window_->Controller();
    // A copy of the centre, since the key below moves the view.
    const MapPoint before = c.Centre();
    // The history position before the two keys; the scroll and the zoom must add one view each,
    // which gives the + 2 at the end.
    const int views = c.History().Index();
    QTest::keyClick(window_->Im(), Qt::Key_Left);
    // Left moves the centre by an eighth of the image width towards smaller Y; for an image 320
    // pixels wide that is 40 pixels. Subtracting the map point of pixel 0 cancels the view's
    // origin, so the expected distance can be worked out after the scroll. Map Y runs along the
    // image's width.
    EXPECT_NEAR(c.Centre().Y - before.Y, -c.PixelToMap(c.Geometry().ImageWidth / 8.0, 0).Y + c.PixelToMap(0, 0).Y,
                1e-6);
    QTest::keyClick(window_->Im(), Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(c.History().Index(), views + 2);
}

TEST_F(TmapaTest, ShortcutChangesTheStandardScale) {
    // The answer must be queued before the key press, because the prompt is asked and answered
    // while the key is being handled.
    ui_.queueText("1000");
    QTest::mouseClick(window_->Im(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClick(window_->Im(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(ui_.prompts().size(), 1u);
    EXPECT_EQ(window_->windowTitle(), "Mapa: T1  1:1000");
    // The scale must reach the table as well as the title.
    EXPECT_DOUBLE_EQ(table().MapScale, 1000);
    // Anything but a number of 1 or more changes nothing.
    ui_.queueText("0,5");
    QTest::keyClick(window_->Im(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(table().MapScale, 1000);
}

TEST_F(TmapaTest, WheelZooms) {
    MapController& c = window_->Controller();
    const double before = c.ScaleDenominator();
    const QPoint at = middle();
    // One wheel notch is 120 units; a negative value turns the wheel towards the user and doubles
    // the denominator, which zooms out.
    QWheelEvent down(at, window_->Im()->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(window_->Im(), &down);
    EXPECT_DOUBLE_EQ(c.ScaleDenominator(), RoundScaleDenominator(before * 2));
    QWheelEvent up(at, window_->Im()->mapToGlobal(at), {}, QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(window_->Im(), &up);
    // The second notch halves the value that was already rounded, so both roundings are nested
    // here; the result need not equal the starting scale.
    EXPECT_DOUBLE_EQ(c.ScaleDenominator(), RoundScaleDenominator(RoundScaleDenominator(before * 2) / 2));
}

TEST_F(TmapaTest, CursorsFollowTheToolAndShift) {
    QWidget* im = window_->Im();
    EXPECT_EQ(im->cursor().shape(), Qt::ArrowCursor);
    QAction* zoomIn = window_->ToolAction(tool::ZoomIn);
    ASSERT_TRUE(zoomIn);
    zoomIn->trigger();
    EXPECT_EQ(window_->Controller().CurrentTool(), tool::ZoomIn);
    EXPECT_TRUE(zoomIn->isChecked());
    EXPECT_EQ(im->cursor().shape(), Qt::CrossCursor);
    QTest::mouseMove(im, QPoint(20, 20));
    // Built by hand because QTest::mouseMove takes no modifiers. The window learns of Shift from
    // the move event itself, and shows the open hand while it is held.
    QMouseEvent shifted(QEvent::MouseMove, QPointF(22, 22), im->mapToGlobal(QPointF(22, 22)), Qt::NoButton,
                        Qt::NoButton, Qt::ShiftModifier);
    QApplication::sendEvent(im, &shifted);
    EXPECT_EQ(im->cursor().shape(), Qt::OpenHandCursor);
    // Shift is let go by a move without the modifier, not by a key release; the tool is still
    // ZoomIn, so its cross returns.
    QMouseEvent released(QEvent::MouseMove, QPointF(24, 24), im->mapToGlobal(QPointF(24, 24)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(im, &released);
    EXPECT_EQ(im->cursor().shape(), Qt::CrossCursor);
    window_->ToolAction(tool::Select)->trigger();
    EXPECT_EQ(im->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(TmapaTest, ViewButtonsFollowTheHistory) {
    QAction* previous = window_->findChild<QAction*>("SpeedButton24");
    QAction* next = window_->findChild<QAction*>("SpeedButton26");
    ASSERT_TRUE(previous && next);
    // Back to the first view.
    for (int i = 0; i < 40 && previous->isEnabled(); ++i) previous->trigger();
    // The loop above stops after 40 steps at the latest, so a button that never became disabled
    // would fail here instead of hanging the test.
    EXPECT_FALSE(previous->isEnabled());
    EXPECT_EQ(window_->Controller().History().Index(), 0);
    // Zooming from view 0 adds view 1 and drops what followed, leaving nothing for the next
    // button. Stepping back to 0 then swaps the two buttons' states.
    window_->ToolAction(tool::ZoomOut)->trigger();
    QTest::mouseClick(window_->Im(), Qt::LeftButton, {}, middle());
    EXPECT_TRUE(previous->isEnabled());
    EXPECT_FALSE(next->isEnabled());  // the zoom cut the later views off
    previous->trigger();
    EXPECT_FALSE(previous->isEnabled());
    EXPECT_TRUE(next->isEnabled());
}

TEST_F(TmapaTest, TheSearchRunsOnEnterAndTheSheetButtonFillsTheExtent) {
    const auto ids = addPoints({{250, 150}});
    window_->ShowPointSearch();
    SearchWindow* search = window_->Search();
    ASSERT_TRUE(search->isVisible());
    QLineEdit* number = search->Field(SearchField::Number);
    // The scale field is filled from the current view when the search opens.
    EXPECT_EQ(search->Field(SearchField::Scale)->text().toStdString(),
              FloatToText(0, window_->Controller().ScaleDenominator()));
    number->setText("1");
    QTest::keyClick(number, Qt::Key_Return);
    MapController& c = window_->Controller();
    EXPECT_TRUE(c.Selection().HasHighlight);
    EXPECT_EQ(c.Selection().HighlightedId, ids[0]);
    // Stored coordinates are hundredths, and the second one is negated: the point (250, 150) has
    // map Y = 250 / 100 = 2.5 and X = -150 / 100 = -1.5.
    EXPECT_NEAR(c.Centre().X, -1.5, 1e-9);
    EXPECT_NEAR(c.Centre().Y, 2.5, 1e-9);

    search->Pages()->setCurrentIndex(2);
    search->Field(SearchField::Sheet)->setText("512.314");
    search->findChild<QToolButton*>("wysz_SpeedButton1")->click();
    kavro::map::SheetExtent e;
    // The expected extent comes from calling the sheet parser directly, so this checks that the
    // button passes the name on and fills the right fields, not the sheet geometry itself. X grows
    // to the north and Y to the east, hence MinX from the south edge and MaxY from the east edge.
    ASSERT_TRUE(kavro::map::ParseSheetName(kavro::map::SheetScheme::Zones1965, "512.314", e));
    EXPECT_EQ(search->Field(SearchField::MinX)->text().toStdString(), FloatToReportText(2, e.xSouth));
    EXPECT_EQ(search->Field(SearchField::MaxY)->text().toStdString(), FloatToReportText(2, e.yEast));
    EXPECT_TRUE(ui_.shown().empty());
}

TEST_F(TmapaTest, TheOverviewOpensAsItWasLeft) {
    ASSERT_NE(window_->OverviewWindow(), nullptr);
    EXPECT_FALSE(window_->OverviewWindow()->isHidden());
    window_->ToggleOverview();
    EXPECT_TRUE(window_->OverviewWindow()->isHidden());
    // The first window is destroyed before a second controller opens the same table, so the
    // setting read below must have outlived that window.
    window_.reset();
    auto c = MapController::Create(list(), "T1", project(), windowOptions(), geometry(320, 240));
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->Settings().Overview);
    window_ = std::make_unique<Tmapa>(std::move(c));
    // This window is never shown, so isVisible() would be false either way; isHidden() tells
    // whether the overview itself was hidden.
    EXPECT_TRUE(window_->OverviewWindow()->isHidden());
    window_->ToggleOverview();
    EXPECT_FALSE(window_->OverviewWindow()->isHidden());
    EXPECT_TRUE(window_->Controller().Settings().Overview);
}

TEST_F(TmapaTest, TheSnappingWindowOpensFromTheSideWindowMenuAndSetsTheMapsSnapping) {
    MapController& c = window_->Controller();
    // Set before the snapping window opens, because it takes its values from the settings on
    // opening. The range is kept in hundredths: 300 here is 3.0 in the window.
    c.Settings().Snape = 300;
    c.Settings().SnapHelperPoints = true;
    QAction* sideWindows = window_->Panel4()->findChild<QAction*>("sb_wid");
    ASSERT_NE(sideWindows, nullptr);
    ASSERT_NE(sideWindows->menu(), nullptr);
    // The menu entry is looked up by its caption, so renaming it in the menu breaks this search.
    QAction* item = nullptr;
    for (QAction* a : sideWindows->menu()->actions())
        if (a->text() == QString::fromUtf8("Przyciąganie")) item = a;
    ASSERT_NE(item, nullptr);
    item->trigger();
    Tfw_snape* w = window_->Snapping();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8("Przyciąganie"));
    // Opened with the map's settings; loading them changed nothing.
    EXPECT_DOUBLE_EQ(w->rx_przyc->value(), 3.0);
    EXPECT_TRUE(w->cb_bez_nr->isChecked());
    EXPECT_TRUE(w->RadioButton1->isChecked());
    // Snapping to lines can be chosen only while free clicks are snapped, which is off at this
    // point.
    EXPECT_FALSE(w->RadioButton2->isEnabled());
    EXPECT_EQ(c.Settings().Snape, 300);

    // Changes go into the map at once: the range sets the hit tolerance.
    const double wide = c.SearchTolerance();
    w->rx_przyc->setValue(1.5);
    EXPECT_EQ(c.Settings().Snape, 150);
    EXPECT_NEAR(c.SearchTolerance(), wide / 2, wide * 1e-9);
    w->chkzacz->setChecked(true);
    EXPECT_TRUE(c.Settings().SnapFreeClicks);
    EXPECT_TRUE(w->RadioButton2->isEnabled());
    w->RadioButton2->setChecked(true);
    EXPECT_TRUE(c.Settings().SnapToLines);
    // Points and lines exclude each other, so choosing one must clear the other in the settings
    // too.
    EXPECT_FALSE(c.Settings().SnapToPoints);
    // Free clicks off again: back to points only.
    w->chkzacz->setChecked(false);
    EXPECT_FALSE(c.Settings().SnapFreeClicks);
    EXPECT_FALSE(c.Settings().SnapToLines);
    EXPECT_TRUE(c.Settings().SnapToPoints);
}

// A double click on the select button asks for a typed id and highlights
// that element.
TEST_F(TmapaTest, DoubleClickOnTheSelectButtonSelectsByTypedId) {
    MapController& c = window_->Controller();
    QAction* select = window_->ToolAction(tool::Select);
    ASSERT_TRUE(select);
    // A double click is a widget event that an action cannot receive, so the toolbar's button for
    // the action is needed.
    QWidget* button = window_->Panel2()->widgetForAction(select);
    ASSERT_TRUE(button);
    kavro::db::Table o = table().O.openAnother(kavro::db::OpenMode::ReadOnly);
    o.first();
    ASSERT_TRUE(o.hasCurrent());
    const std::int64_t object = o.rowId();
    // The typed id is the kind letter followed by the row id: row 7 would be typed as "z7".
    ui_.queueText("z" + std::to_string(object));
    QTest::mouseDClick(button, Qt::LeftButton);
    ASSERT_EQ(ui_.prompts().size(), 1u);
    EXPECT_TRUE(c.Selection().HasHighlight);
    EXPECT_EQ(c.Selection().HighlightedId, object);
    EXPECT_EQ(c.Selection().HighlightedKind, 'z');
}

// The popup's "Usuń" deletes the highlighted object at once; on a point it
// opens "Punkt" and "Symbol", and "Symbol" leaves the point without its
// symbol.
TEST_F(TmapaTest, DeleteItemsOfThePopup) {
    // Deleting needs an editable layer.
    setLayerFlag(1, "Edytowalna", true);
    MapController& c = window_->Controller();
    QMenu* popup = window_->PopupMenu();
    // Emitting aboutToShow makes the popup refresh its items without opening it. Call this again
    // after every change of highlight, since the same item is enabled, disabled or given a submenu
    // according to what is highlighted.
    const auto item = [&](const char* name) {
        emit popup->aboutToShow();
        return popup->findChild<QAction*>(name);
    };
    kavro::db::Table o = table().O.openAnother(kavro::db::OpenMode::ReadOnly);
    o.first();
    ASSERT_TRUE(o.hasCurrent());
    const std::int64_t object = o.rowId();
    const std::int32_t point = addPoints({{50, 50}}, 1)[0];
    {
        // Gives the point a symbol code, so that the -1 checked at the end can only come from the
        // deletion. The block closes this table handle before the popup works on the point.
        kavro::db::Table p = table().Points.openAnother();
        ASSERT_TRUE(p.findRowId(point));
        p.edit();
        p.field("Kod").setInteger(5);
        p.post();
    }
    EXPECT_FALSE(item("Usu1")->isEnabled()) << "nothing highlighted";

    c.HighlightElement(static_cast<std::int32_t>(object), 'z');
    QAction* remove = item("Usu1");
    ASSERT_TRUE(remove->isEnabled());
    // An object has no submenu, so triggering the item deletes it directly; a point gets a submenu
    // with separate choices.
    EXPECT_EQ(remove->menu(), nullptr);
    remove->trigger();
    // Opened afresh after the deletion, to look at the table and not at an earlier cursor.
    kavro::db::Table after = table().O.openAnother(kavro::db::OpenMode::ReadOnly);
    EXPECT_FALSE(after.findRowId(object));

    c.HighlightElement(point, 'p');
    remove = item("Usu1");
    ASSERT_NE(remove->menu(), nullptr);
    EXPECT_TRUE(remove->menu()->findChild<QAction*>("Usu1_punkt"));
    QAction* symbol = remove->menu()->findChild<QAction*>("Ususymbol1");
    ASSERT_TRUE(symbol);
    symbol->trigger();
    kavro::db::Table p = table().Points.openAnother(kavro::db::OpenMode::ReadOnly);
    ASSERT_TRUE(p.findRowId(point));
    // The row is still there and its code is -1, the value for a point without a symbol.
    EXPECT_EQ(p.field("Kod").asInteger(), -1);
    EXPECT_TRUE(ui_.shown().empty());
}

// "Wstaw etykiete" on a highlighted closed object: the text tool's text,
// placed with a click, is stored as that object's label; the next text is
// a free one.
TEST_F(TmapaTest, LabelOfTheHighlightedObjectFromThePopup) {
    setLayerFlag(1, "Edytowalna", true);
    MapController& c = window_->Controller();
    // The flag was written straight into the layer table, so the controller is told to read its
    // editable layer again.
    c.UpdateEditableLayerInfo();
    // Stands in for the text dialog; returning true accepts the settings filled in here.
    c.Texting().ShowDialog = [](TextSettingsRecord& r, bool&) {
        r.Text = "Dom";
        r.FontName = "Arial";
        return true;
    };
    kavro::db::Table o = table().O.openAnother(kavro::db::OpenMode::ReadOnly);
    o.first();
    const auto object = static_cast<std::int32_t>(o.rowId());
    c.HighlightElement(object, 'z');
    QMenu* popup = window_->PopupMenu();
    emit popup->aboutToShow();
    QAction* label = popup->findChild<QAction*>("Wstawetykiete1");
    ASSERT_TRUE(label);
    label->trigger();
    QTest::mouseMove(window_->Im(), QPoint(150, 120));
    QTest::mouseClick(window_->Im(), Qt::LeftButton, {}, QPoint(150, 120));
    // The second click comes without choosing the item again: the tool goes on placing the same
    // text, but the tie to the object was used up by the first click.
    QTest::mouseClick(window_->Im(), Qt::LeftButton, {}, QPoint(180, 120));
    kavro::db::Table n = table().N.openAnother(kavro::db::OpenMode::ReadOnly);
    n.setIndex("");
    std::vector<std::pair<std::int64_t, std::string>> owners;
    // A missing owner is read as 0, so the free text passes whether its Id_o is null or 0.
    for (n.first(); n.hasCurrent() && !n.eof(); n.next())
        owners.push_back({n.field("Id_o").isNull() ? 0 : n.field("Id_o").asInteger(), n.field("typ_o").asString()});
    ASSERT_EQ(owners.size(), 2u);
    EXPECT_EQ(owners[0].first, object);
    EXPECT_EQ(owners[0].second, "e");
    EXPECT_EQ(owners[1].first, 0);
}

// The tool panel's drawing buttons: each chooses its tool and shows itself
// pressed; without an editable layer the drawing tools are refused with the
// warning; "Okrąg" and "Punkt" offer their ways in a menu under the button;
// "Warstwice" goes from points to links and back; "Napis" and "Symbole"
// start through their dialogs.
TEST_F(TmapaTest, TheDrawingButtonsChooseTheirTools) {
    MapController& c = window_->Controller();
    QToolBar* bar = window_->Panel2();
    // EXPECT is used because ASSERT returns without a value and so cannot stand in a lambda that
    // returns one.
    const auto act = [&](const char* name) {
        QAction* a = bar->findChild<QAction*>(name);
        EXPECT_NE(a, nullptr) << name;
        return a;
    };
    // The menu must already be open when this is called, so trigger its button first. It is hidden
    // again before the next case; its action can still be triggered afterwards.
    const auto menuItem = [&](const char* menu, const char* name) {
        QMenu* m = window_->findChild<QMenu*>(menu);
        EXPECT_NE(m, nullptr) << menu;
        EXPECT_TRUE(m->isVisible()) << menu << " pops up under its button";
        QAction* a = m->findChild<QAction*>(name);
        EXPECT_NE(a, nullptr) << name;
        m->hide();
        return a;
    };

    // No editable layer: refused.
    act("SpeedButton4")->trigger();
    EXPECT_EQ(c.CurrentTool(), tool::Select);
    ASSERT_EQ(ui_.shown().size(), 1u);
    // SpeedButton6 belongs to the select tool. It must be pressed again after a refusal, although
    // another button was triggered.
    EXPECT_TRUE(act("SpeedButton6")->isChecked());
    act("SpeedButton15")->trigger();
    EXPECT_EQ(c.CurrentTool(), tool::Select);
    EXPECT_EQ(ui_.shown().size(), 2u);

    setLayerFlag(1, "Edytowalna", true);
    // One press of a button and the tool it must lead to. The order of the rows matters for
    // SpeedButton20, whose result depends on the tool active before the press.
    struct Case {
        const char* button;
        const char* menu;  // the button's menu and its item, or nullptr
        const char* item;
        int tool;
    } const cases[] = {
        {"SpeedButton4", nullptr, nullptr, tool::ClosedObject},
        {"SpeedButton7", nullptr, nullptr, tool::OpenObject},
        {"sb_przes", nullptr, nullptr, tool::Masking},
        {"SpeedButton16", nullptr, nullptr, tool::Arc},
        {"SpeedButton21", nullptr, nullptr, tool::Curve},
        {"SpeedButton15", "PopupMenu6", "srodekipromien1", tool::Circle},
        {"SpeedButton15", "PopupMenu6", "Trzypunkty1", tool::Circle3},
        {"SpeedButton5", "PopupMenu4", "Przezwskazanie1", tool::Point},
        {"SpeedButton5", "PopupMenu4", "Wstawwysokosc1", tool::HeightPoint},
        {"SpeedButton20", nullptr, nullptr, tool::ContourPoints},
        {"SpeedButton20", nullptr, nullptr, tool::ContourLinks},
        {"SpeedButton20", nullptr, nullptr, tool::ContourPoints},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.button) + (k.item ? std::string(" ") + k.item : ""));
        act(k.button)->trigger();
        // For buttons with a menu the first trigger only pops it up; the tool is chosen by the
        // item.
        if (k.menu) menuItem(k.menu, k.item)->trigger();
        EXPECT_EQ(c.CurrentTool(), k.tool);
        EXPECT_TRUE(act(k.button)->isChecked());
        EXPECT_FALSE(act("SpeedButton6")->isChecked());
        // Points are left active so that the next press of SpeedButton20 finds them and goes on to
        // links. After the links row the select tool is restored, so the last row starts from
        // there and gets points again.
        if (k.tool != tool::ContourPoints) window_->SetTool(tool::Select);
    }
    // The last row left the contour tool active.
    window_->SetTool(tool::Select);
    // Still the two warnings from the refusals above.
    EXPECT_EQ(ui_.shown().size(), 2u) << "no warning with an editable layer";

    // "Napis": the text dialog, then the ghost.
    c.Texting().ShowDialog = [](TextSettingsRecord& r, bool&) {
        r.Text = "Dom";
        return true;
    };
    act("SpeedButton8")->trigger();
    EXPECT_EQ(c.CurrentTool(), tool::TextGhost);
    EXPECT_TRUE(act("SpeedButton8")->isChecked());
    window_->SetTool(tool::Select);

    // "Symbole": the chooser; cancelled at first, the select tool.
    int asked = 0;
    c.Symbols().ChooseCode = [&](SymbolChoice&) {
        ++asked;
        return false;
    };
    act("SpeedButton10")->trigger();
    // Counted so that the test proves the chooser was really asked, not merely that the tool
    // stayed on select.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(c.CurrentTool(), tool::Select);
    EXPECT_TRUE(act("SpeedButton6")->isChecked());
}

// The cadastre's questions: the view centred on the segment's start at the
// scale that fits the extents (X in the drawing area's height, Y in its
// width), the segment and a large mark drawn over the map until the next
// redraw. Nothing of the map lies near (500, 500).
TEST_F(TmapaTest, ZoomToMarkedSegmentCentresFitsAndMarksUntilTheNextRedraw) {
    MapController& c = window_->Controller();
    const auto markPixels = [&] {
        // Lets pending repaints happen before the grab.
        QApplication::processEvents();
        const QImage shown = window_->Im()->grab().toImage();
        int red = 0, nearCentre = 0;
        const QPoint centre = shown.rect().center();
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QColor p = shown.pixelColor(x, y);
                // Accepts near reds too, so that smoothed edges of the marks are counted.
                if (p.red() > 200 && p.green() < 80 && p.blue() < 80) {
                    ++red;
                    // A square of 21 by 21 pixels around the centre of the image.
                    if (std::abs(x - centre.x()) <= 10 && std::abs(y - centre.y()) <= 10) ++nearCentre;
                }
            }
        return std::pair{red, nearCentre};
    };
    // The single form centres on the segment's own start (500, 500). The double form takes the
    // centre (505, 505) separately, ahead of its two segments; both end with the extents 40 in X
    // and 80 in Y.
    for (const bool two : {false, true}) {
        SCOPED_TRACE(two ? "two segments" : "one segment");
        if (two)
            window_->ZoomToMarkedSegments(505, 505, 500, 500, 520, 540, 490, 510, 530, 500, 40, 80);
        else
            window_->ZoomToMarkedSegment(500, 500, 520, 540, 40, 80);
        const double centreX = two ? 505 : 500, centreY = two ? 505 : 500;
        const MapPoint centre = c.Centre();
        // ViewScale is map units per pixel, so the centre may be off by two pixels.
        EXPECT_NEAR(centre.X, centreX, 2 * c.ViewScale());
        EXPECT_NEAR(centre.Y, centreY, 2 * c.ViewScale());
        const ViewGeometry& g = c.Geometry();
        // The tighter direction decides. With a drawing area 250 high and 400 wide, X needs 40 /
        // 250 = 0.16 and Y needs 80 / 400 = 0.2, so the fit is 0.2 units per pixel. The top bar
        // takes its height from the drawing area.
        const double fit = std::max(40.0 / (g.ClientHeight - g.TopBarHeight), 80.0 / g.ClientWidth);
        // A smaller scale value would push part of the extents out of view; a larger one just
        // shows more, and up to 2.5 times the fit is accepted.
        EXPECT_GE(c.ViewScale(), fit * (1 - 1e-9));
        EXPECT_LE(c.ViewScale(), fit * 2.5);
        ASSERT_EQ(c.MarkedSegments().size(), two ? 2u : 1u);
        // Must be counted before the Refresh below, which clears the marks.
        const auto [red, nearCentre] = markPixels();
        // The same view redrawn: the marks are gone.
        window_->Refresh();
        EXPECT_TRUE(c.MarkedSegments().empty());
        // The same view without marks gives the baseline; subtracting it removes any red that
        // belongs to the map itself.
        const auto [plain, plainNearCentre] = markPixels();
        EXPECT_GT(red - plain, two ? 150 : 80);
        // Checks the large mark at the centre apart from the segment lines.
        EXPECT_GT(nearCentre - plainNearCentre, 10);
    }
}
