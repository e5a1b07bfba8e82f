#pragma once
// The measures of the floating tool panel: its title bar, buttons, client
// area, minimum sizes, hit test and the geometry of moving and resizing. No
// widget is needed; TFloatingWindow asks these functions.
//
// Window coordinates have their origin at the panel's top-left corner; client
// coordinates at the top-left corner of the client area (inside the frame and
// the title bar), so the title bar lies at negative y (top bar) or x (left bar).
#include <array>

#include "shell/dialogs/pixelgeometry.h"

enum class TTitleBarPosition { tbTop, tbLeft };

namespace kavro::floating {

inline constexpr int TitleBarThickness = 16;
inline constexpr int ButtonSize = 12;
inline constexpr int CreatedHeight = 105;
// The smallest height (or width, for a left title bar) that a change of the
// title bar's position leaves, and the smallest width (or height) likewise.
inline constexpr int TitleBarSwitchHeight = 33;
inline constexpr int TitleBarSwitchWidth = 80;

// 2 pixels for a raised 3-D frame, 1 for a flat one.
int FrameWidth(bool ctl3d);
PixelSize MinimumPanelSize(TTitleBarPosition position, bool ctl3d);
// The panel's size with the client area collapsed to nothing across the bar.
PixelSize CollapsedSize(TTitleBarPosition position, bool ctl3d, PixelSize panel);

// Everything a panel of this size and kind draws, in window coordinates,
// and its buttons also in client coordinates (empty without buttons).
struct PanelLayout {
    int Frame = 1;
    PixelRect Client;       // the client area
    PixelRect Title;        // the title bar
    PixelRect Text;         // top bar: the caption's rectangle
    PixelRect Close;        // close button
    PixelRect Expand;       // expand / collapse button
    PixelRect CloseClient;  // the same two in client coordinates
    PixelRect ExpandClient;
    // Left bar: the caption runs upwards from (TextStart.X, TextStart.Y),
    // TextLength pixels long, in a strip TextBreadth pixels wide to its right.
    PixelPoint TextStart;
    int TextLength = 0;
    int TextBreadth = 0;
};
PanelLayout LayoutPanel(TTitleBarPosition position, bool ctl3d, bool showButtons, PixelSize panel);

// The glyph of the close button: its rectangle shrunk by 4 pixels.
PixelRect CloseGlyph(const PixelRect& close);
// The triangle of the expand button: it points down (top bar) or right (left
// bar) while the panel is expanded and the other way while it is collapsed.
std::array<PixelPoint, 3> ExpandGlyph(TTitleBarPosition position, bool expanded, const PixelRect& expand);

enum class Hit {
    Client,   // inside the client area
    Caption,  // drags the panel
    Border,   // frame of a panel that is not sizeable: nothing
    Close,
    Expand,
    Left,
    Right,
    Top,
    Bottom,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
};

// What the pointer at client coordinates (x, y) is over. `panel` is the
// panel's size; the button rectangles are those of the layout (client
// coordinates).
Hit HitTest(TTitleBarPosition position, bool sizeable, const PanelLayout& layout, PixelSize panel, int x, int y);

bool IsSizingHit(Hit hit);

// The panel's rectangle (parent coordinates) after its edge or corner `hit`
// was dragged by (dx, dy) from `start`; the opposite edges stay where they
// are and no side gets shorter than `minimum`.
PixelRect ResizedRect(const PixelRect& start, Hit hit, int dx, int dy, PixelSize minimum);
// The panel's top-left corner after its title bar was dragged from `pressed`
// to `pointer` (parent coordinates); the pointer counts only as far as it
// stays inside the parent, so the title bar cannot be dragged out of reach.
PixelPoint MovedPosition(PixelPoint startTopLeft, PixelPoint pressed, PixelPoint pointer, PixelSize parent);

}  // namespace kavro::floating
