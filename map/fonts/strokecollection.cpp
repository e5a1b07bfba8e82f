/*
 * Keeps outline segments in one flat vector and derives contour counts, starts and lengths from
 * the contour numbers. Add enforces the ordering that StrokeCount and the binary search in
 * StrokeStart rely on.
 */
#include "map/fonts/strokecollection.h"

#include <algorithm>
#include <stdexcept>

void TStrokeCollection::Add(const StrokeRecord& record) {
    const std::int32_t next = StrokeCount();
    if (record.Contour != next && record.Contour != next - 1)
        throw std::invalid_argument("TStrokeCollection: contour out of order");
    records_.push_back(record);
}

std::int32_t TStrokeCollection::StrokeCount() const {
    return records_.empty() ? 0 : records_.back().Contour + 1;
}

std::int32_t TStrokeCollection::StrokeStart(std::int32_t k) const {
    if (k < 0 || k >= StrokeCount()) return -1;
    auto it = std::lower_bound(records_.begin(), records_.end(), k,
                               [](const StrokeRecord& r, std::int32_t c) { return r.Contour < c; });
    return static_cast<std::int32_t>(it - records_.begin());
}

std::int32_t TStrokeCollection::StrokeLength(std::int32_t k) const {
    const std::int32_t start = StrokeStart(k);
    if (start < 0) return -1;
    // The next contour's start ends this one; the last contour has no successor, so -1 is replaced
    // by Count(). Starts 0 and 3 among 7 records give lengths 3 and 4.
    const std::int32_t next = StrokeStart(k + 1);
    return (next < 0 ? Count() : next) - start;
}

bool TStrokeCollection::GetPoint(std::int32_t index, StrokeRecord& out) const {
    if (index < 0 || index >= Count()) return false;
    out = records_[static_cast<std::size_t>(index)];
    return true;
}

StrokeBounds TStrokeCollection::Bounds() const {
    if (records_.empty()) return {};
    // Seeded from a real point, since starting at zeros would stretch the bounds of an outline far
    // from the origin.
    StrokeBounds b{records_[0].X1, records_[0].Y1, records_[0].X1, records_[0].Y1};
    for (const StrokeRecord& r : records_) {
        b.Left = std::min({b.Left, r.X1, r.X2});
        b.Right = std::max({b.Right, r.X1, r.X2});
        b.Top = std::min({b.Top, r.Y1, r.Y2});
        b.Bottom = std::max({b.Bottom, r.Y1, r.Y2});
    }
    return b;
}
