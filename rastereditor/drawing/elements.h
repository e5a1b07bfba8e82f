#pragma once
// The vector element model: the element base classes with their streams,
// control points, hit tests and transforms, groups and the element list.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "rastereditor/drawing/geometry.h"
#include "rastereditor/drawing/lists.h"
#include "rastereditor/drawing/styles.h"

class QImage;

namespace kavro::gdi {
class Canvas;
}

namespace kavro::rdraw {

class ByteReader;
class ByteWriter;
class TSGGraphicsTransformer;
class TSGElementList;

enum : std::uint8_t {
    kTypePolyLine = 0,
    kTypePolygon = 1,
    kTypeRectangle = 2,
    kTypeArc = 3,
    kTypeEllipse = 4,
    kTypeText = 5,
    kTypeImage = 6,
    kTypeBlockInsert = 7,
    kTypeGroup = 8,
};

// What every draw call gets: the canvas, its mapping, the raster under the
// drawing (may be null; images blend into it) and the visible world window.
struct DrawTarget {
    const TSGGraphicsTransformer& t;
    gdi::Canvas& canvas;
    QImage* raster = nullptr;
    TSGRect view;
};

class TSGElement {
public:
    TSGElement(int capacity, bool growable);
    virtual ~TSGElement();
    TSGElement(const TSGElement&) = delete;
    TSGElement& operator=(const TSGElement&) = delete;

    TSGPointsList Points;
    std::string Name;
    std::int32_t Tag = 0;
    std::uint32_t Data = 0;
    std::string Comment;
    TSGRect Extent = EmptyExtent();
    std::uint8_t DrawState = 0;
    bool Visible = true;
    bool UserFlag = true;
    bool Movable = true;
    TSGPoint AnchorPoint = UnsetPoint();
    std::uint8_t ExtraByte1 = 0;
    std::uint8_t ExtraByte2 = 0;
    std::int32_t StartCap = -1;
    std::int32_t EndCap = -1;
    double CapSize = 1.0 / 6;
    bool Shadow = false;
    double ShadowOffset = 0.125;
    TSGFont Font;
    std::string Text;
    std::uint8_t HorzAlign = 1;
    std::uint8_t VertAlign = 1;
    const TSGIntegerList* SelectedVertices = nullptr;
    std::uint8_t VisibleKinds = 0;  // bit k: kind k drawn; 0 draws every kind

    virtual const TSGPointsList& GetDrawPoints() const { return Points; }
    virtual std::uint8_t ElementType() const = 0;
    virtual TSGPen* GetPen() { return nullptr; }
    virtual TSGBrush* GetBrush() { return nullptr; }
    virtual TSGBrush* GetShadowBrush() { return nullptr; }
    virtual void Draw(const DrawTarget& target, std::uint8_t mode) = 0;
    virtual TSGPointsList GetControlPoints(const TSGGraphicsTransformer* t) const;
    virtual std::uint8_t ControlPointKind(int index) const;
    virtual bool IsClosed() const { return false; }
    virtual void LoadFromStream(ByteReader& r);
    virtual int HitTest(const TSGPoint& p, double& d, bool useDrawPoints, bool pickInside, double tol) const;
    virtual void SaveToStream(ByteWriter& w) const;
    virtual void PointsChanged(const TSGGraphicsTransformer* t);
    virtual bool CanRotate() const { return false; }
    virtual void ApplyTransform();
    virtual TSGPoint GetCentre() const;
    virtual void MoveControlPoint(int index, const TSGPoint& p, const TSGGraphicsTransformer* t);
    virtual void UpdateFromPoints(const TSGGraphicsTransformer* t) { PointsChanged(t); }
    double GetLength() const;

    void BeginUpdate() { Points.Updating = true; }
    void EndUpdate();
    TSGMatrix GetTransform() const { return Transform ? *Transform : IdentityMatrix(); }
    bool HasTransform() const { return Transform != nullptr; }
    void SetTransform(const TSGMatrix& m);
    void ResetTransform();
    // Copies an element of the same type through its stream.
    void Assign(const TSGElement& source);
    void DrawControlPoints(const TSGGraphicsTransformer& t, gdi::Canvas& canvas, bool setColours,
                           bool showCentre, const TSGRect& view) const;
    bool IsVisibleIn(const TSGRect& view) const;
    bool IsClockwise() const { return Points.IsClockwise(); }

protected:
    void WriteHeader(ByteWriter& w) const;
    void ReadHeader(ByteReader& r);
    // Header and point list, with the list's notifications held.
    void ReadBase(ByteReader& r);
    void WriteBase(ByteWriter& w) const;
    // Centre and rotation handle of the opened classes.
    TSGPoint ControlCentre() const;
    TSGPoint HandleRightOf(const TSGPoint& centre, const TSGGraphicsTransformer* t, int pixels, double maxX) const;
    void BindPoints();

    std::unique_ptr<TSGMatrix> Transform;
};

class TSGOpenedElement : public TSGElement {
public:
    TSGOpenedElement(int capacity, bool growable);
    TSGPen Pen;
    TSGPen* GetPen() override { return &Pen; }
    void Draw(const DrawTarget& target, std::uint8_t mode) override;
    TSGPointsList GetControlPoints(const TSGGraphicsTransformer* t) const override;
    std::uint8_t ControlPointKind(int index) const override;
    int HitTest(const TSGPoint& p, double& d, bool useDrawPoints, bool pickInside, double tol) const override;
    void LoadFromStream(ByteReader& r) override;
    void SaveToStream(ByteWriter& w) const override;

protected:
    void DrawCaps(const DrawTarget& target, std::uint8_t mode);
};

class TSGClosedElement : public TSGOpenedElement {
public:
    TSGClosedElement(int capacity, bool growable);
    TSGBrush Brush;
    TSGBrush ShadowBrush;
    TSGBrush* GetBrush() override { return &Brush; }
    TSGBrush* GetShadowBrush() override { return &ShadowBrush; }
    bool IsClosed() const override { return true; }
    void Draw(const DrawTarget& target, std::uint8_t mode) override;
    int HitTest(const TSGPoint& p, double& d, bool useDrawPoints, bool pickInside, double tol) const override;
    void LoadFromStream(ByteReader& r) override;
    void SaveToStream(ByteWriter& w) const override;

protected:
    // Shadow, fill and outline of a closed list of draw points.
    void DrawClosedFigure(const DrawTarget& target, const TSGPointsList& pts, std::uint8_t mode);
};

class TSGElementList {
public:
    TSGElementList() = default;
    ~TSGElementList() = default;
    TSGElementList(const TSGElementList&) = delete;
    TSGElementList& operator=(const TSGElementList&) = delete;
    TSGElementList(TSGElementList&&) = default;
    TSGElementList& operator=(TSGElementList&&) = default;

    bool Modified = false;
    int Add(std::unique_ptr<TSGElement> e);
    // Appends as read, without closing polygons.
    int AddAsRead(std::unique_ptr<TSGElement> e);
    void Clear();
    int Count() const { return static_cast<int>(items_.size()); }
    TSGElement* Get(int index) const;
    void Delete(int index);
    std::unique_ptr<TSGElement> Extract(int index);
    void Exchange(int i, int j);
    TSGRect GetExtent() const;
    void Draw(const DrawTarget& target, bool listedOnly, const TSGIntegerList* selection, bool feedback) const;
    // Reads an element file (.sga). A missing file returns false and leaves
    // the list alone; a file that cannot be read throws SGError and leaves
    // the list as it was.
    bool LoadFromFile(const std::string& fileName);
    // Writes the list as an element file, through a temporary file.
    void SaveToFile(const std::string& fileName) const;
    void ReadFileBytes(std::string_view bytes);
    std::string FileBytes() const;

private:
    std::vector<std::unique_ptr<TSGElement>> items_;
};

class TSGGroupElement : public TSGElement {
public:
    TSGGroupElement(int capacity, bool growable);
    TSGElementList Elements;
    std::uint8_t ElementType() const override { return kTypeGroup; }
    void Clear();
    int AddElement(std::unique_ptr<TSGElement> e);
    int ElementCount() const { return Elements.Count(); }
    void Draw(const DrawTarget& target, std::uint8_t mode) override;
    TSGPointsList GetControlPoints(const TSGGraphicsTransformer* t) const override;
    std::uint8_t ControlPointKind(int index) const override { return index == 2 ? 2 : 1; }
    int HitTest(const TSGPoint& p, double& d, bool useDrawPoints, bool pickInside, double tol) const override;
    void PointsChanged(const TSGGraphicsTransformer* t) override;
    void ApplyTransform() override;
    void MoveControlPoint(int index, const TSGPoint& p, const TSGGraphicsTransformer* t) override;
    void LoadFromStream(ByteReader& r) override;
    void SaveToStream(ByteWriter& w) const override;
};

// The class table: a new element of the type, or SGError
// "Invalid element type" for a number without a class.
std::unique_ptr<TSGElement> NewElement(std::uint8_t type, int capacity, bool growable);
std::unique_ptr<TSGElement> CloneElement(const TSGElement& source);
// One type byte and stream, as files, blocks and groups hold them. Nesting
// deeper than `depth` levels of groups is refused.
std::unique_ptr<TSGElement> ReadElement(ByteReader& r, int capacity);
void WriteElement(ByteWriter& w, const TSGElement& e);

inline constexpr std::int32_t kElementFileMagic = 8543;
inline constexpr std::int32_t kElementFileVersion = 100;

}  // namespace kavro::rdraw
