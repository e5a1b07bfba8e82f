// The overview box: the whole raster from the main box, the frame over the
// main view, the frame drag and the two-click pick.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>

#include "rastereditor/overview/aerialview.h"

using namespace kavro;
using roverview::TSGAerialDefaultAction;
using roverview::TSGAerialView;
using rsurface::Button;

namespace {

// The left half red, the right half blue, 1000 x 800 pixels, shown 1:1 in a
// 200 x 100 main view.
struct Scene {
    rsurface::TSGDrawBox main;
    TSGAerialView view;
    explicit Scene(int vw = 200, int vh = 160) {
        QImage raster(1000, 800, QImage::Format_RGB888);
        raster.fill(Qt::red);
        for (int y = 0; y < 800; ++y)
            for (int x = 500; x < 1000; ++x) raster.setPixel(x, y, qRgb(0, 0, 255));
        main.ClientWidth = 200;
        main.ClientHeight = 100;
        main.SetBitmap(raster);
        view.SetClientSize(vw, vh);
        view.SetBaseDrawBox(&main);
        view.Repaint();
    }
    TSGAerialDefaultAction& tool() { return dynamic_cast<TSGAerialDefaultAction&>(*view.CurrentAction()); }
    QPoint device(double x, double y) const {
        const gdi::Point p = view.Transformer.WorldToDevice(rdraw::TSGPoint{x, y});
        return {p.x, p.y};
    }
};

}  // namespace

TEST(AerialView, DrawsTheWholeRasterAndFramesTheMainView) {
    Scene s;
    const QImage& back = s.view.BackBuffer();
    ASSERT_EQ(back.size(), QSize(200, 160));
    EXPECT_EQ(back.pixel(s.device(250, 400)), qRgb(255, 0, 0));
    EXPECT_EQ(back.pixel(s.device(750, 400)), qRgb(0, 0, 255));
    // The raster with a thousandth of its size around it.
    const rdraw::TSGRect w = s.view.Transformer.World();
    EXPECT_LE(w.X1, -0.5);
    EXPECT_GE(w.X2, 1000.5);
    EXPECT_LT(w.X2 - w.X1, 1010);

    const QImage shown = s.view.Compose();
    const rdraw::TSGRect m = s.main.Transformer.World();
    const gdi::Rect d = s.view.Transformer.WorldRectToDevice(m);
    // Inner colour on the frame itself, outer colour one pixel outside it.
    EXPECT_EQ(shown.pixel(d.left, (d.top + d.bottom) / 2), qRgb(255, 255, 255));
    EXPECT_EQ(shown.pixel(d.left - 1, (d.top + d.bottom) / 2), qRgb(255, 0, 0));
    EXPECT_EQ(shown.pixel((d.left + d.right) / 2, d.top), qRgb(255, 255, 255));
    // Inside the frame the raster shows as it is, and inverted with ShowInverted.
    const QPoint inside((d.left + d.right) / 2, (d.top + d.bottom) / 2);
    EXPECT_EQ(shown.pixel(inside), back.pixel(inside));
    s.view.ShowInverted = true;
    EXPECT_EQ(s.view.Compose().pixel(inside), back.pixel(inside) ^ 0x00FFFFFFu);
}

TEST(AerialView, DraggingTheFrameMovesTheMainViewByTheSameWorldDistance) {
    struct Drag {
        int dx, dy;
    } drags[] = {{20, 0}, {0, 15}, {-13, 7}, {31, -22}, {1, 1}};
    for (const Drag& g : drags) {
        SCOPED_TRACE(testing::Message() << g.dx << ", " << g.dy);
        Scene s;
        const rdraw::TSGRect before = s.main.Transformer.World();
        const QPoint a = s.device((before.X1 + before.X2) / 2, (before.Y1 + before.Y2) / 2);
        const QPoint b = a + QPoint(g.dx, g.dy);
        s.view.MouseDown(Button::Left, 0, a.x(), a.y());
        ASSERT_TRUE(s.tool().Dragging);
        s.view.MouseMove(0, b.x(), b.y());
        // While dragging only the frame moves.
        EXPECT_EQ(s.main.Transformer.World().X1, before.X1);
        const rdraw::TSGRect marked = s.tool().MarkedWindow();
        s.view.MouseUp(Button::Left, 0, b.x(), b.y());
        const rdraw::TSGPoint wa = s.view.Transformer.DeviceToWorld({a.x(), a.y()});
        const rdraw::TSGPoint wb = s.view.Transformer.DeviceToWorld({b.x(), b.y()});
        const rdraw::TSGRect after = s.main.Transformer.World();
        // The world distance in whole raster pixels; the view keeps its size.
        EXPECT_EQ(after.X1 - before.X1, std::nearbyint(wb.X - wa.X));
        EXPECT_EQ(after.Y1 - before.Y1, std::nearbyint(wb.Y - wa.Y));
        EXPECT_NEAR(marked.X1 - before.X1, wb.X - wa.X, 1e-9);
        EXPECT_DOUBLE_EQ(after.X2 - after.X1, before.X2 - before.X1);
        EXPECT_DOUBLE_EQ(after.Y2 - after.Y1, before.Y2 - before.Y1);
        EXPECT_FALSE(s.tool().Dragging);
    }
}

TEST(AerialView, TwoClicksOutsideTheFramePickANewPart) {
    Scene s;
    int focused = 0;
    s.view.OnFocusBase = [&] { ++focused; };
    const QPoint a = s.device(600, 500), b = s.device(800, 600);
    s.view.MouseDown(Button::Left, 0, a.x(), a.y());
    s.view.MouseUp(Button::Left, 0, a.x(), a.y());
    EXPECT_EQ(s.tool().ClickCount, 1);
    EXPECT_FALSE(s.tool().Dragging);
    s.view.MouseMove(0, b.x(), b.y());
    EXPECT_EQ(s.tool().Frame.Points.GetPoint(1).X, s.view.Transformer.DeviceToWorld({b.x(), b.y()}).X);
    // The second click, even inside the main view's frame, ends the pick.
    s.view.MouseDown(Button::Left, 0, b.x(), b.y());
    EXPECT_EQ(s.tool().ClickCount, 0);
    EXPECT_EQ(focused, 1);
    const rdraw::TSGRect w = s.main.Transformer.World();
    const rdraw::TSGPoint pa = s.view.Transformer.DeviceToWorld({a.x(), a.y()});
    const rdraw::TSGPoint pb = s.view.Transformer.DeviceToWorld({b.x(), b.y()});
    // The main view shows about the picked rectangle (its transformer keeps whole units).
    EXPECT_NEAR((w.X1 + w.X2) / 2, (pa.X + pb.X) / 2, 3);
    EXPECT_NEAR(w.Y1, pa.Y, 3);
    EXPECT_NEAR(w.X2 - w.X1, pb.X - pa.X, 5);
}

TEST(AerialView, RightButtonsAndAMissingBaseDoNothing) {
    Scene s;
    const rdraw::TSGRect before = s.main.Transformer.World();
    const QPoint in = s.device((before.X1 + before.X2) / 2, (before.Y1 + before.Y2) / 2);
    const QPoint out = s.device(800, 700);
    for (const QPoint p : {in, out}) {
        s.view.MouseDown(Button::Right, 0, p.x(), p.y());
        s.view.MouseUp(Button::Right, 0, p.x() + 30, p.y() + 30);
    }
    EXPECT_EQ(s.tool().ClickCount, 0);
    EXPECT_FALSE(s.tool().Dragging);
    EXPECT_EQ(s.main.Transformer.World().X1, before.X1);
    EXPECT_EQ(s.main.Transformer.World().Y1, before.Y1);

    s.view.SetBaseDrawBox(nullptr);
    s.view.MouseDown(Button::Left, 0, out.x(), out.y());
    s.view.MouseDown(Button::Left, 0, in.x(), in.y());
    EXPECT_EQ(s.tool().ClickCount, 0);
    s.view.Repaint();
    EXPECT_TRUE(s.view.BackBuffer().isNull());
}

TEST(AerialView, RepaintsWaitWhileSuspendedAndFollowRasterChanges) {
    Scene s;
    const int n = s.view.RepaintCount();
    s.view.BeginUpdate();
    s.view.Repaint();
    s.view.SetClientSize(220, 170);
    s.view.Repaint();
    EXPECT_EQ(s.view.RepaintCount(), n);
    s.view.CancelUpdate();
    EXPECT_EQ(s.view.RepaintCount(), n);
    s.view.BeginUpdate();
    s.view.EndUpdate();
    EXPECT_EQ(s.view.RepaintCount(), n + 1);
    EXPECT_FALSE(s.view.Stale());
    // The cursor: the hand over the main view, the cross elsewhere.
    const rdraw::TSGRect m = s.main.Transformer.World();
    const QPoint in = s.device((m.X1 + m.X2) / 2, (m.Y1 + m.Y2) / 2);
    s.view.MouseMove(0, in.x(), in.y());
    EXPECT_EQ(s.view.BoxCursor, roverview::kAerialHandCursor);
    s.view.MouseMove(0, s.device(900, 700).x(), s.device(900, 700).y());
    EXPECT_EQ(s.view.BoxCursor, roverview::kAerialCrossCursor);

    // A new raster (or an edit) of the main box makes the picture stale.
    QImage green(300, 200, QImage::Format_RGB32);
    green.fill(Qt::green);
    s.main.SetBitmap(green);
    EXPECT_TRUE(s.view.Stale());
    s.view.Render();
    EXPECT_EQ(s.view.BackBuffer().pixel(110, 85), qRgb(0, 255, 0));
    EXPECT_FALSE(s.view.Stale());
}

TEST(AerialView, ShowsLayersAndElementsOnlyWhenAsked) {
    Scene s;
    QImage layer(1000, 800, QImage::Format_RGB32);
    layer.fill(Qt::green);
    s.main.Layers.Add(rsurface::TSGLayer{layer, 0, true});
    const QPoint p = s.device(250, 400);
    s.view.ShowLayers = false;
    s.view.Repaint();
    EXPECT_EQ(s.view.BackBuffer().pixel(p), qRgb(255, 0, 0));
    s.view.ShowLayers = true;
    s.view.Repaint();
    EXPECT_EQ(s.view.BackBuffer().pixel(p), qRgb(0, 255, 0));
}
