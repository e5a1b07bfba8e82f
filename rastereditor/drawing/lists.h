#pragma once
// The world point list of every element and tool, the small integer, double
// and Bezier record lists, and the drawing of open and closed figures.
#include <cstdint>
#include <functional>
#include <vector>

#include "rastereditor/drawing/geometry.h"

namespace kavro::gdi {
class Canvas;
}

namespace kavro::rdraw {

class ByteReader;
class ByteWriter;
class TSGGraphicsTransformer;
class TSGPen;
class TSGBrush;

// Draw modes of every figure.
enum : std::uint8_t { kDrawNormal = 0, kDrawFeedback = 1, kDrawSelected = 2 };
// Hit codes; 0 or more is the index of the point hit.
enum : int { kHitOutline = -1, kHitInside = -2, kHitNothing = -3 };

class TSGPointsList {
public:
    explicit TSGPointsList(int capacity = 0);

    int Count() const { return count_; }
    int Capacity() const { return static_cast<int>(points_.size()); }
    bool CanGrow = true;
    bool Updating = false;
    std::function<void()> OnChange;

    const TSGPoint& GetPoint(int index) const;
    const TSGPoint& operator[](int index) const { return GetPoint(index); }
    void SetPoint(int index, const TSGPoint& p);
    void Add(const TSGPoint& p) { SetPoint(count_, p); }
    void AddXY(double x, double y) { Add(MakeSGPoint(x, y)); }
    void AddPoints(const std::vector<TSGPoint>& pts);
    void Insert(int index, const TSGPoint& p);
    void Delete(int index);
    void Clear();
    void SetCount(int n);
    void EnsureCapacity(int n);
    void Assign(const TSGPointsList& source);
    void Changed();
    const TSGPoint* Data() const { return points_.data(); }
    TSGPoint* Data() { return points_.data(); }

    TSGRect GetExtent() const;
    void SaveToStream(ByteWriter& w) const;
    void LoadFromStream(ByteReader& r);

    bool IsClockwise() const;
    TSGPoint Centroid(bool area) const;
    bool PointAtDistance(TSGPoint& p, int& i0, double distance, int& i1) const;
    // HitSegment writes the hit segment to *hitSegment when given.
    int HitSegment(int offset, const TSGPoint& p, double& d, double tolerance, const TSGMatrix& m, bool closed,
                   int* hitSegment = nullptr) const;
    int HitInside(const TSGPoint& p, double& d, double tolerance, const TSGMatrix& m) const;
    bool Intersections(const TSGPointsList& other, TSGPointsList& result, bool segmentsOnly,
                       bool includeEnds) const;

    // Figure drawing: clip and extent in world units, the extent after the
    // matrix; mode as above.
    void Draw(gdi::Canvas& canvas, const TSGRect& clip, const TSGRect& extent, const TSGGraphicsTransformer& t,
              const TSGPen& pen, const TSGBrush& brush, const TSGMatrix& m, std::uint8_t mode) const;
    void DrawOutline(gdi::Canvas& canvas, const TSGRect& clip, const TSGRect& extent,
                     const TSGGraphicsTransformer& t, const TSGPen& pen, const TSGMatrix& m,
                     std::uint8_t mode) const;

    // The area of the closed figure through the matrix, clipped to the
    // rectangle (the outline that Draw fills); empty when nothing is left.
    std::vector<TSGPoint> ClipArea(const TSGRect& clip, const TSGMatrix& m) const;
    // The runs of the open polyline through the matrix inside the rectangle.
    std::vector<std::vector<TSGPoint>> ClipRuns(const TSGRect& clip, const TSGMatrix& m) const;

private:
    void IndexError() const;
    std::vector<TSGPoint> points_;
    int count_ = 0;
};

// Restores Updating on scope exit.
class UpdatingGuard {
public:
    explicit UpdatingGuard(TSGPointsList& l) : l_(l), old_(l.Updating) { l_.Updating = true; }
    ~UpdatingGuard() { l_.Updating = old_; }
    UpdatingGuard(const UpdatingGuard&) = delete;
    UpdatingGuard& operator=(const UpdatingGuard&) = delete;

private:
    TSGPointsList& l_;
    bool old_;
};

class TSGIntegerList {
public:
    int Add(std::int32_t v);
    void Clear() { items_.clear(); }
    void Delete(int index);
    int Count() const { return static_cast<int>(items_.size()); }
    std::int32_t Items(int index) const;
    int IndexOf(std::int32_t v) const;
    void Remove(std::int32_t v);
    void SetCapacity(int n);
    void Sort();
    const std::vector<std::int32_t>& Values() const { return items_; }

private:
    std::vector<std::int32_t> items_;
};

class TSGDoubleList {
public:
    double GetItem(int index) const;
    void SetCount(int n);
    void SetCapacity(int n);
    void Delete(int index);
    void Clear();
    int Count() const { return count_; }
    int Capacity() const { return static_cast<int>(items_.size()); }

private:
    std::vector<double> items_;
    int count_ = 0;
};

// A cubic curve record of lines and polygons (37 bytes in streams).
struct TSGBezierPoint {
    std::int32_t Segment = 0;
    TSGPoint Control1;
    TSGPoint Control2;
    std::uint8_t TangentMode = 0;
};

class TSGBezierPointList {
public:
    int Add(const TSGBezierPoint& b);
    const TSGBezierPoint& Get(int index) const;
    void Put(int index, const TSGBezierPoint& b);
    void Delete(int index);
    void SetCapacity(int n);
    void SetCount(int n);
    void Clear();
    int Count() const { return count_; }
    int Capacity() const { return static_cast<int>(items_.size()); }
    int IndexOfSegment(int segment) const;
    void Sort();

private:
    std::vector<TSGBezierPoint> items_;
    int count_ = 0;
};

}  // namespace kavro::rdraw
