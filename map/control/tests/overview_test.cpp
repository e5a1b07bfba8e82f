#include "map/control/overview.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <filesystem>

#include "core/store/Ttabele.h"
#include "map/control/tests/window_fixture.h"

using namespace kavro::mapwindow;
using kavro::gdi::Point;
using window_test::WindowFixture;

namespace {

class OverviewTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        addLayer(1, 1, drawmap_test::kRed, drawmap_test::kThin);
        // A 6 m x 8 m frame of the map and a small square inside it.
        addObject('z', 1, {{0, 0}, {800, 0}, {800, 600}, {0, 600}});
        addObject('z', 1, {{300, 200}, {400, 200}, {400, 300}, {300, 300}});
    }
    // The map's red, also where the frame inverts it.
    static bool isInk(QRgb pixel) {
        const kavro::gdi::Colour c = kavro::gdi::fromQRgb(pixel);
        return c == drawmap_test::kRed || c == (~drawmap_test::kRed & 0xFFFFFF);
    }
    static int countRed(const QImage& img) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) n += isInk(img.pixel(x, y));
        return n;
    }
    static Point centreOf(const Overview::Frame& f) { return {(f[0].x + f[2].x) / 2, (f[0].y + f[2].y) / 2}; }
    // Mouse events in picture pixels (a control of the picture's size).
    static OverviewMouse px(const Overview& o, Point p, bool shift = false) {
        return {p.x, p.y, o.Picture().width(), o.Picture().height(), shift};
    }
    MapPoint mapOf(Overview& o, Point p) { return {o.Renderer().MapX(p.x, p.y), o.Renderer().MapY(p.x, p.y)}; }
};

}  // namespace

TEST_F(OverviewTest, ThePictureHoldsTheWholeMapAndTheFrameFollowsTheMainView) {
    MapController& c = open();
    Overview o(c, 160, 120);
    o.FirstDraw();
    // 1.1 times the larger of the extent's height per picture row and width per column.
    const MapExtent e = table().GetMapExtent();
    EXPECT_DOUBLE_EQ(o.Scale(), 1.1 * std::max((e.MaxX - e.MinX) / 120, (e.MaxY - e.MinY) / 160));
    const Point mid = o.Renderer().MapToPixel({(e.MinX + e.MaxX) / 2, (e.MinY + e.MaxY) / 2});
    EXPECT_NEAR(mid.x, 80, 1);
    EXPECT_NEAR(mid.y, 60, 1);
    EXPECT_GT(countRed(o.Picture()), 100);

    // The frame's corners are the main view's corners, clockwise from top left.
    auto expectFrameOfView = [&] {
        const ViewGeometry& g = c.Geometry();
        const std::pair<int, int> corners[4] = {{0, 0}, {g.ClientWidth, 0}, {g.ClientWidth, g.ClientHeight}, {0, g.ClientHeight}};
        for (int i = 0; i < 4; ++i) {
            const Point p = o.Renderer().MapToPixel(c.PixelToMap(corners[i].first, corners[i].second));
            EXPECT_EQ(o.CurrentFrame()[static_cast<std::size_t>(i)], p) << i;
        }
    };
    EXPECT_TRUE(o.FrameShown());
    expectFrameOfView();
    // Every redraw of the main view moves the frame; the old one leaves no trace.
    const QImage withFrame = o.Picture().copy();
    c.ZoomInAt(50, 40);
    expectFrameOfView();
    EXPECT_NE(o.Picture(), withFrame);
    c.PreviousView();
    expectFrameOfView();
    EXPECT_EQ(o.Picture(), withFrame);
    // Refreshing draws the same picture again.
    o.Refresh();
    EXPECT_EQ(o.Picture(), withFrame);
}

TEST_F(OverviewTest, ThePictureFollowsTheMainViewsBackground) {
    MapController& c = open();
    Overview o(c, 160, 120);
    o.FirstDraw();
    const QImage onWhite = o.Picture().copy();
    const auto corner = [&] { return kavro::gdi::fromQRgb(o.Picture().pixel(1, 1)); };  // outside the map
    ASSERT_EQ(corner(), kavro::gdi::kWhite);

    for (const kavro::gdi::Colour background : {kavro::gdi::kBlack, kavro::gdi::Colour{0xC0C0C0}}) {
        SCOPED_TRACE(background);
        c.Renderer().BackgroundColour = static_cast<std::int32_t>(background);
        c.Redraw();
        EXPECT_EQ(corner(), background);
        EXPECT_EQ(o.Renderer().BackgroundColour, static_cast<std::int32_t>(background));
        EXPECT_GT(countRed(o.Picture()), 100) << "the map is drawn on the new background";
        EXPECT_TRUE(o.FrameShown());
        // What the refresh button draws on that background, frame included.
        const QImage drawn = o.Picture().copy();
        o.Refresh();
        EXPECT_EQ(o.Picture(), drawn);
    }
    // Back on white the picture is the first one again.
    c.Renderer().BackgroundColour = static_cast<std::int32_t>(kavro::gdi::kWhite);
    c.Redraw();
    EXPECT_EQ(o.Picture(), onWhite);
}

TEST_F(OverviewTest, ClicksCentreTheMainViewAndKeepItsScale) {
    MapController& c = open();
    Overview o(c, 160, 120);
    o.FirstDraw();
    c.ZoomInAt(100, 80);
    c.ZoomInAt(100, 80);
    const double scale = c.ViewScale();
    const MapPoint before = c.Centre();

    // Inside the frame without moving: centred again on the frame's centre.
    const Point inside = centreOf(o.CurrentFrame());
    ASSERT_TRUE(o.PointInFrame(inside));
    o.MouseDown(px(o, inside));
    o.MouseUp(px(o, inside));
    EXPECT_DOUBLE_EQ(c.ViewScale(), scale);
    EXPECT_NEAR(c.Centre().X, before.X, o.Scale());
    EXPECT_NEAR(c.Centre().Y, before.Y, o.Scale());

    // Outside it: centred on the place clicked, the same scale. The control
    // is twice the picture's size.
    const Point outside{10, 10};
    ASSERT_FALSE(o.PointInFrame(outside));
    const MapPoint target = mapOf(o, outside);
    const int w = o.Picture().width() * 2, h = o.Picture().height() * 2;
    o.MouseDown({20, 20, w, h, false});
    o.MouseUp({21, 21, w, h, false});
    EXPECT_DOUBLE_EQ(c.ViewScale(), scale);
    EXPECT_NEAR(c.Centre().X, target.X, 1e-9);
    EXPECT_NEAR(c.Centre().Y, target.Y, 1e-9);
    EXPECT_FALSE(o.Dragging());
}

TEST_F(OverviewTest, DraggingTheFrameMovesTheViewAndShiftDrawsANewOne) {
    MapController& c = open();
    Overview o(c, 160, 120);
    o.FirstDraw();
    c.ZoomInAt(100, 80);
    c.ZoomInAt(100, 80);
    const double scale = c.ViewScale();
    const Point start = centreOf(o.CurrentFrame());
    const MapPoint was = c.Centre();
    o.MouseDown(px(o, start));
    o.MouseMove(px(o, {start.x + 5, start.y + 2}));
    o.MouseMove(px(o, {start.x + 12, start.y + 4}));
    o.MouseUp(px(o, {start.x + 12, start.y + 4}));
    EXPECT_DOUBLE_EQ(c.ViewScale(), scale);
    // Twelve picture columns east, four rows south.
    EXPECT_NEAR(c.Centre().Y - was.Y, 12 * o.Scale(), 1.5 * o.Scale());
    EXPECT_NEAR(c.Centre().X - was.X, -4 * o.Scale(), 1.5 * o.Scale());

    // Shift inside the frame draws a new frame: centre and scale from it.
    auto newFrame = [&](Point from, Point to) {
        o.MouseDown(px(o, from, true));
        o.MouseMove(px(o, {(from.x + to.x) / 2, (from.y + to.y) / 2}));
        o.MouseUp(px(o, to));
        return std::make_pair(c.ViewScale(), c.Centre());
    };
    const Point inside = centreOf(o.CurrentFrame());
    ASSERT_TRUE(o.PointInFrame(inside));
    const Point a{inside.x - 40, inside.y - 30}, b{inside.x + 40, inside.y + 30};
    const auto forward = newFrame(a, b);
    EXPECT_GT(forward.first, scale);
    const MapPoint mid = mapOf(o, {(a.x + b.x) / 2, (a.y + b.y) / 2});
    EXPECT_NEAR(forward.second.X, mid.X, 1e-9);
    EXPECT_NEAR(forward.second.Y, mid.Y, 1e-9);
    // The frame of 80 x 60 picture pixels fits the main view, rounded up to a step.
    const double wanted = 80 * o.Scale() / c.Geometry().ClientWidth;
    const double wantedRows = 60 * o.Scale() / c.Geometry().ClientHeight;
    const double step = RoundScaleDenominator(std::max(wanted, wantedRows) * c.ScreenPixelsPerMetre());
    EXPECT_NEAR(forward.first * c.ScreenPixelsPerMetre(), step, step * 1e-12);
    // Drawn the other way round it gives the same view.
    c.PreviousView();
    const auto backward = newFrame(b, a);
    EXPECT_DOUBLE_EQ(backward.first, forward.first);
    EXPECT_NEAR(backward.second.X, forward.second.X, 1e-9);
    EXPECT_NEAR(backward.second.Y, forward.second.Y, 1e-9);
}

TEST_F(OverviewTest, ARotatedViewHasARotatedFrameAndNewFramesFollowItsAxes) {
    MapController& c = open();
    Overview o(c, 160, 120);
    o.FirstDraw();
    c.ZoomInAt(100, 80);
    c.SetRotation(0.5);
    const Overview::Frame& f = o.CurrentFrame();
    EXPECT_NE(f[0].y, f[1].y);
    EXPECT_NE(f[0].x, f[3].x);
    EXPECT_TRUE(o.PointInFrame(centreOf(f)));
    EXPECT_TRUE(o.PointInFrame(f[1]));  // on the frame counts as inside
    EXPECT_FALSE(o.PointInFrame({f[0].x - 30, f[0].y - 30}));
    // A new frame: its second corner lies along the view's first axis from the first.
    const Point from{20, 20}, to{60, 50};
    o.MouseDown(px(o, from, true));
    o.MouseMove(px(o, to));
    const Overview::Frame& n = o.CurrentFrame();
    EXPECT_EQ(n[2], to);
    const double d = std::cos(0.5) * (to.x - from.x) + std::sin(0.5) * (to.y - from.y);
    EXPECT_EQ(n[1].x, from.x + std::lround(d * std::cos(0.5)));
    EXPECT_EQ(n[1].y, from.y + std::lround(d * std::sin(0.5)));
    EXPECT_EQ(n[3].x, from.x + to.x - n[1].x);
    o.MouseUp(px(o, to));
}

TEST_F(OverviewTest, ThePictureIsKeptInTheMapFolderBetweenOpenings) {
    MapController& c = open();
    {
        Overview o(c, 160, 120);
        o.FirstDraw();
        EXPECT_FALSE(o.LoadedFromFile());
        c.ZoomInAt(190, 150);  // the frame away from where the map changes below
    }
    const std::string saved = OverviewPicturePath(c.MapFolder());
    ASSERT_TRUE(std::filesystem::is_regular_file(saved));
    QImage file(QString::fromStdString(saved));
    ASSERT_FALSE(file.isNull());
    file = file.convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(file.size(), QSize(160, 120));
    {
        // The saved picture (without its frame) is shown as it is, whatever
        // size is asked; a change of the map shows only after a refresh.
        addObject('z', 1, {{100, 100}, {150, 100}, {150, 150}, {100, 150}});
        Overview o(c, 40, 30);
        EXPECT_TRUE(o.LoadedFromFile());
        EXPECT_EQ(o.Picture(), file);
        o.FirstDraw();
        const Point p = o.Renderer().MapToPixel({-1.25, 1.25});
        auto redAround = [&] {
            int n = 0;
            for (int y = p.y - 6; y <= p.y + 6; ++y)
                for (int x = p.x - 6; x <= p.x + 6; ++x)
                    n += isInk(o.Picture().pixel(x, y));
            return n;
        };
        EXPECT_EQ(redAround(), 0);
        o.Refresh();
        EXPECT_GT(redAround(), 8);
    }
    // Without the file the next opening draws from the map.
    std::filesystem::remove(saved);
    Overview o(c, 40, 30);
    EXPECT_FALSE(o.LoadedFromFile());
    EXPECT_EQ(o.Picture().size(), QSize(40, 30));
    EXPECT_EQ(countRed(o.Picture()), 0);
    o.FirstDraw();
    EXPECT_GT(countRed(o.Picture()), 40);
}
