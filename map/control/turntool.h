#pragma once
// Turning the highlighted element with the select tool: a press on the
// rotation handle of a text or of a point's symbol starts a turn about the
// text's box centre or the point; a rubber line follows the mouse and the
// release writes the new direction (the text's Kat, the point's kat) in one
// transaction. A tool change during the turn ends it without a change.
#include <cstdint>
#include <array>
#include <optional>
#include <span>

#include "map/control/maptool.h"
#include "map/render/trysuj.h"
#include "map/symbols/symbollibrary.h"

class Ttabele;

namespace kavro::mapwindow {

class MapController;

// The direction from the centre to (centre + (dX, dY)) counted from the
// map's Y axis (east) towards X (north): tenths of a degree, -900..2700;
// nullopt for a zero vector.
std::optional<int> DirectionTenths(double dX, double dY);
// The same in whole degrees, 0..359.
std::optional<int> DirectionDegrees(double dX, double dY);

// The text's Kat for a handle direction (tenths, as DirectionTenths gives
// it): with `toFrame` or `rotateAll` the view rotation is added; the result
// is 0..3599 measured against the frame, or that minus 3600 against the grid.
int TextKatForDirection(int tenths, int viewRotationTenths, bool toFrame, bool rotateAll);
// The point's kat for a handle direction in degrees: the view rotation is
// added for a symbol that does not turn with the map (size 0 or more);
// the result is 0..359.
int SymbolKatForDirection(int degrees, int viewRotationTenths, double symbolSize);

// The pixel of the end of a symbol's rotation handle: beside the box of the
// symbol's elements (millimetres of the sheet, `pixelsPerMm` pixels each,
// widened by `radiusPx`), from the point's pixel (atX, atY) along the
// direction `degrees`. None for a symbol without elements or too small for
// a handle.
std::optional<std::array<double, 2>> SymbolHandleEnd(std::span<const SymbolElement> elements, double atX, double atY,
                                                     double degrees, double pixelsPerMm, double radiusPx);

class TurnInput : public MapTool {
public:
    explicit TurnInput(MapController& map);
    TurnInput(const TurnInput&) = delete;
    TurnInput& operator=(const TurnInput&) = delete;

    // The turns' moves and releases; a tool change cancels the turn.
    void Move(int tool, const MouseEvent& e, MapPoint at) override;
    void Release(int tool, const MouseEvent& e, MapPoint at) override;
    void Cancel(int tool, int subMode) override;

    // The press on the highlighted element's rotation handle: true when a
    // turn began.
    bool StartTurn(const MouseEvent& e, MapPoint at);
    // The rubber line from the centre follows the mouse.
    void MoveTurn(double x, double y);
    // The release: the text's or the symbol's new direction. A release on
    // the centre itself leaves a text turn running.
    void DropTextDirection(double x, double y);
    void DropSymbolDirection(double x, double y);
    void CancelTurn();
    bool Turning() const { return active_; }

    // The element turned and the centre of the turn.
    char Kind = 0;
    std::int32_t Id = 0;
    MapPoint Centre;

private:
    void rubber();
    void finish();
    // The new angle of the text (Kat) or of the point's symbol (kat).
    bool writeAngle(bool text, double value);

    MapController& map_;
    bool active_ = false;
    double lastX_ = 0, lastY_ = 0;
};

}  // namespace kavro::mapwindow
