// The drawing popup of a shown map window: "nastepny punkt", "zakończ
// prostopadle" and "zakończ do czołówek" offered while an object is drawn,
// their dialogs answered as a user would, and the stored object consistent
// with the map.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "core/store/testsupport/mapconsistency.h"
#include "map/window/Tmapa.h"
#include "map/control/drawtool.h"
#include "map/control/fronts.h"
#include "map/window/frontsdialogwindow.h"
#include "map/control/tests/window_fixture.h"
#include "platform/ui/ui.h"

using namespace kavro::mapwindow;
using window_test::WindowFixture;

namespace {

// Draws objects by simulated clicks in a shown map window, finishes them through the drawing popup
// and compares the stored vertices with hand-computed positions. A test picks a tool, clicks
// vertices, queues the answer to a dialog with whenShown and only then triggers the item, because
// a modal dialog holds the triggering call until it closes. The result is read from the controller
// while drawing goes on and through storedChain once the object is stored. Messages go to the
// scripted interface instead of the screen.
template <class D>
void whenShown(std::function<void(D&)> act) {
    // A zero timer fires in the dialog's own event loop, when the dialog is already the active
    // modal widget. The action is captured by copy because whenShown has returned by then.
    QTimer::singleShot(0, [act] {
        auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        act(*d);
    });
}

// Counts opaque pure red only; blended shades are left out. A label without a picture has an image
// of height 0 and so gives 0.
int redPixels(const QLabel& preview) {
    const QImage image = preview.pixmap().toImage();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == qRgb(255, 0, 0);
    return n;
}

class FrontsPopup : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        previousUi_ = kavro::ui::install(&ui_);
        addLayer(1, 1, drawmap_test::kRed, drawmap_test::kThin);
        setLayerFlag(1, "Wybieralna", true);
        setLayerFlag(1, "Edytowalna", true);
        auto c = MapController::Create(list(), "T1", project(), windowOptions(), geometry(320, 240));
        ASSERT_TRUE(c);
        window_ = std::make_unique<Tmapa>(std::move(c));
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get(), 2000));
        MapController& m = window_->Controller();
        // At 0.01 per pixel with the origin at zero, column 50 and row 150 become X = -1.5 and Y =
        // 0.5: X falls as the row grows, Y rises with the column. The expected coordinates in the
        // tests rest on this view.
        m.SetView({0.01, 0, 0, 0});
        m.Settings().SnapFreeClicks = true;
    }
    void TearDown() override {
        if (window_) {
            // Checked before the reset, as the controller and its table are reached through the
            // window.
            const auto faults = kavro::store::testing::MapConsistencyFaults(window_->Controller().Table());
            EXPECT_TRUE(faults.empty()) << (faults.empty() ? "" : faults.front());
        }
        window_.reset();
        kavro::ui::install(previousUi_);
        WindowFixture::TearDown();
    }
    // Emits aboutToShow by hand, so the items are brought up to date without opening the popup.
    // Ask again after each click or tool change; an action fetched earlier may show the previous
    // state.
    QAction* item(const char* name) {
        QMenu* popup = window_->PopupMenu();
        emit popup->aboutToShow();
        return popup->findChild<QAction*>(name);
    }
    // Takes pixels, column first, and sends the whole sequence of move, press and release at one
    // spot.
    void click(int col, int row) {
        MapController& c = window_->Controller();
        c.MouseMove({MouseButton::Left, 0, col, row});
        c.MouseDown({MouseButton::Left, 0, col, row});
        c.MouseUp({MouseButton::Left, 0, col, row});
    }
    // The chain of the object stored last, as (X, Y).
    std::vector<MapPoint> storedChain() {
        kavro::db::Table o = table().O.openAnother(kavro::db::OpenMode::ReadOnly);
        std::int64_t first = 0;
        // Each row overwrites the value, so the last object wins; its Id is the row id of its
        // first vertex. An empty table leaves 0 and the chain comes back empty.
        for (o.first(); !o.eof(); o.next()) first = o.field("Id").asInteger();
        std::vector<MapPoint> out;
        kavro::db::Table l = table().L.openAnother(kavro::db::OpenMode::ReadOnly);
        // Follows Next from vertex to vertex. A closed ring stops on returning to its first
        // vertex, which is not added twice; an open chain stops at 0 or at a row that is not
        // found. The limit of 50 ends a damaged chain that loops without passing its start.
        for (std::int64_t id = first; id != 0 && out.size() < 50 && l.findRowId(id);) {
            out.push_back({l.field("x").asFloat(), l.field("y").asFloat()});
            id = l.field("Next").asInteger();
            if (id == first) break;
        }
        return out;
    }

    kavro::ui::ScriptedUi ui_;
    kavro::ui::UserInterface* previousUi_ = nullptr;
    std::unique_ptr<Tmapa> window_;
};

TEST_F(FrontsPopup, ItemsFollowTheToolAndTheVertices) {
    EXPECT_FALSE(item("nastepnypunkt1")->isVisible()) << "the select tool has none";
    window_->SetTool(MakeToolCode(tool::ClosedObject, 0));
    EXPECT_TRUE(item("nastepnypunkt1")->isVisible());
    // Under a drawing tool the item is visible from the start but stays disabled until there are
    // vertices.
    EXPECT_FALSE(item("nastepnypunkt1")->isEnabled());
    EXPECT_FALSE(item("zakocz_cz")->isEnabled());
    click(50, 150);
    click(50, 50);
    EXPECT_TRUE(item("nastepnypunkt1")->isEnabled());
    EXPECT_TRUE(item("zakocz_cz")->isEnabled());
    // Two vertices are enough for the next point and for the fronts; closing at right angles needs
    // the third.
    EXPECT_FALSE(item("zakocz3")->isEnabled());
    click(150, 50);
    EXPECT_TRUE(item("zakocz3")->isEnabled());
    window_->SetTool(MakeToolCode(tool::OpenObject, 0));
    click(50, 150);
    click(50, 50);
    EXPECT_TRUE(item("nastepnypunkt1")->isEnabled());
    EXPECT_FALSE(item("zakocz_cz")->isEnabled()) << "only closed objects close to fronts";
}

TEST_F(FrontsPopup, NextPointToTheRightThroughItsDialog) {
    window_->SetTool(MakeToolCode(tool::ClosedObject, 0));
    click(50, 150);  // (-1.5, 0.5)
    click(50, 50);   // (-0.5, 0.5)
    // A length of 0 is refused, the dialog stays; then 0.5 at a right angle.
    whenShown<TNextPointDialog>([](TNextPointDialog& d) {
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Kolejny punkt"));
        // Opened from "wprawo1", the dialog comes with direction index 1 already chosen, so only
        // the length is missing.
        EXPECT_EQ(d.Direction()->currentIndex(), 1);
        d.Confirm();
        EXPECT_TRUE(d.isVisible());
        d.Length()->setText("0.5");
        d.Confirm();
    });
    item("wprawo1")->trigger();
    MapController& c = window_->Controller();
    ASSERT_EQ(c.VertexCount, 3);
    // The last side runs north from (-1.5, 0.5) to (-0.5, 0.5). A right turn heads east, so X
    // stays and Y grows by the length: 0.5 + 0.5 = 1.0.
    EXPECT_NEAR(c.Drawing().Vertex(2).X, -0.5, 1e-9);
    EXPECT_NEAR(c.Drawing().Vertex(2).Y, 1.0, 1e-9);
    // Then the fronts: 1 and 0.5 over the base from (-0.5, 1.0) to (-1.5, 0.5).
    whenShown<TFrontsDialog>([](TFrontsDialog& d) {
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Zakończ do czołówek"));
        EXPECT_EQ(d.First()->text(), "0.00");
        EXPECT_EQ(redPixels(*d.Preview(0)), 0) << "blank until a field changes";
        EXPECT_EQ(redPixels(*d.Preview(1)), 0);
        d.First()->setText("0.1");
        d.Second()->setText("0.1");
        // The base is the root of 1² + 0.5², about 1.118. Fronts of 0.1 and 0.1 reach only 0.2 and
        // cannot meet; 1 and 0.5 reach 1.5 and can.
        d.Ok(0)->click();  // too short for the base
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(redPixels(*d.Preview(1)), 0) << "no corner, no picture";
        d.First()->setText("1");
        d.Second()->setText("0.5");
        EXPECT_GT(redPixels(*d.Preview(0)), 0);
        EXPECT_GT(redPixels(*d.Preview(1)), 0);
        d.Ok(1)->click();  // the corner on the right of the base
    });
    item("zakocz_cz")->trigger();
    // The single message belongs to the refused first attempt; the accepted one adds none.
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_EQ(ui_.shown()[0].message.text, "Za mała suma dlugości czołowek.");
    EXPECT_EQ(c.VertexCount, 0);
    const std::vector<MapPoint> l = storedChain();
    ASSERT_EQ(l.size(), 4u);
    // The corner is 1 from the last vertex and 0.5 from the first.
    EXPECT_NEAR(std::hypot(l[3].X - l[2].X, l[3].Y - l[2].Y), 1, 1e-9);
    // The first field is measured from the last vertex, the second from the first vertex. Swapping
    // them would put the corner elsewhere.
    EXPECT_NEAR(std::hypot(l[3].X - l[0].X, l[3].Y - l[0].Y), 0.5, 1e-9);
    // Right of the base from the first vertex to the last (X north, Y east).
    const double cross = (l[2].X - l[0].X) * (l[3].Y - l[0].Y) - (l[2].Y - l[0].Y) * (l[3].X - l[0].X);
    // The chosen corner is (-1.5, 1.0), giving 1 * 0.5 - 0.5 * 0 = 0.5. The other solution, (-1.1,
    // 0.2), gives -0.5, so the sign tells which button was honoured.
    EXPECT_GT(cross, 0);
}

TEST_F(FrontsPopup, PerpendicularClosingFromThePopup) {
    window_->SetTool(MakeToolCode(tool::ClosedObject, 0));
    click(50, 150);
    click(50, 50);
    click(150, 50);
    item("zakocz3")->trigger();
    EXPECT_EQ(window_->Controller().VertexCount, 0);
    const std::vector<MapPoint> l = storedChain();
    ASSERT_EQ(l.size(), 4u);
    // The clicks give (-1.5, 0.5), (-0.5, 0.5) and (-0.5, 1.5). The added corner takes X from the
    // first vertex and Y from the last, which makes the closing angles right ones.
    EXPECT_NEAR(l[3].X, -1.5, 1e-9);
    EXPECT_NEAR(l[3].Y, 1.5, 1e-9);
}

}  // namespace
