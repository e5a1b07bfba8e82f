/*
 * Builds pixel sets row by row and combines them with one another. The factories and the set
 * operations feed spans to a Builder in rising row order, and finish() moves its storage into the
 * Region returned, so the operands stay unchanged. In that storage the spans of all rows lie in
 * one array, and offsets_ marks where each row begins and ends. The region-to-region operations
 * share one edge sweep per row and differ only in the predicate that decides what is kept.
 */
#include "platform/gdi/region.h"

#include <algorithm>

namespace kavro::gdi::detail {

// Reached from addSpan for the first row and for jumps of more than one row. The last offset is
// the running end of the current row and the one before it its start, so a new row repeats the
// span count. Going from row 1 to row 5 pushes four entries: rows 2 to 4 become empty and row 5 is
// open.
void Region::Builder::openRow(int y) {
    if (!started_) {
        r_.top_ = y;
        r_.offsets_.assign(1, 0);
        current_ = y;
        started_ = true;
        r_.offsets_.push_back(0);
        return;
    }
    while (current_ < y) {
        r_.offsets_.push_back(static_cast<std::uint32_t>(r_.spans_.size()));
        ++current_;
    }
}

void Region::Builder::reserve(std::size_t rows, std::size_t spans) {
    // n rows take n + 1 offsets. Call this before the first addSpan: openRow's assign() keeps the
    // capacity.
    r_.offsets_.reserve(rows + 2);
    r_.spans_.reserve(spans);
}

Region Region::Builder::finish() {
    Region out = std::move(r_);
    // Trim empty rows at both ends so that bounds() are tight.
    if (out.spans_.empty()) return Region();
    // Both loops stop inside the array: the first offset is 0 and the last is the span count,
    // which is above 0 here.
    std::size_t first = 0;
    while (out.offsets_[first + 1] == 0) ++first;
    std::size_t last = out.offsets_.size() - 1;
    while (out.offsets_[last - 1] == out.offsets_[last]) --last;
    if (first > 0 || last < out.offsets_.size() - 1) {
        std::vector<std::uint32_t> o(out.offsets_.begin() + static_cast<std::ptrdiff_t>(first),
                                     out.offsets_.begin() + static_cast<std::ptrdiff_t>(last) + 1);
        out.offsets_ = std::move(o);
        out.top_ += static_cast<int>(first);
    }
    // Leaves the builder empty, ready to start another region.
    r_ = Region();
    started_ = false;
    return out;
}

Region Region::fromRect(const Rect& r) {
    Builder b;
    if (!r.isEmpty())
        for (int y = r.top; y < r.bottom; ++y) b.addSpan(y, r.left, r.right);
    return b.finish();
}

Region Region::fromPixels(std::vector<Point> pixels) {
    std::sort(pixels.begin(), pixels.end(), [](Point a, Point b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    Builder b;
    for (std::size_t i = 0; i < pixels.size();) {
        int y = pixels[i].y;
        int x0 = pixels[i].x;
        int x1 = x0 + 1;
        ++i;
        // x1 is one past the run, so `<=` takes in repeats as well as the next neighbour: 3, 3, 4,
        // 6 gives the spans [3, 5) and [6, 7).
        while (i < pixels.size() && pixels[i].y == y && pixels[i].x <= x1) {
            x1 = std::max(x1, pixels[i].x + 1);
            ++i;
        }
        b.addSpan(y, x0, x1);
    }
    return b.finish();
}

bool Region::contains(int x, int y) const {
    auto r = row(y);
    // Finds the first span that ends beyond x, the only one that can hold it since spans are
    // sorted and disjoint. With [2, 5) and [8, 9), x = 5 lands on the second span, whose x0 is too
    // large, so the answer is false.
    auto it = std::upper_bound(r.begin(), r.end(), x, [](int v, const Span& s) { return v < s.x1; });
    return it != r.end() && it->x0 <= x;
}

Rect Region::bounds() const {
    if (spans_.empty()) return Rect{};
    int l = spans_.front().x0, r = spans_.front().x1;
    for (const Span& s : spans_) {
        l = std::min(l, s.x0);
        r = std::max(r, s.x1);
    }
    return Rect{l, top_, r, bottom()};
}

namespace {

// Walks two sorted span lists, calling out(x0, x1) for the parts the
// operation keeps.
template <typename Keep, typename Out>
void combineRow(std::span<const Span> a, std::span<const Span> b, Keep keep, Out out) {
    // Sweep over the break points of both lists.
    std::size_t i = 0, j = 0;
    bool inA = false, inB = false;
    long long openStart = 0;
    bool open = false;
    auto put = [&](long long x) {
        bool k = keep(inA, inB);
        if (k && !open) {
            open = true;
            openStart = x;
        } else if (!k && open) {
            open = false;
            if (x > openStart) out(static_cast<int>(openStart), static_cast<int>(x));
        }
    };
    while (i < a.size() * 2 || j < b.size() * 2) {
        // Even indices are span starts, odd ones ends. A list that is used up reports 2^40, beyond
        // every int, so the other list's edges come first.
        long long xa = i < a.size() * 2 ? (i % 2 == 0 ? a[i / 2].x0 : a[i / 2].x1) : (1LL << 40);
        long long xb = j < b.size() * 2 ? (j % 2 == 0 ? b[j / 2].x0 : b[j / 2].x1) : (1LL << 40);
        long long x = std::min(xa, xb);
        if (xa == x) {
            inA = (i % 2 == 0);
            ++i;
        }
        if (xb == x) {
            inB = (j % 2 == 0);
            ++j;
        }
        // Decided only after both lists have moved past x, so that a united [0, 5) and [5, 9) come
        // out as one span.
        put(x);
    }
    if (open) put(1LL << 40);
}

template <typename Keep>
Region combine(const Region& a, const Region& b, Keep keep) {
    Region::Builder out;
    int top = a.isEmpty() ? b.top() : (b.isEmpty() ? a.top() : std::min(a.top(), b.top()));
    int bottom = std::max(a.isEmpty() ? top : a.bottom(), b.isEmpty() ? top : b.bottom());
    for (int y = top; y < bottom; ++y) {
        combineRow(a.row(y), b.row(y), keep, [&](int x0, int x1) { out.addSpan(y, x0, x1); });
    }
    return out.finish();
}

}  // namespace

Region Region::intersected(const Region& other) const {
    if (isEmpty() || other.isEmpty()) return Region();
    Region::Builder out;
    int top = std::max(top_, other.top_);
    int bot = std::min(bottom(), other.bottom());
    for (int y = top; y < bot; ++y)
        combineRow(row(y), other.row(y), [](bool a, bool b) { return a && b; },
                   [&](int x0, int x1) { out.addSpan(y, x0, x1); });
    return out.finish();
}

Region Region::subtracted(const Region& other) const {
    if (isEmpty() || other.isEmpty()) return *this;
    Region::Builder out;
    // Only this region's own rows matter; row() of the other one is empty outside the rows it
    // holds, which leaves the spans here whole.
    for (int y = top_; y < bottom(); ++y)
        combineRow(row(y), other.row(y), [](bool a, bool b) { return a && !b; },
                   [&](int x0, int x1) { out.addSpan(y, x0, x1); });
    return out.finish();
}

Region Region::united(const Region& other) const {
    if (isEmpty()) return other;
    if (other.isEmpty()) return *this;
    return combine(*this, other, [](bool a, bool b) { return a || b; });
}

Region Region::intersected(const Rect& r) const {
    if (isEmpty() || r.isEmpty()) return Region();
    Region::Builder out;
    int top = std::max(top_, r.top);
    int bot = std::min(bottom(), r.bottom);
    for (int y = top; y < bot; ++y)
        for (const Span& s : row(y)) {
            int x0 = std::max(s.x0, r.left), x1 = std::min(s.x1, r.right);
            if (x0 < x1) out.addSpan(y, x0, x1);
        }
    return out.finish();
}

}  // namespace kavro::gdi::detail
