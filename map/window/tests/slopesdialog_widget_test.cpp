// "Wypełnij obiekt" > "skarpy" and "ściana oporowa" from the map window's
// popup: the dialog opens for the highlighted outline, previews the strokes
// and stores them on the editable layer, where the reopened map still has
// them.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cmath>
#include <functional>

#include "core/edits/objectedits.h"
#include "core/edits/slopes.h"
#include "core/store/testsupport/mapconsistency.h"
#include "map/control/tests/window_fixture.h"
#include "map/window/Tmapa.h"
#include "map/window/slopesdialogwindow.h"
#include "platform/ui/ui.h"

using namespace kavro::mapwindow;
using window_test::WindowFixture;

namespace {

// Has to be called before the action is triggered: the modal dialog holds trigger() until it
// closes, and the zero timer fires in the dialog's own event loop. The callback may capture the
// test's locals by reference, since it runs while trigger() is still on the stack. It also has to
// close the dialog, or the test does not go on.
void whenHachuresShown(std::function<void(HachureDialog&)> act) {
    QTimer::singleShot(0, [act] {
        auto* d = qobject_cast<HachureDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        act(*d);
    });
}

// Counts exact matches only, so pixels blended with the background are left out.
int hachureInk(const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == colour;
    return n;
}

// The first and last column with ink.
std::pair<int, int> hachureInkColumns(const QImage& image) {
    // Both stay -1 on a picture that is white throughout.
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                if (first < 0) first = x;
                // Columns are visited from left to right, so the last assignment is the rightmost
                // column with ink. One such pixel settles a column, hence the break.
                last = x;
                break;
            }
    return {first, last};
}

void clickNamed(QWidget& d, const char* name) {
    auto* b = d.findChild<QAbstractButton*>(name);
    // A fatal assertion leaves only this helper; the calling test carries on after it.
    ASSERT_NE(b, nullptr) << name;
    QTest::mouseClick(b, Qt::LeftButton);
}

// Each test highlights an outline, opens the dialog from the popup and then compares the stored
// objects with the state left by SetUp. Messages go to ui_ instead of the screen, so a test can
// check both their wording and their absence.
class SlopesPopup : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // The interface replaced here is kept, because ui_ dies with the fixture and TearDown has
        // to put the former one back.
        previousUi_ = kavro::ui::install(&ui_);
        addLayer(1, 1, drawmap_test::kRed, drawmap_test::kThin);
        setLayerFlag(1, "Wybieralna", true);
        setLayerFlag(1, "Edytowalna", true);
        // The refusal test passes this layer to the dialogs as their target; strokes may not be
        // stored on it.
        addLayer(2, 2, drawmap_test::kRed, drawmap_test::kThin, "d");
        // 10 m north-south by 4 m east-west (X = -10 ... 0, Y = 0 ... 4).
        outline_ = addObject('z', 1, {{0, 0}, {0, 1000}, {400, 1000}, {400, 0}});
        // 600 vertices round a circle of radius 20 m.
        std::vector<drawmap_test::Px> round;
        // The last vertex is k = 599, one step short of the first, so the ring closes without a
        // repeated point.
        for (int k = 0; k < 600; ++k)
            round.push_back({3000 + 2000 * std::cos(2 * M_PI * k / 600), 6000 + 2000 * std::sin(2 * M_PI * k / 600)});
        circle_ = addObject('z', 1, round);
        // Must hold the id of the object added last: newObjects() takes any higher id as made by
        // the test.
        last_ = circle_;
        openWindow();
    }
    void openWindow() {
        auto c = MapController::Create(list(), "T1", project(), windowOptions(), geometry(320, 240));
        ASSERT_TRUE(c);
        window_ = std::make_unique<Tmapa>(std::move(c));
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get(), 2000));
    }
    // The window closed and the table released, then both opened again.
    void reopen() {
        // The window goes first, as its controller works on the table. The ids in outline_ and
        // last_ are kept, so newObjects() draws the same border between old and new after the map
        // is opened again.
        window_.reset();
        table_.reset();
        list_.reset();
        table_ = std::make_unique<ScopedTable>(list(), "T1");
        ASSERT_TRUE(*table_);
        openWindow();
    }
    void TearDown() override {
        // The window is missing if SetUp stopped early. Otherwise the check has to come before the
        // reset, since the table is reached through the window's controller; it runs after every
        // test here, whatever that test stored.
        if (window_) {
            const auto faults = kavro::store::testing::MapConsistencyFaults(window_->Controller().Table());
            std::string all;
            for (const std::string& f : faults) all += f + "\n";
            EXPECT_EQ(all, "");
        }
        window_.reset();
        kavro::ui::install(previousUi_);
        WindowFixture::TearDown();
    }
    QAction* item(const char* name) {
        QMenu* popup = window_->PopupMenu();
        // The popup is never really shown, so the signal is sent by hand to bring the items'
        // enabled state up to date with the current highlight and layer.
        emit popup->aboutToShow();
        return popup->findChild<QAction*>(name);
    }
    struct Made {
        std::string typ;
        // Set to -1 when the object's row exists but its vertices could not be loaded.
        int vertices = 0;
        std::int32_t layer = 0, lineType = 0;
    };
    // The objects made after the fixture's.
    std::vector<Made> newObjects() {
        std::vector<Made> out;
        // The walk has a cursor of its own, so its place does not depend on what LoadObject does
        // with the table in between.
        kavro::db::Table o = table().O.openAnother(kavro::db::OpenMode::ReadOnly);
        for (o.first(); o.hasCurrent();) {
            const std::int32_t id = static_cast<std::int32_t>(o.field("Id_o").asInteger());
            if (id > last_) {
                Made m;
                m.typ = o.field("Typ").asString();
                m.layer = static_cast<std::int32_t>(o.field("Warstwa").asInteger());
                m.lineType = static_cast<std::int32_t>(o.field("Typ_l").asInteger());
                const bool loaded = table().LoadObject(id, static_cast<std::int32_t>(o.field("Id").asInteger()), m.typ[0]);
                m.vertices = loaded ? table().VertexCount : -1;
                // LoadObject leaves its vertices in the shared table object; the count is cleared
                // so that none stay behind for the code that runs next.
                table().VertexCount = 0;
                out.push_back(m);
            }
            o.next();
            if (o.eof()) break;
        }
        return out;
    }

    kavro::ui::ScriptedUi ui_;
    kavro::ui::UserInterface* previousUi_ = nullptr;
    std::unique_ptr<Tmapa> window_;
    std::int32_t outline_ = 0, circle_ = 0, last_ = 0;
};

}  // namespace

// Follows one object from the dialog to the reopened map. The spacing is in millimetres on the
// map: 2.0 at 1:500 is 1 m on the ground.
TEST_F(SlopesPopup, TheHachuresChosenInTheDialogGoIntoTheMapAndStayThere) {
    ASSERT_EQ(window_->Controller().Table().MapScale, 500);
    window_->Controller().HighlightElement(outline_, 'z');
    ASSERT_TRUE(item("skarpy1")->isEnabled());
    whenHachuresShown([&](HachureDialog& d) {
        EXPECT_EQ(d.objectName(), "Tskarpy");
        EXPECT_EQ(d.windowTitle(), "Skarpy");
        // The farthest corners, the default spacing of 80 * 2000 / (28 * 500).
        EXPECT_EQ(d.StartNumber()->text(), "1");
        // Both diagonals of the 10 by 4 m rectangle are about 10.8 m long, so this also fixes
        // which of two equal pairs is proposed: 1 and 3, not 2 and 4.
        EXPECT_EQ(d.EndNumber()->text(), "3");
        EXPECT_EQ(d.Spacing()->currentText(), "5.5");
        const QImage before = d.Preview()->pixmap().toImage();
        EXPECT_GT(hachureInk(before, qRgb(255, 0, 0)), 0) << "the top edge in red";
        // Taken at the spacing of 5.5, to be compared with the denser strokes at 2.0.
        const int black = hachureInk(before, qRgb(0, 0, 0));
        d.Spacing()->setCurrentText("2.0");
        EXPECT_GT(hachureInk(d.Preview()->pixmap().toImage(), qRgb(0, 0, 0)), black) << "more strokes drawn";
        d.Pattern()->setCurrentIndex(0);
        clickNamed(d, "OKBtn");
        EXPECT_FALSE(d.isVisible());
    });
    const std::uint64_t redraws = window_->Controller().RedrawCount();
    item("skarpy1")->trigger();
    EXPECT_TRUE(ui_.shown().empty());
    auto made = newObjects();
    ASSERT_EQ(made.size(), 1u);
    // With this type all the strokes share one object, two vertices to a stroke.
    EXPECT_EQ(made[0].typ, "w");
    EXPECT_EQ(made[0].layer, 1);
    EXPECT_EQ(made[0].lineType, 1);
    // The top edge from vertex 1 to 3 is 14 m: 14 strokes of 1 m spacing.
    EXPECT_EQ(made[0].vertices, 28);
    EXPECT_GT(window_->Controller().RedrawCount(), redraws);

    // Reading again from a newly opened table shows that the strokes were stored and not merely
    // held in memory.
    reopen();
    made = newObjects();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].typ, "w");
    EXPECT_EQ(made[0].vertices, 28);
}

TEST_F(SlopesPopup, StartEqualToEndRunsRoundAnOutlineOfAnyLength) {
    window_->Controller().HighlightElement(circle_, 'z');
    whenHachuresShown([&](HachureDialog& d) {
        const int reds = hachureInk(d.Preview()->pixmap().toImage(), qRgb(255, 0, 0));
        // The end vertex stepped back onto the start: the whole outline is
        // the top edge.
        EXPECT_NE(d.StartNumber()->text(), d.EndNumber()->text());
        // The end starts about half way round, some 300 steps from the start. The limit of 600 is
        // one full turn, so the loop ends even if the two numbers never meet, and the assertion
        // below reports it.
        for (int k = 0; k < 600 && d.StartNumber()->text() != d.EndNumber()->text(); ++k) clickNamed(d, "SpinButton2Down");
        ASSERT_EQ(d.StartNumber()->text(), d.EndNumber()->text());
        EXPECT_GT(hachureInk(d.Preview()->pixmap().toImage(), qRgb(255, 0, 0)), reds);
        // At 1:500 this is 5 m on the ground.
        d.Spacing()->setCurrentText("10");
        d.Pattern()->setCurrentIndex(3);
        clickNamed(d, "OKBtn");
    });
    item("skarpy1")->trigger();
    const auto made = newObjects();
    ASSERT_EQ(made.size(), 1u);
    // 5 m apart round 125.7 m: 25 places, groups of three.
    EXPECT_EQ(made[0].vertices, 2 * 3 * 25);
}

// Each pair of opposite buttons has to restore the very same picture, pixel for pixel, so a
// rounding error left over from zooming or panning would show.
TEST_F(SlopesPopup, ThePreviewZoomsAndPansWithoutChangingTheStrokes) {
    window_->Controller().HighlightElement(outline_, 'z');
    whenHachuresShown([&](HachureDialog& d) {
        const QImage fitted = d.Preview()->pixmap().toImage();
        // The outline is 4 m wide and 10 m high: 22.5 pixels a metre fit the
        // height, so it stands 90 pixels wide in the middle.
        const auto [left0, right0] = hachureInkColumns(fitted);
        EXPECT_NEAR(right0 - left0, 90, 3);
        EXPECT_NEAR((left0 + right0) / 2.0, 122, 2);
        clickNamed(d, "zoom");
        const auto [left1, right1] = hachureInkColumns(d.Preview()->pixmap().toImage());
        // 90 pixels times 1.5 is 135.
        EXPECT_NEAR(right1 - left1, 135, 3) << "half as large again";
        clickNamed(d, "unzoom");
        EXPECT_EQ(d.Preview()->pixmap().toImage(), fitted);
        // A tenth of the outline's width to the right, and back.
        clickNamed(d, "left");
        // A tenth of 90 pixels is 9. The button named "left" moves the drawing to the right.
        EXPECT_NEAR(hachureInkColumns(d.Preview()->pixmap().toImage()).first - left0, 9, 1.5);
        clickNamed(d, "right");
        EXPECT_EQ(d.Preview()->pixmap().toImage(), fitted);
        clickNamed(d, "up");
        EXPECT_NE(d.Preview()->pixmap().toImage(), fitted);
        clickNamed(d, "down");
        EXPECT_EQ(d.Preview()->pixmap().toImage(), fitted);
        clickNamed(d, "CancelBtn");
    });
    item("skarpy1")->trigger();
    EXPECT_TRUE(newObjects().empty());
}

// Unlike the slopes, each stroke becomes an object of its own here.
TEST_F(SlopesPopup, RetainingWallAsSeparateLinesWithACommaInTheSpacing) {
    window_->Controller().HighlightElement(outline_, 'z');
    ASSERT_TRUE(item("cianaoporowa1")->isEnabled());
    std::size_t strokes = 0;
    whenHachuresShown([&](HachureDialog& d) {
        EXPECT_EQ(d.objectName(), "TSciana_oporowa");
        EXPECT_EQ(d.Pattern(), nullptr);
        // The comma has to be read as a decimal point: the number of objects is compared below
        // with the strokes computed for 1.0.
        d.Spacing()->setCurrentText("1,0");
        QTest::mouseClick(d.SingleLines(), Qt::LeftButton);
        ASSERT_TRUE(d.SingleLines()->isChecked());
        clickNamed(d, "OKBtn");
    });
    item("cianaoporowa1")->trigger();
    const std::vector<kavro::edits::PlanePoint> ring = kavro::edits::HachureRing(kavro::edits::FillOutline(table(), outline_));
    // The dialog counts vertices from 1 and this function from 0, so 0 and 2 are its vertices 1
    // and 3.
    strokes = kavro::edits::RetainingWallStrokes(ring, 0, 2, 1.0, 500).size();
    // Keeps the comparison below from holding on an empty or nearly empty result.
    ASSERT_GT(strokes, 10u);
    const auto made = newObjects();
    ASSERT_EQ(made.size(), strokes);
    for (const Made& m : made) {
        EXPECT_EQ(m.typ, "l");
        EXPECT_EQ(m.layer, 1);
    }
    reopen();
    EXPECT_EQ(newObjects().size(), strokes);
}

// Two kinds of ending are kept apart: closing without strokes is silent, while an unsuitable
// target layer gives a message.
TEST_F(SlopesPopup, RefusalsCancelAndASpacingThatIsNoNumberStoreNothing) {
    window_->Controller().HighlightElement(outline_, 'z');
    whenHachuresShown([&](HachureDialog& d) {
        d.Spacing()->setCurrentText("abc");
        EXPECT_GT(hachureInk(d.Preview()->pixmap().toImage(), qRgb(255, 0, 0)), 0) << "the top edge still drawn";
        clickNamed(d, "OKBtn");
        EXPECT_FALSE(d.isVisible()) << "OK without strokes only closes";
    });
    item("skarpy1")->trigger();
    whenHachuresShown([&](HachureDialog& d) { clickNamed(d, "CancelBtn"); });
    item("cianaoporowa1")->trigger();
    EXPECT_TRUE(newObjects().empty());
    EXPECT_TRUE(ui_.shown().empty());

    // Called directly, with the target layer as the last argument: 2 is the layer that may not
    // take strokes and 0 stands for no editable layer. No callback is posted, as each call has to
    // return without opening a dialog.
    ShowSlopesDialog(window_.get(), window_->Controller(), outline_, 2);
    ShowRetainingWallDialog(window_.get(), window_->Controller(), outline_, 2);
    ShowSlopesDialog(window_.get(), window_->Controller(), outline_, 0);
    ASSERT_EQ(ui_.shown().size(), 3u);
    EXPECT_EQ(ui_.shown()[0].message.text,
              "Skarpy nie można zapisać na warstwie działek lub użytków.\nZmień warstwę edytowalną");
    EXPECT_EQ(ui_.shown()[1].message.text,
              "Ściany oporowej nie można zapisać na warstwie działek lub użytków.\nZmień warstwę edytowalną");
    EXPECT_EQ(ui_.shown()[2].message.text, "Nie ma warstwy edytowalnej");
    // A missing object opens nothing and says nothing.
    ShowSlopesDialog(window_.get(), window_->Controller(), 9999, 1);
    EXPECT_EQ(ui_.shown().size(), 3u);
    EXPECT_TRUE(newObjects().empty());

    setLayerFlag(1, "Edytowalna", false);
    window_->Controller().UpdateEditableLayerInfo();
    // Highlighted anew, so that the items are disabled for want of an editable layer and not for
    // want of an outline.
    window_->Controller().HighlightElement(outline_, 'z');
    EXPECT_FALSE(item("skarpy1")->isEnabled());
    EXPECT_FALSE(item("cianaoporowa1")->isEnabled());
}
