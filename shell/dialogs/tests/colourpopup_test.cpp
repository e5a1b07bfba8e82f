/*
 * Tests the colour popup as a window: which swatch is down when it opens, and what SelectedColor
 * and Accepted hold after each way of closing it. A swatch, the default button or an accepted
 * standard dialog takes a colour and closes; Esc and the close button keep the starting colour and
 * do not accept; losing the focus closes with the result as it stands. Callers read the result
 * from the closed object, so the tests do the same. Custom colours are loaded when a popup is made
 * and stored when it is destroyed, under the key that the colour boxes use.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QColorDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <filesystem>

#include "platform/registry/registry.h"
#include "shell/dialogs/TColBtn.h"
#include "shell/dialogs/TStayOnTopColorDialog.h"
#include "shell/dialogs/Tcolor_dlg.h"
#include "shell/dialogs/tests/widgettest.h"

namespace {

namespace cp = kavro::colorpicker;
using kavro::gdi::rgb;

// The process number in the file name keeps tests that run side by side from sharing a registry.
// The custom colours are common to the process, so SetUp makes them white again.
class ColourPopupTest : public ::testing::Test {
protected:
    void SetUp() override {
        registryFile = (std::filesystem::path(::testing::TempDir()) /
                        ("kavro_colourpopup_registry-" + std::to_string(::getpid()) + ".ini"))
                           .string();
        std::filesystem::remove(registryFile);
        for (int i = 0; i < 16; ++i) QColorDialog::setCustomColor(i, Qt::white);
    }
    void TearDown() override { std::filesystem::remove(registryFile); }

    // Swatches run from 0 to SwatchCount inclusive: 0 is the user colour and the rest are the
    // grid.
    std::vector<int> down(const Tcolor_dlg& d) const {
        std::vector<int> v;
        for (int i = 0; i <= Tcolor_dlg::SwatchCount; ++i)
            if (d.Swatch(i)->isChecked()) v.push_back(i);
        return v;
    }

    std::string registryFile;
};

TEST_F(ColourPopupTest, OpensWithTheColoursSwatchDown) {
    Tcolor_dlg grid(nullptr, static_cast<std::int32_t>(rgb(216, 86, 0)), registryFile);
    EXPECT_EQ(grid.windowTitle(), "Wybierz kolor");
    EXPECT_EQ(down(grid), std::vector<int>{22});
    EXPECT_EQ(grid.Swatch(0)->SqareColor(), 0u) << "swatch 0 keeps the dialog's colour";
    EXPECT_EQ(grid.Swatch(22)->geometry(), QRect(65, 73, 20, 20));
    EXPECT_EQ(grid.Swatch(22)->SqareColor(), rgb(216, 86, 0));

    // A colour outside the grid and -1 are handled alike: swatch 0 is pressed and shows the value,
    // with -1 becoming 0xFFFFFFFF as an unsigned colour.
    for (std::int32_t other : {static_cast<std::int32_t>(rgb(10, 20, 30)), -1}) {
        Tcolor_dlg d(nullptr, other, registryFile);
        EXPECT_EQ(down(d), std::vector<int>{0}) << other;
        EXPECT_EQ(d.Swatch(0)->SqareColor(), static_cast<cp::Colour>(other));
    }
}

// Each case gets a new popup, because a key press clears Accepted for good. In the last case black
// is taken from swatch 1, yet the result is not accepted.
TEST_F(ColourPopupTest, ResultOfEachWayOut) {
    struct Case {
        const char* name;
        std::function<void(Tcolor_dlg&)> act;
        std::int32_t colour;
        bool accepted;
    };
    const std::int32_t start = static_cast<std::int32_t>(rgb(1, 2, 3));
    const Case cases[] = {
        {"swatch", [](Tcolor_dlg& d) { d.Swatch(30)->click(); }, static_cast<std::int32_t>(rgb(255, 0, 0)), true},
        {"default", [](Tcolor_dlg& d) { d.DefaultBtn->click(); }, Tcolor_dlg::NoColour, true},
        {"close", [](Tcolor_dlg& d) { d.CloseBtn->click(); }, start, false},
        {"escape", [](Tcolor_dlg& d) { QTest::keyClick(&d, Qt::Key_Escape); }, start, false},
        {"letter then swatch",
         [](Tcolor_dlg& d) {
             QTest::keyClick(&d, Qt::Key_A);
             EXPECT_TRUE(d.isVisible()) << "only Esc closes";
             d.Swatch(1)->click();
         },
         0, false},
    };
    for (const Case& c : cases) {
        Tcolor_dlg d(nullptr, start, registryFile);
        d.show();
        // The popup is shown but not made active on purpose here; the effect of activation has its
        // own tests below.
        c.act(d);
        EXPECT_FALSE(d.isVisible()) << c.name;
        EXPECT_EQ(d.SelectedColor, c.colour) << c.name;
        EXPECT_EQ(d.Accepted, c.accepted) << c.name;
    }
}

TEST_F(ColourPopupTest, LosingTheFocusClosesWithTheResultAsItStands) {
    QWidget other;
    other.resize(100, 100);
    // A second visible window is needed to take the activation away from the popup.
    other.show();
    Tcolor_dlg d(nullptr, static_cast<std::int32_t>(rgb(1, 2, 3)), registryFile);
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(d.isVisible());
    // Unlike Esc or the close button, losing the focus leaves Accepted true, so the caller gets
    // the starting colour as an accepted one.
    EXPECT_TRUE(d.Accepted);
    EXPECT_EQ(d.SelectedColor, static_cast<std::int32_t>(rgb(1, 2, 3)));
}

// Closing the popup deactivates it; a choice made while it was active
// stays a choice (the deactivation of its own closing is no focus loss).
TEST_F(ColourPopupTest, AChoiceMadeWhileActiveIsKept) {
    struct Case {
        const char* name;
        std::function<void(Tcolor_dlg&)> act;
        std::int32_t colour;
        int result;
    };
    const Case cases[] = {
        {"swatch", [](Tcolor_dlg& d) { d.Swatch(30)->click(); }, static_cast<std::int32_t>(rgb(255, 0, 0)),
         QDialog::Accepted},
        {"default", [](Tcolor_dlg& d) { d.DefaultBtn->click(); }, Tcolor_dlg::NoColour, QDialog::Accepted},
        {"close", [](Tcolor_dlg& d) { d.CloseBtn->click(); }, static_cast<std::int32_t>(rgb(1, 2, 3)),
         QDialog::Rejected},
    };
    for (const Case& c : cases) {
        Tcolor_dlg d(nullptr, static_cast<std::int32_t>(rgb(1, 2, 3)), registryFile);
        d.show();
        d.activateWindow();
        // Unless the popup is active, closing it causes no deactivation and the case would not be
        // tested.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d)) << c.name;
        c.act(d);
        // Delivers the deactivation that follows the close, so that the checks see the result
        // after it.
        QApplication::processEvents();
        EXPECT_FALSE(d.isVisible()) << c.name;
        EXPECT_EQ(d.result(), c.result) << c.name;
        EXPECT_EQ(d.SelectedColor, c.colour) << c.name;
        EXPECT_EQ(d.Accepted, c.result == QDialog::Accepted) << c.name;
    }
}

// The popup stays open under the standard dialog. Cancelling leaves colour and popup as they were;
// accepting puts the colour on swatch 0, selects it and closes the popup.
TEST_F(ColourPopupTest, StandardDialogColourIsTakenAndItsCustomColoursKept) {
    Tcolor_dlg d(nullptr, static_cast<std::int32_t>(rgb(255, 0, 0)), registryFile);
    d.show();
    // Cancelled: nothing changes and the popup stays.
    kavro::testing::onModal<TStayOnTopColorDialog>([&](TStayOnTopColorDialog* c) {
        EXPECT_TRUE(d.StandardDialogOpen());
        c->setCurrentColor(QColor(200, 0, 0));
        c->reject();
    });
    d.UserBtn->click();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.SelectedColor, static_cast<std::int32_t>(rgb(255, 0, 0)));
    kavro::testing::onModal<TStayOnTopColorDialog>([&](TStayOnTopColorDialog* c) {
        // Set while the dialog is open, as a user defining a custom colour in it would do.
        QColorDialog::setCustomColor(4, QColor(10, 20, 30));
        c->setCurrentColor(QColor(10, 20, 30));
        c->accept();
    });
    d.UserBtn->click();
    EXPECT_FALSE(d.StandardDialogOpen());
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.Swatch(0)->SqareColor(), rgb(10, 20, 30));
    EXPECT_EQ(d.SelectedColor, static_cast<std::int32_t>(rgb(10, 20, 30)));
    EXPECT_TRUE(d.Accepted);
}

TEST_F(ColourPopupTest, CustomColoursShareTheColourBoxesKey) {
    {
        kavro::registry::Registry r(registryFile);
        // Slot 1 is ColorB, written here as a colour box's picker would store it.
        r.writeString(kavro::registry::Hive::CurrentUser, "RtColorPicker\\CustomColors", "ColorB", "1E140A");
    }
    {
        Tcolor_dlg d(nullptr, 0, registryFile);
        EXPECT_EQ(QColorDialog::customColor(1), QColor(10, 20, 30));
        // The popup stores the slots when this block ends. The changed slot 15 appears as ColorP,
        // and the ColorB loaded before must come through unchanged.
        QColorDialog::setCustomColor(15, QColor(1, 2, 3));
    }
    const kavro::registry::Registry r(registryFile);
    EXPECT_EQ(r.readString(kavro::registry::Hive::CurrentUser, "RtColorPicker\\CustomColors", "ColorP"), "030201");
    EXPECT_EQ(r.readString(kavro::registry::Hive::CurrentUser, "RtColorPicker\\CustomColors", "ColorB"), "1E140A");
}

}  // namespace
