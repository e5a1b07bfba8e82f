#pragma once
// The straight segments of a flattened glyph outline, contour by contour.
#include <cstdint>
#include <vector>

// One segment of contour `Contour` (numbered from 0), in outline units with
// y growing upward.
struct StrokeRecord {
    std::int32_t Contour = 0;
    std::int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    friend bool operator==(const StrokeRecord&, const StrokeRecord&) = default;
};

// Left is the smallest x, Top the smallest y (the lowest point of the
// outline), Right the largest x, Bottom the largest y.
struct StrokeBounds {
    std::int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    friend bool operator==(const StrokeBounds&, const StrokeBounds&) = default;
};

// The records of one contour are contiguous and contours come in increasing
// order without gaps.
class TStrokeCollection {
public:
    // Appends a record; its contour must be the last one or the one after it
    // (std::invalid_argument otherwise).
    void Add(const StrokeRecord& record);
    void Clear() { records_.clear(); }

    std::int32_t Count() const { return static_cast<std::int32_t>(records_.size()); }
    // 0 when empty, else the last record's contour + 1.
    std::int32_t StrokeCount() const;
    // Index of the first record of contour k; -1 for no such contour.
    std::int32_t StrokeStart(std::int32_t k) const;
    // Number of records of contour k; -1 for no such contour.
    std::int32_t StrokeLength(std::int32_t k) const;
    // Copies record `index` into `out`; false (out untouched) when out of range.
    bool GetPoint(std::int32_t index, StrokeRecord& out) const;
    // Bounds over both end points of every record; all 0 when empty.
    StrokeBounds Bounds() const;

    const std::vector<StrokeRecord>& Records() const { return records_; }

private:
    std::vector<StrokeRecord> records_;
};
