// The hint window shown for a widget's tool tip, screen capture and the
// system palette.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QToolTip>
#include <QWidget>

#include <stdexcept>
#include <string>

#include "platform/testsupport/qt_widgets_environment.h"
#include "rastereditor/drawing/effects.h"
#include "rastereditor/drawing/hintwindow.h"

namespace kavro::rdraw::effects_test {

TEST(PlaceHintRect, StaysOnTheDesktop) {
    // A hint past an edge is pushed back by its own size: 1300 + 80 passes 1366, so x becomes 1366
    // - 80 = 1286, and 750 + 30 passes 768, so y becomes 738. For the hint 2000 wide that sum
    // gives -634, so the left edge has to be applied after the right one.
    const QRect desktop(0, 0, 1366, 768);
    struct Case {
        QRect in, out;
    };
    for (const Case c : {
             Case{QRect(100, 100, 80, 30), QRect(100, 100, 80, 30)},      // inside
             Case{QRect(1300, 100, 80, 30), QRect(1286, 100, 80, 30)},    // past the right edge
             Case{QRect(100, 750, 80, 30), QRect(100, 738, 80, 30)},      // past the bottom
             Case{QRect(1360, 760, 80, 30), QRect(1286, 738, 80, 30)},    // the corner
             Case{QRect(-15, 100, 80, 30), QRect(0, 100, 80, 30)},        // past the left edge
             Case{QRect(10, -5, 80, 30), QRect(10, 0, 80, 30)},           // past the top
             Case{QRect(0, 0, 2000, 30), QRect(0, 0, 2000, 30)},          // wider than the desktop: left edge wins
         })
        EXPECT_EQ(PlaceHintRect(c.in, desktop), c.out) << c.in.x() << "," << c.in.y();
}

TEST(GraphicHint, HoveringAWidgetShowsItsTipInTheHintWindow) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    GraphicHintFilter* filter = InstallGraphicHints(app);
    ASSERT_NE(filter, nullptr);
    // A second call has to hand back the same filter; two filters would both react to one hover.
    EXPECT_EQ(InstallGraphicHints(app), filter) << "installed once";

    QWidget top;
    top.resize(300, 200);
    // Both children belong to `top`, which deletes them when the test ends.
    QWidget* button = new QWidget(&top);
    button->setGeometry(20, 20, 100, 40);
    button->setToolTip("Zapisz rysunek");
    QWidget* plain = new QWidget(&top);
    plain->setGeometry(150, 20, 100, 40);
    top.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));

    TSGGraphicHintWindow* hint = filter->window();
    QTest::mouseMove(button, QPoint(30, 10));
    // The hint comes up some time after the mouse move, so the check keeps running the event loop
    // until the window is visible or five seconds have passed.
    QTRY_VERIFY_WITH_TIMEOUT(hint->isVisible(), 5000);
    EXPECT_EQ(hint->caption(), "Zapisz rysunek");
    EXPECT_FALSE(QToolTip::isVisible()) << "the platform's tip is not shown as well";
    const QRect text = hint->CalcHintRect("Zapisz rysunek", QPoint(0, 0));
    // The window is the measured text plus 20 pixels across and 14 down. Measuring with
    // CalcHintRect keeps the check independent of the font in use.
    EXPECT_EQ(hint->size(), QSize(text.width() + 20, text.height() + 14));

    // Its picture: the grey-bordered silver strip, the icon in it, white beside, black text.
    const QImage shot = hint->grab().toImage();
    // The strip's width follows the icon's, so the sample points are taken from `iw`. Along row 1
    // the colour is silver at 1, border grey at `iw` and white at `iw` + 2.
    const int iw = TSGGraphicHintWindow::InfoIcon().width();
    EXPECT_EQ(shot.pixel(0, 0) & 0xFFFFFF, 0x808080u);
    EXPECT_EQ(shot.pixel(iw, 1) & 0xFFFFFF, 0x808080u);
    EXPECT_EQ(shot.pixel(1, 1) & 0xFFFFFF, 0xC0C0C0u);
    EXPECT_EQ(shot.pixel(iw + 2, 1) & 0xFFFFFF, 0xFFFFFFu);
    // The icon is centred vertically, so its top depends on the text height. The sample point is
    // five pixels in from its corner at x = 2.
    const int iconTop = (shot.height() - TSGGraphicHintWindow::InfoIcon().height()) / 2;
    EXPECT_EQ(shot.pixel(2 + 5, iconTop + 5) & 0xFFFFFF, 0x2060E0u) << "the icon's face";
    int black = 0;
    // Counting starts to the right of the strip. Smoothed glyph edges are not pure black, so the
    // limit is low and no exact count is expected.
    for (int y = 0; y < shot.height(); ++y)
        for (int x = iw + 4; x < shot.width(); ++x) black += (shot.pixel(x, y) & 0xFFFFFF) == 0;
    EXPECT_GT(black, 20) << "the text";

    // A click hides it; hovering a widget without a tip shows nothing.
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(30, 10));
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(30, 10));
    EXPECT_FALSE(hint->isVisible());
    QTest::mouseMove(plain, QPoint(30, 10));
    // That nothing appears cannot be polled for, so the test waits a fixed time before it looks.
    QTest::qWait(1200);
    EXPECT_FALSE(hint->isVisible());
    QTest::mouseMove(button, QPoint(40, 12));
    QTRY_VERIFY_WITH_TIMEOUT(hint->isVisible(), 5000);
    // This time the hint is visible when the mouse leaves, so it has to be hidden by the move and
    // not by a click.
    QTest::mouseMove(plain, QPoint(30, 12));
    QTRY_VERIFY_WITH_TIMEOUT(!hint->isVisible(), 5000);
}

namespace window_detail {

class Painted : public QWidget {
public:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The whole area is filled first and the corner second; the other way round the corner
        // square would be lost.
        p.fillRect(rect(), QColor(10, 200, 30));
        p.fillRect(QRect(0, 0, 10, 10), QColor(250, 0, 5));
    }
};

// Turns a throw into a text that can be compared. Exceptions of other types pass through and fail
// the test, and a call that does not throw gives an empty text.
template <class F>
std::string thrownMessage(F f) {
    try {
        f();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

}  // namespace window_detail

TEST(CaptureScreenRect, CopiesTheScreenPixelsInto24Bits) {
    window_detail::Painted w;
    w.setWindowFlags(Qt::FramelessWindowHint);
    w.setGeometry(40, 50, 120, 80);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // An exposed window need not be on the screen with its painted content yet, hence the short
    // extra wait.
    QTest::qWait(50);
    const QPoint origin = w.mapToGlobal(QPoint(0, 0));
    // The capture starts at (5, 5) inside the widget, so the 10 x 10 corner square fills its
    // pixels 0 to 4 and the fill begins at 5. Red and blue differ in both colours, so swapped
    // channels would show.
    const QImage shot = CaptureScreenRect(QRect(origin + QPoint(5, 5), QSize(20, 10)));
    ASSERT_EQ(shot.size(), QSize(20, 10));
    EXPECT_EQ(shot.format(), QImage::Format_BGR888);
    EXPECT_EQ(shot.pixel(0, 0) & 0xFFFFFF, 0xFA0005u);
    EXPECT_EQ(shot.pixel(4, 4) & 0xFFFFFF, 0xFA0005u);
    EXPECT_EQ(shot.pixel(5, 5) & 0xFFFFFF, 0x0AC81Eu);
    EXPECT_EQ(shot.pixel(19, 9) & 0xFFFFFF, 0x0AC81Eu);
}

TEST(CaptureScreenRect, RefusedWithAMessageWhereThereIsNoPicture) {
    // Outside every screen there is nothing to read.
    EXPECT_EQ(window_detail::thrownMessage([] { CaptureScreenRect(QRect(-50000, -50000, 30, 20)); }),
              kScreenCaptureRefused);
    // A rectangle without width gets its own message, apart from the one for a place off the
    // screens.
    EXPECT_EQ(window_detail::thrownMessage([] { CaptureScreenRect(QRect(10, 10, 0, 20)); }), kScreenCaptureEmpty);
}

TEST(SystemPaletteCopy, NothingToCopy) { EXPECT_TRUE(SystemPaletteCopy().empty()); }

}  // namespace kavro::rdraw::effects_test
