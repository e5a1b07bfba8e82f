#pragma once
// A set of pixels kept as sorted, disjoint, half-open spans per row. Used for
// clip regions and for the pixels of one shape before they are painted.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/gdi/canvas.h"

namespace kavro::gdi::detail {

struct Span {
    int x0 = 0;  // first pixel
    int x1 = 0;  // one past the last
    friend constexpr bool operator==(Span, Span) = default;
};

// The common part of two rectangles; an empty rectangle when none.
inline Rect intersect(const Rect& a, const Rect& b) {
    Rect r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top, a.right < b.right ? a.right : b.right,
           a.bottom < b.bottom ? a.bottom : b.bottom};
    return r.isEmpty() ? Rect{} : r;
}

class Region {
public:
    Region() = default;
    static Region fromRect(const Rect& r);
    // Pixels given in any order, repeats allowed.
    static Region fromPixels(std::vector<Point> pixels);

    bool isEmpty() const { return spans_.empty(); }
    int top() const { return top_; }
    int rowCount() const { return static_cast<int>(offsets_.empty() ? 0 : offsets_.size() - 1); }
    int bottom() const { return top_ + rowCount(); }
    // The spans of row y (empty outside the rows held).
    std::span<const Span> row(int y) const {
        if (y < top_ || y >= bottom()) return {};
        const auto i = static_cast<std::size_t>(y - top_);
        return std::span<const Span>(spans_.data() + offsets_[i], offsets_[i + 1] - offsets_[i]);
    }
    bool contains(int x, int y) const;
    Rect bounds() const;

    Region intersected(const Region& other) const;
    Region subtracted(const Region& other) const;
    Region united(const Region& other) const;
    Region intersected(const Rect& r) const;

    // Row-by-row construction, see below.
    class Builder;

private:
    int top_ = 0;
    std::vector<std::uint32_t> offsets_;  // rowCount + 1 entries into spans_
    std::vector<Span> spans_;
};

// Rows must come in increasing order, the spans of a row sorted; touching
// or overlapping spans of a row are merged.
class Region::Builder {
public:
    // Room for about that many rows and spans, so that a shape of known
    // extent is built without growing its storage.
    void reserve(std::size_t rows, std::size_t spans);
    void addSpan(int y, int x0, int x1) {
        if (x1 <= x0) return;
        if (!started_ || y != current_) {
            if (started_ && y < current_) return;  // out of order: ignored
            if (started_ && y == current_ + 1) {
                r_.offsets_.push_back(static_cast<std::uint32_t>(r_.spans_.size()));
                current_ = y;
            } else {
                openRow(y);
            }
        }
        const std::uint32_t rowStart = r_.offsets_[r_.offsets_.size() - 2];
        if (r_.spans_.size() > rowStart && r_.spans_.back().x1 >= x0) {
            if (x1 > r_.spans_.back().x1) r_.spans_.back().x1 = x1;
        } else {
            r_.spans_.push_back({x0, x1});
        }
        r_.offsets_.back() = static_cast<std::uint32_t>(r_.spans_.size());
    }
    Region finish();
private:
    void openRow(int y);
    Region r_;
    int current_ = 0;
    bool started_ = false;
};

}  // namespace kavro::gdi::detail
