/*
 * Computes the floating panel's layout, hit areas and drag results from plain numbers, keeping no
 * state between calls. LayoutPanel places the parts in window coordinates and shifts the buttons
 * into client coordinates as well; HitTest takes that layout, with the same panel size and bar
 * position, and classifies a pointer position. A sizing hit then goes to ResizedRect, while a
 * title bar drag is worked out by MovedPosition.
 */
#include "shell/dialogs/floatinggeometry.h"

#include <algorithm>

namespace kavro::floating {

int FrameWidth(bool ctl3d) { return ctl3d ? 2 : 1; }

// Across the bar only the bar and both frame sides remain: 16 + 2 * 1 = 18 pixels when flat, 20
// with the 3-D frame. A flat top bar thus gives 80 x 18, a flat left bar 18 x 33.
PixelSize MinimumPanelSize(TTitleBarPosition position, bool ctl3d) {
    const int across = TitleBarThickness + 2 * FrameWidth(ctl3d);
    if (position == TTitleBarPosition::tbTop) return {TitleBarSwitchWidth, across};
    return {across, TitleBarSwitchHeight};
}

PixelSize CollapsedSize(TTitleBarPosition position, bool ctl3d, PixelSize panel) {
    const int across = TitleBarThickness + 2 * FrameWidth(ctl3d);
    if (position == TTitleBarPosition::tbTop) return {panel.Width, across};
    return {across, panel.Height};
}

PanelLayout LayoutPanel(TTitleBarPosition position, bool ctl3d, bool showButtons, PixelSize panel) {
    PanelLayout l;
    const int b = FrameWidth(ctl3d);
    const int w = panel.Width;
    const int h = panel.Height;
    l.Frame = b;
    int toClientX = 0, toClientY = 0;
    if (position == TTitleBarPosition::tbTop) {
        l.Title = {b, b, w - b, b + TitleBarThickness};
        // std::max keeps the right and bottom edges from passing the left and top ones when the
        // panel is smaller than its frame and bar. A collapsed 3-D panel 20 pixels high gets top
        // and bottom 18, a client area of no height.
        l.Client = {b, b + TitleBarThickness, std::max(b, w - b), std::max(b + TitleBarThickness, h - b)};
        // Ends 3 pixels before the expand button, which starts at w - b - 23.
        l.Text = {b + 4, 2 * b - 1, w - b - 26, 2 * b + 15};
        l.Close = {w - b - 12, b + 2, w - b, b + 14};
        // The two button rectangles share a strip one pixel wide, since this one ends at w - b -
        // 11 and Close starts at w - b - 12. HitTest asks for Close first, so that strip belongs
        // to Close.
        l.Expand = {w - b - 23, b + 2, w - b - 11, b + 14};
        // Minus the client area's origin in window coordinates. With a 3-D frame the close
        // button's top moves from 4 to 4 - 18 = -14, inside the bar above the client area.
        toClientX = -b;
        toClientY = -b - TitleBarThickness;
    } else {
        l.Title = {b, b, b + TitleBarThickness, h - b};
        l.Client = {b + TitleBarThickness, b, std::max(b + TitleBarThickness, w - b), std::max(b, h - b)};
        // Read from the bottom up, ending 30 pixels short of the title bar's
        // length so that it stays clear of the buttons at its top.
        l.TextStart = {2 * b - 2, h - b - 2};
        l.TextLength = std::max(0, h - 2 * b - 30);
        l.TextBreadth = b + TitleBarThickness - (2 * b - 2);
        l.Close = {b + 2, b, b + 14, b + 12};
        l.Expand = {b + 2, b + 11, b + 14, b + 23};
        toClientX = -b - TitleBarThickness;
        toClientY = -b;
    }
    if (showButtons) {
        l.CloseClient = l.Close.Moved(toClientX, toClientY);
        l.ExpandClient = l.Expand.Moved(toClientX, toClientY);
    } else {
        // The client rectangles were never filled in this case, so both pairs end up empty.
        l.Close = l.Expand = {};
    }
    return l;
}

PixelRect CloseGlyph(const PixelRect& close) { return close.Shrunk(4); }

// The third point is the tip, 3 pixels from a base 6 pixels long. Collapsing exchanges the
// coordinate of base and tip, which turns the triangle round within the same box.
std::array<PixelPoint, 3> ExpandGlyph(TTitleBarPosition position, bool expanded, const PixelRect& expand) {
    const int L = expand.Left;
    const int T = expand.Top;
    if (position == TTitleBarPosition::tbTop) {
        if (expanded) return {{{L + 2, T + 4}, {L + 8, T + 4}, {L + 5, T + 7}}};
        return {{{L + 2, T + 7}, {L + 8, T + 7}, {L + 5, T + 4}}};
    }
    if (expanded) return {{{L + 4, T + 2}, {L + 4, T + 8}, {L + 7, T + 5}}};
    return {{{L + 7, T + 2}, {L + 7, T + 8}, {L + 4, T + 5}}};
}

Hit HitTest(TTitleBarPosition position, bool sizeable, const PanelLayout& layout, PixelSize panel, int x, int y) {
    // The buttons lie inside the title bar, so they must be tested before the bar and the edges
    // claim the point.
    if (layout.CloseClient.Contains(x, y)) return Hit::Close;
    if (layout.ExpandClient.Contains(x, y)) return Hit::Expand;
    const int cw = layout.Client.Width();
    const int ch = layout.Client.Height();
    const int width = panel.Width;
    const int height = panel.Height;
    const int bar = TitleBarThickness;
    const bool top = position == TTitleBarPosition::tbTop;
    if (!sizeable) {
        // Everything above the client area, or left of it for a left bar, drags the panel, the
        // frame on that side included.
        if (top ? y < 0 : x < 0) return Hit::Caption;
        return x >= 0 && x < cw && y >= 0 && y < ch ? Hit::Client : Hit::Border;
    }
    Hit hit = Hit::Client;
    if (top) {
        // The bar covers y from -16 to -1, so its outermost row already counts as the sizing edge
        // along with the frame. The bar's thickness also serves as the reach of the corners along
        // an edge.
        if (y <= -bar)
            hit = x < bar ? Hit::TopLeft : x >= width - bar ? Hit::TopRight : Hit::Top;
        else if (y < 0)
            hit = Hit::Caption;
        else if (y >= ch)
            hit = x < bar ? Hit::BottomLeft : x > width - bar ? Hit::BottomRight : Hit::Bottom;
        // Runs after the vertical test and overrides it, so the sides win over the caption. At (0,
        // -5) the first test says Caption and this one makes it TopLeft; x = 0 is still the left
        // edge although it is the first client column.
        if (x <= 0)
            hit = y < 0 ? Hit::TopLeft : y > ch - bar ? Hit::BottomLeft : Hit::Left;
        else if (x >= cw)
            hit = y < 0 ? Hit::TopRight : y > ch - bar ? Hit::BottomRight : Hit::Right;
    } else {
        if (x <= -bar)
            hit = y < bar ? Hit::TopLeft : y >= height - bar ? Hit::BottomLeft : Hit::Left;
        else if (x < 0)
            hit = Hit::Caption;
        else if (x >= cw)
            hit = y < bar ? Hit::TopRight : y > height - bar ? Hit::BottomRight : Hit::Right;
        // The same override for a left bar with the axes exchanged: the top and bottom edges win
        // over the caption.
        if (y <= 0)
            hit = x < 0 ? Hit::TopLeft : x > cw - bar ? Hit::TopRight : Hit::Top;
        else if (y >= ch)
            hit = x < 0 ? Hit::BottomLeft : x > cw - bar ? Hit::BottomRight : Hit::Bottom;
    }
    return hit;
}

bool IsSizingHit(Hit hit) {
    switch (hit) {
    case Hit::Left:
    case Hit::Right:
    case Hit::Top:
    case Hit::Bottom:
    case Hit::TopLeft:
    case Hit::TopRight:
    case Hit::BottomLeft:
    case Hit::BottomRight:
        return true;
    default:
        return false;
    }
}

PixelRect ResizedRect(const PixelRect& start, Hit hit, int dx, int dy, PixelSize minimum) {
    PixelRect r = start;
    // A corner sets two of these flags, one for each axis. A hit that is no edge or corner sets
    // none, and the rectangle comes back unchanged.
    const bool left = hit == Hit::Left || hit == Hit::TopLeft || hit == Hit::BottomLeft;
    const bool right = hit == Hit::Right || hit == Hit::TopRight || hit == Hit::BottomRight;
    const bool top = hit == Hit::Top || hit == Hit::TopLeft || hit == Hit::TopRight;
    const bool bottom = hit == Hit::Bottom || hit == Hit::BottomLeft || hit == Hit::BottomRight;
    // The limit is measured from the fixed opposite edge, so that edge never moves. With Left 100,
    // Right 300, a minimum of 80 and dx 150, Left becomes min(250, 220) = 220. dx and dy count
    // from the start of the drag, not from the last move.
    if (left) r.Left = std::min(start.Left + dx, start.Right - minimum.Width);
    if (right) r.Right = std::max(start.Right + dx, start.Left + minimum.Width);
    if (top) r.Top = std::min(start.Top + dy, start.Bottom - minimum.Height);
    if (bottom) r.Bottom = std::max(start.Bottom + dy, start.Top + minimum.Height);
    return r;
}

PixelPoint MovedPosition(PixelPoint startTopLeft, PixelPoint pressed, PixelPoint pointer, PixelSize parent) {
    // std::clamp needs a lower bound not above the upper one, so a parent without area skips it.
    // Only the pointer is limited and the panel may stick out: in a parent 800 wide, start 100,
    // pressed 110 and pointer 900 give 100 + 799 - 110 = 789.
    if (parent.Width > 0 && parent.Height > 0) {
        pointer.X = std::clamp(pointer.X, 0, parent.Width - 1);
        pointer.Y = std::clamp(pointer.Y, 0, parent.Height - 1);
    }
    return {startTopLeft.X + pointer.X - pressed.X, startTopLeft.Y + pointer.Y - pressed.Y};
}

}  // namespace kavro::floating
