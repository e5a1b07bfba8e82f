#pragma once
// The symbol tool: armed with a point code (through the code chooser or
// handed in), it shows the code's symbol as a ghost that follows the mouse,
// inverted into the map image on top of it without a redraw, and a click puts
// the symbol on the point there or on a new point.
#include <cstdint>
#include <functional>
#include <memory>

#include "map/control/maptool.h"
#include "settings/optiondefaults.h"

class QImage;

namespace kavro::mapwindow {

class MapController;

// What the code chooser hands back in its symbol mode.
struct SymbolChoice {
    std::int32_t Code = 0;    // code id; 0 none
    std::int32_t Layer = 0;
    double Angle = 0;         // degrees
    std::int32_t Colour = -1;
};

class SymbolInput : public MapTool {
public:
    explicit SymbolInput(MapController& map);
    ~SymbolInput() override;
    // The ghost's moves and the placing click; the ghost goes with the tool.
    void Press(int tool, const MouseEvent& e, MapPoint at) override;
    void Move(int tool, const MouseEvent& e, MapPoint at) override;
    void ToolLeft(int oldTool) override;
    void Redrawn() override;
    SymbolInput(const SymbolInput&) = delete;
    SymbolInput& operator=(const SymbolInput&) = delete;

    // The armed symbol.
    std::int32_t SymbolCode = 0;
    std::int32_t SymbolLayer = 0;
    double SymbolAngle = 0;
    std::int32_t CurrentColour = -1;
    bool AcceptNextClick = false;
    // The object-group preset new points join (-1 none).
    std::int32_t PresetGroup = -1, PresetGroupAux = -1, PresetOwner = -1;
    // "przypisanie kodów punktów do warstw".
    bool PointCodesToLayers = kavro::options::defaults::PointCodesToLayers;

    // The code chooser in its symbol mode, started from `current`; true on
    // OK with `current` replaced. Unset: the chooser cannot be shown.
    std::function<bool(SymbolChoice& current)> ChooseCode;
    // The recent codes learn the code (its template flag with it).
    std::function<void(std::int32_t code, bool templateFlag)> AddLastCode;

    // The symbol button: the tool through the chooser.
    void ArmFromChooser();
    // A numeric code (Kod_l) handed in; no dialog.
    void StartSymbolFromCode(std::int32_t numericCode, std::int32_t presetGroup, std::int32_t presetOwner,
                             bool templateFlag, std::int32_t presetGroupAux);
    // The ghost bitmap of the code's symbol turned by `angle` degrees.
    void BuildSymbolGhost(std::int32_t code, double angle);
    // The ghost moves to the pixel (drawn off where it was, on where it is).
    void MoveSymbolGhost(int px, int py);
    // The ghost off the image, when it is on it.
    void HideSymbolGhost();
    // The symbol tool's press.
    void PlaceSymbol(int px, int py, double x, double y);

    // -1 no ghost, else the code it shows.
    std::int32_t GhostState() const { return ghostState_; }
    const QImage* Ghost() const { return ghost_.get(); }
    int GhostOffsetX() const { return ghostOffsetX_; }
    int GhostOffsetY() const { return ghostOffsetY_; }
    // Where the ghost's insertion point is drawn now; -32000: not drawn.
    int GhostX() const { return ghostX_; }
    int GhostY() const { return ghostY_; }
    // The point the last placement wrote (0 none).
    std::int32_t LastPlacedPoint = 0;

private:
    void toggleGhost();
    MapController& map_;
    std::unique_ptr<QImage> ghost_;
    std::int32_t ghostState_ = -1;
    int ghostOffsetX_ = 0, ghostOffsetY_ = 0;
    int ghostX_ = -32000, ghostY_ = -32000;
    // The view the ghost was made for.
    double ghostViewScale_ = 0;
    int ghostScaleClass_ = -1;
};

}  // namespace kavro::mapwindow
