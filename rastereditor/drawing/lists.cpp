/*
 * Keeps lists of points, integers, doubles and Bezier records, with geometry queries on the point
 * list. Apart from the integer list, storage size and count_ are separate: slots beyond count_ may
 * hold old data, so indexed reads are checked against count_ and not against the capacity. Changes
 * to a point list are reported through Changed, which is silent while Updating is set, so
 * AddPoints and Assign work under a guard and report once it has gone.
 */
#include "rastereditor/drawing/lists.h"

#include <algorithm>
#include <cmath>

#include "rastereditor/drawing/stream.h"

namespace kavro::rdraw {

namespace {
constexpr const char* kIndexError = "Index out of bounds";
}

TSGPointsList::TSGPointsList(int capacity) { points_.resize(static_cast<std::size_t>(std::max(capacity, 0))); }

void TSGPointsList::IndexError() const { RaiseSGError(kIndexError); }

const TSGPoint& TSGPointsList::GetPoint(int index) const {
    if (index < 0 || index >= count_) IndexError();
    return points_[static_cast<std::size_t>(index)];
}

// Writing past the count extends it to index + 1; going past the capacity also needs CanGrow.
// Points skipped over on the way keep whatever the storage held.
void TSGPointsList::SetPoint(int index, const TSGPoint& point) {
    const TSGPoint p = point;  // may be one of ours, moved by the growth below
    if (index < 0 || index >= kMaxListCount) IndexError();
    if (index >= Capacity()) {
        if (!CanGrow) IndexError();
        points_.resize(static_cast<std::size_t>(index) + 1);
    }
    points_[static_cast<std::size_t>(index)] = p;
    if (index >= count_) count_ = index + 1;
    Changed();
}

void TSGPointsList::AddPoints(const std::vector<TSGPoint>& pts) {
    if (!CanGrow && static_cast<int>(pts.size()) > Capacity()) IndexError();
    {
        // The guard's scope has to close before Changed is called, as Changed does nothing while
        // Updating is set. The batch then gives one notification.
        UpdatingGuard g(*this);
        EnsureCapacity(count_ + static_cast<int>(pts.size()));
        for (const TSGPoint& p : pts) Add(p);
    }
    Changed();
}

// Puts a point before an existing one, so index has to be below the count and an empty list
// refuses any index. With X going into A, B, C at 1, Add gives A, B, C, X, the shift gives A, B,
// B, C, and the last write gives A, X, B, C.
void TSGPointsList::Insert(int index, const TSGPoint& p) {
    if (index < 0 || index >= count_) IndexError();
    {
        UpdatingGuard g(*this);
        Add(p);
    }
    std::move_backward(points_.begin() + index, points_.begin() + count_ - 1, points_.begin() + count_);
    points_[static_cast<std::size_t>(index)] = p;
    Changed();
}

void TSGPointsList::Delete(int index) {
    if (index < 0 || index >= count_) IndexError();
    std::move(points_.begin() + index + 1, points_.begin() + count_, points_.begin() + index);
    --count_;
    Changed();
}

void TSGPointsList::Clear() {
    count_ = 0;
    Changed();
}

// Does not allocate: the new count has to fit the capacity, and raising it also needs CanGrow.
// Points that come into use show what the storage already held, whereas the double and Bezier
// lists reset theirs.
void TSGPointsList::SetCount(int n) {
    if (n < 0 || (n > count_ && !CanGrow) || n > Capacity()) IndexError();
    count_ = n;
    Changed();
}

void TSGPointsList::EnsureCapacity(int n) {
    if (n > kMaxListCount) IndexError();
    if (Capacity() < n) points_.resize(static_cast<std::size_t>(n));
}

void TSGPointsList::Assign(const TSGPointsList& source) {
    if (&source == this) return;
    // Tested before count_ is zeroed, so this refusal leaves the old points in place. The source's
    // CanGrow is taken over only after the copy.
    if (!CanGrow && Capacity() < source.Count()) IndexError();
    {
        UpdatingGuard g(*this);
        count_ = 0;
        EnsureCapacity(source.Count());
        for (int i = 0; i < source.Count(); ++i) Add(source[i]);
    }
    CanGrow = source.CanGrow;
    Changed();
}

void TSGPointsList::Changed() {
    if (!Updating && OnChange) OnChange();
}

TSGRect TSGPointsList::GetExtent() const {
    TSGRect r = EmptyExtent();
    for (int i = 0; i < count_; ++i) {
        const TSGPoint& p = points_[static_cast<std::size_t>(i)];
        r.X1 = std::min(r.X1, p.X);
        r.Y1 = std::min(r.Y1, p.Y);
        r.X2 = std::max(r.X2, p.X);
        r.Y2 = std::max(r.Y2, p.Y);
    }
    return r;
}

void TSGPointsList::SaveToStream(ByteWriter& w) const {
    w.I32(count_);
    for (int i = 0; i < count_; ++i) {
        w.Double(points_[static_cast<std::size_t>(i)].X);
        w.Double(points_[static_cast<std::size_t>(i)].Y);
    }
}

void TSGPointsList::LoadFromStream(ByteReader& r) {
    const std::int32_t n = r.Count(16);
    if (!CanGrow && n > Capacity()) IndexError();
    UpdatingGuard g(*this);
    count_ = 0;
    EnsureCapacity(n);
    for (std::int32_t i = 0; i < n; ++i) {
        const double x = r.Double();
        const double y = r.Double();
        Add(TSGPoint{x, y});
    }
}

// The lowest point, rightmost among equals, is an extreme corner of the outline, so the turn there
// shows the direction of the whole outline even when other corners are concave.
bool TSGPointsList::IsClockwise() const {
    if (count_ == 0) return false;
    int low = 0;
    for (int i = 1; i < count_; ++i) {
        const TSGPoint& p = points_[static_cast<std::size_t>(i)];
        const TSGPoint& q = points_[static_cast<std::size_t>(low)];
        if (p.Y < q.Y || (p.Y == q.Y && p.X > q.X)) low = i;
    }
    const TSGPoint& cur = points_[static_cast<std::size_t>(low)];
    const TSGPoint& prev = points_[static_cast<std::size_t>((low + count_ - 1) % count_)];
    const TSGPoint& next = points_[static_cast<std::size_t>((low + 1) % count_)];
    // For (0,0), (1,0), (1,1), (0,1) the corner is (1,0) and the product is 1, so the answer is
    // false; in reverse order it is -1 and true. That is clockwise with y pointing up. Zero, as
    // for a single point, counts as clockwise.
    return (cur.X - prev.X) * (next.Y - prev.Y) - (next.X - prev.X) * (cur.Y - prev.Y) <= 0;
}

TSGPoint TSGPointsList::Centroid(bool area) const {
    TSGPoint c{0, 0};
    if (count_ == 0) return c;
    if (!area || count_ <= 2) {
        for (int i = 0; i < count_; ++i) {
            c.X += points_[static_cast<std::size_t>(i)].X;
            c.Y += points_[static_cast<std::size_t>(i)].Y;
        }
        return TSGPoint{c.X / count_, c.Y / count_};
    }
    int n = count_;
    if (SameSGPointExact(points_[0], points_[static_cast<std::size_t>(n - 1)])) --n;
    double sx = 0, sy = 0, total = 0;
    const TSGPoint& p0 = points_[0];
    for (int i = 0; i + 2 < n; ++i) {
        const TSGPoint& a = points_[static_cast<std::size_t>(i + 1)];
        const TSGPoint& b = points_[static_cast<std::size_t>(i + 2)];
        // Splits the outline into triangles from the first point and averages their centres,
        // weighted by signed area so that concave parts subtract. In a square of side 2 at (0,0)
        // both triangles weigh the same, their corner sums are (4,2) and (2,4), and the result is
        // (1,1). A total of zero leaves (0,0).
        const double w = CrossProduct(p0, a, b);
        sx += w * (p0.X + a.X + b.X);
        sy += w * (p0.Y + a.Y + b.Y);
        total += w;
    }
    if (total != 0) c = TSGPoint{sx / (3 * total), sy / (3 * total)};
    return c;
}

bool TSGPointsList::PointAtDistance(TSGPoint& p, int& i0, double distance, int& i1) const {
    if (count_ < 2) return false;
    i0 = 0;
    i1 = 1;
    if (distance == 0) {
        p = points_[0];
        return true;
    }
    double s = 0;
    int k = 0;
    for (; k < count_ - 1; ++k) {
        const double len = Distance(points_[static_cast<std::size_t>(k)], points_[static_cast<std::size_t>(k + 1)]);
        // Stops at the segment that reaches the distance, or at the last one, so a longer distance
        // runs on along the last segment. For (0,0), (10,0), (10,5), a distance of 12 leaves rest
        // at 2 and gives (10,2); 20 gives (10,10).
        if (s + len >= distance || k == count_ - 2) break;
        s += len;
    }
    const TSGPoint& a = points_[static_cast<std::size_t>(k)];
    const TSGPoint& b = points_[static_cast<std::size_t>(k + 1)];
    const double rest = distance - s;
    // Axis-parallel segments are handled apart, so the shared coordinate is kept exactly instead
    // of passing through cosine and sine.
    if (a.X == b.X) p = TSGPoint{a.X, a.Y >= b.Y ? a.Y - rest : a.Y + rest};
    else if (a.Y == b.Y) p = TSGPoint{a.X >= b.X ? a.X - rest : a.X + rest, a.Y};
    else {
        const double ang = SegmentAngle(a, b);
        p = TSGPoint{a.X + rest * std::cos(ang), a.Y + rest * std::sin(ang)};
    }
    i0 = k;
    i1 = k + 1;
    return true;
}

// Both ends go through m before measuring, so p, tolerance and d belong to the transformed space.
// d starts as the tolerance and shrinks to the best distance found; on a tie the later segment
// wins. The reported index has offset added, and -3 stands for no hit.
int TSGPointsList::HitSegment(int offset, const TSGPoint& p, double& d, double tolerance, const TSGMatrix& m,
                              bool closed, int* hitSegment) const {
    if (hitSegment) *hitSegment = -3;
    d = tolerance;
    int result = kHitNothing;
    const int segments = closed ? count_ : count_ - 1;
    for (int i = 0; i < segments; ++i) {
        const TSGPoint a = TransformSGPoint(points_[static_cast<std::size_t>(i)], m);
        const TSGPoint b = TransformSGPoint(points_[static_cast<std::size_t>((i + 1) % count_)], m);
        double e;
        if (DistanceToSegment(p, a, b, e) && e <= d) {
            d = e;
            if (hitSegment) *hitSegment = i + offset;
            result = kHitOutline;
        }
    }
    return result;
}

int TSGPointsList::HitInside(const TSGPoint& p, double& d, double tolerance, const TSGMatrix& m) const {
    bool inside = false;
    for (int i = 0, j = count_ - 1; i < count_; j = i++) {
        const TSGPoint a = TransformSGPoint(points_[static_cast<std::size_t>(i)], m);
        const TSGPoint b = TransformSGPoint(points_[static_cast<std::size_t>(j)], m);
        // Half-open ranges count a vertex shared by two edges once where the outline passes
        // through it. They also leave out horizontal edges, which keeps a.Y - b.Y from being 0 in
        // the division. An odd number of crossings to the right of p means inside.
        const bool spans = (p.Y >= a.Y && p.Y < b.Y) || (p.Y >= b.Y && p.Y < a.Y);
        if (spans && b.X + (a.X - b.X) * (p.Y - b.Y) / (a.Y - b.Y) > p.X) inside = !inside;
    }
    // Not a measured distance: d is the tolerance inside and twice that outside.
    d = inside ? tolerance : 2 * tolerance;
    return inside ? kHitInside : kHitNothing;
}

bool TSGPointsList::Intersections(const TSGPointsList& other, TSGPointsList& result, bool segmentsOnly,
                                  bool includeEnds) const {
    // result has to be a different list from both operands, as it is emptied before they are read.
    // The last point is not joined to the first, so a closed outline has to repeat its first
    // point.
    result.Clear();
    bool added = false;
    for (int i = 0; i + 1 < count_; ++i)
        for (int j = 0; j + 1 < other.count_; ++j) {
            TSGPoint p;
            const std::uint16_t f = IntersectSegments(points_[static_cast<std::size_t>(i)],
                                                      points_[static_cast<std::size_t>(i + 1)], other[j],
                                                      other[j + 1], p);
            bool take;
            if (segmentsOnly) {
                take = ((f & 0x10) && (f & 0x800)) || (includeEnds && (f & (0x04 | 0x08 | 0x200 | 0x400)));
                if (f & 0x4000) take = false;
            } else {
                take = !(f & 0x4000);
            }
            if (!take) continue;
            bool present = false;
            // A point met through several pairs is stored once. The comparison is the exact one,
            // so points that differ by rounding both stay.
            for (int k = 0; k < result.Count() && !present; ++k) present = SameSGPointExact(result[k], p);
            if (!present) {
                result.Add(p);
                added = true;
            }
        }
    return added;
}

// ---------------------------------------------------------------- integer list

int TSGIntegerList::Add(std::int32_t v) {
    items_.push_back(v);
    return Count() - 1;
}
void TSGIntegerList::Delete(int index) {
    if (index < 0 || index >= Count()) RaiseSGError("List index out of bounds");
    items_.erase(items_.begin() + index);
}
std::int32_t TSGIntegerList::Items(int index) const {
    if (index < 0 || index >= Count()) RaiseSGError("List index out of bounds");
    return items_[static_cast<std::size_t>(index)];
}
int TSGIntegerList::IndexOf(std::int32_t v) const {
    auto it = std::find(items_.begin(), items_.end(), v);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}
// Takes out the first match only; a value that is not in the list is ignored.
void TSGIntegerList::Remove(std::int32_t v) {
    const int i = IndexOf(v);
    if (i >= 0) items_.erase(items_.begin() + i);
}
void TSGIntegerList::SetCapacity(int n) {
    if (n < Count() || n > kMaxListCount) RaiseSGError("List capacity out of bounds");
    items_.reserve(static_cast<std::size_t>(n));
}
void TSGIntegerList::Sort() { std::sort(items_.begin(), items_.end()); }

// ---------------------------------------------------------------- double list

double TSGDoubleList::GetItem(int index) const {
    if (index < 0 || index >= count_) RaiseSGError(kIndexError);
    return items_[static_cast<std::size_t>(index)];
}
void TSGDoubleList::SetCount(int n) {
    if (n < 0 || n > kMaxListCount) RaiseSGError(kIndexError);
    if (n > Capacity()) items_.resize(static_cast<std::size_t>(n));
    for (int i = count_; i < n; ++i) items_[static_cast<std::size_t>(i)] = 0.0;
    count_ = n;
}
void TSGDoubleList::SetCapacity(int n) {
    if (n < count_ || n > kMaxListCount) RaiseSGError(kIndexError);
    if (n != Capacity()) items_.resize(static_cast<std::size_t>(n));
}
void TSGDoubleList::Delete(int index) {
    if (index < 0 || index >= count_) RaiseSGError(kIndexError);
    std::move(items_.begin() + index + 1, items_.begin() + count_, items_.begin() + index);
    --count_;
}
void TSGDoubleList::Clear() {
    // The count has to go first, because SetCapacity refuses a capacity below it.
    SetCount(0);
    SetCapacity(0);
}

// ---------------------------------------------------------------- Bezier records

int TSGBezierPointList::Add(const TSGBezierPoint& b) {
    if (count_ == Capacity()) {
        const int cap = Capacity();
        SetCapacity(cap + (cap > 64 ? cap / 4 : cap > 8 ? 16 : 4));
    }
    items_[static_cast<std::size_t>(count_)] = b;
    return count_++;
}
const TSGBezierPoint& TSGBezierPointList::Get(int index) const {
    if (index < 0 || index >= count_) RaiseSGError(kIndexError);
    return items_[static_cast<std::size_t>(index)];
}
void TSGBezierPointList::Put(int index, const TSGBezierPoint& b) {
    if (index < 0 || index >= count_) RaiseSGError(kIndexError);
    items_[static_cast<std::size_t>(index)] = b;
}
void TSGBezierPointList::Delete(int index) {
    if (index < 0 || index >= count_) RaiseSGError(kIndexError);
    std::move(items_.begin() + index + 1, items_.begin() + count_, items_.begin() + index);
    --count_;
}
void TSGBezierPointList::SetCapacity(int n) {
    if (n < count_ || n > kMaxListCount) RaiseSGError(kIndexError);
    if (n != Capacity()) items_.resize(static_cast<std::size_t>(n));
}
void TSGBezierPointList::SetCount(int n) {
    if (n < 0 || n > kMaxListCount) RaiseSGError(kIndexError);
    if (n > Capacity()) SetCapacity(n);
    for (int i = count_; i < n; ++i) items_[static_cast<std::size_t>(i)] = TSGBezierPoint{};
    count_ = n;
}
void TSGBezierPointList::Clear() {
    SetCount(0);
    SetCapacity(0);
}
// Searches from the start and returns the first match, so the list need not be sorted; -1 when
// there is none.
int TSGBezierPointList::IndexOfSegment(int segment) const {
    for (int i = 0; i < count_; ++i)
        if (items_[static_cast<std::size_t>(i)].Segment == segment) return i;
    return -1;
}
void TSGBezierPointList::Sort() {
    // Only the first count_ entries are sorted, since leftovers in the spare slots would mix in.
    // The stable sort keeps records with the same Segment in their present order.
    std::stable_sort(items_.begin(), items_.begin() + count_,
                     [](const TSGBezierPoint& a, const TSGBezierPoint& b) { return a.Segment < b.Segment; });
}

}  // namespace kavro::rdraw
