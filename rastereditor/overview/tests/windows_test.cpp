// The magnifier and overview windows offscreen: the pointer's notice, the
// frame dragged with the mouse, and repaints held during a window drag.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "platform/testsupport/qt_widgets_environment.h"
#include "rastereditor/overview/TfrmAerial.h"
#include "rastereditor/overview/TfrmBlowup.h"

using namespace kavro;

namespace {

// Red and green repeat every 256 pixels, so x = 300 gives red 44. The constant blue of 90 means no
// raster pixel is white.
QImage Raster() {
    QImage img(800, 600, QImage::Format_RGB888);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) img.setPixel(x, y, qRgb(x & 255, y & 255, 90));
    return img;
}

}  // namespace

TEST(OverviewWindows, MagnifierShowsTheNoticeOutsideTheRaster) {
    rsurface::TSGDrawBox box;
    box.ClientWidth = 200;
    box.ClientHeight = 100;
    box.SetBitmap(Raster());
    roverview::TfrmBlowup w;
    EXPECT_EQ(w.windowTitle().toStdString(), "Lupa");
    w.resize(120, 90);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.Buffer().size(), QSize(120, 90));
    w.UpdateBlowup(box, 2, 100, 50);
    EXPECT_TRUE(w.Shown().Inside);
    // World x -400 lies left of the raster's first column, so Inside turns false and the notice is
    // drawn instead of pixels.
    w.UpdateBlowup(box, 2, -400, 50);
    EXPECT_FALSE(w.Shown().Inside);
    // Something of the notice was written on the white buffer.
    bool written = false;
    // Row 45 is the middle of the 90-pixel window, so the check relies on the notice crossing that
    // row. The scan stops at the first pixel that is not white.
    for (int x = 0; x < 120 && !written; ++x) written = w.Buffer().pixel(x, 45) != qRgb(255, 255, 255);
    EXPECT_TRUE(written);
    int closed = 0;
    w.OnClosed = [&] { ++closed; };
    // The window lives on the stack, so Qt must not delete it when it closes.
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.close();
    EXPECT_EQ(closed, 1);
}

TEST(OverviewWindows, FrameDraggedWithTheMouseMovesTheMainView) {
    rsurface::TSGDrawBox box;
    box.ClientWidth = 200;
    box.ClientHeight = 100;
    box.SetBitmap(Raster());
    roverview::TfrmAerial w;
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(w.windowTitle().toStdString(), "Podgląd całości");
    w.ShowFor(box);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_FALSE(w.View().ShowAnnotations);
    EXPECT_FALSE(w.View().ShowLayers);
    // A copy taken before the drag, since the checks below need the old window after the box has
    // moved.
    const rdraw::TSGRect before = box.Transformer.World();
    // The centre of the main view's window, seen through the overview's own transformer, so the
    // press lands inside the frame.
    const gdi::Point c = w.View().Transformer.WorldToDevice({(before.X1 + before.X2) / 2, (before.Y1 + before.Y2) / 2});
    const QPoint a(c.x, c.y), b = a + QPoint(25, 12);
    QTest::mousePress(&w, Qt::LeftButton, {}, a);
    QTest::mouseMove(&w, b);
    QTest::mouseRelease(&w, Qt::LeftButton, {}, b);
    const rdraw::TSGPoint wa = w.View().Transformer.DeviceToWorld({a.x(), a.y()});
    const rdraw::TSGPoint wb = w.View().Transformer.DeviceToWorld({b.x(), b.y()});
    // The drag is measured in the overview's world units and the main view moves by that distance
    // rounded to a whole number.
    EXPECT_EQ(box.Transformer.World().X1 - before.X1, std::nearbyint(wb.X - wa.X));
    EXPECT_EQ(box.Transformer.World().Y1 - before.Y1, std::nearbyint(wb.Y - wa.Y));
    // Guards against a drag so short that it rounds to zero, which the two checks above would
    // accept.
    EXPECT_GT(box.Transformer.World().X1, before.X1);

    // A window drag that keeps the size repaints nothing; one that resizes repaints once at its end.
    const int n = w.View().RepaintCount();
    w.DragBegins();
    w.move(w.pos() + QPoint(10, 10));
    QApplication::processEvents();
    w.DragEnds();
    EXPECT_EQ(w.View().RepaintCount(), n);
    w.DragBegins();
    w.resize(w.width() + 30, w.height() + 20);
    QApplication::processEvents();
    // The window already has its new size here, yet the count stands still until DragEnds.
    EXPECT_EQ(w.View().RepaintCount(), n);
    w.DragEnds();
    EXPECT_EQ(w.View().RepaintCount(), n + 1);
    EXPECT_EQ(w.View().BackBuffer().size(), w.size());
}
