// The popup's object commands on a shown map window: offered for the right
// selection, and the join and the split leave a consistent map.
#include "map/control/objectedits.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTest>
#include <vector>

#include "core/store/testsupport/mapconsistency.h"
#include "map/window/Tmapa.h"
#include "map/control/pointedit.h"
#include "map/control/selecttool.h"
#include "map/control/tests/window_fixture.h"
#include "platform/ui/ui.h"

using namespace kavro::mapwindow;
using window_test::WindowFixture;

namespace {

// Tests run popup commands on a real map window whose map holds two open pieces on a selectable,
// editable layer. The pieces a_ and b_ share both end points, (20, 20) and (100, 100), so together
// they form a closed square. Questions go to a scripted user interface, and each test ends with a
// consistency check of the map's tables.
class ObjectEditItems : public WindowFixture {
protected:
    // The scripted interface is installed before the window exists, and the layer and objects are
    // written before the controller opens the map. A failed assertion here skips the test body but
    // not TearDown.
    void SetUp() override {
        WindowFixture::SetUp();
        previousUi_ = kavro::ui::install(&ui_);
        addLayer(1, 1, drawmap_test::kRed, drawmap_test::kThin);
        setLayerFlag(1, "Wybieralna", true);
        setLayerFlag(1, "Edytowalna", true);
        a_ = addObject('o', 1, {{20, 20}, {100, 20}, {100, 100}});
        b_ = addObject('o', 1, {{100, 100}, {20, 100}, {20, 20}});
        auto c = MapController::Create(list(), "T1", project(), windowOptions(), geometry(320, 240));
        ASSERT_TRUE(c);
        // The window takes over the controller, so tests reach it through the window from here on.
        window_ = std::make_unique<Tmapa>(std::move(c));
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get(), 2000));
    }
    void TearDown() override {
        // The window is null when the set-up stopped early. The check needs the controller's
        // table, so it comes before the window is destroyed.
        if (window_) {
            EXPECT_TRUE(kavro::store::testing::MapConsistencyFaults(window_->Controller().Table()).empty());
        }
        window_.reset();
        // The earlier interface is put back after the window is gone and before the fixture's own
        // one is destroyed, so no pointer to a dead object stays installed.
        kavro::ui::install(previousUi_);
        WindowFixture::TearDown();
    }
    // The popup is never opened; its signal is sent by hand so that the items are brought up to
    // date with the selection. Fetch an item again after each change of selection, or its
    // visibility may be stale. An unknown name gives null.
    QAction* item(const char* name) {
        QMenu* popup = window_->PopupMenu();
        emit popup->aboutToShow();
        return popup->findChild<QAction*>(name);
    }
    // A separate read-only handle is used, so the lookup does not move the record position of the
    // controller's table. An empty result stands for a deleted object in these tests.
    std::string typeOf(std::int32_t idO) {
        kavro::db::Table o = table().O.openAnother(kavro::db::OpenMode::ReadOnly);
        return o.findKey({kavro::db::Value(idO)}) ? o.field("Typ").asString() : "";
    }

    kavro::ui::ScriptedUi ui_;
    kavro::ui::UserInterface* previousUi_ = nullptr;
    std::unique_ptr<Tmapa> window_;
    std::int32_t a_ = 0, b_ = 0;
};

}  // namespace

TEST_F(ObjectEditItems, JoinFromThePopupHighlightsTheClosedResult) {
    MapController& c = window_->Controller();
    c.HighlightElement(a_, 'o');
    ASSERT_TRUE(c.Selection().HasHighlight);
    EXPECT_FALSE(item("Poaczwcao1")->isVisible()) << "nothing marked";
    EXPECT_TRUE(item("Domknijobiektotwary1")->isVisible());
    EXPECT_TRUE(item("Rozgrupujnaodcinki1")->isVisible());
    // One highlighted and one marked piece make two, which is what the join needs to be offered.
    c.Selection().SetMarked(c.MarkContext(), {{'o', b_}});
    QAction* join = item("Poaczwcao1");
    ASSERT_TRUE(join->isVisible());
    join->trigger();

    EXPECT_TRUE(ui_.shown().empty());
    // Neither piece is reused: both ids are gone and the result is a new object. It is of kind 'z'
    // because the pieces meet at both ends.
    EXPECT_EQ(typeOf(a_), "");
    EXPECT_EQ(typeOf(b_), "");
    ASSERT_TRUE(c.Selection().HasHighlight);
    EXPECT_EQ(c.Selection().HighlightedKind, 'z');
    EXPECT_EQ(typeOf(c.Selection().HighlightedId), "z");
    EXPECT_TRUE(c.Selection().Marked().empty());
}

// The pieces go as marked elements of a deletion do: a piece on a layer
// that is not editable is asked about, and No keeps it beside the result;
// with every deletion asking, All answers for the rest and Abort keeps them.
TEST_F(ObjectEditItems, JoinAsksBeforeDeletingPiecesAsADeletionDoes) {
    addLayer(2, 2, drawmap_test::kRed, drawmap_test::kThin);
    // Only the selectable flag is set; the layer is left without the editable one, which is what
    // brings up the question.
    setLayerFlag(2, "Wybieralna", true);
    const std::int32_t locked = addObject('o', 2, {{20, 20}, {20, 60}});
    MapController& c = window_->Controller();
    c.HighlightElement(a_, 'o');
    c.Selection().SetMarked(c.MarkContext(), {{'o', locked}});
    // Answers are queued before the trigger, since the questions are asked while the command runs.
    ui_.queueAnswer(kavro::ui::Button::No);
    item("Poaczwcao1")->trigger();
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_EQ(ui_.shown()[0].message.text, "Skasować obiekt otwarty.");
    EXPECT_EQ(ui_.shown()[0].message.buttons.size(), 4u) << "Yes, No, Abort, All";
    EXPECT_EQ(typeOf(a_), "") << "its layer is editable: no question";
    EXPECT_EQ(typeOf(locked), "o") << "No keeps it";
    const std::int32_t joined = c.Selection().HighlightedId;
    // The free ends, (100, 100) and (20, 60), do not meet, so the result stays open.
    EXPECT_EQ(typeOf(joined), "o");
    EXPECT_TRUE(kavro::store::testing::MapConsistencyFaults(table()).empty());

    // Every deletion asks: three new pieces, the answers queued.
    using B = kavro::ui::Button;
    // Each case pairs the queued answers with the number of questions and the pieces deleted. With
    // No and then Abort, the second piece is kept by the Abort and the third is kept without being
    // asked about, so two questions are shown for three pieces.
    struct Case {
        std::vector<B> answers;
        std::size_t questions;
        bool gone[3];
    } cases[] = {
        {{B::All}, 1, {true, true, true}},
        {{B::Yes, B::No, B::Yes}, 3, {true, false, true}},
        {{B::No, B::Abort}, 2, {false, false, false}},
    };
    c.Selecting().WarnBeforeDelete = true;
    // Each case gets its own height, 120, 140 and 160, so its pieces do not touch those kept by an
    // earlier case.
    double row = 120;
    for (const Case& k : cases) {
        // Messages from the round before are dropped, so that the count below covers this case
        // alone.
        ui_.clear();
        const std::int32_t pieces[3] = {addObject('o', 1, {{200, row}, {240, row}}),
                                        addObject('o', 1, {{240, row}, {280, row}}),
                                        addObject('o', 1, {{280, row}, {300, row}})};
        row += 20;
        c.HighlightElement(pieces[0], 'o');
        c.Selection().SetMarked(c.MarkContext(), {{'o', pieces[1]}, {'o', pieces[2]}});
        for (B b : k.answers) ui_.queueAnswer(b);
        item("Poaczwcao1")->trigger();
        EXPECT_EQ(ui_.shown().size(), k.questions);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(typeOf(pieces[i]).empty(), k.gone[i]) << i;
        EXPECT_EQ(typeOf(c.Selection().HighlightedId), "o") << "the result is made whatever the answers";
        EXPECT_TRUE(c.Selection().Marked().empty());
        EXPECT_TRUE(kavro::store::testing::MapConsistencyFaults(table()).empty());
    }
}

TEST_F(ObjectEditItems, JoinWarnsWhenOnlyOnePieceIsSelected) {
    MapController& c = window_->Controller();
    c.HighlightElement(a_, 'o');
    // The marked element is of kind 'p' and does not count as a piece to join, so the command
    // warns and leaves the open object as it was.
    c.Selection().SetMarked(c.MarkContext(), {{'p', 1}});
    item("Poaczwcao1")->trigger();
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_EQ(ui_.shown()[0].message.text, "Wybrano tylko jeden obiekt otwarty, linie lub wielo linie.");
    EXPECT_EQ(typeOf(a_), "o");
}

TEST_F(ObjectEditItems, CloseAndSplitFromThePopup) {
    MapController& c = window_->Controller();
    c.HighlightElement(a_, 'o');
    item("Domknijobiektotwary1")->trigger();
    // Closing changes the kind of the same record, so a_ remains valid, unlike after a join.
    EXPECT_EQ(typeOf(a_), "z");
    EXPECT_EQ(c.Selection().HighlightedKind, 'z');
    EXPECT_FALSE(item("Domknijobiektotwary1")->isVisible());

    const std::uint64_t redraws = c.RedrawCount();
    item("Rozgrupujnaodcinki1")->trigger();
    EXPECT_EQ(typeOf(a_), "");
    EXPECT_FALSE(c.Selection().HasHighlight);
    EXPECT_GT(c.RedrawCount(), redraws);
    kavro::db::Table o = table().O.openAnother(kavro::db::OpenMode::ReadOnly);
    int lines = 0;
    // The first test covers an empty table, and the check after next() ends the loop once the last
    // record has been counted.
    for (o.first(); o.hasCurrent();) {
        lines += o.field("Typ").asString() == "l";
        o.next();
        if (o.eof()) break;
    }
    // The closed triangle gives its two drawn sides and the closing side from (100, 100) back to
    // (20, 20). The untouched b_ is still of kind 'o' and is not counted.
    EXPECT_EQ(lines, 3);
}

// "Edycja" on a point goes through the point dialog (its own tests drive
// the chooser; here it answers as a user would); a number another point has
// is asked about, and the answer decides whether it is taken.
TEST_F(ObjectEditItems, EditingAPointFromThePopupAsksBeforeTakingAUsedNumber) {
    const std::vector<std::int32_t> ids = addPoints({{60, 60}, {150, 150}});  // numbers "1" and "2"
    MapController& c = window_->Controller();
    int modes = 0;
    // The hook edits the values in place and confirms with true. Mode 0 is the edit; the counter
    // checks at the end that it was used in both rounds.
    window_->PointEdits().ShowDialog = [&](kavro::edits::PointValues& v, int mode) {
        modes += mode == 0;
        EXPECT_EQ(v.Number, "1");
        v.Number = "2";
        v.X = 0.25;
        return true;
    };
    // No has to come first: it leaves the number at "1", which the hook expects at the start of
    // each round, whereas Yes turns it into "2".
    for (const auto answer : {kavro::ui::Button::No, kavro::ui::Button::Yes}) {
        SCOPED_TRACE(answer == kavro::ui::Button::Yes ? "yes" : "no");
        ui_.clear();
        c.HighlightElement(ids[0], 'p');
        QAction* edit = item("Edycja1");
        ASSERT_TRUE(edit->isEnabled());
        EXPECT_TRUE(item("Kopia1")->isVisible());
        ui_.queueAnswer(answer);
        edit->trigger();
        ASSERT_EQ(ui_.shown().size(), 1u);
        EXPECT_EQ(ui_.shown()[0].message.text,
                  "Na mapie jest juz punkt o numerze 2. Czy na pewno zmienić numer punktu?");
        kavro::db::Table p = table().Points.openAnother(kavro::db::OpenMode::ReadOnly);
        ASSERT_TRUE(p.findKey({kavro::db::Value(ids[0])}));
        EXPECT_EQ(p.field("Numer").asString(), answer == kavro::ui::Button::Yes ? "2" : "1");
        EXPECT_EQ(p.field("x").asFloat(), 0.25) << "the other values are stored either way";
        if (answer == kavro::ui::Button::No) {
            // Back to the first state for the second round.
            p.close();
            // X is set back to 0 so that finding 0.25 in the second round proves that round stored
            // it. The number needs no reset after No.
            kavro::db::Table w = table().Points.openAnother();
            ASSERT_TRUE(w.findKey({kavro::db::Value(ids[0])}));
            w.edit();
            w.field("x").setFloat(0);
            w.post();
        }
    }
    EXPECT_EQ(modes, 2);
}

TEST_F(ObjectEditItems, CopyingAPointWithAnotherCodeAddsAHelperRecord) {
    const std::vector<std::int32_t> ids = addPoints({{60, 60}});
    MapController& c = window_->Controller();
    c.HighlightElement(ids[0], 'p');
    // The count is taken once for all cases. That works because the case that adds a record comes
    // last; anything placed after it would be off by one.
    const std::int64_t before = table().Points.recordCount();
    struct Case {
        bool confirmed;
        std::int32_t code;
        std::int64_t added;
    };
    // A cancelled dialog adds nothing even with code 7, and a confirmed one adds nothing with code
    // -1. Only confirmation together with code 7 adds one record.
    for (const Case& k : {Case{false, 7, 0}, Case{true, -1, 0}, Case{true, 7, 1}}) {
        // The hook refers to the loop's current case, so it is installed anew on every pass.
        // Copying opens the dialog in mode 1, where editing uses 0.
        window_->PointEdits().ShowDialog = [&](kavro::edits::PointValues& v, int mode) {
            EXPECT_EQ(mode, 1);
            v.Code = k.code;
            return k.confirmed;
        };
        item("Kopia1")->trigger();
        EXPECT_EQ(table().Points.recordCount(), before + k.added);
    }
}
