#include "map/render/labelregister.h"

#include <algorithm>
#include <set>

namespace {

struct Box {
    std::int64_t x, y, w, h;
};

// Top edge descending, then left edge descending.
struct Later {
    bool operator()(const Box& a, const Box& b) const { return a.y != b.y ? a.y > b.y : a.x > b.x; }
};

}  // namespace

struct Tprzysl_napis::Impl {
    std::set<Box, Later> boxes;
    std::int64_t tallest = 0;
};

Tprzysl_napis::Tprzysl_napis() : d_(std::make_unique<Impl>()) {}
Tprzysl_napis::~Tprzysl_napis() = default;

std::size_t Tprzysl_napis::Count() const { return d_->boxes.size(); }

bool Tprzysl_napis::TryPlace(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    const Box b{x, y, std::max<std::int64_t>(w, 0), std::max<std::int64_t>(h, 0)};
    // Boxes before the key start below the new box's bottom edge (or level
    // with it and right of its right edge) and cannot touch it.
    for (auto it = d_->boxes.lower_bound(Box{b.x + b.w + 1, b.y + b.h, 0, 0}); it != d_->boxes.end(); ++it) {
        const Box& r = *it;
        // From here on every box ends above the new one.
        if (r.y + d_->tallest < b.y) break;
        if (r.x <= b.x + b.w && b.x <= r.x + r.w && r.y <= b.y + b.h && b.y <= r.y + r.h) return false;
    }
    // Equal corners always touch, so the insertion never meets an equal key.
    d_->boxes.insert(b);
    d_->tallest = std::max(d_->tallest, b.h);
    return true;
}
