// Point labels as texts from the map window: the popup's "Wstaw opis" on the
// highlighted point, the constructions' "Wstaw" of the point-label page and
// the value labels the constructions write through the window.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTest>

#include "core/store/testsupport/mapconsistency.h"
#include "map/window/Tmapa.h"
#include "map/control/constructionpanel.h"
#include "map/window/constructionpanelwindow.h"
#include "map/control/constructions.h"
#include "map/control/labeltexts.h"
#include "map/control/pointpick.h"
#include "map/control/tests/window_fixture.h"
#include "platform/ui/ui.h"

using namespace kavro::mapwindow;
using window_test::WindowFixture;

namespace {

// Runs a real window over one layer with a single point. Tests fire popup items or panel signals
// and read the texts table afterwards, while TearDown checks the map's consistency for each of
// them.
class LabelTextItems : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        previousUi_ = kavro::ui::install(&ui_);
        addLayer(1, 1, drawmap_test::kRed, drawmap_test::kThin);
        setLayerFlag(1, "Wybieralna", true);
        setLayerFlag(1, "Edytowalna", true);
        // The point is in the tables before the controller is created over them.
        point_ = addPoints({{60, 60}}, 1).front();
        auto c = MapController::Create(list(), "T1", project(), windowOptions(), geometry(320, 240));
        ASSERT_TRUE(c);
        // The window takes over the controller, so tests reach it through window_->Controller()
        // from here on.
        window_ = std::make_unique<Tmapa>(std::move(c));
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get(), 2000));
    }
    void TearDown() override {
        // window_ is empty if an ASSERT ended SetUp early. The check has to run before the reset
        // below, because it goes through the window's controller.
        if (window_) {
            const std::vector<std::string> f = kavro::store::testing::MapConsistencyFaults(window_->Controller().Table());
            EXPECT_TRUE(f.empty()) << (f.empty() ? "" : f.front());
        }
        window_.reset();
        kavro::ui::install(previousUi_);
        WindowFixture::TearDown();
    }
    QAction* item(const char* name) {
        QMenu* popup = window_->PopupMenu();
        // Emitting aboutToShow lets the popup bring its items up to date without opening. Fetch an
        // item again after a change of state; an unknown name gives null.
        emit popup->aboutToShow();
        return popup->findChild<QAction*>(name);
    }
    std::vector<std::pair<std::string, std::string>> texts() {
        std::vector<std::pair<std::string, std::string>> out;
        kavro::db::Table n = table().N.openAnother(kavro::db::OpenMode::ReadOnly);
        for (n.first(); !n.eof(); n.next())
            out.push_back({n.field("Typ_o").isNull() ? "" : n.field("Typ_o").asString(), n.field("Napis").asString()});
        return out;
    }

    kavro::ui::ScriptedUi ui_;
    kavro::ui::UserInterface* previousUi_ = nullptr;
    std::unique_ptr<Tmapa> window_;
    std::int32_t point_ = 0;
};

}  // namespace

TEST_F(LabelTextItems, ThePopupWritesTheLabelsOfTheHighlightedPoint) {
    MapController& c = window_->Controller();
    LabelTextCommands& l = window_->LabelTexts();
    int fontAsked = 0;
    l.ShowFontDialog = [&](LabelTextParameters& p) {
        ++fontAsked;
        p.Position = 1;
        return true;
    };
    // Number and Y are chosen, so two texts are expected, typed "p" and "y".
    l.ChooseFlags = [](int, int*, int*) { return kLabelNumber | kLabelY; };
    // Nothing is highlighted yet.
    EXPECT_FALSE(item("Wstawopis1")->isEnabled());
    c.HighlightElement(point_, 'p');
    QAction* insert = item("Wstawopis1");
    ASSERT_TRUE(insert->isEnabled());
    insert->trigger();
    // One font dialog covers both labels.
    EXPECT_EQ(fontAsked, 1);
    const auto t = texts();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].first, "p");
    EXPECT_EQ(t[1].first, "y");
    EXPECT_TRUE(ui_.shown().empty());
}

TEST_F(LabelTextItems, TheConstructionPagesWriteThroughTheWindow) {
    MapController& c = window_->Controller();
    window_->JobButtonClick("sbt21");
    ConstructionPanel& p = window_->Constructions().Panel();
    // Two boxes on and cb64 off must give exactly the two texts checked below, "p" and "x".
    p.SetChecked("cb61", true);
    p.SetChecked("cb64", false);
    p.SetChecked("cb62", true);
    c.HighlightElement(point_, 'p');
    // The panel's signal is emitted in place of a button click, so the window's own connection is
    // what gets tested.
    emit window_->PanelObl()->pageButton("sb21_w");
    auto t = texts();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].first, "p");
    EXPECT_EQ(t[1].first, "x");

    // The constructions' value labels go to the texts as free labels.
    ASSERT_TRUE(window_->Constructions().WriteConstructionLabel);
    window_->Constructions().WriteConstructionLabel({"12.50", 1.0, 2.0, 0, 2});
    t = texts();
    ASSERT_EQ(t.size(), 3u);
    // texts() turns an empty type field into "", which is how a label without a point element
    // reads.
    EXPECT_EQ(t[2], (std::pair<std::string, std::string>{"", "12.50"}));
}
