#pragma once
// The map window's input as plain values, and its tools behind one
// interface in a table by tool code: the controller hands each press, move,
// release, key and tool change to the handler of the tool's code.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "map/render/trysuj.h"

namespace kavro::mapwindow {

// Input as plain values. Shift bits as the toolkit gives them.
inline constexpr int kShift = 1, kAlt = 2, kCtrl = 4;
enum class MouseButton : std::uint8_t { Left, Right, Middle };
struct MouseEvent {
    MouseButton Button = MouseButton::Left;
    int Shift = 0;
    int X = 0, Y = 0;  // pixel of the view image
};
enum class MapKey : std::uint8_t {
    Other, Backspace, Enter, Escape, PageUp, PageDown, End, Space, Delete, Left, Right, Up, Down,
    Pad1, Pad2, Pad3, Pad4, Pad6, Pad7, Pad8, Pad9, PadMultiply, PadPlus, PadMinus
};
struct KeyEvent {
    MapKey Key = MapKey::Other;
    int Shift = 0;
    int MouseX = 0, MouseY = 0;  // the mouse cursor's pixel of the view image
};

// One tool's share of the window's input. `tool` is the code the input came
// under (a handler may own several). Every call does nothing unless the
// handler overrides it.
class MapTool {
public:
    virtual ~MapTool() = default;
    virtual void Press(int tool, const MouseEvent& e, MapPoint at);
    virtual void Move(int tool, const MouseEvent& e, MapPoint at);
    virtual void Release(int tool, const MouseEvent& e, MapPoint at);
    // A key of the vertex input: Backspace, Enter, Esc, Page Up/Down, End.
    virtual void Key(int tool, MapKey key);
    // A tool change ends the tool's pending input (stored or dropped by the
    // tool's own rule) or its drag (the drag leaves no change).
    virtual void Cancel(int tool, int subMode);
    // A move under `tool` that leaves the text tool's ghost on the image.
    virtual bool KeepsTextGhost(int tool) const;
    // Every tool of the table hears these, whatever tool is current: the
    // tool change leaves `oldTool`; the map was drawn anew (pending
    // feedback goes on the image again).
    virtual void ToolLeft(int oldTool);
    virtual void Redrawn();
};

class ToolTable {
public:
    // Tool codes: the tool byte with the drag flags on it.
    static constexpr int kCodes = 256;

    // `handler` takes the input of `codes` and hears the broadcasts. A code
    // has one handler: a code already taken is a logic_error.
    void Add(MapTool& handler, std::initializer_list<int> codes);
    // The handler leaves the table: its codes and the broadcasts.
    void Remove(const MapTool& handler);
    // The handler of a code; null when none takes it.
    MapTool* At(int code) const;
    // `handler` (which hears no broadcasts) in place of the code's handler;
    // returns the one it replaced.
    MapTool* Set(int code, MapTool* handler);

    // The broadcasts, the handler added last first.
    void ToolLeft(int oldTool) const;
    void Redrawn() const;

private:
    std::array<MapTool*, kCodes> byCode_{};
    std::vector<MapTool*> added_;
};

}  // namespace kavro::mapwindow
