// "Wypełnij obiekt" > "schody" from the map window's popup: the dialog opens
// for the highlighted outline, previews the steps and stores them as one
// object of lines on the editable layer.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "core/store/testsupport/mapconsistency.h"
#include "map/control/tests/window_fixture.h"
#include "map/window/Tmapa.h"
#include "map/window/stairsdialogwindow.h"
#include "platform/ui/ui.h"

using namespace kavro::mapwindow;
using window_test::WindowFixture;

namespace {

// Posted before the action is triggered, so that it runs inside the dialog's event loop. The
// callback has to close the dialog, because trigger() returns only after that.
void whenStairsShown(std::function<void(Tsch_frm&)> act) {
    QTimer::singleShot(0, [act] {
        auto* d = qobject_cast<Tsch_frm*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        act(*d);
    });
}

// Any pixel that is not pure white counts, so the outline is included. Only comparisons between
// two pictures of the same outline tell something about the steps.
int stairsInk(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) != qRgb(255, 255, 255);
    return n;
}

// Holds one outline that steps can cross and one short line that they cannot. Ids above that of
// the line mark what a test has stored.
class StairsPopup : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        previousUi_ = kavro::ui::install(&ui_);
        addLayer(1, 1, drawmap_test::kRed, drawmap_test::kThin);
        setLayerFlag(1, "Wybieralna", true);
        setLayerFlag(1, "Edytowalna", true);
        outline_ = addObject('z', 1, {{0, 0}, {0, 1000}, {400, 1000}, {400, 0}});
        // Has to stay the last object added, since newObjects() compares ids with line_. Its two
        // points are only 2 units apart, against 400 by 1000 for the outline.
        line_ = addObject('o', 1, {{10, 10}, {10, 12}});
        auto c = MapController::Create(list(), "T1", project(), windowOptions(), geometry(320, 240));
        ASSERT_TRUE(c);
        window_ = std::make_unique<Tmapa>(std::move(c));
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get(), 2000));
    }
    void TearDown() override {
        // Checked while the window still exists, as the table is reached through it; the pointer
        // is empty if SetUp failed before creating it.
        if (window_) {
            const auto faults = kavro::store::testing::MapConsistencyFaults(window_->Controller().Table());
            std::string all;
            for (const std::string& f : faults) all += f + "\n";
            EXPECT_EQ(all, "");
        }
        window_.reset();
        // ui_ is a member of the fixture and must not stay installed after it is gone.
        kavro::ui::install(previousUi_);
        WindowFixture::TearDown();
    }
    QAction* item(const char* name) {
        QMenu* popup = window_->PopupMenu();
        // Sent by hand because the popup is not opened; the items' enabled state is read
        // afterwards.
        emit popup->aboutToShow();
        return popup->findChild<QAction*>(name);
    }
    // Kinds and vertex counts of the objects made after the fixture's.
    std::vector<std::pair<std::string, int>> newObjects() {
        std::vector<std::pair<std::string, int>> out;
        kavro::db::Table o = table().O.openAnother(kavro::db::OpenMode::ReadOnly);
        for (o.first(); o.hasCurrent();) {
            const std::int32_t id = static_cast<std::int32_t>(o.field("Id_o").asInteger());
            if (id > line_) {
                const std::string typ = o.field("Typ").asString();
                const bool loaded = table().LoadObject(id, static_cast<std::int32_t>(o.field("Id").asInteger()), typ[0]);
                // A count of -1 marks an object that is listed but could not be loaded.
                out.emplace_back(typ, loaded ? table().VertexCount : -1);
                // The loaded vertices sit in the table object shared with the window, so the count
                // is cleared after each reading.
                table().VertexCount = 0;
            }
            o.next();
            if (o.eof()) break;
        }
        return out;
    }

    kavro::ui::ScriptedUi ui_;
    kavro::ui::UserInterface* previousUi_ = nullptr;
    std::unique_ptr<Tmapa> window_;
    std::int32_t outline_ = 0, line_ = 0;
};

}  // namespace

TEST_F(StairsPopup, TheStepsChosenInTheDialogGoIntoTheMapAsOneObject) {
    window_->Controller().HighlightElement(outline_, 'z');
    ASSERT_TRUE(item("schody1")->isEnabled());
    std::size_t steps = 0;
    whenStairsShown([&](Tsch_frm& d) {
        const int ink = stairsInk(d.Preview()->pixmap().toImage());
        EXPECT_GT(ink, 0);
        // Changing the count has to redraw the preview at once, without a further click.
        d.Count()->setCurrentText("3");
        EXPECT_LT(stairsInk(d.Preview()->pixmap().toImage()), ink) << "fewer steps drawn";
        QTest::mouseClick(d.findChild<QPushButton*>("OKBtn"), Qt::LeftButton);
        // If OK was refused, the dialog is closed here, so the test fails on the counts below
        // instead of waiting for ever.
        if (d.isVisible()) d.reject();
    });
    const std::uint64_t redraws = window_->Controller().RedrawCount();
    item("schody1")->trigger();
    EXPECT_TRUE(ui_.shown().empty());
    const auto made = newObjects();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].first, "w");
    // Each step is a line with two ends: 6 vertices make 3 steps.
    steps = static_cast<std::size_t>(made[0].second) / 2;
    EXPECT_EQ(steps, 3u);
    EXPECT_GT(window_->Controller().RedrawCount(), redraws);
}

// Two refusals with different outcomes: steps that cross nothing leave the dialog open for another
// try, while a missing editable layer keeps it from opening at all.
TEST_F(StairsPopup, NoStepNoEditableLayerAndNoOutlineStoreNothing) {
    // Two points one beside the other: no line crosses a second side.
    window_->Controller().HighlightElement(line_, 'o');
    whenStairsShown([&](Tsch_frm& d) {
        QTest::mouseClick(d.findChild<QPushButton*>("OKBtn"), Qt::LeftButton);
        EXPECT_TRUE(d.isVisible()) << "the dialog stays open";
        // Comes before the fatal assertion, which would otherwise leave the callback with the
        // dialog still open.
        d.reject();
        ASSERT_EQ(ui_.shown().size(), 1u);
        EXPECT_EQ(ui_.shown()[0].message.text, "Żadna linia schodów nie przecina obiektu: nic nie zapisano.");
    });
    item("schody1")->trigger();
    EXPECT_TRUE(newObjects().empty());

    setLayerFlag(1, "Edytowalna", false);
    window_->Controller().UpdateEditableLayerInfo();
    // The outline could take steps, so only the missing editable layer can disable the item.
    window_->Controller().HighlightElement(outline_, 'z');
    EXPECT_FALSE(item("schody1")->isEnabled());
    // Layer 0 stands for no editable layer. The call goes past the disabled menu item and has to
    // refuse by itself.
    ShowStairsDialog(window_.get(), window_->Controller(), outline_, 0);
    // The first message is the one from the line without steps above.
    ASSERT_EQ(ui_.shown().size(), 2u);
    EXPECT_EQ(ui_.shown()[1].message.text, "Nie ma warstwy edytowalnej");
    EXPECT_TRUE(newObjects().empty());
}
