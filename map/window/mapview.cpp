/*
 * Rounds scale denominators up to fixed steps and keeps a bounded history of views. In the history
 * index_ marks the current view, -1 meaning none. Record writes after it, Back and Forward only
 * move it, so recording after a step back drops the views ahead.
 */
#include "map/window/mapview.h"

#include <cmath>

namespace kavro::mapwindow {

namespace {

constexpr double kSteps[] = {100, 110, 120, 130, 140, 150, 165, 180, 200, 225, 250, 275, 300,
                             330, 360, 400, 450, 500, 550, 600, 650, 700, 750, 800, 900, 1000};
// A denominator this close to a step counts as the step: the trip through
// metres per pixel may leave it a few units in the last place away.
constexpr double kSlack = 1e-9;

}  // namespace

// Brings s into the range of the table, counting powers of ten in n, and takes the first step not
// below it: 2345 becomes 234.5 with n = 1, the step is 250 and the result 2500.
double RoundScaleDenominator(double s) {
    if (!(s >= 0.1)) s = 0.1;  // also NaN
    if (s > 1e9) s = 1e9;
    int n = 0;
    while (s > 1000 * (1 + kSlack)) {
        s /= 10;
        ++n;
    }
    while (s <= 100 * (1 + kSlack)) {
        s *= 10;
        --n;
    }
    double step = 1000;
    for (double candidate : kSteps)
        if (candidate >= s * (1 - kSlack)) {
            step = candidate;
            break;
        }
    for (; n > 0; --n) step *= 10;
    for (; n < 0; ++n) step /= 10;
    return step;
}

void ViewHistory::Clear() {
    entries_.fill(ViewEntry{});
    index_ = -1;
}

bool ViewHistory::Record(const ViewEntry& view) {
    if (index_ >= 0 && entries_[static_cast<std::size_t>(index_)] == view) return false;
    // When full, the oldest view is shifted out and the new one takes the last place.
    if (index_ >= Size - 1) {
        for (int i = 1; i < Size; ++i) entries_[static_cast<std::size_t>(i - 1)] = entries_[static_cast<std::size_t>(i)];
        index_ = Size - 2;
    }
    ++index_;
    entries_[static_cast<std::size_t>(index_)] = view;
    // Clearing one slot is enough, as CanGoForward looks only at the next entry and each Record
    // clears the one after it.
    if (index_ < Size - 1) entries_[static_cast<std::size_t>(index_ + 1)] = ViewEntry{};
    return true;
}

bool ViewHistory::CanGoForward() const {
    return index_ >= 0 && index_ < Size - 1 && entries_[static_cast<std::size_t>(index_ + 1)].Scale >= 0;
}

std::optional<ViewEntry> ViewHistory::Back() {
    if (!CanGoBack()) return std::nullopt;
    --index_;
    return entries_[static_cast<std::size_t>(index_)];
}

std::optional<ViewEntry> ViewHistory::Forward() {
    if (!CanGoForward()) return std::nullopt;
    ++index_;
    return entries_[static_cast<std::size_t>(index_)];
}

}  // namespace kavro::mapwindow
