// "Kreator obiektów" from the map window: opened from the tool-window menu,
// Enter in its list field makes the object from the typed numbers, and
// without an editable layer it says so and writes nothing.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include "core/store/testsupport/mapconsistency.h"
#include "map/window/Tmapa.h"
#include "map/window/creatorwindow.h"
#include "map/control/tests/window_fixture.h"
#include "platform/ui/ui.h"

using namespace kavro::mapwindow;
using window_test::WindowFixture;

namespace {

// Drives the creator window with key presses and checks what lands in the object table. The
// fixture gives two layers and four numbered points on layer 1, but no editable layer, so a test
// that wants objects sets "Edytowalna" on layer 2 before openWindow. From there the typed list
// goes through Enter to the store, where objectKinds reads it back, while ui_ catches messages
// that would otherwise wait for a user.
class CreatorWindow : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        previousUi_ = kavro::ui::install(&ui_);
        addLayer(1, 1, drawmap_test::kRed, drawmap_test::kThin);
        addLayer(2, 1, drawmap_test::kRed, drawmap_test::kThin);
        setLayerFlag(1, "Wybieralna", true);
        // Points "1" .. "4" (the fixture numbers them from 1).
        addPoints({{20, 20}, {100, 20}, {100, 100}, {20, 100}}, 1);
    }
    void TearDown() override {
        // window_ stays null when a test stops before creating it. The check has to run while the
        // window lives, since the table is reached through the controller the window owns.
        if (window_) {
            const std::vector<std::string> f = kavro::store::testing::MapConsistencyFaults(window_->Controller().Table());
            EXPECT_TRUE(f.empty()) << (f.empty() ? "" : f.front());
        }
        // The window goes before the previous user interface returns, so a message during closing
        // still reaches ui_.
        window_.reset();
        kavro::ui::install(previousUi_);
        WindowFixture::TearDown();
    }
    void openWindow() {
        auto c = MapController::Create(list(), "T1", project(), windowOptions(), geometry(320, 240));
        ASSERT_TRUE(c);
        window_ = std::make_unique<Tmapa>(std::move(c));
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get(), 2000));
        QMenu* menu = window_->findChild<QMenu*>("mnu_fw");
        ASSERT_TRUE(menu);
        QAction* item = menu->findChild<QAction*>("mnu_fw_kreator");
        ASSERT_TRUE(item);
        item->trigger();
        ASSERT_TRUE(window_->CreatorWindow());
        ASSERT_TRUE(window_->CreatorWindow()->isVisible());
    }
    // Reads through a cursor of its own, in table order, which is why the tests can compare the
    // kinds with the order of the Enter presses.
    std::vector<std::string> objectKinds() {
        std::vector<std::string> out;
        kavro::db::Table o = table().O.openAnother(kavro::db::OpenMode::ReadOnly);
        for (o.first(); !o.eof(); o.next()) out.push_back(o.field("Typ").asString());
        return out;
    }

    kavro::ui::ScriptedUi ui_;
    kavro::ui::UserInterface* previousUi_ = nullptr;
    std::unique_ptr<Tmapa> window_;
};

}  // namespace

TEST_F(CreatorWindow, EnterMakesTheObjectOfTheToggleThatIsDown) {
    setLayerFlag(2, "Edytowalna", true);
    openWindow();
    Tfw_kre* w = window_->CreatorWindow();
    EXPECT_TRUE(w->Toggle('z')->isChecked());
    QLineEdit* list = w->List();
    // A range stands for its points, here 1, 2, 3 and 4; the later lists name single points
    // separated by spaces.
    list->setText("1-4");
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(objectKinds(), (std::vector<std::string>{"z"}));
    // The accepted text stays in the field fully selected, so typing the next list replaces it.
    EXPECT_EQ(list->selectedText(), "1-4") << "ready for the next list";
    w->Toggle('o')->click();
    list->setText("1 3");
    QTest::keyClick(list, Qt::Key_Return);
    w->Toggle('b')->click();
    list->setText("4 3 2");
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(objectKinds(), (std::vector<std::string>{"z", "o", "b"}));
    EXPECT_TRUE(ui_.shown().empty());
}

TEST_F(CreatorWindow, WithoutAnEditableLayerItSaysSo) {
    openWindow();
    QLineEdit* list = window_->CreatorWindow()->List();
    list->setText("1 2 3");
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_EQ(ui_.shown()[0].message.text, "Brak warstwy edytowalnej!");
    EXPECT_EQ(ui_.shown()[0].message.buttons, (std::vector<kavro::ui::Button>{kavro::ui::Button::Yes}));
    EXPECT_TRUE(objectKinds().empty());
}

TEST_F(CreatorWindow, ATooLongListIsRefusedWithAMessage) {
    setLayerFlag(2, "Edytowalna", true);
    openWindow();
    QLineEdit* list = window_->CreatorWindow()->List();
    // Layer 2 is editable here, so the single message cannot be the one about a missing editable
    // layer. Only points 1 to 4 exist, while the range spans two million numbers.
    list->setText("1-2000000");
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_TRUE(objectKinds().empty());
}
