// The dialogs "Promień" and "Kąt obrotu": the circle tool's popup item
// "Promień" completes the circle at the typed radius, and the rotation
// command of the map window turns the view by a whole number of degrees.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>
#include <numbers>

#include "core/store/testsupport/mapconsistency.h"
#include "map/window/Tmapa.h"
#include "map/control/drawtool.h"
#include "map/window/radiusdialog.h"
#include "map/window/radiusdialogwindow.h"
#include "map/control/tests/window_fixture.h"
#include "platform/ui/ui.h"

using namespace kavro::mapwindow;
using window_test::WindowFixture;

namespace {

// act must end the dialog itself, by reject() or by a Confirm() that is accepted; the call that
// opened it returns only then. As the timer fires once, each opening needs its own whenShown
// beforehand.
template <class D>
void whenShown(std::function<void(D&)> act) {
    QTimer::singleShot(0, [act] {
        auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        act(*d);
    });
}

// Tests the two forms without any window: text goes in, and a number in metres or degrees comes
// out.
TEST(RadiusAndRotationForms, UnitsAndWholeDegrees) {
    struct RadiusCase {
        const char* text;
        bool mm;
        // With mm set the radius is value * scale / 1000, so "2,5" at 1:1000 gives 2.5 m; the
        // comma is read as the decimal sign. Without it the scale plays no part. Text that is no
        // number gives 0, not an error.
        double scale, metres;
    } radii[] = {
        {"2", true, 500, 1},   // 2 mm on the map at 1:500
        {"2", false, 500, 2},  // terrain metres as typed
        {"2,5", true, 1000, 2.5},
        {"", false, 500, 0},   // nothing typed: no radius
        {"abc", true, 500, 0},
    };
    for (const RadiusCase& c : radii) {
        RadiusForm f(c.scale);
        EXPECT_FALSE(f.MapMillimetres) << "m (teren) at first";
        f.Value = c.text;
        f.MapMillimetres = c.mm;
        EXPECT_DOUBLE_EQ(f.Radius(), c.metres) << c.text;
    }
    struct AngleCase {
        const char* text;
        bool ok;
        // Blanks around the number and a leading sign are accepted. A decimal point, an exponent
        // and a value beyond the 32-bit range, such as 99999999999, are refused. degrees is not
        // looked at when ok is false.
        double degrees;
    } angles[] = {{"12", true, 12}, {"12.5", false, 0}, {" -30 ", true, -30}, {"+7", true, 7},
                  {"", false, 0},   {"1e2", false, 0},  {"99999999999", false, 0}};
    for (const AngleCase& c : angles) {
        RotationForm f(0);
        f.Text = c.text;
        // 99 is a marker: after a refusal it must still be there, which shows that Accept leaves
        // its argument alone unless it succeeds.
        double d = 99;
        EXPECT_EQ(f.Accept(d), c.ok) << c.text;
        EXPECT_EQ(d, c.ok ? c.degrees : 99) << c.text;
    }
    // The prefilled text may thus be one that Accept refuses, as "12.5" is above.
    EXPECT_EQ(RotationForm(12.5).Text, "12.5") << "a fractional angle is shown as it is";
}

class RadiusWindow : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        previousUi_ = kavro::ui::install(&ui_);
        addLayer(1, 1, drawmap_test::kRed, drawmap_test::kThin);
        setLayerFlag(1, "Wybieralna", true);
        setLayerFlag(1, "Edytowalna", true);
        // The scale 1:500 is what turns the typed 2 mm into a radius of 1 m in the circle test.
        table().SetMapScale(500);
        auto c = MapController::Create(list(), "T1", project(), windowOptions(), geometry(320, 240));
        ASSERT_TRUE(c);
        window_ = std::make_unique<Tmapa>(std::move(c));
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get(), 2000));
        MapController& m = window_->Controller();
        m.SetView({0.01, 0, 0, 0});
        m.Settings().SnapFreeClicks = true;
    }
    // Consistency is checked before the window goes, as the table belongs to its controller. Only
    // the first fault is printed.
    void TearDown() override {
        if (window_) {
            const auto faults = kavro::store::testing::MapConsistencyFaults(window_->Controller().Table());
            EXPECT_TRUE(faults.empty()) << (faults.empty() ? "" : faults.front());
        }
        window_.reset();
        kavro::ui::install(previousUi_);
        WindowFixture::TearDown();
    }
    // Emitting aboutToShow brings the items up to date, so ask for the item again after each
    // change of tool or vertex instead of keeping an earlier answer.
    QAction* item(const char* name) {
        QMenu* popup = window_->PopupMenu();
        emit popup->aboutToShow();
        return popup->findChild<QAction*>(name);
    }
    // SetUp adds no objects, so this is the number of circles, Typ "e", that the test itself has
    // drawn.
    int circles() {
        kavro::db::Table o = table().O.openAnother(kavro::db::OpenMode::ReadOnly);
        int n = 0;
        for (o.first(); !o.eof(); o.next()) n += o.field("Typ").asString() == "e";
        return n;
    }

    kavro::ui::ScriptedUi ui_;
    kavro::ui::UserInterface* previousUi_ = nullptr;
    std::unique_ptr<Tmapa> window_;
};

// Follows the item through its states: hidden without the circle tool, visible but disabled before
// a centre is set, enabled after the first vertex.
TEST_F(RadiusWindow, CirclePopupTakesTheRadiusInMapMillimetres) {
    EXPECT_FALSE(item("Promie1")->isVisible()) << "only the circle tool has it";
    window_->SetTool(MakeToolCode(tool::Circle, 0));
    ASSERT_TRUE(item("Promie1")->isVisible());
    EXPECT_FALSE(item("Promie1")->isEnabled()) << "no centre yet";
    MapController& c = window_->Controller();
    // Move, press and release at one pixel make a click that sets the centre as the first vertex.
    c.MouseMove({MouseButton::Left, 0, 100, 100});
    c.MouseDown({MouseButton::Left, 0, 100, 100});
    c.MouseUp({MouseButton::Left, 0, 100, 100});
    ASSERT_EQ(c.VertexCount, 1);
    // The centre is read back from the drawing instead of being worked out from pixel (100, 100),
    // so the check holds wherever snapping puts the vertex.
    const double cx = c.Drawing().Vertex(0).X, cy = c.Drawing().Vertex(0).Y;
    ASSERT_TRUE(item("Promie1")->isEnabled());

    // Cancel: no radius, the centre stays.
    whenShown<Tpromien>([](Tpromien& d) {
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Promień"));
        EXPECT_TRUE(d.TerrainMetres()->isChecked());
        EXPECT_TRUE(d.Field()->text().isEmpty()) << "not filled from the radius passed";
        d.reject();
    });
    item("Promie1")->trigger();
    EXPECT_EQ(c.VertexCount, 1);
    EXPECT_EQ(circles(), 0);

    whenShown<Tpromien>([](Tpromien& d) {
        // The unit is switched after the text is entered; Confirm has to read both as they stand
        // at that moment, 2 and millimetres.
        d.Field()->setText("2");
        d.MapMillimetres()->setChecked(true);
        d.Confirm();
    });
    item("Promie1")->trigger();
    ASSERT_EQ(circles(), 1) << "the second vertex completes the circle";
    // The finished circle leaves no pending vertices, so the next click would start a new one.
    EXPECT_EQ(c.VertexCount, 0);
    kavro::db::Table o = table().O.openAnother(kavro::db::OpenMode::ReadOnly);
    for (o.first(); !o.eof(); o.next())
        if (o.field("Typ").asString() == "e") {
            // 2 mm at 1:500: a radius of 1 m about the clicked centre.
            EXPECT_NEAR(o.field("Max_x").asFloat() - o.field("Min_x").asFloat(), 2, 1e-9);
            // The stored box spans the diameter, hence the 2 above, and the middle of its sides is
            // the centre.
            EXPECT_NEAR((o.field("Max_x").asFloat() + o.field("Min_x").asFloat()) / 2, cx, 1e-9);
            EXPECT_NEAR((o.field("Max_y").asFloat() + o.field("Min_y").asFloat()) / 2, cy, 1e-9);
        }
}

// The typed angle replaces the rotation and is not added to it: from 12.5 the view goes to 30, not
// 42.5.
TEST_F(RadiusWindow, RotationTakesWholeDegreesOnly) {
    MapController& c = window_->Controller();
    // The controller keeps radians while the dialog shows degrees; a fractional angle can be set
    // this way though the dialog would not take it.
    c.SetRotation(12.5 * std::numbers::pi / 180);
    whenShown<TPytaj_o_kat>([](TPytaj_o_kat& d) {
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Kąt obrotu"));
        EXPECT_EQ(d.Field()->text(), "12.5");
        // A refused Confirm keeps the dialog open, so the same act can correct the text and
        // confirm again.
        d.Confirm();  // as prefilled: refused
        EXPECT_TRUE(d.isVisible());
        d.Field()->setText("30");
        d.Confirm();
    });
    window_->RotateMap();
    EXPECT_NEAR(c.Rotation(), 30 * std::numbers::pi / 180, 1e-12);
    whenShown<TPytaj_o_kat>([](TPytaj_o_kat& d) { d.reject(); });
    window_->RotateMap();
    EXPECT_NEAR(c.Rotation(), 30 * std::numbers::pi / 180, 1e-12) << "cancel keeps it";
}

}  // namespace
