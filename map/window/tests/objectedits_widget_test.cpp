// The popup's object commands on a shown map window: offered for the right
// selection, and the join and the split leave a consistent map.
#include "map/window/objectedits.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTest>

#include "core/store/testsupport/mapconsistency.h"
#include "map/window/Tmapa.h"
#include "map/window/tests/window_fixture.h"
#include "platform/ui/ui.h"

using namespace kavro::mapwindow;
using window_test::WindowFixture;

namespace {

class ObjectEditItems : public WindowFixture {
protected:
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
        window_ = std::make_unique<Tmapa>(std::move(c));
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get(), 2000));
    }
    void TearDown() override {
        if (window_) {
            EXPECT_TRUE(kavro::store::testing::MapConsistencyFaults(window_->Controller().Table()).empty());
        }
        window_.reset();
        kavro::ui::install(previousUi_);
        WindowFixture::TearDown();
    }
    QAction* item(const char* name) {
        QMenu* popup = window_->PopupMenu();
        emit popup->aboutToShow();
        return popup->findChild<QAction*>(name);
    }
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
    c.Selection().SetMarked(c.MarkContext(), {{'o', b_}});
    QAction* join = item("Poaczwcao1");
    ASSERT_TRUE(join->isVisible());
    join->trigger();

    EXPECT_TRUE(ui_.shown().empty());
    EXPECT_EQ(typeOf(a_), "");
    EXPECT_EQ(typeOf(b_), "");
    ASSERT_TRUE(c.Selection().HasHighlight);
    EXPECT_EQ(c.Selection().HighlightedKind, 'z');
    EXPECT_EQ(typeOf(c.Selection().HighlightedId), "z");
    EXPECT_TRUE(c.Selection().Marked().empty());
}

TEST_F(ObjectEditItems, JoinWarnsWhenOnlyOnePieceIsSelected) {
    MapController& c = window_->Controller();
    c.HighlightElement(a_, 'o');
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
    for (o.first(); o.hasCurrent();) {
        lines += o.field("Typ").asString() == "l";
        o.next();
        if (o.eof()) break;
    }
    EXPECT_EQ(lines, 3);
}
