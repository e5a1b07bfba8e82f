// The leader items of the map window's popup: offered on a highlighted
// text, "Wstaw odnośnik" starts the leader tool whose click on the image
// stores it, "Usuń odnośnik" takes it away again.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTest>

#include "core/store/testsupport/mapconsistency.h"
#include "map/window/Tmapa.h"
#include "map/control/leaders.h"
#include "map/control/tests/window_fixture.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "platform/ui/ui.h"

using namespace kavro::mapwindow;
using window_test::WindowFixture;

namespace {

// Runs the popup's leader items in a real Tmapa over one editable layer with a single text. SetUp
// installs a scripted UI, and TearDown checks the table before it takes the window down.
class LeaderItems : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        previousUi_ = kavro::ui::install(&ui_);
        addLayer(1, 1, drawmap_test::kRed, drawmap_test::kThin);
        setLayerFlag(1, "Wybieralna", true);
        setLayerFlag(1, "Edytowalna", true);
        text_ = addText(1, {60, 60}, "Dom");
        auto c = MapController::Create(list(), "T1", project(), windowOptions(), geometry(320, 240));
        ASSERT_TRUE(c);
        window_ = std::make_unique<Tmapa>(std::move(c));
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get(), 2000));
    }
    void TearDown() override {
        // The window is missing if an assertion in SetUp failed, because TearDown runs even then.
        if (window_) {
            const std::vector<std::string> f = kavro::store::testing::MapConsistencyFaults(window_->Controller().Table());
            EXPECT_TRUE(f.empty()) << (f.empty() ? "" : f.front());
        }
        // The window goes while the scripted UI is still installed. The previous UI must come back
        // afterwards, or the global pointer would outlive the fixture's member.
        window_.reset();
        kavro::ui::install(previousUi_);
        WindowFixture::TearDown();
    }
    QAction* item(const char* name) {
        QMenu* popup = window_->PopupMenu();
        // The signal brings the items up to date without opening the menu, so an item must be
        // fetched again after each change of state. An unknown name gives null.
        emit popup->aboutToShow();
        return popup->findChild<QAction*>(name);
    }
    int leaderCount() {
        // A second, read-only cursor leaves the position of the map's own table alone.
        kavro::db::Table o = table().O.openAnother(kavro::db::OpenMode::ReadOnly);
        int n = 0;
        for (o.first(); !o.eof(); o.next()) n += o.field("Typ").asString() == "S";
        return n;
    }

    // Hides the ui_ inherited from the base fixture; this is the one the window talks to.
    kavro::ui::ScriptedUi ui_;
    kavro::ui::UserInterface* previousUi_ = nullptr;
    std::unique_ptr<Tmapa> window_;
    std::int32_t text_ = 0;
};

}  // namespace

TEST_F(LeaderItems, InsertAndRemoveFromThePopup) {
    MapController& c = window_->Controller();
    EXPECT_FALSE(item("Wstawodnonik1")->isVisible()) << "nothing highlighted";
    c.HighlightElement(text_, 'n');
    ASSERT_TRUE(item("Wstawodnonik1")->isVisible());
    EXPECT_TRUE(item("Wstawodnonik1")->isEnabled());
    EXPECT_FALSE(item("Usuodnonik1")->isEnabled()) << "no leader yet";
    QAction* kind2 = item("Wstawodnonik1_2");
    ASSERT_TRUE(kind2);
    // The action carries the leader kind as its data, matching the suffix of its name.
    EXPECT_EQ(kind2->data().toInt(), 2);
    kind2->trigger();
    ASSERT_EQ(c.CurrentTool(), tool::Leader);
    QTest::mouseClick(window_->Im(), Qt::LeftButton, {}, QPoint(200, 150));
    // The tool serves one click: it stores the leader and gives way to the select tool.
    EXPECT_EQ(c.CurrentTool(), tool::Select);
    EXPECT_EQ(leaderCount(), 1);

    // The text is highlighted again because the remove item depends on the highlighted text having
    // a leader.
    c.HighlightElement(text_, 'n');
    QAction* remove = item("Usuodnonik1");
    ASSERT_TRUE(remove->isEnabled());
    remove->trigger();
    EXPECT_EQ(leaderCount(), 0);
    // Neither inserting nor removing a leader asks a question or shows a message.
    EXPECT_TRUE(ui_.shown().empty());
}
