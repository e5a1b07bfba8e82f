/*
 * Checks the pure arithmetic behind the floating panel, with no widget involved. LayoutPanel turns
 * the title bar's side, the frame style and the panel size into rectangles; HitTest takes that
 * layout and a point and names the part that was hit; ResizedRect and MovedPosition then compute
 * the result of a drag. Rectangles are left, top, right, bottom with the last two exclusive.
 * Layout rectangles are in panel coordinates, while hit points and the rectangles ending in
 * "Client" count from the client area's corner.
 */
#include <gtest/gtest.h>

#include "shell/dialogs/floatinggeometry.h"

namespace {

using namespace kavro::floating;
using TB = TTitleBarPosition;

// Across the bar the minimum is the 16-pixel title bar plus the frame on both sides: 16 + 2 * 1 =
// 18 flat, 16 + 2 * 2 = 20 in 3-D. Along the bar it is 80 for a top bar and 33 for a left one,
// whatever the frame.
TEST(FloatingGeometry, MinimumAndCollapsedSizes) {
    EXPECT_EQ(MinimumPanelSize(TB::tbTop, false), (PixelSize{80, 18}));
    EXPECT_EQ(MinimumPanelSize(TB::tbTop, true), (PixelSize{80, 20}));
    EXPECT_EQ(MinimumPanelSize(TB::tbLeft, false), (PixelSize{18, 33}));
    EXPECT_EQ(MinimumPanelSize(TB::tbLeft, true), (PixelSize{20, 33}));
    // Collapsed: the title bar and the frame only, across the bar.
    EXPECT_EQ(CollapsedSize(TB::tbTop, true, {200, 150}), (PixelSize{200, 20}));
    EXPECT_EQ(CollapsedSize(TB::tbLeft, false, {200, 150}), (PixelSize{18, 150}));
}

TEST(FloatingGeometry, TopTitleBarLayout) {
    const PanelLayout l = LayoutPanel(TB::tbTop, true, true, {200, 105});
    EXPECT_EQ(l.Frame, 2);
    EXPECT_EQ(l.Title, (PixelRect{2, 2, 198, 18}));
    EXPECT_EQ(l.Client, (PixelRect{2, 18, 198, 103}));
    EXPECT_EQ(l.Close, (PixelRect{186, 4, 198, 16}));
    // Both buttons are 12 pixels wide but only 11 apart, so they share the pixel column 186.
    EXPECT_EQ(l.Expand, (PixelRect{175, 4, 187, 16}));
    // The buttons in client coordinates: moved by -b and -b-16.
    EXPECT_EQ(l.CloseClient, (PixelRect{184, -14, 196, -2}));
    EXPECT_EQ(l.ExpandClient, (PixelRect{173, -14, 185, -2}));
    // The caption: 4 right, b-1 down, 30 short at the right.
    EXPECT_EQ(l.Text, (PixelRect{6, 3, 172, 19}));
    // The glyph is the button's rectangle drawn in by 4 on each side.
    EXPECT_EQ(CloseGlyph(l.Close), (PixelRect{190, 8, 194, 12}));
}

// The flat frame is 1 pixel, so the client area starts at 1 + 16 = 17 and is 82 x 118. The buttons
// are stacked downwards from the top, again 11 apart.
TEST(FloatingGeometry, LeftTitleBarLayout) {
    const PanelLayout l = LayoutPanel(TB::tbLeft, false, true, {100, 120});
    EXPECT_EQ(l.Title, (PixelRect{1, 1, 17, 119}));
    EXPECT_EQ(l.Client, (PixelRect{17, 1, 99, 119}));
    EXPECT_EQ(l.Close, (PixelRect{3, 1, 15, 13}));
    EXPECT_EQ(l.Expand, (PixelRect{3, 12, 15, 24}));
    EXPECT_EQ(l.CloseClient, (PixelRect{-14, 0, -2, 12}));
    EXPECT_EQ(l.ExpandClient, (PixelRect{-14, 11, -2, 23}));
    // Read upwards from the bottom, 30 short of the bar's length.
    EXPECT_EQ(l.TextStart, (PixelPoint{0, 117}));
    // The bar is 119 - 1 = 118 long, and 118 - 30 = 88.
    EXPECT_EQ(l.TextLength, 88);
}

TEST(FloatingGeometry, NoButtonsNoButtonRectangles) {
    for (TB p : {TB::tbTop, TB::tbLeft}) {
        const PanelLayout l = LayoutPanel(p, true, false, {200, 105});
        EXPECT_TRUE(l.CloseClient.IsEmpty());
        EXPECT_TRUE(l.ExpandClient.IsEmpty());
        EXPECT_TRUE(l.Close.IsEmpty());
    }
}

// At the collapsed size the client area starts where it ends: 2 + 16 = 18 and 20 - 2 = 18. A size
// that went below zero here would reach the widget's geometry.
TEST(FloatingGeometry, CollapsedClientAreaIsEmptyNotNegative) {
    const PanelLayout l = LayoutPanel(TB::tbTop, true, true, {200, 20});
    EXPECT_EQ(l.Client.Height(), 0);
    const PanelLayout left = LayoutPanel(TB::tbLeft, true, true, {20, 120});
    EXPECT_EQ(left.Client.Width(), 0);
}

// The base is 6 long and the tip 3 away from it. With the flag true the triangle points down for a
// top bar and right for a left one; with false it points the other way, in the same box. For the
// first case the base is at y = 20 + 4 and the tip at 20 + 7.
TEST(FloatingGeometry, ExpandTrianglePointsByState) {
    const PixelRect r{10, 20, 22, 32};
    EXPECT_EQ(ExpandGlyph(TB::tbTop, true, r), (std::array<PixelPoint, 3>{{{12, 24}, {18, 24}, {15, 27}}}));
    EXPECT_EQ(ExpandGlyph(TB::tbTop, false, r), (std::array<PixelPoint, 3>{{{12, 27}, {18, 27}, {15, 24}}}));
    EXPECT_EQ(ExpandGlyph(TB::tbLeft, true, r), (std::array<PixelPoint, 3>{{{14, 22}, {14, 28}, {17, 25}}}));
    EXPECT_EQ(ExpandGlyph(TB::tbLeft, false, r), (std::array<PixelPoint, 3>{{{17, 22}, {17, 28}, {14, 25}}}));
}

// The point is in client coordinates, so the title bar and the frame beside it have negative
// values.
struct HitCase {
    int x, y;
    Hit expected;
};

void expectHits(TB position, bool ctl3d, bool sizeable, bool buttons, PixelSize panel,
                const std::vector<HitCase>& cases) {
    // The layout must be made from the same position and panel size that HitTest gets, or the
    // button rectangles and the edges would not fit together.
    const PanelLayout l = LayoutPanel(position, ctl3d, buttons, panel);
    for (const HitCase& c : cases)
        EXPECT_EQ(HitTest(position, sizeable, l, panel, c.x, c.y), c.expected) << "at " << c.x << ", " << c.y;
}

// A corner reaches 16 pixels along the edge. With a client width of 196 the right corner starts at
// 180, so x = 190 is a corner and x = 100 is not; with a height of 85 the lower one starts past
// 69, so y = 70 is a corner and y = 40 is not.
TEST(FloatingGeometry, HitTestTopSizeable) {
    // 200 x 105, 3-D: client 196 x 85.
    expectHits(TB::tbTop, true, true, true, {200, 105},
               {
                   {100, -20, Hit::Top},          // frame above the title bar
                   {5, -20, Hit::TopLeft},
                   {190, -20, Hit::TopRight},     // x >= width - 16
                   {100, -16, Hit::Top},          // y <= -16 counts as frame
                   {100, -8, Hit::Caption},
                   {190, -8, Hit::Close},
                   {178, -8, Hit::Expand},
                   {0, -8, Hit::TopLeft},         // x <= 0 overrides the caption
                   {196, -8, Hit::TopRight},
                   {-1, 40, Hit::Left},
                   {-1, 70, Hit::BottomLeft},     // y > client height - 16
                   {196, 40, Hit::Right},
                   {197, 80, Hit::BottomRight},
                   {100, 85, Hit::Bottom},
                   {5, 86, Hit::BottomLeft},
                   {190, 85, Hit::BottomRight},   // x > width - 16
                   {100, 40, Hit::Client},
               });
}

// The same rules turned by 90 degrees: the title bar is now at negative x, and the corner limits
// are 82 - 16 = 66 across and 118 - 16 = 102 down.
TEST(FloatingGeometry, HitTestLeftSizeable) {
    // 100 x 120, flat: client 82 x 118.
    expectHits(TB::tbLeft, false, true, true, {100, 120},
               {
                   {-17, 50, Hit::Left},
                   {-17, 5, Hit::TopLeft},
                   {-17, 110, Hit::BottomLeft},  // y >= height - 16
                   {-8, 50, Hit::Caption},
                   {-8, 5, Hit::Close},
                   {-8, 15, Hit::Expand},
                   {82, 50, Hit::Right},
                   {82, 10, Hit::TopRight},
                   {82, 110, Hit::BottomRight},
                   {40, 0, Hit::Top},            // y <= 0 overrides
                   {-1, 0, Hit::TopLeft},
                   {70, -1, Hit::TopRight},      // x > client width - 16
                   {40, 118, Hit::Bottom},
                   {70, 118, Hit::BottomRight},
                   {-1, 118, Hit::BottomLeft},
                   {40, 50, Hit::Client},
               });
}

// The frame beyond the title bar still drags, as at y = -20, while the other edges give Border,
// which stands for no action.
TEST(FloatingGeometry, HitTestNotSizeableOnlyDrags) {
    expectHits(TB::tbTop, true, false, true, {200, 105},
               {
                   {100, -8, Hit::Caption},
                   {100, -20, Hit::Caption},
                   {190, -8, Hit::Close},
                   {-1, 40, Hit::Border},
                   {100, 86, Hit::Border},
                   {100, 40, Hit::Client},
               });
    expectHits(TB::tbLeft, true, false, true, {100, 120},
               {
                   {-8, 50, Hit::Caption},
                   {40, -1, Hit::Border},
                   {40, 50, Hit::Client},
               });
}

TEST(FloatingGeometry, HitTestWithoutButtonsTheTitleBarDrags) {
    expectHits(TB::tbTop, true, true, false, {200, 105}, {{190, -8, Hit::Caption}, {178, -8, Hit::Caption}});
    expectHits(TB::tbLeft, false, true, false, {100, 120}, {{-8, 5, Hit::Caption}, {-8, 15, Hit::Caption}});
}

TEST(FloatingGeometry, ResizeKeepsTheOppositeEdgesAndTheMinimum) {
    // The panel is 200 x 105 here. An edge uses only its own direction, so the 99 passed along
    // with Right and Bottom has no effect.
    const PixelRect start{50, 40, 250, 145};
    const PixelSize minimum{80, 20};
    EXPECT_EQ(ResizedRect(start, Hit::Right, 30, 99, minimum), (PixelRect{50, 40, 280, 145}));
    EXPECT_EQ(ResizedRect(start, Hit::Bottom, 99, -10, minimum), (PixelRect{50, 40, 250, 135}));
    EXPECT_EQ(ResizedRect(start, Hit::TopLeft, -10, 5, minimum), (PixelRect{40, 45, 250, 145}));
    EXPECT_EQ(ResizedRect(start, Hit::BottomRight, 5, 7, minimum), (PixelRect{50, 40, 255, 152}));
    // Dragged past the minimum: the moving edge stops.
    EXPECT_EQ(ResizedRect(start, Hit::Left, 500, 0, minimum), (PixelRect{170, 40, 250, 145}));
    // The fixed edge sets the limit: the top stays at 40, so the bottom stops at 40 + 20 = 60. In
    // the next case both moving edges stop, the top at 145 - 20 = 125 and the right at 50 + 80 =
    // 130.
    EXPECT_EQ(ResizedRect(start, Hit::Bottom, 0, -500, minimum), (PixelRect{50, 40, 250, 60}));
    EXPECT_EQ(ResizedRect(start, Hit::TopRight, -500, 500, minimum), (PixelRect{50, 125, 130, 145}));
    // A hit that is no edge leaves the rectangle as it was.
    EXPECT_EQ(ResizedRect(start, Hit::Caption, 10, 10, minimum), start);
}

// The panel keeps its offset from the pointer, here (-50, -10). It is the pointer that is held to
// 0..399 and 0..299, not the panel, which may hang over the parent's edge: a pointer at -200
// counts as 0 and puts the panel at -50.
TEST(FloatingGeometry, MovingFollowsThePointerOnlyInsideTheParent) {
    const PixelSize parent{400, 300};
    EXPECT_EQ(MovedPosition({50, 50}, {100, 60}, {130, 80}, parent), (PixelPoint{80, 70}));
    EXPECT_EQ(MovedPosition({50, 50}, {100, 60}, {-200, 1000}, parent), (PixelPoint{-50, 289}));
    EXPECT_EQ(MovedPosition({50, 50}, {100, 60}, {900, -5}, parent), (PixelPoint{349, -10}));
    // A panel without a parent follows the pointer anywhere.
    EXPECT_EQ(MovedPosition({50, 50}, {100, 60}, {-200, 1000}, {}), (PixelPoint{-250, 990}));
}

}  // namespace
