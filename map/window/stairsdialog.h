#pragma once
// The logic of the dialog "Schody" without its widgets: the outline of the
// highlighted object, the base side, the offset, spacing and count typed or
// chosen, the steps they give and storing them on the editable layer.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/edits/stairs.h"

namespace kavro::mapwindow {

class MapController;

class StairsForm {
public:
    // Checks the editable layer (none, or one of parcels or land use: the
    // message, and Usable() is false) and reads the object's outline (an
    // object that is missing or no d, o, u, z: no message, not usable).
    StairsForm(MapController& map, std::int32_t objectId, std::int32_t layer);

    bool Usable() const { return usable_; }
    const std::vector<kavro::edits::PlanePoint>& Ring() const { return ring_; }
    int Sides() const { return static_cast<int>(ring_.size()) - 1; }
    int Base() const { return base_; }  // 0-based
    // The spin buttons: the next or previous side, wrapping round.
    void NextSide();
    void PreviousSide();
    // The boxes' texts; one that is no number falls back to 0 mm, 1 mm, 10.
    void SetOffset(const std::string& text);
    void SetSpacing(const std::string& text);
    void SetCount(const std::string& text);
    const std::vector<kavro::edits::StairStep>& Steps() const { return steps_; }
    // OK: the steps as one object on the layer, the map redrawn. Without a
    // step nothing is stored and the user is told why. The new Id_o, or 0.
    std::int32_t Store();

    // Preview fit of the outline into width x height with a 10 pixel margin:
    // column and row of a map point.
    std::pair<int, int> Pixel(double x, double y, int width, int height) const;

private:
    void recompute();

    MapController& map_;
    std::int32_t layer_ = 0;
    bool usable_ = false;
    std::vector<kavro::edits::PlanePoint> ring_;
    int base_ = 0;
    double offset_ = 0, spacing_ = 1;
    int count_ = 10;
    std::vector<kavro::edits::StairStep> steps_;
};

}  // namespace kavro::mapwindow
