#pragma once
// Tool codes of the map window and how each one shows itself: the button
// shown pressed, the popup menu a right click opens and the cursor of the
// map image.
#include <cstdint>

namespace kavro::mapwindow {

// A tool code with the select tool's sub-mode in the high byte.
constexpr std::uint16_t MakeToolCode(std::uint8_t tool, std::uint8_t subMode) {
    return static_cast<std::uint16_t>(subMode * 256 + tool);
}

namespace tool {
inline constexpr int None = 0, ZoomIn = 1, Centre = 2, ZoomOut = 3, ClosedObject = 4, Point = 5, Select = 6,
                     OpenObject = 7, Text = 8, TextDrag = 9, Symbol = 10, VertexDrag = 11, TextMove = 12,
                     SymbolTurn = 13, Measure = 14, Circle = 15, Arc = 16, SideLabels = 17, ContourPoints = 18,
                     ContourLinks = 19, Curve = 20, BoundaryDrag = 21, Leader = 22, MarkByArea = 23,
                     TextTurn = 24, ComputedLine = 26, HeightPoint = 27, PrintArea = 28, Circle3 = 29,
                     Masking = 30, Lasso = 31, Triangles = 33, NeedsLayer = 38, DragFlag = 64,
                     ZoomBox = 65, ZoomOutBox = 67, SelectBox = 70, TextGhost = 136;
}  // namespace tool

// The screen cursors 1 to 10 of the map image.
enum class MapCursor : std::uint8_t {
    ZoomIn = 1, Centre = 2, ZoomOut = 3, Cross = 4, PointCross = 5, Arrow = 6, WhiteCross = 7, Measure = 8,
    Symbol = 9, Hand = 10
};

enum class MapPopup : std::uint8_t { None, Select, Drawing, Circle };

// Tool buttons of the window, by the tool whose button they are.
enum class ToolButton : std::uint8_t {
    None, ZoomIn, Centre, ZoomOut, ClosedObject, Point, Select, OpenObject, Text, Symbol, Measure, Circle, Arc,
    SideLabels, Contours, Curve, Masking
};

struct ToolPresentation {
    ToolButton Button = ToolButton::None;
    MapPopup Popup = MapPopup::None;
    MapCursor Cursor = MapCursor::Arrow;
    bool operator==(const ToolPresentation&) const = default;
};

// `drawingCursor`: the white cross-hair on a dark background with the
// white-cursor option, else the inverting one.
ToolPresentation PresentationOf(int tool, int subMode, MapCursor drawingCursor);

// The contour button's picture (0, 1, 2) and its hint for a tool.
struct ContourButtonLook {
    int Picture = 0;
    const char* Caption = "";
    const char* Description = "";
};
ContourButtonLook ContourButtonFor(int tool);

// Tools whose input a zoom tool parks.
constexpr bool IsParkableTool(int t) { return t == 4 || t == 7 || t == 19 || t == 20 || t == 30; }
constexpr bool IsZoomTool(int t) { return t == 1 || t == 2 || t == 3; }

}  // namespace kavro::mapwindow
