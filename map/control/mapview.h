#pragma once
// The view of a map window without a widget: the transform between the
// view image's pixels and the map, the standard zoom steps and the history
// of the last 33 views.
#include <array>
#include <cstdint>
#include <optional>

namespace kavro::mapwindow {

// One view: ground metres per screen pixel, the map X and Y of the view
// image's top-left pixel, the rotation in radians.
struct ViewEntry {
    double Scale = -1;
    double OriginX = 0, OriginY = 0;
    double Rotation = 0;
    bool operator==(const ViewEntry&) const = default;
};

// A scale denominator rounded up to the standard steps 100, 110, ... 900,
// 1000 of its decade, held between 0.1 and 1e9. A step gives itself back,
// also after a trip through metres per pixel.
double RoundScaleDenominator(double denominator);

class ViewHistory {
public:
    static constexpr int Size = 33;

    ViewHistory() { Clear(); }
    void Clear();
    // Records the view unless it equals the current one (exactly); the
    // oldest is dropped when the history is full, later views are cut off.
    // True when it was recorded.
    bool Record(const ViewEntry& view);
    bool CanGoBack() const { return index_ > 0; }
    bool CanGoForward() const;
    // The view stepped to; nothing at the ends.
    std::optional<ViewEntry> Back();
    std::optional<ViewEntry> Forward();
    int Index() const { return index_; }
    const ViewEntry& Entry(int i) const { return entries_[static_cast<std::size_t>(i)]; }

private:
    std::array<ViewEntry, Size> entries_{};
    int index_ = -1;
};

}  // namespace kavro::mapwindow
