#pragma once
// The digitising tablet as the map window's second pointing device: every
// packet turned into a map position by the calibration's coefficients and
// fed, as press, move and release of four buttons, into the operations of
// the current tool that the mouse reaches. Button 1 acts as the left mouse
// button, button 2 finishes the current input, button 3 opens the popup
// menu, button 4 returns to the select tool.
#include <array>
#include <cstdint>
#include <functional>

#include "compute/digitiser/calibration.h"
#include "compute/digitiser/packets.h"

namespace kavro::mapwindow {

class MapController;

// While a tablet event of `map` is handled: the tablet's tolerance, which
// hit testing and snapping then use as the search tolerance; else 0.
double TabletSearchTolerance(const MapController& map);

class DigitiserInput {
public:
    explicit DigitiserInput(MapController& map) : map_(map) {}

    bool DigitizerOn = false;
    kavro::digitiser::DigitizerCoefficients DigitizerCoefficients{};
    std::array<std::int32_t, 2> DigitizerLastRaw{0, 0};
    std::array<bool, 4> DigitizerButtons{};

    // One resynchronisation flag for every map window of the run.
    static bool& ResyncFlag();

    // The tablet is switched on with coefficients c0 to c5 (tolerance 0).
    void SwitchOn(const kavro::digitiser::DigitizerCoefficients& c);
    void SwitchOff() { DigitizerOn = false; }

    // The port's data event: reads what has arrived and handles the last
    // packet. Nothing happens while the tablet is off.
    void DigitizerDataAvailable(kavro::digitiser::PacketSource& port, kavro::digitiser::TabletType type);
    // One packet: the map position, then the presses, the move and the
    // releases it brings, in that order.
    void Packet(const kavro::digitiser::TabletPacket& p);

    // The map position of a raw reading: X = c0 + c2·v + c4·u,
    // Y = c1 + c3·v + c5·u.
    std::array<double, 2> MapPosition(std::int32_t u, std::int32_t v) const;
    // 10 × √(c2² + c3² + c4² + c5²), in map units.
    double TabletTolerance() const;

    // button: 0 to 3 for buttons 1 to 4.
    void DigitizerButtonDown(int button, double x, double y);
    void DigitizerMove(double x, double y);
    void DigitizerButtonUp(int button, double x, double y);

    // What the window does for the tablet (null: nothing).
    // Button 1 in the select tool: true when the mouse cursor is over the top
    // bar and the speed button under it was clicked instead.
    std::function<bool()> ClickToolbarUnderMouse;
    // Button 3: the current popup menu at the image pixel.
    std::function<void(int px, int py)> PopupAt;
    // A move: the coordinate readout shows the controller's MouseX, MouseY.
    std::function<void()> ShowCoordinates;
    // A move: true when the mouse cursor and the pixel both lie on the shown
    // part of the image and the cursor was moved there (the ordinary mouse
    // move then follows); false sends the move to the tool.
    std::function<bool(int px, int py)> MoveMouseTo;
    // The window should show what the operation drew.
    std::function<void()> Changed;

    // 10 × √(c2² + c3² + c4² + c5²) while a tablet event is handled, else 0.
    double DigitizerTolerance = 0;

private:
    // Runs one operation with the tolerance set and the tool operations
    // handed the exact map position instead of their pixel's.
    template <class F>
    void frame(double x, double y, F&& f);

    MapController& map_;
};

}  // namespace kavro::mapwindow
