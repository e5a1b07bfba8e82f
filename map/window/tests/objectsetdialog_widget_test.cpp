// "Przeciecie obiektów" from the map window's popup: the dialog opens for the
// highlighted and the marked closed object, shows them, and inserts the
// result of the chosen operation as closed objects.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <array>
#include <cmath>
#include <functional>

#include "core/edits/objectedits.h"
#include "core/store/testsupport/mapconsistency.h"
#include "map/window/Tmapa.h"
#include "map/control/objectedits.h"
#include "map/window/objectsetdialogwindow.h"
#include "map/control/tests/window_fixture.h"
#include "platform/ui/ui.h"

using namespace kavro::mapwindow;
using window_test::WindowFixture;

namespace {

// Call this before the action that opens the dialog: trigger() does not come back until a modal
// dialog closes, so act has to be queued for the event loop that runs meanwhile. If the active
// modal widget is missing or is no D, the assertion fails and act is skipped.
template <class D>
void whenShown(std::function<void(D&)> act) {
    // act is captured by copy because whenShown has returned by the time the timer fires.
    QTimer::singleShot(0, [act] {
        auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        act(*d);
    });
}

// Shoelace formula: s is twice the signed area. Its sign depends on the direction of the points,
// so fabs drops it and the Hole flag alone decides whether a contour adds or subtracts. A square
// of side 0.8 gives s = ±1.28 and so 0.64.
double areaOf(const std::vector<kavro::edits::Contour>& contours) {
    double total = 0;
    for (const kavro::edits::Contour& c : contours) {
        double s = 0;
        for (std::size_t i = 0; i < c.Points.size(); ++i) {
            const auto& a = c.Points[i];
            // The modulo pairs the last point with the first, which closes the contour without a
            // repeated point.
            const auto& b = c.Points[(i + 1) % c.Points.size()];
            s += a.X * b.Y - b.X * a.Y;
        }
        total += (c.Hole ? -1 : 1) * std::fabs(s) / 2;
    }
    return total;
}

// Pixels of the image that are not white.
int inked(const QImage& image) {
    int n = 0;
    // qRgb yields an opaque white, so the comparison covers alpha too: a transparent pixel counts
    // as inked.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) != qRgb(255, 255, 255);
    return n;
}

class ObjectSetPopup : public WindowFixture {
protected:
    // The scripted interface goes in before the window exists, so messages raised at any later
    // point land in ui_ and do not wait for a user.
    void SetUp() override {
        WindowFixture::SetUp();
        previousUi_ = kavro::ui::install(&ui_);
        addLayer(1, 1, drawmap_test::kRed, drawmap_test::kThin);
        setLayerFlag(1, "Wybieralna", true);
        setLayerFlag(1, "Edytowalna", true);
        // Two squares of 0.8 m overlapping in 0.4 x 0.4 m.
        a_ = addObject('z', 1, {{20, 20}, {20, 100}, {100, 100}, {100, 20}});
        b_ = addObject('z', 1, {{60, 60}, {60, 140}, {140, 140}, {140, 60}});
        // Keep this the last object added here: newObjects takes every id above open_ for a result
        // of the dialog.
        open_ = addObject('o', 1, {{10, 10}, {30, 30}});
        auto c = MapController::Create(list(), "T1", project(), windowOptions(), geometry(320, 240));
        ASSERT_TRUE(c);
        window_ = std::make_unique<Tmapa>(std::move(c));
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get(), 2000));
    }
    // The map is checked while the window lives, because the table is reached through its
    // controller. window_ is null when SetUp stopped at an earlier assertion.
    void TearDown() override {
        if (window_) {
            const auto faults = kavro::store::testing::MapConsistencyFaults(window_->Controller().Table());
            std::string all;
            // The faults are joined so that a failure prints all of them and not just the first.
            for (const std::string& f : faults) all += f + "\n";
            EXPECT_EQ(all, "");
        }
        window_.reset();
        kavro::ui::install(previousUi_);
        WindowFixture::TearDown();
    }
    // The popup is not really opened; aboutToShow is emitted by hand so that whatever sets the
    // items' state on that signal has run. Gives null for an unknown name.
    QAction* item(const char* name) {
        QMenu* popup = window_->PopupMenu();
        emit popup->aboutToShow();
        return popup->findChild<QAction*>(name);
    }
    // Highlighting and marking are separate states: the highlighted object is not added to the
    // marked ones unless the caller lists it.
    void select(std::int32_t highlighted, char kind, std::vector<kavro::interact::MarkedEntry> marked) {
        MapController& c = window_->Controller();
        c.HighlightElement(highlighted, kind);
        c.Selection().SetMarked(c.MarkContext(), marked);
    }
    // The z objects made after the fixture's, as outlines.
    std::vector<kavro::edits::Contour> newObjects() {
        std::vector<kavro::edits::Contour> out;
        // The walk uses a handle of its own, so the loop does not step the fixture's O.
        kavro::db::Table o = table().O.openAnother(kavro::db::OpenMode::ReadOnly);
        // hasCurrent skips the loop on an empty table; the eof test after next() ends it past the
        // last record.
        for (o.first(); o.hasCurrent();) {
            const std::int32_t id = static_cast<std::int32_t>(o.field("Id_o").asInteger());
            if (id > open_) {
                EXPECT_EQ(o.field("Typ").asString(), "z");
                EXPECT_EQ(o.field("Warstwa").asInteger(), 1);
                // An object may yield several contours, holes included, so the size of the result
                // counts contours and not objects.
                for (auto& c : kavro::edits::ObjectOutline(table(), id)) out.push_back(c);
            }
            o.next();
            if (o.eof()) break;
        }
        return out;
    }

    kavro::ui::ScriptedUi ui_;
    kavro::ui::UserInterface* previousUi_ = nullptr;
    std::unique_ptr<Tmapa> window_;
    std::int32_t a_ = 0, b_ = 0, open_ = 0;
};

}  // namespace

// The second object is the first marked one that is closed and is not the highlighted one. With
// a_, open_ and b_ marked, a_ is passed over as the highlighted object, open_ as an open one, and
// b_ is taken.
TEST_F(ObjectSetPopup, TheDialogOpensForTheHighlightedAndTheFirstOtherMarkedClosedObject) {
    struct Case {
        const char* what;
        std::int32_t highlighted;
        char kind;
        std::vector<kavro::interact::MarkedEntry> marked;
        std::int32_t second;  // 0: no dialog
    } cases[] = {
        {"two closed objects", a_, 'z', {{'z', b_}}, b_},
        {"the highlighted one marked too", a_, 'z', {{'z', a_}, {'o', open_}, {'z', b_}}, b_},
        {"nothing marked", a_, 'z', {}, 0},
        {"only itself marked", a_, 'z', {{'z', a_}}, 0},
        {"an open object highlighted", open_, 'o', {{'z', b_}}, 0},
        {"an open object marked", a_, 'z', {{'o', open_}}, 0},
    };
    std::vector<std::array<std::int32_t, 3>> opened;
    // Replacing the callback keeps the modal dialog from opening, so trigger() returns at once and
    // the ids and layer it would have received can be compared.
    window_->ObjectEdits().ShowObjectSetDialog = [&](std::int32_t first, std::int32_t second, std::int32_t layer) {
        opened.push_back({first, second, layer});
    };
    for (const Case& c : cases) {
        opened.clear();
        select(c.highlighted, c.kind, c.marked);
        QAction* a = item("Preciecieobiektw1");
        ASSERT_NE(a, nullptr);
        // The item is enabled even in the cases that open nothing; the choice is refused when it
        // is triggered, not by greying the item.
        EXPECT_TRUE(a->isEnabled()) << c.what;
        a->trigger();
        if (c.second == 0) {
            EXPECT_TRUE(opened.empty()) << c.what;
        } else {
            EXPECT_EQ(opened, (std::vector<std::array<std::int32_t, 3>>{{c.highlighted, c.second, 1}})) << c.what;
        }
    }
}

// Runs the real dialog from popup to stored object, with operation 0 preset and operation 3
// chosen.
TEST_F(ObjectSetPopup, TheUnionChosenInTheDialogGoesIntoTheMap) {
    select(a_, 'z', {{'z', b_}});
    bool shown = false;
    whenShown<Tprzec_ob_dlg>([&](Tprzec_ob_dlg& d) {
        shown = true;
        EXPECT_GT(inked(d.Image(0)), 0);
        EXPECT_GT(inked(d.Image(1)), 0);
        // Taken before the click as the baseline: the third picture has to change on choosing the
        // operation, before anything is inserted.
        const int commonInk = inked(d.Image(2));
        EXPECT_GT(commonInk, 0);
        EXPECT_TRUE(d.OperationButton(0)->isChecked());
        d.OperationButton(3)->click();
        EXPECT_NE(inked(d.Image(2)), commonInk) << "the union is drawn";
        QTest::mouseClick(d.InsertButton(), Qt::LeftButton);
    });
    // Read before the command, since the window must be redrawn after the insertion to show the
    // new object.
    const std::uint64_t redraws = window_->Controller().RedrawCount();
    item("Preciecieobiektw1")->trigger();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(ui_.shown().empty());
    const std::vector<kavro::edits::Contour> made = newObjects();
    ASSERT_EQ(made.size(), 1u);
    // The union of overlapping squares is one contour without a hole: 1.28 less the 0.16 counted
    // twice, 1.12.
    EXPECT_NEAR(areaOf(made), 0.64 + 0.64 - 0.16, 1e-9);
    EXPECT_GT(window_->Controller().RedrawCount(), redraws);
}

TEST_F(ObjectSetPopup, CancelAndAMissingEditableLayerStoreNothing) {
    select(a_, 'z', {{'z', b_}});
    whenShown<Tprzec_ob_dlg>([](Tprzec_ob_dlg& d) { QTest::mouseClick(d.CancelButton(), Qt::LeftButton); });
    item("Preciecieobiektw1")->trigger();
    EXPECT_TRUE(newObjects().empty());

    setLayerFlag(1, "Edytowalna", false);
    // Changing the flag in the table is not enough; the controller has to reread it before
    // EditableLayer() reports 0, meaning none.
    window_->Controller().UpdateEditableLayerInfo();
    ASSERT_EQ(window_->Controller().EditableLayer(), 0);
    select(a_, 'z', {{'z', b_}});
    whenShown<Tprzec_ob_dlg>([](Tprzec_ob_dlg& d) { QTest::mouseClick(d.InsertButton(), Qt::LeftButton); });
    item("Preciecieobiektw1")->trigger();
    // ui_ collects messages over the whole test, so a count of one also shows that the cancelled
    // dialog raised none.
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_EQ(ui_.shown()[0].message.text, "Nie ma warstwy edytowalnej");
    EXPECT_EQ(ui_.shown()[0].message.buttons, std::vector<kavro::ui::Button>{kavro::ui::Button::Yes});
    EXPECT_TRUE(newObjects().empty());
}

TEST_F(ObjectSetPopup, AnObjectCrossingItselfIsRefusedAndNothingIsInserted) {
    // The edges (0,0)-(80,80) and (0,80)-(80,0) cross at (40,40), which makes the outline a bow
    // tie.
    const std::int32_t bowTie = addObject('z', 1, {{0, 0}, {80, 80}, {0, 80}, {80, 0}});
    // The bow tie's own id is above the old limit, so without this newObjects would report it as a
    // result.
    open_ = bowTie;  // newer objects only
    select(a_, 'z', {{'z', bowTie}});
    whenShown<Tprzec_ob_dlg>([](Tprzec_ob_dlg& d) { QTest::mouseClick(d.InsertButton(), Qt::LeftButton); });
    item("Preciecieobiektw1")->trigger();
    ASSERT_EQ(ui_.shown().size(), 2u) << "once when it opens, once on inserting";
    // rfind from position 0 tests for a prefix, so the message may go on after these words.
    // "Obiekt II" is the marked object, passed as the second.
    EXPECT_EQ(ui_.shown()[0].message.text.rfind("Obiekt II nie jest poprawnym wielokątem", 0), 0u);
    EXPECT_TRUE(newObjects().empty());
}
