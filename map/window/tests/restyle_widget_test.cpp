// The popup's point items on a shown map window: "zaznaczony punkt (punkty
// obiektu)" marks the points of the highlighted object, "Zmień kolor punktów
// obiektu" colours them with the colour chosen, and a cancelled choice
// changes nothing.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QTest>

#include <set>
#include <string>

#include "core/store/testsupport/mapconsistency.h"
#include "map/window/Tmapa.h"
#include "map/control/constructionpanel.h"
#include "map/window/constructionpanelwindow.h"
#include "map/control/constructions.h"
#include "map/control/tests/window_fixture.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "platform/ui/ui.h"

using namespace kavro::mapwindow;
using window_test::WindowFixture;

namespace {

// These tests drive a shown map window through its popup actions and construction panel buttons
// and read the results back from the map's tables. The fixture puts one editable layer, four
// points and an object on three of them into a fresh map, then opens the window on it. Dialogs are
// replaced by the window's Choose hooks, and messages go to a scripted user interface. Popup items
// take their enabled state from aboutToShow, so a test highlights the object first and asks for
// the item afterwards. After each test the tables are checked for consistency while the window
// still exists.
class RestyleItems : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        previousUi_ = kavro::ui::install(&ui_);
        addLayer(1, 1, drawmap_test::kRed, drawmap_test::kThin);
        setLayerFlag(1, "Wybieralna", true);
        setLayerFlag(1, "Edytowalna", true);
        // The fourth point belongs to no object. It is the control: marking or colouring the
        // object's points must leave it as it was.
        points_ = addPoints({{20, 20}, {100, 20}, {100, 100}, {150, 150}}, 1);
        object_ = addObject('o', 1, {{20, 20}, {100, 20}, {100, 100}}, -1, 0, {points_[0], points_[1], points_[2]});
        auto c = MapController::Create(list(), "T1", project(), windowOptions(), geometry(320, 240));
        ASSERT_TRUE(c);
        window_ = std::make_unique<Tmapa>(std::move(c));
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get(), 2000));
    }
    // The order matters: the consistency check needs the window's controller, and the window must
    // be gone before the user interface and the fixture's tables are put back. The null test
    // covers a SetUp that stopped at an assertion before the window was made.
    void TearDown() override {
        if (window_) {
            EXPECT_TRUE(kavro::store::testing::MapConsistencyFaults(window_->Controller().Table()).empty());
        }
        window_.reset();
        kavro::ui::install(previousUi_);
        WindowFixture::TearDown();
    }
    // Emits aboutToShow by hand, because the popup is not opened here and that signal is what
    // brings its items up to date. The result is null if no action has that object name.
    QAction* item(const char* name) {
        QMenu* popup = window_->PopupMenu();
        emit popup->aboutToShow();
        return popup->findChild<QAction*>(name);
    }
    std::int64_t pointField(std::int32_t id, const char* f) {
        kavro::db::Table p = table().Points.openAnother(kavro::db::OpenMode::ReadOnly);
        EXPECT_TRUE(p.findRowId(id));
        // A null field comes back as -999, so it can be mistaken neither for a set mark (1) nor
        // for the chosen colour.
        return p.field(f).isNull() ? -999 : p.field(f).asInteger();
    }

    kavro::ui::ScriptedUi ui_;
    kavro::ui::UserInterface* previousUi_ = nullptr;
    std::unique_ptr<Tmapa> window_;
    std::vector<std::int32_t> points_;
    std::int32_t object_ = 0;
};

TEST_F(RestyleItems, PointItemsMarkAndColourTheObjectsPoints) {
    QAction* mark = item("zaznaczonypunkt1");
    QAction* colour = item("Zmiekolorpunktwobiektu1");
    ASSERT_NE(mark, nullptr);
    ASSERT_NE(colour, nullptr);
    EXPECT_FALSE(mark->isEnabled());
    window_->Controller().HighlightElement(object_, 'o');
    // Called for its side effect: the popup is refreshed now that an object is highlighted. The
    // pointer taken earlier still names the same action.
    item("zaznaczonypunkt1");
    ASSERT_TRUE(mark->isEnabled());
    mark->trigger();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pointField(points_[i], "Ozn"), 1) << i;
    EXPECT_NE(pointField(points_[3], "Ozn"), 1);

    std::vector<std::int32_t> offered;
    // Stands in for the colour dialog; nullopt is a cancelled choice. The colour offered at the
    // start is recorded to be checked after both rounds.
    window_->ChooseColour = [&](std::int32_t initial) -> std::optional<std::int32_t> {
        offered.push_back(initial);
        return std::nullopt;
    };
    colour->trigger();
    EXPECT_NE(pointField(points_[0], "kolor"), 0x0000FF);
    window_->ChooseColour = [&](std::int32_t initial) -> std::optional<std::int32_t> {
        offered.push_back(initial);
        return 0x0000FF;
    };
    colour->trigger();
    // Both rounds start from -1: the cancelled one left no colour behind that the second would
    // offer.
    EXPECT_EQ(offered, (std::vector<std::int32_t>{-1, -1}));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pointField(points_[i], "kolor"), 0x0000FF) << i;
    EXPECT_NE(pointField(points_[3], "kolor"), 0x0000FF);
}

// "Czołówki" on the highlighted and a marked object: the settings dialog
// first (cancelled: nothing written), then one label per side on the
// editable layer; the main window's layer command labels chosen layers.
TEST_F(RestyleItems, SideLabelsFromThePopupAndForLayers) {
    const std::int32_t line = addObject('l', 1, {{20, 150}, {120, 150}});
    MapController& c = window_->Controller();
    c.UpdateEditableLayerInfo();
    ASSERT_EQ(c.EditableLayer(), 1);
    c.HighlightElement(object_, 'o');
    // One object is highlighted and a line and a point are marked, so a single command has to
    // serve both kinds of selection. The point has no sides and adds no label.
    c.Selection().SetMarked(c.MarkContext(), {{'l', line}, {'p', points_[3]}});
    QAction* sides = item("Czowki1");
    ASSERT_NE(sides, nullptr);
    ASSERT_TRUE(sides->isEnabled());
    std::vector<bool> insertModes;
    bool confirm = false;
    // The hook reads confirm by reference, so the same lambda plays the cancelled and the accepted
    // dialog. It changes the values in both cases, and a cancelled dialog must still write
    // nothing.
    window_->ChooseSideLabelSettings = [&](bool insertMode, SideLabelDialogValues& v) {
        insertModes.push_back(insertMode);
        v.Whiskers = false;
        v.InsertMode = 0;
        return confirm;
    };
    sides->trigger();
    EXPECT_TRUE(table().N.isEmpty());
    confirm = true;
    c.HighlightElement(object_, 'o');
    sides->trigger();
    EXPECT_EQ(insertModes, (std::vector<bool>{true, true}));
    EXPECT_FALSE(c.Selection().HasHighlight);
    // A multiset, because two sides of equal length give the same text and a set would merge them.
    std::multiset<std::string> got;
    kavro::db::Table n = table().N.openAnother(kavro::db::OpenMode::ReadOnly);
    for (n.first(); !n.eof(); n.next()) {
        got.insert(n.field("Typ_o").asString() + ":" + n.field("Napis").asString());
        EXPECT_EQ(n.field("Warstwa").asInteger(), 1);
    }
    // A pixel of the fixture is 0.01 m. The object's two sides are 80 pixels each, giving 0.80
    // twice, and the marked line is 100 pixels, giving 1.00. There is no third label because the
    // object is an open line, without a side from the last vertex back to the first.
    EXPECT_EQ(got, (std::multiset<std::string>{"L:0.80", "L:0.80", "l:1.00"}));

    // For the layers: "kasuj" takes them away again.
    std::vector<bool> asked;
    window_->ChooseLayers = [&](bool sideLabels) -> std::optional<std::vector<std::int32_t>> {
        asked.push_back(sideLabels);
        return std::vector<std::int32_t>{1};
    };
    window_->ChooseSideLabelSettings = [&](bool, SideLabelDialogValues& v) {
        v.InsertMode = 3;
        return true;
    };
    window_->InsertSideLengthLabels();
    EXPECT_EQ(asked, std::vector<bool>{true});
    EXPECT_TRUE(table().N.isEmpty());
}

// The move and turn pages of the construction panel, opened by their column
// buttons: "Przesuń" with "wykonaj kopię" adds a moved copy, "Obróć w lewo"
// turns the highlighted object about the typed centre.
TEST_F(RestyleItems, MoveAndTurnPagesOfThePanel) {
    MapController& c = window_->Controller();
    // Finds a vertex in two steps: the object's row holds in Id the row of its first vertex in L,
    // and vertex k lies k rows further on. The pair is x (north), then y (east).
    const auto vertex = [&](std::int32_t id, int k) {
        kavro::db::Table o = table().O.openAnother(kavro::db::OpenMode::ReadOnly);
        EXPECT_TRUE(o.findRowId(id));
        kavro::db::Table l = table().L.openAnother(kavro::db::OpenMode::ReadOnly);
        EXPECT_TRUE(l.findRowId(o.field("Id").asInteger() + k));
        return std::pair<double, double>{l.field("x").asFloat(), l.field("y").asFloat()};
    };
    const auto firstVertex = [&](std::int32_t id) { return vertex(id, 0); };
    // ASSERT_NE leaves the lambda, not the test, and needs the lambda to return void.
    const auto press = [&](const char* name) {
        auto* b = window_->findChild<QAbstractButton*>(name);
        ASSERT_NE(b, nullptr) << name;
        b->click();
    };
    const auto [x0, y0] = firstVertex(object_);
    // The page first (the tool change drops the highlight), then the object.
    press("sbt31");
    ConstructionPanel& p = window_->Constructions().Panel();
    // The names of a page's controls run one behind its number: page 11 has dx10, cb10 and sb10,
    // page 12 has x11, cb11 and sb11.
    EXPECT_EQ(p.Page(), 11);
    c.HighlightElement(object_, 'o');
    p.SetValue("dx10", 1.5);
    p.SetValue("dy10", -2);
    p.SetChecked("cb10", true);
    // The values were set on the panel object and not typed into the widgets, so the panel window
    // is refreshed before its button is clicked.
    window_->PanelObl()->Refresh();
    press("sb10");
    ASSERT_TRUE(c.Selection().HasHighlight);
    // The highlight has passed to the new copy, which is how its id is found.
    const std::int32_t copy = c.Selection().HighlightedId;
    ASSERT_NE(copy, object_);
    EXPECT_DOUBLE_EQ(firstVertex(copy).first, x0 + 1.5);
    EXPECT_DOUBLE_EQ(firstVertex(copy).second, y0 - 2);
    EXPECT_DOUBLE_EQ(firstVertex(object_).first, x0);

    press("sbt32");
    EXPECT_EQ(p.Page(), 12);
    // The copy was highlighted last, so the original has to be highlighted again for the turn to
    // act on it.
    c.HighlightElement(object_, 'o');
    p.SetValue("x11", x0);
    p.SetValue("y11", y0);
    p.SetValue("kat11", 100);  // grads: a quarter turn
    p.SetChecked("cb11", false);
    window_->PanelObl()->Refresh();
    press("sb11");
    EXPECT_TRUE(ui_.shown().empty());
    EXPECT_NEAR(firstVertex(object_).first, x0, 1e-9);  // the centre stays
    EXPECT_NEAR(firstVertex(object_).second, y0, 1e-9);
    // The second vertex lay 0.80 m east of the first: now 0.80 m north.
    EXPECT_NEAR(vertex(object_, 1).first, x0 + 0.8, 1e-9);
    // With x to the north and y to the east, the offset (0, 0.8) turned left by 100 grads becomes
    // (0.8, 0), so y is back at the centre's value.
    EXPECT_NEAR(vertex(object_, 1).second, y0, 1e-9);
}

}  // namespace
