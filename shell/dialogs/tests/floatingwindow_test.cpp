/*
 * Drives a real TFloatingWindow inside a shown parent with simulated mouse, hover and focus
 * events, then reads back its geometry, flags and signals. It covers how the widget applies the
 * layout and hit-test arithmetic: collapsing and restoring, dragging, resizing, hiding, hover and
 * coming to the front. Mouse positions are in panel coordinates, but the button rectangles come in
 * client coordinates and must be shifted first.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "shell/dialogs/TFloatingWindow.h"
#include "shell/dialogs/tests/widgettest.h"

namespace {

using kavro::floating::Hit;
using namespace kavro::testing;

// The panel starts at (50, 50), 200 x 105, with a top title bar, a 3-D frame and buttons; the
// numbers in the tests follow from that.
class FloatingWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        parent.resize(400, 300);
        panel = new TFloatingWindow(&parent);
        panel->setGeometry(50, 50, 200, 105);
        panel->SetHeaderCaption("Podgląd mapy");
        edit = new QLineEdit(panel->Client());
        auto* layout = new QVBoxLayout(panel->Client());
        layout->addWidget(edit);
        parent.show();
        // The window has to be on screen before the tests send it mouse input or ask what is
        // visible.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    }

    // A point of the panel given in client coordinates.
    QPoint atClient(int x, int y) const {
        // Worked out anew on each call, so the point stays right after a test has resized the
        // panel or moved its title bar.
        const auto l = kavro::floating::LayoutPanel(panel->TitleBarPosition(), panel->Ctl3D(), panel->ShowButtons(),
                                                    {panel->width(), panel->height()});
        return {l.Client.Left + x, l.Client.Top + y};
    }
    // At the starting size CloseRect is {184, -14, 196, -2}, its centre (190, -8), and with the
    // client corner at (2, 18) the click lands at (192, 10).
    QPoint closeCentre() const {
        const PixelRect r = panel->CloseRect();
        return atClient((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    QPoint expandCentre() const {
        const PixelRect r = panel->ExpandRect();
        return atClient((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }

    // The panel is a child of this widget and is deleted with it, so the plain pointers below must
    // not be deleted by a test.
    QWidget parent;
    TFloatingWindow* panel = nullptr;
    QLineEdit* edit = nullptr;
};

TEST_F(FloatingWindowTest, StartsAsCreated) {
    TFloatingWindow fresh;
    EXPECT_EQ(fresh.height(), 105);
    EXPECT_TRUE(fresh.Expanded());
    EXPECT_TRUE(fresh.BackRefresh());
    EXPECT_TRUE(fresh.Sizeable());
    EXPECT_TRUE(fresh.ShowButtons());
    EXPECT_EQ(fresh.TitleBarPosition(), TTitleBarPosition::tbTop);
    // The height of 20 shows that a new panel has the 3-D frame; a flat one would give 18.
    EXPECT_EQ(fresh.minimumSize(), QSize(80, 20));
}

TEST_F(FloatingWindowTest, ClientFillsTheAreaInsideFrameAndTitleBar) {
    // QRect takes width and height, unlike PixelRect with its right and bottom edges.
    EXPECT_EQ(panel->Client()->geometry(), QRect(2, 18, 196, 85));
    panel->SetTitleBarPosition(TTitleBarPosition::tbLeft);
    EXPECT_EQ(panel->Client()->geometry(), QRect(18, 2, 180, 101));
    panel->SetCtl3D(false);
    EXPECT_EQ(panel->Client()->geometry(), QRect(17, 1, 182, 103));
}

TEST_F(FloatingWindowTest, CollapsingKeepsTheTitleBarAndExpandingRestoresTheLastHeight) {
    QSignalSpy expanded(panel, &TFloatingWindow::OnExpand);
    panel->resize(200, 150);  // not the height it was made with
    QTest::mouseClick(panel, Qt::LeftButton, {}, expandCentre());
    EXPECT_FALSE(panel->Expanded());
    EXPECT_EQ(panel->size(), QSize(200, 20)) << "title bar 16 and a 2-pixel frame above and below";
    EXPECT_EQ(panel->Client()->height(), 0);
    QTest::mouseClick(panel, Qt::LeftButton, {}, expandCentre());
    EXPECT_TRUE(panel->Expanded());
    EXPECT_EQ(panel->size(), QSize(200, 150));
    // The signal comes on collapsing as well as on expanding.
    EXPECT_EQ(expanded.count(), 2);
    panel->SetExpanded(true);  // unchanged: nothing
    EXPECT_EQ(expanded.count(), 2);
}

// With a left bar the width is what is given up and remembered: 140 shrinks to 16 + 2 * 1 = 18 and
// comes back, while the height of 120 stays.
TEST_F(FloatingWindowTest, ALeftTitleBarCollapsesItsWidth) {
    panel->SetTitleBarPosition(TTitleBarPosition::tbLeft);
    panel->SetCtl3D(false);
    panel->resize(140, 120);
    panel->SetExpanded(false);
    EXPECT_EQ(panel->size(), QSize(18, 120));
    panel->SetExpanded(true);
    EXPECT_EQ(panel->size(), QSize(140, 120));
}

TEST_F(FloatingWindowTest, DoubleClickOnTheExpandButtonTogglesOnce) {
    // A widget gets a double click as press, release, double click, release.
    const QPoint at = expandCentre();
    QTest::mouseClick(panel, Qt::LeftButton, {}, at);
    QTest::mouseDClick(panel, Qt::LeftButton, {}, at);
    QTest::mouseRelease(panel, Qt::LeftButton, {}, at);
    // The first click collapses the panel. Had the double click toggled as well, the panel would
    // be open again here.
    EXPECT_FALSE(panel->Expanded());
}

// Each side has its own minimum. 120 x 20 is allowed under a top bar, but a left bar needs a
// height of 33; 60 x 90 is allowed beside a left bar, but a top bar needs a width of 80. Only the
// side that is too short grows.
TEST_F(FloatingWindowTest, SwitchingTheTitleBarRaisesASmallPanel) {
    panel->resize(120, 20);
    panel->SetTitleBarPosition(TTitleBarPosition::tbLeft);
    EXPECT_EQ(panel->size(), QSize(120, 33));
    panel->resize(60, 90);
    panel->SetTitleBarPosition(TTitleBarPosition::tbTop);
    EXPECT_EQ(panel->size(), QSize(80, 90));
    // Large enough already: unchanged.
    panel->resize(150, 100);
    panel->SetTitleBarPosition(TTitleBarPosition::tbLeft);
    EXPECT_EQ(panel->size(), QSize(150, 100));
}

TEST_F(FloatingWindowTest, ALeftTitleBarShowsCaptionNotHeaderCaption) {
    panel->SetCaption("Widoki");
    // Setting the other caption must not change the text while the bar is on top.
    EXPECT_EQ(panel->TitleBarText(), "Podgląd mapy");
    panel->SetTitleBarPosition(TTitleBarPosition::tbLeft);
    EXPECT_EQ(panel->TitleBarText(), "Widoki");
}

TEST_F(FloatingWindowTest, CloseButtonHidesAndTells) {
    QSignalSpy hidden(panel, &TFloatingWindow::OnHide);
    // Hovering first sets the flag, so that the check after the click can see hiding clear it.
    hover(panel, closeCentre());
    EXPECT_TRUE(panel->CloseHovered());
    QTest::mouseClick(panel, Qt::LeftButton, {}, closeCentre());
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(panel->CloseHovered());
    EXPECT_EQ(hidden.count(), 1);
}

TEST_F(FloatingWindowTest, ShowingTellsEveryTime) {
    // The spy is attached after SetUp has shown the panel, so that showing is not counted. Both
    // calls with true count although the panel is already visible; the one with false does not.
    QSignalSpy shown(panel, &TFloatingWindow::OnShow);
    panel->setVisible(true);
    panel->setVisible(true);
    panel->setVisible(false);
    EXPECT_EQ(shown.count(), 2);
}

TEST_F(FloatingWindowTest, WithoutButtonsTheTitleBarsEndDragsInstead) {
    panel->SetShowButtons(false);
    const QPoint at(190, 10);  // where the close button was
    EXPECT_EQ(panel->HitAt(at), Hit::Caption);
    press(panel, at);
    moveHeld(panel, at + QPoint(-20, 15));
    release(panel, at + QPoint(-20, 15));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->Expanded());
    // The drag moved the panel by (-20, 15) from (50, 50). With a button under the pointer the
    // press would have hidden the panel instead.
    EXPECT_EQ(panel->pos(), QPoint(30, 65));
}

TEST_F(FloatingWindowTest, TitleBarDragsThePanelInsideItsParent) {
    // In the parent this is (150, 60), the point the pointer's later positions are measured
    // against.
    const QPoint grab(100, 10);
    press(panel, grab);
    moveHeld(panel, grab + QPoint(30, 20));
    EXPECT_EQ(panel->pos(), QPoint(80, 70));
    // The pointer counts only up to the parent's edge.
    moveHeld(panel, panel->mapFromParent(QPoint(1000, 1000)));
    // Mapped again because the move before it has shifted the panel, and with it the panel's own
    // coordinates.
    release(panel, panel->mapFromParent(QPoint(1000, 1000)));
    EXPECT_EQ(panel->pos(), QPoint(50 + 399 - 150, 50 + 299 - 60));
    EXPECT_EQ(panel->size(), QSize(200, 105));
}

// The first drag pulls the bottom-right corner and leaves the top-left in place: 200 + 40 by 105 +
// 30. The second pulls the left edge far past the limit; the right edge stays at 50 + 240 = 290,
// so the left one stops at 290 - 80 = 210.
TEST_F(FloatingWindowTest, EdgesResizeDownToTheMinimum) {
    const QPoint corner(198, 103);  // the bottom-right frame
    ASSERT_EQ(panel->HitAt(corner), Hit::BottomRight);
    press(panel, corner);
    moveHeld(panel, corner + QPoint(40, 30));
    release(panel, corner + QPoint(40, 30));
    EXPECT_EQ(panel->geometry(), QRect(50, 50, 240, 135));

    const QPoint left(0, 60);
    // Asserted first, since a press on another part would start a different drag and make the
    // geometry below meaningless.
    ASSERT_EQ(panel->HitAt(left), Hit::Left);
    press(panel, left);
    moveHeld(panel, left + QPoint(500, 0));
    release(panel, left + QPoint(500, 0));
    EXPECT_EQ(panel->geometry(), QRect(210, 50, 80, 135));
}

TEST_F(FloatingWindowTest, NotSizeableFramesDoNotResize) {
    panel->SetSizeable(false);
    const QPoint corner(198, 103);
    EXPECT_EQ(panel->HitAt(corner), Hit::Border);
    press(panel, corner);
    moveHeld(panel, corner + QPoint(40, 30));
    release(panel, corner + QPoint(40, 30));
    EXPECT_EQ(panel->geometry(), QRect(50, 50, 200, 105));
}

TEST_F(FloatingWindowTest, HoverFollowsOneButtonAtATime) {
    hover(panel, closeCentre());
    EXPECT_TRUE(panel->CloseHovered());
    EXPECT_FALSE(panel->ExpandHovered());
    hover(panel, expandCentre());
    EXPECT_FALSE(panel->CloseHovered());
    EXPECT_TRUE(panel->ExpandHovered());
    hover(panel, QPoint(100, 10));
    EXPECT_FALSE(panel->ExpandHovered());
    hover(panel, closeCentre());
    // Sent by hand, so the result does not depend on where the real pointer is. sendEvent delivers
    // at once, which lets the event live on the stack.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(panel, &leave);
    EXPECT_FALSE(panel->CloseHovered());
    hover(panel, closeCentre());
    // Qt sends a widget no Leave when the pointer goes into one of its children, so the panel has
    // to take the client's Enter as the sign that its buttons are no longer hovered.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(panel->Client(), &enter);  // the pointer went into the client area
    EXPECT_FALSE(panel->CloseHovered());
}

TEST_F(FloatingWindowTest, FocusInsideMakesItActiveAndBringsItToFront) {
    // Created after the panel, this sibling lies above it. It covers (70, 70), which is inside the
    // panel too, so childAt there tells which of them is in front.
    auto* other = new QLineEdit(&parent);
    other->setGeometry(60, 60, 100, 20);  // on top of the panel
    other->show();
    parent.activateWindow();
    // Focus moves only within the active window, so without this wait the setFocus calls might
    // change nothing yet.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&parent));
    other->setFocus();
    EXPECT_FALSE(panel->Active());
    edit->setFocus();
    EXPECT_TRUE(panel->Active());
    QWidget* front = parent.childAt(70, 70);
    // childAt returns the innermost widget at the point, which may be a child of the panel instead
    // of the panel itself.
    EXPECT_TRUE(front == panel || panel->isAncestorOf(front)) << "the panel came to the front";
    other->setFocus();
    EXPECT_FALSE(panel->Active());
}

}  // namespace
