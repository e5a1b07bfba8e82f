// The map window's bar in a real Tmapa: the status bar's numbering and
// height fields feeding the points a drawing stores, the display switches
// and the commands, each found by its object name.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "core/codes/tkodk.h"
#include "core/store/Ttabele.h"
#include "core/store/testsupport/mapconsistency.h"
#include "map/render/trysuj.h"
#include "map/window/Tmapa.h"
#include "map/control/tests/window_fixture.h"
#include "platform/db/table.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "platform/ui/ui.h"

using namespace kavro::mapwindow;
using window_test::WindowFixture;

namespace {

// Prepares an editable layer and a code dictionary with one entry, BAR. The window is not opened
// in SetUp, so a test can first change the options or the kept settings; openWindow() then builds
// it. Tests that store points call expectConsistent() themselves.
class MapBarWidgetTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        previousUi_ = kavro::ui::install(&ui_);
        useCodes(&dict_);
        dict_.NewId();
        // Post stores the entry under this id, which is what stored points must carry as their
        // code.
        bar_ = dict_.HighestId();
        dict_.Current = {bar_, "BAR", 501, 1, "obiekt", -1};
        dict_.Post();
        addLayer(1, 1, drawmap_test::kRed, drawmap_test::kThin);
        setLayerFlag(1, "Wybieralna", true);
        setLayerFlag(1, "Edytowalna", true);
    }
    void TearDown() override {
        // The window is closed before the previous UI returns and before the base fixture tears
        // down what the window works on.
        window_.reset();
        kavro::ui::install(previousUi_);
        WindowFixture::TearDown();
    }
    Tmapa& openWindow() {
        auto c = MapController::Create(list(), "T1", project(), windowOptions(), geometry(320, 240));
        EXPECT_TRUE(c);
        // Set on the controller before the window takes ownership of it.
        c->Settings().SnapFreeClicks = true;
        window_ = std::make_unique<Tmapa>(std::move(c));
        window_->resize(700, 360);
        window_->show();
        window_->activateWindow();
        // A function that returns a value cannot use the ASSERT macros, so the checks here are
        // EXPECT.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window_.get(), 2000));
        return *window_;
    }
    // Finds a widget or action by object name. A miss is reported with the name but still returns
    // null, so callers that go on to use the pointer assert it first.
    template <class W> W* child(const char* name) {
        W* w = window_->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void clickMap(QPoint at) {
        // The move comes first, as with a real mouse, so the map has the pointer position before
        // the click.
        QTest::mouseMove(window_->Im(), at);
        QTest::mouseClick(window_->Im(), Qt::LeftButton, {}, at);
    }
    void expectConsistent() {
        const std::vector<std::string> faults = kavro::store::testing::MapConsistencyFaults(table());
        EXPECT_TRUE(faults.empty()) << (faults.empty() ? "" : faults.front());
    }

    // Hides the base fixture's ui_; SetUp installs this one for the window.
    kavro::ui::ScriptedUi ui_;
    kavro::ui::UserInterface* previousUi_ = nullptr;
    tkodk dict_;
    std::int32_t bar_ = 0;
    // Declared last, so it would also be destroyed before the dictionary and the UI it uses.
    std::unique_ptr<Tmapa> window_;
};

}  // namespace

// The surveyor switches numbering on, types the next number and a code, and
// draws a line: its points get the numbers, the field steps on after each.
TEST_F(MapBarWidgetTest, TypedNumberAdvancesWithEveryStoredPoint) {
    Tmapa& w = openWindow();
    MapController& c = w.Controller();
    ASSERT_TRUE(child<QWidget>("mf_Panel1") && child<QWidget>("mf_Panel2"));
    auto* numbers = child<QToolButton>("numery_btn");
    auto* number = child<QLineEdit>("Edit_nr");
    auto* code = child<QLineEdit>("Edit_kod");
    auto* heights = child<QToolButton>("h_btn");
    auto* height = child<QLineEdit>("Edit_h");
    ASSERT_TRUE(numbers && number && code && heights && height);
    EXPECT_EQ(numbers->toolTip(), "Numeracja automatyczna");
    // All three fields are locked until their switch is on: numbering unlocks the number and the
    // code, the height button the height.
    EXPECT_FALSE(number->isEnabled());
    EXPECT_FALSE(code->isEnabled());
    EXPECT_FALSE(height->isEnabled());

    QTest::mouseClick(numbers, Qt::LeftButton);
    EXPECT_TRUE(c.Settings().AutoNumber.NumbersOn);
    EXPECT_TRUE(number->isEnabled() && code->isEnabled());
    QTest::keyClicks(number, "P009");
    // The setting follows the typing, without Enter or a change of focus.
    EXPECT_EQ(c.Settings().AutoNumber.NextNumber, "P009");
    code->setFocus();
    QTest::keyClicks(code, "bar");
    QTest::keyClick(code, Qt::Key_Return);
    // Enter looks the typed text up in the dictionary, in any case, and replaces it with the
    // table's full text for the code.
    EXPECT_EQ(code->text().toStdString(), table().GetCodeText(bar_));
    QTest::mouseClick(heights, Qt::LeftButton);
    EXPECT_TRUE(height->isEnabled());
    QTest::keyClicks(height, "101.5");

    QAction* open = w.findChild<QAction*>("SpeedButton7");
    ASSERT_TRUE(open);
    open->trigger();
    ASSERT_EQ(c.CurrentTool(), tool::OpenObject);
    clickMap({40, 40});
    // The first point took P009. Counting on carries into the next digit and keeps the zero
    // padding: P009, P010, P011.
    EXPECT_EQ(number->text(), "P010");
    clickMap({120, 60});
    EXPECT_EQ(number->text(), "P011");
    // Enter ends the line, which leaves no open vertices behind.
    QTest::keyClick(w.Im(), Qt::Key_Return);
    EXPECT_EQ(c.VertexCount, 0);

    kavro::db::Table p = table().Points.openAnother(kavro::db::OpenMode::ReadOnly);
    p.setIndex("");
    std::vector<std::string> stored;
    for (p.first(); !p.eof(); p.next()) {
        stored.push_back(p.field("Numer").asString());
        // The point stores the id of the code, not the text from the field.
        EXPECT_EQ(p.field("Kod").asInteger(), bar_);
        EXPECT_DOUBLE_EQ(p.field("h").asFloat(), 101.5);
    }
    // The field already shows P011, but that number is only the next one and has not been stored.
    EXPECT_EQ(stored, (std::vector<std::string>{"P009", "P010"}));
    expectConsistent();

    // The next line goes on from the field, also after it was typed over.
    number->selectAll();
    QTest::keyClicks(number, "7");
    clickMap({40, 100});
    EXPECT_EQ(number->text(), "8");
    // Escape drops the line after a single point; the table must be consistent after that too.
    QTest::keyClick(w.Im(), Qt::Key_Escape);
    expectConsistent();
}

// The fields show what the map's MAPA.INI kept.
TEST_F(MapBarWidgetTest, FieldsShowTheKeptSettings) {
    {
        // This controller only leaves settings behind. It is gone at the end of the block, so the
        // window opened next can know the values only from what was kept.
        auto c = MapController::Create(list(), "T1", project(), windowOptions(), geometry(320, 240));
        ASSERT_TRUE(c);
        AutoNumberSettings& a = c->Settings().AutoNumber;
        a.NumbersOn = true;
        a.NextNumber = "12a";
        a.Code = "bar";
        a.Height = "7.25";
    }
    openWindow();
    EXPECT_TRUE(child<QToolButton>("numery_btn")->isChecked());
    EXPECT_EQ(child<QLineEdit>("Edit_nr")->text(), "12a");
    // The kept code is the short "bar", yet the field shows the full text, so it is looked up on
    // opening as well.
    EXPECT_EQ(child<QLineEdit>("Edit_kod")->text().toStdString(), table().GetCodeText(bar_));
    EXPECT_FALSE(child<QToolButton>("h_btn")->isChecked());
    EXPECT_FALSE(child<QLineEdit>("Edit_h")->isEnabled());
    // Heights were not switched on, so the field is locked, but it still shows the kept value.
    EXPECT_EQ(child<QLineEdit>("Edit_h")->text(), "7.25");
}

// The display switches: the grid's button cycles off, on, second mode, off;
// the labels' button asks for the label dialog and shows the labels'
// switch; the information switch goes into the settings. The panel setting
// hides them together.
TEST_F(MapBarWidgetTest, DisplaySwitchesOfTheBar) {
    Tmapa& w = openWindow();
    MapController& c = w.Controller();
    QAction* grid = child<QAction>("SiatkaKwadratow");
    QAction* labels = child<QAction>("Wspolrzedne");
    QAction* information = child<QAction>("Informacja");
    ASSERT_TRUE(grid && labels && information);
    // The test clicks the toolbar button and does not trigger the action, so the button's own
    // toggling is part of what is checked.
    QWidget* gridButton = w.Panel3()->widgetForAction(grid);
    ASSERT_TRUE(gridButton);
    // The second click must leave the button down, although a plain checkable button would come
    // up: it changes the grid's mode, and only the third click switches the grid off.
    const struct {
        bool down, on, second;
    } steps[] = {{true, true, false}, {true, true, true}, {false, false, false}};
    for (const auto& s : steps) {
        QTest::mouseClick(gridButton, Qt::LeftButton);
        EXPECT_EQ(grid->isChecked(), s.down);
        EXPECT_EQ(c.Renderer().SquareGridOn, s.on);
        EXPECT_EQ(c.Renderer().GridLines, s.second);
    }

    QSignalSpy asked(&w, &Tmapa::pointLabelsRequested);
    labels->trigger();
    EXPECT_EQ(asked.count(), 1);
    // Nobody answers the request yet, so the labels stay off and the action must not stay checked
    // from the click alone.
    EXPECT_FALSE(labels->isChecked()) << "the labels are still off";
    // Plays the part of the label dialog by switching the labels on while the signal is being
    // handled.
    QObject::connect(&w, &Tmapa::pointLabelsRequested, &w, [&c] { c.Renderer().LabelsOn = true; });
    labels->trigger();
    EXPECT_TRUE(labels->isChecked());

    information->trigger();
    EXPECT_TRUE(information->isChecked());
    EXPECT_TRUE(c.Settings().Information);
    information->trigger();
    EXPECT_FALSE(c.Settings().Information);

    // Panel settings count from 0: index 1 hides these three switches, while the tool buttons
    // stay.
    c.Settings().Panels[1] = false;
    w.ApplyPanels();
    EXPECT_FALSE(grid->isVisible() || labels->isVisible() || information->isVisible());
    EXPECT_TRUE(w.ToolAction(tool::Select)->isVisible());
}

// The status bar's background button cycles white and black (white in the
// options); the quick labels' button and Ctrl+O switch the labels and the
// labels' switch shows it.
TEST_F(MapBarWidgetTest, BackgroundAndQuickLabelsOfTheStatusBar) {
    Tmapa& w = openWindow();
    MapController& c = w.Controller();
    auto* background = child<QToolButton>("sb_tlo");
    auto* quick = child<QToolButton>("sb_fast_opis");
    ASSERT_TRUE(background && quick);
    QTest::mouseClick(background, Qt::LeftButton);
    EXPECT_EQ(c.Renderer().BackgroundColour, 0u);
    // Samples the drawn widget near its top edge, so the colour must have reached the picture and
    // not just the renderer's setting.
    EXPECT_EQ(w.Im()->grab().toImage().pixelColor(w.Im()->width() / 2, 2), QColor(0, 0, 0));
    QTest::mouseClick(background, Qt::LeftButton);
    EXPECT_EQ(c.Renderer().BackgroundColour, 0xFFFFFFu);

    const std::uint64_t redraws = c.RedrawCount();
    QTest::mouseClick(quick, Qt::LeftButton);
    EXPECT_TRUE(c.Renderer().LabelsOn);
    EXPECT_TRUE(quick->isChecked());
    EXPECT_TRUE(child<QAction>("Wspolrzedne")->isChecked());
    // Only an increase is required, because the number of redraws for one switch is not part of
    // the rule.
    EXPECT_GT(c.RedrawCount(), redraws);
    QTest::mouseClick(w.Im(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClick(w.Im(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_FALSE(c.Renderer().LabelsOn);
    EXPECT_FALSE(quick->isChecked());
    EXPECT_FALSE(child<QAction>("Wspolrzedne")->isChecked());
}

// In a window narrower than its status bar every panel keeps its whole text
// ("Opisy punktów", not "Dpisy punktów") and stays inside the bar, which
// takes more rows.
TEST_F(MapBarWidgetTest, StatusPanelsKeepTheirTextInANarrowWindow) {
    Tmapa& w = openWindow();
    QTest::mouseMove(w.Im(), QPoint(100, 80));
    for (int width : {700, 520}) {
        window_->resize(width, 360);
        // Lets the layout settle at the new width before anything is measured.
        QApplication::processEvents();
        for (const char* name : {"SpeedButton23", "sb_tlo", "sb_fast_opis"}) {
            auto* b = child<QToolButton>(name);
            ASSERT_NE(b, nullptr);
            // A button smaller than its size hint would cut its text.
            EXPECT_GE(b->width(), b->sizeHint().width()) << name << " at " << width;
            EXPECT_GE(b->height(), b->sizeHint().height()) << name << " at " << width;
        }
        for (const char* name : {"mf_Panel3", "mf_Panel4", "mf_Panel5"}) {
            auto* l = child<QLabel>(name);
            ASSERT_NE(l, nullptr);
            EXPECT_FALSE(l->text().isEmpty()) << name;
            EXPECT_GE(l->width(), l->fontMetrics().horizontalAdvance(l->text())) << name << " at " << width;
        }
        EXPECT_EQ(child<QToolButton>("sb_fast_opis")->text().toStdString(), "Opisy punktów");
        auto* bar = child<QWidget>("Panel5");
        ASSERT_NE(bar, nullptr);
        for (const char* name : {"mf_Panel6", "h_btn", "numery_btn", "Edit_h"}) {
            auto* part = child<QWidget>(name);
            ASSERT_NE(part, nullptr) << name;
            // Parts that are hidden within the bar have no place to check.
            if (!part->isVisibleTo(bar)) continue;
            // A part may sit inside a nested panel, so its rectangle is converted to the bar's
            // coordinates before the comparison.
            const QRect inBar(part->mapTo(bar, QPoint(0, 0)), part->size());
            EXPECT_TRUE(bar->rect().contains(inBar)) << name << " at " << width << " lies outside the status bar";
            if (qobject_cast<QToolButton*>(part)) EXPECT_GE(part->width(), part->sizeHint().width()) << name << " at " << width;
        }
    }
}

// pnl_godlo shows the sheet under the mouse with the select tool when the
// options ask for it.
TEST_F(MapBarWidgetTest, SheetUnderTheMouseInTheStatusBar) {
    {
        openWindow();
        EXPECT_TRUE(child<QLabel>("pnl_godlo")->isHidden());
        // Closes the first window before a second controller is created for the same table.
        window_.reset();
    }
    options_.Projection = 3;
    // openWindow() takes no options, so the window is built here with a changed copy. Projection
    // is set before windowOptions() is called, so that the copy can pick it up.
    auto c = MapController::Create(list(), "T1", project(), [&] {
        MapWindowOptions o = windowOptions();
        o.SheetDesignation = true;
        return o;
    }(), geometry(320, 240));
    ASSERT_TRUE(c);
    window_ = std::make_unique<Tmapa>(std::move(c));
    window_->resize(700, 360);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get(), 2000));
    MapController& m = window_->Controller();
    table().MapScale = 1000;
    m.ShowAt(0.01, 4928734.5, 6337000);
    QLabel* sheet = child<QLabel>("pnl_godlo");
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(sheet->isHidden());
    // The designation is written when the mouse moves, so the view is placed first.
    QTest::mouseMove(window_->Im(), window_->Im()->rect().center());
    EXPECT_EQ(sheet->text(), "6.1.0.091");
    window_->SetTool(tool::ZoomIn);
    // Changing the tool clears the text at once, without another mouse move.
    EXPECT_EQ(sheet->text(), "");
}

// The commands of the bar's third panel ask the main window for the table
// and for closing.
TEST_F(MapBarWidgetTest, TableAndCloseCommands) {
    Tmapa& w = openWindow();
    // Both signals are watched from the start, so the first click also proves that asking for the
    // table does not ask for closing.
    QSignalSpy table(&w, &Tmapa::tableRequested), closing(&w, &Tmapa::closeRequested);
    QAction* toTable = child<QAction>("SpeedButton18");
    QAction* close = child<QAction>("koniecbtn");
    ASSERT_TRUE(toTable && close);
    EXPECT_EQ(toTable->text(), QString::fromUtf8("Przełącz na tabele"));
    EXPECT_EQ(close->text(), QString::fromUtf8("Zamknij mapę"));
    QTest::mouseClick(w.Panel4()->widgetForAction(toTable), Qt::LeftButton);
    EXPECT_EQ(table.count(), 1);
    EXPECT_EQ(closing.count(), 0);
    QTest::mouseClick(w.Panel4()->widgetForAction(close), Qt::LeftButton);
    EXPECT_EQ(closing.count(), 1);
    // Index 2 is the panel with these two commands; the change takes effect through ApplyPanels().
    w.Controller().Settings().Panels[2] = false;
    w.ApplyPanels();
    EXPECT_FALSE(toTable->isVisible() || close->isVisible());
}
