#pragma once
// The digitising tablet of one map window: its port, its switching through
// the calibration, and the window's share of the tablet's events (the popup
// menu, the tool bar under the mouse cursor, the cursor itself).
#include <functional>
#include <memory>

#include "compute/digitiser/calibration.h"
#include "map/window/digitisercalibrationdialog.h"

namespace kavro::digitiser {
class TabletPort;
}

namespace kavro::mapwindow {

class DigitiserInput;
class Tmapa;

class MapDigitiser {
public:
    explicit MapDigitiser(Tmapa& map);
    ~MapDigitiser();
    MapDigitiser(const MapDigitiser&) = delete;
    MapDigitiser& operator=(const MapDigitiser&) = delete;

    DigitiserInput& Input() { return *input_; }
    kavro::digitiser::TabletPort& Port() { return *port_; }

    // Off: the tablet is switched off. On: a new calibration runs; the
    // tablet is on when it was confirmed. True when the tablet is on after.
    bool SwitchDigitizer(bool off);
    // The window became active or inactive: the port is opened (the tablet
    // on) with the options of this activation, or closed.
    void DigitizerActivation(bool active, const DigitiserCalibrationOptions& options);
    // The calibration; null: the dialog "Kalibracja Dig".
    std::function<bool(const DigitiserCalibrationOptions&, kavro::digitiser::DigitizerCoefficients&)> Calibrate;

private:
    Tmapa& map_;
    std::unique_ptr<DigitiserInput> input_;
    std::unique_ptr<kavro::digitiser::TabletPort> port_;
    DigitiserCalibrationOptions options_;
};

}  // namespace kavro::mapwindow
